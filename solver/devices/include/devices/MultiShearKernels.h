// Kernels of the spring-set devices (restoring-force codes 1000-1199 and 2000-2099): the
// springs' viscous terms and force terms, and the three skeleton rules of the elastic part.
// They read the model and response stores and keep nothing between calls: deformation, force,
// tangent and branch belong to the caller. Arrays are indexed from 1 (k[j - 1] is spring j);
// the skeleton tables from 0 (X[j] is point j, X[0] = 0).
#pragma once

#include <cstdint>
#include <string>

#include "solvercore/state.h"

namespace core {

// The springs of one element; codes 2000-2099 read n of them from fixed slots, so more are an
// input error.
inline constexpr int MSS_SPRING_CAPACITY = 5;
// Skeleton points each rule's table has fields for: group A pairs from field 43, group C
// quadruples from field 42 (both inside the twenty real parameters); group B rows overlap
// beyond the first point, so it takes one.
inline constexpr int MSS_SKELETON_CAPACITY = 9;
inline constexpr int MSS_GROUP_A_POINTS = 9;
inline constexpr int MSS_GROUP_B_POINTS = 1;
inline constexpr int MSS_GROUP_C_POINTS = 4;

enum MultiShearSkeletonGroup : int {
  MSS_SKELETON_NONE = 0,
  MSS_SKELETON_A = 1,  // multi-linear
  MSS_SKELETON_B = 2,  // rational law per segment
  MSS_SKELETON_C = 3,  // power-logarithmic law per segment
};

bool MultiShearCodeAccepted(int code);
MultiShearSkeletonGroup MultiShearSkeletonGroupOf(int code);

// The pre-check's check of a spring-set element: "" when it is usable, else what is wrong (too
// many springs, too many or too few skeleton points for its rule).
std::string MultiShearInputError(CoreState& state, int kind, int item, int sub1, int sub2);

// Code, spring count and per spring the stiffness k(j) and coefficient c(j) of the element; mode
// 0 from the model store, mode 1 the current values of the response store. For a code outside
// the accepted ranges only code and reference value are written. k and c hold
// MSS_SPRING_CAPACITY values; an element with more springs ends the run.
void LoadMultiShearSpringSet(CoreState& state, int kind, int item, int sub1, int sub2, int mode, int16_t& code,
                             int16_t& n, double* k, double* c, int16_t& rateSwitch, double& reference);

// The Maxwell terms kd, cd of the springs for the step h, their sum, and with the rate switch
// the overall ratio and factor.
void MultiShearViscousTerms(int code, int n, double h, const double* k, const double* c, int rateSwitch,
                            double reference, double* kd, double* cd, double& sum, double& ratio, double& factor);

// The force terms of the springs from their forces F, the sum of forces sumF and the increment
// term p; total is their sum.
void MultiShearForceTerms(int code, int n, double h, const double* kd, const double* cd, double ratio, double factor,
                          const double* F, double sumF, double p, double* out, double& total);

// The skeleton tables of an element's rule and its rule values.
struct MultiShearRule {
  int16_t n = 0;
  double K[MSS_SKELETON_CAPACITY + 1] = {};  // slopes (group C: the factors A)
  double X[MSS_SKELETON_CAPACITY + 1] = {};
  double F[MSS_SKELETON_CAPACITY + 1] = {};
  double P[MSS_GROUP_B_POINTS + 4][6] = {};  // group B law parameters, rows 0..
  double F0 = 0.0;
  double B[MSS_SKELETON_CAPACITY + 1] = {};
  double C[MSS_SKELETON_CAPACITY + 1] = {};
  int16_t variant = 0;
  int16_t limitSwitch = 0;
  double limitFactor = 0.0;
  double offset = 0.0;
  double state[3] = {};  // rule state values read back from the response store
  double stateValue = 0.0;
};
void LoadMultiShearRule(CoreState& state, int kind, int item, int sub1, int sub2, int code, MultiShearRule& rule);

// One step of the group-A rule; a, b, x, kt and Q are the element's state (first-branch
// stiffness, branch, deformation, tangent, force), in and out. A step whose force increment is
// 0 keeps force, tangent and branch.
void BuildMultiShearSkeleton(int n, const double* K, const double* X, const double* F, int variant, double offset,
                             int limitSwitch, double limitFactor, int factorSwitch, double s, double& a, int16_t& b,
                             double& x, double dF, double& kt, double& Q, int16_t& changed);
// One step of the group-B law.
void FindSkeletonBranch(int n, const double* K, const double* X, const double (*P)[6], double F0, int16_t& b,
                        double& x, double dF, double& Q, double& kt, int16_t& changed);
// One step of the group-C law.
void FindSkeletonBranchSigned(int n, const double* A, const double* X, const double* B, const double* C, int16_t& b,
                              double& x, double dF, double& Q, double& kt, int16_t& changed);

}  // namespace core
