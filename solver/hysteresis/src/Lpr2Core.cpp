#include <cmath>

#include "CatalogueCoreSupport.h"
#include "hysteresis/BranchHelpers.h"
#include "hysteresis/CatalogueCores.h"

namespace hyst {

using namespace side;

namespace {

Lpr2Properties At(const CatalogueEntry& e, double x) {
  double gamma = 0.0;
  return Lpr2PropertiesAtStrain(e, 1, gamma, x);
}

void Reversal(const CatalogueEntry& e, int d, std::int16_t& L, double dt, HysteresisState& w) {
  const std::int16_t U = w.I(16);
  const double xe = w.R(54);
  double& Fe = w.R(45);
  L = S(L + 1);
  double x0 = 0.0, F0 = 0.0;
  LocateVelocityReversal(dt, w.R(72), w.R(73), w.R(74), w.R(65), w.R(21), x0, F0);
  x0 = Outer(-d, x0, xe, w.R(74));
  F0 = Outer(-d, F0, Fe, w.R(65));
  if (Beyond(-d, x0, TX(w, -d))) {
    // The reversal came after the element passed its target: it turns on the skeleton.
    L = 2;
    const Lpr2Properties p = At(e, x0);
    F0 = p.Fsk;
    w.R(21) = p.Kt;
    TX(w, -d) = x0;
    TF(w, -d) = F0;
  }
  if (std::abs(U) == 11) {
    w.I(17) = 11;
    w.I(18) = -11;
  } else {
    Next(w, -d) = U;
    Next(w, d) = S(11 * d);
  }
  w.I(16) = 0;
  PF(w, -d) = Outer(-d, PF(w, -d), F0);
  PX(w, -d) = Outer(-d, PX(w, -d), x0);
  const Lpr2Properties g = At(e, DeformationAmplitude(w));
  const double k = g.Ku, delta = g.delta_y;
  w.R(21) = k;
  w.R(22) = k / w.R(1);
  Fe = BranchForce(F0, x0, xe, k);
  TX(w, d) = x0 + 2.0 * d * delta;
  TF(w, d) = F0 + 2.0 * d * k * delta;
  TX(w, -d) = x0;
  TF(w, -d) = F0;
  SetOrigin(w, x0, F0);
}

void OnSkeleton(const CatalogueEntry& e, HysteresisState& w, int d) {
  const double xe = w.R(54);
  const Lpr2Properties p = At(e, xe);
  w.R(45) = p.Fsk;
  w.R(21) = p.Kt;
  w.R(22) = p.Kt / w.R(1);
  TX(w, d) = xe;
  TF(w, d) = w.R(45);
}

void Checks(const CatalogueEntry& e, int d, std::int16_t& L, HysteresisState& w) {
  const double xe = w.R(54);
  if (w.I(16) == 0 && Beyond(d, xe, TX(w, d))) {
    L = S(L + 1);
    w.I(16) = Next(w, d);
    SetOrigin(w, TX(w, d), TF(w, d));
    if (std::abs(w.I(16)) == 11) {
      const double Dm = DeformationAmplitude(w), Fm = ForceAmplitude(w);
      const double k = At(e, Dm).Kd;
      w.R(21) = k;
      w.R(22) = k / w.R(1);
      w.R(45) = BranchForce(w.R(102), w.R(101), xe, k);
      TX(w, d) = d * Dm;
      TF(w, d) = d * Fm;
    } else if (std::abs(w.I(16)) == 1) {
      OnSkeleton(e, w, d);
    }
  }
  if (w.I(16) == 11 * d && Beyond(d, xe, TX(w, d))) {
    L = S(L + 1);
    w.I(16) = S(d);
    SetOrigin(w, TX(w, d), TF(w, d));
    OnSkeleton(e, w, d);
  }
  if (w.I(16) == d && Beyond(d, xe, TX(w, d))) {
    L = S(L + 1);
    SetOrigin(w, TX(w, d), TF(w, d));
    OnSkeleton(e, w, d);
  }
}

}  // namespace

void Lpr2Core(const CatalogueEntry& e, std::int16_t dir, std::int16_t& level, double dt, HysteresisState& w) {
  const std::int16_t code = w.I(1);
  if (code < 120 || code > 129) return;
  level = 0;
  const std::int16_t U = w.I(16);
  if (dir == 1 && (U == -1 || U == -11)) Reversal(e, 1, level, dt, w);
  if (dir == -1 && (U == 1 || U == 11)) Reversal(e, -1, level, dt, w);
  Checks(e, 1, level, w);
  Checks(e, -1, level, w);
  const double xe = w.R(54), Fe = w.R(45);
  UpdatePeaks(w, 1, xe, Fe);
  UpdatePeaks(w, -1, xe, Fe);
}

}  // namespace hyst
