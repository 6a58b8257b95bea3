#include "hysteresis/Model95.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "SpringDriverCommon.h"
#include "solvercore/elementhistoryfile.h"

namespace hyst {

namespace {
// The direction state (kBranchCode): not yet loaded, on a rising or on a falling branch.
constexpr int kNotLoaded = 0, kRising = 1, kFalling = -1;
// Set at the first reversal from a rising and from a falling branch; the points on the reversal
// stack.
constexpr int kReversedFromRising = 21, kStackDepth = 22, kReversedFromFalling = 23;
// The origins of the falling and the rising branch, the largest reversal from rising to falling
// and the smallest from falling to rising (deformation and force apart), and the anchors of the
// falling and the rising side.
constexpr int kFallingOriginForce = 31, kFallingOriginDeformation = 32;
constexpr int kRisingOriginForce = 33, kRisingOriginDeformation = 34;
constexpr int kLargestReversalForce = 35, kLargestReversalDeformation = 36;
constexpr int kSmallestReversalForce = 37, kSmallestReversalDeformation = 38;
constexpr int kFallingAnchorForce = 111, kFallingAnchorDeformation = 112;
constexpr int kRisingAnchorForce = 113, kRisingAnchorDeformation = 114;
}  // namespace

double Model95BranchForce(double x, double xStar, double xr, double Fr, double R0, double A1, double A2, double xi,
                          double E0, double E1, double& k) {
  // With A2 + xi = 0 the reduction of the exponent is undefined: the exponent stays R0.
  const double R = (A2 + xi == 0.0) ? R0 : R0 - A1 * xi / (A2 + xi);
  const double d = x - xr;
  const double dStar = xStar - xr;
  double P1 = 0.0;
  if (d != 0.0 && std::isfinite(dStar)) {
    // An asymptote point on the origin puts the branch on its asymptote at once.
    P1 = dStar == 0.0 ? std::numeric_limits<double>::infinity() : std::pow(std::fabs(d / dStar), R);
  }
  const double P2 = std::pow(1.0 + P1, 1.0 / R);
  const double P3 = std::pow(1.0 + P1, 1.0 + 1.0 / R);
  const double F = Fr + E1 * d + (E0 - E1) * d / P2;
  // The stored tangent is E0 (1/P2 - P1/P3), not the derivative E1 + (E0 - E1)(1/P2 - P1/P3) of
  // the force: on a long post-yield plateau it tends to 0 rather than to E1. Results stored by
  // earlier runs depend on this value, so it is kept as it is.
  k = std::isinf(P1) ? 0.0 : E0 * (1.0 / P2 - P1 / P3);
  return F;
}

namespace {

// Deformation where the elastic line through the anchor meets the side's bound.
double BoundCrossing(int direction, double c, double E0, const Model95Parameters& p) {
  double a, bq, cq;
  if (direction > 0) {
    const double sigma = c <= p.q0 ? 1.0 : -1.0;
    a = p.q2;
    bq = sigma * p.q1 - E0;
    cq = p.q0 - c;
  } else {
    const double sigma = c >= -p.q0 ? 1.0 : -1.0;
    a = -p.q2;
    bq = sigma * p.q1 - E0;
    cq = -(p.q0 + c);
  }
  if (p.q2 == 0.0) return -cq / bq;
  // The root nearest the linear crossing -cq / bq, whichever way the bound bends: the elastic
  // line meets the bound there first. (The other root of a bound that bends up lies near
  // 2 E0 / q2, where the branch would stay elastic far beyond the strength typed.)
  const double t = bq < 0.0 ? 1.0 : -1.0;
  // No real root: the elastic line passes the bound without meeting it; its nearest approach
  // (the vertex) stands in for the crossing.
  const double disc = std::max(bq * bq - 4.0 * a * cq, 0.0);
  return (-bq - t * std::sqrt(disc)) / (2.0 * a);
}

// Crossing of the elastic line through (x, F) with the post-yield line through (xb, Fb).
double PostYieldCrossing(double x, double F, double xb, double Fb, double E0, double E1) {
  return ((Fb - F) + E0 * x - E1 * xb) / (E0 - E1);
}

}  // namespace

Model95Branch Model95SetUpBranch(int direction, double xr, double Fr, double E0, const Model95Parameters& p,
                                 const HysteresisState& st) {
  const double E1 = p.b * E0;
  Model95Branch br;
  br.xr = xr;
  br.Fr = Fr;
  const double xA = direction > 0 ? st.R(kRisingAnchorDeformation) : st.R(kFallingAnchorDeformation);
  const double FA = direction > 0 ? st.R(kRisingAnchorForce) : st.R(kFallingAnchorForce);
  const double c = FA - E0 * xA;
  br.xb = BoundCrossing(direction, c, E0, p);
  br.Fb = FA + E0 * (br.xb - xA);
  br.xStar = PostYieldCrossing(xr, Fr, br.xb, br.Fb, E0, E1);
  br.FStar = Fr + E0 * (br.xStar - xr);
  const double xExt = direction > 0 ? st.R(kLargestReversalDeformation) : st.R(kSmallestReversalDeformation);
  const double FExt = direction > 0 ? st.R(kLargestReversalForce) : st.R(kSmallestReversalForce);
  br.xi = std::fabs(PostYieldCrossing(xExt, FExt, br.xb, br.Fb, E0, E1) - br.xStar);
  return br;
}

namespace {

class Model95Step {
 public:
  Model95Step(double E0, const Model95Parameters& p, HysteresisState& st, core::ElementHistoryFile& file)
      : E0_(E0), p_(p), st_(st), file_(file) {}

