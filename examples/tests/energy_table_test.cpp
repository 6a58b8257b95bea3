// The energy table: the printed energies of every analysis kind (modal superposition, elastic and
// elasto-plastic direct integration), every integrator they take, elastic and yielding storeys,
// no damping, modal damping of 2 and 5 %, damping in proportion to the stiffness and Rayleigh
// damping, in kN and in tf, through the whole chain. What the ground put in must be what the
// floors move with, the dampers took and the storeys hold or spent, as the floors' printed motion
// gives each of them; the damping energy is never below zero; an elastic storey holds exactly
// half its stiffness times its drift squared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "chain_run.h"

namespace {

using chaintest::Chain;
using chaintest::Number;
using chaintest::RunStoreys;
using chaintest::Scheme;
using chaintest::SchemeName;
using chaintest::StoreyControlText;
using chaintest::StoreyElement;
using chaintest::StoreyFrameText;
using chaintest::StoreyRun;
using chaintest::VelocityForm;

// Three storeys of 980 kN (100 tf) floors on one X frame of springs, 400 kN/cm (40.79 tf/cm) per
// floor above; the yielding storeys break at 0.12 and 0.3 times the weight above, which the first
// 6 s of El Centro passes in every storey.
constexpr int kStoreys = 3;
constexpr double kEnd = 6.0;
constexpr double kGravity = 980.665;

enum Damping {
  kNone,
  kModal2,
  kModal5,
  kStiffness,
  kRayleigh
};
const char* DampingName(int d) {
  switch (d) {
    case kNone: return "no damping";
    case kModal2: return "modal 2 %";
    case kModal5: return "modal 5 %";
    case kStiffness: return "stiffness 3 %";
    default: return "Rayleigh 2 %";
  }
}

struct Setting {
  Scheme scheme;
  int damping = kModal2;
  bool tf = false;        // *Unit 1: tf and cm
  bool yielding = false;  // trilinear storeys (rule 2); elastic ones otherwise
  double step = 0.01;
};

// A storey's stiffness and weight above, in the setting's force unit.
double Force(const Setting& s, double kN) { return s.tf ? kN / 9.80665 : kN; }
double StoreyStiffness(const Setting& s, int i) { return Force(s, 400.0 * (kStoreys - i + 1)); }

std::string Input(const Setting& s) {
  std::string t;
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  line("C Energy table: " + SchemeName(s.scheme) + ", " + DampingName(s.damping) + (s.tf ? ", tf" : ", kN") +
       (s.yielding ? ", yielding" : ", elastic") + " storeys, step " + Number(s.step));
  t += StoreyControlText("Energy table", kStoreys, s.tf);
  line("*Damp");
  line(s.damping == kStiffness ? "2,0" : s.damping == kRayleigh ? "3,0"
                                                                : "11,0");
  line("*Resp");
  line(std::to_string(s.scheme.kind) + "," + std::to_string(s.scheme.integrator) + "," + std::to_string(s.scheme.form) +
       ",0,0,0,0," + std::to_string(s.scheme.dampingForceMode));
  line("*Modl");
  line("0,0,0,0,0");
  t += StoreyFrameText(kStoreys, Number(Force(s, 980.0)));
  line("*FrElType");
  for (int i = 1; i <= kStoreys; ++i) line(StoreyElement(i) + (s.yielding ? ",2,2" : ",1,0"));
  std::string stif, yild, plas;
  for (int i = 1; i <= kStoreys; ++i) {
    const double above = Force(s, 980.0) * (kStoreys - i + 1);
    stif += StoreyElement(i) + "," + Number(StoreyStiffness(s, i)) + "\r\n";
    yild += StoreyElement(i) + "," + Number(0.12 * above) + "," + Number(0.3 * above) + "\r\n";
    plas += StoreyElement(i) + ",0.3,0.05,0.0\r\n";
  }
  t += "*FrElStif\r\n" + stif;
  if (s.yielding) t += "*FrElYild\r\n" + yild + "*FrElPlas\r\n" + plas;
  const double h = s.damping == kNone ? 0.0 : s.damping == kModal5  ? 0.05
                                          : s.damping == kStiffness ? 0.03
                                                                    : 0.02;
  line("*ModeDamp1");
  line("1,3," + Number(h));
  line("*WaveData");
  line("1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0");
  // Every step is an output step: the sums over the printed motion take each step.
  line("*WaveTime");
  line("1,0.0," + Number(kEnd) + "," + Number(s.step) + ",1,0.0," + Number(kEnd) + "," + Number(s.step));
  line("*CaseWave");
  line("1,1,1");
  return t;
}

// What a run printed, in its force unit times cm, and the same energies from the floors' printed
// motion and the stored mass and damping matrices.
struct Printed {
  std::vector<double> time, input, kinetic, damping, strain;  // per output step
  std::vector<std::vector<double>> drift;                     // per storey, per output step
  double peakDrift = 0;
  std::vector<double> dampingOfMotion, kineticOfMotion;  // per output step
  std::vector<std::string> warnings;
};

Printed RunSetting(const Setting& s) {
  Printed r;
  const StoreyRun run = RunStoreys("energy", Input(s), kStoreys);
  if (!run.ran) return r;
  const Chain::Store& store = run.store;
  const std::vector<std::vector<double>>& velocity = run.velocity;
  r.warnings = run.warnings;
  for (double d : store.memberDeformation) r.peakDrift = std::max(r.peakDrift, d);
  r.drift = run.drift;
  for (const auto& row : run.energy) {
    // printed in (force unit) m
    r.time.push_back(row[0]);
    r.input.push_back(100.0 * row[1]);
    r.kinetic.push_back(100.0 * row[2]);
    r.damping.push_back(100.0 * row[3]);
    r.strain.push_back(100.0 * row[4]);
  }
  const size_t n = r.time.size();
  if (n < 2 || store.order != kStoreys || velocity[0].size() != n || r.drift[0].size() != n) {
    ADD_FAILURE() << "no histories";
    r.time.clear();
    return r;
  }
  auto form = [&](const std::vector<double>& A, size_t t) { return VelocityForm(velocity, A, t); };
  // The work of the damping forces C v over the steps by the trapezoid rule, from rest.
  double work = s.step * form(store.damping, 0) / 2.0;
  for (size_t t = 0; t < n; ++t) {
    if (t > 0) work += s.step * (form(store.damping, t - 1) + form(store.damping, t)) / 2.0;
    r.dampingOfMotion.push_back(work);
    r.kineticOfMotion.push_back(0.5 * form(store.mass, t));
  }
  return r;
}

// The largest of |a - b| over the output steps.
double LargestGap(const std::vector<double>& a, const std::vector<double>& b) {
  double gap = 0.0;
  for (size_t t = 0; t < a.size() && t < b.size(); ++t) gap = std::max(gap, std::fabs(a[t] - b[t]));
  return gap;
}

// The tolerances, against the largest input energy of the run. The printed figures carry five
// digits, so a figure read back is good to 1e-5 of the largest. The input and kinetic energies are
// sums of the step's power at its end over the steps, whose error falls in proportion to the step:
// at 0.01 s the kinetic energy printed lies up to 6.4 % of the input off half the floors' mass
// times their velocity squared and the balance of the printed motion is open by up to 2 %, at
// 0.001 s by a tenth of that, in every analysis kind and integrator alike. The strain energy of
// the elastic kinds, which once grew by half each step's own force over its drift, lay 10 to 40 %
// of the input above what the storeys held and left the damping energy negative by as much.
constexpr double kPrinted = 5e-5;
constexpr double kCoarse = 0.08, kFine = 0.008;

class EnergyTable : public testing::TestWithParam<Scheme> {};

TEST_P(EnergyTable, EnergiesBalanceAsTheFloorsMotionGivesThem) {
  const Scheme scheme = GetParam();
  for (int damping : {kNone, kModal2, kModal5, kStiffness, kRayleigh}) {
    Setting s;
    s.scheme = scheme;
    s.damping = damping;
    // Both units and both storeys with every damping across the schemes.
    s.tf = (damping + scheme.kind) % 2 == 1;
    s.yielding = (damping + scheme.integrator + scheme.form) % 2 == 0;
    for (double step : {0.01, 0.001}) {
      s.step = step;
      const std::string row = SchemeName(scheme) + ", " + DampingName(damping) + (s.tf ? ", tf" : ", kN") +
                              (s.yielding ? ", yielding" : ", elastic") + ", step " + Number(step);
      SCOPED_TRACE(row);
      const Printed r = RunSetting(s);
      if (r.time.empty()) continue;
      const double largest = *std::max_element(r.input.begin(), r.input.end());
      ASSERT_GT(largest, 0.0);
      // The elastic analyses run every storey on its elastic stiffness; the elasto-plastic one
      // yields the trilinear storeys past their first break.
      const bool elastic = scheme.kind != 3 || !s.yielding;
      if (!elastic) {
        EXPECT_GT(r.peakDrift, 2.0 * 0.12 * 980.0 * kStoreys / (400.0 * kStoreys));
      }
      // An elastic storey holds half its stiffness times its drift squared at every step.
      if (elastic) {
        std::vector<double> held;
        for (size_t t = 0; t < r.time.size(); ++t) {
          double e = 0.0;
          for (int i = 1; i <= kStoreys; ++i) e += 0.5 * StoreyStiffness(s, i) * std::pow(r.drift[size_t(i - 1)][t], 2);
          held.push_back(e);
        }
        EXPECT_LE(LargestGap(r.strain, held) / largest, kPrinted);
      }
      // The damping energy is the damping forces' work; where there is damping it never falls
      // below zero. Without damping it is what the sums of the input and kinetic energies leave.
      const double lowest = *std::min_element(r.damping.begin(), r.damping.end());
      const double tolerance = step > 0.005 ? kCoarse : kFine;
      if (damping == kNone) {
        EXPECT_LE(r.dampingOfMotion.back() / largest, kPrinted);
        EXPECT_GE(lowest / largest, -tolerance);
      } else {
        EXPECT_GE(lowest / largest, -kPrinted);
      }
      EXPECT_LE(LargestGap(r.damping, r.dampingOfMotion) / largest, tolerance);
      // What the ground put in is the kinetic energy, the damping's work and what the storeys
      // hold or spent, at every output step.
      std::vector<double> balance;
      for (size_t t = 0; t < r.time.size(); ++t)
        balance.push_back(r.kineticOfMotion[t] + r.dampingOfMotion[t] + r.strain[t]);
      const double gap = LargestGap(r.input, balance) / largest;
      EXPECT_LE(gap, tolerance);
      EXPECT_LE(LargestGap(r.kinetic, r.kineticOfMotion) / largest, tolerance);
      EXPECT_EQ(r.warnings, std::vector<std::string>{});
      std::printf("%-90s input %.5g balance %.2e damping %.2e kinetic %.2e lowest %.2e\n", row.c_str(), r.input.back(),
                  gap, LargestGap(r.damping, r.dampingOfMotion) / largest,
                  LargestGap(r.kinetic, r.kineticOfMotion) / largest, lowest / largest);
    }
  }
}

std::string SchemeTestName(const testing::TestParamInfo<Scheme>& info) {
  const Scheme& s = info.param;
  return "Kind" + std::to_string(s.kind) +
         (s.integrator == 0    ? std::string("RungeKutta")
          : s.integrator == -1 ? std::string("NewmarkBeta0")
                               : "Newmark" + std::to_string(s.integrator)) +
         (s.form == 1 ? "Displacement" : "") + (s.dampingForceMode == 1 ? "DampingByIncrements" : "");
}

INSTANTIATE_TEST_SUITE_P(EveryKindAndIntegrator, EnergyTable,
                         testing::Values(Scheme{1, 4}, Scheme{1, 0}, Scheme{1, 6}, Scheme{2, 4}, Scheme{2, 0},
                                         Scheme{2, 6, 1}, Scheme{2, -1}, Scheme{3, 4}, Scheme{3, 0},
                                         Scheme{3, 8, 1}, Scheme{3, 4, 0, 1}),
                         SchemeTestName);

}  // namespace
