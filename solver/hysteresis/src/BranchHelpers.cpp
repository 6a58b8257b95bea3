/*
 * Straight-line geometry on branches given by a point and a stiffness, plus the choice of loading
 * direction; no function keeps state between calls.
 */
#include "hysteresis/BranchHelpers.h"

#include <cmath>

namespace hyst {

double BranchForce(double F0, double x0, double x, double k) { return F0 + k * (x - x0); }

double BranchDisplacement(double F, double x0, double F0, double k) {
  if (k == 0.0) return x0;
  return x0 + (F - F0) / k;
}

void LocateVelocityReversal(double dt, double a, double v, double x0, double F0, double k,
                            double& xr, double& Fr) {
  // With v = 2, a = -4 and dt = 1, t is 0.5 and xr is x0 + 0.5. When v and a are both 0 the
  // quotient is NaN, which becomes t = 0.
  double t = -(v / a);
  if (std::isnan(t) || t < 0.0) t = 0.0;
  if (t > dt) t = dt;
  xr = x0 + v * t + a * t * t / 2.0;
  Fr = F0 + k * (xr - x0);
}

void IntersectLines(double x1, double F1, double k1, double x2, double F2, double k2,
                    double& x, double& F) {
  x = 0.0;
  F = 0.0;
  // Parallel lines keep the (0, 0) set above.
  if (k2 - k1 == 0.0) return;
  x = (k2 * x2 + F1 - F2 - k1 * x1) / (k2 - k1);
  F = F1 + k1 * (k2 * x1 - k2 * x2 - F1 + F2) / (k1 - k2);
}

void PointOnBranch(double x0, double F0, double k, std::int32_t mode, double& x, double& F) {
  if (mode == 1) {
    F = F0 + k * (x - x0);
  } else if (mode == 2) {
    // A flat branch gives 0 here, while BranchDisplacement gives x0.
    x = (k == 0.0) ? 0.0 : x0 + (F - F0) / k;
  }
}

namespace {
std::int16_t SignOf(double w) { return w > 0.0 ? 1 : (w < 0.0 ? -1 : 0); }
}  // namespace

void PickDirectionState(std::int16_t selector, std::int16_t p1, std::int16_t p2, double w2, double w1,
                        std::int16_t& d1, std::int16_t& d2, std::int16_t& direction,
                        std::int16_t& reversal) {
  d1 = SignOf(w1);
  d2 = SignOf(w2);
  // A zero rate keeps the previous direction, so a pause is no reversal; only opposite nonzero
  // signs count as one.
  if (d1 == 0) d1 = p1;
  if (d2 == 0) d2 = p2;
  const std::int16_t r1 = (p1 * d1 < 0) ? 1 : 0;
  const std::int16_t r2 = (p2 * d2 < 0) ? 1 : 0;
  if (selector == 1) {
    direction = d2;
    reversal = r2;
  } else {
    direction = d1;
    reversal = r1;
  }
}

}  // namespace hyst
