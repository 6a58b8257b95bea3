#include <cmath>

#include "CatalogueCoreSupport.h"
#include "hysteresis/BranchHelpers.h"
#include "hysteresis/CatalogueCores.h"

namespace hyst {

using namespace side;

namespace {

// The branch states (their sign the side; the unloading lines have none): elastic unloading after
// the first branch, unloading after the skeleton or a peak-oriented branch, the first branch, the
// skeleton and peak-oriented reloading.
constexpr int kElasticUnloading = 0, kUnloading = 10, kFirstBranch = 1, kSkeleton = 2, kToPeak = 21;

// The skeleton slots as this family reads them: the elastic unloading range (used twice over) and
// the end of the first branch.
constexpr int kUnloadingRangeForce = kFirstBreakForce, kUnloadingRangeDeformation = kFirstBreakDeformation;
constexpr int kFirstBranchEndForce = kSecondBreakForce, kFirstBranchEndDeformation = kSecondBreakDeformation;

BilinearProperties At(const CatalogueEntry& e, double x) {
  double gamma = 0.0;
  return Lpr1PropertiesAtStrain(e, 1, gamma, x);
}

struct SideSpring {
  double Ks1, Ks2;
  // Stiffness added by a branch moving in direction d at x: towards zero Ks2, else Ks1.
  double Moving(int d, double x) const { return x * d < 0.0 ? Ks2 : Ks1; }
};

void SetSkeleton(const CatalogueEntry& e, const SideSpring& side, int d, double xe, HysteresisState& w) {
  const BilinearProperties q = At(e, xe);
  const double k = q.Kd + side.Ks1;
  w.R(kForce) = q.Fsk + side.Ks1 * xe;
  w.R(kTangentStiffness) = k;
  w.R(kStiffnessRatio) = k / w.R(kInitialStiffness);
  TX(w, d) = xe;
  TF(w, d) = w.R(kForce);
}

void Reversal(const CatalogueEntry& e, const SideSpring& side, int d, std::int16_t& L, double dt,
              HysteresisState& w) {
  const std::int16_t U = w.I(kBranchCode);
  const double K0 = w.R(kInitialStiffness), alpha = e.P(6);
  double x0 = 0.0, F0 = 0.0;
  LocateReversal(w, d, dt, ReversalLevel::kRestart, L, x0, F0);
  if (Beyond(-d, x0, TX(w, -d))) {
    L = 2;
    const BilinearProperties q = At(e, x0);
    w.R(kTangentStiffness) = q.Kd + side.Ks1;
    F0 = q.Fsk + side.Ks1 * x0;
    TX(w, -d) = x0;
    TF(w, -d) = F0;
  }
  const int a = std::abs(U);
  if (a == kFirstBranch) {
    w.I(kBranchCode) = kElasticUnloading;
    w.I(kPositiveNextBranch) = kFirstBranch;
    w.I(kNegativeNextBranch) = -kFirstBranch;
  } else if (a == kToPeak) {
    w.I(kBranchCode) = kUnloading;
    w.I(kPositiveNextBranch) = kToPeak;
    w.I(kNegativeNextBranch) = -kToPeak;
  } else {
    w.I(kBranchCode) = kUnloading;
    Next(w, -d) = U;
    Next(w, d) = S(kToPeak * d);
  }
  UpdatePeaks(w, -d, x0, F0);
  double k = 0.0;
  if (w.I(kBranchCode) == kElasticUnloading) {
    k = K0;
    w.R(kStiffnessRatio) = 1.0;
    TX(w, d) = x0 + 2.0 * d * w.R(kUnloadingRangeDeformation);
    TF(w, d) = F0 + 2.0 * d * w.R(kUnloadingRangeForce);
  } else {
    const double xa = DeformationAmplitude(w);
    const BilinearProperties g = At(e, xa);
    const double k1 = g.Ku;
    const double dF = 2.0 * alpha / (alpha - 1.0) * g.Qd;
    // The side spring at the reversal point: towards zero for the direction just left.
    const double ks0 = x0 * d > 0.0 ? side.Ks2 : side.Ks1;
    const double isolator0 = F0 - ks0 * x0;
    const double xT = x0 + d * dF / k1;
    const double ksT = xT * d > 0.0 ? side.Ks1 : side.Ks2;
    TX(w, d) = xT;
    TF(w, d) = isolator0 + d * dF + ksT * xT;
    k = (TF(w, d) - F0) / (xT - x0);
    w.R(kStiffnessRatio) = k / K0;
  }
  StartUnloading(w, d, x0, F0, k);
}

// Peak-oriented line through the isolator force at (x, F) with slope Kd(xa), plus the side
// spring of the direction d at xe.
void PeakOriented(const SideSpring& side, int d, double kd, double x, double F, HysteresisState& w) {
  const double xe = w.R(kDeformation);
  const double isolator = F - side.Moving(d, x) * x;
  const double ks = side.Moving(d, xe);
  w.R(kForce) = isolator + kd * (xe - x) + ks * xe;
  w.R(kTangentStiffness) = kd + ks;
  w.R(kStiffnessRatio) = w.R(kTangentStiffness) / w.R(kInitialStiffness);
}

struct StepFlags {
  bool entered21 = false;  // a side entered its peak-oriented branch by check 2
  bool redrawn = false;    // the peak-oriented branch was redrawn from the start of the step
};

bool Checks(const CatalogueEntry& e, const SideSpring& side, int d, std::int16_t& L, double xa, double Fa,
            StepFlags& flags, HysteresisState& w) {
  const double xe = w.R(kDeformation);
  const double K0 = w.R(kInitialStiffness);
  bool fired = false;
  auto fromTarget = [&]() {
    L = S(L + 1);
    fired = true;
    SetOrigin(w, TX(w, d), TF(w, d));
  };
  if (w.I(kBranchCode) == kElasticUnloading && Beyond(d, xe, TX(w, d))) {
    fromTarget();
    w.I(kBranchCode) = Next(w, d);
    const double k = w.R(kSecondBranchRatio) * K0;
    w.R(kTangentStiffness) = k;
    w.R(kForce) = BranchForce(w.R(kOriginForce), w.R(kOriginDeformation), xe, k);
    w.R(kStiffnessRatio) = k / K0;
    TX(w, d) = d * w.R(kFirstBranchEndDeformation);
    TF(w, d) = d * w.R(kFirstBranchEndForce);
  }
  if (w.I(kBranchCode) == kUnloading && Beyond(d, xe, TX(w, d))) {
    fromTarget();
    w.I(kBranchCode) = Next(w, d);
    if (w.I(kBranchCode) == kSkeleton * d) {
      SetSkeleton(e, side, d, xe, w);
    } else if (w.I(kBranchCode) == kToPeak * d) {
      flags.entered21 = true;
      PeakOriented(side, d, At(e, xa).Kd, w.R(kOriginDeformation), w.R(kOriginForce), w);
      TX(w, d) = d * xa;
      TF(w, d) = d * Fa;
    }
  }
  if (w.I(kBranchCode) == kFirstBranch * d && Beyond(d, xe, d * w.R(kFirstBranchEndDeformation))) {
    L = S(L + 1);
    fired = true;
    w.I(kBranchCode) = S(kSkeleton * d);
    SetOrigin(w, d * w.R(kFirstBranchEndDeformation), d * w.R(kFirstBranchEndForce));
    SetSkeleton(e, side, d, xe, w);
  }
  if (w.I(kBranchCode) == kToPeak * d && !flags.entered21 && !flags.redrawn && !Beyond(d, xe, TX(w, d))) {
    // The branch is drawn again from the start of the step; crossing zero moves its origin
    // there, since the side spring changes at zero.
    flags.redrawn = true;
    fired = true;  // the end force changed, so the peaks take it
    const double kd = At(e, xa).Kd;
    const double xs = w.R(kPreviousDeformation), Fs = w.R(kPreviousForce);
    if (xs * xe < 0.0) {
      L = S(L + 1);
      const double isolator = Fs - side.Moving(d, xs) * xs;
      SetOrigin(w, 0.0, isolator - kd * xs);
      PeakOriented(side, d, kd, 0.0, w.R(kOriginForce), w);
    } else {
      PeakOriented(side, d, kd, xs, Fs, w);
    }
  }
  if (w.I(kBranchCode) == kToPeak * d && Beyond(d, xe, TX(w, d))) {
    fromTarget();
    w.I(kBranchCode) = S(kSkeleton * d);
    SetSkeleton(e, side, d, xe, w);
  }
  if (w.I(kBranchCode) == kSkeleton * d && Beyond(d, xe, TX(w, d))) {
    fromTarget();
    SetSkeleton(e, side, d, xe, w);
  }
  return fired;
}

}  // namespace

void Snr1Core(const CatalogueEntry& e, double Ks1, double Ks2, std::int16_t dir, std::int16_t& level, double dt,
              HysteresisState& w) {
  const std::int16_t code = w.I(kRestoringForceCode);
  if (code < 140 || code > 149) return;
  level = 0;
  const SideSpring side{Ks1, Ks2};
  const std::int16_t U = w.I(kBranchCode);
  const int a = std::abs(U);
  const bool turns = a == kFirstBranch || a == kSkeleton || a == kToPeak;
  if (dir == 1 && U < 0 && turns) Reversal(e, side, 1, level, dt, w);
  if (dir == -1 && U > 0 && turns) Reversal(e, side, -1, level, dt, w);
  const double xa = DeformationAmplitude(w), Fa = ForceAmplitude(w);
  const double FeAfterReversal = w.R(kForce);
  StepFlags flags;
  const bool positive = Checks(e, side, 1, level, xa, Fa, flags, w);
  const double FePositive = positive ? w.R(kForce) : FeAfterReversal;
  const bool negative = Checks(e, side, -1, level, xa, Fa, flags, w);
  const double FeNegative = negative ? w.R(kForce) : FeAfterReversal;
  const double xe = w.R(kDeformation);
  UpdatePeaks(w, 1, xe, FePositive);
  UpdatePeaks(w, -1, xe, FeNegative);
}

}  // namespace hyst
