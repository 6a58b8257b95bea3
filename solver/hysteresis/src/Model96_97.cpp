#include "hysteresis/Model96_97.h"

#include <algorithm>
#include <cmath>

#include "SpringDriverCommon.h"
#include "solvercore/factortables.h"

namespace hyst {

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
  const double x = st.R(54);
  branchStiffness = st.R(21);
  double xr = 0.0, Fr = 0.0;
  LocateVelocityReversal(dt, st.R(72), st.R(73), st.R(74), st.R(65), st.R(21), xr, Fr);
  if (direction > 0) {
    st.R(101) = std::min(std::min(xr, x), st.R(74));
    st.R(102) = std::min(std::min(Fr, st.R(45)), st.R(65));
  } else {
    st.R(101) = std::max(std::max(xr, x), st.R(74));
    st.R(102) = std::max(std::max(Fr, st.R(45)), st.R(65));
  }
  ++L;
  st.I(16) = 0;
  st.I(17) = 1;
  st.I(18) = -1;
  st.R(22) = 1.0;
  st.R(21) = k0;
}

void Extremes(HysteresisState& st) {
  st.R(28) = std::max(st.R(28), st.R(54));
  st.R(27) = std::max(st.R(27), st.R(45));
  st.R(30) = std::min(st.R(30), st.R(54));
  st.R(29) = std::min(st.R(29), st.R(45));
}

void PostYield(HysteresisState& st, double k0, double r, double x0, double F0) {
  st.R(101) = x0;
  st.R(102) = F0;
  st.R(22) = r;
  st.R(21) = k0 * r;
  st.R(45) = F0 + st.R(21) * (st.R(54) - x0);
}

}  // namespace

void Model96Core(std::int16_t code, std::int16_t s, std::int16_t& L, double dt, double k0, double r, double F1,
                 double x1, double c, HysteresisState& st) {
  if (code != RF_MODEL_96) return;
  L = 0;
  const double x = st.R(54);
  if (s == 1 && st.I(16) == -1) {
    double K = 0.0;
    Reverse(1, L, dt, k0, st, K);
    const double x0 = st.R(101), F0 = st.R(102);
    double wx = 0.0, wF = 0.0;
    IntersectLines(x0, F0, K, st.R(32), st.R(31), k0, wx, wF);
    double tx = 0.0, tF = 0.0;
    if (wx > x0) {
      IntersectLines(x0, F0, k0, x1, F1, -c * k0, tx, tF);
      st.R(32) = tx;
      st.R(31) = tF;
    } else {
      IntersectLines(x0, F0, k0, st.R(32), st.R(31), K, tx, tF);
    }
    st.R(24) = tx;
    st.R(23) = tF;
    st.R(26) = x0;
    st.R(25) = F0;
    st.R(45) = F0 + k0 * (x - x0);
    st.R(30) = std::min(st.R(30), x0);
    st.R(29) = std::min(st.R(29), F0);
  } else if (s == -1 && st.I(16) == 1) {
    double K = 0.0;
    Reverse(-1, L, dt, k0, st, K);
    const double x0 = st.R(101), F0 = st.R(102);
    double wx = 0.0, wF = 0.0;
    IntersectLines(x0, F0, K, st.R(34), st.R(33), k0, wx, wF);
    double qx = 0.0, qF = 0.0;
    if (wx < x0) {
      IntersectLines(x0, F0, k0, -x1, -F1, -c * k0, qx, qF);
      st.R(34) = qx;
      st.R(33) = qF;
    } else {
      IntersectLines(x0, F0, k0, st.R(34), st.R(33), K, qx, qF);
    }
    st.R(26) = qx;
    st.R(25) = qF;
    st.R(24) = x0;
    st.R(23) = F0;
    st.R(45) = F0 + k0 * (x - x0);
    st.R(28) = std::max(st.R(28), x0);
    st.R(27) = std::max(st.R(27), F0);
  }
  if (st.I(16) == 0 && x > st.R(24)) {
    st.I(16) = 1;
    ++L;
    PostYield(st, k0, r, st.R(24), st.R(23));
  } else if (st.I(16) == 0 && x < st.R(26)) {
    st.I(16) = -1;
    ++L;
    PostYield(st, k0, r, st.R(26), st.R(25));
  }
  Extremes(st);
}

