// The n shear springs of a multi-shear-spring element are fanned out over half a turn: spring k
// points at theta_k = theta_0 + (k - 1) * pi / n. These routines spread an element value over
// the springs, sum spring values back onto X and Y, and take the component of an element (x, y)
// pair along the springs. Arrays are indexed from 1 (array[k - 1] is spring k); ld is the
// callers' leading dimension of their work arrays and plays no part here.
#pragma once

#include <cstdint>

namespace devices {

// Spreading modes of DistributeOverShearSprings (S1 = sum |sin theta_k|, S2 = sum sin^2 theta_k).
enum ShearSpreadMode : int {
  SHEAR_SPREAD_WHOLE = 0,      // q = V
  SHEAR_SPREAD_STIFFNESS = 1,  // q = V / S2
  SHEAR_SPREAD_FORCE = 2,      // q = V / S1
  SHEAR_SPREAD_RATIO = 3,      // q = V * S2 / S1
  SHEAR_SPREAD_INVERSE = 4,    // q = V * S1 / S2
};

// The two sums of the directions from theta_0 (both 0 for n <= 0). S1 sums the sines' sizes: a
// spring past pi lies on the line of one short of it and carries its force as well (summed with
// its sign, an element turned by pi, the same fan, would share a negative force, and one turned
// by pi/2 three times its strength).
void ShearSpringSineSums(int n, double theta0, double& s1, double& s2);

// True when the mode's share is finite for n springs from theta_0: a single spring, or any
// direction set whose sine sum divides by zero, cannot carry a spread value (the pre-check
// refuses such an element).
bool ShearSpringSpreadDefined(int mode, int n, double theta0);

// Writes theta_k into angles(k) and the common share q of the mode into every shares(k).
// Returns false, leaving shares untouched, for a mode outside 0-4 or a share that is not
// defined (see ShearSpringSpreadDefined); n <= 0 writes nothing and returns true.
bool DistributeOverShearSprings(int mode, int ld, int n, double theta0, double V, double* angles, double* shares);

// Mode 1: A = sum values(k) cos^2 theta_k, B = sum values(k) sin^2 theta_k; mode 2: the sums with
// cos and sin; theta_0 = 0. Any other mode leaves A = B = 0.
void ShearSpringDirectionSums(int mode, int ld, int n, const double* values, double& A, double& B);

// For mode 1 or 2: out = x cos theta_k + y sin theta_k (theta_0 = 0); other modes leave out.
void ShearSpringComponent(int mode, int n, int k, double x, double y, double& out);
// The same for k = 1..n into out(k).
void ShearSpringComponents(int mode, int ld, int n, double x, double y, double* out);

}  // namespace devices
