/*
 * Advances a restoring-force rule with two initial branches, a skeleton and two kinds of reloading
 * by one step, for codes 130 to 139. A reversal corrects the turning point if it passed its
 * target, stores the branches to resume and sets an unloading target. The checks then walk from
 * target to target, and entering a branch computes its force, stiffness and next target from the
 * origin just set. The next-branch slots and the skeleton memory carry the choice of reloading
 * branch from one reversal to later steps.
 */
#include <cmath>

#include "CatalogueCoreSupport.h"
#include "hysteresis/BranchHelpers.h"
#include "hysteresis/CatalogueCores.h"

namespace hyst {

using namespace side;

namespace {

// The branch states (their sign the side): unloading and reloading inside the last loop, the first
// and second branches, the skeleton, reloading after the skeleton family and peak-oriented
// reloading.
constexpr int kInsideLoop = 0, kFirstBranch = 1, kSecondBranch = 2, kSkeleton = 3, kReloadAfterSkeleton = 31,
              kToPeak = 32;
// The skeleton memory: the skeleton's state when the last unloading left it, 0 after a
// peak-oriented branch.
constexpr int kSkeletonMemory = 19;

// The skeleton slots as this family reads them: the force and deformation added to an unloading
// target, and the amplitude limit of the first branch's unloading rule.
constexpr int kUnloadingOffsetForce = kFirstBreakForce, kUnloadingOffsetDeformation = kFirstBreakDeformation;
constexpr int kFirstUnloadingLimit = kSecondBreakDeformation;

// ParamsOf fills this by position, so the members must stay in its order, with the point (x2, F2)
// ahead of (x1, F1). Alpha scales the catalogue's Kd for unloading and beta scales it for
// reloading.
struct Params {
  double alpha, beta, x2, F2, x1, F1;
};

Params ParamsOf(const CatalogueEntry& e) { return {e.P(6), e.P(7), e.P(10), e.P(11), e.P(12), e.P(13)}; }

Lpr3Properties At(const CatalogueEntry& e, double x) {
  double gamma = 0.0;
  return Lpr3PropertiesAtStrain(e, 1, gamma, x);
}

// Turns the element towards side d. The three corrections run in order and replace the target of
// side -d, so the later ones test the turning point against the new target: a first-branch turn
// can move to the second branch and from there to the skeleton.
void Reversal(const CatalogueEntry& e, int d, std::int16_t& L, double dt, HysteresisState& w) {
  const Params p = ParamsOf(e);
  const double K0 = w.R(kInitialStiffness), rho2 = w.R(kThirdBranchRatio);
  int sigma = w.I(kBranchCode);
  double x0 = 0.0, F0 = 0.0;
  LocateReversal(w, d, dt, ReversalLevel::kRestart, L, x0, F0);
  double k = 0.0;
  if (sigma == -kFirstBranch * d && Beyond(-d, x0, TX(w, -d))) {
    // The element had passed its first target: the reversal lies on the second branch.
    L = 2;
    k = rho2 * K0;
    // Continues from the old target at the second-branch slope, so it must run before that target
    // is replaced.
    F0 = BranchForce(TF(w, -d), TX(w, -d), x0, k);
    sigma = -kSecondBranch * d;
    TX(w, -d) = -d * p.x2;
    TF(w, -d) = -d * p.F2;
  }
  if (Beyond(-d, x0, TX(w, -d)) && sigma == -kReloadAfterSkeleton * d && Next(w, -d) == -kToPeak * d) {
    sigma = -kToPeak * d;
    L = S(L + 1);
    const double xa = DeformationAmplitude(w), Fa = ForceAmplitude(w);
    k = At(e, xa).Kd;
    F0 = BranchForce(TF(w, -d), TX(w, -d), x0, k);
    TX(w, -d) = -d * xa;
    TF(w, -d) = -d * Fa;
  }
  // A point still past its target here lies on the skeleton, so its force comes from the catalogue
  // and not from a branch line.
  if (Beyond(-d, x0, TX(w, -d)) && (sigma == -kSkeleton * d || sigma == -kToPeak * d || sigma == -kSecondBranch * d ||
                                    (sigma == -kReloadAfterSkeleton * d && Next(w, -d) == -kSkeleton * d))) {
    sigma = -kSkeleton * d;
    L = S(L + 1);
    const Lpr3Properties q = At(e, x0);
    F0 = q.Fsk;
    k = q.Kd;
    TX(w, -d) = x0;
    TF(w, -d) = F0;
  }
  const int a = std::abs(sigma);
  w.I(kBranchCode) = kInsideLoop;
  // A turn from skeleton state -3 with d = 1 stores -3 for the negative side, 31 for the positive
  // side and -3 in the skeleton memory.
  Next(w, -d) = S(sigma);
  Next(w, d) = S(d * ((a == kFirstBranch || a == kSecondBranch) ? kFirstBranch : kReloadAfterSkeleton));
  // States 1, 2 and 31 leave the memory alone, so a small loop out of state 31 keeps what the last
  // turn from the skeleton or a peak branch recorded.
  if (a == kSkeleton) w.I(kSkeletonMemory) = S(sigma);
  if (a == kToPeak) w.I(kSkeletonMemory) = 0;
  UpdatePeaks(w, -d, x0, F0);
  const double xa = DeformationAmplitude(w);
  const Lpr3Properties g = At(e, xa);
  k = (a == kSkeleton || a == kReloadAfterSkeleton || a == kToPeak) ? p.alpha * g.Kd : K0;
  w.R(kStiffnessRatio) = k / K0;
  const bool offset = a == kSecondBranch || (a == kFirstBranch && xa > w.R(kFirstUnloadingLimit));
  if (offset) {
    TX(w, d) = x0 + d * (p.x1 + w.R(kUnloadingOffsetDeformation));
    TF(w, d) = F0 + d * (p.F1 + w.R(kUnloadingOffsetForce));
  } else if (a == kSkeleton || a == kReloadAfterSkeleton || a == kToPeak) {
    TX(w, d) = x0 + d * (g.delta_y + g.e);
    TF(w, d) = F0 + d * (g.Fy + g.Kue);
  } else {
    double xc = 0.0, Fc = 0.0;
    // Finds where the unloading line meets the line through zero with slope rho2 * K0. With K0 =
    // 10, rho2 = 0.1 and a turn at (4, 13) they meet at (3, 3), and the offset is then added in
    // direction d.
    IntersectLines(x0, F0, k, 0.0, 0.0, rho2 * K0, xc, Fc);
    TX(w, d) = xc + d * w.R(kUnloadingOffsetDeformation);
    TF(w, d) = Fc + d * w.R(kUnloadingOffsetForce);
  }
  StartUnloading(w, d, x0, F0, k);
}

// Expects SetOrigin to have run, since the branch lines start at the stored origin. It replaces
// the target of side d with the end of the new branch.
void Enter(const CatalogueEntry& e, int d, int state, double xa, HysteresisState& w) {
  const Params p = ParamsOf(e);
  const double K0 = w.R(kInitialStiffness);
  const double xe = w.R(kDeformation);
  const double x0 = w.R(kOriginDeformation), F0 = w.R(kOriginForce);
  double k = 0.0;
  switch (std::abs(state)) {
    case 1: {
      k = w.R(kSecondBranchRatio) * K0;
      w.R(kForce) = BranchForce(F0, x0, xe, k);
      // The first branch ends where it meets the line of slope rho2 * K0 through (x1, F1) on side
      // d.
      IntersectLines(x0, F0, k, d * p.x1, d * p.F1, w.R(kThirdBranchRatio) * K0, TX(w, d), TF(w, d));
      break;
    }
    case 2:
      k = w.R(kThirdBranchRatio) * K0;
      w.R(kForce) = BranchForce(F0, x0, xe, k);
      TX(w, d) = d * p.x2;
      TF(w, d) = d * p.F2;
      break;
    case 3: {
      const Lpr3Properties q = At(e, xe);
      w.R(kForce) = q.Fsk;
      k = q.Kd;
      TX(w, d) = xe;
      TF(w, d) = q.Fsk;
      break;
    }
    case 31: {
      const Lpr3Properties g = At(e, xa);
      k = p.beta * g.Kd;
      w.R(kForce) = BranchForce(F0, x0, xe, k);
      // This reloading ends on the line of slope Kd through (delta_y, Fy), both taken at amplitude
      // xa.
      IntersectLines(x0, F0, k, d * g.delta_y, d * g.Fy, g.Kd, TX(w, d), TF(w, d));
      break;
    }
    case 32: {
      const Lpr3Properties g = At(e, xa);
      k = g.Kd;
      w.R(kForce) = BranchForce(F0, x0, xe, k);
      TX(w, d) = d * xa;
      TF(w, d) = d * g.Fsk;
      break;
    }
    // Another state leaves force, target and stiffness as they were.
    default:
      return;
  }
  w.R(kTangentStiffness) = k;
  w.R(kStiffnessRatio) = k / K0;
}

// Returns true when a check of the side fired.
bool Checks(const CatalogueEntry& e, int d, std::int16_t& L, double xa, HysteresisState& w) {
  const double xe = w.R(kDeformation);
  bool fired = false;
  // The origin is taken from the old target before Enter overwrites it.
  auto fire = [&](int state) {
    L = S(L + 1);
    fired = true;
    w.I(kBranchCode) = S(state);
    SetOrigin(w, TX(w, d), TF(w, d));
    Enter(e, d, state, xa, w);
  };
  if (w.I(kBranchCode) == kInsideLoop && Beyond(d, xe, TX(w, d))) {
    const int next = Next(w, d);
    // Decides what follows state 31 while entering it. With memory -3 and d = 1 the slot becomes
    // 32, since -3 is not 3; with memory 3 it becomes 3. The local next still holds 31, so that
    // branch is entered first.
    if (next == kReloadAfterSkeleton * d)
      Next(w, d) = S(w.I(kSkeletonMemory) == kSkeleton * d ? kSkeleton * d : kToPeak * d);
    fire(next);
  }
  // The order of these tests follows the order of the branches, so one large step can run from
  // unloading through states 1, 2 and 3, adding one to L at each change.
  if (w.I(kBranchCode) == kFirstBranch * d && Beyond(d, xe, TX(w, d))) fire(kSecondBranch * d);
  if (w.I(kBranchCode) == kSecondBranch * d && Beyond(d, xe, TX(w, d))) fire(kSkeleton * d);
  if (w.I(kBranchCode) == kReloadAfterSkeleton * d && Beyond(d, xe, TX(w, d))) fire(Next(w, d));
  if (w.I(kBranchCode) == kToPeak * d && Beyond(d, xe, TX(w, d))) fire(kSkeleton * d);
  if (w.I(kBranchCode) == kSkeleton * d && Beyond(d, xe, TX(w, d))) fire(kSkeleton * d);
  return fired;
}

}  // namespace

void Lpr3Core(const CatalogueEntry& e, std::int16_t dir, std::int16_t& level, double dt, HysteresisState& w) {
  const std::int16_t code = w.I(kRestoringForceCode);
  if (code < 130 || code > 139) return;
  level = 0;
  const std::int16_t U = w.I(kBranchCode);
  const int a = std::abs(U);
  const bool family =
      a == kFirstBranch || a == kSecondBranch || a == kSkeleton || a == kReloadAfterSkeleton || a == kToPeak;
  if (dir == 1 && U < 0 && family) Reversal(e, 1, level, dt, w);
  if (dir == -1 && U > 0 && family) Reversal(e, -1, level, dt, w);
  // Taken once after the reversal, so both sides are checked with the same amplitude.
  const double xa = DeformationAmplitude(w);
  const double FeAfterReversal = w.R(kForce);
  const bool positive = Checks(e, 1, level, xa, w);
  const double FePositive = positive ? w.R(kForce) : FeAfterReversal;
  const bool negative = Checks(e, -1, level, xa, w);
  const double FeNegative = negative ? w.R(kForce) : FeAfterReversal;
  const double xe = w.R(kDeformation);
  UpdatePeaks(w, 1, xe, FePositive);
  UpdatePeaks(w, -1, xe, FeNegative);
}

}  // namespace hyst
