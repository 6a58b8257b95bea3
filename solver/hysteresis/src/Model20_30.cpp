/*
 * Computes force and tangent stiffness of a spring whose skeleton is a hyperbola and whose other
 * branches are hyperbolas measured from a given point (xr, Fr). RunModel20 reads the parameters,
 * opens the element's history and picks a core by code; the core wraps its curves in a small
 * struct and hands it to detail::TurningPointStep with the state. RF_MODEL_20 doubles the
 * skeleton's strength for its branches, while RF_MODEL_30 refits each branch to a damping ratio
 * taken from the current peaks.
 */
#include "hysteresis/Model20_30.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "SpringDriverCommon.h"
#include "TurningPointStep.h"
#include "solvercore/elementhistoryfile.h"

namespace hyst {

namespace {
constexpr double kPi = 3.141592653589793;

// The force starts with slope K and tends to strength; k is the exact derivative. K = 100,
// strength = 10 and d = 0.1 give D = 0.02, F = 5 and k = 25.
void Hyperbola(double K, double strength, double d, double& F, double& k) {
  const double D = 1.0 / K + std::fabs(d) / strength;
  F = d / D;
  k = (1.0 / K) / (D * D);
}
}  // namespace

double Model30DampingRatio(double K0, double hmax, double ratio) { return hmax * (1.0 - ratio / K0); }

double Model30LoopDamping(double xa, double lambda) {
  const double t = lambda / xa;
  // At lambda = 0 the product below would be zero times infinity, so the logarithm is left out and
  // the result is 2/pi, about 0.64.
  const double logTerm = lambda == 0.0 ? 0.0 : (1.0 + t) * std::log(1.0 + xa / lambda);
  return 2.0 / kPi * (1.0 + 2.0 * t * (1.0 - logTerm));
}

RootSearchResult Model30ReferenceDisplacementSearch(double xa, double h, double tol) {
  RootSearchResult out;
  // Zero damping belongs to an infinite lambda, with which Model30Branch becomes a straight line
  // of slope Fa / xa.
  if (h <= 0.0) {
    out.value = std::numeric_limits<double>::infinity();
    out.converged = true;
    return out;
  }
  auto g = [xa](double lambda) { return Model30LoopDamping(xa, lambda); };
  // The loop damping falls as lambda grows, so the upper end is raised from xa until the wanted
  // value is bracketed.
  double lower = 0.0, upper = xa;
  if (!DoubleUntilBelow(g, h, xa, lower, upper)) {
    out.value = upper;
    out.nonNumber = std::isnan(g(upper));
    return out;
  }
  return BisectFalling(g, h, lower, upper, tol);
}

double Model30ReferenceDisplacement(double xa, double h, double tol) {
  return Model30ReferenceDisplacementSearch(xa, h, tol).value;
}

// Makes the hyperbola of strength Kb * lambda pass through (xa, Fa): xa = 2, Fa = 10 and lambda =
// 2 give 10.
double Model30BranchStiffness(double xa, double Fa, double lambda) { return (xa / lambda + 1.0) * Fa / xa; }

void Model20Skeleton(double K0, double Fm, double x, double& F, double& k) { Hyperbola(K0, Fm, x, F, k); }

// With the strength doubled, a branch leaving (-xa, -Fa) on the skeleton arrives at (xa, Fa), so a
// symmetric loop closes.
void Model20Branch(double K0, double Fm, double xr, double Fr, double x, double& F, double& k) {
  double dF = 0.0;
  Hyperbola(K0, 2.0 * Fm, x - xr, dF, k);
  F = Fr + dF;
}

void Model30Branch(double Kb, double lambda, double xr, double Fr, double x, double& F, double& k) {
  double dF = 0.0;
  Hyperbola(Kb, 2.0 * Kb * lambda, x - xr, dF, k);
  F = Fr + dF;
}

namespace {

struct Model20Curves {
  double K0, Fm;
  void Skeleton(double x, double& F, double& k) { Model20Skeleton(K0, Fm, x, F, k); }
  void Branch(double xr, double Fr, double x, double& F, double& k) { Model20Branch(K0, Fm, xr, Fr, x, F, k); }
};

struct Model30Curves {
  double K0, Fm, hmin, hmax;
  const HysteresisState& state;
  const detail::SearchNotice& notice;

  void Skeleton(double x, double& F, double& k) { Model20Skeleton(K0, Fm, x, F, k); }
  // The fit uses the peaks as they stand at the moment of the evaluation.
  void Branch(double xr, double Fr, double x, double& F, double& k) {
    // Deformation and force are chosen apart, so they may come from different sides. xa divides
    // below and needs a nonzero peak.
    const double xa = std::max(-state.R(kMinDeformation), state.R(kMaxDeformation));
    const double Fa = std::max(-state.R(kMinForce), state.R(kMaxForce));
    const double h = std::max(Model30DampingRatio(K0, hmax, Fa / xa), hmin);
    const RootSearchResult fit = Model30ReferenceDisplacementSearch(xa, h, kModel30DampingTolerance);
    // A failed search is reported, yet its value still serves for the branch.
    if (!fit.converged) notice.Failed("Model30ReferenceDisplacement");
    const double lambda = fit.value;
    Model30Branch(Model30BranchStiffness(xa, Fa, lambda), lambda, xr, Fr, x, F, k);
  }
};

}  // namespace

void Model20Core(std::int16_t code, std::int16_t s, std::int16_t& L, double dt, double K0, double Fm,
                 HysteresisState& state, core::ElementHistoryFile& file) {
  if (code != RF_MODEL_20) return;
  Model20Curves curves{K0, Fm};
  detail::TurningPointStep(s, L, dt, K0, state, file, curves);
}

void Model30Core(std::int16_t code, std::int16_t s, std::int16_t& L, double dt, double K0, double Fm, double hmin,
                 double hmax, HysteresisState& state, core::ElementHistoryFile& file, RootSearchReport* searches,
                 const ElementKey& element) {
  if (code != RF_MODEL_30) return;
  const detail::SearchNotice notice{searches, element};
  Model30Curves curves{K0, Fm, hmin, hmax, state, notice};
  detail::TurningPointStep(s, L, dt, K0, state, file, curves);
}

void RunModel20(const ElementKey& element, std::int32_t stepMicroseconds, HysteresisState& state,
                SpringModelContext& context) {
  if (context.options.analysisKind != 3) return;
  const std::int16_t code = state.I(kRestoringForceCode);
  if (code == RF_MODEL_20 || code == RF_MODEL_30) {
    detail::RequireContext(context, true);
    const double dt = detail::StepSeconds(stepMicroseconds);
    const std::int16_t s = detail::PickStepDirection(state, context.options);
    const double Fm = context.parameters->Real(element, 42);
    const double hmin = context.parameters->Real(element, 43);
    const double hmax = context.parameters->Real(element, 44);
    std::int16_t L = 0;
    {
      core::HistoryFileScope scope(context.history, element);
      if (code == RF_MODEL_20) {
        Model20Core(code, s, L, dt, state.R(kInitialStiffness), Fm, state, *context.history);
      } else {
        Model30Core(code, s, L, dt, state.R(kInitialStiffness), Fm, hmin, hmax, state, *context.history,
                    context.searches, element);
      }
    }
    detail::CloseStep(state, L);
  }
  detail::ReportTransition(state, context);
}

}  // namespace hyst
