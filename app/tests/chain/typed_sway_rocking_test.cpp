// Sway and rocking springs typed into their grids, on restoring-force definitions of the data,
// on the standard linear rule and on skeletons of their own (the direct-input device rows that
// yield), and a base multi-shear spring of its own stiffness and skeleton, in kN and in tf: the document writes the solver input for the analysis
// and the solver chain runs it to the same tables as the same building given as solver input
// text by hand.
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "chain/chain_folder.h"
#include "chain/grid_definition.h"
#include "chain/keyword_blocks.h"
#include "doc_spies.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace doctest {
namespace {

namespace fs = std::filesystem;

constexpr double kGravity = 9.80665;

double AsTyped(double value) { return plat::AtoF(plat::Format("%.6f", value)); }

using griddefinition::Shown;

// A skeleton of a spring's own, typed into its direct-input device row: hysteresis rule,
// skeleton type, the first and second break forces (moments of a rocking spring) and the second
// and third stiffness ratios.
struct OwnSkeleton {
  int rule, skeleton;
  double q1, q2, r2, r3;
};

const OwnSkeleton kSwayTrilinear{1, 2, 90.0, 200.0, 0.35, 0.05};
const OwnSkeleton kRockTrilinear{3, 2, 6.0e4, 1.5e5, 0.4, 0.1};
const OwnSkeleton kBaseMssTrilinear{2, 2, 70.0, 160.0, 0.3, 0.08};

// A sway or rocking spring as typed: stiffness, the definition its rule column names ("標準":
// none), the damping h and T of its damping grid or its coefficient c, its output switch, and a
// skeleton of its own where it has one.
struct Spring {
  const char* name;
  double k;
  const char* rule;
  double h, T, c;
  int output;
  const OwnSkeleton* own = nullptr;
};

const Spring kSprings[] = {
    {"SW-A", 730.5, "1", 0.035, 0.42, 0.0, 1},
    {"SW-B", 455.25, "2", 0.0, 0.0, 1.75, -1},
    {"SW-C", 212.75, "標準", 0.02, 0.31, 0.6, 1},
    {"SW-D", 380.0, "標準", 0.02, 0.3, 0.0, 1, &kSwayTrilinear},
};

const Spring kRocking[] = {
    {"RK-A", 4.6e7, "3", 0.045, 0.27, 0.0, 1},
    {"RK-B", 2.15e7, "標準", 0.0, 0.0, 3.5e4, 1},
    {"RK-C", 3.2e7, "標準", 0.03, 0.25, 0.0, 1, &kRockTrilinear},
};

// The base multi-shear spring: its name, stiffness and skeleton of its own, its damping grid.
const Spring kBaseMss{"BM-A", 265.5, "標準", 0.03, 0.5, 1.25, 1, &kBaseMssTrilinear};

// Two storeys of 980 kN on a base of 1470 kN free to sway and rock in X, a shear frame of elastic
// storey springs, hyperbolic definitions for the springs, the first 3 s of El Centro NS in X.
std::string BaseText(bool tf) {
  const double u = tf ? 1.0 / kGravity : 1.0;
  auto v = [&](double x) { return plat::Format("%.6f", AsTyped(x * u)); };
  std::ostringstream o;
  for (const std::string& text :
       {std::string("*Titl"), std::string("1,Typed sway"), std::string("*Unit"), std::string(tf ? "1" : "0"),
        std::string("*Disp"), std::string("1,0,0,1,0,0,1,0"), std::string("*Flor"), std::string("2"),
        std::string("*Fram"), std::string("1,0"), std::string("*FramMaEl"), std::string("1,1,1,2,2"),
        std::string("*Wave"), std::string("1"), std::string("*Grop"), std::string("1"), std::string("*Case"),
        std::string("1,1,1"), std::string("*Matr"), std::string("0,0,0"), std::string("*Eign"), std::string("1"),
        std::string("*Damp"), std::string("2,0"), std::string("*Resp"), std::string("3,4,0,0,0,0,0,0"),
        std::string("*FlorName"), std::string("1,1,2F"), std::string("2,2,RF"), std::string("*FlorHeig"),
        std::string("1,1,1,350.0"), std::string("2,2,2,700.0"), std::string("*FlorWeig"),
        "1,2," + v(980.0) + "," + v(980.0) + ",0.0", std::string("*BaseWeig"), v(1470.0) + ",0.0,0.0," + v(2.4e6),
        std::string("*FramName"), std::string("1,1,1,S"), std::string("*FramModl"), std::string("1,1,1,0,0"),
        std::string("*FrMaData"), std::string("1,1,1,1,1,1"), std::string("1,1,1,2,2,2"), std::string("*FrElData"),
        std::string("1,1,1,1,1,1,-1,1,1"), std::string("1,1,1,2,2,2,1,2,1"), std::string("*FrElType"),
        std::string("1,1,1,1,2,0,0"), std::string("*FrElStif"), "1,1,1,1,1," + v(1850.0), "1,1,1,2,2," + v(1240.0),
        std::string("*Rest"), std::string("3"), std::string("*RestName"), std::string("1,1,HYP-A"),
        std::string("2,2,HYP-B"), std::string("3,3,HYP-C"), std::string("*RestData"),
        "1,1,20," + v(900.0) + "," + v(60.0), "2,2,20," + v(520.0) + "," + v(35.0),
        "3,3,20," + v(3.8e7) + "," + v(2.6e6), std::string("*ModeDamp1"), std::string("1,2,0.02"),
        std::string("*WaveData"), std::string("1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0"), std::string("*WaveTime"),
        std::string("1,0.0,3.0,0.01,1,0.0,3.0,0.01"), std::string("*CaseWave"), std::string("1,1,1")})
    o << text << "\r\n";
  return o.str();
}

// The keywords the reference states by hand; the sway positions ("*SwayCord") are the written ones.
const char* const kSwayKeywords[] = {"*Sway", "*SwayName", "*SwayStif", "*SwayRest", "*SwayStep",
                                     "*SwayDamp4", "*SwayDamp5", "*SwayType", "*SwayYild", "*SwayPlas",
                                     "*Rock", "*RockName", "*RockStif", "*RockRest", "*RockStep",
                                     "*RockDamp4", "*RockDamp5", "*RockType", "*RockYild", "*RockPlas",
                                     "*BMSSStif", "*BMSSType", "*BMSSYild", "*BMSSPlas", "*BMSSDamp4", "*BMSSDamp5"};

// The springs as solver input text; without `skeletons`, the springs of skeletons of their own
// stay elastic.
std::string SwayText(bool tf, bool skeletons = true) {
  const double u = tf ? 1.0 / kGravity : 1.0;
  keywordblocks::Blocks blocks;
  blocks["*Sway"] = {plat::Format("%d,0", static_cast<int>(std::size(kSprings)))};
  blocks["*Rock"] = {plat::Format("%d,0", static_cast<int>(std::size(kRocking)))};
  auto family = [&](const std::string& prefix, const auto& springs) {
    int i = 0;
    for (const Spring& s : springs) {
      ++i;
      const std::string at = plat::Format("1,%d,%d,", i, i);
      blocks[prefix + "Name"].push_back(at + s.name);
      blocks[prefix + "Stif"].push_back(at + plat::Format("%.6f,0.0,0.0", AsTyped(s.k * u)));
      blocks[prefix + "Rest"].push_back(at + plat::Format("%d", static_cast<int>(plat::AtoI(s.rule))));
      blocks[prefix + "Step"].push_back(at + plat::Format("%d", s.output));
      blocks[prefix + "Damp4"].push_back(at + plat::Format("%.6f,%.6f", s.h, s.T));
      blocks[prefix + "Damp5"].push_back(at + plat::Format("%.6f", AsTyped(s.c * u)));
      if (s.own == nullptr || !skeletons) continue;
      const OwnSkeleton& o = *s.own;
      blocks[prefix + "Type"].push_back(at + plat::Format("%d,%d", o.rule, o.skeleton));
      blocks[prefix + "Yild"].push_back(at + plat::Format("%.6f,%.6f,0.0,0.0", AsTyped(o.q1 * u), AsTyped(o.q2 * u)));
      blocks[prefix + "Plas"].push_back(at + plat::Format("%.6f,%.6f,0.0", o.r2, o.r3));
    }
  };
  family("*Sway", kSprings);
  family("*Rock", kRocking);
  // The base multi-shear spring's own values; its place, name and definition are the written ones.
  const OwnSkeleton& o = *kBaseMss.own;
  blocks["*BMSSStif"] = {plat::Format("1,1,%.6f,0.0,0.0", AsTyped(kBaseMss.k * u))};
  blocks["*BMSSDamp4"] = {plat::Format("1,1,%.6f,%.6f", kBaseMss.h, kBaseMss.T)};
  blocks["*BMSSDamp5"] = {plat::Format("1,1,%.6f", AsTyped(kBaseMss.c * u))};
  if (skeletons) {
    blocks["*BMSSType"] = {plat::Format("1,1,%d,%d", o.rule, o.skeleton)};
    blocks["*BMSSYild"] = {plat::Format("1,1,%.6f,%.6f,0.0,0.0", AsTyped(o.q1 * u), AsTyped(o.q2 * u))};
    blocks["*BMSSPlas"] = {plat::Format("1,1,%.6f,%.6f,0.0", o.r2, o.r3)};
  }
  return keywordblocks::Text(kSwayKeywords, blocks);
}

// `written` with the blocks of the sway keywords replaced by `sway`.
std::string WithSway(const std::string& written, const std::string& sway) {
  return keywordblocks::Replaced(written, kSwayKeywords, sway);
}

class TypedBaseSprings : public DocTest {
 protected:
  TypedBaseSprings() {
    testsupport::WriteBytes(app.install + "/devices.xml", testsupport::ReadBytes(RUN_INSTALLED_DEVICE_LIST));
  }

