#include <cmath>

#include "CatalogueCoreSupport.h"
#include "hysteresis/BranchHelpers.h"
#include "hysteresis/CatalogueCores.h"

namespace hyst {

using namespace side;

namespace {

using Evaluator = BilinearProperties (*)(const CatalogueEntry&, std::int32_t, double&, double&);

BilinearProperties At(Evaluator eval, const CatalogueEntry& e, double x) {
  double gamma = 0.0;
  return eval(e, 1, gamma, x);
}

void Reversal(Evaluator eval, const CatalogueEntry& e, int d, std::int16_t& L, double dt, HysteresisState& w) {
  const std::int16_t sigma0 = w.I(16);
  int sigma = sigma0;
  const double K0 = w.R(1), alpha = e.P(6);
  const double xe = w.R(54);
  double& Fe = w.R(45);
  L = 1;
  double x0 = 0.0, F0 = 0.0;
  LocateVelocityReversal(dt, w.R(72), w.R(73), w.R(74), w.R(65), w.R(21), x0, F0);
  x0 = Outer(-d, x0, xe, w.R(74));
  F0 = Outer(-d, F0, Fe, w.R(65));
  if (Beyond(-d, x0, TX(w, -d))) {
    L = 2;
    sigma = -2 * d;
    const BilinearProperties q = At(eval, e, x0);
    w.R(21) = q.Kd;
    F0 = q.Fsk;
    TX(w, -d) = x0;
    TF(w, -d) = F0;
  }
  // Memory by the state on entry, also when the reversal point moved onto the skeleton.
  const int a = std::abs(sigma0);
  if (a == 1) {
    w.I(17) = 1;
    w.I(18) = -1;
  } else if (a == 21) {
    w.I(17) = 21;
    w.I(18) = -21;
  } else {
    Next(w, -d) = sigma0;
    Next(w, d) = S(21 * d);
  }
  w.I(16) = 0;
  PF(w, -d) = Outer(-d, PF(w, -d), F0);
  PX(w, -d) = Outer(-d, PX(w, -d), x0);
  double k = 0.0;
  if (sigma == -d) {
    k = K0;
    TX(w, d) = x0 + 2.0 * d * w.R(18);
    TF(w, d) = F0 + 2.0 * d * w.R(16);
  } else {
    const BilinearProperties g = At(eval, e, DeformationAmplitude(w));
    k = g.Ku;
    const double dF = 2.0 * alpha / (alpha - 1.0) * g.Qd;
    TX(w, d) = x0 + d * dF / k;
    TF(w, d) = F0 + d * dF;
  }
  w.R(21) = k;
  w.R(22) = k / K0;
  Fe = BranchForce(F0, x0, xe, k);
  TX(w, -d) = x0;
  TF(w, -d) = F0;
  SetOrigin(w, x0, F0);
}

void SetSkeleton(Evaluator eval, const CatalogueEntry& e, int d, HysteresisState& w) {
  const double xe = w.R(54);
  const BilinearProperties q = At(eval, e, xe);
  w.R(45) = q.Fsk;
  w.R(21) = q.Kd;
  w.R(22) = q.Kd / w.R(1);
  TX(w, d) = xe;
  TF(w, d) = q.Fsk;
}

bool Checks(Evaluator eval, const CatalogueEntry& e, int d, std::int16_t& L, double xa, HysteresisState& w) {
  const double xe = w.R(54);
  const double K0 = w.R(1);
  bool fired = false;
  auto fire = [&](double x0, double F0) {
    L = S(L + 1);
    fired = true;
    SetOrigin(w, x0, F0);
  };
  if (w.I(16) == 0 && Beyond(d, xe, TX(w, d))) {
    fire(TX(w, d), TF(w, d));
    w.I(16) = Next(w, d);
    const int a = std::abs(w.I(16));
    if (a == 1) {
      const double k = w.R(11) * K0;
      w.R(21) = k;
      w.R(22) = k / K0;
      w.R(45) = BranchForce(w.R(102), w.R(101), xe, k);
      TX(w, d) = d * w.R(19);
      TF(w, d) = d * w.R(17);
    } else if (a == 21) {
      const BilinearProperties g = At(eval, e, xa);
      w.R(21) = g.Kd;
      w.R(22) = g.Kd / K0;
      w.R(45) = BranchForce(w.R(102), w.R(101), xe, g.Kd);
      TX(w, d) = d * xa;
      TF(w, d) = d * g.Fsk;
    } else if (a == 2) {
      SetSkeleton(eval, e, d, w);
    }
  }
  if (w.I(16) == d && Beyond(d, xe, d * w.R(19))) {
    fire(d * w.R(19), d * w.R(17));
    w.I(16) = S(2 * d);
    SetSkeleton(eval, e, d, w);
  }
  if (w.I(16) == 21 * d && Beyond(d, xe, TX(w, d))) {
    fire(TX(w, d), TF(w, d));
    w.I(16) = S(2 * d);
    SetSkeleton(eval, e, d, w);
  }
  if (w.I(16) == 2 * d && Beyond(d, xe, TX(w, d))) {
    fire(TX(w, d), TF(w, d));
    SetSkeleton(eval, e, d, w);
  }
  return fired;
}

void BilinearCatalogueCore(Evaluator eval, int firstCode, const CatalogueEntry& e, std::int16_t dir,
                           std::int16_t& level, double dt, HysteresisState& w) {
  const std::int16_t code = w.I(1);
  if (code < firstCode || code > firstCode + 9) return;
  level = 0;
  const std::int16_t U = w.I(16);
  const int a = std::abs(U);
  const bool turns = a == 1 || a == 2 || a == 21;
  if (dir == 1 && U < 0 && turns) Reversal(eval, e, 1, level, dt, w);
  if (dir == -1 && U > 0 && turns) Reversal(eval, e, -1, level, dt, w);
  const double xa = DeformationAmplitude(w);
  const double FeAfterReversal = w.R(45);
  const bool positive = Checks(eval, e, 1, level, xa, w);
  const double FePositive = positive ? w.R(45) : FeAfterReversal;
  const bool negative = Checks(eval, e, -1, level, xa, w);
  const double FeNegative = negative ? w.R(45) : FeAfterReversal;
  const double xe = w.R(54);
  UpdatePeaks(w, 1, xe, FePositive);
  UpdatePeaks(w, -1, xe, FeNegative);
}

}  // namespace

void Lpr1Core(const CatalogueEntry& e, std::int16_t dir, std::int16_t& level, double dt, HysteresisState& w) {
  BilinearCatalogueCore(Lpr1PropertiesAtStrain, 110, e, dir, level, dt, w);
}

void Erb1Core(const CatalogueEntry& e, std::int16_t dir, std::int16_t& level, double dt, HysteresisState& w) {
  BilinearCatalogueCore(Erb1PropertiesAtStrain, 150, e, dir, level, dt, w);
}

}  // namespace hyst
