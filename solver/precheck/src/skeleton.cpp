/*
 * Geometry and skeleton curve helpers that hand their results back through reference parameters,
 * several of which are input and output at once. The two input mode functions complete a curve
 * from whichever values were given, and the evaluation functions turn such a curve and a
 * deformation into a force and a secant stiffness. The curves are symmetric: the force is found
 * for the absolute deformation and takes the sign of x last. No state is kept between calls.
 */
#include "precheck/skeleton.h"

#include <algorithm>
#include <cmath>

namespace precheck {

// A code of 1 to 4 is kept even against the sign of the difference; anything else is replaced by
// one chosen from it. From a = 2 to b = 5 the difference is 3, so the code becomes 2 and the angle
// kHalfPi.
void GetDirectionAngle(double a, double b, int16_t& code, double& difference, double& angle) {
  difference = b - a;
  if (code < 0 || code > 4) code = 0;
  if (code == 0) code = difference > 0.0 ? 2 : (difference < 0.0 ? 4 : 1);
  switch (code) {
    case 1: angle = 0.0; break;
    case 2: angle = kHalfPi; break;
    case 3: angle = kPi; break;
    default: angle = kThreeHalfPi; break;
  }
}

void RotateByAngle(int32_t flag, double x, double y, double& angle, double& u, double& v) {
  // The caller's angle is itself turned into radians, so a second call with the same variable
  // needs a nonzero flag. For 90 degrees, the point (1, 0) gives u = 0 and v = -1.
  if (flag == 0) angle = angle * kPi / 180.0;
  double c = std::cos(angle), s = std::sin(angle);
  u = x * c + y * s;
  v = y * c - x * s;
}

void GetPointLineOffset(int16_t mode, double px, double py, double x1, double y1, double x2, double y2,
                        double& angle, double& offset) {
  // Any other mode leaves angle and offset as the caller set them.
  if (mode != 1 && mode != 2) return;
  double dx = x2 - x1, dy = y2 - y1;
  double footX = 0.0, footY = 0.0;
  if (mode == 1 && y1 == y2) {
    angle = 0.0;
    footX = px;
    footY = y1;
  } else if (mode == 2 && x1 == x2) {
    angle = 0.0;
    footX = x1;
    footY = py;
  } else if (dx == 0.0 || dy == 0.0) {
    // A line along the other axis: no foot in this mode.
    angle = 0.0;
    offset = 0.0;
    return;
  } else {
    double length = std::sqrt(dx * dx + dy * dy);
    // The line's angle, whichever of its two points is given first: the rise taken along the
    // line's own axis (X in mode 1, Y in mode 2), not from the first point to the second.
    angle = mode == 1 ? std::asin(dy / length) : -std::asin(dx / length);
    // Reversing the points changes the sign of both dx and dy, and this undoes it: in mode 1,
    // (0,0) to (4,3) and (4,3) to (0,0) both give asin(0.6).
    if (mode == 1 ? dx < 0.0 : dy < 0.0) angle = -angle;
    double m = dy / dx;
    // Intersection of the line with its perpendicular through the point. Both m and 1/m exist,
    // because the branches above have taken dx = 0 and dy = 0.
    footX = (m * x2 + px / m - y2 + py) / (m + 1.0 / m);
    footY = (m * py + y2 / m - x2 + px) / (m + 1.0 / m);
  }
  double distance = std::hypot(px - footX, py - footY);
  // Positive means at or below the line in mode 1 and at or left of it in mode 2. For the line y =
  // 2 and the point (1, 5) in mode 1 the offset is -3.
  bool positive = mode == 1 ? py <= footY : px <= footX;
  offset = positive ? distance : -distance;
}

void SkeletonFromInputMode(int32_t mode, int16_t type, double& K1, double& K2, double& K3, double& F1, double& F2,
                           double& a2, double& a3, double& D1, double& D2) {
  if ((type != 1 && type != 2) || mode < 0 || mode > 3) return;
  // Modes 0 and 2 give the stiffness ratios, 1 and 3 the stiffnesses; modes 0 and 1 give the
  // forces, 2 and 3 the deformations.
  bool ratios = mode == 0 || mode == 2, forces = mode == 0 || mode == 1;
  if (ratios) K2 = K1 * a2;
  if (!forces) F1 = K1 * D1;
  if (forces) D1 = F1 / K1;
  if (!ratios) a2 = K2 / K1;
  if (type != 2) return;
  if (ratios) K3 = K1 * a3;
  if (!forces) F2 = (D2 - D1) * K2 + F1;
  // Needs K2 and D1 from the steps above. In mode 0 with K1 = 100, a2 = 0.5, F1 = 10 and F2 = 20,
  // K2 is 50, D1 is 0.1 and D2 is 10 / 50 + 0.1 = 0.3.
  if (forces) D2 = (F2 - F1) / K2 + D1;
  if (!ratios) a3 = K3 / K1;
}

void FrESSkeletonFromInputMode(int32_t mode, int16_t type, double P, double Q, double& K1, double& K2, double& K3,
                               double& F1, double& F2, double& a2, double& a3, double& D1, double& D2, double& k1,
                               double& k2, double& k3) {
  double c = Q / P;
  // Set before the type and mode test, so a type without break points still gets its first
  // stiffness.
  k1 = c * K1;
  if ((type != 1 && type != 2) || mode < 0 || mode > 3) return;
  bool ratios = mode == 0 || mode == 2, forces = mode == 0 || mode == 1;
  if (ratios) K2 = K1 * a2;
  if (!forces) F1 = c * K1 * D1;
  if (forces) D1 = F1 / (c * K1);
  if (!ratios) a2 = K2 / K1;
  k2 = c * K2;
  if (type != 2) return;
  if (ratios) K3 = K1 * a3;
  if (!forces) F2 = c * K2 * (D2 - D1) + F1;
  if (forces) D2 = (F2 - F1) / (c * K2) + D1;
  if (!ratios) a3 = K3 / K1;
  k3 = c * K3;
}

namespace {
// Force at |x| on the branches of a type 0 to 2 skeleton; true when beyond the first branch.
bool SkeletonForce(int16_t type, double D1, double D2, double F1, double F2, double K1, double K2, double K3,
                   double e, double& F) {
  if (type == 1 || type == 2) {
    // A deformation equal to D1 still belongs to the first branch.
    if (e > D1) {
      F = (type == 2 && e > D2) ? (e - D2) * K3 + F2 : (e - D1) * K2 + F1;
      return true;
    }
  }
  F = e * K1;
  return false;
}
}  // namespace

void EvaluateSkeleton(int16_t type, double D1, double D2, double F1, double F2, double K1, double K2, double K3,
                      double x, double& F, double& Ks) {
  double e = std::fabs(x);
  if (e == 0.0) {
    F = 0.0;
    Ks = K1;
    return;
  }
  bool beyond = SkeletonForce(type, D1, D2, F1, F2, K1, K2, K3, e, F);
  // Taken before the sign is applied, so force and deformation are both magnitudes here.
  Ks = beyond ? F / e : K1;
  if (x < 0.0) F = -F;
}

void EvaluateFrESSkeleton(int16_t type, double D1, double D2, double F1, double F2, double P, double Q, double K1,
                          double K2, double K3, double x, double& F, double& Ka, double& Kb) {
  double c = Q / P;
  double e = std::fabs(x);
  bool beyond = false;
  F = 0.0;
  // K1 to K3 are shear areas; the break forces and deformations are the spring's, so the
  // branches take the stiffnesses c K.
  if (e != 0.0) beyond = SkeletonForce(type, D1, D2, F1, F2, c * K1, c * K2, c * K3, e, F);
  if (beyond) {
    Ka = F / e;
    // The secant stiffness converted back to a shear area: with c = 5, F = 30 and e = 2, Ka is 15
    // and Kb is 3.
    Kb = F / (e * c);
  } else {
    Ka = c * K1;
    Kb = K1;
  }
  if (x < 0.0) F = -F;
}

void EvaluateSkeletonWithFloor(int16_t type, double D1, double D2, double D3, double F1, double F2, double F3,
                               double Fmin, double K1, double K2, double K3, double K4, double x, double& F,
                               double& Ks) {
  double e = std::fabs(x);
  if (e == 0.0) {
    F = 0.0;
    Ks = K1;
    return;
  }
  if (type < 1 || type > 3 || e <= D1) {
    F = e * K1;
    Ks = K1;
  } else {
    int branch = 2;
    if (type >= 2 && e > D2) branch = 3;
    if (type == 3 && e > D3) branch = 4;
    double stiffness = branch == 2 ? K2 : (branch == 3 ? K3 : K4);
    F = branch == 2 ? (e - D1) * K2 + F1 : (branch == 3 ? (e - D2) * K3 + F2 : (e - D3) * K4 + F3);
    // Fmin bounds only the last branch of the type, and only when it falls. For type 1 with D1 =
    // 1, F1 = 10, K2 = -4, Fmin = 3 and e = 4, the branch gives -2, so F becomes 3 and Ks 0.75.
    if (branch == type + 1 && stiffness < 0.0) F = std::max(F, Fmin);
    Ks = F / e;
  }
  if (x < 0.0) F = -F;
}

}  // namespace precheck
