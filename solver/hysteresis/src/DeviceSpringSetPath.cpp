// The spring-set path of the device drivers (codes below 3000): the Maxwell terms and force
// terms of the component springs, then the element's multi-shear rule (codes 1000-1029,
// 1100-1129) or multi-shear device (1030-1039, 1130-1139), then the rate values of the springs.
#include <algorithm>
#include <string>

#include "DeviceDriverCommon.h"
#include "ElementStore.h"
#include "devices/Device1031_1032.h"
#include "devices/DeviceConventions.h"
#include "devices/MultiShearKernels.h"
#include "hysteresis/ModelCodes.h"
#include "solvercore/catalogue.h"
#include "solvercore/factortables.h"
#include "solvercore/fileunits.h"

namespace hyst::detail {

namespace {

constexpr int kSlots = core::MSS_SPRING_CAPACITY;

// The component values of one element for one step.
struct DeviceStepWork {
  double couplingValue = 0.0;
  double p[kSlots] = {}, q[kSlots] = {};
  double A[kSlots] = {}, B[kSlots] = {};
  double V[kSlots] = {}, F[kSlots] = {};
  double sumA = 0.0, ratio = 0.0, factor = 0.0;
};

bool InRange(int code, int lo, int hi) { return code >= lo && code <= hi; }

// A zero divisor (an unset stiffness or coefficient) contributes nothing instead of an infinity
// that would be stored as the element's state.
double Over(double a, double b) { return b != 0.0 ? a / b : 0.0; }

// Step 4a: the skeleton rule of the element on component d.
void RunMultiShearRule(core::CoreState& c, const ElementAddress& at, int o, const DeviceDriverContext& dc,
                       DeviceStepWork& w, HysteresisState& s) {
  const int code = s.I(kRestoringForceCode);
  core::MultiShearRule rule;
  core::LoadMultiShearRule(c, at.kind, at.item, at.sub1, at.sub2, code, rule);
  s.I(8) = rule.n;
  if (rule.n < 1) return;
  const int d = InRange(code, 1000, 1029) ? 2 : 1;
  double& dF = w.F[d - 1];
  double& qd = w.q[d - 1];
  double u = rule.state[0], a = rule.state[1];
  const double handed = rule.state[2] + dF;
  double S = handed;
  switch (core::MultiShearSkeletonGroupOf(code)) {
    case core::MSS_SKELETON_A: {
      int row = 0;
      double factor = 0.0;
      if (c.options(core::OPTION_FACTOR_MODE) == 2 && s.I(4) >= 1) {
        if (dc.dependence == nullptr)
          core::FailRun("要素" + ElementName(at) + "の多重せん断ばねの規則には依存表が必要です");
        row = s.I(4);
        factor = core::EvaluateDependenceFactor(c, *dc.dependence, row);
      }
      core::BuildMultiShearSkeleton(rule.n, rule.K, rule.X, rule.F, rule.variant, rule.offset, rule.limitSwitch,
                                    rule.limitFactor, row, factor, a, s.I(20), u, dF, qd, S, s.I(kTransitionLevel));
      break;
    }
    case core::MSS_SKELETON_B:
      core::FindSkeletonBranch(rule.n, rule.K, rule.X, rule.P, rule.F0, s.I(20), u, dF, S, qd, s.I(kTransitionLevel));
      break;
    case core::MSS_SKELETON_C:
      core::FindSkeletonBranchSigned(rule.n, rule.K, rule.X, rule.B, rule.C, s.I(20), u, dF, S, qd,
                                     s.I(kTransitionLevel));
      break;
    default: return;
  }
  s.R(kForce) += S - handed;
  const Fields el = At(c, at);
  el.PutR(33, o + 51, qd);
  el.PutR(33, o + 58, u);
  el.PutR(33, o + 59, a);
  el.PutR(33, o + 60, S);
}

// The restoring-force definition the element names (u23 f1), as a work copy. A number outside
// the model would read another table's record.
devices::RestoringForceRecord ReadDefinition(core::CoreState& c, const ElementAddress& at) {
  const int n = At(c, at).S(23, core::ELEMENT_DEFINITION);
  if (n < 1 || n > c.header(core::HEADER_RESTORING_FORCES))
    throw core::FatalError(
        0, "", "装置要素" + ElementName(at) + "の復元力特性No." + std::to_string(n) + "がモデルにありません");
  return devices::ReadRestoringForceDefinition(c, devices::ElementAddress{at.kind, at.item, at.sub1, at.sub2});
}

// Code 1032: the VED1 device with its state in the result store.
double StepMssDevice(core::CoreState& c, const ElementAddress& at, double dt, double omega, double x1, double x2,
                     const DeviceDriverContext& dc, devices::RestoringForceRecord& def) {
  if (dc.ved1 == nullptr) core::FailRun("要素" + ElementName(at) + "の復元力特性1032の装置にはVED1カタログが必要です");
  const Fields el = At(c, at);
  devices::Mss1032State st;
  st.xPrev = el.Rv(33, core::RESULT_1032_DEFORMATION);
  st.x = x1;
  st.v = x2;
  st.amplitude = el.Rv(33, core::RESULT_1032_AMPLITUDE);
  for (int k = 0; k < 3; ++k) st.branch[k] = el.Rv(33, 36 + k);
  st.direction = el.S(31, core::RESULT_1032_DIRECTION);
  st.frictionState = el.S(31, core::RESULT_1032_FRICTION_STATE);
  st.upper = el.Rv(33, core::RESULT_1032_UPPER);
  st.lower = el.Rv(33, core::RESULT_1032_LOWER);
  st.frictionForce = el.Rv(33, core::RESULT_1032_FRICTION_FORCE);
  const devices::Ved1Catalogue catalogue = devices::Ved1CatalogueOf(*dc.ved1);
  const double omegaEigen = At(c, core::TABLE_BUILDING, 1).Rv(25, core::BUILDING_EIGEN_CIRCULAR_FREQUENCY);
  if (!devices::UpdateMssDevice(c.options(core::OPTION_UNIT_SWITCH), 1, 1, dt, omegaEigen, omega, st, def, catalogue))
    throw core::FatalError(0, "", "要素" + ElementName(at) + ": " + devices::CheckMssDeviceRecord(def));
  el.PutS(31, core::RESULT_1032_DIRECTION, static_cast<std::int16_t>(st.direction));
  el.PutS(31, core::RESULT_1032_FRICTION_STATE, static_cast<std::int16_t>(st.frictionState));
  el.PutR(33, core::RESULT_1032_PREVIOUS_DEFORMATION, st.xPrev);
  el.PutR(33, core::RESULT_1032_DEFORMATION, st.x);
  el.PutR(33, core::RESULT_1032_VELOCITY, st.v);
  el.PutR(33, core::RESULT_1032_AMPLITUDE, st.amplitude);
  el.PutR(33, core::RESULT_1032_UPPER, st.upper);
  el.PutR(33, core::RESULT_1032_LOWER, st.lower);
  el.PutR(33, core::RESULT_1032_FRICTION_FORCE, st.frictionForce);
  for (int k = 0; k < 3; ++k) el.PutR(33, 36 + k, st.branch[k]);
  return def.reals[9];
}

// Step 4b: the multi-shear device on components (i1, i2).
void RunMultiShearDevice(core::CoreState& c, const ElementAddress& at, int o, double dt, const DeviceDriverContext& dc,
                         DeviceStepWork& w, HysteresisState& s) {
  const int code = s.I(kRestoringForceCode);
  const bool average = InRange(code, 1130, 1139);
  const int i1 = 1, i2 = average ? 1 : 2;
  const Fields el = At(c, at);
  const double before1 = el.Rv(33, o + 57);
  const double x1 = Over(w.F[i1 - 1], w.p[i1 - 1]) + before1;
  const double x2 = Over(w.F[i2 - 1], w.q[i2 - 1]) + el.Rv(33, o + 58);
  devices::RestoringForceRecord def = ReadDefinition(c, at);
  const double omega = At(c, core::TABLE_BUILDING, 1).Rv(33, core::FIRST_CIRCULAR_FREQUENCY_FIELD);
  double F1 = 0.0, F2 = 0.0;
  if (code == core::VED1_CATALOGUE_CODE) {
    F1 = StepMssDevice(c, at, dt, omega, x1, x2, dc, def);
  } else {
    if (code == kViscoelasticFractionalCode) {
      // The work of the step per unit volume, shared by the Nd devices, accumulates in the
      // device's heating value; the material law turns it into the device temperature. The heat
      // capacity is one of kN and cm: a model in tf does the same work in its own force unit.
      const double volume = def.reals[0] * def.reals[1] * def.reals[7];
      const double kN = 1.0 / devices::DeviceUnitFactor(c.options(core::OPTION_UNIT_SWITCH));
      const double E =
          Over((x1 - before1) * (s.R(kPreviousForce) + s.R(kForce)) * kN * 0.5 * 1000.0, volume);
      const double heating = el.Rv(33, o + 55) + Over(E, def.integers[5]);
      if (!devices::ViscoelasticFractionalProperties(c.options(core::OPTION_UNIT_SWITCH), omega, heating, def))
        throw core::FatalError(0, "",
                               "要素" + ElementName(at) + ": " + devices::CheckViscoelasticFractionalRecord(def));
      el.PutR(33, o + 55, heating);
    }
    F1 = x1 * def.reals[0];
    F2 = x2 * def.reals[1];
  }
  w.p[i1 - 1] = def.reals[0];
  w.q[i2 - 1] = def.reals[1];
  s.R(kForce) = average ? 0.5 * (F1 + F2) : F1 + F2;
  s.I(kTransitionLevel) = 1;
  el.PutR(33, o + 57, x1);
  el.PutR(33, o + 58, x2);
}

}  // namespace

void RunSpringSetPath(core::CoreState& c, const ElementAddress& at, double dt, int copyMode, int keepSkeleton,
                      const DeviceDriverContext& dc, HysteresisState& s) {
  CheckComponentSpringCount(c, at);
  const Fields el = At(c, at);
  const int o = at.kind == core::TABLE_FREL ? devices::DEVICE_FIELD_OFFSET_FREL : 0;
  DeviceStepWork w;
  core::LoadMultiShearSpringSet(c, at.kind, at.item, at.sub1, at.sub2, 1, s.I(kRestoringForceCode), s.I(6), w.p, w.q,
                                s.I(7), w.couplingValue);
  const int code = s.I(kRestoringForceCode);
  const int n = std::clamp<int>(s.I(6), 0, kSlots);
  core::MultiShearViscousTerms(code, n, dt, w.p, w.q, s.I(7), w.couplingValue, w.A, w.B, w.sumA, w.ratio, w.factor);
  double sumV = 0.0;
  for (int k = 1; k <= n; ++k) {
    w.V[k - 1] = el.Rv(33, o + 40 + k);
    sumV += w.V[k - 1];
  }
  core::MultiShearForceTerms(code, n, dt, w.A, w.B, w.ratio, w.factor, w.V, sumV, s.R(kRelativeVelocityIncrement), w.F,
                             s.R(kForceIncrement));
  LoadDeviceElementState(c, at, 2, copyMode, keepSkeleton, s);

  if (InRange(code, 1000, 1029) || InRange(code, 1100, 1129)) {
    RunMultiShearRule(c, at, o, dc, w, s);
  } else if (InRange(code, 1030, 1039) || InRange(code, 1130, 1139)) {
    RunMultiShearDevice(c, at, o, dt, dc, w, s);
  }

  // Rate values of the springs: word 33 = 1 the trapezoidal update, 2 the step's mean rate.
  const int rule = c.options(core::OPTION_ADDED_DAMPING_SWITCH);
  double sumBV = 0.0, sumNew = 0.0;
  for (int k = 1; k <= n; ++k) {
    double& V = w.V[k - 1];
    if (rule == 1) V = 2.0 * w.F[k - 1] / dt - V;
    else if (rule == 2) V = w.F[k - 1] / dt;
    el.PutR(33, o + 40 + k, V);
    sumBV += w.B[k - 1] * V / (w.ratio + 1.0);
    sumNew += V;
  }
  el.PutR(33, o + 46, sumBV);
  el.PutR(33, o + 50, w.factor * w.sumA * sumNew / (w.ratio + 1.0));
}

}  // namespace hyst::detail
