/*
 * Advances a restoring-force rule with a skeleton, unloading and peak-oriented reloading by one
 * step, for codes 120 to 129. A reversal sets an unloading line with a target on the far side and
 * notes which branch follows on either side; the checks then move the element to that branch once
 * its deformation passes the target. Both stages work on the same HysteresisState, so the reversal
 * has to come first and the peaks are updated last.
 */
#include <cmath>

#include "CatalogueCoreSupport.h"
#include "hysteresis/BranchHelpers.h"
#include "hysteresis/CatalogueCores.h"

namespace hyst {

using namespace side;

namespace {

// The branch states (their sign the side): unloading, the skeleton, reloading towards the governing
// peak.
constexpr int kUnloading = 0, kSkeleton = 1, kToPeak = 11;

Lpr2Properties At(const CatalogueEntry& e, double x) {
  double gamma = 0.0;
  return Lpr2PropertiesAtStrain(e, 1, gamma, x);
}

void Reversal(const CatalogueEntry& e, int d, std::int16_t& L, double dt, HysteresisState& w) {
  const std::int16_t U = w.I(kBranchCode);
  double x0 = 0.0, F0 = 0.0;
  LocateReversal(w, d, dt, ReversalLevel::kCountOn, L, x0, F0);
  if (Beyond(-d, x0, TX(w, -d))) {
    // The reversal came after the element passed its target: it turns on the skeleton.
    L = 2;
    const Lpr2Properties p = At(e, x0);
    F0 = p.Fsk;
    w.R(kTangentStiffness) = p.Kt;
    TX(w, -d) = x0;
    TF(w, -d) = F0;
  }
  // A turn from peak reloading leaves peak reloading on both sides. A turn from the skeleton
  // resumes the skeleton on the side it left.
  if (std::abs(U) == 11) {
    w.I(kPositiveNextBranch) = kToPeak;
    w.I(kNegativeNextBranch) = -kToPeak;
  } else {
    Next(w, -d) = U;
    Next(w, d) = S(kToPeak * d);
  }
  w.I(kBranchCode) = kUnloading;
  UpdatePeaks(w, -d, x0, F0);
  const Lpr2Properties g = At(e, DeformationAmplitude(w));
  const double k = g.Ku, delta = g.delta_y;
  w.R(kStiffnessRatio) = k / w.R(kInitialStiffness);
  // The unloading line spans twice delta_y. From x0 = 10 with d = -1, delta_y = 2 and Ku = 50 the
  // target lies at 6, with a force 200 lower.
  TX(w, d) = x0 + 2.0 * d * delta;
  TF(w, d) = F0 + 2.0 * d * k * delta;
  StartUnloading(w, d, x0, F0, k);
}

void OnSkeleton(const CatalogueEntry& e, HysteresisState& w, int d) {
  const double xe = w.R(kDeformation);
  const Lpr2Properties p = At(e, xe);
  w.R(kForce) = p.Fsk;
  w.R(kTangentStiffness) = p.Kt;
  w.R(kStiffnessRatio) = p.Kt / w.R(kInitialStiffness);
  TX(w, d) = xe;
  TF(w, d) = w.R(kForce);
}

void Checks(const CatalogueEntry& e, int d, std::int16_t& L, HysteresisState& w) {
  const double xe = w.R(kDeformation);
  if (w.I(kBranchCode) == kUnloading && Beyond(d, xe, TX(w, d))) {
    L = S(L + 1);
    w.I(kBranchCode) = Next(w, d);
    SetOrigin(w, TX(w, d), TF(w, d));
    if (std::abs(w.I(kBranchCode)) == 11) {
      // Reloading aims at the recorded amplitudes Dm and Fm, put on side d by its sign, while the
      // slope comes from the catalogue at Dm.
      const double Dm = DeformationAmplitude(w), Fm = ForceAmplitude(w);
      const double k = At(e, Dm).Kd;
      w.R(kTangentStiffness) = k;
      w.R(kStiffnessRatio) = k / w.R(kInitialStiffness);
      w.R(kForce) = BranchForce(w.R(kOriginForce), w.R(kOriginDeformation), xe, k);
      TX(w, d) = d * Dm;
      TF(w, d) = d * Fm;
    } else if (std::abs(w.I(kBranchCode)) == 1) {
      OnSkeleton(e, w, d);
    }
  }
  if (w.I(kBranchCode) == kToPeak * d && Beyond(d, xe, TX(w, d))) {
    L = S(L + 1);
    // S(d) is the skeleton state of side d, as kSkeleton is 1.
    w.I(kBranchCode) = S(d);
    SetOrigin(w, TX(w, d), TF(w, d));
    OnSkeleton(e, w, d);
  }
  if (w.I(kBranchCode) == kSkeleton * d && Beyond(d, xe, TX(w, d))) {
    L = S(L + 1);
    SetOrigin(w, TX(w, d), TF(w, d));
    OnSkeleton(e, w, d);
  }
}

}  // namespace

void Lpr2Core(const CatalogueEntry& e, std::int16_t dir, std::int16_t& level, double dt, HysteresisState& w) {
  const std::int16_t code = w.I(kRestoringForceCode);
  if (code < 120 || code > 129) return;
  level = 0;
  const std::int16_t U = w.I(kBranchCode);
  if (dir == 1 && (U == -kSkeleton || U == -kToPeak)) Reversal(e, 1, level, dt, w);
  if (dir == -1 && (U == kSkeleton || U == kToPeak)) Reversal(e, -1, level, dt, w);
  Checks(e, 1, level, w);
  // Reads the branch code afresh, so it sees any change made by the positive side.
  Checks(e, -1, level, w);
  const double xe = w.R(kDeformation), Fe = w.R(kForce);
  UpdatePeaks(w, 1, xe, Fe);
  UpdatePeaks(w, -1, xe, Fe);
}

}  // namespace hyst