  double Force(const Model95Branch& br, double x, double& k) const {
    return Model95BranchForce(x, br.xStar, br.xr, br.Fr, p_.R0, p_.A1, p_.A2, br.xi, E0_, p_.b * E0_, k);
  }
  // Force on the current branch of the side at x.
  double SideForce(int direction, double x, double& k, Model95Branch* setUp = nullptr) const {
    const Model95Branch br =
        direction > 0
            ? Model95SetUpBranch(1, st_.R(kRisingOriginDeformation), st_.R(kRisingOriginForce), E0_, p_, st_)
            : Model95SetUpBranch(-1, st_.R(kFallingOriginDeformation), st_.R(kFallingOriginForce), E0_, p_, st_);
    if (setUp != nullptr) *setUp = br;
    return Force(br, x, k);
  }

  // A branch that would cross an older branch of the same side continues on the older one;
  // the two stack points of the loop it leaves are dropped.
  void OlderBranchCheck(int direction, double x, double& F, double& k, bool takeStiffness) {
    std::int16_t& depth = st_.I(kStackDepth);
    while (depth > 1) {
      const std::int64_t n = depth;
      double ox, oF;
      if (direction > 0) {
        ox = std::min(file_.ReadValue(4 * n - 7), st_.R(kRisingOriginDeformation));
        oF = std::min(file_.ReadValue(4 * n - 6), st_.R(kRisingOriginForce));
      } else {
        ox = std::max(file_.ReadValue(4 * n - 5), st_.R(kFallingOriginDeformation));
        oF = std::max(file_.ReadValue(4 * n - 4), st_.R(kFallingOriginForce));
      }
      double k2 = 0.0;
      const double F2 = Force(Model95SetUpBranch(direction, ox, oF, E0_, p_, st_), x, k2);
      if (direction > 0 ? F <= F2 : F2 <= F) break;
      if (direction > 0) {
        st_.R(kRisingOriginDeformation) = ox;
        st_.R(kRisingOriginForce) = oF;
      } else {
        st_.R(kFallingOriginDeformation) = ox;
        st_.R(kFallingOriginForce) = oF;
      }
      F = F2;
      if (takeStiffness) k = k2;
      depth = static_cast<std::int16_t>(std::max(depth - 2, 0));
    }
  }

  void SetEnd(double F, double k) {
    st_.R(kForce) = F;
    st_.R(kTangentStiffness) = k;
    st_.R(kStiffnessRatio) = k / E0_;
  }

