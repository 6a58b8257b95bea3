/*
 * Advances a bilinear restoring-force rule by one step for two catalogue families, which differ in
 * their property evaluator and their range of ten codes. A step first turns the branch if the
 * loading direction opposes its side, then tests the positive and the negative target in that
 * order, and last updates the peaks. The branches communicate through the HysteresisState: a
 * branch leaves its end point as the side's target, and a reversal leaves the branch to resume on
 * either side in the next-branch slots.
 */
#include <cmath>

#include "CatalogueCoreSupport.h"
#include "hysteresis/BranchHelpers.h"
#include "hysteresis/CatalogueCores.h"

namespace hyst {

using namespace side;

namespace {

// The branch states (their sign the side): unloading, the first branch, the skeleton and
// peak-oriented reloading.
constexpr int kUnloading = 0, kFirstBranch = 1, kSkeleton = 2, kToPeak = 21;

// The skeleton slots as this family reads them: the elastic unloading range (used twice over) and
// the end of the first branch.
constexpr int kUnloadingRangeForce = kFirstBreakForce, kUnloadingRangeDeformation = kFirstBreakDeformation;
constexpr int kFirstBranchEndForce = kSecondBreakForce, kFirstBranchEndDeformation = kSecondBreakDeformation;

using Evaluator = BilinearProperties (*)(const CatalogueEntry&, std::int32_t, double&, double&);

// The evaluator takes gamma and x by reference; both are locals here, so anything it writes to
// them is dropped.
BilinearProperties At(Evaluator eval, const CatalogueEntry& e, double x) {
  double gamma = 0.0;
  return eval(e, 1, gamma, x);
}

// Turns the element towards side d, with -d the side it leaves. If the located point lies past the
// old target, it is moved onto the skeleton and becomes the new target of side -d.
void Reversal(Evaluator eval, const CatalogueEntry& e, int d, std::int16_t& L, double dt, HysteresisState& w) {
  const std::int16_t sigma0 = w.I(kBranchCode);
  int sigma = sigma0;
  const double K0 = w.R(kInitialStiffness), alpha = e.P(6);
  double x0 = 0.0, F0 = 0.0;
  LocateReversal(w, d, dt, ReversalLevel::kRestart, L, x0, F0);
  if (Beyond(-d, x0, TX(w, -d))) {
    L = 2;
    sigma = -kSkeleton * d;
    const BilinearProperties q = At(eval, e, x0);
    w.R(kTangentStiffness) = q.Kd;
    F0 = q.Fsk;
    TX(w, -d) = x0;
    TF(w, -d) = F0;
  }
  // Memory by the state on entry, also when the reversal point moved onto the skeleton.
  const int a = std::abs(sigma0);
  if (a == kFirstBranch) {
    w.I(kPositiveNextBranch) = kFirstBranch;
    w.I(kNegativeNextBranch) = -kFirstBranch;
  } else if (a == kToPeak) {
    w.I(kPositiveNextBranch) = kToPeak;
    w.I(kNegativeNextBranch) = -kToPeak;
  } else {
    // A turn from skeleton state 2 with d = -1 stores 2 for the positive side and -21 for the
    // negative. Going back up then resumes the skeleton, while going on down reloads towards the
    // opposite peak.
    Next(w, -d) = sigma0;
    Next(w, d) = S(kToPeak * d);
  }
  w.I(kBranchCode) = kUnloading;
  // Must come before the amplitude is read below, so that Ku and Qd take this turning point into
  // account.
  UpdatePeaks(w, -d, x0, F0);
  double k = 0.0;
  // Tests sigma, not sigma0: a first-branch turn that was moved onto the skeleton unloads with the
  // catalogue's Ku instead of K0.
  if (sigma == -kFirstBranch * d) {
    k = K0;
    // With x0 = 5, d = -1 and a range of 1 the target is 5 - 2 = 3.
    TX(w, d) = x0 + 2.0 * d * w.R(kUnloadingRangeDeformation);
    TF(w, d) = F0 + 2.0 * d * w.R(kUnloadingRangeForce);
  } else {
    const BilinearProperties g = At(eval, e, DeformationAmplitude(w));
    k = g.Ku;
    // With alpha = 3 and Qd = 10 the force change is 2 * 3 / 2 * 10 = 30, and dividing it by Ku
    // gives the deformation. Alpha must differ from 1.
    const double dF = 2.0 * alpha / (alpha - 1.0) * g.Qd;
    TX(w, d) = x0 + d * dF / k;
    TF(w, d) = F0 + d * dF;
  }
  w.R(kStiffnessRatio) = k / K0;
  StartUnloading(w, d, x0, F0, k);
}

// Puts the target at the current deformation, so further loading on this side passes it and comes
// back here through the last test in Checks.
void SetSkeleton(Evaluator eval, const CatalogueEntry& e, int d, HysteresisState& w) {
  const double xe = w.R(kDeformation);
  const BilinearProperties q = At(eval, e, xe);
  w.R(kForce) = q.Fsk;
  w.R(kTangentStiffness) = q.Kd;
  w.R(kStiffnessRatio) = q.Kd / w.R(kInitialStiffness);
  TX(w, d) = xe;
  TF(w, d) = q.Fsk;
}

// The tests follow one another instead of excluding one another, so a large step can leave
// unloading for the first branch and go on to the skeleton in one call, raising L by one at either
// change.
bool Checks(Evaluator eval, const CatalogueEntry& e, int d, std::int16_t& L, double xa, HysteresisState& w) {
  const double xe = w.R(kDeformation);
  const double K0 = w.R(kInitialStiffness);
  bool fired = false;
  auto fire = [&](double x0, double F0) {
    L = S(L + 1);
    fired = true;
    SetOrigin(w, x0, F0);
  };
  if (w.I(kBranchCode) == kUnloading && Beyond(d, xe, TX(w, d))) {
    // The old target becomes the origin of the new branch, so this has to run before TX and TF are
    // overwritten.
    fire(TX(w, d), TF(w, d));
    w.I(kBranchCode) = Next(w, d);
    const int a = std::abs(w.I(kBranchCode));
    if (a == kFirstBranch) {
      const double k = w.R(kSecondBranchRatio) * K0;
      w.R(kTangentStiffness) = k;
      w.R(kStiffnessRatio) = k / K0;
      w.R(kForce) = BranchForce(w.R(kOriginForce), w.R(kOriginDeformation), xe, k);
      TX(w, d) = d * w.R(kFirstBranchEndDeformation);
      TF(w, d) = d * w.R(kFirstBranchEndForce);
    } else if (a == kToPeak) {
      const BilinearProperties g = At(eval, e, xa);
      w.R(kTangentStiffness) = g.Kd;
      w.R(kStiffnessRatio) = g.Kd / K0;
      w.R(kForce) = BranchForce(w.R(kOriginForce), w.R(kOriginDeformation), xe, g.Kd);
      TX(w, d) = d * xa;
      TF(w, d) = d * g.Fsk;
    } else if (a == kSkeleton) {
      SetSkeleton(eval, e, d, w);
    }
  }
  if (w.I(kBranchCode) == kFirstBranch * d && Beyond(d, xe, d * w.R(kFirstBranchEndDeformation))) {
    fire(d * w.R(kFirstBranchEndDeformation), d * w.R(kFirstBranchEndForce));
    w.I(kBranchCode) = S(kSkeleton * d);
    SetSkeleton(eval, e, d, w);
  }
  if (w.I(kBranchCode) == kToPeak * d && Beyond(d, xe, TX(w, d))) {
    fire(TX(w, d), TF(w, d));
    w.I(kBranchCode) = S(kSkeleton * d);
    SetSkeleton(eval, e, d, w);
  }
  if (w.I(kBranchCode) == kSkeleton * d && Beyond(d, xe, TX(w, d))) {
    fire(TX(w, d), TF(w, d));
    SetSkeleton(eval, e, d, w);
  }
  return fired;
}

void BilinearCatalogueCore(Evaluator eval, int firstCode, const CatalogueEntry& e, std::int16_t dir,
                           std::int16_t& level, double dt, HysteresisState& w) {
  const std::int16_t code = w.I(kRestoringForceCode);
  // A code outside the range leaves level and the state untouched.
  if (code < firstCode || code > firstCode + 9) return;
  level = 0;
  const std::int16_t U = w.I(kBranchCode);
  const int a = std::abs(U);
  // Unloading is not among the turning states: a change of direction inside it stays on the same
  // line until the target of one side is passed.
  const bool turns = a == kFirstBranch || a == kSkeleton || a == kToPeak;
  if (dir == 1 && U < 0 && turns) Reversal(eval, e, 1, level, dt, w);
  if (dir == -1 && U > 0 && turns) Reversal(eval, e, -1, level, dt, w);
  const double xa = DeformationAmplitude(w);
  const double FeAfterReversal = w.R(kForce);
  const bool positive = Checks(eval, e, 1, level, xa, w);
  const double FePositive = positive ? w.R(kForce) : FeAfterReversal;
  const bool negative = Checks(eval, e, -1, level, xa, w);
  // If just the positive side fired, FePositive holds the new branch force and this one the force
  // after the reversal.
  const double FeNegative = negative ? w.R(kForce) : FeAfterReversal;
  const double xe = w.R(kDeformation);
  UpdatePeaks(w, 1, xe, FePositive);
  UpdatePeaks(w, -1, xe, FeNegative);
}

}  // namespace

// Accepts codes 110 to 119.
void Lpr1Core(const CatalogueEntry& e, std::int16_t dir, std::int16_t& level, double dt, HysteresisState& w) {
  BilinearCatalogueCore(Lpr1PropertiesAtStrain, 110, e, dir, level, dt, w);
}

void Erb1Core(const CatalogueEntry& e, std::int16_t dir, std::int16_t& level, double dt, HysteresisState& w) {
  BilinearCatalogueCore(Erb1PropertiesAtStrain, 150, e, dir, level, dt, w);
}

}  // namespace hyst
