// Every frame-member hysteresis rule as the engineer types it: one storey carried by a member of
// the X frame and one of the Y frame, each with its own stiffness, enlargement factors, break
// forces or deformations, slopes and rule constant (none of them 1 or 0), under El Centro in both
// directions, in each of the four ways of giving a skeleton. The printed histories of the members
// are held against the skeleton worked out here from the typed values and against what each rule
// does after a reversal: a value lost or swapped between the input and the rule shows as a force
// off the skeleton or a slope the rule does not take.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "FrameRuleLaw.h"
#include "Model80Law.h"
#include "ModifiedPsLaw.h"
#include "chain_run.h"

namespace {

using chaintest::Chain;
using chaintest::HistoryRows;
using chaintest::Number;

// What the engineer types for one member. The skeleton input mode ("*Modl", second value) says
// which of the pairs count: forces (modes 0, 1), stiffnesses (1, 3), deformations (2, 3), ratios
// (0, 2); the others are written too, with values the member must not take.
struct Typed {
  int rule = 1, skeleton = 1;
  double K1 = 0.0, K2 = 0.0, K3 = 0.0, stiffnessFactor = 1.0;  // "*FrElStif", "*FrElEnlr1"
  double F1 = 0.0, F2 = 0.0, forceFactor = 1.0;                // "*FrElYild", "*FrElEnlr2"
  double D1 = 0.0, D2 = 0.0;                                   // "*FrElDisp"
  double a2 = 0.0, a3 = 0.0, constant = 0.0;                   // "*FrElPlas"
  // A flexural-shear member whose shear spring follows the rule: K1 to K3 are then the shear
  // areas of "*FrESStif" after its shear modulus G, the factor that of "*FrESEnlr1", D1 and D2
  // "*FrESDisp" and the slopes and constant "*FrESPlas"; its spring sections get values of their
  // own that it must not take.
  bool beam = false;
  double G = 0.0;
  // A member on a restoring-force definition of code 98 (a gap of this width, then the skeleton
  // of K1, F1, a2, F2, a3 and the skeleton type of the definition, on rule 13): its own sections
  // hold values it must not take.
  bool gap98 = false;
  double gap = 0.0;
  // The enlargement factors and the rule constant left out: 1, 1 and 0 then.
  bool blanks = false;
  // A member on a restoring-force definition of code 90 of two units: K1, F1, a2, F2, a3 and the
  // multipliers of stiffness and force (here the two factors) are the definition's; the member's
  // own sections hold values it must not take.
  bool device90 = false;
  // Only the values the skeleton input mode reads are written (the others are left out).
  bool modeOnly = false;
};

// The skeleton the member must run on, by hand from the typed values.
struct Skeleton {
  bool tri = false;
  double k0 = 0.0, K2 = 0.0, K3 = 0.0, F1 = 0.0, F2 = 0.0, D1 = 0.0, D2 = 0.0, a2 = 0.0, a3 = 0.0;
  double gap = 0.0;                    // no force up to it (D1 and D2 count from zero)
  double operator()(double x) const {  // the force at x, either side
    const double e = std::fabs(x);
    double f = e <= gap ? 0.0 : e <= D1         ? k0 * (e - gap)
                            : (!tri || e <= D2) ? F1 + K2 * (e - D1)
                                                : F2 + K3 * (e - D2);
    return x < 0.0 ? -f : f;
  }
};

constexpr double kHeight = 350.0;  // cm
// The rule a member on the TAKEDA model is typed with: it runs on a definition of code 82.
constexpr int kTakeda = 9999;

Skeleton Expected(const Typed& t, int mode) {
  Skeleton s;
  s.tri = t.skeleton == 2;
  if (t.device90) {
    s.k0 = 2.0 * t.K1 * t.stiffnessFactor;
    s.K2 = t.a2 * s.k0;
    s.K3 = t.a3 * s.k0;
    s.a2 = t.a2;
    s.a3 = t.a3;
    s.F1 = 2.0 * t.F1 * t.forceFactor;
    s.F2 = 2.0 * t.F2 * t.forceFactor;
    s.D1 = s.F1 / s.k0;
    s.D2 = (s.F2 - s.F1) / s.K2 + s.D1;
    return s;
  }
  if (t.gap98) {
    // The definition's values as they are, without the member's factors or input mode.
    s.gap = t.gap;
    s.k0 = t.K1;
    s.K2 = t.a2 * t.K1;
    s.K3 = t.a3 * t.K1;
    s.a2 = t.a2;
    s.a3 = t.a3;
    s.F1 = t.F1;
    s.F2 = t.F2;
    s.D1 = t.F1 / t.K1 + t.gap;
    s.D2 = (t.F2 - t.F1) / s.K2 + s.D1;
    return s;
  }
  // A shear spring's stiffness is G A' / L, with the member's length L = the storey height.
  const double c = t.beam ? t.G / kHeight : 1.0;
  s.k0 = c * t.K1 * t.stiffnessFactor;
  const bool forces = mode == 0 || mode == 1, stiffnesses = mode == 1 || mode == 3;
  if (stiffnesses) {
    s.K2 = c * t.K2 * t.stiffnessFactor;
    s.K3 = c * t.K3 * t.stiffnessFactor;
  } else {
    s.K2 = s.k0 * t.a2;
    s.K3 = s.k0 * t.a3;
  }
  s.a2 = s.K2 / s.k0;
  s.a3 = s.K3 / s.k0;
  if (forces) {
    s.F1 = t.F1 * t.forceFactor;
    s.F2 = t.F2 * t.forceFactor;
    s.D1 = s.F1 / s.k0;
    s.D2 = (s.F2 - s.F1) / s.K2 + s.D1;
  } else {
    s.D1 = t.D1;
    s.D2 = t.D2;
    s.F1 = s.k0 * s.D1;
    s.F2 = (s.D2 - s.D1) * s.K2 + s.F1;
  }
  return s;
}

constexpr double kEnd = 8.0, kStep = 0.01;

// One 980 kN floor on the member of the X frame X1 and the member of the Y frame Y1.
std::string Input(const Typed& x, const Typed& y, int mode) {
  std::string t;
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  for (const char* l : {"*Titl", "1,Frame rules", "*Unit", "0", "*Disp", "1,1,0,0,0,0,0,0", "*Flor", "1", "*Fram", "1,1",
                        "*FramMaEl", "1,1,1,1,1", "2,1,1,1,1", "*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr",
                        "0,0,0", "*Eign", "1", "*Damp", "11,0", "*Resp", "3,4,0,0,0,0,0,0"})
    line(l);
  if (x.gap98 || y.gap98 || x.device90 || y.device90 || x.rule == kTakeda || y.rule == kTakeda) {
    line("*Rest");
    line("2");
  }
  line("*Modl");
  line("0," + std::to_string(mode) + ",0,0,0");
  for (const char* l : {"*FlorName", "1,1,RF", "*FlorHeig", "1,1,1,350.0", "*FlorWeig", "1,1,980.0,980.0,0.0",
                        "*FramName", "1,1,1,X1", "2,1,1,Y1", "*FrMaData", "1,1,1,1,1,1", "2,1,1,1,1,1", "*FrElData",
                        "1,1,1,1,1,1,-1,1,1", "2,1,1,1,1,1,-1,1,1"})
    line(l);
  std::string model, type, stif, enlr1, yild, enlr2, disp, plas, eb, ebf, es, esf, esdisp, esplas;
  for (int d = 1; d <= 2; ++d) {
    const Typed& m = d == 1 ? x : y;
    const std::string e = std::to_string(d) + ",1,1,1,1,";
    model += std::to_string(d) + ",1,1," + (m.beam ? "1" : "0") + ",0\r\n";
    if (m.device90 || m.gap98) {
      // Values of its own, which the definition replaces.
      type += e + "3,1\r\n";
      yild += e + "77.0,99.0\r\n";
      enlr2 += e + "1.9\r\n";
      if (m.beam) {
        eb += e + "20500.0,1.0E9\r\n";
        ebf += e + "1.7\r\n";
        es += e + "6000.0,11.0,2.0,1.0\r\n";
        esf += e + "2.2\r\n";
        esdisp += e + "1.0,2.0\r\n";
        esplas += e + "0.12,0.03,0.5\r\n";
      }
      stif += e + "1234.0,345.0,67.0\r\n";
      enlr1 += e + "3.0\r\n";
      disp += e + "9.0,19.0\r\n";
      plas += e + "0.9,0.8,0.7\r\n";
      continue;
    }
    type += e + std::to_string(m.rule) + "," + std::to_string(m.skeleton) + "\r\n";
    // What the mode reads: forces, deformations, stiffnesses, ratios.
    const bool forces = !m.modeOnly || mode <= 1, deformations = !m.modeOnly || mode >= 2,
               stiffnesses = !m.modeOnly || mode % 2 == 1, ratios = !m.modeOnly || mode % 2 == 0;
    if (forces) yild += e + Number(m.F1) + "," + Number(m.F2) + "\r\n";
    if (!m.blanks) enlr2 += e + Number(m.forceFactor) + "\r\n";
    const std::string more = stiffnesses ? "," + Number(m.K2) + "," + Number(m.K3) : std::string();
    const std::string slopes = e + (ratios ? Number(m.a2) + "," + Number(m.a3) : std::string(",")) +
                               (m.blanks ? std::string() : "," + Number(m.constant)) + "\r\n";
    if (m.beam) {
      // Bending far stiffer than shear: the storey moves in the shear spring.
      eb += e + "20500.0,1.0E9\r\n";
      ebf += e + "1.7\r\n";
      es += e + Number(m.G) + "," + Number(m.K1) + more + "\r\n";
      if (!m.blanks) esf += e + Number(m.stiffnessFactor) + "\r\n";
      if (deformations) esdisp += e + Number(m.D1) + "," + Number(m.D2) + "\r\n";
      esplas += slopes;
      stif += e + "1234.0,345.0,67.0\r\n";
      enlr1 += e + "3.0\r\n";
      disp += e + "9.0,19.0\r\n";
      plas += e + "0.9,0.8,0.7\r\n";
    } else {
      stif += e + Number(m.K1) + more + "\r\n";
      if (!m.blanks) enlr1 += e + Number(m.stiffnessFactor) + "\r\n";
      if (deformations) disp += e + Number(m.D1) + "," + Number(m.D2) + "\r\n";
      plas += slopes;
    }
  }
  t += "*FramModl\r\n" + model + "*FrElType\r\n" + type + "*FrElStif\r\n" + stif + "*FrElPlas\r\n" + plas;
  if (!yild.empty()) t += "*FrElYild\r\n" + yild;
  if (!disp.empty()) t += "*FrElDisp\r\n" + disp;
  if (!enlr1.empty()) t += "*FrElEnlr1\r\n" + enlr1;
  if (!enlr2.empty()) t += "*FrElEnlr2\r\n" + enlr2;
  std::string rest, restData, indi;
  for (int d = 1; d <= 2; ++d) {
    const Typed& m = d == 1 ? x : y;
    if (!m.gap98 && !m.device90 && m.rule != kTakeda) continue;
    const std::string n = std::to_string(d);
    rest += n + ",1,1,1,1," + n + ",0.0\r\n";
    if (m.device90) {
      // K0 = R1 R6 (form 0), forces at the break points (form 1), ratios (form 0), no series
      // spring, angle 0, two units.
      restData += n + "," + n + ",90,0," + Number(m.K1) + "," + std::to_string(m.skeleton) + ",1,0," + Number(m.F1) +
                  "," + Number(m.a2) + "," + Number(m.F2) + "," + Number(m.a3) + "," + Number(m.stiffnessFactor) + "," +
                  Number(m.forceFactor) + ",0,0.0,0.0,1.0,2\r\n";
      continue;
    }
    if (m.rule == kTakeda) {
      // Every value left to the member.
      restData += n + "," + n + ",82\r\n";
      continue;
    }
    // The eigenvalue analysis takes a gap at a design amplitude beyond it.
    indi += n + ",1,1,1,1," + Number(m.gap + 2.0 * m.F1 / m.K1) + "\r\n";
    restData += n + "," + n + ",98," + std::to_string(m.skeleton) + "," + Number(m.gap) + "," + Number(m.K1) + "," +
                Number(m.F1) + "," + Number(m.a2) + "," + Number(m.F2) + "," + Number(m.a3) + "\r\n";
  }
  if (!rest.empty()) t += "*FrElRest\r\n" + rest + "*RestData\r\n" + restData;
  if (!indi.empty()) t += "*FrElInDi\r\n" + indi;
  if (!eb.empty())
    t += "*FrEBStif\r\n" + eb + "*FrEBEnlr1\r\n" + ebf + "*FrESStif\r\n" + es + "*FrESPlas\r\n" + esplas;
  if (!esdisp.empty()) t += "*FrESDisp\r\n" + esdisp;
  if (!esf.empty()) t += "*FrESEnlr1\r\n" + esf;
  for (const char* l : {"*FrElStep", "1,1,1,1,1,1", "2,1,1,1,1,1", "*ModeDamp1", "1,2,0.02", "*WaveData",
                        "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "1,2,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime"})
    line(l);
  line("1,0.0," + Number(kEnd) + "," + Number(kStep) + ",1,0.0," + Number(kEnd) + "," + Number(kStep));
  line("*CaseWave");
  line("1,1,1");
  return t;
}

struct History {
  std::vector<double> d, f;
};

// The printed deformation and force of the member of the X (1) or Y (2) frame at every step.
History MemberHistory(const Chain& c, int direction) {
  History h;
  const std::string file = c.data + "/History(1)/El-" + (direction == 1 ? "X" : "Y") + "0101.csv";
  for (const auto& row : HistoryRows(file, 1)) {
    h.d.push_back(row[3]);
    h.f.push_back(row[4]);
  }
  return h;
}

// The same history seen from the other side: the rules and the skeleton are symmetric.
History Mirrored(const History& h) {
  History m = h;
  for (double& v : m.d) v = -v;
  for (double& v : m.f) v = -v;
  return m;
}

// What a rule does after it turns back from the largest deformation of the history (step `top`,
// on the skeleton): the steps after it while the deformation keeps falling lie on the line the
// rule takes, worked out from the typed values and the printed extremes before it.
void ExpectUnloading(const Typed& t, const Skeleton& s, const History& h, size_t top, double tol) {
  const size_t n = h.d.size();
  std::vector<size_t> run;
  for (size_t j = top + 1; j < n && h.d[j] < h.d[j - 1]; ++j) run.push_back(j);
  if (run.size() < 2) return;
  const size_t a = run.front();
  const double xa = h.d[a], fa = h.f[a], xt = h.d[top];
  double Xm = 0.0, Pm = 0.0, Pmax = 0.0;  // the extremes before the turn
  for (size_t k = 0; k < top; ++k) {
    Xm = std::min(Xm, h.d[k]);
    Pm = std::min(Pm, h.f[k]);
    Pmax = std::max(Pmax, h.f[k]);
  }
  Pmax = std::max(Pmax, h.f[top]);
  const bool third = s.tri && xt > s.D2;  // turned on the third branch
  const double r = t.constant;
  // The line: slope `k` from the first step after the turn, while the force stays above `floor`
  // and the deformation above `leftmost`; `rel` the share of the change allowed for slopes that
  // take printed extremes in place of the rule's own.
  double k = s.k0, floor = -1e300, leftmost = -1e300, rel = 0.0;
  bool checked = true;
  switch (t.rule) {
    case 1: floor = h.f[top] - 2.0 * s.F1; break;
    case 7:
      floor = h.f[top] - 2.0 * s.F1;
      if (third) {
        const double P = std::max(Pmax, s.F2), D = std::max(xt, s.D2), m = std::min(Pm, -s.F2),
                     d = std::min(Xm, -s.D2);
        k = s.k0 * ((P - 2.0 * s.F1 - m) / (s.k0 * s.a2) + 2.0 * s.F1 / s.k0) / (D - d);
        rel = 0.01;
      }
      break;
    case 2: k = fa / xa, leftmost = -0.98 * xt; break;
    case 3: {
      const double X = std::min(Xm, -s.D1), P = std::min(Pm, -s.F1);
      k = (fa - P) / (xa - X), leftmost = X, rel = 0.01;
      break;
    }
    case 4: floor = h.f[top] - s.F1; break;
    case 6: {
      // Elastic down to where the line meets the other side's branch line (as far as zero force).
      const double Db = third ? s.D2 : s.D1, Fb = third ? s.F2 : s.F1, Kb = third ? s.K3 : s.K2;
      const double x = (h.f[top] - s.k0 * xt + Fb - Kb * Db) / (Kb - s.k0);
      floor = std::max(0.0, -Fb + Kb * (x + Db));
      break;
    }
    case 13: floor = 0.0; break;
    case 8:
      if (third) {
        k = s.F2 / s.D2, floor = 0.0;
      } else {
        k = fa / xa, leftmost = -0.98 * xt;
      }
      break;
    case 9: {
      const double X = std::min(Xm, third ? -s.D2 : -s.D1), P = std::min(Pm, third ? -s.F2 : -s.F1);
      k = std::max((P - Pmax) / (X - xt), s.k0 * std::pow(std::fabs(xt / s.D1), -r)), floor = 0.0, rel = 0.01;
      break;
    }
    case 10:
      checked = third;
      if (third) {
        const double ks = (s.F1 + s.F2) / (s.D1 + s.D2);
        k = std::max((Pm - fa) / (Xm - xa), ks * std::pow(std::fabs(xt / s.D2), -r)), floor = 0.0, rel = 0.01;
      }
      break;
    case 11:
      floor = 0.0, rel = 0.01;
      if (third) {
        const double ky = s.F2 / s.D2, u = std::fabs(xt);
        k = (r * s.D2 / u + 1.0 - r) * ((1.0 - r) * (s.k0 - ky) + ky);
      } else {
        // Towards the pinching point of the turning point.
        const double secant = std::fabs(fa / xa), ku = (1.0 - r) * (s.k0 - secant) + secant;
        const double Fp = 0.8 * r * s.F1, Dp = Fp / s.k0 + (std::fabs(xa) - std::fabs(fa) / ku);
        k = (std::fabs(fa) - Fp) / (std::fabs(xa) - Dp), floor = Fp;
      }
      break;
    case 12: {
      // Elastic over (1 - r) times the first break, then back parallel to the skeleton to the
      // elastic line at r times the first break: the skeleton moved in by (1 - r) D1, (1 - r) F1.
      auto back = [&](double x) { return s(x + (1.0 - r) * s.D1) - (1.0 - r) * s.F1; };
      for (size_t j : run) {
        if (h.d[j] < -s.D1) break;
        const double elastic = fa + s.k0 * (h.d[j] - xa), path = back(h.d[j]);
        if (elastic > path + 0.02 * s.F1) {
          EXPECT_NEAR(h.f[j], elastic, tol) << "elastic unloading, step " << j;
        } else if (elastic < path - 0.02 * s.F1) {
          EXPECT_NEAR(h.f[j], path, tol) << "way back, step " << j;
        }
      }
      return;
    }
    default: checked = false;
  }
  if (!checked) return;
  const double margin = 0.02 * s.F1 + tol;
  for (size_t j : run) {
    if (h.f[j] < floor + margin || h.d[j] < leftmost) break;
    const double change = k * (h.d[j] - xa);
    EXPECT_NEAR(h.f[j], fa + change, tol + rel * std::fabs(change)) << "after the turn at step " << top << ", step " << j;
  }
}

void ExpectMember(const Typed& t, int mode, const History& h) {
  const Skeleton s = Expected(t, mode);
  const size_t n = h.d.size();
  ASSERT_GT(n, 100u);
  // Forces are printed to five digits: a tolerance of a five-hundredth of the first break force.
  const double tol = 2e-3 * s.F1;
  double reach = 0.0;
  size_t top = 0, bottom = 0;
  for (size_t i = 0; i < n; ++i) {
    reach = std::max(reach, std::fabs(h.d[i]));
    if (h.d[i] > h.d[top]) top = i;
    if (h.d[i] < h.d[bottom]) bottom = i;
  }
  // The member yields on both sides, and a trilinear one passes its second break on one.
  ASSERT_GT(h.d[top], 1.5 * s.D1);
  ASSERT_LT(h.d[bottom], -1.5 * s.D1);
  if (s.tri) {
    ASSERT_GT(reach, 1.1 * s.D2) << "the wave does not reach the third branch";
  }

  // From rest the member runs on the skeleton until its first reversal beyond the first break
  // (before that it only goes back and forth on the elastic line through the origin).
  size_t i = 0;
  for (; i < n && std::fabs(h.d[i]) <= s.D1; ++i) EXPECT_NEAR(h.f[i], s(h.d[i]), tol) << "step " << i;
  for (; i + 1 < n && std::fabs(h.d[i + 1]) > std::fabs(h.d[i]); ++i)
    EXPECT_NEAR(h.f[i], s(h.d[i]), tol) << "first excursion, step " << i;

  // Never beyond the skeleton at the largest deformation so far.
  double so = 0.0;
  for (size_t k = 0; k < n; ++k) {
    so = std::max(so, std::fabs(h.d[k]));
    EXPECT_LE(std::fabs(h.f[k]), s(so) + tol) << "step " << k;
  }
  // The rules that reach every new extreme on the skeleton (not those that aim at the mirror of
  // the other side's turning point, nor the standard ones on a trilinear skeleton).
  const bool offSkeleton = t.rule == 2 || t.rule == 8 || ((t.rule == 1 || t.rule == 7) && s.tri);
  if (!offSkeleton) {
    EXPECT_NEAR(h.f[top], s(h.d[top]), tol) << "largest deformation, step " << top;
    EXPECT_NEAR(h.f[bottom], s(h.d[bottom]), tol) << "smallest deformation, step " << bottom;
  }
  // The nonlinear elastic rule stays on the skeleton; the origin-oriented rule's force never has
  // the other sign than its deformation.
  for (size_t k = 0; k < n; ++k) {
    if (t.rule == 5) {
      EXPECT_NEAR(h.f[k], s(h.d[k]), tol) << "step " << k;
    }
    if (t.rule == 2) {
      EXPECT_GE(h.f[k] * (h.d[k] < 0.0 ? -1.0 : 1.0), -tol) << "step " << k;
    }
  }
  {
    SCOPED_TRACE("after the largest deformation");
    ExpectUnloading(t, s, h, top, tol);
  }
  {
    SCOPED_TRACE("after the smallest deformation");
    ExpectUnloading(t, s, Mirrored(h), bottom, tol);
  }
}

struct Case {
  const char* what;
  int mode;
  Typed x, y;
};

// Members whose values are each their own: a pair lost, swapped or taken without its factor
// lands elsewhere.
Typed MemberX(int rule, int skeleton) {
  Typed t;
  t.rule = rule;
  t.skeleton = skeleton;
  t.K1 = 330.0;
  // Stiffnesses and break deformations that do not agree with the forces and ratios: each mode
  // must take its own pairs.
  t.K2 = 99.0;  // 0.3 K1
  t.K3 = 9.9;   // 0.03 K1
  t.stiffnessFactor = 1.25;
  t.F1 = 100.0;
  t.F2 = 150.0;
  t.forceFactor = 1.15;
  t.D1 = 0.33;
  t.D2 = 1.1;
  t.a2 = 0.22;
  t.a3 = 0.04;
  t.constant = 0.35;
  return t;
}

Typed MemberY(int rule, int skeleton) {
  Typed t;
  t.rule = rule;
  t.skeleton = skeleton;
  t.K1 = 290.0;
  t.K2 = 72.5;  // 0.25 K1
  t.K3 = 26.1;  // 0.09 K1
  t.stiffnessFactor = 1.4;
  t.F1 = 90.0;
  t.F2 = 150.0;
  t.forceFactor = 1.3;
  t.D1 = 0.26;
  t.D2 = 0.85;
  t.a2 = 0.3;
  t.a3 = 0.07;
  t.constant = 0.6;
  return t;
}

// The same members as flexural-shear members: shear areas and modulus give the same order of
// stiffness.
Typed BeamX(int rule, int skeleton) {
  Typed t = MemberX(rule, skeleton);
  t.beam = true;
  t.G = 8000.0;
  t.K1 = 14.0;
  t.K2 = 4.2;   // 0.3 A
  t.K3 = 0.42;  // 0.03 A
  return t;
}

Typed BeamY(int rule, int skeleton) {
  Typed t = MemberY(rule, skeleton);
  t.beam = true;
  t.G = 7000.0;
  t.K1 = 16.0;
  t.K2 = 4.0;   // 0.25 A
  t.K3 = 1.44;  // 0.09 A
  return t;
}

class FrameRulesChain : public testing::TestWithParam<int> {};

TEST_P(FrameRulesChain, PrintedForcesFollowTheTypedSkeleton) {
  const int rule = GetParam();
  // The slip rule runs on a bilinear skeleton only.
  const int trilinear = rule == 4 ? 1 : 2;
  for (int mode = 0; mode <= 3; ++mode) {
    // X bilinear and Y trilinear in the even modes, the other way round in the odd ones.
    const Typed x = MemberX(rule, mode % 2 == 0 ? 1 : trilinear), y = MemberY(rule, mode % 2 == 0 ? trilinear : 1);
    SCOPED_TRACE("rule " + std::to_string(rule) + ", skeleton input mode " + std::to_string(mode));
    Chain c(Chain::FromText{}, "rules", Input(x, y, mode));
    ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
    std::string out;
    ASSERT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
    {
      SCOPED_TRACE("X member");
      ExpectMember(x, mode, MemberHistory(c, 1));
    }
    {
      SCOPED_TRACE("Y member");
      ExpectMember(y, mode, MemberHistory(c, 2));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryRule, FrameRulesChain, testing::Range(1, 14));

class FrameShearRulesChain : public testing::TestWithParam<int> {};

TEST_P(FrameShearRulesChain, PrintedShearForcesFollowTheTypedSkeleton) {
  const int rule = GetParam();
  const int trilinear = rule == 4 ? 1 : 2;
  for (int mode = 0; mode <= 3; ++mode) {
    const Typed x = BeamX(rule, mode % 2 == 0 ? 1 : trilinear), y = BeamY(rule, mode % 2 == 0 ? trilinear : 1);
    SCOPED_TRACE("rule " + std::to_string(rule) + ", skeleton input mode " + std::to_string(mode));
    Chain c(Chain::FromText{}, "shear", Input(x, y, mode));
    ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
    std::string out;
    ASSERT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
    {
      SCOPED_TRACE("X member");
      ExpectMember(x, mode, MemberHistory(c, 1));
    }
    {
      SCOPED_TRACE("Y member");
      ExpectMember(y, mode, MemberHistory(c, 2));
    }
  }
}

// A member in its place: direction (1 X, 2 Y), frame and storey (its element number).
struct Placed {
  int direction, frame, storey;
  Typed t;
};

// Two 980 kN floors on the frames X1, X2 and Y1 with one member a storey each (all members of a
// frame springs or all flexural-shear members).
std::string BuildingInput(const std::vector<Placed>& members, int mode) {
  std::string t;
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  for (const char* l : {"*Titl", "1,Frame rules, two storeys", "*Unit", "0", "*Disp", "1,1,0,0,0,0,0,0", "*Flor", "2",
                        "*Fram", "2,1", "*FramMaEl", "1,1,2,2,2", "2,1,1,2,2", "*Wave", "1", "*Grop", "1", "*Case",
                        "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp", "11,0", "*Resp", "3,4,0,0,0,0,0,0"})
    line(l);
  line("*Modl");
  line("0," + std::to_string(mode) + ",0,0,0");
  for (const char* l : {"*FlorName", "1,1,2F", "2,2,RF", "*FlorHeig", "1,1,1,350.0", "2,2,2,700.0", "*FlorWeig",
                        "1,2,980.0,980.0,0.0", "*FramName", "1,1,1,X1", "1,2,2,X2", "2,1,1,Y1", "*FrMaData",
                        "1,1,2,1,1,1", "1,1,2,2,2,2", "2,1,1,1,1,1", "2,1,1,2,2,2"})
    line(l);
  std::string model, data, type, stif, enlr1, yild, enlr2, disp, plas, eb, ebf, es, esf, esdisp, esplas;
  for (const Placed& p : members) {
    const Typed& m = p.t;
    const std::string frame = std::to_string(p.direction) + "," + std::to_string(p.frame) + "," + std::to_string(p.frame);
    const std::string k = std::to_string(p.storey);
    const std::string e = frame + "," + k + "," + k + ",";
    if (p.storey == 1) model += frame + "," + (m.beam ? "1" : "0") + ",0\r\n";
    data += e + k + "," + (p.storey == 1 ? "-1" : std::to_string(p.storey - 1)) + "," + k + ",1\r\n";
    if (m.device90 || m.gap98) {
      // Values of its own, which the definition replaces.
      type += e + "3,1\r\n";
      yild += e + "77.0,99.0\r\n";
      enlr2 += e + "1.9\r\n";
      if (m.beam) {
        eb += e + "20500.0,1.0E9\r\n";
        ebf += e + "1.7\r\n";
        es += e + "6000.0,11.0,2.0,1.0\r\n";
        esf += e + "2.2\r\n";
        esdisp += e + "1.0,2.0\r\n";
        esplas += e + "0.12,0.03,0.5\r\n";
      }
      stif += e + "1234.0,345.0,67.0\r\n";
      enlr1 += e + "3.0\r\n";
      disp += e + "9.0,19.0\r\n";
      plas += e + "0.9,0.8,0.7\r\n";
      continue;
    }
    type += e + std::to_string(m.rule) + "," + std::to_string(m.skeleton) + "\r\n";
    yild += e + Number(m.F1) + "," + Number(m.F2) + "\r\n";
    enlr2 += e + Number(m.forceFactor) + "\r\n";
    if (m.beam) {
      eb += e + "20500.0,1.0E9\r\n";
      ebf += e + "1.7\r\n";
      es += e + Number(m.G) + "," + Number(m.K1) + "," + Number(m.K2) + "," + Number(m.K3) + "\r\n";
      esf += e + Number(m.stiffnessFactor) + "\r\n";
      esdisp += e + Number(m.D1) + "," + Number(m.D2) + "\r\n";
      esplas += e + Number(m.a2) + "," + Number(m.a3) + "," + Number(m.constant) + "\r\n";
    } else {
      stif += e + Number(m.K1) + "," + Number(m.K2) + "," + Number(m.K3) + "\r\n";
      enlr1 += e + Number(m.stiffnessFactor) + "\r\n";
      disp += e + Number(m.D1) + "," + Number(m.D2) + "\r\n";
      plas += e + Number(m.a2) + "," + Number(m.a3) + "," + Number(m.constant) + "\r\n";
    }
  }
  t += "*FramModl\r\n" + model + "*FrElData\r\n" + data + "*FrElType\r\n" + type + "*FrElYild\r\n" + yild +
       "*FrElEnlr2\r\n" + enlr2;
  if (!stif.empty())
    t += "*FrElStif\r\n" + stif + "*FrElEnlr1\r\n" + enlr1 + "*FrElDisp\r\n" + disp + "*FrElPlas\r\n" + plas;
  if (!eb.empty())
    t += "*FrEBStif\r\n" + eb + "*FrEBEnlr1\r\n" + ebf + "*FrESStif\r\n" + es + "*FrESEnlr1\r\n" + esf +
         "*FrESDisp\r\n" + esdisp + "*FrESPlas\r\n" + esplas;
  for (const char* l : {"*FrElStep", "1,1,2,1,2,1", "2,1,1,1,2,1", "*ModeDamp1", "1,4,0.02", "*WaveData",
                        "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "1,2,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime"})
    line(l);
  line("1,0.0," + Number(kEnd) + "," + Number(kStep) + ",1,0.0," + Number(kEnd) + "," + Number(kStep));
  line("*CaseWave");
  line("1,1,1");
  return t;
}

// A member with every value scaled: `s` for the stiffnesses, `f` for the forces.
Typed Scaled(Typed t, double s, double f) {
  t.K1 *= s, t.K2 *= s, t.K3 *= s, t.F1 *= f, t.F2 *= f;
  t.D1 *= f / s, t.D2 *= f / s;
  return t;
}

// Members of six rules, each with values of its own, in three frames and two storeys: a value
// read for the wrong frame, element or direction lands on another member's skeleton.
TEST(FrameRulesBuilding, EveryMemberFollowsItsOwnValues) {
  for (int mode : {0, 3}) {
    const bool first = mode == 0;
    // The first storey carries both floors (two members side by side in X), the second one.
    const std::vector<Placed> members = {
        {1, 1, 1, Scaled(MemberX(first ? 7 : 1, 2), 1.1, 1.2)},
        {1, 1, 2, Scaled(MemberY(first ? 10 : 6, 1), 0.8, 0.55)},
        {1, 2, 1, Scaled(BeamY(first ? 11 : 12, 1), 0.9, 0.95)},
        {1, 2, 2, Scaled(BeamX(first ? 3 : 9, 2), 0.85, 0.5)},
        {2, 1, 1, Scaled(MemberY(first ? 12 : 2, 2), 2.1, 2.0)},
        {2, 1, 2, Scaled(MemberX(first ? 9 : 4, 1), 1.05, 1.1)},
    };
    SCOPED_TRACE("skeleton input mode " + std::to_string(mode));
    Chain c(Chain::FromText{}, "building", BuildingInput(members, mode));
    ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
    std::string out;
    ASSERT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
    for (const Placed& p : members) {
      char file[32];
      std::snprintf(file, sizeof file, "/History(1)/El-%s%02d%02d.csv", p.direction == 1 ? "X" : "Y", p.frame, p.storey);
      SCOPED_TRACE(file);
      History h;
      for (const auto& row : HistoryRows(c.data + file, 1)) {
        h.d.push_back(row[3]);
        h.f.push_back(row[4]);
      }
      ExpectMember(p.t, mode, h);
    }
  }
}

// Members whose enlargement factors and rule constant are left out take 1, 1 and 0: the rules
// that read the constant, on springs and on flexural-shear members.
TEST(FrameRulesChainBlanks, LeftOutValuesTakeTheirDefaults) {
  for (int rule : {9, 10, 11, 12}) {
    for (bool beam : {false, true}) {
      Typed x = beam ? BeamX(rule, 1) : MemberX(rule, 1), y = beam ? BeamY(rule, 2) : MemberY(rule, 2);
      // Values that still yield the members without their factors.
      x.F1 /= 1.15, x.F2 /= 1.15, y.F1 /= 1.3, y.F2 /= 1.3;
      x.K1 *= 1.25, x.K2 *= 1.25, x.K3 *= 1.25, y.K1 *= 1.4, y.K2 *= 1.4, y.K3 *= 1.4;
      x.blanks = y.blanks = true;
      SCOPED_TRACE("rule " + std::to_string(rule) + (beam ? ", flexural-shear members" : ", springs"));
      Chain c(Chain::FromText{}, "blanks", Input(x, y, 0));
      ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
      std::string out;
      ASSERT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
      x.stiffnessFactor = y.stiffnessFactor = x.forceFactor = y.forceFactor = 1.0;
      x.constant = y.constant = 0.0;
      {
        SCOPED_TRACE("X member");
        ExpectMember(x, 0, MemberHistory(c, 1));
      }
      {
        SCOPED_TRACE("Y member");
        ExpectMember(y, 0, MemberHistory(c, 2));
      }
    }
  }
}

// Members on a gap definition, whose type field and own skeleton say otherwise. (Springs only: a
// flexural-shear member finds its shear deformation through the shear spring's tangent, which is
// zero across the gap, and the run stops, reported, at once.)
TEST(FrameGapDefinitionChain, PrintedForcesFollowTheDefinition) {
  for (int mode = 0; mode <= 3; ++mode) {
    Typed x = MemberX(mode % 2 == 0 ? 3 : 9, 1), y = MemberY(mode % 2 == 0 ? 11 : 2, 2);
    x.gap98 = y.gap98 = true;
    x.gap = 0.15;
    y.gap = 0.4;
    // The definition's own values, apart from the member's.
    x.K1 = 430.0, x.F1 = 110.0, x.F2 = 160.0, x.a2 = 0.18, x.a3 = 0.05;
    y.K1 = 380.0, y.F1 = 125.0, y.F2 = 175.0, y.a2 = 0.26, y.a3 = 0.06;
    SCOPED_TRACE("skeleton input mode " + std::to_string(mode));
    Chain c(Chain::FromText{}, "gaps", Input(x, y, mode));
    ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
    std::string out;
    ASSERT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
    x.rule = y.rule = 13;
    {
      SCOPED_TRACE("X member");
      ExpectMember(x, mode, MemberHistory(c, 1));
    }
    {
      SCOPED_TRACE("Y member");
      ExpectMember(y, mode, MemberHistory(c, 2));
    }
  }
}

// Members on the TAKEDA model's rule: the desktop gives them a restoring-force definition of code
// 82 whose values are all left to the member, springs and flexural-shear members alike; the
// enlargement factors count once.
TEST(FrameTakedaChain, PrintedForcesFollowTheMembersOwnValues) {
  for (bool beam : {false, true}) {
    for (int mode = 0; mode <= 3; ++mode) {
      Typed x = beam ? BeamX(kTakeda, 2) : MemberX(kTakeda, 2), y = beam ? BeamY(kTakeda, 2) : MemberY(kTakeda, 2);
      // Only what the skeleton input mode reads, as the member's input gives it.
      x.modeOnly = y.modeOnly = true;
      SCOPED_TRACE(std::string(beam ? "flexural-shear members" : "springs") + ", skeleton input mode " +
                   std::to_string(mode));
      Chain c(Chain::FromText{}, "takeda", Input(x, y, mode));
      ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
      std::string out;
      ASSERT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
      {
        SCOPED_TRACE("X member");
        ExpectMember(x, mode, MemberHistory(c, 1));
      }
      {
        SCOPED_TRACE("Y member");
        ExpectMember(y, mode, MemberHistory(c, 2));
      }
    }
  }
}

// Members on a device definition of code 90, which becomes the standard rule on the skeleton the
// definition gives: springs and flexural-shear members.
TEST(FrameDevice90Chain, PrintedForcesFollowTheDefinition) {
  for (bool beam : {false, true}) {
    Typed x = MemberX(1, 1), y = MemberY(1, 2);
    x.beam = y.beam = beam;
    x.device90 = y.device90 = true;
    // Per unit: half the members' own order of stiffness and strength.
    x.K1 = 170.0, x.F1 = 50.0, x.F2 = 80.0;
    y.K1 = 150.0, y.F1 = 45.0, y.F2 = 75.0;
    SCOPED_TRACE(beam ? "flexural-shear members" : "springs");
    Chain c(Chain::FromText{}, "device90", Input(x, y, 0));
    ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
    std::string out;
    ASSERT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
    {
      SCOPED_TRACE("X member");
      ExpectMember(x, 0, MemberHistory(c, 1));
    }
    {
      SCOPED_TRACE("Y member");
      ExpectMember(y, 0, MemberHistory(c, 2));
    }
  }
}

// Not rule 13: its slip runs at zero stiffness, and a flexural-shear member finds its shear
// deformation from the force through the shear spring's tangent (the run stops, reported, as soon
// as that tangent is zero).
INSTANTIATE_TEST_SUITE_P(EveryRule, FrameShearRulesChain, testing::Range(1, 13));

}  // namespace

namespace {

// Word 65 (the fifth value of "*Resp") says whence a member takes its direction of motion at each
// step: 0 from the sign of the step's deformation increment, 1 from the sign of its deformation
// velocity at the end of the step. They part at a step within which the member turned back on its
// skeleton: its deformation still grew over the step while it ended moving the other way. Taking
// the increment, the standard rule sees no turn there and the member ends the step on its
// skeleton. Taking the velocity, the rule turns within the step: from the point where the motion
// of the step before, at its acceleration, stops (within the step, and not short of the step's
// ends), on the skeleton's second slope, and down the elastic slope to the step's end. Where that
// point lies beyond the step's end the member ends the step below its skeleton.
TEST(FrameDirectionWordChain, TurningStepFollowsTheChosenDirection) {
  const Typed x = MemberX(1, 1), y = MemberY(1, 1);
  const Skeleton s = Expected(x, 0);
  for (int word : {0, 1}) {
    SCOPED_TRACE("word 65 = " + std::to_string(word));
    std::string text = Input(x, y, 0);
    const std::string resp = "*Resp\r\n3,4,0,0,0,0,0,0", chosen = "*Resp\r\n3,4,0,0," + std::to_string(word) + ",0,0,0";
    ASSERT_NE(text.find(resp), std::string::npos);
    text.replace(text.find(resp), resp.size(), chosen);
    // A step of 0.02 s: a turn early within a step, where the two words part most, comes often.
    const double step = 0.02;
    const std::string times = "1,0.0," + Number(kEnd) + "," + Number(kStep) + ",1,0.0," + Number(kEnd) + "," +
                              Number(kStep),
                      longer = "1,0.0," + Number(kEnd) + "," + Number(step) + ",1,0.0," + Number(kEnd) + "," +
                               Number(step);
    ASSERT_NE(text.find(times), std::string::npos);
    text.replace(text.find(times), times.size(), longer);
    size_t turns = 0, below = 0;
    Chain c(Chain::FromText{}, "direction", text);
    ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
    std::string out;
    ASSERT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
    const History printed = MemberHistory(c, 1);
    // The member's deformation velocity and acceleration: the floor's, in X.
    std::vector<double> velocity, acceleration;
    for (const auto& row : HistoryRows(c.data + "/History(1)/Fl-01.csv", 1)) {
      acceleration.push_back(row[3]);
      velocity.push_back(row[4]);
    }
    ASSERT_EQ(velocity.size(), printed.d.size());
    ASSERT_GT(printed.d.size(), 100u);
    const double tol = 2e-4 * std::fabs(s.F1) + 1e-3;
    // Both sides: the rule and the skeleton are symmetric.
    for (int side : {1, -1}) {
      const History h = side == 1 ? printed : Mirrored(printed);
      std::vector<double> v = velocity, a = acceleration;
      for (size_t n = 0; n < v.size(); ++n) {
        v[n] *= side;
        a[n] *= side;
      }
      for (size_t n = 1; n < h.d.size(); ++n) {
        if (!(h.d[n] > h.d[n - 1] && h.d[n - 1] > s.D1 && v[n] < 0.0 && v[n - 1] > 0.0)) continue;
        if (std::fabs(h.f[n - 1] - s(h.d[n - 1])) > tol) continue;
        ++turns;
        SCOPED_TRACE("step " + std::to_string(n) + (side == 1 ? ", positive side" : ", negative side"));
        double expected = s(h.d[n]);
        if (word == 1) {
          const double t = std::clamp(-v[n - 1] / a[n - 1], 0.0, step);
          double xr = h.d[n - 1] + v[n - 1] * t + a[n - 1] * t * t / 2.0;
          double Fr = h.f[n - 1] + s.K2 * (xr - h.d[n - 1]);
          xr = std::max({xr, h.d[n], h.d[n - 1]});
          Fr = std::max({Fr, s(h.d[n]), h.f[n - 1]});
          expected = Fr + s.k0 * (h.d[n] - xr);
          if (expected < s(h.d[n]) - tol) ++below;
        }
        EXPECT_NEAR(h.f[n], expected, tol);
      }
    }
    EXPECT_GT(turns, 0u);
    if (word == 1) {
      EXPECT_GT(below, 0u);
    }
    std::printf("word 65 = %d: %zu steps turned within themselves on the skeleton, %zu ended below it\n", word, turns,
                below);
  }
}

}  // namespace

namespace {

// The member's law as the rule describes it, on the skeleton worked out from the typed values.
framelaw::Law LawOf(const Typed& t, int mode) {
  const Skeleton s = Expected(t, mode);
  framelaw::Member m;
  m.k0 = s.k0, m.a2 = s.a2, m.a3 = s.a3, m.r = t.constant;
  m.F1 = s.F1, m.F2 = s.F2, m.D1 = s.D1, m.D2 = s.D2;
  m.tri = s.tri;
  return framelaw::Law(t.rule, m);
}

class FrameRulesChainLaw : public testing::TestWithParam<int> {};

// Runs members `x` and `y` in skeleton input mode `mode` through the chain and holds each
// member's printed force at every step against the law `lawOf(member)` makes, driven by the
// printed deformations and the floor's relative velocity and acceleration, within 0.2 % of
// the member's first break force; three steps off end a member's comparison.
template <typename MakeLaw>
void ExpectPrintedForcesFollow(const Typed& x, const Typed& y, int mode, const char* name, MakeLaw lawOf) {
  Chain c(Chain::FromText{}, name, Input(x, y, mode));
  ASSERT_NO_FATAL_FAILURE(c.RunThroughResponse());
  std::string out;
  ASSERT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
  const auto floor = HistoryRows(c.data + "/History(1)/Fl-01.csv", 1);
  for (int direction : {1, 2}) {
    const Typed& t = direction == 1 ? x : y;
    SCOPED_TRACE(direction == 1 ? "X member" : "Y member");
    const History h = MemberHistory(c, direction);
    ASSERT_EQ(floor.size(), h.d.size());
    auto law = lawOf(t);
    const double tol = 2e-3 * Expected(t, mode).F1;
    // Relative acceleration and velocity of the floor in the member's direction.
    const size_t column = direction == 1 ? 3 : 7;
    double v = 0.0, a = 0.0;
    int off = 0;
    for (size_t n = 0; n < h.d.size() && off < 3; ++n) {
      const double want = law.Step(h.d[n], v, a, kStep);
      v = floor[n][column + 1], a = floor[n][column];
      if (std::fabs(h.f[n] - want) > tol) {
        ++off;
        ADD_FAILURE() << "step " << n << ": deformation " << h.d[n] << ", printed " << h.f[n] << ", law " << want;
      }
    }
  }
}

// The printed deformations drive the law, with the floor's velocity and acceleration at each
// step's end placing the turns within steps; the printed forces must follow it at every step.
// What the chain adds to the rule on its own: the typed values, their factors and input mode
// reaching the rule, the member's motion handed to it, and the printing.
TEST_P(FrameRulesChainLaw, PrintedForcesFollowTheLawStepByStep) {
  const int rule = GetParam();
  const int trilinear = rule == 4 ? 1 : 2;
  for (int mode : {0, 3}) {
    const Typed x = MemberX(rule, mode == 0 ? 1 : trilinear), y = MemberY(rule, mode == 0 ? trilinear : 1);
    SCOPED_TRACE("rule " + std::to_string(rule) + ", skeleton input mode " + std::to_string(mode));
    ExpectPrintedForcesFollow(x, y, mode, "law", [mode](const Typed& t) { return LawOf(t, mode); });
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, FrameRulesChainLaw, testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13));

// The pinching rule has a law of its own; its rule constant sets the pinching force and the
// unloading stiffness.
TEST(FrameModifiedPsChainLaw, PrintedForcesFollowTheLawStepByStep) {
  for (int mode : {0, 3}) {
    const Typed x = MemberX(11, mode == 0 ? 1 : 2), y = MemberY(11, mode == 0 ? 2 : 1);
    SCOPED_TRACE("skeleton input mode " + std::to_string(mode));
    ExpectPrintedForcesFollow(x, y, mode, "pslaw", [mode](const Typed& t) {
      const Skeleton s = Expected(t, mode);
      framelaw::Member m;
      m.k0 = s.k0, m.a2 = s.a2, m.a3 = s.a3, m.r = t.constant;
      m.F1 = s.F1, m.F2 = s.F2, m.D1 = s.D1, m.D2 = s.D2;
      m.tri = s.tri;
      return framelaw::ModifiedPsLaw(m);
    });
  }
}

}  // namespace

namespace {

// Members on the TAKEDA model: the desktop's definition of code 82 leaves every value to the
// member, which the spring of code 80 then runs with: the member's skeleton (two segments
// beyond the elastic line, with the member's slopes), its rule constant as the exponent of the
// unloading stiffness, and the definition's default lower bound factor 0.7 of the reloading
// stiffness. The printed deformations and the floor's motion drive that law. (Springs: a
// flexural-shear member's shear deformation is found within the chain, not printed.)
TEST(FrameTakedaChainLaw, PrintedForcesFollowTheLawStepByStep) {
  for (int mode : {0, 3}) {
    Typed x = MemberX(kTakeda, 2), y = MemberY(kTakeda, 2);
    x.modeOnly = y.modeOnly = true;
    SCOPED_TRACE("skeleton input mode " + std::to_string(mode));
    ExpectPrintedForcesFollow(x, y, mode, "takedalaw", [mode](const Typed& t) {
      const Skeleton s = Expected(t, mode);
      framelaw::Spring80 p;
      p.n = 2, p.mirror = false;
      p.k0 = s.k0, p.a1 = s.a2, p.a2 = s.a3, p.a3 = 0.0;
      p.x1 = s.D1, p.F1 = s.F1, p.x2 = s.D2, p.F2 = s.F2, p.x3 = 0.0, p.F3 = 0.0;
      p.alpha = t.constant, p.mu = 0.7;
      return framelaw::Law80(p);
    });
  }
}

}  // namespace