  void ReversalToRising(std::int16_t& L, double dt) {
    std::int16_t& depth = st_.I(kStackDepth);
    const double xe = st_.R(kDeformation);
    L = 1;
    double xr = 0.0, Fr = 0.0;
    LocateVelocityReversal(dt, st_.R(kPreviousDeformationAcceleration), st_.R(kPreviousDeformationVelocity),
                           st_.R(kPreviousDeformation), st_.R(kPreviousForce), st_.R(kTangentStiffness), xr, Fr);
    const double x0 = std::min(std::min(xr, xe), st_.R(kPreviousDeformation));
    double kIgnored = 0.0;
    Model95Branch falling;
    double F0 = SideForce(-1, x0, kIgnored, &falling);
    const double FStar = falling.FStar;
    OlderBranchCheck(-1, x0, F0, kIgnored, false);
    st_.R(kNegativeTargetDeformation) = x0;
    st_.R(kNegativeTargetForce) = F0;
    L = 2;
    const double Fd0 = st_.R(kFallingOriginForce);
    if (x0 <= st_.R(kRisingAnchorDeformation) || std::fabs(F0 - Fd0) >= p_.rho * std::fabs(FStar - Fd0)) {
      st_.R(kRisingAnchorDeformation) = x0;
      st_.R(kRisingAnchorForce) = F0;
      depth = 1;
    } else {
      depth = static_cast<std::int16_t>(std::min<int>(depth + 1, 32767));
      while (depth > 2 && file_.ReadValue(4 * static_cast<std::int64_t>(depth) - 7) > x0) {
        const std::int64_t n = depth;
        st_.R(kFallingOriginDeformation) = file_.ReadValue(4 * n - 9);
        st_.R(kFallingOriginForce) = file_.ReadValue(4 * n - 8);
        depth = static_cast<std::int16_t>(depth - 2);
      }
    }
    file_.WriteValue(4 * static_cast<std::int64_t>(depth) - 1, st_.R(kFallingOriginDeformation));
    file_.WriteValue(4 * static_cast<std::int64_t>(depth), st_.R(kFallingOriginForce));
    st_.R(kRisingOriginDeformation) = x0;
    st_.R(kRisingOriginForce) = F0;
    if (st_.I(kReversedFromFalling) == 0) {
      st_.R(kSmallestReversalDeformation) = x0;
      st_.R(kSmallestReversalForce) = F0;
    } else {
      st_.R(kSmallestReversalDeformation) = std::min(st_.R(kSmallestReversalDeformation), x0);
      st_.R(kSmallestReversalForce) = std::min(st_.R(kSmallestReversalForce), F0);
    }
    double k = 0.0;
    double Fe = SideForce(1, xe, k);
    OlderBranchCheck(1, xe, Fe, k, true);
    SetEnd(Fe, k);
    st_.R(kOriginDeformation) = x0;
    st_.R(kOriginForce) = F0;
    st_.R(kPositiveTargetDeformation) = xe;
    st_.R(kPositiveTargetForce) = Fe;
    st_.I(kBranchCode) = kRising;
    st_.I(kReversedFromFalling) = 1;
    st_.R(kMinDeformation) = std::min(st_.R(kMinDeformation), x0);
    st_.R(kMinForce) = std::min(st_.R(kMinForce), F0);
  }

  void ReversalToFalling(std::int16_t& L, double dt) {
    std::int16_t& depth = st_.I(kStackDepth);
    const double xe = st_.R(kDeformation);
    L = 1;
    double xr = 0.0, Fr = 0.0;
    LocateVelocityReversal(dt, st_.R(kPreviousDeformationAcceleration), st_.R(kPreviousDeformationVelocity),
                           st_.R(kPreviousDeformation), st_.R(kPreviousForce), st_.R(kTangentStiffness), xr, Fr);
    const double x0 = std::max(std::max(xr, xe), st_.R(kPreviousDeformation));
    double kIgnored = 0.0;
    Model95Branch rising;
    double F0 = SideForce(1, x0, kIgnored, &rising);
    const double FStar = rising.FStar;
    OlderBranchCheck(1, x0, F0, kIgnored, false);
    st_.R(kPositiveTargetDeformation) = x0;
    st_.R(kPositiveTargetForce) = F0;
    L = 2;
    const double Fu0 = st_.R(kRisingOriginForce);
    if (st_.R(kFallingAnchorDeformation) <= x0 || std::fabs(F0 - Fu0) >= p_.rho * std::fabs(FStar - Fu0)) {
      st_.R(kFallingAnchorDeformation) = x0;
      st_.R(kFallingAnchorForce) = F0;
      depth = 1;
    } else {
      depth = static_cast<std::int16_t>(std::min<int>(depth + 1, 32767));
      while (depth > 2 && file_.ReadValue(4 * static_cast<std::int64_t>(depth) - 5) < x0) {
        const std::int64_t n = depth;
        st_.R(kRisingOriginDeformation) = file_.ReadValue(4 * n - 11);
        st_.R(kRisingOriginForce) = file_.ReadValue(4 * n - 10);
        depth = static_cast<std::int16_t>(depth - 2);
      }
    }
    file_.WriteValue(4 * static_cast<std::int64_t>(depth) - 3, st_.R(kRisingOriginDeformation));
    file_.WriteValue(4 * static_cast<std::int64_t>(depth) - 2, st_.R(kRisingOriginForce));
    st_.R(kFallingOriginDeformation) = x0;
    st_.R(kFallingOriginForce) = F0;
    if (st_.I(kReversedFromRising) == 0) {
      st_.R(kLargestReversalDeformation) = x0;
      st_.R(kLargestReversalForce) = F0;
    } else {
      st_.R(kLargestReversalDeformation) = std::max(st_.R(kLargestReversalDeformation), x0);
      st_.R(kLargestReversalForce) = std::max(st_.R(kLargestReversalForce), F0);
    }
    double k = 0.0;
    double Fe = SideForce(-1, xe, k);
    OlderBranchCheck(-1, xe, Fe, k, true);
    SetEnd(Fe, k);
    st_.R(kOriginDeformation) = x0;
    st_.R(kOriginForce) = F0;
    st_.R(kNegativeTargetDeformation) = xe;
    st_.R(kNegativeTargetForce) = Fe;
    st_.I(kBranchCode) = kFalling;
    st_.I(kReversedFromRising) = 1;
    st_.R(kMaxDeformation) = std::max(st_.R(kMaxDeformation), x0);
    st_.R(kMaxForce) = std::max(st_.R(kMaxForce), F0);
  }

