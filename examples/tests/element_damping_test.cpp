// Damping as the engineer sets it, on a yielding storey, through the whole chain: every damping
// type with ratios, periods, coefficients and factors of its own (none of them a default), the
// damping matrix kept from the start of the case or rebuilt from the tangent stiffness (and from
// the tangent's frequencies), and both damping forces. A one-storey building is a bilinear
// oscillator whose damping coefficient follows from the type's own rule and the storey's branch;
// its motion is worked out here by the scheme the run is told to follow and, finely, by the
// textbook method, and the run's drift and damping energy must follow it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "chain_run.h"

namespace {

using chaintest::Chain;
using chaintest::Number;
using chaintest::RunStoreys;
using chaintest::StoreyControlText;
using chaintest::StoreyElement;
using chaintest::StoreyFrameText;
using chaintest::StoreyRun;
using testsupport::ReplaceAll;

constexpr double kEnd = 4.0;
constexpr double kStep = 0.002;
constexpr double kPi = 3.141592653589793;
constexpr double kFloorMass = 0.0010204081632653062;  // a floor's mass per unit of weight, 1/980

// The storey's damping values as typed, each its own, so that a value taken for another shows.
constexpr double kModeRatio = 0.031;                    // *ModeDamp1
constexpr double kFloorRatio = 0.043, kFloorY = 0.019;  // *FlorDamp3, X then Y
constexpr double kAlpha = 0.27, kBeta = 0.0017;         // *MatrDamp2
constexpr double kElementRatio = 0.057;                 // *FrElDamp4, first column
constexpr double kElementPeriod = 0.41;                 // *FrElDamp4, second column
constexpr double kElementCoefficient = 2.9;             // *FrElDamp5 in kN s/cm (over 9.80665 in tf)

// One storey: a floor of `weight` on a spring of stiffness k breaking at fy with a second slope of
// 0.1 k (the standard rule on a bilinear skeleton).
struct Storey {
  bool tf = false;
  double weight() const { return tf ? 100.0 : 980.0; }
  double k() const { return tf ? 40.0 : 400.0; }
  double fy() const { return 0.12 * weight(); }
  double coefficient() const { return tf ? kElementCoefficient / 9.80665 : kElementCoefficient; }
};

// How the run is damped: `DampingType`, when the damping matrix is rebuilt (0 never, 1 from the
// tangent stiffness, 2 also from the tangent's frequencies) and the damping force (0 C v, 1 summed
// C dv).
struct Way {
  int type = 11;
  int rebuild = 0;
  int force = 0;
  Storey storey;
  int integrator = 4;  // Newmark's beta 1/4, or 0: Runge-Kutta
  int placement = 0;   // of the frames' matrices: through their levels (0), or their springs one by one (1)
};

std::string WayName(const Way& w) {
  return "type " + std::to_string(w.type) + ", rebuild " + std::to_string(w.rebuild) + ", force " +
         std::to_string(w.force) + (w.storey.tf ? ", tf" : ", kN");
}

std::string Input(const Way& w) {
  const Storey& s = w.storey;
  std::string t;
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  line("C Damping " + WayName(w));
  t += StoreyControlText("Damping", 1, s.tf);
  line("*Damp");
  line(std::to_string(w.type) + ",0");
  line("*Resp");
  line("3," + std::to_string(w.integrator) + ",0,0,0,0," + std::to_string(w.rebuild) + "," + std::to_string(w.force));
  line("*Modl");
  line("0,0,0,0,0");
  t += StoreyFrameText(1, Number(s.weight()));
  t += "*FrElType\r\n" + StoreyElement(1) + ",1,1\r\n";
  t += "*FrElStif\r\n" + StoreyElement(1) + "," + Number(s.k()) + "\r\n";
  t += "*FrElYild\r\n" + StoreyElement(1) + "," + Number(s.fy()) + "\r\n";
  t += "*FrElPlas\r\n" + StoreyElement(1) + ",0.1\r\n";
  t += "*FrElDamp4\r\n" + StoreyElement(1) + "," + Number(kElementRatio) + "," + Number(kElementPeriod) + "\r\n";
  t += "*FrElDamp5\r\n" + StoreyElement(1) + "," + Number(s.coefficient()) + "\r\n";
  line("*FrElStep");
  line("1,1,1,1,1,1");
  line("*ModeDamp1");
  line("1,1," + Number(kModeRatio));
  line("*FlorDamp3");
  line("1,1," + Number(kFloorRatio) + "," + Number(kFloorY) + ",0.0");
  line("*MatrDamp2");
  line(Number(kAlpha) + "," + Number(kBeta));
  line("*WaveData");
  line("1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0");
  line("*WaveTime");
  line("1,0.0," + Number(kEnd) + "," + Number(kStep) + ",1,0.0," + Number(kEnd) + "," + Number(kStep));
  line("*CaseWave");
  line("1,1,1");
  return t;
}

// What the damping matrix of a way is built from when the storey's tangent is kt: the stiffness
// and the circular frequency's stiffness (kt only where the way rebuilds from it).
struct Basis {
  double stiffness, frequency;
};
Basis BasisOf(const Way& w, double k, double kt) {
  switch (w.rebuild) {
    case 1: return {kt, k};
    case 2: return {kt, kt};
    default: return {k, k};
  }
}

// The damping coefficient of the storey by the way's rule, with the mass m, the initial stiffness
// k, the first period T1 the eigenvalue program found and the storey's tangent kt: the stiffness
// and the frequency enter each rule as its own formula says (stiffness-proportional: 2h/w K; the
// element period rules: the element's stiffness; the modal rules: the frequency only).
double WayCoefficient(const Way& w, double m, double k, double T1, double kt) {
  const Basis b = BasisOf(w, k, kt);
  const double wb = std::sqrt(b.frequency / m);
  switch (w.type) {
    case 1: return 2.0 * kModeRatio * wb * m;
    case 2: return 2.0 * kModeRatio / wb * b.stiffness;
    case 4: return kAlpha * m + kBeta * b.stiffness;
    case 11: return 2.0 * kModeRatio * wb * m;
    case 21: return b.stiffness * kElementRatio * T1 / kPi;
    case 22: return b.stiffness * kElementRatio * kElementPeriod / kPi;
    // The element-wise matrix h kt weighed against kt gives h whatever the branch.
    case 23: return 2.0 * kElementRatio * wb * m;
    case 24: return 2.0 * kFloorRatio * wb * m;
    case 31: return w.storey.coefficient();
    default: return 0.0;
  }
}

// The bilinear oscillator (mass m, stiffness k, yield force fy, second slope alpha k: a
// chaintest::BilinearSpring) from rest under the ground acceleration given every dt (linear in
// between), by Newmark's average acceleration with Newton iterations on the return mapping, `sub`
// steps to each interval. Its damping coefficient is `coefficient`(tangent) with the tangent of the
// state at the start of each interval, as the run rebuilds its matrices once a step after a change
// of branch; the damping force is c v (force 0) or the sum of c dv (force 1). Gives the
// displacement at each time of the ground's and the damping work up to it.
struct Motion {
  std::vector<double> u, work;
  double reach = 0.0;           // the largest deformation of the yielding spring where one is followed apart
  double largestDamping = 0.0;  // the largest damping force of the floor
};
template <typename Coefficient>
Motion Oscillator(double m, double k, double fy, double alpha, const std::vector<double>& ground, double dt, int sub,
                  int forceMode, Coefficient&& coefficient) {
  const double h = dt / sub;
  chaintest::BilinearSpring spring{k, fy, alpha};
  double u = 0.0, v = 0.0, a = ground.empty() ? 0.0 : -ground[0], fd = 0.0, work = 0.0;
  double tangentNow = k;
  Motion out;
  out.u.push_back(0.0);
  out.work.push_back(0.0);
  for (size_t n = 0; n + 1 < ground.size(); ++n) {
    const double c = coefficient(tangentNow);
    for (int j = 1; j <= sub; ++j) {
      const double g = ground[n] + (ground[n + 1] - ground[n]) * j / sub;
      auto damping = [&](double vn) { return forceMode == 0 ? c * vn : fd + c * (vn - v); };
      double x = u + h * v + h * h / 4.0 * a;
      for (int iteration = 0; iteration < 50; ++iteration) {
        const double an = (x - u - h * v - h * h / 4.0 * a) * 4.0 / (h * h), vn = v + h / 2.0 * (a + an);
        chaintest::BilinearSpring tried = spring;
        double tangent = k;
        const double residual = m * (an + g) + damping(vn) + tried.Force(x, tangent);
        if (std::fabs(residual) <= 1e-12 * fy) break;
        x -= residual / (4.0 * m / (h * h) + 2.0 * c / h + tangent);
      }
      const double an = (x - u - h * v - h * h / 4.0 * a) * 4.0 / (h * h), vn = v + h / 2.0 * (a + an);
      spring.Force(x, tangentNow);
      const double fdn = damping(vn);
      work += (x - u) * (fd + fdn) / 2.0;
      fd = fdn;
      v = vn;
      u = x;
      a = an;
      if (j == sub) {
        out.u.push_back(u);
        out.work.push_back(work);
      }
    }
  }
  return out;
}

// A storey spring on the standard rule with a bilinear skeleton (a chaintest::BilinearSpring), its
// force and the slope of its branch.
struct Spring {
  chaintest::BilinearSpring law;
  double force = 0.0, tangent = 0.0;
  // The force at the deformation x by the rule; true when the branch changed.
  bool Step(double x) {
    double nowTangent = law.k;
    force = law.Force(x, nowTangent);
    const bool changed = nowTangent != tangent;
    tangent = nowTangent;
    return changed;
  }
};

// The run's own scheme as the response program is told to run it, written out here for one floor
// of mass m on springs side by side: Newmark's average acceleration in the acceleration form on the
// full residual, each spring's force by its rule after every step, and a rebuild at the start of
// the step after any spring's branch changed: the tangent stiffness and the damping coefficient
// `coefficient`(the springs' tangents) of those branches, the restoring force reset to the
// springs' forces. The damping force is C v (force 0) or the sum of C dv (force 1). The step at
// output time t takes the ground acceleration printed at t. Gives the displacement after each
// step and the damping energy as the run sums it (the input and kinetic energies by the rectangle
// rule with the new velocity, less the springs' energy).
template <typename Coefficient>
Motion PrescribedSprings(double m, std::vector<Spring> springs, const std::vector<double>& ground, double dt,
                         int forceMode, Coefficient&& coefficient) {
  std::vector<double> tangents;
  double K = 0.0;
  for (Spring& s : springs) {
    s.tangent = s.law.k;
    tangents.push_back(s.law.k);
    K += s.law.k;
  }
  double a = 0.0, v = 0.0, x = 0.0, fd = 0.0, fs = 0.0, C = coefficient(tangents), force = 0.0;
  double input = 0.0, kinetic = 0.0, strain = 0.0;
  bool changed = false;
  Motion out;
  for (double g : ground) {
    if (changed) {
      K = 0.0;
      for (size_t i = 0; i < springs.size(); ++i) {
        tangents[i] = springs[i].tangent;
        K += tangents[i];
      }
      C = coefficient(tangents);
      fs = force;
      changed = false;
    }
    const double r = -(m * (a + g) + dt * C * a + K * (dt * v + dt * dt / 2.0 * a) + fd + fs);
    const double da = r / (m + dt / 2.0 * C + dt * dt / 4.0 * K);
    const double dx = dt * v + dt * dt / 2.0 * a + dt * dt / 4.0 * da, dv = dt * a + dt / 2.0 * da;
    a += da;
    v += dv;
    x += dx;
    fd = forceMode == 0 ? C * v : fd + C * dv;
    out.largestDamping = std::max(out.largestDamping, std::fabs(fd));
    fs += K * dx;
    double now = 0.0;
    for (Spring& s : springs) {
      changed = s.Step(x) || changed;
      now += s.force;
    }
    strain += (force + now) / 2.0 * dx;
    force = now;
    input -= dt * v * m * g;
    kinetic += dt * v * m * a;
    out.u.push_back(x);
    out.work.push_back(input - kinetic - strain);
  }
  return out;
}

// One spring.
template <typename Coefficient>
Motion Prescribed(double m, double k, double fy, double alpha, const std::vector<double>& ground, double dt,
                  int forceMode, Coefficient&& coefficient) {
  return PrescribedSprings(m, {Spring{{k, fy, alpha}}}, ground, dt, forceMode,
                           [&](const std::vector<double>& tangents) { return coefficient(tangents[0]); });
}

double Peak(const std::vector<double>& x) {
  double most = 0.0;
  for (double v : x) most = std::max(most, std::fabs(v));
  return most;
}

double Gap(const std::vector<double>& x, const std::vector<double>& y) {
  double gap = 0.0;
  for (size_t t = 0; t < x.size() && t < y.size(); ++t) gap = std::max(gap, std::fabs(x[t] - y[t]));
  return gap;
}

// Every type, each way of rebuilding its matrix and each damping force. The run follows the scheme
// it is told to run, written out above with the damping coefficient of the way's rule, to the
// printed digits: its drift at every step and its damping energy within 2e-4 of their peaks. The
// same scheme damped the other way (the matrix kept where it is rebuilt, rebuilt where it is
// kept) lies at least 20 times as far off wherever the rule gives the yielding storey another
// coefficient, so a matrix that failed to follow the branch, or followed it where it must not,
// shows. And that scheme is sound: the oscillator integrated finely with the same rule lies
// within 2.5 % of the drift's peak (the rebuild a step after a change of branch is of the first
// order in the step, and a coefficient that drops to a tenth makes the most of it).
class YieldingStorey : public testing::TestWithParam<Way> {};

TEST_P(YieldingStorey, FollowsItsSchemeDampedByItsRule) {
  const Way w = GetParam();
  SCOPED_TRACE(WayName(w));
  const StoreyRun run = RunStoreys("damping", Input(w), 1, 1);
  ASSERT_TRUE(run.ran);
  ASSERT_EQ(run.store.order, 1);
  ASSERT_EQ(run.drift.size(), 1u);
  ASSERT_EQ(run.ground.size(), run.drift[0].size());
  ASSERT_EQ(run.energy.size(), run.drift[0].size());
  EXPECT_EQ(run.warnings, std::vector<std::string>{});
  const Storey& s = w.storey;
  const double m = run.store.mass.at(0), k = s.k(), T1 = run.store.periods.at(0), alpha = 0.1, kt = alpha * k;
  EXPECT_NEAR(m, s.weight() / 980.0, 1e-12 * m);
  EXPECT_NEAR(T1, 2.0 * kPi * std::sqrt(m / k), 1e-6 * T1);
  auto rule = [&](double tangent) { return WayCoefficient(w, m, k, T1, tangent); };
  // The eigenvalue program's damping is the rule's at the initial stiffness.
  EXPECT_NEAR(run.store.damping.at(0), rule(k), 1e-9 * rule(k));

  const Motion want = Prescribed(m, k, s.fy(), alpha, run.ground, kStep, w.force, rule);
  ASSERT_EQ(want.u.size(), run.drift[0].size());
  const double peak = Peak(want.u);
  EXPECT_GT(peak, 3.0 * s.fy() / k) << "it yields";
  const double gap = Gap(run.drift[0], want.u);
  EXPECT_LE(gap, 2e-4 * peak);
  // Printed in kN m (tf m).
  std::vector<double> e3;
  for (const auto& row : run.energy) e3.push_back(100.0 * row[3]);
  const double energyGap = Gap(e3, want.work);
  EXPECT_LE(energyGap, 2e-4 * Peak(want.work));

  Way other = w;
  other.rebuild = w.rebuild == 0 ? 1 : 0;
  auto otherRule = [&](double tangent) { return WayCoefficient(other, m, k, T1, tangent); };
  double otherGap = 0.0;
  if (std::fabs(otherRule(kt) - rule(kt)) > 0.2 * rule(kt)) {
    otherGap = Gap(run.drift[0], Prescribed(m, k, s.fy(), alpha, run.ground, kStep, w.force, otherRule).u);
    EXPECT_GT(otherGap, 20.0 * 2e-4 * peak) << "the test tells the two ways apart";
  }
  const double oscillatorGap = Gap(want.u, Oscillator(m, k, s.fy(), alpha, run.ground, kStep, 10, w.force, rule).u);
  EXPECT_LE(oscillatorGap, 0.025 * peak);
  std::printf("%-36s c %.4f to %.4f: drift %.1e, energy %.1e, other way %.4f, oscillator %.4f of the peak\n",
              WayName(w).c_str(), rule(k), rule(kt), gap / peak, energyGap / Peak(want.work), otherGap / peak,
              oscillatorGap / peak);
}

Way W(int type, int rebuild, int force = 0, bool tf = false) {
  Way w;
  w.type = type;
  w.rebuild = rebuild;
  w.force = force;
  w.storey.tf = tf;
  return w;
}

INSTANTIATE_TEST_SUITE_P(
    EveryTypeRebuildAndForce, YieldingStorey,
    testing::Values(W(1, 0), W(1, 2, 1), W(2, 0), W(2, 1), W(2, 1, 1), W(2, 2), W(4, 0, 1), W(4, 1), W(4, 2, 1, true),
                    W(11, 1), W(11, 2), W(21, 0), W(21, 1), W(21, 1, 1, true), W(22, 0, 0, true), W(22, 1), W(22, 1, 1),
                    W(22, 2), W(23, 1), W(23, 2, 1), W(24, 0), W(24, 2), W(31, 0), W(31, 2, 1, true)),
    [](const testing::TestParamInfo<Way>& info) {
      const Way& w = info.param;
      return "Type" + std::to_string(w.type) + "Rebuild" + std::to_string(w.rebuild) + "Force" +
             std::to_string(w.force) + (w.storey.tf ? "Tf" : "Kn");
    });

// ---- One storey on two frames that yield apart --------------------------------------------------

// A floor of 980 kN on the X frames X1 and X2, one spring each with its own stiffness, strength,
// damping ratio and period: X2's spring is the stiffer and yields the later and the less, so that
// the frames change branch at other steps.
struct FrameSpring {
  double k, fy, h, T;
};
const FrameSpring kFrames[2] = {{250.0, 70.0, 0.043, 0.52}, {380.0, 190.0, 0.071, 0.23}};

std::string TwoFramesInput(const Way& w) {
  std::string t;
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  for (const std::string& l :
       {std::string("*Titl"), std::string("1,Two frames"), std::string("*Unit"), std::string("0"), std::string("*Disp"),
        std::string("1,0,0,0,0,0,0,0"), std::string("*Flor"), std::string("1"), std::string("*Fram"),
        std::string("2,0"), std::string("*FramMaEl"), std::string("1,1,2,1,1"), std::string("*Wave"),
        std::string("1"), std::string("*Grop"), std::string("1"), std::string("*Case"), std::string("1,1,1"),
        std::string("*Matr"), std::string("0,0,0"), std::string("*Eign"), std::string("1")})
    line(l);
  line("*Damp");
  line(std::to_string(w.type) + ",0");
  line("*Resp");
  line("3,4,0,0,0,0," + std::to_string(w.rebuild) + "," + std::to_string(w.force));
  line("*Modl");
  line("0,0,0,0,0");
  for (const char* l : {"*FlorName", "1,1,RF", "*FlorHeig", "1,1,1,350", "*FlorWeig", "1,1,980.0,980.0,0.0",
                        "*FramName", "1,1,1,X1", "1,2,2,X2", "*FramModl", "1,1,2,0,0", "*FrMaData",
                        "1,1,2,1,1,1", "*FrElData", "1,1,2,1,1,1,-1,1,1"})
    line(l);
  std::string type, stif, yild, plas, damp4;
  for (int f = 1; f <= 2; ++f) {
    const FrameSpring& fr = kFrames[f - 1];
    const std::string e = "1," + std::to_string(f) + "," + std::to_string(f) + ",1,1,";
    type += e + "1,1\r\n";
    stif += e + Number(fr.k) + "\r\n";
    yild += e + Number(fr.fy) + "\r\n";
    plas += e + "0.1\r\n";
    damp4 += e + Number(fr.h) + "," + Number(fr.T) + "\r\n";
  }
  t += "*FrElType\r\n" + type + "*FrElStif\r\n" + stif + "*FrElYild\r\n" + yild + "*FrElPlas\r\n" + plas +
       "*FrElDamp4\r\n" + damp4;
  for (const char* l : {"*FrElStep", "1,1,2,1,1,1", "*ModeDamp1", "1,1,0.031", "*WaveData",
                        "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime",
                        "1,0.0,4.0,0.002,1,0.0,4.0,0.002", "*CaseWave", "1,1,1"})
    line(l);
  return t;
}

// The element-wise types on the two frames, kept or rebuilt: each frame's spring adds its own
// value at its own tangent (k h T1 / pi, k h T / pi), and type 23 weighs the sum against the
// storey's tangent. The run follows the prescribed scheme within 5e-4 of its peak drift (its
// springs turn back a few hundredths of a kN apart from the rule written here, whatever the
// damping), while the scheme with the frames' values swapped lies 20 times as far off: a rebuild
// that took a frame's damping from the other frame, left the frame that changed branch as it was,
// or rebuilt one that must stay, shows.
class TwoFrames : public testing::TestWithParam<Way> {};

TEST_P(TwoFrames, EachFrameDampsByItsOwnBranch) {
  const Way w = GetParam();
  SCOPED_TRACE(WayName(w));
  const StoreyRun run = RunStoreys("twoframes", TwoFramesInput(w), 1, 1);
  ASSERT_TRUE(run.ran);
  ASSERT_EQ(run.store.order, 1);
  ASSERT_EQ(run.ground.size(), run.drift.at(0).size());
  EXPECT_EQ(run.warnings, std::vector<std::string>{});
  const double m = run.store.mass.at(0), T1 = run.store.periods.at(0), k0 = kFrames[0].k + kFrames[1].k;
  EXPECT_NEAR(T1, 2.0 * kPi * std::sqrt(m / k0), 1e-6 * T1);
  // The damping coefficient at the frames' tangents, each frame damped by its own values (or, with
  // `swapped`, by the other frame's).
  auto coefficientOf = [&](const std::vector<double>& tangents, bool swapped) {
    std::vector<double> kt = tangents;
    if (w.rebuild == 0)
      for (int f = 0; f < 2; ++f) kt[size_t(f)] = kFrames[f].k;
    double c = 0.0, K = 0.0;
    for (int f = 0; f < 2; ++f) {
      const FrameSpring& fr = kFrames[swapped ? 1 - f : f];
      K += kt[size_t(f)];
      switch (w.type) {
        case 21: c += kt[size_t(f)] * fr.h * T1 / kPi; break;
        case 22: c += kt[size_t(f)] * fr.h * fr.T / kPi; break;
        case 23: c += kt[size_t(f)] * fr.h; break;
      }
    }
    if (w.type == 23) c = 2.0 * (c / K) * std::sqrt((w.rebuild == 2 ? K : k0) / m) * m;
    return c;
  };
  auto coefficient = [&](const std::vector<double>& tangents) { return coefficientOf(tangents, false); };
  EXPECT_NEAR(run.store.damping.at(0), coefficient({kFrames[0].k, kFrames[1].k}), 1e-9 * run.store.damping.at(0));
  std::vector<Spring> springs;
  for (const FrameSpring& fr : kFrames) springs.push_back(Spring{{fr.k, fr.fy, 0.1}});
  const Motion want = PrescribedSprings(m, springs, run.ground, kStep, w.force, coefficient);
  ASSERT_EQ(want.u.size(), run.drift[0].size());
  const double peak = Peak(want.u);
  EXPECT_GT(peak, 2.0 * kFrames[1].fy / kFrames[1].k) << "both frames yield";
  const double gap = Gap(run.drift[0], want.u);
  EXPECT_LE(gap, 5e-4 * peak);
  std::vector<double> e3;
  for (const auto& row : run.energy) e3.push_back(100.0 * row[3]);
  EXPECT_LE(Gap(e3, want.work), 5e-4 * Peak(want.work));
  const double swappedGap =
      Gap(run.drift[0], PrescribedSprings(m, springs, run.ground, kStep, w.force, [&](const std::vector<double>& t) {
                          return coefficientOf(t, true);
                        }).u);
  EXPECT_GT(swappedGap, 20.0 * 5e-4 * peak) << "the test tells the frames' values apart";
  std::printf("two frames%s, %-30s drift %.1e energy %.1e, frames' values swapped %.4f of the peak\n",
              w.placement == 1 ? " (springs one by one)" : "", WayName(w).c_str(), gap / peak,
              Gap(e3, want.work) / Peak(want.work), swappedGap / peak);
}

Way SpringsOneByOne(Way w) {
  w.placement = 1;
  return w;
}

INSTANTIATE_TEST_SUITE_P(ElementWise, TwoFrames,
                         testing::Values(W(21, 1), W(22, 0), W(22, 1, 1), W(22, 2), W(23, 1), W(23, 2, 1),
                                         SpringsOneByOne(W(22, 1)), SpringsOneByOne(W(21, 0, 1))),
                         [](const testing::TestParamInfo<Way>& info) {
                           const Way& w = info.param;
                           return "Type" + std::to_string(w.type) + "Rebuild" + std::to_string(w.rebuild) + "Force" +
                                  std::to_string(w.force) + (w.placement == 1 ? "SpringsOneByOne" : "");
                         });

// ---- Multi-shear-spring storeys damped element by element ----------------------------------------

void Lines(std::string& text, std::initializer_list<std::string> lines) {
  for (const std::string& l : lines) text += l + "\r\n";
}

struct PlanFloor {
  double xc, yc, weight, inertia;  // "*FlorCord", "*FlorWeig"
};

// An elastic element from floor `lower` (0: the ground) to floor `upper` at (x, y), turned by
// `angle`, of stiffness K1 times `factor` in X and in Y, with its own damping ratio h and period T
// ("*MuSSDamp4") and coefficient c ("*MuSSDamp5").
struct PlanElement {
  int lower, upper, springs;
  double angle, x, y, stiffness, factor, h, T, c;
};

struct PlanBuilding {
  std::vector<PlanFloor> floors;
  std::vector<PlanElement> elements;
  int type = 22;
};

constexpr double kPlanEnd = 3.0;

std::string PlanText(const PlanBuilding& b) {
  const int F = static_cast<int>(b.floors.size());
  const std::string n = std::to_string(b.elements.size());
  std::string t;
  Lines(t, {"*Titl", "1,Multi-shear storeys damped element by element", "*Unit", "0", "*Disp", "1,1,1,0,0,0,0,0",
            "*Flor", std::to_string(F), "*MuSS", n});
  for (size_t e = 1; e <= b.elements.size(); ++e) {
    const std::string k = std::to_string(e);
    Lines(t, {"*MuSSShSp", k + "," + k + "," + std::to_string(b.elements[e - 1].springs)});
  }
  Lines(t, {"*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp",
            std::to_string(b.type) + ",0", "*Resp", "3,4,0,0,0,0,1,0"});
  std::string name, height, cord, weight;
  for (int f = 1; f <= F; ++f) {
    const PlanFloor& fl = b.floors[static_cast<size_t>(f - 1)];
    const std::string k = std::to_string(f) + "," + std::to_string(f) + ",";
    name += k + std::to_string(f) + "F\r\n";
    height += k + std::to_string(f) + "," + Number(350.0 * f) + "\r\n";
    cord += k + "0,0," + Number(fl.xc) + "," + Number(fl.yc) + "\r\n";
    weight += k + Number(fl.weight) + "," + Number(fl.weight) + "," + Number(fl.inertia) + "\r\n";
  }
  t += "*FlorName\r\n" + name + "*FlorHeig\r\n" + height + "*FlorCord\r\n" + cord + "*FlorWeig\r\n" + weight;
  std::string data, ecord, type, stif, enlr, damp4, damp5;
  for (size_t e = 1; e <= b.elements.size(); ++e) {
    const PlanElement& m = b.elements[e - 1];
    const std::string k = std::to_string(e) + "," + std::to_string(e) + ",";
    data += k + std::to_string(m.upper) + "," + std::to_string(m.lower < 1 ? -1 : m.lower) + "," +
            std::to_string(m.upper) + ",2\r\n";
    ecord += k + Number(m.angle) + ",0,0," + Number(m.x) + "," + Number(m.y) + "\r\n";
    type += k + "0,0\r\n";
    stif += k + Number(m.stiffness) + "\r\n";
    enlr += k + Number(m.factor) + "\r\n";
    damp4 += k + Number(m.h) + "," + Number(m.T) + "\r\n";
    damp5 += k + Number(m.c) + "\r\n";
  }
  t += "*MuSSData\r\n" + data + "*MuSSCord\r\n" + ecord + "*MuSSType\r\n" + type + "*MuSSStif\r\n" + stif +
       "*MuSSEnlr1\r\n" + enlr + "*MuSSDamp4\r\n" + damp4 + "*MuSSDamp5\r\n" + damp5;
  Lines(t, {"*ModeDamp1", "1," + std::to_string(3 * F) + ",0.02", "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0",
            "*WaveTime", "1,0.0," + Number(kPlanEnd) + ",0.01,1,0.0," + Number(kPlanEnd) + ",0.01", "*CaseWave",
            "1,1,1"});
  return t;
}

// The element's deformation in X (direction 1) or Y (2) over the freedoms X1..XF, Y1..YF,
// theta1..thetaF: a point (x, y) of floor f moves by X - (y - yc) theta and Y + (x - xc) theta.
std::vector<double> PlanDeformation(const PlanBuilding& b, const PlanElement& m, int direction) {
  const size_t F = b.floors.size();
  std::vector<double> row(3 * F, 0.0);
  for (auto [floor, sign] : {std::pair{m.upper, 1.0}, std::pair{m.lower, -1.0}}) {
    if (floor < 1) continue;
    const size_t f = static_cast<size_t>(floor - 1);
    const PlanFloor& fl = b.floors[f];
    row[(static_cast<size_t>(direction) - 1) * F + f] += sign;
    row[2 * F + f] += sign * (direction == 1 ? -(m.y - fl.yc) : m.x - fl.xc);
  }
  return row;
}

// Sum over the elements and both directions of value(element) r r' (column-major).
template <typename Value>
std::vector<double> PlanMatrix(const PlanBuilding& b, Value&& value) {
  const size_t N = 3 * b.floors.size();
  std::vector<double> A(N * N, 0.0);
  for (const PlanElement& m : b.elements) {
    const double v = value(m);
    for (int d = 1; d <= 2; ++d) {
      const std::vector<double> r = PlanDeformation(b, m, d);
      for (size_t i = 0; i < N; ++i)
        for (size_t j = 0; j < N; ++j) A[j * N + i] += v * r[i] * r[j];
    }
  }
  return A;
}

// The largest |u| per freedom by the textbook incremental Newmark method (gamma 1/2, beta 1/4)
// with the masses m (diagonal), stiffness K and damping C (column-major, symmetric), from rest
// under the ground acceleration on the freedoms whose influence is 1.
std::vector<double> NewmarkMaxima(const std::vector<double>& m, const std::vector<double>& K,
                                  const std::vector<double>& C, double dt, double end,
                                  const chaintest::ElCentro& ground, const std::vector<double>& influence) {
  const size_t N = m.size();
  std::vector<double> u(N, 0.0), v(N, 0.0), a(N, 0.0), du(N), best(N, 0.0);
  std::vector<double> Kh(N * N);
  for (size_t i = 0; i < N; ++i)
    for (size_t j = 0; j < N; ++j)
      Kh[i * N + j] = K[j * N + i] + 2.0 / dt * C[j * N + i] + (i == j ? 4.0 * m[i] / (dt * dt) : 0.0);
  const long steps = std::lround(end / dt);
  double gPrev = 0.0;
  for (long s = 1; s <= steps; ++s) {
    const double g = ground(static_cast<double>(s) * dt);
    std::vector<double> A = Kh, rhs(N);
    for (size_t i = 0; i < N; ++i) {
      double cv = 0.0;
      for (size_t j = 0; j < N; ++j) cv += C[j * N + i] * 2.0 * v[j];
      rhs[i] = -m[i] * influence[i] * (g - gPrev) + m[i] * (4.0 / dt * v[i] + 2.0 * a[i]) + cv;
    }
    for (size_t col = 0; col < N; ++col)
      for (size_t row = col + 1; row < N; ++row) {
        const double f = A[row * N + col] / A[col * N + col];
        for (size_t j = col; j < N; ++j) A[row * N + j] -= f * A[col * N + j];
        rhs[row] -= f * rhs[col];
      }
    for (size_t i = N; i-- > 0;) {
      double sum = rhs[i];
      for (size_t j = i + 1; j < N; ++j) sum -= A[i * N + j] * du[j];
      du[i] = sum / A[i * N + i];
    }
    for (size_t i = 0; i < N; ++i) {
      const double dv = 2.0 / dt * du[i] - 2.0 * v[i];
      u[i] += du[i];
      v[i] += dv;
    }
    for (size_t i = 0; i < N; ++i) {
      double f = 0.0;
      for (size_t j = 0; j < N; ++j) f += K[j * N + i] * u[j] + C[j * N + i] * v[j];
      a[i] = (-m[i] * influence[i] * g - f) / m[i];
      best[i] = std::max(best[i], std::fabs(u[i]));
    }
    gPrev = g;
  }
  return best;
}

// Two floors whose centres lie apart, two elements from the ground and three between the floors,
// every one with its own stiffness, factor, damping ratio, period and coefficient.
PlanBuilding TwoPlanFloors(int type) {
  PlanBuilding b;
  b.type = type;
  b.floors = {{130.0, -45.0, 1320.0, 2.9e7}, {-60.0, 85.0, 990.0, 1.1e7}};
  b.elements = {{0, 1, 6, 0.0, 520.0, 310.0, 640.0, 1.35, 0.031, 0.27, 3.1},
                {0, 1, 4, 25.0, -280.0, -400.0, 410.0, 0.75, 0.047, 0.62, 1.7},
                {1, 2, 8, 0.0, 150.0, -90.0, 880.0, 1.6, 0.023, 0.35, 4.3},
                {1, 2, 3, 25.0, -240.0, 20.0, 530.0, 0.85, 0.066, 0.18, 0.9},
                {1, 2, 5, 90.0, 10.0, 330.0, 300.0, 1.25, 0.012, 0.83, 2.6}};
  return b;
}

// Element by element damping of multi-shear-spring storeys: the eigenvalue program's damping
// matrix is, freedom by freedom, that of each element's own value by the type's rule (k h T1 / pi,
// k h T / pi, c) at its place, and under the record in X the response program's floors move as
// the textbook Newmark method with that matrix gives: the response builds the same matrix from
// the elements' current values and keeps it while they stay elastic.
class MultiShearDamping : public testing::TestWithParam<int> {};

TEST_P(MultiShearDamping, EveryElementDampsByItsOwnValues) {
  const PlanBuilding b = TwoPlanFloors(GetParam());
  Chain chain(Chain::FromText{}, "mssdamp", PlanText(b));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  EXPECT_EQ(chain.Warnings(), std::vector<std::string>{});
  const Chain::Store store = chain.ReadStore();
  const size_t F = b.floors.size(), N = 3 * F;
  std::vector<double> m;
  for (int g = 0; g < 3; ++g)
    for (const PlanFloor& f : b.floors) m.push_back((g < 2 ? f.weight : f.inertia) * kFloorMass);
  const std::vector<double> K = PlanMatrix(b, [](const PlanElement& e) { return e.stiffness * e.factor; });
  ASSERT_EQ(store.periods.size(), N);
  const double T1 = store.periods[0];
  const std::vector<double> C = PlanMatrix(b, [&](const PlanElement& e) {
    const double k = e.stiffness * e.factor;
    switch (b.type) {
      case 21: return k * e.h * T1 / kPi;
      case 22: return k * e.h * e.T / kPi;
      default: return e.c;
    }
  });
  ASSERT_EQ(store.damping.size(), C.size());
  double largest = 0.0;
  for (double c : C) largest = std::max(largest, std::fabs(c));
  for (size_t i = 0; i < C.size(); ++i) EXPECT_NEAR(store.damping[i], C[i], 1e-9 * largest) << i;
  std::vector<double> influence(N, 0.0);
  for (size_t f = 0; f < F; ++f) influence[f] = 1.0;
  const std::vector<double> want = NewmarkMaxima(m, K, C, 0.01, kPlanEnd, chaintest::ElCentro(), influence);
  ASSERT_EQ(store.maxDisplacement.size(), N);
  for (size_t i = 0; i < N; ++i) {
    ASSERT_GT(want[i], 0.0);
    EXPECT_NEAR(store.maxDisplacement[i], want[i], 1e-6 * want[i]) << "freedom " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(ByPeriodOfTheBuildingTheElementOrByCoefficient, MultiShearDamping, testing::Values(21, 22, 31),
                         [](const testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

// ---- A floor on a swaying, turning base, the base damped its own way ---------------------------

// One floor on multi-shear-spring elements from the base, the base on base elements from the
// ground, free to sway in X and Y and to turn. Every element carries its own ratio, period and
// coefficient; the base its own ratios and periods ("*BaseDamp6") and coefficients
// ("*BaseDamp7") per freedom.
struct OnBase {
  int type = 31;      // "*Damp" 1
  int baseType = 11;  // "*Damp" 2
  PlanFloor floor{130.0, -45.0, 1320.0, 2.9e7};
  double x0 = -70.0, y0 = 95.0, baseWeight = 1650.0, baseInertia = 3.6e7;
  std::vector<PlanElement> elements = {{0, 1, 6, 0.0, 520.0, 310.0, 640.0, 1.35, 0.031, 0.27, 3.1},
                                       {0, 1, 4, 35.0, -280.0, -400.0, 410.0, 0.75, 0.047, 0.62, 1.7},
                                       {0, 1, 5, 0.0, 60.0, 250.0, 530.0, 0.9, 0.023, 0.35, 4.3}};
  std::vector<PlanElement> baseElements = {{0, 0, 6, 0.0, 400.0, -300.0, 90.0, 1.1, 0.066, 0.18, 0.9},
                                           {0, 0, 4, 0.0, -350.0, 280.0, 120.0, 0.8, 0.012, 0.83, 2.6},
                                           {0, 0, 8, 20.0, -50.0, -420.0, 70.0, 1.3, 0.054, 0.47, 1.2}};
  // Torsion springs of the floor ("*FlTo...") and of the base ("*BaTo..."): stiffness, factor 1,
  // ratio, period, coefficient.
  std::vector<PlanElement> floorTorsion = {{0, 1, 0, 0.0, 0.0, 0.0, 4.0e7, 1.0, 0.074, 0.21, 1.6e5},
                                           {0, 1, 0, 0.0, 0.0, 0.0, 2.5e7, 1.0, 0.019, 0.93, 0.7e5}};
  std::vector<PlanElement> baseTorsion = {{0, 0, 0, 0.0, 0.0, 0.0, 3.0e7, 1.0, 0.046, 0.38, 2.3e5}};
  // Xo, Yo, theta-o: ratios (Yo's beyond critical, so that its damper is capped), periods,
  // coefficients.
  double h[3] = {0.12, 1.4, 0.15}, T[3] = {2.3, 1.7, 0.9}, c[3] = {3.1, 2.2, 9.5e5};
  // Type 24: the floor's ratios in X, Y and turning ("*FlorDamp3") and the base's ("*BaseDamp3").
  double floorRatio[3] = {0.034, 0.057, 0.021}, baseRatio[3] = {0.16, 0.09, 0.27};
};

std::string OnBaseText(const OnBase& b) {
  std::string t;
  Lines(t, {"*Titl", "1,Damped base", "*Unit", "0", "*Disp", "1,1,1,1,1,1,0,0", "*Flor", "1", "*MuSS",
            std::to_string(b.elements.size()), "*BaseMuSS", std::to_string(b.baseElements.size()), "*FlorTors",
            "1,1," + std::to_string(b.floorTorsion.size()), "*BaseTors", std::to_string(b.baseTorsion.size())});
  for (size_t j = 1; j <= b.floorTorsion.size(); ++j) {
    const PlanElement& e = b.floorTorsion[j - 1];
    const std::string k = "1,1," + std::to_string(j) + "," + std::to_string(j) + ",";
    Lines(t, {"*FlToType", k + "0,0", "*FlToStif", k + Number(e.stiffness), "*FlToDamp4",
              k + Number(e.h) + "," + Number(e.T), "*FlToDamp5", k + Number(e.c)});
  }
  for (size_t j = 1; j <= b.baseTorsion.size(); ++j) {
    const PlanElement& e = b.baseTorsion[j - 1];
    const std::string k = std::to_string(j) + "," + std::to_string(j) + ",";
    Lines(t, {"*BaToType", k + "0,0", "*BaToStif", k + Number(e.stiffness), "*BaToDamp4",
              k + Number(e.h) + "," + Number(e.T), "*BaToDamp5", k + Number(e.c)});
  }
  for (size_t e = 1; e <= b.elements.size(); ++e)
    Lines(t, {"*MuSSShSp", std::to_string(e) + "," + std::to_string(e) + "," + std::to_string(b.elements[e - 1].springs)});
  for (size_t e = 1; e <= b.baseElements.size(); ++e)
    Lines(t, {"*BMSSShSp",
              std::to_string(e) + "," + std::to_string(e) + "," + std::to_string(b.baseElements[e - 1].springs)});
  Lines(t, {"*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp",
            std::to_string(b.type) + "," + std::to_string(b.baseType), "*Resp", "3,4,0,0,0,0,1,1", "*FlorName",
            "1,1,1F", "*FlorHeig", "1,1,1,350.0", "*FlorCord", "1,1,0,0," + Number(b.floor.xc) + "," + Number(b.floor.yc),
            "*FlorWeig", "1,1," + Number(b.floor.weight) + "," + Number(b.floor.weight) + "," + Number(b.floor.inertia),
            "*BaseCord", "0,0," + Number(b.x0) + "," + Number(b.y0), "*BaseWeig",
            Number(b.baseWeight) + "," + Number(b.baseWeight) + "," + Number(b.baseInertia) + ",0.0,0.0", "*BaseDamp6",
            Number(b.h[0]) + "," + Number(b.h[1]) + "," + Number(b.h[2]) + ",0.0,0.0," + Number(b.T[0]) + "," +
                Number(b.T[1]) + "," + Number(b.T[2]) + ",0.0,0.0",
            "*BaseDamp7", Number(b.c[0]) + "," + Number(b.c[1]) + "," + Number(b.c[2]) + ",0.0,0.0", "*FlorDamp3",
            "1,1," + Number(b.floorRatio[0]) + "," + Number(b.floorRatio[1]) + "," + Number(b.floorRatio[2]),
            "*BaseDamp3",
            Number(b.baseRatio[0]) + "," + Number(b.baseRatio[1]) + "," + Number(b.baseRatio[2]) + ",0.0,0.0"});
  for (const bool base : {false, true}) {
    const std::vector<PlanElement>& elements = base ? b.baseElements : b.elements;
    const std::string p = base ? "*BMSS" : "*MuSS";
    std::string data, cord, type, stif, enlr, damp4, damp5;
    for (size_t e = 1; e <= elements.size(); ++e) {
      const PlanElement& m = elements[e - 1];
      const std::string k = std::to_string(e) + "," + std::to_string(e) + ",";
      data += k + "1,-1,1,2\r\n";
      cord += k + Number(m.angle) + ",0,0," + Number(m.x) + "," + Number(m.y) + "\r\n";
      type += k + "0,0\r\n";
      stif += k + Number(m.stiffness) + "\r\n";
      enlr += k + Number(m.factor) + "\r\n";
      damp4 += k + Number(m.h) + "," + Number(m.T) + "\r\n";
      damp5 += k + Number(m.c) + "\r\n";
    }
    if (!base) t += "*MuSSData\r\n" + data;
    t += p + "Cord\r\n" + cord + p + "Type\r\n" + type + p + "Stif\r\n" + stif + p + "Enlr1\r\n" + enlr + p +
         "Damp4\r\n" + damp4 + p + "Damp5\r\n" + damp5;
  }
  Lines(t, {"*ModeDamp1", "1,6,0.0", "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime",
            "1,0.0," + Number(kPlanEnd) + ",0.01,1,0.0," + Number(kPlanEnd) + ",0.01", "*CaseWave", "1,1,1"});
  return t;
}

// An element's deformation in X (1) or Y (2) over X1, Y1, theta1, Xo, Yo, theta-o (absolute):
// an element on the floor from the base, or a base element from the ground.
std::vector<double> OnBaseDeformation(const OnBase& b, const PlanElement& m, bool baseElement, int direction) {
  std::vector<double> row(6, 0.0);
  auto point = [&](size_t first, double sign, double xc, double yc) {
    row[first + static_cast<size_t>(direction) - 1] += sign;
    row[first + 2] += sign * (direction == 1 ? -(m.y - yc) : m.x - xc);
  };
  if (!baseElement) point(0, 1.0, b.floor.xc, b.floor.yc);
  point(3, baseElement ? 1.0 : -1.0, b.x0, b.y0);
  return row;
}

template <typename Value>
std::vector<double> OnBaseMatrix(const OnBase& b, bool withBase, Value&& value) {
  std::vector<double> A(36, 0.0);
  for (const bool base : {false, true}) {
    if (base && !withBase) continue;
    for (const PlanElement& m : base ? b.baseElements : b.elements)
      for (int d = 1; d <= 2; ++d) {
        const std::vector<double> r = OnBaseDeformation(b, m, base, d);
        for (size_t i = 0; i < 6; ++i)
          for (size_t j = 0; j < 6; ++j) A[j * 6 + i] += value(m, base) * r[i] * r[j];
      }
  }
  // A floor's torsion spring turns the floor against the base, the base's the base.
  for (const PlanElement& m : b.floorTorsion) {
    const double v = value(m, false);
    A[2 * 6 + 2] += v;
    A[5 * 6 + 5] += v;
    A[5 * 6 + 2] -= v;
    A[2 * 6 + 5] -= v;
  }
  if (withBase)
    for (const PlanElement& m : b.baseTorsion) A[5 * 6 + 5] += value(m, true);
  return A;
}

// The base damped element by element (type 1, from the whole structure's modes) or by one damper
// per freedom of its own kind, the floor's elements and torsion springs by their coefficients or
// their own periods (the base's torsion spring adds to the stiffness its damper is made from):
// the eigenvalue program's damping matrix of the whole structure is the elements' at their places
// plus, on the base freedoms, each damper by its rule from the base's own mass and the base
// elements' stiffness (2 h sqrt(m k), 4 pi h m / T, T h k / pi with the building's first period or
// the freedom's own, the coefficient), none beyond critical; an element damped by the building's
// first period takes the whole structure's on the base and the fixed-base floor's above it; and the response program, which
// builds it again, moves the floor and the base as the textbook Newmark method with it.
class DampedBase : public testing::TestWithParam<OnBase> {};

TEST_P(DampedBase, EveryDamperByItsOwnRule) {
  const OnBase& b = GetParam();
  SCOPED_TRACE("type " + std::to_string(b.type) + ", base " + std::to_string(b.baseType));
  Chain chain(Chain::FromText{}, "dampedbase", OnBaseText(b));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  EXPECT_EQ(chain.Warnings(), std::vector<std::string>{});
  const Chain::Store store = chain.ReadStore();
  const std::vector<double> m = {b.floor.weight * kFloorMass, b.floor.weight * kFloorMass, b.floor.inertia * kFloorMass,
                                 b.baseWeight / 980.0, b.baseWeight / 980.0, b.baseInertia / 980.0};
  auto stiffness = [](const PlanElement& e, bool = false) { return e.stiffness * e.factor; };
  const std::vector<double> K = OnBaseMatrix(b, true, stiffness);
  ASSERT_EQ(store.allPeriods.size(), 6u);
  ASSERT_EQ(store.periods.size(), 3u);
  // The first period of the whole structure; the floor's elements take that of the floor on a
  // fixed base.
  const double T1 = store.allPeriods[0], T1Fixed = store.periods[0];
  auto elementValue = [&](const PlanElement& e, bool base) {
    switch (b.type) {
      case 21: return stiffness(e) * e.h * (base ? T1 : T1Fixed) / kPi;
      case 22: return stiffness(e) * e.h * e.T / kPi;
      default: return e.c;
    }
  };
  std::vector<double> C = OnBaseMatrix(b, b.baseType == 1, elementValue);
  if (b.type == 24) {
    // The modes of the whole structure (masses apart: M^-1/2 K M^-1/2), each damped by its share of
    // the weights times their ratios, the floor's and the base's alike: C = M Phi diag(2 h w) Phi' M
    // of the mass-normalised shapes.
    const double ratios[6] = {b.floorRatio[0], b.floorRatio[1], b.floorRatio[2],
                              b.baseRatio[0], b.baseRatio[1], b.baseRatio[2]};
    std::vector<double> A(36), w(6), work(512);
    for (size_t j = 0; j < 6; ++j)
      for (size_t i = 0; i < 6; ++i) A[j * 6 + i] = K[j * 6 + i] / std::sqrt(m[i] * m[j]);
    const int n = 6, lwork = 512;
    int info = 0;
    dsyev_("V", "L", &n, A.data(), &n, w.data(), work.data(), &lwork, &info);
    ASSERT_EQ(info, 0);
    C.assign(36, 0.0);
    for (size_t q = 0; q < 6; ++q) {
      double h = 0.0;  // phi' M H phi over phi' M phi, the shape of unit mass
      for (size_t i = 0; i < 6; ++i) h += A[q * 6 + i] * A[q * 6 + i] * ratios[i];
      const double scale = 2.0 * h * std::sqrt(w[q]);
      for (size_t i = 0; i < 6; ++i)
        for (size_t j = 0; j < 6; ++j)
          C[j * 6 + i] += scale * std::sqrt(m[i]) * A[q * 6 + i] * A[q * 6 + j] * std::sqrt(m[j]);
    }
  }
  if (b.baseType != 1) {
    const std::vector<double> Kb =
        OnBaseMatrix(b, true, [&](const PlanElement& e, bool base) { return base ? stiffness(e) : 0.0; });
    for (size_t g = 0; g < 3; ++g) {
      const size_t i = 3 + g;
      const double mb = m[i], kb = Kb[i * 6 + i], critical = 2.0 * std::sqrt(mb * kb);
      double c = 0.0;
      switch (b.baseType) {
        case 11: c = b.h[g] * critical; break;
        case 21: c = b.h[g] * 4.0 * kPi * mb / T1; break;
        case 22: c = T1 * b.h[g] * kb / kPi; break;
        case 23: c = b.h[g] * 4.0 * kPi * mb / b.T[g]; break;
        case 24: c = b.T[g] * b.h[g] * kb / kPi; break;
        case 31: c = b.c[g]; break;
      }
      C[i * 6 + i] += std::min(c, critical);
    }
  }
  ASSERT_EQ(store.damping.size(), C.size());
  // The modal matrix carries the eigenvalue program's iteration error (its tolerance 1e-5 leaves
  // the shapes good to a few parts in 1e9).
  const double within = b.type == 24 ? 1e-7 : 1e-9;
  for (size_t i = 0; i < 6; ++i)
    for (size_t j = 0; j < 6; ++j) {
      const double scale = std::sqrt(std::fabs(C[i * 6 + i] * C[j * 6 + j]));
      EXPECT_NEAR(store.damping[j * 6 + i], C[j * 6 + i], within * scale) << "(" << i + 1 << ", " << j + 1 << ")";
    }
  const std::vector<double> want =
      NewmarkMaxima(m, K, C, 0.01, kPlanEnd, chaintest::ElCentro(), {1.0, 0.0, 0.0, 1.0, 0.0, 0.0});
  ASSERT_EQ(store.maxDisplacement.size(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    ASSERT_GT(want[i], 0.0);
    EXPECT_NEAR(store.maxDisplacement[i], want[i], 1e-6 * want[i]) << "freedom " << i + 1;
  }
}

OnBase Damped(int type, int baseType) {
  OnBase b;
  b.type = type;
  b.baseType = baseType;
  return b;
}

INSTANTIATE_TEST_SUITE_P(EveryBaseDamping, DampedBase,
                         testing::Values(Damped(22, 1), Damped(21, 1), Damped(31, 1), Damped(24, 1), Damped(31, 11), Damped(22, 21),
                                         Damped(31, 22), Damped(21, 23), Damped(31, 24), Damped(22, 31)),
                         [](const testing::TestParamInfo<OnBase>& info) {
                           return "Type" + std::to_string(info.param.type) + "Base" +
                                  std::to_string(info.param.baseType);
                         });

// ---- Two storeys damped per storey or per floor --------------------------------------------------

// Two elastic storeys of their own stiffness on the X frame X1, floors of their own weight; each
// storey spring with its own ratio, period and coefficient, each floor with its own ratios in X
// and Y ("*FlorDamp3").
struct TwoStoreys {
  int type = 23;
  double weight[2] = {1180.0, 760.0}, k[2] = {520.0, 310.0};
  double h[2] = {0.052, 0.017}, T[2] = {0.44, 0.71}, c[2] = {3.7, 1.3};
  double floorX[2] = {0.036, 0.081}, floorY[2] = {0.011, 0.013};
  int placement = 0;  // "*FramModl": the frame's matrix through its levels (0) or its springs one by one (1)
};

std::string TwoStoreysInput(const TwoStoreys& b) {
  std::string t = StoreyControlText("Two storeys", 2, false);
  t += "*Damp\r\n" + std::to_string(b.type) + ",0\r\n*Resp\r\n3,4,0,0,0,0,1,1\r\n*Modl\r\n0,0,0,0,0\r\n";
  t += ReplaceAll(ReplaceAll(StoreyFrameText(2, "W"), "1,2,W,W,0.0",
                             "1,1," + Number(b.weight[0]) + "," + Number(b.weight[0]) + ",0.0\r\n2,2," +
                                 Number(b.weight[1]) + "," + Number(b.weight[1]) + ",0.0"),
                  "*FramModl\r\n1,1,1,0,0", "*FramModl\r\n1,1,1,0," + std::to_string(b.placement));
  std::string type, stif, damp4, damp5, floors;
  for (int i = 1; i <= 2; ++i) {
    const size_t s = size_t(i - 1);
    type += StoreyElement(i) + ",1,0\r\n";
    stif += StoreyElement(i) + "," + Number(b.k[s]) + "\r\n";
    damp4 += StoreyElement(i) + "," + Number(b.h[s]) + "," + Number(b.T[s]) + "\r\n";
    damp5 += StoreyElement(i) + "," + Number(b.c[s]) + "\r\n";
    floors += std::to_string(i) + "," + std::to_string(i) + "," + Number(b.floorX[s]) + "," + Number(b.floorY[s]) +
              ",0.0\r\n";
  }
  t += "*FrElType\r\n" + type + "*FrElStif\r\n" + stif + "*FrElDamp4\r\n" + damp4 + "*FrElDamp5\r\n" + damp5 +
       "*FlorDamp3\r\n" + floors;
  for (const char* l : {"*FrElStep", "1,1,1,1,2,1", "*ModeDamp1", "1,2,0.029", "*WaveData",
                        "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime", "1,0.0,3.0,0.01,1,0.0,3.0,0.01",
                        "*CaseWave", "1,1,1"})
    t += std::string(l) + "\r\n";
  return t;
}

// The storeys' modal damping ratios by the type's rule, from the modes worked out here (two
// storeys: the roots of det(K - w2 M) = 0 and their shapes), and the modal damping matrix
// M Phi diag(2 h w / m) Phi' M they give for types 23 and 24; the element matrix itself for the
// others. Each storey's value: k h T1 / pi, k h T / pi, c (type 23 weighs k h against k, type 24
// the floors' m h against m).
class TwoStoreysDamping : public testing::TestWithParam<int> {};

void ExpectTwoStoreys(const TwoStoreys& b) {
  SCOPED_TRACE("type " + std::to_string(b.type) + ", placement " + std::to_string(b.placement));
  const StoreyRun run = RunStoreys("twostoreys", TwoStoreysInput(b), 2);
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.warnings, std::vector<std::string>{});
  const std::vector<double> m = {b.weight[0] * kFloorMass, b.weight[1] * kFloorMass};
  // Column-major, freedoms X1, X2.
  auto storeyMatrix = [](double v1, double v2) { return std::vector<double>{v1 + v2, -v2, -v2, v2}; };
  const std::vector<double> K = storeyMatrix(b.k[0], b.k[1]);
  // det(K - l M) = 0
  const double A = m[0] * m[1], B = -(K[0] * m[1] + K[3] * m[0]), D = K[0] * K[3] - K[1] * K[1];
  const double root = std::sqrt(B * B - 4.0 * A * D);
  const double lambda[2] = {(-B - root) / (2.0 * A), (-B + root) / (2.0 * A)};
  double phi[2][2];  // phi[mode][freedom]
  for (int i = 0; i < 2; ++i) {
    phi[i][0] = 1.0;
    phi[i][1] = -(K[0] - lambda[i] * m[0]) / K[2];
  }
  const double T1 = 2.0 * kPi / std::sqrt(lambda[0]);
  ASSERT_EQ(run.store.periods.size(), 2u);
  EXPECT_NEAR(run.store.periods[0], T1, 1e-7 * T1);
  std::vector<double> Ce;
  switch (b.type) {
    case 21: Ce = storeyMatrix(b.k[0] * b.h[0] * T1 / kPi, b.k[1] * b.h[1] * T1 / kPi); break;
    case 22: Ce = storeyMatrix(b.k[0] * b.h[0] * b.T[0] / kPi, b.k[1] * b.h[1] * b.T[1] / kPi); break;
    case 23: Ce = storeyMatrix(b.k[0] * b.h[0], b.k[1] * b.h[1]); break;
    case 24: Ce = {m[0] * b.floorX[0], 0.0, 0.0, m[1] * b.floorX[1]}; break;
    default: Ce = storeyMatrix(b.c[0], b.c[1]); break;
  }
  auto form = [&](const std::vector<double>& X, int i) {
    double sum = 0.0;
    for (int r = 0; r < 2; ++r)
      for (int c = 0; c < 2; ++c) sum += phi[i][r] * X[size_t(c * 2 + r)] * phi[i][c];
    return sum;
  };
  const std::vector<double> Md = {m[0], 0.0, 0.0, m[1]};
  std::vector<double> C = Ce;
  double zeta[2];
  for (int i = 0; i < 2; ++i) {
    const double w = std::sqrt(lambda[i]);
    zeta[i] = b.type == 23   ? form(Ce, i) / form(K, i)
              : b.type == 24 ? form(Ce, i) / form(Md, i)
                             : form(Ce, i) / (2.0 * form(Md, i) * w);
    EXPECT_NEAR(run.store.dampingRatios.at(size_t(i)), zeta[i], 1e-7 * zeta[i]) << "mode " << i + 1;
  }
  if (b.type == 23 || b.type == 24) {
    C.assign(4, 0.0);
    for (int i = 0; i < 2; ++i) {
      const double w = std::sqrt(lambda[i]), scale = 2.0 * zeta[i] * w / form(Md, i);
      for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) C[size_t(c * 2 + r)] += scale * m[size_t(r)] * phi[i][r] * phi[i][c] * m[size_t(c)];
    }
  }
  ASSERT_EQ(run.store.damping.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(run.store.damping[i], C[i], 1e-7 * std::fabs(C[0])) << i;
  const std::vector<double> want = NewmarkMaxima(m, K, C, 0.01, 3.0, chaintest::ElCentro(), {1.0, 1.0});
  ASSERT_EQ(run.store.maxDisplacement.size(), 2u);
  for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(run.store.maxDisplacement[i], want[i], 1e-6 * want[i]) << i;
  // The storeys are elastic: the strain energy printed (kN m) is half each storey's stiffness
  // times its drift squared at every output step, and the damping energy is what the input
  // leaves beyond it and the floors' motion.
  ASSERT_EQ(run.energy.size(), run.drift[0].size());
  double most = 0.0, off = 0.0;
  for (size_t t = 0; t < run.energy.size(); ++t) {
    const double strain = 0.5 * (b.k[0] * run.drift[0][t] * run.drift[0][t] + b.k[1] * run.drift[1][t] * run.drift[1][t]);
    most = std::max(most, strain);
    off = std::max(off, std::fabs(100.0 * run.energy[t][4] - strain));
  }
  EXPECT_LE(off, 1e-3 * most);
}

// The frame's matrix placed through its levels or its springs placed one by one alike.
TEST_P(TwoStoreysDamping, RatiosAndMatrixByTheRule) {
  for (int placement : {0, 1}) {
    TwoStoreys b;
    b.type = GetParam();
    b.placement = placement;
    ExpectTwoStoreys(b);
  }
}

INSTANTIATE_TEST_SUITE_P(PerStoreyOrFloor, TwoStoreysDamping, testing::Values(21, 22, 23, 24, 31),
                         [](const testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

// ---- A storey on a yielding sway spring ------------------------------------------------------------

// One elastic storey (a spring of its own ratio, period and coefficient) on a base that sways in X
// on one spring of the standard rule with a bilinear skeleton, which yields; the base damped by its
// elements (base type 1) or by a damper of its own kind ("*BaseDamp6", "*BaseDamp7").
struct SwayStorey {
  int type = 31, baseType = 11, rebuild = 1, force = 0;
  double floorWeight = 980.0, baseWeight = 1470.0, k = 900.0, ks = 350.0, fys = 180.0;
  double h = 0.037, T = 0.33, c = 2.4;     // the storey's "*FrElDamp4", "*FrElDamp5"
  double hs = 0.061, Ts = 0.58, cs = 1.9;  // the sway spring's "*SwayDamp4", "*SwayDamp5"
  double hb = 0.14, Tb = 1.15, cb = 3.3;   // the base's own ratio, period and coefficient in X
};

std::string SwayStoreyName(const SwayStorey& b) {
  return "type " + std::to_string(b.type) + ", base " + std::to_string(b.baseType) + ", rebuild " +
         std::to_string(b.rebuild) + ", force " + std::to_string(b.force);
}

std::string SwayStoreyInput(const SwayStorey& b) {
  std::string t = ReplaceAll(StoreyControlText("Sway", 1, false), "1,0,0,0,0,0,0,0", "1,0,0,1,0,0,0,0");
  t = ReplaceAll(t, "*Wave\r\n", "*Sway\r\n1,0\r\n*Wave\r\n");
  t += "*Damp\r\n" + std::to_string(b.type) + "," + std::to_string(b.baseType) + "\r\n*Resp\r\n3,4,0,0,0,0," +
       std::to_string(b.rebuild) + "," + std::to_string(b.force) + "\r\n*Modl\r\n0,0,0,0,0\r\n";
  t += StoreyFrameText(1, Number(b.floorWeight));
  const std::string e = StoreyElement(1) + ",", sw = "1,1,1,";
  for (const std::string& l : std::initializer_list<std::string>{
           "*FrElType", e + "1,0", "*FrElStif", e + Number(b.k), "*FrElDamp4", e + Number(b.h) + "," + Number(b.T),
           "*FrElDamp5", e + Number(b.c), "*FrElStep", "1,1,1,1,1,1", "*BaseCord", "0,0,0.0,0.0", "*BaseWeig",
           Number(b.baseWeight) + "," + Number(b.baseWeight) + ",0.0,0.0,0.0", "*SwayCord", sw + "2,0.0,0,0,0.0,0.0,0,0,0,0",
           "*SwayType", sw + "1,1", "*SwayStif", sw + Number(b.ks), "*SwayYild", sw + Number(b.fys), "*SwayPlas",
           sw + "0.1", "*SwayDamp4", sw + Number(b.hs) + "," + Number(b.Ts), "*SwayDamp5", sw + Number(b.cs),
           "*BaseDamp6", Number(b.hb) + ",0.0,0.0,0.0,0.0," + Number(b.Tb) + ",0.0,0.0,0.0,0.0", "*BaseDamp7",
           Number(b.cb) + ",0.0,0.0,0.0,0.0", "*ModeDamp1", "1,2,0.029", "*WaveData",
           "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime", "1,0.0,4.0,0.002,1,0.0,4.0,0.002", "*CaseWave", "1,1,1"})
    t += l + "\r\n";
  return t;
}

// The scheme of the run on the two freedoms X1 and Xo (each from the ground): Newmark's average
// acceleration in the acceleration form on the full residual, the sway spring's force by its rule
// after every step and a rebuild at the start of the step after its branch changed, with the
// storey's damping `storey` and the base's `base`(the sway spring's tangent). Gives the storey's
// drift after each step and the damping energy as the run sums it.
template <typename Base>
Motion PrescribedOnSway(const SwayStorey& b, double m1, double mb, double storey, Base&& base,
                        const std::vector<double>& ground, double dt) {
  Spring sway{{b.ks, b.fys, 0.1}};
  sway.tangent = b.ks;
  double a[2] = {0, 0}, v[2] = {0, 0}, x[2] = {0, 0}, fd[2] = {0, 0}, fs[2] = {0, 0}, ks = b.ks, cb = base(b.ks);
  double input = 0.0, kinetic = 0.0, strain = 0.0, swayForce = 0.0;
  const double m[2] = {m1, mb};
  bool changed = false;
  Motion out;
  for (double g : ground) {
    if (changed) {
      ks = sway.tangent;
      cb = base(ks);
      const double f1 = b.k * (x[0] - x[1]);
      fs[0] = f1;
      fs[1] = -f1 + sway.force;
      changed = false;
    }
    const double K[2][2] = {{b.k, -b.k}, {-b.k, b.k + ks}}, C[2][2] = {{storey, -storey}, {-storey, storey + cb}};
    double r[2], S[2][2];
    for (int i = 0; i < 2; ++i) {
      r[i] = -(m[i] * (a[i] + g) + fd[i] + fs[i]);
      for (int j = 0; j < 2; ++j) {
        r[i] -= dt * C[i][j] * a[j] + K[i][j] * (dt * v[j] + dt * dt / 2.0 * a[j]);
        S[i][j] = (i == j ? m[i] : 0.0) + dt / 2.0 * C[i][j] + dt * dt / 4.0 * K[i][j];
      }
    }
    const double det = S[0][0] * S[1][1] - S[0][1] * S[1][0];
    const double da[2] = {(r[0] * S[1][1] - S[0][1] * r[1]) / det, (S[0][0] * r[1] - S[1][0] * r[0]) / det};
    double dx[2], dv[2];
    for (int i = 0; i < 2; ++i) {
      dx[i] = dt * v[i] + dt * dt / 2.0 * a[i] + dt * dt / 4.0 * da[i];
      dv[i] = dt * a[i] + dt / 2.0 * da[i];
    }
    for (int i = 0; i < 2; ++i) {
      a[i] += da[i];
      v[i] += dv[i];
      x[i] += dx[i];
    }
    for (int i = 0; i < 2; ++i) {
      double cdv = 0.0, cv = 0.0, kdx = 0.0;
      for (int j = 0; j < 2; ++j) {
        cdv += C[i][j] * dv[j];
        cv += C[i][j] * v[j];
        kdx += K[i][j] * dx[j];
      }
      fd[i] = b.force == 0 ? cv : fd[i] + cdv;
      fs[i] += kdx;
    }
    changed = sway.Step(x[1]);
    out.reach = std::max(out.reach, std::fabs(x[1]));
    strain += (swayForce + sway.force) / 2.0 * dx[1];
    swayForce = sway.force;
    for (int i = 0; i < 2; ++i) {
      input -= dt * v[i] * m[i] * g;
      kinetic += dt * v[i] * m[i] * a[i];
    }
    const double storeyStrain = 0.5 * b.k * (x[0] - x[1]) * (x[0] - x[1]);
    out.u.push_back(x[0] - x[1]);
    out.work.push_back(input - kinetic - strain - storeyStrain);
  }
  return out;
}

// The storey's damping by its type and the base damper by its kind, at the sway spring's tangent
// where the matrix is rebuilt from it: the run follows its scheme to the printed digits, and the
// same scheme with the base damper kept at its initial value (or rebuilt, where it is kept) lies
// far off wherever the kind makes the two differ.
class OnYieldingSway : public testing::TestWithParam<SwayStorey> {};

TEST_P(OnYieldingSway, TheBaseDamperFollowsItsRule) {
  const SwayStorey b = GetParam();
  SCOPED_TRACE(SwayStoreyName(b));
  const StoreyRun run = RunStoreys("sway", SwayStoreyInput(b), 1);
  ASSERT_TRUE(run.ran);
  EXPECT_EQ(run.warnings, std::vector<std::string>{});
  ASSERT_EQ(run.store.order, 2);
  const double m1 = b.floorWeight * kFloorMass, mb = b.baseWeight / 980.0;
  ASSERT_EQ(run.store.allPeriods.size(), 2u);
  const double T1 = run.store.allPeriods[0], T1Fixed = run.store.periods.at(0);
  double storey = 0.0;
  switch (b.type) {
    case 21: storey = b.k * b.h * T1Fixed / kPi; break;
    case 22: storey = b.k * b.h * b.T / kPi; break;
    default: storey = b.c; break;
  }
  auto baseAt = [&](double ks, bool rebuilt) {
    const double k = rebuilt ? ks : b.ks, critical = 2.0 * std::sqrt(mb * k);
    switch (b.baseType) {
      case 1:
        return b.type == 21 ? k * b.hs * T1 / kPi : b.type == 22 ? k * b.hs * b.Ts / kPi
                                                                 : b.cs;
      case 11: return std::min(b.hb * critical, critical);
      case 21: return std::min(b.hb * 4.0 * kPi * mb / T1, critical);
      case 22: return std::min(T1 * b.hb * k / kPi, critical);
      case 23: return std::min(b.hb * 4.0 * kPi * mb / b.Tb, critical);
      case 24: return std::min(b.Tb * b.hb * k / kPi, critical);
      default: return std::min(b.cb, critical);
    }
  };
  const bool rebuilt = b.rebuild != 0;
  const Motion want =
      PrescribedOnSway(
          b, m1, mb, storey, [&](double ks) { return baseAt(ks, rebuilt); }, run.ground, kStep);
  ASSERT_EQ(want.u.size(), run.drift.at(0).size());
  EXPECT_GT(want.reach, 2.0 * b.fys / b.ks) << "the sway spring yields";
  const double peak = Peak(want.u);
  const double gap = Gap(run.drift[0], want.u);
  EXPECT_LE(gap, 2e-4 * peak);
  std::vector<double> e3;
  for (const auto& row : run.energy) e3.push_back(100.0 * row[3]);
  EXPECT_LE(Gap(e3, want.work), 2e-4 * Peak(want.work));
  const double otherGap =
      Gap(run.drift[0], PrescribedOnSway(
                            b, m1, mb, storey, [&](double ks) { return baseAt(ks, !rebuilt); },
                            run.ground, kStep)
                            .u);
  const bool differs = std::fabs(baseAt(0.1 * b.ks, true) - baseAt(0.1 * b.ks, false)) > 0.2 * baseAt(b.ks, false);
  if (differs) {
    EXPECT_GT(otherGap, 20.0 * 2e-4 * peak) << "the test tells the two ways apart";
  }
  std::printf("%-40s drift %.1e energy %.1e other way %.4f of the peak\n", SwayStoreyName(b).c_str(), gap / peak,
              Gap(e3, want.work) / Peak(want.work), otherGap / peak);
}

SwayStorey OnSway(int type, int baseType, int rebuild, int force = 0) {
  SwayStorey b;
  b.type = type;
  b.baseType = baseType;
  b.rebuild = rebuild;
  b.force = force;
  return b;
}

INSTANTIATE_TEST_SUITE_P(EveryBaseKind, OnYieldingSway,
                         testing::Values(OnSway(22, 1, 1), OnSway(22, 1, 0, 1), OnSway(31, 1, 1), OnSway(31, 11, 1),
                                         OnSway(31, 11, 0), OnSway(22, 21, 1, 1), OnSway(31, 22, 1),
                                         OnSway(21, 23, 2), OnSway(31, 24, 1, 1), OnSway(22, 24, 0),
                                         OnSway(31, 31, 1)),
                         [](const testing::TestParamInfo<SwayStorey>& info) {
                           const SwayStorey& b = info.param;
                           return "Type" + std::to_string(b.type) + "Base" + std::to_string(b.baseType) + "Rebuild" +
                                  std::to_string(b.rebuild) + "Force" + std::to_string(b.force);
                         });

// ---- Yielding multi-shear-spring elements: the building's period or the element's own ---------

// One floor on multi-shear-spring elements whose springs yield, so that the elements' X and Y
// tangents part and their springs couple X with Y; each element with its own ratio. On a base
// (base damping type 1), the base elements or the floor's yield, the others stay elastic.
struct YieldingPlan {
  const char* name;
  bool onBase, floorYields, baseYields;
  std::vector<PlanElement> elements;  // of the floor (on the ground or on the base)
  std::vector<PlanElement> baseElements;
  std::vector<double> yield;  // "*MuSSYild" of the floor's elements, then "*BMSSYild" of the base's
};

void PrintTo(const YieldingPlan& b, std::ostream* os) { *os << b.name; }

std::string Precisely(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", v);
  return text;
}

// Damping type 21 (each element's ratio times the building's first period), or type 22 with each
// element's period given as that same period (`periods`: of the fixed-base floor for the floor's
// elements, of the whole structure for the base's).
std::string YieldingPlanText(const YieldingPlan& b, int type, double floorPeriod, double basePeriod) {
  std::string t;
  Lines(t, {"*Titl", "1,Yielding multi-shear springs damped", "*Unit", "0", "*Disp",
            b.onBase ? "1,1,1,1,1,1,0,0" : "1,1,1,0,0,0,0,0", "*Flor", "1", "*MuSS",
            std::to_string(b.elements.size())});
  if (b.onBase) Lines(t, {"*BaseMuSS", std::to_string(b.baseElements.size())});
  for (size_t e = 1; e <= b.elements.size(); ++e)
    Lines(t, {"*MuSSShSp", std::to_string(e) + "," + std::to_string(e) + "," + std::to_string(b.elements[e - 1].springs)});
  for (size_t e = 1; e <= b.baseElements.size(); ++e)
    Lines(t, {"*BMSSShSp",
              std::to_string(e) + "," + std::to_string(e) + "," + std::to_string(b.baseElements[e - 1].springs)});
  Lines(t, {"*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp",
            std::to_string(type) + (b.onBase ? ",1" : ",0"), "*Resp", "3,4,0,0,0,0,1,0", "*FlorName", "1,1,RF",
            "*FlorHeig", "1,1,1,350.0", "*FlorCord", "1,1,0,0,130.0,-45.0", "*FlorWeig", "1,1,1320.0,1320.0,2.9E7"});
  if (b.onBase) Lines(t, {"*BaseCord", "0,0,-70.0,95.0", "*BaseWeig", "1650.0,1650.0,3.6E7,0.0,0.0"});
  size_t y = 0;
  for (const bool base : {false, true}) {
    const std::vector<PlanElement>& elements = base ? b.baseElements : b.elements;
    if (elements.empty()) continue;
    const std::string p = base ? "*BMSS" : "*MuSS";
    std::string data, cord, rule, stif, enlr, yild, plas, damp4;
    for (size_t e = 1; e <= elements.size(); ++e) {
      const PlanElement& m = elements[e - 1];
      const std::string k = std::to_string(e) + "," + std::to_string(e) + ",";
      const bool yields = base ? b.baseYields : b.floorYields;
      data += k + "1,-1,1,2\r\n";
      cord += k + Number(m.angle) + ",0,0," + Number(m.x) + "," + Number(m.y) + "\r\n";
      rule += k + (yields ? "1,1" : "0,0") + "\r\n";
      stif += k + Number(m.stiffness) + "\r\n";
      enlr += k + Number(m.factor) + "\r\n";
      if (yields) {
        yild += k + Number(b.yield.at(y++)) + "\r\n";
        plas += k + Number(m.c / 10.0) + "\r\n";
      }
      damp4 += k + Number(m.h) + "," + Precisely(base ? basePeriod : floorPeriod) + "\r\n";
    }
    if (!base) t += "*MuSSData\r\n" + data;
    t += p + "Cord\r\n" + cord + p + "Type\r\n" + rule + p + "Stif\r\n" + stif + p + "Enlr1\r\n" + enlr + p +
         "Damp4\r\n" + damp4;
    if (!yild.empty()) t += p + "Yild\r\n" + yild + p + "Plas\r\n" + plas;
  }
  Lines(t, {"*ModeDamp1", "1,6,0.0", "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "2,2,ELCENTRO,3,0.0,0.0,0.0,0.6,0.0",
            "*WaveTime", "1,0.0,4.0,0.01,1,0.0,4.0,0.01", "*CaseWave", "1,1,1"});
  return t;
}

// An element damped by the building's first period (type 21) is damped as by a period of its own
// equal to it (type 22): its damping is that period times its ratio over pi times its whole
// tangent, the coupling of X with Y as much as X and Y. So the building damped either way moves
// alike, to the printed digits, however its springs yield.
class YieldingPlanPeriods : public testing::TestWithParam<YieldingPlan> {};

TEST_P(YieldingPlanPeriods, TheBuildingsPeriodDampsAsTheElementsOwn) {
  const YieldingPlan& b = GetParam();
  Chain byBuilding(Chain::FromText{}, "yieldplan", YieldingPlanText(b, 21, 0.0, 0.0));
  ASSERT_NO_FATAL_FAILURE(byBuilding.RunThroughResponse());
  const Chain::Store first = byBuilding.ReadStore();
  ASSERT_FALSE(first.periods.empty());
  const double floorPeriod = first.periods[0], basePeriod = b.onBase ? first.allPeriods.at(0) : 0.0;
  Chain byElement(Chain::FromText{}, "yieldplan", YieldingPlanText(b, 22, floorPeriod, basePeriod));
  ASSERT_NO_FATAL_FAILURE(byElement.RunThroughResponse());
  const Chain::Store second = byElement.ReadStore();
  for (size_t i = 0; i < first.damping.size(); ++i)
    EXPECT_NEAR(second.damping.at(i), first.damping[i], 1e-9 * std::fabs(first.damping[0])) << i;
  ASSERT_EQ(first.maxDisplacement.size(), second.maxDisplacement.size());
  ASSERT_GT(first.maxDisplacement.at(0), 0.3) << "the springs yield";
  for (size_t i = 0; i < first.maxDisplacement.size(); ++i)
    EXPECT_NEAR(second.maxDisplacement[i], first.maxDisplacement[i], 1e-6 * first.maxDisplacement[0])
        << "freedom " << i + 1;
  ASSERT_EQ(first.mssMaxDeformation.size(), second.mssMaxDeformation.size());
  for (size_t r = 0; r < first.mssMaxDeformation.size(); ++r)
    EXPECT_NEAR(second.mssMaxDeformation[r], first.mssMaxDeformation[r], 1e-6 * first.maxDisplacement[0])
        << "element " << r / 2 + 1 << (r % 2 == 0 ? " X" : " Y");
}

INSTANTIATE_TEST_SUITE_P(
    MultiShear, YieldingPlanPeriods,
    testing::Values(YieldingPlan{"OnTheGround",
                                 false,
                                 true,
                                 false,
                                 {{0, 1, 6, 0.0, 520.0, 310.0, 640.0, 1.35, 0.043, 0.0, 2.0},
                                  {0, 1, 4, 0.0, -280.0, -400.0, 410.0, 0.75, 0.071, 0.0, 1.0},
                                  {0, 1, 8, 20.0, 60.0, -250.0, 500.0, 1.0, 0.026, 0.0, 3.0}},
                                 {},
                                 {150.0, 90.0, 200.0}},
                    YieldingPlan{"FloorYieldingOnABase",
                                 true,
                                 true,
                                 false,
                                 {{0, 1, 6, 0.0, 520.0, 310.0, 640.0, 1.35, 0.043, 0.0, 2.0},
                                  {0, 1, 4, 0.0, -280.0, -400.0, 410.0, 0.75, 0.071, 0.0, 1.0},
                                  {0, 1, 8, 20.0, 60.0, -250.0, 500.0, 1.0, 0.026, 0.0, 3.0}},
                                 {{0, 0, 6, 0.0, 400.0, -300.0, 2900.0, 1.1, 0.066, 0.0, 0.0},
                                  {0, 0, 4, 0.0, -350.0, 280.0, 3200.0, 0.8, 0.012, 0.0, 0.0}},
                                 {150.0, 90.0, 200.0}},
                    YieldingPlan{"OnAYieldingBase",
                                 true,
                                 false,
                                 true,
                                 {{0, 1, 6, 0.0, 380.0, 150.0, 700.0, 1.2, 0.038, 0.0, 0.0},
                                  {0, 1, 4, 15.0, -260.0, -320.0, 520.0, 0.9, 0.052, 0.0, 0.0}},
                                 {{0, 0, 6, 0.0, 420.0, 260.0, 300.0, 1.1, 0.066, 0.0, 1.5},
                                  {0, 0, 4, 0.0, -300.0, -380.0, 240.0, 0.9, 0.031, 0.0, 1.0},
                                  {0, 0, 8, 20.0, 80.0, 330.0, 280.0, 1.0, 0.049, 0.0, 2.0}},
                                 {110.0, 70.0, 140.0}}),
    [](const testing::TestParamInfo<YieldingPlan>& info) { return std::string(info.param.name); });

// ---- Storeys on sway, rocking and vertical springs, damped element by element -------------------

// Two storeys on an X frame, the base free to sway in X and to rock with the floors' X motion on a
// sway spring, a rocking spring and three vertical springs; every spring with its own stiffness,
// ratio, period and coefficient ("*FrElDamp4/5", "*SwayDamp4/5", "*RockDamp4/5", "*VertDamp4/5").
struct RockingSpring {
  double x, k, h, T, c;  // x: the vertical springs' place
};
struct Rocking {
  int type = 22;
  double heights[2] = {330.0, 370.0}, weights[2] = {1210.0, 960.0};
  RockingSpring storeys[2] = {{0, 2300.0, 0.041, 0.36, 3.3}, {0, 1700.0, 0.027, 0.52, 2.1}};
  RockingSpring sway{0, 5200.0, 0.083, 0.71, 6.4}, rocking{0, 3.3e9, 0.057, 0.29, 4.1e6};
  RockingSpring verticals[3] = {{-420.0, 2.6e4, 0.12, 0.44, 9.0}, {150.0, 1.9e4, 0.031, 0.83, 31.0}, {610.0, 3.4e4, 0.066, 0.17, 14.0}};
  double baseWeight = 1890.0, rockingWeight = 4.1e7;
};

std::string RockingText(const Rocking& b) {
  std::string t;
  Lines(t, {"*Titl", "1,Damped sway and rocking", "*Unit", "0", "*Disp", "1,0,0,1,0,0,1,0", "*Flor", "2", "*Fram",
            "1,0", "*FramMaEl", "1,1,1,2,2", "*Sway", "1,0", "*Rock", "1,0", "*Vert", "3", "*Wave", "1", "*Grop", "1",
            "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1", "*Damp", std::to_string(b.type) + ",1", "*Resp",
            "3,4,0,0,0,0,0,0", "*FlorName", "1,1,1F", "2,2,2F", "*FlorHeig", "1,1,1," + Number(b.heights[0]),
            "2,2,2," + Number(b.heights[0] + b.heights[1]), "*FlorWeig",
            "1,1," + Number(b.weights[0]) + "," + Number(b.weights[0]) + ",0.0",
            "2,2," + Number(b.weights[1]) + "," + Number(b.weights[1]) + ",0.0", "*BaseWeig",
            Number(b.baseWeight) + ",0.0,0.0," + Number(b.rockingWeight) + ",0.0", "*FramName", "1,1,1,X1",
            "*FramModl", "1,1,1,0,0", "*FrMaData", "1,1,1,1,1,1", "1,1,1,2,2,2", "*FrElData", "1,1,1,1,1,1,-1,1,1",
            "1,1,1,2,2,2,1,2,1", "*FrElType", "1,1,1,1,2,0,0"});
  auto springLines = [&](const std::string& family, const std::vector<std::pair<std::string, RockingSpring>>& items) {
    std::string stif, damp4, damp5;
    for (const auto& [key, r] : items) {
      stif += key + Number(r.k) + "\r\n";
      damp4 += key + Number(r.h) + "," + Number(r.T) + "\r\n";
      damp5 += key + Number(r.c) + "\r\n";
    }
    t += "*" + family + "Stif\r\n" + stif + "*" + family + "Damp4\r\n" + damp4 + "*" + family + "Damp5\r\n" + damp5;
  };
  springLines("FrEl", {{StoreyElement(1) + ",", b.storeys[0]}, {StoreyElement(2) + ",", b.storeys[1]}});
  Lines(t, {"*SwayType", "1,1,1,0,0", "*RockType", "1,1,1,0,0"});
  springLines("Sway", {{"1,1,1,", b.sway}});
  springLines("Rock", {{"1,1,1,", b.rocking}});
  std::string cord, type;
  std::vector<std::pair<std::string, RockingSpring>> verticals;
  for (int v = 1; v <= 3; ++v) {
    const std::string k = std::to_string(v) + "," + std::to_string(v) + ",";
    cord += k + "0,0," + Number(b.verticals[v - 1].x) + ",0.0\r\n";
    type += k + "0,0\r\n";
    verticals.push_back({k, b.verticals[v - 1]});
  }
  t += "*VertCord\r\n" + cord + "*VertType\r\n" + type;
  springLines("Vert", verticals);
  Lines(t, {"*ModeDamp1", "1,4,0.02", "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime",
            "1,0.0,2.0,0.01,1,0.0,2.0,0.01", "*CaseWave", "1,1,1"});
  return t;
}

// The whole structure's damping matrix, the base damped by its elements: the springs' values by
// the type's rule placed as their stiffnesses are (freedoms: the floors' X motion without the
// rocking, the sway, the rocking angle; the vertical springs turn the base about the centre of
// their values). The floor's springs take the fixed-base floors' first period, the base's springs
// the whole structure's.
class DampedRocking : public testing::TestWithParam<int> {};

TEST_P(DampedRocking, EverySpringDampsByItsOwnValues) {
  Rocking b;
  b.type = GetParam();
  SCOPED_TRACE("type " + std::to_string(b.type));
  Chain chain(Chain::FromText{}, "rocking", RockingText(b));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughEigen());
  const Chain::Store store = chain.ReadStore();
  ASSERT_EQ(store.order, 4);
  const double T1 = store.allPeriods.at(0), T1Fixed = store.periods.at(0);
  auto value = [&](const RockingSpring& r, bool base) {
    switch (b.type) {
      case 21: return r.k * r.h * (base ? T1 : T1Fixed) / kPi;
      case 22: return r.k * r.h * r.T / kPi;
      default: return r.c;
    }
  };
  const size_t N = 4, x0 = 2, rr = 3;
  std::vector<double> C(N * N, 0.0);
  auto at = [&](size_t i, size_t j) -> double& { return C[j * N + i]; };
  for (size_t i = 0; i < 2; ++i) {
    const double v = value(b.storeys[i], false);
    const size_t below = i == 0 ? x0 : i - 1;
    at(i, i) += v;
    at(below, below) += v;
    at(i, below) -= v;
    at(below, i) -= v;
  }
  at(x0, x0) += value(b.sway, true);
  at(rr, rr) += value(b.rocking, true);
  double sum = 0.0, moment = 0.0;
  for (const RockingSpring& v : b.verticals) {
    sum += value(v, true);
    moment += value(v, true) * v.x;
  }
  for (const RockingSpring& v : b.verticals) at(rr, rr) += value(v, true) * std::pow(v.x - moment / sum, 2);
  ASSERT_EQ(store.damping.size(), C.size());
  for (size_t i = 0; i < N; ++i)
    for (size_t j = 0; j < N; ++j)
      EXPECT_NEAR(store.damping[j * N + i], C[j * N + i], 1e-9 * std::sqrt(std::fabs(C[i * N + i] * C[j * N + j])))
          << "(" << i + 1 << ", " << j + 1 << ")";
}

INSTANTIATE_TEST_SUITE_P(BaseDampedByItsSprings, DampedRocking, testing::Values(21, 22, 31),
                         [](const testing::TestParamInfo<int>& info) { return "Type" + std::to_string(info.param); });

// ---- Runge-Kutta on the yielding storey ---------------------------------------------------------

// Runge-Kutta with the damping matrix rebuilt from the tangent or kept, by either damping force:
// of the second order like Newmark's average acceleration and rebuilt a step after a change of
// branch like it, the run lies within 0.5 % of the peak drift of the Newmark scheme above damped by
// the same rule, while that scheme damped the other way (kept where rebuilt, rebuilt where kept)
// lies at least ten times as far off.
class YieldingStoreyRungeKutta : public testing::TestWithParam<Way> {};

TEST_P(YieldingStoreyRungeKutta, FollowsTheDampingOfItsRule) {
  const Way w = GetParam();
  SCOPED_TRACE(WayName(w));
  const StoreyRun run = RunStoreys("damping", Input(w), 1, 1);
  ASSERT_TRUE(run.ran);
  ASSERT_EQ(run.store.order, 1);
  EXPECT_EQ(run.warnings, std::vector<std::string>{});
  const double m = run.store.mass.at(0), k = w.storey.k(), fy = w.storey.fy(), T1 = run.store.periods.at(0);
  auto rule = [&](double tangent) { return WayCoefficient(w, m, k, T1, tangent); };
  const Motion want = Prescribed(m, k, fy, 0.1, run.ground, kStep, w.force, rule);
  ASSERT_EQ(want.u.size(), run.drift.at(0).size());
  const double peak = Peak(want.u), gap = Gap(run.drift[0], want.u);
  EXPECT_GT(peak, 3.0 * fy / k) << "it yields";
  EXPECT_LE(gap, 0.005 * peak);
  Way other = w;
  other.rebuild = w.rebuild == 0 ? 1 : 0;
  const double otherGap =
      Gap(run.drift[0], Prescribed(m, k, fy, 0.1, run.ground, kStep, w.force, [&](double tangent) {
                          return WayCoefficient(other, m, k, T1, tangent);
                        }).u);
  EXPECT_GT(otherGap, 10.0 * 0.005 * peak) << "the test tells the two ways apart";
  std::printf("Runge-Kutta, %-36s drift %.4f, other way %.4f of the peak\n", WayName(w).c_str(), gap / peak,
              otherGap / peak);
}

Way RK(int type, int rebuild, int force) {
  Way w = W(type, rebuild, force);
  w.integrator = 0;
  return w;
}

INSTANTIATE_TEST_SUITE_P(KeptOrRebuilt, YieldingStoreyRungeKutta,
                         testing::Values(RK(22, 0, 0), RK(22, 1, 0), RK(22, 1, 1), RK(2, 2, 0), RK(23, 2, 1)),
                         [](const testing::TestParamInfo<Way>& info) {
                           const Way& w = info.param;
                           return "Type" + std::to_string(w.type) + "Rebuild" + std::to_string(w.rebuild) + "Force" +
                                  std::to_string(w.force);
                         });

// ---- The largest damping force printed ------------------------------------------------------------

// The floor's largest damping force as the response program keeps it (of the case's first wave),
// C v or the sum of C dv as the damping force is asked for: where the matrix is rebuilt the two
// part, the sum keeping what the earlier matrices added.
class LargestDampingForce : public testing::TestWithParam<Way> {};

TEST_P(LargestDampingForce, IsThatOfItsScheme) {
  const Way w = GetParam();
  SCOPED_TRACE(WayName(w));
  Chain chain(Chain::FromText{}, "dampingforce", Input(w));
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughResponse());
  std::string out;
  ASSERT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
  std::vector<double> ground;
  for (const auto& row : chaintest::HistoryRows(chain.data + "/History(1)/Wave.csv", 0)) ground.push_back(row[1]);
  const Chain::Store store = chain.ReadStore();
  const double largest = chain.WithModelStore([](core::CoreState& state, const core::ModelCountTables&) {
    const std::string results = core::WorkFilePath(state.slots, core::ResultFileName(1, core::RESULT_REAL_FILE_PART));
    state.files.OpenDirect(core::UNIT_RESULT_REAL, results, 8, core::OpenStatus::kOld);
    const double value = core::RecordStoreReadReal(state, core::UNIT_RESULT_REAL, core::TABLE_EIGEN_ALL, 5, 1, 0, 0);
    state.files.Close(core::UNIT_RESULT_REAL);
    return value;
  });
  const double m = store.mass.at(0), k = w.storey.k(), T1 = store.periods.at(0);
  const Motion want = Prescribed(m, k, w.storey.fy(), 0.1, ground, kStep, w.force,
                                 [&](double tangent) { return WayCoefficient(w, m, k, T1, tangent); });
  ASSERT_GT(want.largestDamping, 0.0);
  EXPECT_NEAR(largest, want.largestDamping, 2e-4 * want.largestDamping);
  Way other = w;
  other.force = 1 - w.force;
  const Motion otherForce = Prescribed(m, k, w.storey.fy(), 0.1, ground, kStep, other.force,
                                       [&](double tangent) { return WayCoefficient(w, m, k, T1, tangent); });
  if (w.rebuild != 0) {
    EXPECT_GT(std::fabs(otherForce.largestDamping - want.largestDamping), 10.0 * 2e-4 * want.largestDamping)
        << "the test tells the two damping forces apart";
  }
  std::printf("%-36s largest damping force %.5f, scheme %.5f, the other damping force %.5f\n", WayName(w).c_str(),
              largest, want.largestDamping, otherForce.largestDamping);
}

INSTANTIATE_TEST_SUITE_P(KeptOrRebuilt, LargestDampingForce,
                         testing::Values(W(22, 0, 1), W(22, 1, 0), W(22, 1, 1), W(2, 2, 1), W(4, 1, 1, true)),
                         [](const testing::TestParamInfo<Way>& info) {
                           const Way& w = info.param;
                           return "Type" + std::to_string(w.type) + "Rebuild" + std::to_string(w.rebuild) + "Force" +
                                  std::to_string(w.force) + (w.storey.tf ? "Tf" : "Kn");
                         });

}  // namespace