void Model97Core(std::int16_t code, std::int16_t s, std::int16_t& L, double dt, double k0, double r, double strength,
                 double f1, double f2, double f3, double t, HysteresisState& st) {
  if (code != RF_MODEL_97) return;
  L = 0;
  const double x = st.R(54);
  // While elastic the velocity factor is taken at velocity 0.
  const double Fy = st.I(16) == 0 ? strength * f1 * f3 * t : strength * f1 * f2 * t;
  double Kignored = 0.0;
  if (s == 1 && st.I(16) == -1) {
    Reverse(1, L, dt, k0, st, Kignored);
    st.R(45) = st.R(102) + k0 * (x - st.R(101));
    st.R(30) = std::min(st.R(30), st.R(101));
    st.R(29) = std::min(st.R(29), st.R(102));
  } else if (s == -1 && st.I(16) == 1) {
    Reverse(-1, L, dt, k0, st, Kignored);
    st.R(45) = st.R(102) + k0 * (x - st.R(101));
    st.R(28) = std::max(st.R(28), st.R(101));
    st.R(27) = std::max(st.R(27), st.R(102));
  }
  const double F = st.R(45);
  if (st.I(16) == 1) {
    if (F != Fy) {
      ++L;
      PostYield(st, k0, r, x, Fy);
    }
  } else if (st.I(16) == 0 && F > Fy) {
    st.I(16) = 1;
    ++L;
    PostYield(st, k0, r, x - (F - Fy) / k0, Fy);
  }
  if (st.I(16) == -1) {
    if (F != -Fy) {
      ++L;
      PostYield(st, k0, r, x, -Fy);
    }
  } else if (st.I(16) == 0 && F < -Fy) {
    st.I(16) = -1;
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
    v /= sum;
  }
  const double u = (base + v) / scale * 10.0;
  out.t = u < 0.0 ? 0.0 : base + v;
  if (entry >= 1 && entry <= kModel97Entries && catalogue.Header(entry, 1) == RF_MODEL_97) {
    double xs1[kModel97TablePoints], ys1[kModel97TablePoints], xs2[kModel97TablePoints], ys2[kModel97TablePoints];
    for (int k = 1; k <= kModel97TablePoints; ++k) {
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
    arg = 0.0;
    InterpolateTable(20, n2, xs2, ys2, 1, arg, out.f3);
  }
  return out;
}

void RunModel96(const ElementKey& element, std::int32_t stepMicroseconds, HysteresisState& state,
                SpringModelContext& context) {
  if (context.options.analysisKind != 3) return;
  if (state.I(1) == RF_MODEL_96) {
    detail::RequireContext(context, false);
    const double dt = detail::StepSeconds(stepMicroseconds);
    const std::int16_t s = detail::PickStepDirection(state, context.options);
    const double c = context.parameters->Real(element, 44);
    std::int16_t L = 0;
    Model96Core(state.I(1), s, L, dt, state.R(1), state.R(11), state.R(16), state.R(18), c, state);
    detail::CloseStep(state, L);
  }
  detail::ReportTransition(state, context);
}

void RunModel97(const ElementKey& element, std::int32_t stepMicroseconds, HysteresisState& state,
                SpringModelContext& context, std::int32_t dependenceRows, const core::FactorTable& dependence,
                const core::DependenceTable& catalogue, std::int16_t springCount) {
  if (context.options.analysisKind != 3) return;
  if (state.I(1) == RF_MODEL_97) {
    detail::RequireContext(context, false);
    const double dt = detail::StepSeconds(stepMicroseconds);
    const std::int16_t s = detail::PickStepDirection(state, context.options);
    ElementParameters& par = *context.parameters;
    const Model97Factors f =
        Model97PrepareFactors(element.kind, par.Short(element, 22), par.Real(element, 42), par.Real(element, 44),
                              par.Short(element, 6), state.R(53), dependenceRows, dependence, catalogue, springCount);
    std::int16_t L = 0;
    Model97Core(state.I(1), s, L, dt, state.R(1), state.R(11), par.Real(element, 43), f.f1, f.f2, f.f3, f.t, state);
    detail::CloseStep(state, L);
  }
  detail::ReportTransition(state, context);
}

}  // namespace hyst
