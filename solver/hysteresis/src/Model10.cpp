/*
 * Steps a spring whose deformation is a power-law function of its force, so the force at a given
 * deformation has to be found by a root search. The skeleton starts at zero, and a branch is the
 * same curve started from a turning point at twice the scale. The run function reads the spring's
 * parameters and step direction, the core hands the two curves to the shared turning-point step,
 * and the step is closed afterwards. A search that does not converge is reported and its value is
 * still used.
 */
#include "hysteresis/Model10.h"

#include <cmath>

#include "SpringDriverCommon.h"
#include "TurningPointStep.h"
#include "solvercore/elementhistoryfile.h"

namespace hyst {

namespace {

constexpr double kModel10Tolerance = 1e-10;

// The absolute value keeps the base of the power from going negative, so both loading directions
// give the same term. With e = 1 the term is a.
double PowerTerm(double a, double ratio, double e) { return a * std::pow(std::fabs(ratio), e - 1.0); }

// With K0 = 100, Fy = 50, a = 1 and e = 3, a force of 50 gives 0.5 * (1 + 1) = 1.
double SkeletonDeformation(double K0, double Fy, double a, double e, double F) {
  return F / K0 * (1.0 + PowerTerm(a, F / Fy, e));
}
// The inverse of the derivative of SkeletonDeformation by F, which is where the factor e comes
// from. The same numbers give 100 / (1 + 3) = 25.
double SkeletonTangent(double K0, double Fy, double a, double e, double F) {
  return K0 / (1.0 + e * PowerTerm(a, F / Fy, e));
}
// Dividing by 2 Fy doubles the skeleton's scale. With those numbers, a branch from (1, 50) down to
// a force of -50 ends at 1 - 1 * 2 = -1, the mirror point of its start.
double BranchDeformation(double K0, double Fy, double a, double e, double xr, double Fr, double F) {
  return xr + (F - Fr) / K0 * (1.0 + PowerTerm(a, (F - Fr) / (2.0 * Fy), e));
}
double BranchTangent(double K0, double Fy, double a, double e, double Fr, double F) {
  return K0 / (1.0 + e * PowerTerm(a, (F - Fr) / (2.0 * Fy), e));
}

}  // namespace

// With p44 = 2 the exponent is 3 for n = 1 and 2 for other n.
double Model10Exponent(std::int16_t n, double p44) { return n == 1 ? p44 + 1.0 : p44; }

// Mode 0 finds F from x and mode 1 finds x from F; another mode keeps both. The tangent k is then
// taken at F in every case, also when the search failed and the result is false.
bool Model10Bisection(std::int16_t n, std::int32_t mode, double K0, double Fy, double a, double p44, double& x,
                      double& F, double& k, double tol) {
  const double e = Model10Exponent(n, p44);
  bool converged = true;
  if (mode == 0) {
    auto law = [&](double f) { return SkeletonDeformation(K0, Fy, a, e, f); };
    // The skeleton is never stiffer than K0 for a >= 0, so the force lies between 0 and K0 x;
    // the bracket still widens for inputs where it does not.
    double lo = 0.0, hi = K0 * x;
    const double seed = std::fabs(K0 * x);
    const bool bracketed = ExpandBracketRising(law, x, lo, hi, seed);
    const RootSearchResult r = BisectRising(law, x, lo, hi, tol);
    F = r.value;
    converged = bracketed && r.converged;
  } else if (mode == 1) {
    x = SkeletonDeformation(K0, Fy, a, e, F);
  }
  k = SkeletonTangent(K0, Fy, a, e, F);
  return converged;
}

bool Model10Properties(std::int16_t n, std::int32_t mode, double K0, double Fy, double a, double p44, double xr,
                       double Fr, double& x, double& F, double& k, double tol) {
  const double e = Model10Exponent(n, p44);
  bool converged = true;
  if (mode == 0) {
    auto law = [&](double f) { return BranchDeformation(K0, Fy, a, e, xr, Fr, f); };
    double lo = -std::fabs(Fr), hi = std::fabs(Fr);
    // A turning point at zero force gives the bracket (0, 0): open it by the elastic estimate
    // of the force change, so the widening has a width to double.
    double seed = std::fabs(K0 * (x - xr));
    // The negated comparison also catches a NaN. A step with x equal to xr gives a seed of 0 and
    // falls back to Fy, or to 1 if Fy is zero.
    if (!(seed > 0.0) || !std::isfinite(seed)) seed = std::fabs(Fy) > 0.0 ? std::fabs(Fy) : 1.0;
    const bool bracketed = ExpandBracketRising(law, x, lo, hi, seed);
    const RootSearchResult r = BisectRising(law, x, lo, hi, tol);
    F = r.value;
    converged = bracketed && r.converged;
  } else if (mode == 1) {
    x = BranchDeformation(K0, Fy, a, e, xr, Fr, F);
  }
  k = BranchTangent(K0, Fy, a, e, Fr, F);
  return converged;
}

namespace {

// Binds the parameters to the two curve calls that the turning-point step makes. It holds the
// notice by reference, so it must not outlive it.
struct Model10Curves {
  std::int16_t n;
  double K0, Fy, a, p44;
  const detail::SearchNotice& notice;

  void Skeleton(double x, double& F, double& k) {
    if (!Model10Bisection(n, 0, K0, Fy, a, p44, x, F, k, kModel10Tolerance)) notice.Failed("Model10Bisection");
  }
  void Branch(double xr, double Fr, double x, double& F, double& k) {
    if (!Model10Properties(n, 0, K0, Fy, a, p44, xr, Fr, x, F, k, kModel10Tolerance))
      notice.Failed("Model10Properties");
  }
};

}  // namespace

void Model10Core(std::int16_t code, std::int16_t s, std::int16_t& L, double dt, double K0, std::int16_t n,
                 double p42, double p43, double p44, HysteresisState& state, core::ElementHistoryFile& file,
                 RootSearchReport* searches, const ElementKey& element) {
  // Another code returns with L, the state and the file untouched.
  if (code != RF_MODEL_10) return;
  const detail::SearchNotice notice{searches, element};
  Model10Curves curves{n, K0, p42, p43, p44, notice};
  detail::TurningPointStep(s, L, dt, K0, state, file, curves);
}

void RunModel10(const ElementKey& element, std::int32_t stepMicroseconds, HysteresisState& state,
                SpringModelContext& context) {
  // Returns before the transition report too, whereas a code outside 10 to 19 skips the step but
  // is still reported.
  if (context.options.analysisKind != 3) return;
  const std::int16_t code = state.I(kRestoringForceCode);
  if (code >= 10 && code <= 19) {
    detail::RequireContext(context, true);
    const double dt = detail::StepSeconds(stepMicroseconds);
    const std::int16_t s = detail::PickStepDirection(state, context.options);
    const std::int16_t n = context.parameters->Short(element, 22);
    const double p42 = context.parameters->Real(element, 42);
    const double p43 = context.parameters->Real(element, 43);
    const double p44 = context.parameters->Real(element, 44);
    std::int16_t L = 0;
    {
      // The braces end this scope before the step is closed.
      core::HistoryFileScope scope(context.history, element);
      Model10Core(code, s, L, dt, state.R(kInitialStiffness), n, p42, p43, p44, state, *context.history,
                  context.searches, element);
    }
    detail::CloseStep(state, L);
  }
  detail::ReportTransition(state, context);
}

}  // namespace hyst
