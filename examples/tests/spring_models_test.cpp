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
#include <tuple>
#include <vector>

#include "chain_run.h"

namespace {

using chaintest::Number;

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
  // Dependence tables of code 97 ("*DepdData"), read with the factor mode 1 of "*Modl".
  std::string dependence = "";
  // A numbered device catalogue that the solver folder holds for the run: its file name and text.
  const char* catalogueFile = nullptr;
  std::string catalogue = "";
  // The spring's own factor on its definition ("*FrElRest"'s last value; 0: none written).
  double restFactor = 0.0;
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
  line(c.dependence.empty() ? "0,0,1,0,0" : "0,0,1,1,0");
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
  line(spring + ",1" + (c.restFactor != 0.0 ? "," + Number(c.restFactor) : ""));
  line("*RestName");
  line("1,1,SPR");
  line("*RestData");
  line("1,1," + std::to_string(c.code) + Values(tf ? c.tf : c.kn));
  if (!c.dependence.empty()) t += "*DepdData\r\n" + c.dependence;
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

// The spring's deformation and force at every step of a run through the response program and the
// CSV export (empty when the chain stopped).
struct SpringHistory {
  std::vector<double> x, F;
  std::vector<double> periods;  // of the eigenvalue analysis
};

// The run of the input `text`, with a numbered catalogue `file` (when given) in the solver folder.
SpringHistory RunSpringText(const std::string& text, const char* file = nullptr, const std::string& catalogue = "") {
  SpringHistory h;
  chaintest::Chain chain(chaintest::Chain::FromText{}, "spring", text);
  if (file != nullptr) testsupport::WriteBytes(chain.solver + "/" + file, catalogue);
  chain.RunThroughResponse();
  if (testing::Test::HasFatalFailure()) {
    for (const std::string& l : chain.Report()) ADD_FAILURE() << l;
    return h;
  }
  h.periods = chain.ReadStore().periods;
  std::string out;
  EXPECT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
  char history[24];
  std::snprintf(history, sizeof history, "El-X01%02d.csv", kDevice);
  for (const auto& row : chaintest::HistoryRows(chain.data + "/History(1)/" + history, 1)) {
    h.x.push_back(row[3]);
    h.F.push_back(row[4]);
  }
  return h;
}

SpringHistory RunSpring(const SpringCase& c, bool tf) {
  return RunSpringText(Building(c, tf), c.catalogueFile, c.catalogue);
}

class SpringModels : public testing::TestWithParam<SpringCase> {};

TEST_P(SpringModels, PrintedForcesFollowTheTypedSkeleton) {
  const SpringCase& c = GetParam();
  for (bool tf : {false, true}) {
    if (tf && c.tf.empty()) continue;
    SCOPED_TRACE(tf ? "tf" : "kN");
    const SpringHistory run = RunSpring(c, tf);
    const std::vector<double>& x = run.x;
    std::vector<double> F = run.F;
    ASSERT_GT(x.size(), 300u);
    ASSERT_EQ(F.size(), x.size());
    // The eigenvalue analysis takes the spring at its initial stiffness beside the member.
    const double initial = c.skeleton(1e-7) / 1e-7;
    const double period = 2.0 * M_PI * std::sqrt(1.0 / (150.0 + initial));  // the floor's mass: 980 kN / 980
    ASSERT_EQ(run.periods.size(), 1u);
    EXPECT_NEAR(run.periods[0], period, 1e-5 * period) << "the eigenvalue analysis' stiffness of the spring";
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

// A skeleton behind a gap: no force until the deformation passes it.
std::function<double(double)> Gap(double gap, std::function<double(double)> skeleton) {
  return [=](double x) { return x <= gap ? 0.0 : skeleton(x - gap); };
}

// The Menegotto-Pinto branch from the origin with the asymptote point at x*: E1 = b E0.
std::function<double(double)> MenegottoPinto(double E0, double b, double xStar, double R) {
  return [=](double x) {
    const double E1 = b * E0;
    return E1 * x + (E0 - E1) * x / std::pow(1.0 + std::pow(x / xStar, R), 1.0 / R);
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

// Entry 2 of the dependence tables of code 97: table 1 (0, 0.8), (10, 1.1), (20, 1.6); table 2
// flat at 1.25 from 0 to 100.
std::string DependenceTables() {
  char line[200];
  std::snprintf(line, sizeof line, "%10d%10d%10d%10d%10d\r\n", 2, 2, 97, 3, 2);
  std::string t = line;
  for (double v : {0.0, 0.8, 10.0, 1.1, 20.0, 1.6}) {
    std::snprintf(line, sizeof line, "%20.6f", v);
    t += line;
  }
  t += "\r\n";
  for (double v : {0.0, 1.25, 100.0, 1.25}) {
    std::snprintf(line, sizeof line, "%20.6f", v);
    t += line;
  }
  return t + "\r\n";
}
const std::string kModel97Tables = DependenceTables();

// The frame-member catalogue: entry 4 first, then entry 7 of type 51 (T1 45), then a second entry 7
// of type 52 that the first one hides.
std::string MemberCatalogue() {
  std::string t;
  char line[200];
  for (auto [entry, t1, type] : {std::tuple{4, 30.0, 52}, {7, 45.0, 51}, {7, 10.0, 52}}) {
    std::snprintf(line, sizeof line, "%10d%20.4f%20.4f%20.4f%20.4f%20.4f%10d%-10s\r\n", entry, t1, 0.0, 0.0, 0.0, 0.0,
                  type, "MEMBER");
    t += line;
  }
  return t;
}

// Catalogue member 7 typed with a reference force of 120 kN, an angle of 25 degrees, a factor of
// 0.8, a strength factor of 1.3 and 2 units: S = (120 x 7.8 / 45 + 1.2) / 1000 x 0.8 (cos 25 +
// sin 25); a bilinear member of K1 = 2 S 5000 x 120 x 1.3 / 100 and F1 = 2 S x 120 x 1.3, flat
// beyond.
double MemberS() {
  const double a = 25.0 * M_PI / 180.0;
  return (120.0 * 7.8 / 45.0 + 1.2) / 1000.0 * 0.8 * (std::cos(a) + std::sin(a));
}

// Code 90 typed with every switch away from its plain form, on the spring's factor 0.8: the
// initial stiffness 200 x 1.1 x 0.8; the second and third stiffnesses 25 and 4 x 1.2 x 0.8; the
// intercepts 30 and 55 x 1.1 x 0.8 of the second and third lines at zero deformation; a series
// spring of 3000; 2 x 1.5 units at 20 degrees.
std::function<double(double)> Code90Skeleton() {
  const double rho = 0.8, N = 2 * 1.5, C = std::cos(20.0 * M_PI / 180.0);
  const double K0 = 200.0 * 1.1 * rho, K1 = 25.0 * 1.2 * rho, K2 = 4.0 * 1.2 * rho;
  const double q1 = 30.0 * 1.1 * rho, q2 = 55.0 * 1.1 * rho;  // the intercepts
  const double x1 = q1 / (K0 - K1), x2 = (q2 - q1) / (K1 - K2);
  const double Q1 = K0 * x1, Q2 = q1 + K1 * x2;  // the break forces
  auto series = [](double k) { return 1.0 / (1.0 / k + 1.0 / 3000.0); };
  const double KE = series(K0) * N * C * C, K1E = series(K1) * N * C * C, K2E = series(K2) * N * C * C;
  const double F1 = Q1 * N * C, F2 = Q2 * N * C;
  const double D1 = F1 / KE, D2 = (F2 - F1) / K1E + D1;
  return [=](double x) {
    if (x <= D1) return KE * x;
    if (x <= D2) return F1 + K1E * (x - D1);
    return F2 + K2E * (x - D2);
  };
}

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
    // Model 97 on entry 2 of its tables: its strength times the first table at 10 a / d (6.4: 1.24)
    // and the second at the velocity (flat at 1.25).
    {"Model97Tables", 97, {350.0, 1.6, 30.0, 1.25, 2}, InTf({350.0, 1.6, 30.0, 1.25, 2}, {0, 2}), 1.0, 1.0, {}, {},
     {}, Bilinear(350.0, 30.0 * 1.24 * 1.25 * 1.6, 0.0), true, kModel97Tables},
    {"CatalogueMember", 10051, {120.0, 7, 0, 25.0, 0.8, 1.3, 2}, InTf({120.0, 7, 0, 25.0, 0.8, 1.3, 2}, {0}), 1.0,
     1.0, {}, {}, {}, Bilinear(2 * MemberS() * 5000.0 * 120.0 * 1.3 / 100.0, 2 * MemberS() * 120.0 * 1.3, 0.0), true,
     "", "CLB10051.KX5", MemberCatalogue()},
    {"Code90", 90, {1, 200.0, 2, -2, 2, 30.0, 25.0, 55.0, 4.0, 1.2, 1.1, 1, 3000.0, 20.0, 1.5, 2},
     InTf({1, 200.0, 2, -2, 2, 30.0, 25.0, 55.0, 4.0, 1.2, 1.1, 1, 3000.0, 20.0, 1.5, 2}, {1, 5, 6, 7, 8, 12}), 1.0,
     1.0, {}, {}, {}, Code90Skeleton(), true, "", nullptr, "", 0.8},
    // Model 96 with a spring in series: its virgin loading on the combined stiffness.
    {"Model96InSeries", 96, {420.0, 40.0, 0.08, 0.02, 1, 2100.0}, {}, 1.0, 1.0, {}, {}, {},
     Bilinear(1.0 / (1.0 / 420.0 + 1.0 / 2100.0), 40.0,
              (1.0 / (1.0 / (420.0 * 0.08) + 1.0 / 2100.0)) / (1.0 / (1.0 / 420.0 + 1.0 / 2100.0))),
     false},
    {"Model96", 96, {380.0, 45.0, 0.06, 0.03, 0, 0.0}, {}, 1.0, 1.0, {}, {}, {}, Bilinear(380.0, 45.0, 0.06), false},
    // Model 95 on its first excursion: the Menegotto-Pinto curve from the origin towards the
    // post-yield line through the crossing of the elastic line with the bound q0 + q1 |x|.
    {"Model95", 95, {420.0, 0.03, 45.0, 8.0, 0.0, 12.0, 18.5, 0.15, 0.3},
     InTf({420.0, 0.03, 45.0, 8.0, 0.0, 12.0, 18.5, 0.15, 0.3}, {0, 2, 3}), 1.0, 1.0, {}, {}, {},
     MenegottoPinto(420.0, 0.03, 45.0 / (420.0 - 8.0), 12.0), false},
    // Model 98: a gap of 0.3 cm before a bilinear skeleton; and a trilinear one behind a gap of 0.45 cm.
    {"Model98Bilinear", 98, {1, 0.3, 300.0, 40.0, 0.1, 0.0, 0.0}, InTf({1, 0.3, 300.0, 40.0, 0.1, 0.0, 0.0}, {2, 3}),
     1.0, 1.0, {}, {}, {}, Gap(0.3, Model80Skeleton(1.0, 1.0, 300.0, 40.0, 0.1, 0.0, 0.0, 0.0, 0.0, 0.0, 1))},
    {"Model98Trilinear", 98, {2, 0.45, 260.0, 35.0, 0.3, 75.0, 0.05}, {}, 1.0, 1.0, {}, {}, {},
     Gap(0.45, Model80Skeleton(1.0, 1.0, 260.0, 35.0, 0.3, 75.0, 0.05))},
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

// Code 95 whose bound bends: strength q0 + q1 |x| + q2 x^2. Its first branch leaves the origin on
// E0 and bends towards the line of slope b E0 through the point (xb, Fb) where the elastic line
// E0 x first meets the bound, the root of q2 x^2 + (q1 - E0) x + q0 = 0 nearest q0 / (E0 - q1),
// Fb = E0 xb, on the bound. A small strength takes the spring far past that point before the
// deformation first turns: there every printed force lies on the Menegotto-Pinto curve towards it,
// and at the turn on the line through (xb, Fb) itself. A bound that bends up crosses later than the
// straight one, one that bends down earlier; a crossing taken at the far root of a bound that bends
// up would leave the spring elastic beyond it.
TEST(SpringModelBound, Code95PastTheCrossingRunsOnTheLineThroughTheBound) {
  const double E0 = 420.0, b = 0.03, q0 = 3.0, q1 = 8.0, R0 = 12.0;
  for (double q2 : {1.0e4, -1.0e4}) {
    SCOPED_TRACE("q2 " + Number(q2));
    const double bq = q1 - E0, disc = bq * bq - 4.0 * q2 * q0;
    ASSERT_GT(disc, 0.0);
    const double roots[2] = {(-bq - std::sqrt(disc)) / (2.0 * q2), (-bq + std::sqrt(disc)) / (2.0 * q2)};
    double xb = 0.0;
    for (double r : roots)
      if (r > 0.0 && (xb == 0.0 || r < xb)) xb = r;
    const double Fb = E0 * xb, straight = q0 / (E0 - q1);
    ASSERT_NEAR(Fb, q0 + q1 * xb + q2 * xb * xb, 1e-9 * Fb);
    EXPECT_GT(std::fabs(xb - straight), 0.1 * straight) << "the bend must move the crossing";
    SpringCase c;
    c.name = "bound";
    c.code = 95;
    c.kn = {E0, b, q0, q1, q2, R0, 18.5, 0.15, 0.3};
    const SpringHistory run = RunSpring(c, false);
    ASSERT_GT(run.x.size(), 300u);
    const auto branch = MenegottoPinto(E0, b, xb, R0);
    size_t i = 0;
    for (; i < run.x.size(); ++i) {
      if (i >= 2 && (run.x[i] - run.x[i - 1]) * (run.x[i - 1] - run.x[i - 2]) < 0.0) break;
      const double x = run.x[i];
      EXPECT_NEAR(run.F[i], x >= 0.0 ? branch(x) : -branch(-x), 2e-3 * Fb) << "step " << i + 1 << " at " << x;
    }
    ASSERT_GT(i, 3u);
    // The turn: well past the crossing, on the post-yield line through the bound's point.
    const double x = std::fabs(run.x[i - 1]), F = std::fabs(run.F[i - 1]);
    ASSERT_GT(x, 2.0 * xb);
    EXPECT_NEAR(F, Fb + b * E0 * (x - xb), 2e-3 * Fb) << "at " << x;
  }
}

// Models 80 and 81 run on one to three skeleton segments. A count typed beyond them ran the spring
// on its first slope alone, the typed skeleton unread and nothing said: the pre-check refuses it.
// A count left 0 takes the two segments of a trilinear skeleton, as typed 2 does.
TEST(SpringModelSegments, CountsOutsideOneToThreeAreRefused) {
  struct Case {
    int code, count;
    bool refused;
  };
  const Case cases[] = {{80, 4, true}, {80, -1, true}, {81, 5, true}, {81, 3, false}, {80, 0, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE("code " + std::to_string(k.code) + ", " + std::to_string(k.count) + " segments");
    SpringCase c;
    c.name = "segments";
    c.code = k.code;
    c.kn = {double(k.count), 0, 0, 300.0, 40.0, 0.35, 90.0, 0.04, 95.0, 0.9, 110.0, 0.3, 0.7, 0.9, 0.6};
    chaintest::Chain chain(chaintest::Chain::FromText{}, "segments", Building(c, false));
    ASSERT_EQ(chain.MakeWave(), 0);
    std::string out;
    EXPECT_EQ(chain.Run(CHAIN_CAVELL, "", &out), k.refused ? 1 : 0) << out;
    const std::vector<std::string> report = chain.Report();
    ASSERT_FALSE(report.empty());
    if (!k.refused) {
      EXPECT_EQ(report, std::vector<std::string>{"segments.mav -     0 error(s)."});
      continue;
    }
    ASSERT_EQ(report.size(), 2u);
    EXPECT_NE(report[0].find("restoring-force definition refused"), std::string::npos) << report[0];
    EXPECT_NE(report[0].find("復元力特性(" + std::to_string(k.code) + ")の骨格の線分数 " + std::to_string(k.count) +
                             " は指定できません"),
              std::string::npos)
        << report[0];
    EXPECT_EQ(report[1], "segments.mav -     1 error(s).");
    EXPECT_EQ(chain.Run(CHAIN_MODRIN, "", &out), 1) << out;
  }
}

}  // namespace

namespace {

// ---- Isolators of the catalogue families, their entries written into the input ------------------

// A catalogue entry of a family section of the input: per table its segments, each the lower and
// upper strain bound and the coefficients.
struct Segment {
  double lo, hi;
  std::vector<double> c;
};
using Table = std::vector<Segment>;

// The entry's name and value sections ("*HDR1" and "*HDR1Data", ...) as entry 3, its values
// written in the unit system `flag` (0 kN, 1 tf).
std::string CatalogueSections(const std::string& family, const std::vector<Table>& tables, int flag) {
  auto key = [](const std::string& k) { return k + std::string(10 - k.size(), ' '); };
  char line[400];
  std::string t = key("*" + family) + "\r\n";
  std::snprintf(line, sizeof line, "%10d%10zu%10zu%10zu%10d%10d%-10s", 3, tables.size() > 0 ? tables[0].size() : 0,
                tables.size() > 1 ? tables[1].size() : 0, tables.size() > 2 ? tables[2].size() : 0, flag, 0, "TEST");
  t += std::string(line) + "\r\n" + key("*" + family + "Data") + "\r\n";
  for (size_t k = 0; k < tables.size(); ++k)
    for (size_t p = 0; p < tables[k].size(); ++p) {
      const Segment& s = tables[k][p];
      std::snprintf(line, sizeof line, "%10d%10zu%10zu%20.10g%20.10g", 3, k + 1, p + 1, s.lo, s.hi);
      std::string row = line;
      // ERB1 rows hold 20 values, the others 10: two strain bounds and the coefficients.
      const size_t coefficients = family == "ERB1" ? 18 : 8;
      for (size_t v = 0; v < coefficients; ++v) {
        std::snprintf(line, sizeof line, "%20.10g", v < s.c.size() ? s.c[v] : 0.0);
        row += line;
      }
      t += row + "\r\n";
    }
  return t;
}

// The skeleton block the pre-check gives element `element` of the X frame X1.
struct SkeletonBlock {
  double D1, D2, K1, K2, K3, F1, F2;
  // Record fields 56 to 60, where a family stores values of its own there (empty: not checked).
  std::vector<double> record = {};
};

SkeletonBlock ReadSkeleton(const chaintest::Chain& chain, int element) {
  return chain.WithModelStore([&](core::CoreState& state, const core::ModelCountTables&) {
    auto real = [&](int field) {
      return core::RecordStoreGetReal(state, core::UNIT_MODEL_REAL, core::TABLE_FREL, field, 1, 1, element);
    };
    SkeletonBlock s{real(11), real(12), real(21), real(22), real(23), real(26), real(27)};
    for (int field = 56; field <= 60; ++field) s.record.push_back(real(field));
    return s;
  });
}

// The segment of a table that holds the strain a, and a clamped into the table.
const Segment& Locate(const Table& t, double& a) {
  if (a <= t.front().lo) {
    a = t.front().lo;
    return t.front();
  }
  for (const Segment& s : t)
    if (a > s.lo && a <= s.hi) return s;
  a = t.back().hi;
  return t.back();
}

double QuinticPlusPower(const Table& t, double strain) {
  const Segment& s = Locate(t, strain);
  double f = 0.0, g = 1.0;
  for (int k = 0; k < 6; ++k, g *= strain) f += s.c[k] * g;
  return f + s.c[6] * std::pow(strain, s.c[7]);
}

double PowerPlusLog(Table t, double strain) {
  t.back().hi = 99.0;  // every larger strain falls into the last segment
  const Segment& s = Locate(t, strain);
  return s.c[0] * std::pow(strain, s.c[1]) + s.c[2] * std::log(strain);
}

struct IsolatorCase {
  const char* name;
  int code;
  const char* family;
  std::vector<double> values;  // after the code, as the family's grid orders them
  std::vector<Table> tables;   // in kN
  SkeletonBlock expected;      // in kN and cm
  // The values as typed in data of tf, where some carry the force unit (empty: as `values`).
  std::vector<double> tfValues = {};
  // Record fields of `expected.record` that hold lengths, not forces or stiffnesses.
  std::vector<bool> recordLength = {};
};

std::ostream& operator<<(std::ostream& out, const IsolatorCase& c) { return out << c.name; }

// The family's code of the plain isolator: the history codes 200 to 217 read the entries, and
// give the skeleton, of the codes 100 below them.
int Base(const IsolatorCase& c) { return c.code >= 200 ? c.code - 100 : c.code; }

// The entry's tables as written in data of tf: the values that carry the force unit divided by g.
std::vector<Table> TablesInTf(const IsolatorCase& c) {
  std::vector<Table> t = c.tables;
  if (Base(c) == 100) {
    for (Segment& s : t[0])
      for (int k = 0; k < 7; ++k) s.c[k] /= kGravity;
  } else if (Base(c) == 120) {
    for (Segment& s : t[0])
      for (int k = 0; k < 6; ++k) s.c[k] /= kGravity;
    for (Segment& s : t[1]) s.c[0] /= kGravity;
    for (Segment& s : t[2]) s.c[0] /= kGravity;
  } else if (Base(c) == 130) {
    // LPR3's stiffness table is a ratio: only its strength table carries the force unit.
    for (Segment& s : t[1]) s.c[0] /= kGravity, s.c[2] /= kGravity;
  } else if (Base(c) == 150) {
    for (Table& table : t)
      for (Segment& s : table)
        for (int k = 0; k < 10; k += 2) s.c[k] /= kGravity;
  } else {
    // Power-plus-log tables: both terms give the property in the data's force unit; SNR1's third
    // table holds two added stiffnesses.
    for (size_t k = 0; k < t.size() && k < 2; ++k)
      for (Segment& s : t[k]) s.c[0] /= kGravity, s.c[2] /= kGravity;
    if (t.size() > 2)
      for (Segment& s : t[2]) s.c[0] /= kGravity, s.c[1] /= kGravity;
  }
  return t;
}

// One storey on a member of 150 kN/cm with the isolator of definition 1 beside it.
std::string IsolatorBuilding(const IsolatorCase& c, bool tf, int flag, const std::vector<Table>& tables) {
  SpringCase spring;
  spring.name = c.name;
  spring.code = c.code;
  spring.kn = c.values;
  spring.tf = c.tfValues.empty() ? c.values : c.tfValues;
  std::string text = Building(spring, tf);
  return testsupport::ReplaceAll(text, "*FrElStep", CatalogueSections(c.family, tables, flag) + "*FrElStep");
}

class CatalogueIsolators : public testing::TestWithParam<IsolatorCase> {};

TEST_P(CatalogueIsolators, PreCheckSkeletonFromTheTypedEntry) {
  const IsolatorCase& c = GetParam();
  // Each data unit with the entry in its own unit and in the other (read through its unit flag).
  struct Run {
    const char* what;
    bool tf;
    int flag;
  };
  for (const Run& run : {Run{"kN data, kN entry", false, 0}, Run{"tf data, tf entry", true, 1},
                         Run{"tf data, kN entry", true, 0}, Run{"kN data, tf entry", false, 1}}) {
    // ERB1 entries carry no unit flag: always in the data's unit.
    if (run.tf != (run.flag == 1) && c.code == 150) continue;
    SCOPED_TRACE(run.what);
    const std::vector<Table> tables = run.flag == 1 ? TablesInTf(c) : c.tables;
    chaintest::Chain chain(chaintest::Chain::FromText{}, "isolator", IsolatorBuilding(c, run.tf, run.flag, tables));
    chain.RunThroughEigen();
    if (testing::Test::HasFatalFailure()) {
      for (const std::string& l : chain.Report()) ADD_FAILURE() << l;
      return;
    }
    const SkeletonBlock s = ReadSkeleton(chain, kDevice);
    const double f = run.tf ? 1.0 / kGravity : 1.0;
    const SkeletonBlock& e = c.expected;
    EXPECT_NEAR(s.D1, e.D1, 1e-9 * std::fabs(e.D1) + 1e-12);
    EXPECT_NEAR(s.D2, e.D2, 1e-9 * std::fabs(e.D2) + 1e-12);
    EXPECT_NEAR(s.K1, e.K1 * f, 1e-9 * std::fabs(e.K1 * f));
    EXPECT_NEAR(s.K2, e.K2 * f, 1e-9 * std::fabs(e.K2 * f));
    EXPECT_NEAR(s.K3, e.K3 * f, 1e-9 * std::fabs(e.K3 * f) + 1e-12);
    EXPECT_NEAR(s.F1, e.F1 * f, 1e-9 * std::fabs(e.F1 * f));
    EXPECT_NEAR(s.F2, e.F2 * f, 1e-9 * std::fabs(e.F2 * f));
    // The record values of the family: stiffnesses, in the data's unit.
    for (size_t k = 0; k < e.record.size(); ++k) {
      const double scale = k < c.recordLength.size() && c.recordLength[k] ? 1.0 : f;
      EXPECT_NEAR(s.record[k], e.record[k] * scale, 1e-9 * std::fabs(e.record[k] * scale)) << "record field " << 56 + k;
    }
  }
}

// HDR1: rubber height 2.5 cm, area 1590 cm2, 3 units, stiffness factor 42 (an entry's shear
// modulus per 1000 of the table); one table of two strain segments from 0.05 to 1.6.
const Table kHdr1Modulus = {{0.05, 1.2, {0.9, -0.35, 0.12, 0.0, 0.0, 0.0, 0.05, 1.5}},
                            {1.2, 1.6, {0.7, -0.05, 0.02, 0.0, 0.0, 0.0, 0.03, 2.0}}};
const Table kHdr1Damping = {{0.05, 1.6, {0.2, 0.01, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}}};

// The secant stiffness of the HDR1 entry at a shear strain.
double Hdr1Secant(double strain) { return QuinticPlusPower(kHdr1Modulus, strain) * 42.0 / 1000.0 * 3 * 1590.0 / 2.5; }

IsolatorCase Hdr1Case() {
  IsolatorCase c{"Hdr1", 100, "HDR1", {0, 2.5, 1590.0, 3, 3, 42.0, 0.9, 0.6, 1, 0.0}, {kHdr1Modulus, kHdr1Damping, kHdr1Damping}, {}};
  const double H = 2.5;
  const double D1 = 0.05 * H, D2 = 1.6 * H, F1 = Hdr1Secant(0.05) * D1, F2 = Hdr1Secant(1.6) * D2;
  c.expected = {D1, D2, Hdr1Secant(0.05), (F2 - F1) / (D2 - D1), Hdr1Secant(1.6), F1, F2};
  return c;
}

// LPR1: rubber height 3 cm, rubber area 1400 cm2, plug area 85 cm2, 2 units, factors 0.95 and
// 1.1 on the post-yield stiffness and the characteristic strength, stiffness ratio 11, design
// strain 0.5; the stiffness table in two segments, the second taken beyond a strain of 1.
const Table kLpr1Stiffness = {{0.05, 1.0, {0.0075, -0.2, 0.0003}}, {1.0, 2.0, {0.0074, -0.3, 0.0004}}};
const Table kLpr1Strength = {{0.05, 2.5, {0.2, 0.1, 0.01}}};

IsolatorCase Lpr1Case() {
  IsolatorCase c{"Lpr1", 110, "LPR1", {0, 3.0, 1400.0, 85.0, 3, 2, 0.95, 1.1, 11.0, 0.5}, {kLpr1Stiffness, kLpr1Strength}, {}};
  const double H = 3.0, strain = 0.5, alpha = 11.0;
  const double Kd = 0.95 * 2 * 1400.0 * PowerPlusLog(kLpr1Stiffness, strain);
  const double Qd = 1.1 * 2 * 85.0 * PowerPlusLog(kLpr1Strength, strain);
  const double Dy = Qd / ((alpha - 1.0) * Kd), D2 = strain * H;
  c.expected = {Dy, D2, alpha * Kd, Kd, 0.0, alpha * Kd * Dy, Kd * D2 + Qd};
  return c;
}

// LPR2: rubber height 21 cm, rubber area 1250 cm2, plug area 110 cm2, 3 units, factors 0.9, 1.15
// and 1.05 on the rubber stiffness, the plug stiffness and the strength, stiffness ratio 14; the
// tables at their lowest strain 0.08.
const Table kLpr2Rubber = {{0.08, 1.5, {0.55, -0.12, 0.03, 0.0, 0.0, 0.0}}, {1.5, 3.0, {0.4, 0.02, 0.0, 0.0, 0.0, 0.0}}};
const Table kLpr2Plug = {{0.08, 3.0, {0.35, 10.0, -0.4}}};
const Table kLpr2Strength = {{0.08, 3.0, {0.09}}};

IsolatorCase Lpr2Case() {
  IsolatorCase c{"Lpr2", 120, "LPR2", {0, 21.0, 1250.0, 110.0, 3, 3, 0.9, 1.15, 1.05, 14.0}, {kLpr2Rubber, kLpr2Plug, kLpr2Strength}, {}};
  const double H = 21.0, P2 = 3 * 1250.0, P3 = 3 * 110.0, g = 0.08;
  const double q = 0.55 - 0.12 * g + 0.03 * g * g, b = 0.35 * std::pow(10.0, -0.4 * g);
  const double Kd = q * 0.9 / 1000.0 * P2 / H + b * 1.15 / 1000.0 * P3 / H;
  const double Qd = 0.09 * 1.05 / 1000.0 * P3;
  const double Dy = Qd / ((14.0 - 1.0) * Kd);
  c.expected = {Dy, 0.0, 14.0 * Kd, Kd, 0.0, 14.0 * Kd * Dy, 0.0};
  return c;
}

// ERB1: rubber height 20 cm, rubber area 900 cm2, sliding area 60 cm2, 4 units, factors 1.2 and
// 0.85, stiffness ratio 9; the tables (five powers) at their lowest strain 0.04.
const Table kErb1Stiffness = {{0.04, 4.0, {0.004, -0.1, 0.0002, 0.5, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}}};
const Table kErb1Strength = {{0.04, 4.0, {0.18, 0.05, 0.01, 1.0, 0.002, 2.0, 0.0, 0.0, 0.0, 0.0}}};

IsolatorCase Erb1Case() {
  IsolatorCase c{"Erb1", 150, "ERB1", {0, 20.0, 900.0, 60.0, 3, 4, 1.2, 0.85, 9.0}, {kErb1Stiffness, kErb1Strength}, {}};
  const double g = 0.04, H = 20.0;
  const double w1 = 0.004 * std::pow(g, -0.1) + 0.0002 * std::pow(g, 0.5);
  const double w2 = 0.18 * std::pow(g, 0.05) + 0.01 * g + 0.002 * g * g;
  const double Kd = 1.2 * 4 * 900.0 * w1, Qd = 0.85 * 4 * 60.0 * w2;
  const double Dy = Qd / ((9.0 - 1.0) * Kd), D2 = g * H;
  c.expected = {Dy, D2, 9.0 * Kd, Kd, 0.0, 9.0 * Kd * Dy, Kd * D2 + Qd};
  return c;
}

// SNR1: rubber height 19 cm, rubber area 1700 cm2, plug area 70 cm2, 2 units, factors 1.05 and
// 0.9, stiffness ratio 30, design strain 1.4 (0.12 in the histories, whose runs pass the design
// point); with variant 2, the added stiffnesses of segment 2 of table 3 (0.0006 and 0.0004 per
// area) less the post-yield stiffness at a strain of 2.0 that they replace; with variant -1 none.
const Table kSnr1Stiffness = {{0.05, 1.0, {0.00030, -0.15, 0.00001}}, {1.0, 2.5, {0.00029, -0.25, 0.00002}}};
const Table kSnr1Strength = {{0.05, 2.5, {0.7, 0.12, 0.015}}};
const Table kSnr1Added = {{0.0, 0.0, {0.0007, 0.0005}}, {0.0, 0.0, {0.0006, 0.0004}}};

IsolatorCase Snr1Case(int variant, double strain = 1.4) {
  IsolatorCase c{variant == 2 ? "Snr1Variant2" : "Snr1WithoutAddedStiffness",
                 140,
                 "SNR1",
                 {0, 19.0, 1700.0, 70.0, 3, 2, 1.05, 0.9, 30.0, strain, static_cast<double>(variant)},
                 {kSnr1Stiffness, kSnr1Strength, kSnr1Added},
                 {}};
  const double H = 19.0, P2 = 2 * 1700.0, P3 = 2 * 70.0, alpha = 30.0;
  auto Kd = [&](double g) { return 1.05 * P2 * PowerPlusLog(kSnr1Stiffness, g); };
  const double Qd = 0.9 * P3 * PowerPlusLog(kSnr1Strength, strain);
  const bool added = variant == 2;
  const double Ka = added ? P2 * kSnr1Added[1].c[0] : 0.0, Kb = added ? P2 * kSnr1Added[1].c[1] : 0.0;
  const double Kr = Kd(2.0);
  const double dK1 = added ? Ka - Kr : 0.0, dK2 = added ? Kb - Kr : 0.0;
  const double Dy = Qd / ((alpha - 1.0) * Kd(strain)), D2 = strain * H;
  c.expected = {Dy,
                D2,
                alpha * Kd(strain) + dK1,
                Kd(strain) + dK1,
                0.0,
                alpha * Kd(strain) * Dy + dK1 * Dy,
                Kd(strain) * D2 + Qd + dK1 * D2,
                added ? std::vector<double>{Kr, Ka, Kb, dK1, dK2} : std::vector<double>{}};
  return c;
}

// The history codes on the same entries: HDR1's with the initial loop stiffness as a multiple 8
// of the secant (switch 1) and LPR1's with its multiple 1.7; their skeletons are the plain ones'.
IsolatorCase Hdr1HistoryCase() {
  IsolatorCase c = Hdr1Case();
  c.name = "Hdr1History";
  c.code = 200;
  c.values = {0, 2.5, 1590.0, 3, 3, 42.0, 0.9, 0.6, 1, 8.0, 0.0};
  return c;
}

IsolatorCase Lpr1HistoryCase() {
  IsolatorCase c = Lpr1Case();
  c.name = "Lpr1History";
  c.code = 210;
  c.values = {0, 3.0, 1400.0, 85.0, 3, 2, 0.95, 1.1, 11.0, 0.5, 1, 1.7, 0.0};
  return c;
}

// LPR3: rubber height 18 cm, shear modulus G 0.045 kN/cm2 and area 2000 cm2 giving the rubber's
// coefficient G A / H / 1000 (left 0), plug area 90 cm2, 2 units, factors 0.92 and 1.07,
// unloading and reloading ratios 18 and 2.6, design strain 0.1; the spare values typed non-zero.
// A lower bound of the ratio r below the one the design point asks for: the trilinear skeleton
// then meets the post-yield line exactly at the design displacement.
const Table kLpr3Stiffness = {{0.02, 0.5, {900.0, -0.3, 20.0}}, {0.5, 2.0, {850.0, -0.25, 15.0}}};
const Table kLpr3Strength = {{0.02, 3.0, {0.8, 0.1, 0.02}}};

IsolatorCase Lpr3Case() {
  const std::vector<double> typed = {0, 18.0, 0.045, 7.0, 2000.0, 5.0, 0.0, 90.0,
                                     3, 2, 0.92, 1.07, 18.0, 2.6, 0.0001, 0.1};
  IsolatorCase c{"Lpr3", 130, "LPR3", typed, {kLpr3Stiffness, kLpr3Strength}, {}};
  c.tfValues = typed;
  c.tfValues[2] /= kGravity;  // G is a stress
  const double H = 18.0, strain = 0.1, x = strain * H, alpha = 18.0, beta = 2.6;
  const double P2 = 2 * 0.045 * 2000.0 / H / 1000.0, P3 = 2 * 90.0;
  const double Kd = 0.92 * P2 * PowerPlusLog(kLpr3Stiffness, strain) / 0.9;
  const double Qd = 1.07 * P3 * PowerPlusLog(kLpr3Strength, strain) / 1.08;
  const double Ku = alpha * Kd, K3 = beta * Kd, D = K3 - Kd;
  // Unclamped, the first break is where the unloading line meets the reloading line through the
  // design point, and the second break is the design point itself.
  const double e = (Qd - x * D) / (Ku - K3), v = x;
  const double Fy = alpha * Qd / (alpha - 1.0);
  c.expected = {e, v, Ku, K3, Kd, Ku * e, Qd + Kd * x, {x, Qd + Kd * x, Qd / ((alpha - 1.0) * Kd), Fy}};
  c.recordLength = {true, false, true, false};
  return c;
}

// The printed first excursion of an isolator, and every step beyond the earlier amplitudes: for
// LPR1's core (LPR1, ERB1) elastic at its unloading stiffness to the yield point, on to the
// skeleton point at the design strain with the post-yield stiffness there, then the skeleton at
// the strain reached (post-yield stiffness and characteristic strength both evaluated at it).
class IsolatorHistories : public testing::TestWithParam<IsolatorCase> {};

std::pair<double, double> EquivalentByHand(const IsolatorCase& c, double x);

// The isolator's skeleton by hand (x >= 0, in kN and cm).
std::function<double(double)> IsolatorSkeleton(const IsolatorCase& c) {
  return [c](double x) {
    // LPR2: elastic to the yield point, then the catalogue's law at the strain reached.
    if (c.code == 120) return EquivalentByHand(c, x).first;
    const double H = c.values[1];
    const SkeletonBlock& e = c.expected;
    // HDR1: the catalogue's secant at the strain reached up to its break, then on at the secant
    // of the table's end.
    if (c.code == 100) return x <= e.D2 ? Hdr1Secant(x / H) * x : e.F2 + e.K3 * (x - e.D2);
    // SNR1: elastic to the yield point, on at the post-yield stiffness to the design point, then
    // the catalogue's skeleton at the strain reached with the added stiffness of the side moving
    // away from zero beside it.
    if (c.code == 140) {
      if (x <= e.D1) return e.K1 * x;
      if (x <= e.D2) return e.F1 + e.K2 * (x - e.D1);
      const double n = c.values[5], Ks1 = e.record.empty() ? 0.0 : e.record[3];
      return c.values[6] * c.values[2] * n * PowerPlusLog(c.tables[0], x / H) * x +
             c.values[7] * c.values[3] * n * PowerPlusLog(c.tables[1], x / H) + Ks1 * x;
    }
    const double n = c.values[5], rubber = c.values[2] * n, slider = c.values[3] * n;
    const double kdFactor = c.values[6], qdFactor = c.values[7];
    auto table = [&](size_t k, double strain) {
      if (c.code == 110) return PowerPlusLog(c.tables[k], strain);
      double a = strain;
      const Segment& s = Locate(c.tables[k], a);
      double w = 0.0;
      for (int j = 0; j < 10; j += 2) w += s.c[j] * std::pow(a, s.c[j + 1]);
      return w;
    };
    if (x <= e.D1) return e.K1 * x;
    if (x <= e.D2) return e.F1 + e.K2 * (x - e.D1);
    return kdFactor * rubber * table(0, x / H) * x + qdFactor * slider * table(1, x / H);
  };
}

// The printed forces of a run held against the isolator's skeleton (kN and cm).
void PrintedFirstExcursionAndBeyond(const IsolatorCase& c, const std::function<double(double)>& skeleton,
                                    const SpringHistory& h) {
  ASSERT_GT(h.x.size(), 300u);
  double largest = 0.0, peak = 0.0;
  for (double v : h.F) largest = std::max(largest, std::fabs(v));
  size_t i = 0;
  for (; i < h.x.size(); ++i) {
    if (i >= 2 && (h.x[i] - h.x[i - 1]) * (h.x[i - 1] - h.x[i - 2]) < 0.0) break;
    const double expected = h.x[i] >= 0.0 ? skeleton(h.x[i]) : -skeleton(-h.x[i]);
    EXPECT_NEAR(h.F[i], expected, 2e-3 * largest) << "first excursion, step " << i + 1 << " at " << h.x[i];
    peak = std::max(peak, std::fabs(h.x[i]));
  }
  // Beyond every earlier amplitude the isolator is back on the same lines.
  int beyond = 0;
  for (; i < h.x.size(); ++i) {
    if (std::fabs(h.x[i]) > 1.02 * peak) {
      ++beyond;
      const double expected = h.x[i] >= 0.0 ? skeleton(h.x[i]) : -skeleton(-h.x[i]);
      EXPECT_NEAR(h.F[i], expected, 2e-3 * largest) << "beyond the amplitudes, step " << i + 1 << " at " << h.x[i];
    }
    peak = std::max(peak, std::fabs(h.x[i]));
  }
  EXPECT_GT(peak, c.code == 100 ? 0.5 * c.expected.D2 : 1.2 * c.expected.D2) << "too small an amplitude";
  EXPECT_GT(beyond, 0);
}

TEST_P(IsolatorHistories, PrintedFirstExcursionAndBeyond) {
  const IsolatorCase& c = GetParam();
  const std::function<double(double)> skeleton = IsolatorSkeleton(c);
  // kN data with the entry in kN and with the entry in tf, tf data with the entry in kN (read
  // through its unit flag; ERB1 entries carry none).
  struct Run {
    const char* what;
    bool tf;
    int flag;
  };
  for (const Run& run : {Run{"kN data, kN entry", false, 0}, Run{"kN data, tf entry", false, 1},
                         Run{"tf data, kN entry", true, 0}}) {
    if (run.tf != (run.flag == 1) && c.code == 150) continue;
    SCOPED_TRACE(run.what);
    const double f = run.tf ? 1.0 / kGravity : 1.0;
    const std::vector<Table> tables = run.flag == 1 ? TablesInTf(c) : c.tables;
    PrintedFirstExcursionAndBeyond(
        c, [&](double x) { return skeleton(x) * f; },
        RunSpringText(IsolatorBuilding(c, run.tf, run.flag, tables)));
  }
}

// The force and secant stiffness of an isolator at a design amplitude x > 0, by hand from the
// typed values and the entry's tables (kN and cm): the elastic (LPR3: bilinear) start below the
// yield point, else the family's catalogue law at the strain x / H.
std::pair<double, double> EquivalentByHand(const IsolatorCase& c, double x) {
  const SkeletonBlock& e = c.expected;
  const double H = c.values[1];
  const double strain = x / H;
  auto atSecant = [&](double F) { return std::make_pair(F, F / x); };
  if (Base(c) == 100) return atSecant(Hdr1Secant(strain) * x);
  if (Base(c) == 130) {
    if (x <= e.D1) return atSecant(e.K1 * x);
    if (x <= e.D2) return atSecant(e.F1 + e.K2 * (x - e.D1));
    const std::vector<double>& v = c.values;
    const double P2 = v[9] * v[4] * v[2] / H / 1000.0, P3 = v[9] * v[7];
    const double Kd = v[10] * P2 * PowerPlusLog(c.tables[0], strain) / 0.9;
    const double Qd = v[11] * P3 * PowerPlusLog(c.tables[1], strain) / 1.08;
    return atSecant(Kd * x + Qd);
  }
  if (x < e.D1) return atSecant(e.K1 * x);
  const double n = c.values[5], rubber = c.values[2] * n, plug = c.values[3] * n;
  if (Base(c) == 120) {
    double a1 = strain, a2 = strain, a3 = strain;
    const Segment& s1 = Locate(c.tables[0], a1);
    const Segment& s2 = Locate(c.tables[1], a2);
    const Segment& s3 = Locate(c.tables[2], a3);
    double q = 0.0, g = 1.0;
    for (int k = 0; k < 6; ++k, g *= a1) q += s1.c[k] * g;
    const double b = s2.c[0] * std::pow(s2.c[1], s2.c[2] * a2);
    const double Kd = q * c.values[6] / 1000.0 * rubber / H + b * c.values[7] / 1000.0 * plug / H;
    const double Qd = s3.c[0] * c.values[8] / 1000.0 * plug;
    return atSecant(Kd * x + Qd);
  }
  auto table = [&](size_t k) {
    if (Base(c) != 150) return PowerPlusLog(c.tables[k], strain);
    double a = strain;
    const Segment& s = Locate(c.tables[k], a);
    double w = 0.0;
    for (int j = 0; j < 10; j += 2) w += s.c[j] * std::pow(a, s.c[j + 1]);
    return w;
  };
  const double Kd = c.values[6] * rubber * table(0), Qd = c.values[7] * plug * table(1);
  // SNR1 adds its parallel stiffness (the first added-stiffness difference) on the catalogue law.
  const double Kp = Base(c) == 140 && !e.record.empty() ? e.record[3] : 0.0;
  return atSecant(Kd * x + Qd + Kp * x);
}

// The equivalent force and stiffness that the pre-check gives the isolator at the design
// amplitude typed for it ("*FrElInDi"), which the eigenvalue analysis takes: below the yield
// point, inside the entry's tables and beyond their ends, in data of kN and of tf with the entry
// in kN.
class IsolatorDesignAmplitudes : public testing::TestWithParam<IsolatorCase> {};

TEST_P(IsolatorDesignAmplitudes, EquivalentForceAndStiffness) {
  const IsolatorCase& c = GetParam();
  const double H = c.values[1];
  // Strains within the tables' later segments and beyond their last bound, by family.
  std::pair<double, double> strains = {1.4, 1.9};
  switch (Base(c)) {
    case 110: strains = {1.5, 3.0}; break;
    case 120: strains = {2.0, 3.5}; break;
    case 130: strains = {1.0, 2.5}; break;
    case 140: strains = {1.8, 3.0}; break;
    case 150: strains = {2.0, 5.0}; break;
  }
  const double small = Base(c) == 100 ? 0.02 * H : 0.5 * c.expected.D1;
  // The force takes the sign of the amplitude, the stiffness stays.
  for (const double x : {small, strains.first * H, strains.second * H, -strains.first * H}) {
    for (const bool tf : {false, true}) {
      if (tf && x != strains.first * H) continue;
      SCOPED_TRACE(std::string(tf ? "tf" : "kN") + " data, amplitude " + Number(x));
      // ERB1 entries carry no unit flag: in data of tf they are written in tf.
      const bool entryInTf = tf && Base(c) == 150;
      std::string text = IsolatorBuilding(c, tf, entryInTf ? 1 : 0, entryInTf ? TablesInTf(c) : c.tables) +
                         "*FrElInDi\r\n1,1,1,2,2," + Number(x) + "\r\n";
      chaintest::Chain chain(chaintest::Chain::FromText{}, "amplitude", text);
      chain.RunThroughEigen();
      if (testing::Test::HasFatalFailure()) {
        for (const std::string& l : chain.Report()) ADD_FAILURE() << l;
        return;
      }
      const auto [F, K] = chain.WithModelStore([&](core::CoreState& state, const core::ModelCountTables&) {
        auto real = [&](int field) {
          return core::RecordStoreGetReal(state, core::UNIT_MODEL_REAL, core::TABLE_FREL, field, 1, 1, kDevice);
        };
        return std::make_pair(real(37), real(38));
      });
      const auto [Fe, Ke] = EquivalentByHand(c, std::fabs(x));
      const double f = tf ? 1.0 / kGravity : 1.0, sign = x < 0.0 ? -1.0 : 1.0;
      EXPECT_NEAR(F, sign * Fe * f, 1e-9 * std::fabs(Fe * f));
      EXPECT_NEAR(K, Ke * f, 1e-9 * std::fabs(Ke * f));
    }
  }
}

// Definitions whose skeleton would be no isolator's: the pre-check refuses them rather than
// printing such numbers. SNR1's added stiffness of kind 1 would deduct the rubber area times the
// unit count from the added stiffness (the first stiffness far below zero, and another building in
// tf than in kN). LPR3 with its ratio r held at the default lower bound 0.7 (typed 0) would put
// the second break below zero.
TEST(CatalogueIsolatorDefinitions, SkeletonsOfNoIsolatorAreRefused) {
  IsolatorCase lpr3 = Lpr3Case();
  lpr3.values[14] = lpr3.tfValues[14] = 0.0;
  const std::pair<IsolatorCase, const char*> cases[] = {{Snr1Case(1), "SNR1"}, {lpr3, "LPR3"}};
  for (const auto& [c, word] : cases) {
    for (const bool tf : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (tf ? " in tf data" : " in kN data"));
      chaintest::Chain chain(chaintest::Chain::FromText{}, "isolator", IsolatorBuilding(c, tf, 0, c.tables));
      ASSERT_EQ(chain.MakeWave(), 0);
      std::string out;
      EXPECT_EQ(chain.Run(CHAIN_CAVELL, "", &out), 1) << out;
      const std::vector<std::string> report = chain.Report();
      ASSERT_GE(report.size(), 2u);
      EXPECT_NE(report[0].find(word), std::string::npos) << report[0];
      EXPECT_EQ(report.back().find("isolator.mav - "), 0u) << report.back();
      EXPECT_EQ(report.back().find(" 0 error(s)."), std::string::npos) << report.back();
      EXPECT_EQ(chain.Run(CHAIN_MODRIN, "", &out), 1) << out;
    }
  }
}

// The same building typed in kN and in tf (the entry in kN read through its unit flag; ERB1's,
// which has none, written in tf): the printed deformations are the same and the forces 9.80665
// apart at every step, whatever the family's rule does between its skeleton points.
class IsolatorUnitSystems : public testing::TestWithParam<IsolatorCase> {};

TEST_P(IsolatorUnitSystems, SameHistoryInKnAndInTf) {
  const IsolatorCase& c = GetParam();
  const bool erb1 = Base(c) == 150;
  const SpringHistory kn = RunSpringText(IsolatorBuilding(c, false, 0, c.tables));
  const SpringHistory tf = RunSpringText(IsolatorBuilding(c, true, erb1 ? 1 : 0, erb1 ? TablesInTf(c) : c.tables));
  ASSERT_GT(kn.x.size(), 300u);
  ASSERT_EQ(tf.x.size(), kn.x.size());
  double peak = 0.0, largest = 0.0;
  for (size_t i = 0; i < kn.x.size(); ++i) {
    peak = std::max(peak, std::fabs(kn.x[i]));
    largest = std::max(largest, std::fabs(kn.F[i]));
  }
  ASSERT_GT(largest, 0.0);
  for (size_t i = 0; i < kn.x.size(); ++i) {
    EXPECT_NEAR(tf.x[i], kn.x[i], 1e-3 * peak) << "step " << i + 1;
    EXPECT_NEAR(tf.F[i] * kGravity, kn.F[i], 1e-3 * largest) << "step " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Typed, IsolatorUnitSystems,
                         testing::Values(Hdr1Case(), Lpr1Case(), Lpr2Case(), Lpr3Case(), Erb1Case(),
                                         Snr1Case(-1, 0.12), Snr1Case(2, 0.12), Hdr1HistoryCase(),
                                         Lpr1HistoryCase()),
                         [](const testing::TestParamInfo<IsolatorCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Typed, IsolatorDesignAmplitudes,
                         testing::Values(Hdr1Case(), Lpr1Case(), Lpr2Case(), Lpr3Case(), Erb1Case(), Snr1Case(2),
                                         Hdr1HistoryCase(), Lpr1HistoryCase()),
                         [](const testing::TestParamInfo<IsolatorCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Typed, CatalogueIsolators,
                         testing::Values(Hdr1Case(), Lpr1Case(), Lpr2Case(), Lpr3Case(), Erb1Case(), Snr1Case(-1),
                                         Snr1Case(2), Hdr1HistoryCase(), Lpr1HistoryCase()),
                         [](const testing::TestParamInfo<IsolatorCase>& info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Typed, IsolatorHistories,
                         testing::Values(Hdr1Case(), Lpr1Case(), Lpr2Case(), Erb1Case(), Snr1Case(-1, 0.12),
                                         Snr1Case(2, 0.12)),
                         [](const testing::TestParamInfo<IsolatorCase>& info) { return info.param.name; });

}  // namespace

namespace {

// ---- Spring models on a multi-shear-spring element ------------------------------------------------

// One floor of 980 kN on a multi-shear-spring element of `springs` springs at angles k pi / n from
// X, with the restoring-force definition `definition` and the element's enlargement factors, under
// the first 4 s of El Centro NS in X, every step printed: the element's X deformation and force.
SpringHistory RunMss(const std::string& definition, int springs, double stiffnessFactor, double strengthFactor,
                     const std::string& sections = "") {
  std::string t;
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  for (const std::string& l :
       {std::string("*Titl"), std::string("1,Spring model on multi-shear springs"), std::string("*Unit"), std::string("0"),
        std::string("*Disp"), std::string("1,0,0,0,0,0,0,0"), std::string("*Flor"), std::string("1"),
        std::string("*MuSS"), std::string("1"), std::string("*MuSSShSp"), "1,1," + std::to_string(springs),
        std::string("*Rest"), std::string("1"), std::string("*Wave"), std::string("1"), std::string("*Grop"),
        std::string("1"), std::string("*Case"), std::string("1,1,1"), std::string("*Matr"), std::string("0,0,0"),
        std::string("*Eign"), std::string("1"), std::string("*Damp"), std::string("2,0"), std::string("*Resp"),
        std::string("3,4,0,0,0,0,0,0"), std::string("*Modl"), std::string("0,0,1,0,0"), std::string("*FlorName"),
        std::string("1,1,RF"), std::string("*FlorHeig"), std::string("1,1,1,350.0"), std::string("*FlorWeig"),
        std::string("1,1,980.0,980.0,0.0"), std::string("*MuSSData"), std::string("1,1,1,0,1,2"), std::string("*MuSSCord"),
        std::string("1,1,0.0,0,0,0.0,0.0"), std::string("*MuSSType"), std::string("1,1,0,0"), std::string("*MuSSStif"),
        std::string("1,1,0.0"), std::string("*MuSSEnlr1"), "1,1," + Number(stiffnessFactor), std::string("*MuSSEnlr2"),
        "1,1," + Number(strengthFactor), std::string("*MuSSRest"), std::string("1,1,1"), std::string("*MuSSStep"),
        std::string("1,1,1"), std::string("*RestName"), std::string("1,1,SPR"), std::string("*RestData"), definition,
        std::string("*ModeDamp1"), std::string("1,1,0.02"), std::string("*WaveData"),
        std::string("1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0"), std::string("*WaveTime"),
        std::string("1,0.0,4.0,0.01,1,0.0,4.0,0.01"), std::string("*CaseWave"), std::string("1,1,1")})
    line(l);
  t = testsupport::ReplaceAll(t, "*ModeDamp1", sections + "*ModeDamp1");
  SpringHistory h;
  chaintest::Chain chain(chaintest::Chain::FromText{}, "mss", t);
  chain.RunThroughResponse();
  if (testing::Test::HasFatalFailure()) {
    for (const std::string& l : chain.Report()) ADD_FAILURE() << l;
    return h;
  }
  std::string out;
  EXPECT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
  for (const auto& row : chaintest::HistoryRows(chain.data + "/History(1)/Fm-001.csv", 1)) {
    h.x.push_back(row[2]);
    h.F.push_back(row[3]);
  }
  return h;
}

struct MssCase {
  const char* name;
  std::string definition;  // the "*RestData" line, in kN
  double stiffnessFactor, strengthFactor;
  std::function<double(double)> skeleton;  // the element's skeleton (x >= 0) by hand, in kN and cm
  bool envelope = true;
  std::string sections = "";  // catalogue sections of the input
};

std::ostream& operator<<(std::ostream& out, const MssCase& c) { return out << c.name; }

class MssSpringModels : public testing::TestWithParam<MssCase> {};

// Each of the element's n springs carries the element's skeleton scaled to its share: stiffnesses
// over S1 = sum sin2, forces over S2 = sum sin, displacements times S1 / S2. A floor moving in X
// deforms spring k by u cos(k pi / n) and takes the sum of the springs' forces times cos.
TEST_P(MssSpringModels, ElementForceIsTheSumOfTheSpringsSkeletons) {
  const MssCase& c = GetParam();
  const int n = 6;
  double S1 = 0.0, S2 = 0.0;
  for (int k = 0; k < n; ++k) {
    S1 += std::pow(std::sin(k * M_PI / n), 2);
    S2 += std::sin(k * M_PI / n);
  }
  auto spring = [&](double x) {
    const double v = c.skeleton(std::fabs(x) * S2 / S1) / S2;
    return x >= 0.0 ? v : -v;
  };
  auto element = [&](double u) {
    double F = 0.0;
    for (int k = 0; k < n; ++k) F += spring(u * std::cos(k * M_PI / n)) * std::cos(k * M_PI / n);
    return F;
  };
  const SpringHistory h = RunMss(c.definition, n, c.stiffnessFactor, c.strengthFactor, c.sections);
  ASSERT_GT(h.x.size(), 300u);
  double largest = 0.0;
  for (double v : h.F) largest = std::max(largest, std::fabs(v));
  ASSERT_GT(largest, 1.0);
  const double tolerance = 3e-3 * largest;
  double peak = 0.0;
  size_t i = 0;
  for (; i < h.x.size(); ++i) {
    if (i >= 2 && (h.x[i] - h.x[i - 1]) * (h.x[i - 1] - h.x[i - 2]) < 0.0) break;
    EXPECT_NEAR(h.F[i], element(h.x[i]), tolerance) << "virgin loading, step " << i + 1 << " at " << h.x[i];
    peak = std::max(peak, std::fabs(h.x[i]));
  }
  if (!c.envelope) return;
  int beyond = 0;
  for (; i < h.x.size(); ++i) {
    if (std::fabs(h.x[i]) > 1.02 * peak) {
      ++beyond;
      EXPECT_NEAR(h.F[i], element(h.x[i]), tolerance) << "beyond the amplitudes, step " << i + 1 << " at " << h.x[i];
    }
    peak = std::max(peak, std::fabs(h.x[i]));
  }
  EXPECT_GT(beyond, 0);
}

// clang-format off
const MssCase kMssCases[] = {
    {"Model80", "1,1,80,3,0,0,300.0,40.0,0.35,90.0,0.12,120.0,0.03,0.0,0.3,0.7,0.9,0.6", 1.2, 0.9,
     Model80Skeleton(1.2, 0.9, 300.0, 40.0, 0.35, 90.0, 0.12, 120.0, 0.03, 0.0, 3)},
    {"Model81", "1,1,81,3,0,0,280.0,35.0,0.3,70.0,95.0,0.9,110.0,2.5,0.4,0.8,1.0,0.7", 1.2, 0.9,
     Model81Skeleton(1.2, 0.9, 280.0, 35.0, 0.3, 70.0, 95.0, 0.9, 110.0, 2.5)},
    {"Model10", "1,1,10,1,300.0,36.0,1.3,1.5", 1.0, 1.0, RambergOsgood(300.0, 36.0, 1.3, 2.5)},
    {"Model20", "1,1,20,370.0,55.0", 1.0, 1.0, Hyperbola(370.0, 55.0)},
    {"Model97", "1,1,97,350.0,1.6,30.0,2.5,0", 1.0, 1.0, Bilinear(350.0, 48.0, 0.0)},
    {"Model96", "1,1,96,380.0,45.0,0.06,0.03,0,0.0", 1.0, 1.0, Bilinear(380.0, 45.0, 0.06), false},
    {"Model80Softening", "1,1,80,3,1,1,260.0,30.0,0.4,60.0,0.15,85.0,-0.05,70.0,0.35,0.6,0.8,0.55", 1.15, 1.25,
     Model80Skeleton(1.15, 1.25, 260.0, 30.0, 0.4, 60.0, 0.15, 85.0, -0.05, 70.0, 3)},
    {"Model30", "1,1,30,360.0,50.0,0.03,0.22", 1.0, 1.0, Hyperbola(360.0, 50.0)},
    {"Model95", "1,1,95,420.0,0.03,45.0,8.0,0.0,12.0,18.5,0.15,0.3", 1.0, 1.0,
     MenegottoPinto(420.0, 0.03, 45.0 / (420.0 - 8.0), 12.0), false},
};
// clang-format on

// The catalogue isolators as multi-shear-spring elements: the definition line and the entry's
// sections of the isolator cases.
// `flag` 1 writes the entry in tf (the data are in kN), `name` then naming the case.
MssCase IsolatorOnSprings(const IsolatorCase& c, const char* name = nullptr, int flag = 0) {
  std::string line = "1,1," + std::to_string(c.code);
  for (double v : c.values) line += "," + Number(v);
  const std::vector<Table> tables = flag == 1 ? TablesInTf(c) : c.tables;
  return {name != nullptr ? name : c.name, line, 1.0, 1.0, IsolatorSkeleton(c), true, CatalogueSections(c.family, tables, flag)};
}

INSTANTIATE_TEST_SUITE_P(Isolators, MssSpringModels, testing::Values(IsolatorOnSprings(Hdr1Case()), IsolatorOnSprings(Lpr1Case()), IsolatorOnSprings(Erb1Case()), IsolatorOnSprings(Lpr1Case(), "Lpr1EntryInTf", 1), IsolatorOnSprings(Lpr2Case()), IsolatorOnSprings(Snr1Case(2, 0.12), "Snr1", 1)),
                         [](const testing::TestParamInfo<MssCase>& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(Typed, MssSpringModels, testing::ValuesIn(kMssCases),
                         [](const testing::TestParamInfo<MssCase>& info) { return info.param.name; });

}  // namespace

namespace {

// ---- Spring models on the shear spring of a beam-column element ----------------------------------

// One storey on a beam-column element (the frame of model type 1) whose bending is rigid and whose
// shear spring (G 70, A 2000 cm2 over its 350 cm, the area's factor 1.3) runs the restoring-force
// definition, the yield forces 120 and 250 kN under a strength factor of 0.9, the shear slopes 0.3
// and 0.05.
struct BeamCase {
  const char* name;
  std::string definition;
  double K1;  // the shear spring's initial stiffness by hand
};

std::ostream& operator<<(std::ostream& out, const BeamCase& c) { return out << c.name; }

class BeamShearSpring : public testing::TestWithParam<BeamCase> {};

TEST_P(BeamShearSpring, EnlargementFactorAppliedOnce) {
  const BeamCase& c = GetParam();
  std::string t;
  for (const std::string& l :
       {std::string("*Titl"), std::string("1,Beam shear spring"), std::string("*Unit"), std::string("0"),
        std::string("*Disp"), std::string("1,0,0,0,0,0,0,0"), std::string("*Flor"), std::string("1"),
        std::string("*Fram"), std::string("1,0"), std::string("*FramMaEl"), std::string("1,1,1,1,1"),
        std::string("*Rest"), std::string("1"), std::string("*Wave"), std::string("1"), std::string("*Grop"),
        std::string("1"), std::string("*Case"), std::string("1,1,1"), std::string("*Matr"), std::string("0,0,0"),
        std::string("*Eign"), std::string("1"), std::string("*Damp"), std::string("2,0"), std::string("*Resp"),
        std::string("3,4,0,0,0,0,0,0"), std::string("*Modl"), std::string("0,0,1,0,0"), std::string("*FlorName"),
        std::string("1,1,1F"), std::string("*FlorHeig"), std::string("1,1,1,350.0"), std::string("*FlorWeig"),
        std::string("1,1,980.0,980.0,0.0"), std::string("*FramName"), std::string("1,1,1,X1"),
        std::string("*FramModl"), std::string("1,1,1,1,0"), std::string("*FrMaData"), std::string("1,1,1,1,1,1"),
        std::string("*FrElData"), std::string("1,1,1,1,1,1,-1,1,1"), std::string("*FrElType"),
        std::string("1,1,1,1,1,1,2"), std::string("*FrEBStif"), std::string("1,1,1,1,1,1.0E9,1.0E9"),
        std::string("*FrEBEnlr1"), std::string("1,1,1,1,1,1.0"), std::string("*FrESStif"),
        std::string("1,1,1,1,1,70.0,2000.0,0.0,0.0"), std::string("*FrESEnlr1"), std::string("1,1,1,1,1,1.3"),
        std::string("*FrElYild"), std::string("1,1,1,1,1,120.0,250.0"), std::string("*FrElEnlr2"),
        std::string("1,1,1,1,1,0.9"), std::string("*FrESPlas"), std::string("1,1,1,1,1,0.3,0.05,0.0"),
        std::string("*FrElRest"), std::string("1,1,1,1,1,1,0.0"), std::string("*RestName"), std::string("1,1,SPR"),
        std::string("*RestData"), c.definition, std::string("*ModeDamp1"), std::string("1,1,0.02"),
        std::string("*WaveData"), std::string("1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0"), std::string("*WaveTime"),
        std::string("1,0.0,4.0,0.01,1,0.0,4.0,0.01"), std::string("*CaseWave"), std::string("1,1,1")})
    t += l + "\r\n";
  chaintest::Chain chain(chaintest::Chain::FromText{}, "beam", t);
  ASSERT_NO_FATAL_FAILURE(chain.RunThroughEigen());
  const SkeletonBlock s = ReadSkeleton(chain, 1);
  EXPECT_NEAR(s.K1, c.K1, 1e-9 * c.K1);
  EXPECT_NEAR(s.K2, 0.3 * c.K1, 1e-9 * c.K1);
  EXPECT_NEAR(s.F1, 0.9 * 120.0, 1e-9);
  EXPECT_NEAR(s.F2, 0.9 * 250.0, 1e-9);
  EXPECT_NEAR(s.D1, 0.9 * 120.0 / c.K1, 1e-12);
  // The storey stands on the shear spring alone (the bending is rigid).
  const chaintest::Chain::Store store = chain.ReadStore();
  ASSERT_EQ(store.periods.size(), 1u);
  const double period = 2.0 * M_PI / std::sqrt(c.K1);  // the floor's mass: 980 kN / 980
  EXPECT_NEAR(store.periods[0], period, 1e-6 * period);
}

// Code 82 takes the shear spring's G A / L; code 80 a typed stiffness of 450 kN/cm. Either way the
// area's factor 1.3 scales it once.
INSTANTIATE_TEST_SUITE_P(
    Typed, BeamShearSpring,
    testing::Values(BeamCase{"Code82", "1,1,82,2,0,0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.0,0.4,0.8,1.0,0.7",
                             1.3 * 70.0 * 2000.0 / 350.0},
                    BeamCase{"Code80", "1,1,80,2,0,0,450.0,120.0,0.3,250.0,0.05,0.0,0.0,0.0,0.4,0.8,1.0,0.7", 1.3 * 450.0}),
    [](const testing::TestParamInfo<BeamCase>& info) { return info.param.name; });

}  // namespace
