/*
 * Advances one spring by one time step under two hysteresis rules that share an elastic unloading
 * branch and a straight branch after yield. Each Run function gathers direction and parameters,
 * lets its Core function rewrite the HysteresisState, and hands the change count L to CloseStep
 * before reporting. A Core function treats a reversal first, then tests the elastic force or
 * deformation against its limit, and widens the extremes last, so one step can reverse and yield
 * again. Model 96 takes its limits from target points kept in the state, Model 97 from a strength
 * scaled by interpolated factors.
 */
#include "hysteresis/Model96_97.h"

#include <algorithm>
#include <cmath>

#include "SpringDriverCommon.h"
#include "solvercore/factortables.h"

namespace hyst {

// Mode 1 reads y at x, mode 2 reads x at y. The column searched has to rise. Beyond either end the
// end value holds, with no extrapolation. A count of zero or another mode leaves both arguments
// alone, so a caller's default survives. For the points (0, 1) and (10, 3), x = 4 gives 1 + 2 * 4
// / 10 = 1.8.
void InterpolateTable(int capacity, int count, const double* xs, const double* ys, int mode, double& x, double& y) {
  (void)capacity;  // the tables are fixed at ten points; counts are cut to that below
  count = std::min(count, kModel97TablePoints);
  if (count <= 0 || (mode != 1 && mode != 2)) return;
  const double* from = mode == 1 ? xs : ys;
  const double* to = mode == 1 ? ys : xs;
  const double at = mode == 1 ? x : y;
  double result = to[count - 1];
  // A non-number argument falls to the first value.
  if (!(at > from[0])) {
    result = to[0];
  } else {
    for (int i = 1; i < count; ++i) {
      if (at <= from[i]) {
        const double span = from[i] - from[i - 1];
        result = span == 0.0 ? to[i - 1] : to[i - 1] + (to[i] - to[i - 1]) * (at - from[i - 1]) / span;
        break;
      }
    }
  }
  (mode == 1 ? y : x) = result;
}

namespace {

// The reversal common to both codes; returns the reversal point in (x0, F0) and leaves the
// element elastic (BR = 0, K = k0) from it.
void Reverse(int direction, std::int16_t& L, double dt, double k0, HysteresisState& st, double& branchStiffness) {
  const double x = st.R(kDeformation);
  // Saved before the tangent is reset to k0 below, because Model96Core needs the slope of the
  // branch being left to place its new target.
  branchStiffness = st.R(kTangentStiffness);
  double xr = 0.0, Fr = 0.0;
  LocateVelocityReversal(dt, st.R(kPreviousDeformationAcceleration), st.R(kPreviousDeformationVelocity),
                         st.R(kPreviousDeformation), st.R(kPreviousForce), st.R(kTangentStiffness), xr, Fr);
  // The origin takes the outermost of the located point, the current state and the previous one,
  // with deformation and force chosen separately. Turning upward with xr = -2.0, x = -1.9 and a
  // previous -1.95 gives -2.0.
  if (direction > 0) {
    st.R(kOriginDeformation) = std::min(std::min(xr, x), st.R(kPreviousDeformation));
    st.R(kOriginForce) = std::min(std::min(Fr, st.R(kForce)), st.R(kPreviousForce));
  } else {
    st.R(kOriginDeformation) = std::max(std::max(xr, x), st.R(kPreviousDeformation));
    st.R(kOriginForce) = std::max(std::max(Fr, st.R(kForce)), st.R(kPreviousForce));
  }
  ++L;
  st.I(kBranchCode) = 0;
  st.I(kPositiveNextBranch) = 1;
  st.I(kNegativeNextBranch) = -1;
  st.R(kStiffnessRatio) = 1.0;
  st.R(kTangentStiffness) = k0;
}

void Extremes(HysteresisState& st) {
  st.R(kMaxDeformation) = std::max(st.R(kMaxDeformation), st.R(kDeformation));
  st.R(kMaxForce) = std::max(st.R(kMaxForce), st.R(kForce));
  st.R(kMinDeformation) = std::min(st.R(kMinDeformation), st.R(kDeformation));
  st.R(kMinForce) = std::min(st.R(kMinForce), st.R(kForce));
}

// Replaces the elastic force by one on a line of slope r * k0 through (x0, F0). With k0 = 100, r =
// 0.1, x0 = 0.02, F0 = 2 and a deformation of 0.05, the force is 2 + 10 * 0.03 = 2.3.
void PostYield(HysteresisState& st, double k0, double r, double x0, double F0) {
  st.R(kOriginDeformation) = x0;
  st.R(kOriginForce) = F0;
  st.R(kStiffnessRatio) = r;
  st.R(kTangentStiffness) = k0 * r;
  st.R(kForce) = F0 + st.R(kTangentStiffness) * (st.R(kDeformation) - x0);
}

}  // namespace

void Model96Core(std::int16_t code, std::int16_t s, std::int16_t& L, double dt, double k0, double r, double F1,
                 double x1, double c, HysteresisState& st) {
  if (code != RF_MODEL_96) return;
  L = 0;
  const double x = st.R(kDeformation);
  if (s == 1 && st.I(kBranchCode) == -1) {
    double K = 0.0;
    Reverse(1, L, dt, k0, st, K);
    const double x0 = st.R(kOriginDeformation), F0 = st.R(kOriginForce);
    double wx = 0.0, wF = 0.0;
    // The side of x0 on which the old branch line meets the elastic line through the stored point
    // (R32, R31) decides how the new target is found.
    IntersectLines(x0, F0, K, st.R(32), st.R(31), k0, wx, wF);
    double tx = 0.0, tF = 0.0;
    if (wx > x0) {
      IntersectLines(x0, F0, k0, x1, F1, -c * k0, tx, tF);
      st.R(32) = tx;
      st.R(31) = tF;
    } else {
      // Here the stored point stays, and the target lies on the line through it that is parallel
      // to the branch just left.
      IntersectLines(x0, F0, k0, st.R(32), st.R(31), K, tx, tF);
    }
    st.R(kPositiveTargetDeformation) = tx;
    st.R(kPositiveTargetForce) = tF;
    // The reversal point becomes the opposite target, so a spring that turns back before reaching
    // the new one yields again exactly where it unloaded.
    st.R(kNegativeTargetDeformation) = x0;
    st.R(kNegativeTargetForce) = F0;
    st.R(kForce) = F0 + k0 * (x - x0);
    // The reversal point can lie outside the state at the end of the step, so Extremes alone would
    // miss it.
    st.R(kMinDeformation) = std::min(st.R(kMinDeformation), x0);
    st.R(kMinForce) = std::min(st.R(kMinForce), F0);
  } else if (s == -1 && st.I(kBranchCode) == 1) {
    double K = 0.0;
    Reverse(-1, L, dt, k0, st, K);
    const double x0 = st.R(kOriginDeformation), F0 = st.R(kOriginForce);
    double wx = 0.0, wF = 0.0;
    // Mirror of the case above: the stored point is (R34, R33), the test is wx < x0, and the limit
    // line passes through (-x1, -F1).
    IntersectLines(x0, F0, K, st.R(34), st.R(33), k0, wx, wF);
    double qx = 0.0, qF = 0.0;
    if (wx < x0) {
      IntersectLines(x0, F0, k0, -x1, -F1, -c * k0, qx, qF);
      st.R(34) = qx;
      st.R(33) = qF;
    } else {
      IntersectLines(x0, F0, k0, st.R(34), st.R(33), K, qx, qF);
    }
    st.R(kNegativeTargetDeformation) = qx;
    st.R(kNegativeTargetForce) = qF;
    st.R(kPositiveTargetDeformation) = x0;
    st.R(kPositiveTargetForce) = F0;
    st.R(kForce) = F0 + k0 * (x - x0);
    st.R(kMaxDeformation) = std::max(st.R(kMaxDeformation), x0);
    st.R(kMaxForce) = std::max(st.R(kMaxForce), F0);
  }
  // Tested after the reversal, so a large step can unload and pass the new target at once; L is
  // then 2.
  if (st.I(kBranchCode) == 0 && x > st.R(kPositiveTargetDeformation)) {
    st.I(kBranchCode) = 1;
    ++L;
    PostYield(st, k0, r, st.R(kPositiveTargetDeformation), st.R(kPositiveTargetForce));
  } else if (st.I(kBranchCode) == 0 && x < st.R(kNegativeTargetDeformation)) {
    st.I(kBranchCode) = -1;
    ++L;
    PostYield(st, k0, r, st.R(kNegativeTargetDeformation), st.R(kNegativeTargetForce));
  }
  Extremes(st);
}

void Model97Core(std::int16_t code, std::int16_t s, std::int16_t& L, double dt, double k0, double r, double strength,
                 double f1, double f2, double f3, double t, HysteresisState& st) {
  if (code != RF_MODEL_97) return;
  L = 0;
  const double x = st.R(kDeformation);
  // While elastic the velocity factor is taken at velocity 0.
  const double Fy = st.I(kBranchCode) == 0 ? strength * f1 * f3 * t : strength * f1 * f2 * t;
  double Kignored = 0.0;
  if (s == 1 && st.I(kBranchCode) == -1) {
    Reverse(1, L, dt, k0, st, Kignored);
    st.R(kForce) = st.R(kOriginForce) + k0 * (x - st.R(kOriginDeformation));
    st.R(kMinDeformation) = std::min(st.R(kMinDeformation), st.R(kOriginDeformation));
    st.R(kMinForce) = std::min(st.R(kMinForce), st.R(kOriginForce));
  } else if (s == -1 && st.I(kBranchCode) == 1) {
    Reverse(-1, L, dt, k0, st, Kignored);
    st.R(kForce) = st.R(kOriginForce) + k0 * (x - st.R(kOriginDeformation));
    st.R(kMaxDeformation) = std::max(st.R(kMaxDeformation), st.R(kOriginDeformation));
    st.R(kMaxForce) = std::max(st.R(kMaxForce), st.R(kOriginForce));
  }
  // Read after a reversal has rewritten the force. Fy was set from the branch code before it, so a
  // reversing step is still tested against the f2 strength.
  const double F = st.R(kForce);
  if (st.I(kBranchCode) == 1) {
    if (F != Fy) {
      ++L;
      // Passing x as the origin makes the force exactly Fy, so a yielded spring follows the
      // strength as its factors change from step to step.
      PostYield(st, k0, r, x, Fy);
    }
  } else if (st.I(kBranchCode) == 0 && F > Fy) {
    st.I(kBranchCode) = 1;
    ++L;
    // The origin is moved back along the elastic line to where the force was Fy. With k0 = 200, Fy
    // = 30, F = 50 and x = 0.4, it is 0.4 - 20 / 200 = 0.3.
    PostYield(st, k0, r, x - (F - Fy) / k0, Fy);
  }
  if (st.I(kBranchCode) == -1) {
    if (F != -Fy) {
      ++L;
      PostYield(st, k0, r, x, -Fy);
    }
  } else if (st.I(kBranchCode) == 0 && F < -Fy) {
    st.I(kBranchCode) = -1;
    ++L;
    PostYield(st, k0, r, x - (F + Fy) / k0, -Fy);
  }
  Extremes(st);
}

Model97Factors Model97PrepareFactors(std::int32_t kind, std::int16_t entry, double base, double scale,
                                     std::int16_t row, double velocity, std::int32_t dependenceRows,
                                     const core::FactorTable& dependence, const core::DependenceTable& catalogue,
                                     std::int16_t springCount) {
  Model97Factors out;
  double v = (row >= 1 && row <= dependenceRows && row <= core::FACTOR_ROWS) ? dependence.F(row, 8) : 0.0;
  if (kind == 6 || kind == 7) {
    // The row's value is shared among the springs of the element; with one spring or none the
    // sum would be 0, so the spring takes the whole value.
    double sum = 1.0;
    if (springCount > 1) {
      const double pi = 3.141592653589793;
      sum = 0.0;
      for (int k = 0; k < springCount; ++k) sum += std::sin(k * pi / springCount);
    }
    // For four springs the sum is 0 + 0.707 + 1 + 0.707 = 2.414, so a row value of 24.14 becomes
    // 10.
    v /= sum;
  }
  const double u = (base + v) / scale * 10.0;
  // A negative u makes t zero, and with it the strength in Model97Core. With scale = 2 and base =
  // 5, v = 1 gives u = 30 and t = 6, while v = -8 gives u = -15 and t = 0.
  out.t = u < 0.0 ? 0.0 : base + v;
  if (entry >= 1 && entry <= kModel97Entries && catalogue.Header(entry, 1) == RF_MODEL_97) {
    double xs1[kModel97TablePoints], ys1[kModel97TablePoints], xs2[kModel97TablePoints], ys2[kModel97TablePoints];
    for (int k = 1; k <= kModel97TablePoints; ++k) {
      // Each table is stored as x, y pairs: values 1 to 20 hold the first, 21 to 40 the second.
      xs1[k - 1] = catalogue.Value(entry, 2 * k - 1);
      ys1[k - 1] = catalogue.Value(entry, 2 * k);
      xs2[k - 1] = catalogue.Value(entry, 20 + 2 * k - 1);
      ys2[k - 1] = catalogue.Value(entry, 20 + 2 * k);
    }
    const int n1 = catalogue.Header(entry, 2), n2 = catalogue.Header(entry, 3);
    double arg = std::fabs(u);
    InterpolateTable(20, n1, xs1, ys1, 1, arg, out.f1);
    arg = std::fabs(velocity);
    InterpolateTable(20, n2, xs2, ys2, 1, arg, out.f2);
    // f3 is the second table read at zero velocity, the factor Model97Core uses while the spring
    // is elastic.
    arg = 0.0;
    InterpolateTable(20, n2, xs2, ys2, 1, arg, out.f3);
  }
  return out;
}

void RunModel96(const ElementKey& element, std::int32_t stepMicroseconds, HysteresisState& state,
                SpringModelContext& context) {
  if (context.options.analysisKind != 3) return;
  if (state.I(kRestoringForceCode) == RF_MODEL_96) {
    detail::RequireContext(context, false);
    const double dt = detail::StepSeconds(stepMicroseconds);
    const std::int16_t s = detail::PickStepDirection(state, context.options);
    // Parameter 44 is the slope factor c here, but the divisor of the table argument in
    // RunModel97.
    const double c = context.parameters->Real(element, 44);
    std::int16_t L = 0;
    Model96Core(state.I(kRestoringForceCode), s, L, dt, state.R(kInitialStiffness), state.R(kSecondBranchRatio),
                state.R(kFirstBreakForce), state.R(kFirstBreakDeformation), c, state);
    detail::CloseStep(state, L);
  }
  // Also reached when the state carries another restoring force code, with the Core step then left
  // out.
  detail::ReportTransition(state, context);
}

void RunModel97(const ElementKey& element, std::int32_t stepMicroseconds, HysteresisState& state,
                SpringModelContext& context, std::int32_t dependenceRows, const core::FactorTable& dependence,
                const core::DependenceTable& catalogue, std::int16_t springCount) {
  if (context.options.analysisKind != 3) return;
  if (state.I(kRestoringForceCode) == RF_MODEL_97) {
    detail::RequireContext(context, false);
    const double dt = detail::StepSeconds(stepMicroseconds);
    const std::int16_t s = detail::PickStepDirection(state, context.options);
    ElementParameters& par = *context.parameters;
    const Model97Factors f = Model97PrepareFactors(
        element.kind, par.Short(element, 22), par.Real(element, 42), par.Real(element, 44), par.Short(element, 6),
        state.R(kDeformationVelocity), dependenceRows, dependence, catalogue, springCount);
    std::int16_t L = 0;
    Model97Core(state.I(kRestoringForceCode), s, L, dt, state.R(kInitialStiffness), state.R(kSecondBranchRatio),
                par.Real(element, 43), f.f1, f.f2, f.f3, f.t, state);
    detail::CloseStep(state, L);
  }
  detail::ReportTransition(state, context);
}

}  // namespace hyst
