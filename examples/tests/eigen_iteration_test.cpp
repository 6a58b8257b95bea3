// The eigenvalue program through the chain where its own decisions shape the modes: the first
// circular frequency iterated with a device whose stiffness follows it, and a structure refused
// for a mode without stiffness, told apart from one whose modes merely lie far apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "chain_run.h"

namespace {

using chaintest::Number;

// The catalogue's frequency-dependent viscoelastic device (its entry 3, two branches) beside the
// member of one storey: the entry's tables as typed into the catalogue file, and the law that
// turns them into the device's storage stiffness at a circular frequency.
struct Ved1Entry {
  // Rows of table A (values 1 to 5) and of table B (values 6 to 10) of each branch.
  std::vector<std::vector<double>> branches;
  std::vector<double> temperatureSets;  // FA (values 1 to 5), FB (values 6 to 10)
  std::vector<double> limits;           // strain amplitude from, to; circular frequency from, to
};
const Ved1Entry kEntry = {
    {{0.12, 0.0004, -0.02, 0.3, 0.15, 0.02, 0.0002, -0.01, 0.2, -0.1},
     {0.05, 0.0003, -0.01, 0.2, 0.1, 0.004, 0.0001, -0.003, 0.1, 0.05}},
    {0.0002, -0.01, 0.3, -0.05, 150.0, 0.0001, -0.004, 0.2, 0.03, 80.0},
    {0.05, 2.5, 0.7, 90.0}};
constexpr int kEntryNumber = 3;

// The device as typed: catalogue entry, area, thickness, temperature, frequency mode (2: the
// structure's frequency), period, series spring, its stiffness, angle, (spare), multiplier,
// design strain, count.
const std::vector<double> kDevice = {kEntryNumber, 400.0, 2.0, 25.0, 2, 0.6, 0, 0.0, 20.0, 0.0, 1.25, 0.8, 2};

constexpr double kWeight = 1372.0;  // kN: a mass of 1.4 kN s2/cm
constexpr double kMass = 1.4;
constexpr double kMember = 137.0;  // kN/cm

// The catalogue file: the entry's name line (three row counts: the branches, the row of the
// temperature sets, the row of the limits) and its value lines. The temperature sets and the
// limits sit in rows 2 and 3 of their tables; rows 1 hold values that must not be taken.
std::string CatalogueText(const Ved1Entry& e) {
  auto row = [](int table, int r, const std::vector<double>& values) {
    char text[64];
    std::snprintf(text, sizeof text, "%10d%10d%10d", kEntryNumber, table, r);
    std::string line = text;
    for (double v : values) {
      std::snprintf(text, sizeof text, "%20.8f", v);
      line += text;
    }
    return line + "\r\n";
  };
  char name[96];
  std::snprintf(name, sizeof name, "%10d%10d%10d%10d%10d%10d%-10s\r\n", kEntryNumber,
                static_cast<int>(e.branches.size()), 2, 3, 0, 0, "VED-T");
  std::string t = "C Viscoelastic devices of the test\r\n*VED1\r\n" + std::string(name) + "*VED1Data\r\n";
  for (size_t j = 0; j < e.branches.size(); ++j) t += row(1, static_cast<int>(j + 1), e.branches[j]);
  t += row(2, 1, {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5});
  t += row(2, 2, e.temperatureSets);
  t += row(3, 1, {0.3, 0.4, 30.0, 40.0});
  t += row(3, 3, e.limits);
  return t;
}

// The stiffness the device lends the structure at circular frequency w: each branch a spring KA in
// series with a dashpot KB (their values at the clamped strain amplitude and frequency, the
// temperature's factor and the shape A / t), its storage part summed, then projected by the angle,
// the multiplier and the count.
double DeviceStiffness(const Ved1Entry& e, const std::vector<double>& v, double w) {
  const double T = v[3], S = v[1] / v[2];
  const double strain = std::clamp(v[11], e.limits[0], e.limits[1]);
  const double omega = std::clamp(w, e.limits[2], e.limits[3]);
  auto factor = [T](const double* s) {
    return s[0] * T * T + s[1] * T + s[2] + std::exp((T - 20.0) * s[3] / (T + s[4]));
  };
  const double FA = factor(&e.temperatureSets[0]), FB = factor(&e.temperatureSets[5]);
  auto value = [&](const double* r, double F) {
    return std::pow(strain, r[1] * T * T + r[2] * T + r[3]) * F * S * r[0] * std::pow(omega, r[4]);
  };
  double K = 0.0;
  for (const auto& branch : e.branches) {
    const double a = 1.0 / value(&branch[0], FA), b = 1.0 / value(&branch[5], FB);
    K += a / (a * a + (b / omega) * (b / omega));
  }
  const double c = std::cos(v[8] * M_PI / 180.0);
  return K * c * c * v[10] * v[12];
}

// The first circular frequency the response program stored for the first wave.
double ResponseFirstFrequency(const chaintest::Chain& chain) {
  return chain.WithModelStore([](core::CoreState& state, const core::ModelCountTables&) {
    const std::string results = core::WorkFilePath(state.slots, core::ResultFileName(1, core::RESULT_REAL_FILE_PART));
    if (!plat::FileExists(results)) return -1.0;
    state.files.OpenDirect(core::UNIT_RESULT_REAL, results, 8, core::OpenStatus::kOld);
    const double omega = core::RecordStoreReadReal(state, core::UNIT_RESULT_REAL, core::TABLE_BUILDING,
                                                   core::FIRST_CIRCULAR_FREQUENCY_FIELD, 1, 0, 0);
    state.files.Close(core::UNIT_RESULT_REAL);
    return omega;
  });
}

// The first period the CSV export prints ("%.4E") in the eigenvalue table of the first case.
double PrintedFirstPeriod(chaintest::Chain& chain) {
  std::string out;
  EXPECT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
  for (const std::string& line : testsupport::CrLfLines(testsupport::ReadBytes(chain.data + "/固有.csv"))) {
    const std::vector<std::string> cells = chaintest::Cells(line);
    if (cells.size() > 1 && cells[0] == "固有周期(sec)") return plat::AtoF(cells[1]);
  }
  ADD_FAILURE() << "no period printed";
  return 0.0;
}

// The storey's first circular frequency where the device's stiffness at it and the frequency
// agree: from the member alone, the device taken at the last frequency, to a change below 1e-12.
double FixedPointFrequency() {
  double omega = std::sqrt(kMember / kMass), before = -1.0;
  for (int pass = 0; pass < 200 && std::fabs(omega - before) > 1e-12; ++pass) {
    before = omega;
    omega = std::sqrt((kMember + DeviceStiffness(kEntry, kDevice, omega)) / kMass);
  }
  EXPECT_LE(std::fabs(omega - before), 1e-12) << "the hand iteration settles";
  return omega;
}

std::string Values(const std::vector<double>& values) {
  std::string t;
  for (double v : values) t += "," + Number(v);
  return t;
}

// One storey of 1372 kN on a member of 137 kN/cm with the device beside it, El Centro NS for 1 s.
std::string DeviceBuilding() {
  std::string t = chaintest::StoreyControlText("Device at the first frequency", 1, false);
  t = testsupport::ReplaceAll(t, "*FramMaEl\r\n1,1,1,1,1\r\n", "*FramMaEl\r\n1,1,1,1,2\r\n*Rest\r\n1\r\n");
  t += "*Damp\r\n2,0\r\n*Resp\r\n3,4,0,0,0,0,0,0\r\n*Modl\r\n0,0,1,0,0\r\n";
  t += chaintest::StoreyFrameText(1, Number(kWeight));
  for (const std::string& l : std::initializer_list<std::string>{
           "1,1,1,2,2,1,-1,1,1", "*FrElStif", chaintest::StoreyElement(1) + "," + Number(kMember), "*FrElRest",
           "1,1,1,2,2,1", "*RestName", "1,1,VED", "*RestData", "1,1,1032" + Values(kDevice), "*FrElStep",
           "1,1,1,2,2,1", "*ModeDamp1", "1,1,0.03", "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime",
           "1,0.0,1.0,0.01,1,0.0,1.0,0.01", "*CaseWave", "1,1,1"})
    t += l + "\r\n";
  return t;
}

// The device raises the eigen iteration rule to 2; under that rule and under rule 1 alike the
// eigenvalue program stores the first circular frequency where the device's stiffness there and
// the frequency agree, and the period of that frequency. The device evaluated at the member's own
// frequency, or not at all, would give a period 3 % or 20 % longer.
TEST(EigenIteration, FirstPeriodAtTheDevicesFixedPoint) {
  const double omega = FixedPointFrequency();
  const double atMember = std::sqrt((kMember + DeviceStiffness(kEntry, kDevice, std::sqrt(kMember / kMass))) / kMass);
  ASSERT_GT(omega - atMember, 1e-3 * omega) << "the device's stiffness follows the frequency";
  for (const int rule : {2, 1}) {
    SCOPED_TRACE("iteration rule " + std::to_string(rule));
    chaintest::Chain chain(chaintest::Chain::FromText{}, "ved", DeviceBuilding());
    testsupport::WriteBytes(chain.solver + "/TKVEDP01.KX5", CatalogueText(kEntry));
    ASSERT_EQ(chain.MakeWave(), 0);
    std::string out;
    ASSERT_EQ(chain.Run(CHAIN_CAVELL, "", &out), 0) << out;
    EXPECT_EQ(chain.Report(), std::vector<std::string>{"ved.mav -     0 error(s)."});
    const int raised = chain.WithModelStore([rule](core::CoreState& state, const core::ModelCountTables&) {
      const int level = core::RecordStoreGetShort(state, core::UNIT_MODEL_SHORT, core::TABLE_BUILDING, 36, 1, 1, 1);
      core::RecordStorePutShort(state, core::UNIT_MODEL_SHORT, core::TABLE_BUILDING, 36, 1, 1, 1,
                                static_cast<int16_t>(rule));
      return level;
    });
    EXPECT_EQ(raised, 2) << "the device raises the rule to 2";
    ASSERT_EQ(chain.Run(CHAIN_MODRIN, "", &out), 0) << out;
    const chaintest::Chain::Store store = chain.ReadStore();
    EXPECT_NEAR(store.omega1, omega, 1e-6 * omega) << "the eigenvalue program's first circular frequency";
    ASSERT_EQ(store.periods.size(), 1u);
    EXPECT_NEAR(store.periods[0], 2.0 * M_PI / omega, 1e-6 * store.periods[0]) << "the first period";
    ASSERT_EQ(chain.Run(CHAIN_TARROW, "", &out), 0) << out;
    EXPECT_NEAR(PrintedFirstPeriod(chain), 2.0 * M_PI / omega, 5e-5 * 2.0 * M_PI / omega) << "the printed period";
    // The response program's first frequency on its first step: the device at rest (its strain
    // amplitude 0, taken at the catalogue's least) and at the frequency the eigenvalue program
    // stored. Under rule 2 it is redone on every rebuild, after the motion has set in.
    if (rule != 1) continue;
    std::vector<double> atRest = kDevice;
    atRest[11] = 0.0;
    const double response = std::sqrt((kMember + DeviceStiffness(kEntry, atRest, omega)) / kMass);
    ASSERT_LT(response, omega - 1e-2 * omega) << "the device at rest is softer than at its design strain";
    EXPECT_NEAR(ResponseFirstFrequency(chain), response, 1e-6 * response)
        << "the response program's first circular frequency";
  }
}

// Two storeys of 1372 kN on members of the given stiffnesses (kN/cm), El Centro NS for 1 s. The
// eigenvalues are sought to 1e-9 ("*Eign" 2: the exponent), not to the usual 1e-5, which would
// leave a soft mode's eigenvalue of about 1e-3 less than 1 % right.
std::string TwoStoreys(double lower, double upper) {
  std::string t = chaintest::StoreyControlText("Two storeys", 2, false);
  t = testsupport::ReplaceAll(t, "*Eign\r\n1\r\n", "*Eign\r\n1,9\r\n");
  EXPECT_NE(t.find("*Eign\r\n1,9\r\n"), std::string::npos);
  t += "*Damp\r\n2,0\r\n*Resp\r\n3,4,0,0,0,0,0,0\r\n*Modl\r\n0,0,0,0,0\r\n";
  t += chaintest::StoreyFrameText(2, Number(kWeight));
  for (const std::string& l : std::initializer_list<std::string>{
           "*FrElStif", chaintest::StoreyElement(1) + "," + Number(lower), chaintest::StoreyElement(2) + "," + Number(upper),
           "*ModeDamp1", "1,2,0.03", "*WaveData", "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime",
           "1,0.0,1.0,0.01,1,0.0,1.0,0.01", "*CaseWave", "1,1,1"})
    t += l + "\r\n";
  return t;
}

// A structure whose modes lie about 10^6 apart in their eigenvalues (a lower storey barely held
// under a stiff upper one) is no mechanism: its periods are stored as the two-storey solution
// gives them. One whose upper storey nothing holds is refused, naming the mode and the floor.
TEST(EigenIteration, ModesFarApartRunAndAMechanismIsRefused) {
  struct Case {
    const char* what;
    double lower, upper;
    const char* refusal;  // what the eigenvalue program says, or null when it runs
  };
  const Case cases[] = {
      {"modes 10^6 apart", 0.0035, 2600.0, nullptr},
      {"upper storey without a member", 2600.0, 0.0,
       "固有値解析を中止しました: 上部構造の第1次モードに剛性がありません（固有値 "},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    chaintest::Chain chain(chaintest::Chain::FromText{}, "two", TwoStoreys(k.lower, k.upper));
    ASSERT_EQ(chain.MakeWave(), 0);
    std::string out;
    ASSERT_EQ(chain.Run(CHAIN_CAVELL, "", &out), 0) << out;
    EXPECT_EQ(chain.Report(), std::vector<std::string>{"two.mav -     0 error(s)."});
    const int status = chain.Run(CHAIN_MODRIN, "", &out);
    const chaintest::Chain::Store store = chain.ReadStore();
    if (k.refusal != nullptr) {
      EXPECT_EQ(status, 1) << out;
      EXPECT_NE(out.find(k.refusal), std::string::npos) << out;
      EXPECT_NE(out.find("第2層のX方向を支える部材がないか、剛性が0か負です。"), std::string::npos) << out;
      EXPECT_EQ(store.stage, 1) << "no modes are stored";
      continue;
    }
    ASSERT_EQ(status, 0) << out;
    // M = m I, K = [k1 + k2, -k2; -k2, k2]: the larger eigenvalue from the trace, the smaller from
    // the determinant (a difference of near numbers would lose it).
    const double trace = (k.lower + 2.0 * k.upper) / kMass, det = k.lower * k.upper / (kMass * kMass);
    const double high = 0.5 * (trace + std::sqrt(trace * trace - 4.0 * det)), low = det / high;
    ASSERT_LT(low / high, 1e-6);
    ASSERT_GT(low / high, 1e-7);
    ASSERT_EQ(store.periods.size(), 2u);
    EXPECT_NEAR(store.periods[0], 2.0 * M_PI / std::sqrt(low), 1e-6 * store.periods[0]);
    EXPECT_NEAR(store.periods[1], 2.0 * M_PI / std::sqrt(high), 1e-6 * store.periods[1]);
    EXPECT_EQ(store.stage, 2);
    ASSERT_EQ(chain.Run(CHAIN_TARROW, "", &out), 0) << out;
    EXPECT_NEAR(PrintedFirstPeriod(chain), 2.0 * M_PI / std::sqrt(low), 5e-5 * store.periods[0]);
  }
}

}  // namespace
