/*
 * Spreads a load over n springs at equal angles of pi / n, and projects or sums values along those
 * directions. Spreading starts from theta0 and divides by sums of sines, so it first checks that
 * these do not vanish; the projections start from angle 0 instead.
 */
#include "devices/ShearSpringDirections.h"

#include <cmath>

#include "devices/DeviceConventions.h"

namespace devices {

namespace {

double Direction(double theta0, int n, int k) { return theta0 + (k - 1) * DEVICE_PI / n; }

// A sine sum this close to zero comes from directions that cancel (sin pi is 1.2e-16, not 0).
bool NearZero(double s, int n) { return std::fabs(s) <= 1e-9 * n; }

}  // namespace

void ShearSpringSineSums(int n, double theta0, double& s1, double& s2) {
  s1 = 0.0;
  s2 = 0.0;
  for (int k = 1; k <= n; ++k) {
    const double s = std::sin(Direction(theta0, n, k));
    s2 += s * s;
    s1 += std::fabs(s);
  }
}

// With n = 1 and theta0 = 0 both sums vanish, so only SHEAR_SPREAD_WHOLE is defined.
bool ShearSpringSpreadDefined(int mode, int n, double theta0) {
  if (mode < SHEAR_SPREAD_WHOLE || mode > SHEAR_SPREAD_INVERSE) return false;
  if (n <= 0 || mode == SHEAR_SPREAD_WHOLE) return true;
  double s1, s2;
  ShearSpringSineSums(n, theta0, s1, s2);
  switch (mode) {
    case SHEAR_SPREAD_STIFFNESS:
      return !NearZero(s2, n);
    case SHEAR_SPREAD_FORCE:
      return !NearZero(s1, n);
    default:
      // The ratios divide by one sum and multiply by the other: both must be usable.
      return !NearZero(s1, n) && !NearZero(s2, n);
  }
}

// Each spring gets the same share. For n = 4, theta0 = 0 and V = 10, s2 is 2 and s1 about 2.414,
// giving 5 by stiffness and about 4.14 by force. On false, angles are already written but shares
// are untouched.
bool DistributeOverShearSprings(int mode, int /*ld*/, int n, double theta0, double V, double* angles,
                                double* shares) {
  if (n <= 0) return true;
  for (int k = 1; k <= n; ++k) angles[k - 1] = Direction(theta0, n, k);
  double s1 = 0.0, s2 = 0.0;
  ShearSpringSineSums(n, theta0, s1, s2);
  if (!ShearSpringSpreadDefined(mode, n, theta0)) return false;
  double q = 0.0;
  switch (mode) {
    case SHEAR_SPREAD_WHOLE: q = V; break;
    case SHEAR_SPREAD_STIFFNESS: q = V / s2; break;
    case SHEAR_SPREAD_FORCE: q = V / s1; break;
    case SHEAR_SPREAD_RATIO: q = V * s2 / s1; break;
    case SHEAR_SPREAD_INVERSE: q = V * s1 / s2; break;
    default: return false;
  }
  if (!std::isfinite(q)) return false;
  for (int k = 1; k <= n; ++k) shares[k - 1] = q;
  return true;
}

// Mode 1 weights by squared cosine and sine, mode 2 by the plain ones; another mode gives zeros.
void ShearSpringDirectionSums(int mode, int /*ld*/, int n, const double* values, double& A, double& B) {
  A = 0.0;
  B = 0.0;
  if (mode != 1 && mode != 2) return;
  for (int k = 1; k <= n; ++k) {
    const double theta = Direction(0.0, n, k);
    const double c = std::cos(theta), s = std::sin(theta);
    if (mode == 1) {
      A += values[k - 1] * c * c;
      B += values[k - 1] * s * s;
    } else {
      A += values[k - 1] * c;
      B += values[k - 1] * s;
    }
  }
}

// Both modes give the same projection; for another mode out keeps its old value.
void ShearSpringComponent(int mode, int n, int k, double x, double y, double& out) {
  if ((mode != 1 && mode != 2) || n <= 0) return;
  const double theta = Direction(0.0, n, k);
  out = x * std::cos(theta) + y * std::sin(theta);
}

void ShearSpringComponents(int mode, int /*ld*/, int n, double x, double y, double* out) {
  for (int k = 1; k <= n; ++k) ShearSpringComponent(mode, n, k, x, y, out[k - 1]);
}

}  // namespace devices
