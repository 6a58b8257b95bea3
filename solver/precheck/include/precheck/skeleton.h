// Plane geometry and multi-linear skeleton helpers of the element preparation. Pure functions:
// nothing here touches the record store. Skeleton types: 0 linear, 1 bilinear, 2 trilinear,
// 3 four branches. Input modes: 0 forces and ratios given, 1 forces and stiffnesses,
// 2 displacements and ratios, 3 displacements and stiffnesses.
#pragma once

#include <cstdint>

namespace precheck {

inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr double kPi = 3.141592653589793;
inline constexpr double kThreeHalfPi = 4.71238898038469;

// difference := b - a. A code outside 1 to 4 is derived from the difference (2 rising, 4
// falling, 1 level); the code gives the angle 0, pi/2, pi or 3 pi/2.
void GetDirectionAngle(double a, double b, int16_t& code, double& difference, double& angle);

// The components of (x, y) along axes turned by the angle; flag 0 means the angle is in
// degrees, and it is turned into radians in place.
void RotateByAngle(int32_t flag, double x, double y, double& angle, double& u, double& v);

// The angle of the line P1 P2 and the signed distance of P from it. Mode 1 takes the line
// against the X axis, mode 2 against the Y axis; other modes write nothing. A line along the
// other axis (vertical in mode 1, horizontal in mode 2) has no foot: the angle and offset are
// then written as 0.0.
void GetPointLineOffset(int16_t mode, double px, double py, double x1, double y1, double x2, double y2,
                        double& angle, double& offset);

// Completes a bilinear (type 1) or trilinear (type 2) skeleton from what the input mode gives.
void SkeletonFromInputMode(int32_t mode, int16_t type, double& K1, double& K2, double& K3, double& F1, double& F2,
                           double& a2, double& a3, double& D1, double& D2);
// The same for the shear-spring model of a frame element, with the factor c = Q / P.
void FrESSkeletonFromInputMode(int32_t mode, int16_t type, double P, double Q, double& K1, double& K2, double& K3,
                               double& F1, double& F2, double& a2, double& a3, double& D1, double& D2, double& k1,
                               double& k2, double& k3);

// Force and secant stiffness of a skeleton of type 0 to 2 at displacement x; another type is
// taken as linear.
void EvaluateSkeleton(int16_t type, double D1, double D2, double F1, double F2, double K1, double K2, double K3,
                      double x, double& F, double& Ks);
// The same for the shear-spring model of a frame element: K1 to K3 in shear-area terms, the
// spring's stiffnesses being c = Q / P times them. Ka is the secant stiffness, Kb the secant
// shear area Ka / c; on the first branch they are c K1 and K1.
void EvaluateFrESSkeleton(int16_t type, double D1, double D2, double F1, double F2, double P, double Q, double K1,
                          double K2, double K3, double x, double& F, double& Ka, double& Kb);
// Types 0 to 3; on a falling last branch the force does not drop below Fmin.
void EvaluateSkeletonWithFloor(int16_t type, double D1, double D2, double D3, double F1, double F2, double F3,
                               double Fmin, double K1, double K2, double K3, double K4, double x, double& F,
                               double& Ks);

}  // namespace precheck