  void Move(int direction, std::int16_t& L) {
    const double xe = st_.R(kDeformation);
    ++L;
    st_.I(kBranchCode) = static_cast<std::int16_t>(direction);
    double& xEnd = direction > 0 ? st_.R(kPositiveTargetDeformation) : st_.R(kNegativeTargetDeformation);
    double& FEnd = direction > 0 ? st_.R(kPositiveTargetForce) : st_.R(kNegativeTargetForce);
    st_.R(kOriginDeformation) = xEnd;
    st_.R(kOriginForce) = FEnd;
    double k = 0.0;
    double Fe = SideForce(direction, xe, k);
    OlderBranchCheck(direction, xe, Fe, k, true);
    SetEnd(Fe, k);
    xEnd = xe;
    FEnd = Fe;
  }

 private:
  double E0_;
  const Model95Parameters& p_;
  HysteresisState& st_;
  core::ElementHistoryFile& file_;
};

}  // namespace

void Model95Core(std::int16_t code, std::int16_t s, std::int16_t& L, double dt, double E0,
                 const Model95Parameters& p, HysteresisState& st, core::ElementHistoryFile& file) {
  if (code != RF_MODEL_95) return;
  Model95Step step(E0, p, st, file);
  L = 0;
  if (s == 1 && st.I(kBranchCode) == kFalling) {
    step.ReversalToRising(L, dt);
  } else if (s == -1 && st.I(kBranchCode) == kRising) {
    step.ReversalToFalling(L, dt);
  }
  const double xe = st.R(kDeformation);
  if ((st.I(kBranchCode) == kRising || st.I(kBranchCode) == kNotLoaded) && xe > st.R(kPositiveTargetDeformation))
    step.Move(1, L);
  if ((st.I(kBranchCode) == kFalling || st.I(kBranchCode) == kNotLoaded) && xe < st.R(kNegativeTargetDeformation))
    step.Move(-1, L);
  st.R(kMaxDeformation) = std::max(st.R(kMaxDeformation), xe);
  st.R(kMaxForce) = std::max(st.R(kMaxForce), st.R(kForce));
  st.R(kMinDeformation) = std::min(st.R(kMinDeformation), xe);
  st.R(kMinForce) = std::min(st.R(kMinForce), st.R(kForce));
}

void RunModel95(const ElementKey& element, std::int32_t stepMicroseconds, HysteresisState& state,
                SpringModelContext& context) {
  if (context.options.analysisKind != 3) return;
  if (state.I(kRestoringForceCode) == RF_MODEL_95) {
    detail::RequireContext(context, true);
    const double dt = detail::StepSeconds(stepMicroseconds);
    const std::int16_t s = detail::PickStepDirection(state, context.options);
    ElementParameters& par = *context.parameters;
    Model95Parameters p;
    p.b = par.Real(element, 42);
    p.q0 = par.Real(element, 43);
    p.q1 = par.Real(element, 44);
    p.q2 = par.Real(element, 45);
    p.R0 = par.Real(element, 46);
    p.A1 = par.Real(element, 47);
    p.A2 = par.Real(element, 48);
    p.rho = par.Real(element, 49);
    std::int16_t L = 0;
    {
      core::HistoryFileScope scope(context.history, element);
      Model95Core(state.I(kRestoringForceCode), s, L, dt, state.R(kInitialStiffness), p, state, *context.history);
    }
    detail::CloseStep(state, L);
  }
  detail::ReportTransition(state, context);
}

}  // namespace hyst
