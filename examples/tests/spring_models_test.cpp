// The spring models as the engineer types them: one storey on a linear member with a spring of a
// restoring-force definition beside it, every value of the definition and the spring's own
// enlargement factors typed with a distinct value of its own, run through the chain. The spring's
// printed force history is held against its skeleton worked by hand from the typed values: the
// virgin loading and every step beyond all earlier amplitudes lie on the skeleton, and no step
// carries more than the skeleton's strength within the amplitudes reached.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "chain_run.h"

namespace {

using chaintest::Number;
using chaintest::RunStoreys;
using chaintest::StoreyRun;

constexpr double kGravity = 9.80665;
constexpr int kDevice = 2;  // the spring is element 2 of the frame, beside the member

// A spring typed as the engineer types it, and its skeleton by hand (positive branch, x >= 0, in kN
// and cm).
struct SpringCase {
  const char* name;
  // The "*RestData" values after the code, in data of kN; `tf` gives the values typed in data of tf
  // (empty: the case runs in kN only).
  int code;
  std::vector<double> kn, tf;
  double stiffnessFactor = 1.0, strengthFactor = 1.0;  // "*FrElEnlr1", "*FrElEnlr2" of the spring
  // The spring's own "*FrElStif", "*FrElYild" and "*FrElPlas" values (empty: none typed).
  std::vector<double> stif, yild, plas;
  std::function<double(double)> skeleton;
  // The skeleton holds every step beyond all earlier amplitudes and bounds every step (false: a
  // model whose yield line moves with its history; only its virgin loading is held).
  bool envelope = true;
};

std::ostream& operator<<(std::ostream& out, const SpringCase& c) { return out << c.name; }

std::string Values(const std::vector<double>& values) {
  std::string t;
  for (double v : values) t += "," + Number(v);
  return t;
}

// One storey of 980 kN (a mass of 1 kN s2/cm) on a member of 150 kN/cm, with the spring of
// definition 1 beside it, under the first 4 s of El Centro NS, every step printed.
std::string Building(const SpringCase& c, bool tf) {
  const double f = tf ? 1.0 / kGravity : 1.0;
  const std::string member = "1,1,1,1,1", spring = "1,1,1,2,2";
  std::string t = chaintest::StoreyControlText("Spring beside a storey", 1, tf);
  t = testsupport::ReplaceAll(t, "*FramMaEl\r\n1,1,1,1,1\r\n", "*FramMaEl\r\n1,1,1,1,2\r\n*Rest\r\n1\r\n");
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  line("*Damp");
  line("2,0");
  line("*Resp");
  line("3,4,0,0,0,0,0,0");
  line("*Modl");
  line("0,0,1,0,0");
  t += chaintest::StoreyFrameText(1, Number(980.0 * f));
  line(spring + ",1,-1,1,1");
  line("*FrElType");
  line(member + ",1,0");
  line(spring + ",0,0");
  line("*FrElStif");
  line(member + "," + Number(150.0 * f));
  if (!c.stif.empty()) line(spring + Values(c.stif));
  line("*FrElEnlr1");
  line(spring + "," + Number(c.stiffnessFactor));
  if (!c.yild.empty()) {
    line("*FrElYild");
    line(spring + Values(c.yild));
  }
  line("*FrElEnlr2");
  line(spring + "," + Number(c.strengthFactor));
  if (!c.plas.empty()) {
    line("*FrElPlas");
    line(spring + Values(c.plas));
  }
  line("*FrElRest");
  line(spring + ",1");
  line("*RestName");
  line("1,1,SPR");
  line("*RestData");
  line("1,1," + std::to_string(c.code) + Values(tf ? c.tf : c.kn));
  line("*FrElStep");
  line("1,1,1,1,2,1");
  line("*ModeDamp1");
  line("1,1,0.02");
  line("*WaveData");
  line("1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0");
  line("*WaveTime");
  line("1,0.0,4.0,0.01,1,0.0,4.0,0.01");
  line("*CaseWave");
  line("1,1,1");
  return t;
}

class SpringModels : public testing::TestWithParam<SpringCase> {};

TEST_P(SpringModels, PrintedForcesFollowTheTypedSkeleton) {
  const SpringCase& c = GetParam();
  for (bool tf : {false, true}) {
    if (tf && c.tf.empty()) continue;
    SCOPED_TRACE(tf ? "tf" : "kN");
    const StoreyRun run = RunStoreys("spring", Building(c, tf), 1, 2);
    ASSERT_TRUE(run.ran);
    ASSERT_EQ(run.memberDeformation.size(), 2u);
    const std::vector<double>& x = run.memberDeformation[kDevice - 1];
    std::vector<double> F = run.memberForce[kDevice - 1];
    ASSERT_GT(x.size(), 300u);
    ASSERT_EQ(F.size(), x.size());
    if (tf)
      for (double& v : F) v *= kGravity;
    double peak = 0.0, largest = 0.0;
    for (double v : F) largest = std::max(largest, std::fabs(v));
    ASSERT_GT(largest, 1.0) << "the spring carries no force";
    const double tolerance = 2e-3 * largest;
    auto skeleton = [&](double d) { return d >= 0.0 ? c.skeleton(d) : -c.skeleton(-d); };
    // The largest skeleton force up to an amplitude: no branch within it carries more.
    auto strongest = [&](double amplitude) {
      double most = c.skeleton(amplitude);
      for (int k = 1; k < 200; ++k) most = std::max(most, c.skeleton(amplitude * k / 200.0));
      return most;
    };
    // The virgin loading: up to the first turn of the printed deformation.
    size_t i = 0;
    for (; i < x.size(); ++i) {
      if (i >= 2 && (x[i] - x[i - 1]) * (x[i - 1] - x[i - 2]) < 0.0) break;
      EXPECT_NEAR(F[i], skeleton(x[i]), tolerance) << "virgin loading, step " << i + 1 << " at " << x[i];
      peak = std::max(peak, std::fabs(x[i]));
    }
    ASSERT_GT(i, 3u);
    if (!c.envelope) continue;
    int beyond = 0;
    for (; i < x.size(); ++i) {
      // Beyond every earlier amplitude by more than the turn between two printed steps can hide.
      if (std::fabs(x[i]) > 1.02 * peak) {
        ++beyond;
        EXPECT_NEAR(F[i], skeleton(x[i]), tolerance) << "beyond the amplitudes, step " << i + 1 << " at " << x[i];
      }
      peak = std::max(peak, std::fabs(x[i]));
      EXPECT_LE(std::fabs(F[i]), strongest(peak) + tolerance) << "beyond the skeleton's strength, step " << i + 1
                                                              << " at " << x[i];
    }
    EXPECT_GT(beyond, 0) << "no step beyond the first amplitude";
  }
}

// The values of a definition in data of tf: those at `forces` (0-based) divided by g.
std::vector<double> InTf(std::vector<double> values, std::initializer_list<size_t> forces) {
  for (size_t k : forces) values[k] /= kGravity;
  return values;
}

// Model 80: k1, F1, a2, F2, a3, F3, a4, F4 on the element's factors G (stiffness) and E (strength).
std::function<double(double)> Model80Skeleton(double G, double E, double k1, double F1, double a2, double F2,
                                              double a3, double F3 = 0.0, double a4 = 0.0, double Fres = 0.0,
                                              int type = 2) {
  return [=](double x) {
    const double K = G * k1, f1 = E * F1, f2 = E * F2, f3 = E * F3, fres = E * Fres;
    const double d1 = f1 / K, d2 = d1 + (f2 - f1) / (a2 * K);
    if (x <= d1) return K * x;
    if (type == 1 || x <= d2) return f1 + a2 * K * (x - d1);
    if (type == 2) return f2 + a3 * K * (x - d2);
    const double d3 = d2 + (f3 - f2) / (a3 * K);
    if (x <= d3) return f2 + a3 * K * (x - d2);
    const double f = f3 + a4 * K * (x - d3);
    return a4 < 0.0 ? std::max(f, fres) : f;
  };
}

// Model 81: F3, F4 at the given displacements D3, D4.
std::function<double(double)> Model81Skeleton(double G, double E, double k1, double F1, double a2, double F2,
                                              double F3, double D3, double F4, double D4) {
  return [=](double x) {
    const double K = G * k1, f1 = E * F1, f2 = E * F2, f3 = E * F3, f4 = E * F4;
    const double d1 = f1 / K, d2 = d1 + (f2 - f1) / (a2 * K);
    if (x <= d1) return K * x;
    if (x <= d2) return f1 + a2 * K * (x - d1);
    if (x <= D3) return f2 + (f3 - f2) / (D3 - d2) * (x - d2);
    return f3 + (f4 - f3) / (D4 - D3) * (x - D3);
  };
}

// The Ramberg-Osgood skeleton x(F) = F / K0 (1 + a |F / Fy|^(e - 1)), solved for F.
std::function<double(double)> RambergOsgood(double K0, double Fy, double a, double e) {
  return [=](double x) {
    double lo = 0.0, hi = K0 * x;
    for (int k = 0; k < 200; ++k) {
      const double F = 0.5 * (lo + hi);
      (F / K0 * (1.0 + a * std::pow(F / Fy, e - 1.0)) > x ? hi : lo) = F;
    }
    return 0.5 * (lo + hi);
  };
}

std::function<double(double)> Hyperbola(double K0, double Fm) {
  return [=](double x) { return x / (1.0 / K0 + x / Fm); };
}

// Elastic to Fy, then a slope of r k0.
std::function<double(double)> Bilinear(double k0, double Fy, double r) {
  return [=](double x) { return x <= Fy / k0 ? k0 * x : Fy + r * k0 * (x - Fy / k0); };
}

// Soil of code 11 and 31, in fixed units: thickness 2.4 m, density 1.7 t/m3, wave speed 180 m/s,
// area 0.9 m2: G A / H = 1.7 180^2 0.9 / 2.4 kN/m.
constexpr double kSoilGA = 1.7 * 180.0 * 180.0 * 0.9;  // kN
constexpr double kSoilH = 2.4;

// clang-format off
const SpringCase kCases[] = {
    // Model 80, bilinear + third slope, on the spring's factors of 1.3 and 0.8.
    {"Model80Trilinear", 80, {2, 0, 0, 300.0, 40.0, 0.35, 90.0, 0.04, 0.0, 0.0, 0.0, 0.3, 0.7, 0.9, 0.6},
     InTf({2, 0, 0, 300.0, 40.0, 0.35, 90.0, 0.04, 0.0, 0.0, 0.0, 0.3, 0.7, 0.9, 0.6}, {3, 4, 6}), 1.3, 0.8, {}, {}, {},
     Model80Skeleton(1.3, 0.8, 300.0, 40.0, 0.35, 90.0, 0.04)},
    // Peak-oriented to the larger side, pinched reloading, a softening fourth slope down to a floor.
    {"Model80FourSlopes", 80, {3, 1, 1, 260.0, 30.0, 0.4, 60.0, 0.15, 85.0, -0.05, 70.0, 0.35, 0.6, 0.8, 0.55},
     {}, 1.15, 1.25, {}, {}, {},
     Model80Skeleton(1.15, 1.25, 260.0, 30.0, 0.4, 60.0, 0.15, 85.0, -0.05, 70.0, 3)},
    {"Model80Bilinear", 80, {1, 0, 0, 340.0, 45.0, 0.12, 200.0, 0.0, 0.0, 0.0, 0.0, 0.45, 0.8, 1.0, 0.7},
     {}, 0.9, 1.1, {}, {}, {},
     Model80Skeleton(0.9, 1.1, 340.0, 45.0, 0.12, 200.0, 0.0, 0.0, 0.0, 0.0, 1)},
    // Model 81: the third and fourth break at the typed displacements.
    {"Model81", 81, {3, 0, 0, 280.0, 35.0, 0.3, 70.0, 95.0, 0.9, 110.0, 2.5, 0.4, 0.8, 1.0, 0.7},
     InTf({3, 0, 0, 280.0, 35.0, 0.3, 70.0, 95.0, 0.9, 110.0, 2.5, 0.4, 0.8, 1.0, 0.7}, {3, 4, 6, 7, 9}), 1.2, 0.9,
     {}, {}, {}, Model81Skeleton(1.2, 0.9, 280.0, 35.0, 0.3, 70.0, 95.0, 0.9, 110.0, 2.5)},
    // Model 82: the values left open come from the spring's own stiffness, yield and slopes.
    {"Model82FromTheElement", 82, {2, 0, 0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.8, 1.0, 0.7},
     {}, 1.1, 0.95, {310.0}, {38.0, 80.0}, {0.3, 0.05, 0.35},
     Model80Skeleton(1.1, 0.95, 310.0, 38.0, 0.3, 80.0, 0.05)},
    // Model 97 without a catalogue: elastic-perfectly plastic at the strength times the base value.
    {"Model97", 97, {350.0, 1.6, 30.0, 2.5, 0}, InTf({350.0, 1.6, 30.0, 2.5, 0}, {0, 2}), 1.0, 1.0, {}, {}, {},
     Bilinear(350.0, 48.0, 0.0)},
    // Model 96 with a spring in series: its virgin loading on the combined stiffness.
    {"Model96InSeries", 96, {420.0, 40.0, 0.08, 0.02, 1, 2100.0}, {}, 1.0, 1.0, {}, {}, {},
     Bilinear(1.0 / (1.0 / 420.0 + 1.0 / 2100.0), 40.0,
              (1.0 / (1.0 / (420.0 * 0.08) + 1.0 / 2100.0)) / (1.0 / (1.0 / 420.0 + 1.0 / 2100.0))),
     false},
    {"Model96", 96, {380.0, 45.0, 0.06, 0.03, 0, 0.0}, {}, 1.0, 1.0, {}, {}, {}, Bilinear(380.0, 45.0, 0.06), false},
    // Model 10 in both exponent forms.
    {"Model10", 10, {0, 330.0, 42.0, 0.7, 3.0}, InTf({0, 330.0, 42.0, 0.7, 3.0}, {1, 2}), 1.0, 1.0, {}, {}, {},
     RambergOsgood(330.0, 42.0, 0.7, 3.0)},
    {"Model10ExponentPlusOne", 10, {1, 300.0, 36.0, 1.3, 1.5}, {}, 1.0, 1.0, {}, {}, {},
     RambergOsgood(300.0, 36.0, 1.3, 2.5)},
    // Model 11: a soil layer in fixed units, the same numbers in data of kN and of tf.
    {"Model11", 11, {kSoilH, 1.7, 180.0, 900.0, 1.9, 2.2, 0.9}, {kSoilH, 1.7, 180.0, 900.0, 1.9, 2.2, 0.9}, 1.0, 1.0,
     {}, {}, {}, RambergOsgood(kSoilGA / kSoilH / 100.0, kSoilGA / 900.0, 1.9, 3.2)},
    // Models 20 and 30: hyperbolic skeletons.
    {"Model20", 20, {370.0, 55.0}, InTf({370.0, 55.0}, {0, 1}), 1.0, 1.0, {}, {}, {}, Hyperbola(370.0, 55.0)},
    {"Model30", 30, {360.0, 50.0, 0.03, 0.22}, InTf({360.0, 50.0, 0.03, 0.22}, {0, 1}), 1.0, 1.0, {}, {}, {},
     Hyperbola(360.0, 50.0)},
    // Model 31: a soil layer of code 30 in fixed units.
    {"Model31", 31, {kSoilH, 1.7, 180.0, 0.0009, 0.025, 0.21, 0.9}, {kSoilH, 1.7, 180.0, 0.0009, 0.025, 0.21, 0.9},
     1.0, 1.0, {}, {}, {}, Hyperbola(kSoilGA / kSoilH / 100.0, kSoilH * 0.0009 * kSoilGA / kSoilH)},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Typed, SpringModels, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<SpringCase>& info) { return info.param.name; });

}  // namespace
