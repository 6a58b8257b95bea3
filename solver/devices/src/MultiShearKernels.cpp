/*
 * Computes step coefficients for Maxwell terms and follows nonlinear skeleton curves, both chosen
 * by an integer code. The load functions turn stored fields into plain arrays, and the step
 * functions work on those arrays alone. MultiShearViscousTerms has to run before
 * MultiShearForceTerms, which needs its kd, cd, ratio and factor for the same n and h. The
 * skeleton functions advance x by dF / kt and overwrite kt, b and Q in place, so the caller hands
 * the same variables back for the next step.
 */
#include "devices/MultiShearKernels.h"

#include <algorithm>
#include <cmath>

#include "solvercore/fileunits.h"
#include "solvercore/recordstore.h"

namespace core {

namespace {

// Unit 33 fields of the rule state shift by 40 on frame elements.
int ResultField(int kind, int field) { return kind == TABLE_FREL ? field + 40 : field; }

int16_t Short23(CoreState& s, int kind, int field, int item, int sub1, int sub2) {
  return RecordStoreGetShort(s, UNIT_MODEL_SHORT, kind, field, item, sub1, sub2);
}
double Real25(CoreState& s, int kind, int field, int item, int sub1, int sub2) {
  return RecordStoreGetReal(s, UNIT_MODEL_REAL, kind, field, item, sub1, sub2);
}
double Real33(CoreState& s, int kind, int field, int item, int sub1, int sub2) {
  return RecordStoreGetReal(s, UNIT_RESULT_REAL, kind, field, item, sub1, sub2);
}

bool InRange(int code, int lo, int hi) { return code >= lo && code <= hi; }
bool RationalLaw(int code) { return InRange(code, 1010, 1019) || InRange(code, 1110, 1119); }
bool PowerLaw(int code) { return InRange(code, 1020, 1029) || InRange(code, 1120, 1129); }

int SkeletonCapacity(MultiShearSkeletonGroup g) {
  switch (g) {
    case MSS_SKELETON_A: return MSS_GROUP_A_POINTS;
    case MSS_SKELETON_B: return MSS_GROUP_B_POINTS;
    case MSS_SKELETON_C: return MSS_GROUP_C_POINTS;
    default: return 0;
  }
}

std::string Where(int kind, int item, int sub1, int sub2) {
  return "kind " + std::to_string(kind) + " item " + std::to_string(item) + " (" + std::to_string(sub1) + ", " +
         std::to_string(sub2) + ")";
}

}  // namespace

bool MultiShearCodeAccepted(int code) { return InRange(code, 1000, 1199) || InRange(code, 2000, 2099); }

// The last two digits choose the group in both the 1000 and 1100 series, so 1115 is B. Code 1045
// and the 2000 codes are accepted but have no skeleton.
MultiShearSkeletonGroup MultiShearSkeletonGroupOf(int code) {
  if (InRange(code, 1000, 1009) || InRange(code, 1100, 1109)) return MSS_SKELETON_A;
  if (RationalLaw(code)) return MSS_SKELETON_B;
  if (PowerLaw(code)) return MSS_SKELETON_C;
  return MSS_SKELETON_NONE;
}

// An empty string means either valid input or a code that is not accepted, so the caller tests the
// code separately. The limits repeat those on which the two load functions call FailRun and have
// to change with them.
std::string MultiShearInputError(CoreState& s, int kind, int item, int sub1, int sub2) {
  const int code = Short23(s, kind, 21, item, sub1, sub2);
  if (!MultiShearCodeAccepted(code)) return "";
  const int springs = Short23(s, kind, 22, item, sub1, sub2);
  if (springs < 0 || springs > MSS_SPRING_CAPACITY)
    return "code " + std::to_string(code) + ": " + std::to_string(springs) + " springs, at most " +
           std::to_string(MSS_SPRING_CAPACITY);
  const MultiShearSkeletonGroup g = MultiShearSkeletonGroupOf(code);
  if (g != MSS_SKELETON_NONE) {
    const int points = Short23(s, kind, 23, item, sub1, sub2);
    if (points < 1 || points > SkeletonCapacity(g))
      return "code " + std::to_string(code) + ": " + std::to_string(points) + " skeleton points, 1 to " +
             std::to_string(SkeletonCapacity(g));
  }
  return "";
}

// For a code that is not accepted only reference and code are written; n, k, c and rateSwitch keep
// the caller's values. k and c need room for two entries even if n is 1, because codes 1000 to
// 1099 fill the second pair.
void LoadMultiShearSpringSet(CoreState& s, int kind, int item, int sub1, int sub2, int mode, int16_t& code,
                             int16_t& n, double* k, double* c, int16_t& rateSwitch, double& reference) {
  reference = 0.0;
  code = Short23(s, kind, 21, item, sub1, sub2);
  if (!MultiShearCodeAccepted(code)) return;
  n = Short23(s, kind, 22, item, sub1, sub2);
  if (n < 0 || n > MSS_SPRING_CAPACITY)
    FailRun("spring-set element " + Where(kind, item, sub1, sub2) + " has " + std::to_string(n) + " springs");
  const int m = InRange(code, 2000, 2099) ? n : 1;
  for (int j = 1; j <= m; ++j) {
    const int f = 41 + 2 * (j - 1);
    if (mode == 0) {
      k[j - 1] = Real25(s, kind, f, item, sub1, sub2);
      const double x = Real25(s, kind, f + 1, item, sub1, sub2);
      double cj = x;
      if (RationalLaw(code)) {
        double P[7];
        for (int i = 0; i < 7; ++i) P[i] = Real25(s, kind, f + 2 + i, item, sub1, sub2);
        // LoadMultiShearRule reads the same fields, with P[6] as F0, so cj is (F[1] + F0) / X[1],
        // the tangent FindSkeletonBranch gives at zero. With x = 2, a quotient of 8 and P[6] = 6,
        // cj is 8 + 3 = 11.
        cj = (P[0] + P[1] * std::pow(x, P[2])) / (P[3] + P[4] * std::pow(x, P[5])) + P[6] / x;
      } else if (PowerLaw(code)) {
        const double A = Real25(s, kind, f + 2, item, sub1, sub2);
        const double B = Real25(s, kind, f + 3, item, sub1, sub2);
        const double C = Real25(s, kind, f + 4, item, sub1, sub2);
        // The exponent is one lower than in the skeleton law, which makes cj equal to F[1] / X[1],
        // the rule's K[0].
        cj = A * std::pow(x, B + C * std::log(x) - 1.0);
      }
      c[j - 1] = cj;
    } else if (mode == 1) {
      if (InRange(code, 2000, 2099))
        k[j - 1] = Real25(s, kind, f, item, sub1, sub2);
      else
        k[0] = Real33(s, kind, ResultField(kind, 56), item, sub1, sub2);
      c[j - 1] = Real33(s, kind, ResultField(kind, 50 + j), item, sub1, sub2);
    }
  }
  // A Kelvin pair becomes two Maxwell terms: a stiff spring with the dashpot and a stiff dashpot
  // with the spring.
  if (InRange(code, 1000, 1099)) {
    k[1] = 1e10;
    // The dashpot is copied before c[0] is overwritten; the other order would lose it.
    c[1] = c[0];
    c[0] = 1e10;
  }
  rateSwitch = Short23(s, kind, 26, item, sub1, sub2);
  if (rateSwitch == 1)
    reference = mode == 0 ? Real25(s, kind, 51, item, sub1, sub2) : Real33(s, kind, 21, item, sub1, sub2);
}

// Reduces each spring and dashpot in series to two factors: kd, later multiplied by p, and cd,
// later multiplied by the term's F. With h = 0.02, k = 100 and c = 1, e is 4, kd is 0.5 and cd is
// 0.01.
void MultiShearViscousTerms(int code, int n, double h, const double* k, const double* c, int rateSwitch,
                            double reference, double* kd, double* cd, double& sum, double& ratio, double& factor) {
  sum = 0.0;
  ratio = 0.0;
  factor = 0.0;
  if (!MultiShearCodeAccepted(code)) return;
  for (int i = 1; i <= std::min(n, MSS_SPRING_CAPACITY); ++i) {
    const double e = h * k[i - 1] + 2.0 * c[i - 1];
    // A term with neither step nor dashpot carries nothing (the formulas would give 0/0).
    kd[i - 1] = e != 0.0 ? h * c[i - 1] * k[i - 1] / e : 0.0;
    cd[i - 1] = e != 0.0 ? 2.0 * h * c[i - 1] / e : 0.0;
    sum += kd[i - 1];
  }
  // ratio equals sum * factor / h. With both left at 0, MultiShearForceTerms reduces to the plain
  // linear sum.
  if (rateSwitch == 1 && h > 0.0 && reference != 0.0) {
    ratio = 2.0 * sum / h / reference;
    factor = 2.0 / reference;
  }
}

// total is solved first because the correction in each out depends on it; dividing by 1 + ratio
// replaces an iteration. The out values then add up to total, as long as ratio, factor and kd come
// from one MultiShearViscousTerms call with this h. h must not be 0.
void MultiShearForceTerms(int code, int n, double h, const double* kd, const double* cd, double ratio, double factor,
                          const double* F, double sumF, double p, double* out, double& total) {
  total = 0.0;
  if (!MultiShearCodeAccepted(code)) return;
  const int m = std::min(n, MSS_SPRING_CAPACITY);
  for (int i = 1; i <= m; ++i)
    total += (cd[i - 1] * F[i - 1] + p * kd[i - 1] + sumF * factor * kd[i - 1]) / (1.0 + ratio);
  const double H = total / h - sumF;
  for (int i = 1; i <= m; ++i) out[i - 1] = cd[i - 1] * F[i - 1] + p * kd[i - 1] - H * factor * kd[i - 1];
}

// Resets rule first, so nothing remains from an earlier element. Index 0 describes the stretch
// from the origin to the first point, index j the one that starts at point j.
void LoadMultiShearRule(CoreState& s, int kind, int item, int sub1, int sub2, int code, MultiShearRule& rule) {
  rule = MultiShearRule{};
  const MultiShearSkeletonGroup g = MultiShearSkeletonGroupOf(code);
  if (g != MSS_SKELETON_NONE) {
    const int n = Short23(s, kind, 23, item, sub1, sub2);
    if (n < 1 || n > SkeletonCapacity(g))
      FailRun("spring-set element " + Where(kind, item, sub1, sub2) + " of code " + std::to_string(code) + " has " +
              std::to_string(n) + " skeleton points");
    rule.n = static_cast<int16_t>(n);
    auto r = [&](int field) { return Real25(s, kind, field, item, sub1, sub2); };
    if (g == MSS_SKELETON_A) {
      rule.K[0] = r(42);
      for (int j = 1; j <= n; ++j) {
        rule.X[j] = r(43 + 2 * (j - 1));
        rule.K[j] = r(44 + 2 * (j - 1));
        rule.F[j] = rule.F[j - 1] + (rule.X[j] - rule.X[j - 1]) * rule.K[j - 1];
      }
    } else if (g == MSS_SKELETON_B) {
      for (int j = 1; j <= n; ++j) {
        const int f = 42 + 4 * (j - 1);
        rule.X[j] = r(f);
        for (int i = 0; i < 6; ++i) rule.P[j][i] = r(f + 1 + i);
        const double* P = rule.P[j];
        const double x = rule.X[j];
        rule.F[j] = x * (P[0] + P[1] * std::pow(x, P[2])) / (P[3] + P[4] * std::pow(x, P[5]));
      }
      rule.K[0] = rule.F[1] / rule.X[1];
      // With this row the numerator is K[0] and the denominator 1, so the rational law becomes the
      // line x * K[0].
      const double row0[6] = {rule.K[0], 0.0, 1.0, 1.0, 0.0, 1.0};
      std::copy(row0, row0 + 6, rule.P[0]);
      rule.F0 = r(49);
    } else {
      for (int j = 1; j <= n; ++j) {
        const int f = 42 + 4 * (j - 1);
        rule.X[j] = r(f);
        rule.K[j] = r(f + 1);
        rule.B[j] = r(f + 2);
        rule.C[j] = r(f + 3);
        const double x = rule.X[j];
        rule.F[j] = rule.K[j] * std::pow(x, rule.B[j] + rule.C[j] * std::log(x));
      }
      rule.K[0] = rule.F[1] / rule.X[1];
      // Exponent 1 without a log term makes the power law a line of slope K[0].
      rule.B[0] = 1.0;
      rule.C[0] = 0.0;
    }
  }
  for (int i = 0; i < 3; ++i) rule.state[i] = Real33(s, kind, ResultField(kind, 58 + i), item, sub1, sub2);
  rule.stateValue = Real33(s, kind, 29, item, sub1, sub2);
  rule.limitSwitch = Short23(s, kind, 29, item, sub1, sub2);
  if (rule.limitSwitch == 1) rule.limitFactor = Real25(s, kind, 58, item, sub1, sub2);
  rule.variant = Short23(s, kind, 30, item, sub1, sub2);
  if (rule.variant == 3) rule.offset = Real25(s, kind, 59, item, sub1, sub2);
}

// Moves x along a piecewise linear skeleton that is symmetric about the origin. b = 1 is the
// centre segment and b = j + 1 the one beyond point j on either side; a is the centre stiffness
// carried from step to step while b stays 1. kt must not be 0 on entry.
void BuildMultiShearSkeleton(int n, const double* K, const double* X, const double* F, int variant, double offset,
                             int limitSwitch, double limitFactor, int factorSwitch, double s, double& a, int16_t& b,
                             double& x, double dF, double& kt, double& Q, int16_t& changed) {
  if (limitSwitch == 0) limitFactor = 1.0;
  if (factorSwitch == 0) s = 1.0;
  s = std::max(s, 0.00001);
  const double dx = dF / kt;
  // Without a change of deformation the element stays where it is, force included.
  if (dx == 0.0) {
    changed = 0;
    return;
  }
  const double xOld = x;
  x = x + dx;
  const int16_t bOld = b;

  double Ks[MSS_SKELETON_CAPACITY + 1], Xs[MSS_SKELETON_CAPACITY + 1], Fs[MSS_SKELETON_CAPACITY + 1];
  const int m = std::min(n, MSS_SKELETON_CAPACITY);
  Ks[0] = bOld == 1 ? a : K[0];
  for (int j = 1; j <= m; ++j) Ks[j] = K[j] * s;
  Xs[0] = 0.0;
  // The first corner moves to where the centre line meets the scaled first segment, so their
  // slopes must differ. With a = 4, F[1] = 20, X[1] = 2, K[1] = 1 and s = 1 it is 18 / 3 = 6,
  // where both lines give 24. Later points are then pushed out to at least this corner to keep the
  // order.
  if (m >= 1) Xs[1] = (F[1] * s - Ks[1] * X[1]) / (Ks[0] - Ks[1]);
  for (int j = 2; j <= m; ++j) Xs[j] = std::max(X[j], Xs[1]);
  Fs[0] = 0.0;
  for (int j = 1; j <= m; ++j) Fs[j] = Fs[j - 1] + (Xs[j] - Xs[j - 1]) * Ks[j - 1];

  // J is negative on the side below zero. Scanning in the direction of motion applies limitFactor
  // only to the centre boundary ahead. With limitFactor 1, Xs = 2 and 5 and dx > 0, x = 3 exceeds
  // -5, -2 and 2 but not 5, so J = 1 and b = 2.
  int J = 0;
  if (dx > 0.0) {
    for (J = -m; J < m; ++J) {
      double upper;
      if (J < 0) upper = -Xs[-J];
      else if (J == 0) upper = Xs[1] * limitFactor;
      else upper = Xs[J + 1];
      if (x <= upper) break;
    }
  } else {
    for (J = m; J > -m; --J) {
      double lower;
      if (J > 0) lower = Xs[J];
      else if (J == 0) lower = -Xs[1] * limitFactor;
      else lower = -Xs[-J + 1];
      if (x >= lower) break;
    }
  }
  J = std::abs(J);
  b = static_cast<int16_t>(J + 1);

  const double ax = std::fabs(x);
  // True when the step ends on the side it heads for, moving away from the origin. When it is
  // false x cannot be 0, which the divisions by ax rely on.
  const bool towards = (dx > 0.0 && x >= 0.0) || (dx < 0.0 && x <= 0.0);
  auto onSegment = [&] {
    // Only the tangent is floored, not the force, so a flat or falling segment still leaves a
    // positive divisor for the next step.
    kt = std::max(Ks[J], 0.001);
    return (ax - Xs[J]) * Ks[J] + Fs[J];
  };
  double Qm = 0.0;
  if (variant == 0) {
    Qm = onSegment();
    if (J == 0) a = std::max(Ks[0], 0.001);
  } else if (variant >= 1 && variant <= 3) {
    if (J == 0) {
      if (bOld <= 1 || towards) {
        Qm = ax * Ks[0];
        kt = std::max(Ks[0], 0.001);
      } else {
        // First entry into the centre from a skeleton segment: the line back through the origin.
        Qm = std::fabs(Q);
        a = kt = std::max(std::fabs(Q) / ax, 0.001);
      }
    } else {
      bool done = false;
      // Enters the centre early if one more equal step, or offset in variant 3, would reach it.
      // With Xs[1] = 2, x = 2.5 and dx = -0.6 the look-ahead is 1.9, so b becomes 1; Q = 20.5 is
      // kept and a becomes 8.2.
      if (J == 1 && variant >= 2 && !towards) {
        double w;
        if (variant == 2) w = std::fabs(x + dx);
        else w = dx > 0.0 ? std::fabs(x + offset) : std::fabs(x - offset);
        if (w <= Xs[1]) {
          Qm = std::fabs(Q);
          a = kt = std::max(std::fabs(Q) / ax, 0.001);
          b = 1;
          done = true;
        }
      }
      if (!done) Qm = onSegment();
    }
  }
  Q = x < 0.0 ? -Qm : Qm;
  changed = ((xOld < 0.0) != (x < 0.0) || b != bOld) ? 1 : 0;
}

namespace {

// X must ascend from index 1; a value equal to X[j] still belongs to branch j.
int FindBranch(int n, const double* X, double u) {
  for (int j = 1; j <= n; ++j)
    if (u <= X[j]) return j;
  return n + 1;
}

}  // namespace

// F0 enters as a ramp up to X[1] and as a constant beyond, so the force does not jump there. slope
// is the derivative of u * N / D by the quotient rule.
void FindSkeletonBranch(int n, const double* K, const double* X, const double (*P)[6], double F0, int16_t& b,
                        double& x, double dF, double& Q, double& kt, int16_t& changed) {
  const int16_t bOld = b;
  x = x + dF / kt;
  const double u = std::fabs(x);
  b = static_cast<int16_t>(FindBranch(n, X, u));
  const double* p = P[b - 1];
  double Qm;
  if (u > 0.0) {
    const double N = p[0] + p[1] * std::pow(u, p[2]);
    const double D = p[3] + p[4] * std::pow(u, p[5]);
    const double law = u * N / D;
    const double slope = ((p[0] + p[1] * (p[2] + 1.0) * std::pow(u, p[2])) * D - N * p[4] * p[5] * std::pow(u, p[5])) /
                         (D * D);
    if (b == 1) {
      Qm = u * F0 / X[1] + law;
      kt = F0 / X[1] + slope;
    } else {
      Qm = F0 + law;
      kt = slope;
    }
  } else {
    Qm = 0.0;
    kt = F0 / X[1] + K[0];
  }
  Q = x < 0.0 ? -Qm : Qm;
  // Only a step that stays on the straight first branch counts as unchanged, since the tangent
  // varies along the curved ones.
  changed = (bOld == 1 && b == 1) ? 0 : 1;
}

// The derivative of A * u^(B + C ln u) is Qm * (B + 2C ln u) / u, hence the second C[r] * lu in
// kt. Zero is handled apart because its logarithm is not finite.
void FindSkeletonBranchSigned(int n, const double* A, const double* X, const double* B, const double* C, int16_t& b,
                              double& x, double dF, double& Q, double& kt, int16_t& changed) {
  const int16_t bOld = b;
  x = x + dF / kt;
  const double u = std::fabs(x);
  b = static_cast<int16_t>(FindBranch(n, X, u));
  const int r = b - 1;
  double Qm;
  if (u > 0.0) {
    const double lu = std::log(u);
    const double e = B[r] + C[r] * lu;
    Qm = A[r] * std::pow(u, e);
    kt = Qm * (e + C[r] * lu) / u;
  } else {
    Qm = 0.0;
    kt = A[0];
  }
  Q = x < 0.0 ? -Qm : Qm;
  changed = (bOld == 1 && b == 1) ? 0 : 1;
}

}  // namespace core