  bool RunChain(const std::string& folder, const std::string& name, std::string& report) {
    return chainfolder::RunChain(folder, name, report);
  }

  // Types a skeleton of a spring's own into its direct-input device row.
  static void TypeSkeleton(CData2* spring, CData2* device, const OwnSkeleton* own, double u) {
    if (own == nullptr) return;
    ASSERT_NE(device, nullptr);
    EXPECT_TRUE(Shown("Device100.xml", 2, 1) && Shown("Device100.xml", 2, 2) && Shown("Device100.xml", 1, 1) &&
                Shown("Device100.xml", 1, 3) && Shown("Device100.xml", 1, 2) && Shown("Device100.xml", 1, 4));
    SetCData2LongData(spring, 0, 100);
    SetCData2LongData(device, 0, 100);
    SetCData2LongData(device, 1, own->rule);
    SetCData2LongData(device, 2, own->skeleton);
    SetCData2DoubleData(device, 1, AsTyped(own->q1 * u));
    SetCData2DoubleData(device, 3, AsTyped(own->q2 * u));
    SetCData2DoubleData(device, 2, own->r2);
    SetCData2DoubleData(device, 4, own->r3);
  }

  // Types the springs into the X sway and rocking grids: the basic data, the damping grids and
  // the direct-input device rows.
  void TypeSprings(CVK08Data* model, bool tf) {
    const double u = tf ? 1.0 / kGravity : 1.0;
    SetVK08SwayDataItemNum(model, 1, static_cast<int>(std::size(kSprings)));
    int i = 0;
    for (const Spring& s : kSprings) {
      CData2* row = GetCData2ExtData(GetVK08SwayData(model, 1), i++);
      ASSERT_NE(row, nullptr);
      EXPECT_TRUE(Shown("Sway1X.xml", 3, 0) && Shown("Sway1X.xml", 2, 0) && Shown("Sway1X.xml", 3, 1) &&
                  Shown("Sway1X.xml", 3, 3) && Shown("Sway1X.xml", 2, 4));
      EXPECT_TRUE(Shown("SwayDampX.xml", 1, 7) && Shown("SwayDampX.xml", 1, 8) && Shown("SwayDampX.xml", 1, 9));
      SetCData2StrData(row, 0, s.name);
      // The device of its own values: the rule column names the definition.
      SetCData2LongData(row, 0, 100);
      SetCData2StrData(row, 1, plat::Format("%.6f", AsTyped(s.k * u)).c_str());
      SetCData2StrData(row, 3, s.rule);
      SetCData2LongData(row, 4, s.output);
      SetCData2DoubleData(row, 7, s.h);
      SetCData2DoubleData(row, 8, s.T);
      SetCData2DoubleData(row, 9, AsTyped(s.c * u));
      TypeSkeleton(row, GetCData2ExtData(GetVK08SwayDataElmDevice(model, 1), i - 1), s.own, u);
    }
    SetVK08RockDataItemNum(model, 1, static_cast<int>(std::size(kRocking)));
    i = 0;
    for (const Spring& s : kRocking) {
      CData2* row = GetCData2ExtData(GetVK08RockData(model, 1), i++);
      ASSERT_NE(row, nullptr);
      EXPECT_TRUE(Shown("Rock1X.xml", 3, 0) && Shown("Rock1X.xml", 3, 1) && Shown("Rock1X.xml", 3, 3) &&
                  Shown("Rock1X.xml", 2, 4));
      EXPECT_TRUE(Shown("RockDampX.xml", 1, 5) && Shown("RockDampX.xml", 1, 6) && Shown("RockDampX.xml", 1, 7));
      SetCData2StrData(row, 0, s.name);
      SetCData2StrData(row, 1, plat::Format("%.6f", AsTyped(s.k * u)).c_str());
      SetCData2StrData(row, 3, s.rule);
      SetCData2LongData(row, 4, s.output);
      SetCData2DoubleData(row, 5, s.h);
      SetCData2DoubleData(row, 6, s.T);
      SetCData2DoubleData(row, 7, AsTyped(s.c * u));
      TypeSkeleton(row, GetCData2ExtData(GetVK08RockDataElmDevice(model, 1), i - 1), s.own, u);
    }
    SetVK08BaseMssDataItemNum(model, 1);
    CData2* bmss = GetCData2ExtData(GetVK08BaseMssData(model), 0);
    ASSERT_NE(bmss, nullptr);
    EXPECT_TRUE(Shown("BaseMss1.xml", 3, 0) && Shown("BaseMss1.xml", 2, 0) && Shown("BaseMss1.xml", 3, 1) &&
                Shown("BaseMss1.xml", 2, 4));
    SetCData2StrData(bmss, 0, kBaseMss.name);
    SetCData2StrData(bmss, 1, plat::Format("%.6f", AsTyped(kBaseMss.k * u)).c_str());
    SetCData2StrData(bmss, 3, kBaseMss.rule);
    SetCData2LongData(bmss, 4, kBaseMss.output);
    EXPECT_TRUE(Shown("Mss3.xml", 1, 6) && Shown("Mss3.xml", 1, 7) && Shown("Mss3.xml", 1, 8));
    SetCData2DoubleData(bmss, 6, kBaseMss.h);
    SetCData2DoubleData(bmss, 7, kBaseMss.T);
    SetCData2DoubleData(bmss, 8, AsTyped(kBaseMss.c * u));
    TypeSkeleton(bmss, GetCData2ExtData(GetVK08BaseMssDataElmDevice(model), 0), kBaseMss.own, u);
  }
};

TEST_F(TypedBaseSprings, ReachTheSolversAsTheSameBuildingGivenAsText) {
  for (const bool tf : {false, true}) {
    SCOPED_TRACE(tf ? "tf" : "kN");
    const std::string name = "sway", data = dir.file(tf ? "data/tf" : "data/kN");
    const std::string run = dir.file(tf ? "run/tf" : "run/kN");
    std::unique_ptr<CVelkora08Doc> doc = OpenSolverInput(data, name, BaseText(tf));
    ASSERT_TRUE(doc);
    CVK08Data* model = doc->GetModel();
    ASSERT_EQ(GetVK08RestDataNum(model), 3);
    ASSERT_NO_FATAL_FAILURE(TypeSprings(model, tf));

    ASSERT_EQ(doc->WriteSolverInput("", ""), DocResult::kDone);
    const std::string written = testsupport::ReadBytes(data + "/" + name + ".mav13");
    const std::string typed = run + "/typed", text = run + "/text";
    fs::create_directories(typed);
    fs::create_directories(text);
    testsupport::WriteBytes(typed + "/" + name + ".mav", written);
    testsupport::WriteBytes(text + "/" + name + ".mav", WithSway(written, SwayText(tf)));

    ASSERT_NO_FATAL_FAILURE(chainfolder::ExpectSameRun(text, typed, name, written));
    // The springs are in the response table.
    const std::string response = testsupport::ReadBytes(text + "/応答 1.csv");
    EXPECT_NE(response.find("SW-A"), std::string::npos);
    EXPECT_NE(response.find("RK-A"), std::string::npos);
    for (const char* keyword : {"*BMSSStif", "*BMSSType", "*BMSSDamp4", "*BMSSDamp5"})
      EXPECT_NE(written.find(keyword), std::string::npos) << keyword;
    // The skeletons of their own yield: the same springs left elastic respond otherwise.
    const std::string elastic = run + "/elastic";
    fs::create_directories(elastic);
    testsupport::WriteBytes(elastic + "/" + name + ".mav", WithSway(written, SwayText(tf, false)));
    std::string reportElastic;
    ASSERT_TRUE(RunChain(elastic, name, reportElastic)) << reportElastic;
    EXPECT_NE(testsupport::ReadBytes(elastic + "/応答 1.csv"), response);
  }
}

// The base damping choices of the damping form run the methods they name: the base's damping
// constant (c = 2h√mk) with the constant of the foundation's damping grid, and the whole
// structure's matrix, as the same building given as text with the solvers' codes.
TEST_F(TypedBaseSprings, BaseDampingChoicesRunTheMethodsTheyName) {
  const double h = 0.04;
  const std::string constants = "*Damp\r\n2,11\r\n*BaseDamp6\r\n" + plat::Format("%.6f,%.6f,%.6f,%.6f,%.6f", h, h, h, h, h) +
                                ",0.0,0.0,0.0,0.0,0.0\r\n";
  const struct {
    const char* what;
    int choice;
    std::string text;
  } choices[] = {
      {"the base's damping constant", 1, constants},
      {"the whole structure's matrix", 5, "*Damp\r\n2,1\r\n"},
  };
  const std::vector<std::string> keywords = {"*Damp", "*BaseDamp6"};
  for (const bool tf : {false, true}) {
    const std::string name = "damp", data = dir.file(tf ? "damp/tf" : "damp/kN");
    std::unique_ptr<CVelkora08Doc> doc = OpenSolverInput(data, name, BaseText(tf));
    ASSERT_TRUE(doc);
    CVK08Data* model = doc->GetModel();
    ASSERT_NO_FATAL_FAILURE(TypeSprings(model, tf));
    EXPECT_TRUE(Shown("Kiso1Damp.xml", 1, 6));
    SetCData2DoubleData(GetCData2ExtData(GetVK08KisoData(model), 0), 6, h);
    for (const auto& c : choices) {
      SCOPED_TRACE(std::string(tf ? "tf, " : "kN, ") + c.what);
      SetCData2LongData(AsCData2(GetVK08BaseData(model)), 47, c.choice);
      ASSERT_EQ(doc->WriteSolverInput("", ""), DocResult::kDone);
      const std::string written = testsupport::ReadBytes(data + "/" + name + ".mav13");
      const std::string run = dir.file(std::string(tf ? "damp-run/tf/" : "damp-run/kN/") + std::to_string(c.choice));
      const std::string typed = run + "/typed", text = run + "/text", none = run + "/none";
      for (const std::string& folder : {typed, text, none}) fs::create_directories(folder);
      testsupport::WriteBytes(typed + "/" + name + ".mav", written);
      testsupport::WriteBytes(text + "/" + name + ".mav", keywordblocks::Replaced(written, keywords, c.text));
      testsupport::WriteBytes(none + "/" + name + ".mav", keywordblocks::Replaced(written, keywords, "*Damp\r\n2,0\r\n"));
      ASSERT_NO_FATAL_FAILURE(chainfolder::ExpectSameRun(text, typed, name, written));
      // The base's damping takes part: without it the building responds otherwise.
      std::string report;
      ASSERT_TRUE(RunChain(none, name, report)) << report;
      EXPECT_NE(testsupport::ReadBytes(none + "/応答 1.csv"), testsupport::ReadBytes(text + "/応答 1.csv"));
    }
  }
}

}  // namespace
}  // namespace doctest
