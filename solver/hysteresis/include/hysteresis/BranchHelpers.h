// Geometry of straight branches in the force-deformation plane, shared by every hysteresis rule.
// A branch is the line through (x0, F0) with stiffness k: F = F0 + k (x - x0).
#pragma once

#include <cstdint>

namespace hyst {

double BranchForce(double F0, double x0, double x, double k);

// Deformation at force F on the branch; a flat branch (k = 0) gives x0, since no finite point exists.
double BranchDisplacement(double F, double x0, double F0, double k);

// Point where the velocity passed through zero inside a step of length dt, for constant
// acceleration a from velocity v at (x0, F0); the force is taken on the branch of stiffness k.
void LocateVelocityReversal(double dt, double a, double v, double x0, double F0, double k,
                            double& xr, double& Fr);

// Crossing of two branches; parallel branches give (0, 0).
void IntersectLines(double x1, double F1, double k1, double x2, double F2, double k2,
                    double& x, double& F);

// mode 1 sets F from x, mode 2 sets x from F (x = 0 on a flat branch); other modes change nothing.
void PointOnBranch(double x0, double F0, double k, std::int32_t mode, double& x, double& F);

// Direction of motion for the step. w2 is the velocity at the end of the step, w1 the increment
// of the step; p1, p2 the words of the previous step. selector 1 follows the velocity, any other
// value the increment (the condition pass reports values other than 0 and 1).
void PickDirectionState(std::int16_t selector, std::int16_t p1, std::int16_t p2, double w2, double w1,
                        std::int16_t& d1, std::int16_t& d2, std::int16_t& direction,
                        std::int16_t& reversal);

}  // namespace hyst
