/*
 * Steps a hysteresis state whose skeleton comes from catalogue data, with unloading lines and
 * lines towards the peak fitted to the governing amplitude. On a reversal the core first lays an
 * unloading line and stores its target and the branches that follow; the checks for both sides
 * then move the element on from line to line as far as the deformation requires. The reversal has
 * to come first because the checks read what it stores. The peaks kept in the state link the
 * steps, as they fix the amplitude used by later unloading lines.
 */
#include <cmath>

#include "CatalogueCoreSupport.h"
#include "hysteresis/BranchHelpers.h"
#include "hysteresis/CatalogueCores.h"

namespace hyst {

using namespace side;

namespace {

// The branch states (their sign the side): unloading after a reversal, the catalogue skeleton,
// the hardening branch, and the lines towards the governing peak that then join the skeleton or
// the hardening branch.
constexpr int kUnloading = 0, kSkeleton = 1, kHardening = 2, kToPeakThenSkeleton = 11, kToPeakThenHardening = 21;

constexpr double kPi = 3.141592653589793;

struct Governing {
  double Fm, Dm, gm, Keq;
};

// Keq is the secant stiffness to the governing peak and divides by the deformation amplitude, so
// the peaks must already hold a nonzero deformation. Reversal therefore updates them before
// calling this.
Governing GoverningAmplitude(const CatalogueEntry& e, const HysteresisState& w) {
  Governing g;
  g.Fm = ForceAmplitude(w);
  g.Dm = DeformationAmplitude(w);
  g.gm = g.Dm / e.P(1);
  g.Keq = g.Fm / g.Dm;
  return g;
}

double TableValue(const CatalogueEntry& e, int table, double strain) {
  return QuinticPlusPower(e.Table(table), LocateStrainSegment(e.Table(table), strain));
}

// Stiffness and half-length of the unloading branch at the governing amplitude. A rule other
// than 1 or 2 is refused by the pre-check; if one reaches the core the branch keeps the
// element's stiffness and has no length, so the element heads on at once.
void UnloadingRule(const CatalogueEntry& e, const Governing& g, double currentStiffness, double& ku, double& delta) {
  const double heq = e.P(4) * TableValue(e, 2, g.gm);
  const double u = e.P(5) * TableValue(e, 3, g.gm);
  const double rule = e.P(6);
  // Both rules end the unloading line where a line of stiffness (1 - u) * Keq leads to the
  // governing peak, the line Checks follows next. For u = 0.5 and pi/2 * heq = 0.1, a is 0.4, ku
  // 1.125 Keq and delta 0.8 Dm: unloading from -Dm and -Fm ends at 0.6 Dm and 0.8 Fm, and the rest
  // has slope 0.5 Keq.
  if (rule == 1.0) {
    const double a = u - kPi / 2.0 * heq;
    ku = g.Keq * (u * kPi / 2.0 * heq + a) / a;
    delta = a / u * g.Dm;
  } else if (rule == 2.0) {
    // With u = 0.5 and alpha = 3, ku is 1.5 Keq and delta 0.5 Dm, so unloading from -Dm and -Fm
    // ends at zero deformation and 0.5 Fm. The formula needs alpha above 1 and u below 1.
    const double alpha = e.P(7);
    ku = (1.0 - u) * alpha * g.Keq;
    delta = u * g.Dm / ((alpha - 1.0) * (1.0 - u));
  } else {
    ku = currentStiffness;
    delta = 0.0;
  }
}

Hdr1Properties Skeleton(const CatalogueEntry& e, double x) {
  double gamma = 0.0;
  return Hdr1PropertiesAtStrain(e, 1, gamma, x);
}

void Reversal(const CatalogueEntry& e, int d, std::int16_t& L, double dt, HysteresisState& w) {
  const std::int16_t U = w.I(kBranchCode);
  const double K = w.R(kInitialStiffness), rho = w.R(kThirdBranchRatio);
  double x0 = 0.0, F0 = 0.0;
  LocateReversal(w, d, dt, ReversalLevel::kCountOn, L, x0, F0);
  // Tracks the branch the reversal point lies on, which can be further along than the state on
  // entry. A point past the target goes to the skeleton first and, if also past the second break,
  // on to the hardening line, whose force replaces the skeleton force.
  int cas = U;
  if (Beyond(-d, x0, TX(w, -d)) && (U == -kSkeleton * d || U == -kToPeakThenSkeleton * d)) {
    L = 2;
    const Hdr1Properties p = Skeleton(e, x0);
    F0 = p.F;
    w.R(kTangentStiffness) = p.Kt;
    TX(w, -d) = x0;
    TF(w, -d) = F0;
    cas = -kSkeleton * d;
  }
  if (cas == -kSkeleton * d && Beyond(-d, x0, -d * w.R(kSecondBreakDeformation))) {
    L = S(L + 1);
    w.R(kStiffnessRatio) = rho;
    F0 = BranchForce(-d * w.R(kSecondBreakForce), -d * w.R(kSecondBreakDeformation), x0, rho * K);
    cas = -kHardening * d;
  }
  if (cas == -kToPeakThenHardening * d && Beyond(-d, x0, TX(w, -d))) {
    L = S(L + 1);
    w.R(kStiffnessRatio) = rho;
    F0 = BranchForce(TF(w, -d), TX(w, -d), x0, rho * K);
  }
  // Memory by the state on entry: the side left remembers a skeleton state, the side ahead
  // heads for the governing peak.
  const int a = std::abs(U);
  if (a == 11 || a == 21) {
    w.I(kPositiveNextBranch) = S(a);
    w.I(kNegativeNextBranch) = S(-a);
  } else if (a == 1 || a == 2) {
    Next(w, -d) = U;
    Next(w, d) = S(d * (a == 1 ? 11 : 21));
  }
  w.I(kBranchCode) = kUnloading;
  UpdatePeaks(w, -d, x0, F0);
  const Governing g = GoverningAmplitude(e, w);
  double ku = 0.0, delta = 0.0;
  UnloadingRule(e, g, w.R(kTangentStiffness), ku, delta);
  w.R(kStiffnessRatio) = ku / K;
  TX(w, d) = x0 + 2.0 * d * delta;
  TF(w, d) = F0 + 2.0 * d * ku * delta;
  StartUnloading(w, d, x0, F0, ku);
}

void OnSkeleton(const CatalogueEntry& e, HysteresisState& w, int d) {
  const double xe = w.R(kDeformation);
  const Hdr1Properties p = Skeleton(e, xe);
  w.R(kForce) = p.F;
  w.R(kTangentStiffness) = p.Kt;
  w.R(kStiffnessRatio) = p.Kt / w.R(kInitialStiffness);
  // The target moves along with the current point, so it marks how far the skeleton has been
  // followed in this direction.
  TX(w, d) = xe;
  TF(w, d) = w.R(kForce);
}

void OnHardening(HysteresisState& w, double x0, double F0) {
  const double k = w.R(kThirdBranchRatio) * w.R(kInitialStiffness);
  w.R(kTangentStiffness) = k;
  w.R(kStiffnessRatio) = w.R(kThirdBranchRatio);
  w.R(kForce) = BranchForce(F0, x0, w.R(kDeformation), k);
}

void Checks(const CatalogueEntry& e, int d, std::int16_t& L, HysteresisState& w) {
  const double xe = w.R(kDeformation);
  auto originAtTarget = [&]() { SetOrigin(w, TX(w, d), TF(w, d)); };
  if (w.I(kBranchCode) == kUnloading && Beyond(d, xe, TX(w, d))) {
    L = S(L + 1);
    w.I(kBranchCode) = Next(w, d);
    originAtTarget();
    const int a = std::abs(w.I(kBranchCode));
    if (a == 11 || a == 21) {
      const Governing g = GoverningAmplitude(e, w);
      const double u = e.P(5) * TableValue(e, 3, g.gm);
      const double k = (1.0 - u) * g.Keq;
      w.R(kTangentStiffness) = k;
      w.R(kStiffnessRatio) = k / w.R(kInitialStiffness);
      w.R(kForce) = BranchForce(w.R(kOriginForce), w.R(kOriginDeformation), xe, k);
      TX(w, d) = d * g.Dm;
      TF(w, d) = d * g.Fm;
    } else if (a == 1) {
      OnSkeleton(e, w, d);
    } else if (a == 2) {
      OnHardening(w, w.R(kOriginDeformation), w.R(kOriginForce));
    }
  }
  // The tests follow the order in which loading meets the branches, so one long step can pass from
  // unloading through the peak line and the skeleton to hardening in a single call.
  if (w.I(kBranchCode) == kToPeakThenSkeleton * d && Beyond(d, xe, TX(w, d))) {
    L = S(L + 1);
    w.I(kBranchCode) = S(d);
    originAtTarget();
    OnSkeleton(e, w, d);
  }
  if (w.I(kBranchCode) == kSkeleton * d && Beyond(d, xe, TX(w, d))) {
    L = S(L + 1);
    originAtTarget();
    OnSkeleton(e, w, d);
  }
  if (w.I(kBranchCode) == kToPeakThenHardening * d && Beyond(d, xe, TX(w, d))) {
    L = S(L + 1);
    w.I(kBranchCode) = S(kHardening * d);
    originAtTarget();
    OnHardening(w, w.R(kOriginDeformation), w.R(kOriginForce));
  }
  if (w.I(kBranchCode) == kSkeleton * d && Beyond(d, xe, d * w.R(kSecondBreakDeformation))) {
    L = S(L + 1);
    w.I(kBranchCode) = S(kHardening * d);
    SetOrigin(w, d * w.R(kSecondBreakDeformation), d * w.R(kSecondBreakForce));
    OnHardening(w, w.R(kOriginDeformation), w.R(kOriginForce));
  }
}

}  // namespace

void Hdr1Core(const CatalogueEntry& e, std::int16_t dir, std::int16_t& level, double dt, HysteresisState& w) {
  const std::int16_t code = w.I(kRestoringForceCode);
  if (code < 100 || code > 109) return;
  level = 0;
  const std::int16_t U = w.I(kBranchCode);
  if (dir == 1 && (U == -kSkeleton || U == -kHardening || U == -kToPeakThenSkeleton || U == -kToPeakThenHardening))
    Reversal(e, 1, level, dt, w);
  if (dir == -1 && (U == kSkeleton || U == kHardening || U == kToPeakThenSkeleton || U == kToPeakThenHardening))
    Reversal(e, -1, level, dt, w);
  Checks(e, 1, level, w);
  Checks(e, -1, level, w);
  const double xe = w.R(kDeformation), Fe = w.R(kForce);
  UpdatePeaks(w, 1, xe, Fe);
  UpdatePeaks(w, -1, xe, Fe);
}

}  // namespace hyst
