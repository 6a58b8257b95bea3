/*
 * Computes the force of a device in which a spring and a damper act side by side, for two record
 * codes. Each record is reduced to the same three values, which the init functions write as start
 * coefficients into the model or the results. The update functions read the stored velocity back,
 * return the new force and store the state for the next step, so a wave-mode initialisation has to
 * come first. Elements made of many shear springs are expanded beforehand: the parameters are
 * shared out, then each spring gets start values of its own.
 */
#include "devices/Device4000.h"

#include <array>
#include <cmath>
#include <vector>

#include "DeviceParameters.h"
#include "DeviceRecordIO.h"
#include "devices/ShearSpringDirections.h"
#include "solvercore/elementfields.h"

namespace devices {

namespace {

using namespace io;

// The definition fields of the two codes' values, by the names their declarations give them.
constexpr int kElastic = pallix::DeclaredReal(4000, "elastic");
constexpr int kViscous = pallix::DeclaredReal(4000, "viscous");
constexpr int kEquivalent = pallix::DeclaredReal(4000, "equivalent");

// Rises from 0.45 at v = 0 towards 1; v = 1 gives about 0.545. It expects a speed without sign,
// since a negative v makes the exponential grow.
double VelocityLaw(double v) { return 1.0 - 0.55 * std::exp(-0.019 * 10.0 * v); }

// A already holds the device count, so whatever is derived from it applies to the whole group.
struct Record4005 {
  double A, B, kv, r44, r48;
};
Record4005 Read4005(core::CoreState& s, const ElementAddress& e) {
  auto r = [&](int n) { return ModelReal(s, e, RestRealField(n)); };
  using pallix::DeclaredReal;
  Record4005 v{};
  const double n = static_cast<double>(ModelShort(s, e, RestIntegerField(pallix::DeclaredInteger(4005, "count"))));
  v.A = n * r(DeclaredReal(4005, "area")) * r(DeclaredReal(4005, "stiffness"));
  v.B = r(DeclaredReal(4005, "b2")) * r(DeclaredReal(4005, "b1"));
  // Same as A * length2 / (2 * length1): A = 100, length1 = 5 and length2 = 2 give 100 / 5 = 20.
  v.kv = v.A / (2.0 * r(DeclaredReal(4005, "length1")) / r(DeclaredReal(4005, "length2")));
  v.r44 = r(DeclaredReal(4005, "temperature"));
  v.r48 = r(DeclaredReal(4005, "linearVelocity"));
  return v;
}

// The code-4000 rule's values of an element whose definition field `fieldOf[n]` holds the rule's
// real n: the rule's own record, or the record of a device whose springs take the rule.
using RuleFields = std::array<int16_t, 21>;
constexpr RuleFields OwnFields() {
  RuleFields fields{};
  for (int16_t n = 0; n < 21; ++n) fields[static_cast<size_t>(n)] = n;
  return fields;
}
// Entries that no source names stay 0 and would point at real 0, so the reuse has to cover the
// three values RuleValues reads.
constexpr RuleFields ReusedFields(const pallix::RuleReuse& reuse) {
  RuleFields fields{};
  for (const pallix::RuleSource& source : reuse.sources)
    fields[static_cast<size_t>(
        pallix::device_parameters::Parameter(reuse.rule,
                                             pallix::device_parameters::ParameterIndex(reuse.rule, source.ruleKey))
            .field)] = source.field;
  return fields;
}
constexpr RuleFields k4000Fields = OwnFields();
constexpr RuleFields k4005SpringFields = ReusedFields(pallix::FindRuleReuse(4005, 4000));

Device4000Values RuleValues(core::CoreState& s, const ElementAddress& e, const RuleFields& fieldOf) {
  auto r = [&](int n) { return ModelReal(s, e, RestRealField(fieldOf[static_cast<size_t>(n)])); };
  return Device4000Values{r(kElastic), r(kViscous), r(kEquivalent)};
}

// In wave mode x has to be the time step, because UpdateDevice4000 forms K the same way with dt:
// p1 = 100, p2 = 5 and x = 0.01 give K = 6. With x = 0 only p2 is left. A mode other than precheck
// and wave writes nothing.
void InitValues(core::CoreState& s, const ElementAddress& e, int mode, double x, const Device4000Values& p) {
  const double K = p.p1 * x + p.p2;
  if (mode == DEVICE_INIT_PRECHECK) {
    PutModelReal(s, e, 28, K);
    PutModelReal(s, e, 38, p.p3);
    return;
  }
  if (mode != DEVICE_INIT_WAVE) return;
  if (e.kind == core::TABLE_MUSS || e.kind == core::TABLE_BMSS) {
    // Two sets of the same state: fields 41 to 44 and 51 to 54, with p3 in 11 and 31.
    for (int base : {0, 10}) {
      PutResultReal(s, e, 11 + 2 * base, p.p3);
      PutResultReal(s, e, 41 + base, p.p1);
      PutResultReal(s, e, 42 + base, p.p2);
      PutResultReal(s, e, 43 + base, 0.0);
      PutResultReal(s, e, 44 + base, K);
    }
    return;
  }
  // Every spring kind gets its start state, the torsion, rocking and vertical springs too:
  // otherwise their first step would read the previous case's velocity and coefficients.
  if (!KindCanCarryDevice(e.kind)) return;
  const int o = DeviceFieldOffset(e.kind);
  PutResultReal(s, e, 21, p.p3);
  PutResultReal(s, e, o + 41, p.p1);
  PutResultReal(s, e, o + 42, p.p2);
  PutResultReal(s, e, o + 43, 0.0);
  PutResultReal(s, e, o + 44, K);
}

// j counts from 1. A kind other than TABLE_MUSS ends up at the BMSS springs, so the kind must be
// tested before, as SpreadDefined does.
ElementAddress Spring(const ElementAddress& e, int j) {
  return ElementAddress{e.kind == core::TABLE_MUSS ? core::TABLE_MUSS_SPRING : core::TABLE_BMSS_SPRING, e.item, j, 0};
}

int SpreadMode(pallix::ShearSpringShare share) {
  switch (share) {
    case pallix::ShearSpringShare::kStiffness: return SHEAR_SPREAD_STIFFNESS;
    case pallix::ShearSpringShare::kForce: return SHEAR_SPREAD_FORCE;
    case pallix::ShearSpringShare::kRatio: return SHEAR_SPREAD_RATIO;
    default: return SHEAR_SPREAD_WHOLE;
  }
}

// Spreads element field `field` with `mode` into every spring's same field.
bool Spread(core::CoreState& s, const ElementAddress& e, int n, int mode, int field, std::vector<double>& angles) {
  // The shares are collected first and written only after the distribution has succeeded, so a
  // failure leaves the springs' fields as they were.
  std::vector<double> shares(static_cast<size_t>(n), 0.0);
  if (!DistributeOverShearSprings(mode, n, n, ModelReal(s, e, 66), ModelReal(s, e, field), angles.data(),
                                  shares.data()))
    return false;
  for (int j = 1; j <= n; ++j) PutModelReal(s, Spring(e, j), field, shares[static_cast<size_t>(j - 1)]);
  return true;
}

// Runs before an expansion writes anything. PassToSprings does not look at the result of Spread,
// so the caller's list has to name each mode that its declaration uses.
bool SpreadDefined(core::CoreState& s, const ElementAddress& e, int n, std::initializer_list<int> modes) {
  if (e.kind != core::TABLE_MUSS && e.kind != core::TABLE_BMSS) return false;
  for (int mode : modes)
    if (!ShearSpringSpreadDefined(mode, n, ModelReal(s, e, 66))) return false;
  return true;
}

}  // namespace

Device4000Values Device4000ValuesOf(core::CoreState& s, const ElementAddress& e) {
  return RuleValues(s, e, k4000Fields);
}

// The damper is replaced by its secant at the limit velocity: r48 = 1 gives p2 of about 0.545 * A
// * B.
Device4000Values Device4005ValuesOf(core::CoreState& s, const ElementAddress& e) {
  const Record4005 v = Read4005(s, e);
  Device4000Values p;
  p.p1 = v.kv;
  p.p2 = VelocityLaw(v.r48) * v.A * v.B / v.r48;
  p.p3 = v.A * v.B / ModelReal(s, e, RestRealField(pallix::DeclaredReal(4005, "equivalentDivisor")));
  return p;
}

// The three fields are divisors: length1 in kv, linearVelocity in p2 and in the low-speed part of
// Device4005Force, equivalentDivisor in p3. Only an exact zero is reported, and the first one
// found ends the test.
std::string CheckDevice4005Record(core::CoreState& s, const ElementAddress& e) {
  for (int n : {pallix::DeclaredReal(4005, "length1"), pallix::DeclaredReal(4005, "linearVelocity"),
                pallix::DeclaredReal(4005, "equivalentDivisor")})
    if (ModelReal(s, e, RestRealField(n)) == 0.0) return "コード4005 の実数パラメータ " + std::to_string(n) + " が 0 です";
  return "";
}

void InitDevice4000(core::CoreState& s, const ElementAddress& e, int mode, double x) {
  InitValues(s, e, mode, x, Device4000ValuesOf(s, e));
}
void InitDevice4005(core::CoreState& s, const ElementAddress& e, int mode, double x) {
  InitValues(s, e, mode, x, Device4005ValuesOf(s, e));
}

// The terms add up to a * (u - uPrev) + k0 * (v - vPrev) on top of FPrev. With a = 100, k0 = 5, dt
// = 0.01, a move of 0.002 and a start from rest, v = 0.2, K = 6 and F = 1.2: 0.2 from the spring
// and 1.0 from the damper. dt must not be zero.
void UpdateDevice4000(core::CoreState& s, const ElementAddress& e, double dt, double uPrev, double FPrev, double u,
                      double& F) {
  const int o = DeviceFieldOffset(e.kind);
  const double a = ResultReal(s, e, o + 41), k0 = ResultReal(s, e, o + 42), vPrev = ResultReal(s, e, o + 43);
  const double K = k0 + dt * a;
  const double v = (u - uPrev) / dt;
  F = vPrev * (dt * a) + (v - vPrev) * K + FPrev;
  PutResultReal(s, e, o + 41, a);
  PutResultReal(s, e, o + 42, k0);
  PutResultReal(s, e, o + 43, v);
  PutResultReal(s, e, o + 44, K);
  // The part of the increment that arises even when the velocity does not change.
  PutResultReal(s, e, o + 46, vPrev * dt * a);
}

// Below the speed r48 the force runs linearly through zero, from there on it follows the
// exponential law. Both give phi = VelocityLaw(r48) at the limit, so the force does not jump.
void Device4005Force(double A, double B, double r44, double r48, double v, double& Fd, double& kt) {
  const double sigma = v > 0.0 ? 1.0 : (v < 0.0 ? -1.0 : 0.0);
  const double av = std::fabs(v);
  double phi = 0.0;
  if (av >= r48) {
    phi = 1.0 - 0.55 * std::exp(-0.19 * av);
    kt = A * B * (-0.55) * (-0.019) * std::exp(-0.19 * av);
  } else {
    phi = av * VelocityLaw(r48) / r48;
    kt = A * B * VelocityLaw(r48) / r48;
  }
  // Falls as r44 grows; r44 = 20 gives about 1.01.
  const double q = 1.258 * std::exp(-0.011 * r44);
  Fd = sigma * A * phi * B * q;
}

// The spring part comes from the total displacement u, so FPrev is not needed. The result fields
// keep the layout of UpdateDevice4000, with kt in the place of k0.
void UpdateDevice4005(core::CoreState& s, const ElementAddress& e, double dt, double uPrev, double /*FPrev*/, double u,
                      double& F) {
  const Record4005 r = Read4005(s, e);
  const int o = DeviceFieldOffset(e.kind);
  const double vPrev = ResultReal(s, e, o + 43);
  const double v = (u - uPrev) / dt;
  double Fd = 0.0, kt = 0.0;
  Device4005Force(r.A, r.B, r.r44, r.r48, v, Fd, kt);
  F = r.kv * u + Fd;
  PutResultReal(s, e, 21, r.kv);
  PutResultReal(s, e, o + 41, r.kv);
  PutResultReal(s, e, o + 42, kt);
  PutResultReal(s, e, o + 43, v);
  PutResultReal(s, e, o + 44, kt + r.kv * dt);
  PutResultReal(s, e, o + 46, vPrev * r.kv * dt);
}

// Every value the declaration of the element's code passes to the springs, by its share: a
// value declared later reaches the springs without a line of its own here.
void PassToSprings(core::CoreState& s, const ElementAddress& e, int n, int32_t code, std::vector<double>& angles) {
  // The lookup is dereferenced at once, so code must be a declared one. The distribution also
  // fills angles, which the callers store in the springs afterwards.
  for (const pallix::DeviceParameter& p : pallix::FindDeviceDeclaration(code)->parameters) {
    if (p.type == 'I') {
      const int field = RestIntegerField(p.field);
      for (int j = 1; j <= n; ++j) PutModelShort(s, Spring(e, j), field, ModelShort(s, e, field));
    } else if (p.share == pallix::ShearSpringShare::kWhole) {
      const int field = RestRealField(p.field);
      for (int j = 1; j <= n; ++j) PutModelReal(s, Spring(e, j), field, ModelReal(s, e, field));
    } else {
      Spread(s, e, n, SpreadMode(p.share), RestRealField(p.field), angles);
    }
  }
}

// InitDevice4000 reads each spring's own record, so the parameters must have been passed on before
// it runs. A false result means that no spring was written.
bool ExpandDevice4000Springs(core::CoreState& s, const ElementAddress& e, int n) {
  if (!SpreadDefined(s, e, n, {SHEAR_SPREAD_STIFFNESS})) return false;
  std::vector<double> angles(static_cast<size_t>(n), 0.0);
  const int16_t code = ModelShort(s, e, RESTORING_FORCE_CODE_FIELD);
  for (int j = 1; j <= n; ++j) PutModelShort(s, Spring(e, j), RESTORING_FORCE_CODE_FIELD, code);
  PassToSprings(s, e, n, 4000, angles);
  for (int j = 1; j <= n; ++j) {
    InitDevice4000(s, Spring(e, j), DEVICE_INIT_PRECHECK, 0.0);
    PutModelReal(s, Spring(e, j), 61, angles[static_cast<size_t>(j - 1)]);
  }
  return true;
}

bool ExpandDevice4005Springs(core::CoreState& s, const ElementAddress& e, int n) {
  if (!SpreadDefined(s, e, n, {SHEAR_SPREAD_RATIO})) return false;
  std::vector<double> angles(static_cast<size_t>(n), 0.0);
  for (int j = 1; j <= n; ++j)
    PutModelShort(s, Spring(e, j), RESTORING_FORCE_CODE_FIELD, ModelShort(s, e, RESTORING_FORCE_CODE_FIELD));
  PassToSprings(s, e, n, 4005, angles);
  // The springs take the code-4000 rule here, its values from the fields the reuse names.
  for (int j = 1; j <= n; ++j) {
    // InitDevice4000 would read the code-4000 positions; k4005SpringFields finds the same three
    // values in the layout of code 4005.
    InitValues(s, Spring(e, j), DEVICE_INIT_PRECHECK, 0.0, RuleValues(s, Spring(e, j), k4005SpringFields));
    PutModelReal(s, Spring(e, j), 61, angles[static_cast<size_t>(j - 1)]);
  }
  return true;
}

}  // namespace devices
