// Frame members and springs typed into their grids, for every hysteresis rule on the skeletons
// it takes, in each member form: storey springs of a shear frame, flexural-shear members with a
// spring attached to one of them, a multi-shear spring, in kN and in tf. Every value goes in through the grid column
// that shows it (the column must exist), the document writes the solver input for the analysis,
// and the solver chain runs it to the same tables as the same building given as solver input
// text by hand, every value the solvers read stated.
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>

#include "chain/chain_folder.h"
#include "chain/keyword_blocks.h"
#include "chain/typist.h"
#include "doc_spies.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace doctest {
namespace {

namespace fs = std::filesystem;

using testsupport::ReplaceAll;

constexpr double kGravity = 9.80665;

// ---- typing through the grids' columns ----

using griddefinition::Typist;

// ---- the building ----

// Two storeys of 980 kN (mass 1 kN s2/cm), 350 cm high. Frame S: one storey spring per storey.
// Frame M, with the modeller flag: one flexural-shear member per storey and a spring attached to
// the first. Forces in kN (the tf case divides each by g).
struct Member {
  enum Form {
    kStoreySpring,
    kFlexuralShear,
    kAttachedSpring
  } form;
  int frame, element, group;
  double k1 = 0, ei = 0, ga = 0;  // a spring's stiffness, a member's EI and GA
  double f1, f2;                  // break forces
  double a2, a3;                  // stiffness ratios of its nonlinear spring
  int skeleton;
  const char* ductility;  // the base point of the ductility as typed
  int rule = 0;
};

std::vector<Member> Members(int rule) {
  std::vector<Member> members = {
      {Member::kStoreySpring, 1, 1, 1, 620.0, 0, 0, 95.0, 170.0, 0.31, 0.07, 2, "第1折れ点"},
      {Member::kStoreySpring, 1, 2, 2, 410.0, 0, 0, 70.0, 120.0, 0.33, 0.06, 1, "1.25"},
      {Member::kFlexuralShear, 2, 1, 1, 0, 4.2e9, 3.3e5, 85.0, 150.0, 0.27, 0.045, 1, "第2折れ点"},
      {Member::kFlexuralShear, 2, 2, 2, 0, 3.6e9, 2.7e5, 60.0, 105.0, 0.29, 0.055, 2, "第1折れ点"},
      {Member::kAttachedSpring, 2, 3, 1, 240.0, 0, 0, 45.0, 80.0, 0.36, 0.09, 2, "2.5"},
  };
  for (Member& m : members) {
    m.rule = rule;
    // Rule 4 slips on a bilinear skeleton.
    if (rule == 4) m.skeleton = 1;
    // The zero-force slip of rule 13 leaves a member's shear spring without stiffness, which the
    // solvers cannot take in a beam (its shear area is a divisor): members keep the standard rule.
    if (rule == 13 && m.form == Member::kFlexuralShear) m.rule = 1;
  }
  // Rule 13 runs on a linear skeleton too.
  if (rule == 13) members[4].skeleton = 0;
  return members;
}

// A value as the engineer types it: six decimals at most.
double AsTyped(double value) { return plat::AtoF(plat::Format("%.6f", value)); }

// The rule's third value: the exponent of rules 9 and 10, the pinching of rule 11, the return
// point of rule 12; the other rules do not read it.
double RuleValue(int rule) { return AsTyped(0.35 + 0.04 * (rule % 5)); }

// The building without its members, as solver input text: floors, frames and their elements in
// their element groups, the elasto-plastic analysis of the first 3 s of El Centro NS in X.
std::string BaseText(bool tf) {
  const double w = tf ? 980.0 / kGravity : 980.0;
  std::ostringstream o;
  auto line = [&](const std::string& text) { o << text << "\r\n"; };
  for (const char* text :
       {"*Titl", "1,Typed members", "*Unit", tf ? "1" : "0", "*Disp", "1,0,0,0,0,0,0,0", "*Flor", "2", "*Fram", "2,0",
        "*FramMaEl", "1,1,1,2,2", "1,2,2,2,3", "*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign",
        "1", "*Damp", "2,0", "*Resp", "3,4,0,0,0,0,0,0", "*FlorName", "1,1,2F", "2,2,RF", "*FlorHeig", "1,1,1,350.0",
        "2,2,2,700.0"})
    line(text);
  line("*FlorWeig");
  line(plat::Format("1,2,%.6f,%.6f,0.0", w, w));
  for (const char* text :
       {"*FramName", "1,1,1,S", "1,2,2,M", "*FramModl", "1,1,2,0,0", "*FrMaData", "1,1,1,1,1,1", "1,1,1,2,2,2",
        "1,2,2,1,1,1", "1,2,2,2,2,2", "*FrElData", "1,1,1,1,1,1,-1,1,1", "1,1,1,2,2,2,1,2,1", "1,2,2,1,1,1,-1,1,1",
        "1,2,2,2,2,2,1,2,1", "1,2,2,3,3,1,-1,1,1", "*ModeDamp1", "1,2,0.02", "*WaveData",
        "1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0", "*WaveTime", "1,0.0,3.0,0.01,1,0.0,3.0,0.01", "*CaseWave", "1,1,1"})
    line(text);
  return o.str();
}

// The building with one special restoring force of the data, HYP: a hyperbolic spring of initial
// stiffness k (kN/cm) and strength q (kN).
std::string WithDefinition(bool tf, double k, double q) {
  const double u = tf ? 1.0 / kGravity : 1.0;
  return ReplaceAll(BaseText(tf), "*FlorName",
                    "*Rest\r\n1\r\n*RestName\r\n1,1,HYP\r\n*RestData\r\n1,1,20," +
                        plat::Format("%.6f,%.6f", AsTyped(k * u), AsTyped(q * u)) + "\r\n*FlorName");
}

// The member keywords the reference states itself.
const char* const kMemberKeywords[] = {"*FramModl", "*FrElModl", "*FrElStif", "*FrEBStif", "*FrESStif",
                                       "*FrElType", "*FrElYild", "*FrElPlas", "*FrESPlas", "*FrElDuct",
                                       "*FrElRest", "*MuSSType", "*MuSSStif", "*MuSSYild", "*MuSSPlas",
                                       "*MuSSDuct", "*MuSSRest"};

// A multi-shear spring in the first storey beside the frames, on the same rule.
struct MultiShear {
  double k1 = 300.0, f1 = 50.0, f2 = 90.0, a2 = 0.3, a3 = 0.05;
  const char* ductility = "1.5";
  int skeleton(int rule) const { return rule == 4 ? 1 : 2; }
};

// The members as an engineer states them in solver input text; `thirds`, when given, the third
// plastic value of each member in the order of Members.
std::string MemberText(int rule, bool tf, const std::vector<double>& thirds = {}) {
  const double u = tf ? 1.0 / kGravity : 1.0;
  auto value = [&](double v) { return plat::Format("%.6f", AsTyped(v * u)); };
  keywordblocks::Blocks blocks;
  blocks["*FramModl"] = {"1,1,1,10,0", "1,2,2,11,0"};
  const std::vector<Member> members = Members(rule);
  for (size_t i = 0; i < members.size(); ++i) {
    const Member& m = members[i];
    const double p = thirds.empty() ? RuleValue(rule) : thirds[i];
    const std::string at = plat::Format("1,%d,%d,%d,%d,", m.frame, m.frame, m.element, m.element);
    if (m.form == Member::kFlexuralShear) {
      blocks["*FrElModl"].push_back(at + "11,0");
      blocks["*FrEBStif"].push_back(at + "1.0," + value(m.ei));
      blocks["*FrESStif"].push_back(at + "1.0," + value(m.ga));
      blocks["*FrESPlas"].push_back(at + plat::Format("%.6f,%.6f,%.6f", m.a2, m.a3, p));
    } else {
      blocks["*FrElModl"].push_back(at + (m.form == Member::kAttachedSpring ? "10,1" : "10,0"));
      blocks["*FrElStif"].push_back(at + value(m.k1));
      blocks["*FrElPlas"].push_back(at + plat::Format("%.6f,%.6f,%.6f", m.a2, m.a3, p));
    }
    blocks["*FrElType"].push_back(at + plat::Format("%d,%d", m.rule, m.skeleton));
    blocks["*FrElYild"].push_back(at + value(m.f1) + "," + value(m.f2));
    const std::string base = m.ductility;
    blocks["*FrElDuct"].push_back(at + (base == "第1折れ点"   ? std::string("11,0.0")
                                        : base == "第2折れ点" ? std::string("12,0.0")
                                                              : "10," + base));
  }
  const MultiShear s;
  blocks["*MuSSType"] = {plat::Format("1,1,%d,%d", rule, s.skeleton(rule))};
  blocks["*MuSSStif"] = {"1,1," + value(s.k1)};
  blocks["*MuSSYild"] = {"1,1," + value(s.f1) + "," + value(s.f2)};
  blocks["*MuSSPlas"] = {plat::Format("1,1,%.6f,%.6f,%.6f", s.a2, s.a3, RuleValue(rule))};
  blocks["*MuSSDuct"] = {std::string("1,1,10,") + s.ductility};
  return keywordblocks::Text(kMemberKeywords, blocks);
}

// A solver input with the blocks of the member keywords left out and `members` in their place.
std::string WithMembers(const std::string& written, const std::string& members) {
  return keywordblocks::Replaced(written, kMemberKeywords, members);
}

class TypedMembers : public DocTest, public ::testing::WithParamInterface<int> {
 protected:
  TypedMembers() {
    // The installed settings of new data.
    testsupport::WriteBytes(app.install + "/devices.xml", testsupport::ReadBytes(RUN_INSTALLED_DEVICE_LIST));
  }

  bool RunChain(const std::string& folder, const std::string& name, std::string& report) {
    return chainfolder::RunChain(folder, name, report);
  }

  // Types the members of `rule` into the frames' grids of the document's model.
  void TypeMembers(CVK08Data* model, int rule, bool tf) {
    const double u = tf ? 1.0 / kGravity : 1.0;
    // Frame M holds members: its modeller flag.
    typist.Type("Frame1X.xml", GetCData2ExtData(GetVK08FramData(model, 1), 1), Typist::kLong, 1, 1);
    for (const Member& m : Members(rule)) {
      CData2* element = GetCData2ExtData(GetVK08FramElement(model, 1, m.frame - 1), m.element - 1);
      CData2* device = GetCData2ExtData(GetVK08FramElmDevice(model, 1, m.frame - 1), m.element - 1);
      ASSERT_NE(element, nullptr);
      ASSERT_NE(device, nullptr);
      const std::string elements = "FrameElm1X.xml", devices = "Device100.xml";
      if (m.form == Member::kFlexuralShear) {
        typist.Type(elements, element, Typist::kLong, 2, 1);  // 曲げせん断型
        typist.Type(elements, element, Typist::kDouble, 0, AsTyped(m.ei * u));
        typist.Type(elements, element, Typist::kDouble, 2, AsTyped(m.ga * u));
        typist.Type(devices, device, Typist::kDouble, 10, m.a2);
        typist.Type(devices, device, Typist::kDouble, 11, m.a3);
      } else {
        typist.Type(elements, element, Typist::kDouble, 1, AsTyped(m.k1 * u));
        typist.Type(devices, device, Typist::kDouble, 2, m.a2);
        typist.Type(devices, device, Typist::kDouble, 4, m.a3);
      }
      if (m.form == Member::kAttachedSpring) {
        const CData2* member = GetCData2ExtData(GetVK08FramElement(model, 1, m.frame - 1), 0);
        typist.Type(elements, element, Typist::kLong, 3, GetCData2No(member));
      }
      typist.Type(devices, device, Typist::kLong, 2, m.skeleton);
      typist.Type(devices, device, Typist::kLong, 1, m.rule);
      typist.Type(devices, device, Typist::kDouble, 1, AsTyped(m.f1 * u));
      typist.Type(devices, device, Typist::kDouble, 3, AsTyped(m.f2 * u));
      typist.Type(devices, device, Typist::kDouble, 5, RuleValue(rule));
      typist.TypeText(devices, device, 0, m.ductility);
    }
    // The multi-shear spring, given its own values (device 100) and the first storey's group.
    const MultiShear s;
    SetVK08MssDataItemNum(model, 1);
    CData2* element = GetCData2ExtData(GetVK08MssData(model), 0);
    CData2* device = GetCData2ExtData(GetVK08MssDataElmDevice(model), 0);
    ASSERT_NE(device, nullptr);
    typist.Type("Mss1.xml", element, Typist::kLong, 0, 100);
    // The row follows its new device, as the document's copy of the table makes it.
    SetCData2LongData(device, 0, 100);
    typist.Type("Mss2.xml", element, Typist::kLong, 1, GetCData2No(GetCData2ExtData(GetVK08ElmGroupData(model), 0)));
    typist.TypeText("Mss1.xml", element, 1, plat::Format("%.6f", AsTyped(s.k1 * u)));
    const std::string devices = "Device100.xml";
    typist.Type(devices, device, Typist::kLong, 2, s.skeleton(rule));
    typist.Type(devices, device, Typist::kLong, 1, rule);
    typist.Type(devices, device, Typist::kDouble, 1, AsTyped(s.f1 * u));
    typist.Type(devices, device, Typist::kDouble, 3, AsTyped(s.f2 * u));
    typist.Type(devices, device, Typist::kDouble, 2, s.a2);
    typist.Type(devices, device, Typist::kDouble, 4, s.a3);
    typist.Type(devices, device, Typist::kDouble, 5, RuleValue(rule));
    typist.TypeText(devices, device, 0, s.ductility);
  }

  Typist typist;
};

// The largest responses of the response table, by heading and row, forces in kN: a heading
// that names tf has its values taken times g and named kN.
std::map<std::string, double> Peaks(const std::string& table) {
  std::map<std::string, double> peaks;
  std::vector<std::string> lines;
  EXPECT_TRUE(plat::ReadTextLines(table, lines)) << table;
  std::string heading;
  double scale = 1.0;
  for (const std::string& line : lines) {
    const size_t comma = line.find(',');
    if (comma == std::string::npos) continue;
    const std::string head = line.substr(0, comma);
    if (head.rfind("最大", 0) == 0) {
      heading = head;
      scale = heading.find("tf") != std::string::npos ? kGravity : 1.0;
      heading = ReplaceAll(heading, "tf", "kN");
      continue;
    }
    if (heading.empty()) continue;
    const size_t next = line.find(',', comma + 1);
    peaks[heading + " " + head] = plat::AtoF(line.substr(comma + 1, next - comma - 1)) * scale;
  }
  return peaks;
}

TEST_P(TypedMembers, ReachTheSolversAsTheSameBuildingGivenAsText) {
  const int rule = GetParam();
  std::map<std::string, double> peaks[2];
  for (const bool tf : {false, true}) {
    SCOPED_TRACE(tf ? "tf" : "kN");
    const std::string name = "bldg", data = dir.file(tf ? "data/tf" : "data/kN");
    const std::string run = dir.file(tf ? "run/tf" : "run/kN");
    std::unique_ptr<CVelkora08Doc> doc = OpenSolverInput(data, name, BaseText(tf));
    ASSERT_TRUE(doc);
    CVK08Data* model = doc->GetModel();
    ASSERT_EQ(GetVK08FramDataNum(model, 1), 2);
    ASSERT_EQ(GetVK08FramElementNum(model, 1, 1), 3);
    ASSERT_NO_FATAL_FAILURE(TypeMembers(model, rule, tf));

    // The analysis write, and the reference: the same file with the members as given by hand.
    ASSERT_EQ(doc->WriteSolverInput("", ""), DocResult::kDone);
    const std::string written = testsupport::ReadBytes(data + "/" + name + ".mav13");
    const std::string typed = run + "/typed", text = run + "/text";
    fs::create_directories(typed);
    fs::create_directories(text);
    testsupport::WriteBytes(typed + "/" + name + ".mav", written);
    testsupport::WriteBytes(text + "/" + name + ".mav", WithMembers(written, MemberText(rule, tf)));

    ASSERT_NO_FATAL_FAILURE(chainfolder::ExpectSameRun(text, typed, name, written));
    peaks[tf] = Peaks(text + "/応答 1.csv");
  }
  // The same building in either unit system: the same physics, to the five figures printed.
  ASSERT_EQ(peaks[1].size(), peaks[0].size());
  ASSERT_GT(peaks[0].size(), 50u);
  for (const auto& [row, kN] : peaks[0]) {
    ASSERT_TRUE(peaks[1].count(row)) << row;
    EXPECT_NEAR(peaks[1][row], kN, 2e-4 * std::fabs(kN) + 1e-4) << row;
  }
  // Every member and spring yields: its force passes its first break point.
  for (const Member& m : Members(rule)) {
    if (m.skeleton == 0) continue;
    // The elements the solver input does not name carry the solvers' own labels.
    const std::string row = plat::Format("最大せん断力(kN) %s-%2d", m.frame == 1 ? "S" : "M", m.element);
    ASSERT_TRUE(peaks[0].count(row)) << row;
    EXPECT_GT(peaks[0][row], m.f1) << row;
  }
  EXPECT_GT(peaks[0]["最大せん断力(kN) Ｘ-Mss1"], MultiShear().f1);
}

// Data of the isolation design: the TAKEDA model chosen for storey springs and members, which
// gives them the rule 9999 and the model's definition (code 82) that the case run appends; the
// definition takes its values from each element's own. The third plastic value is the model's
// exponent: 0.4, the one a rule picked without it takes, or one typed. The same building given as
// text states one code-82 definition per element with every value.
TEST_F(TypedMembers, TakedaMembersReachTheirDefinition) {
  const double loop = 0.55;  // the model's internal loop parameter (the conditions' form)
  for (const bool tf : {false, true}) {
    SCOPED_TRACE(tf ? "tf" : "kN");
    const double u = tf ? 1.0 / kGravity : 1.0;
    const std::string name = "iso", data = dir.file(tf ? "takeda/tf" : "takeda/kN");
    // One special restoring force of the data (the isolation design brings its own).
    std::unique_ptr<CVelkora08Doc> doc = OpenSolverInput(data, name, WithDefinition(tf, 800.0, 40.0));
    ASSERT_TRUE(doc);
    CVK08Data* model = doc->GetModel();
    ASSERT_EQ(GetVK08RestDataNum(model), 1);
    CData2* settings = AsCData2(GetVK08BaseData(model));
    SetCData2LongData(settings, 3, GetCData2LongData(settings, 3) | 1);
    SetCData2DoubleData(settings, 0, loop);
    ASSERT_NO_FATAL_FAILURE(TypeMembers(model, 1, tf));
    // The storey springs and the members on the TAKEDA model; the attached spring keeps rule 1.
    std::vector<Member> members = Members(1);
    std::vector<double> exponents;
    for (const Member& m : members) {
      CData2* element = GetCData2ExtData(GetVK08FramElement(model, 1, m.frame - 1), m.element - 1);
      CData2* device = GetCData2ExtData(GetVK08FramElmDevice(model, 1, m.frame - 1), m.element - 1);
      if (m.form == Member::kAttachedSpring) {
        exponents.push_back(0);
        continue;
      }
      typist.TypeText("FrameElm1X.xml", element, 3, "TAKEDAモデル");
      typist.Type("Device100.xml", device, Typist::kLong, 1, 9999);
      exponents.push_back(m.element == 1 ? 0.4 : 0.65);
      typist.Type("Device100.xml", device, Typist::kDouble, 5, exponents.back());
      typist.Type("Device100.xml", device, Typist::kLong, 2, 2);
    }
    // The case's run: the definitions of the case with the model's appended, then the input.
    const std::string rest = data + "/N-RestData.mav", rest82 = data + "/N-RestData82.mav";
    testsupport::WriteBytes(rest, "*RestData\r\n");
    ASSERT_EQ(doc->WriteRestData82File(rest82, rest), DocResult::kDone);
    ASSERT_EQ(doc->WriteSolverInput("", rest82), DocResult::kDone);
    const std::string written = testsupport::ReadBytes(data + "/" + name + ".mav13");

    // By hand: every member value, and one definition of code 82 per TAKEDA element with the
    // values the element gives (a member's initial stiffness is G A' / L of its shear spring).
    // The elements' own third plastic value is the exponent too (the response of a member on
    // the model follows both).
    std::vector<double> thirds = exponents;
    thirds.back() = RuleValue(1);
    std::string text = MemberText(1, tf, thirds);
    std::vector<std::string> rests = {plat::Format("1,1,20,%.6f,%.6f", AsTyped(800.0 * u), AsTyped(40.0 * u))};
    std::vector<std::string> names = {"1,1,HYP"}, refs;
    for (size_t i = 0; i < members.size(); ++i) {
      const Member& m = members[i];
      if (m.form == Member::kAttachedSpring) continue;
      const int n = static_cast<int>(rests.size()) + 1;
      const double k1 = m.form == Member::kFlexuralShear ? AsTyped(m.ga * u) / 350.0 : AsTyped(m.k1 * u);
      rests.push_back(plat::Format("%d,%d,82,2,0,0,%.17g,%.17g,%.17g,%.17g,%.17g,0,0,0,%.17g,0,0,%.17g", n, n, k1,
                                   AsTyped(m.f1 * u), m.a2, AsTyped(m.f2 * u), m.a3, exponents[i], loop));
      names.push_back(plat::Format("%d,%d,TAKEDA-%d", n, n, n));
      refs.push_back(plat::Format("1,%d,%d,%d,%d,%d", m.frame, m.frame, m.element, m.element, n));
      text = ReplaceAll(text, plat::Format("1,%d,%d,%d,%d,1,%d\r\n", m.frame, m.frame, m.element, m.element, m.skeleton),
                        plat::Format("1,%d,%d,%d,%d,9999,2\r\n", m.frame, m.frame, m.element, m.element));
    }
    auto block = [](const char* keyword, const std::vector<std::string>& lines) {
      std::string b = std::string(keyword) + "\r\n";
      for (const std::string& l : lines) b += l + "\r\n";
      return b;
    };
    text += block("*FrElRest", refs) + plat::Format("*Rest\r\n%d\r\n", static_cast<int>(rests.size())) +
            block("*RestName", names) + block("*RestData", rests);
    // The written definitions go: the text states them.
    const std::string reference =
        WithMembers(keywordblocks::Without(written, {"*Rest", "*RestName", "*RestData"}), text);
    const std::string run = dir.file(tf ? "takeda-run/tf" : "takeda-run/kN");
    const std::string typed = run + "/typed", byHand = run + "/text";
    fs::create_directories(typed);
    fs::create_directories(byHand);
    testsupport::WriteBytes(typed + "/" + name + ".mav", written);
    testsupport::WriteBytes(byHand + "/" + name + ".mav", reference);
    std::string reportText, reportTyped;
    ASSERT_TRUE(RunChain(byHand, name, reportText)) << reportText;
    EXPECT_NE(reportText.find(" 0 error(s)."), std::string::npos) << reportText;
    ASSERT_TRUE(RunChain(typed, name, reportTyped)) << reportTyped;
    EXPECT_NE(reportTyped.find(" 0 error(s)."), std::string::npos) << reportTyped;
    const std::map<std::string, double> typedPeaks = Peaks(typed + "/応答 1.csv"), textPeaks = Peaks(byHand + "/応答 1.csv");
    ASSERT_GT(textPeaks.size(), 50u);
    EXPECT_EQ(typedPeaks, textPeaks);
    for (const Member& m : members) {
      // The elements the solver input does not name carry the solvers' own labels.
      const std::string row = plat::Format("最大せん断力(kN) %s-%2d", m.frame == 1 ? "S" : "M", m.element);
      EXPECT_GT(typedPeaks.count(row) ? typedPeaks.at(row) : 0.0, m.f1) << row << " yields";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rules, TypedMembers, ::testing::Range(1, 14),
                         [](const auto& info) { return plat::Format("rule%d", info.param); });

// A multi-shear spring whose rule column names a special restoring force of the data runs on that
// definition, as the same building given as text with its "*MuSSRest" line.
TEST_F(TypedMembers, MultiShearSpringsRunOnTheDefinitionTheirRuleColumnNames) {
  for (const bool tf : {false, true}) {
    SCOPED_TRACE(tf ? "tf" : "kN");
    const std::string name = "mss", data = dir.file(tf ? "mssrest/tf" : "mssrest/kN");
    std::unique_ptr<CVelkora08Doc> doc = OpenSolverInput(data, name, WithDefinition(tf, 420.0, 30.0));
    ASSERT_TRUE(doc);
    CVK08Data* model = doc->GetModel();
    ASSERT_EQ(GetVK08RestDataNum(model), 1);
    ASSERT_NO_FATAL_FAILURE(TypeMembers(model, 1, tf));
    typist.TypeText("Mss1.xml", GetCData2ExtData(GetVK08MssData(model), 0), 3, "1");
    ASSERT_EQ(doc->WriteSolverInput("", ""), DocResult::kDone);
    const std::string written = testsupport::ReadBytes(data + "/" + name + ".mav13");

    const std::string run = dir.file(tf ? "mssrest-run/tf" : "mssrest-run/kN");
    const std::string typed = run + "/typed", byHand = run + "/text", own = run + "/own";
    for (const std::string& folder : {typed, byHand, own}) fs::create_directories(folder);
    testsupport::WriteBytes(typed + "/" + name + ".mav", written);
    testsupport::WriteBytes(byHand + "/" + name + ".mav",
                            WithMembers(written, MemberText(1, tf) + "*MuSSRest\r\n1,1,1\r\n"));
    testsupport::WriteBytes(own + "/" + name + ".mav", WithMembers(written, MemberText(1, tf)));
    ASSERT_NO_FATAL_FAILURE(chainfolder::ExpectSameRun(byHand, typed, name, written));
    // The definition takes part: the spring on its own values responds otherwise.
    std::string report;
    ASSERT_TRUE(RunChain(own, name, report)) << report;
    EXPECT_NE(testsupport::ReadBytes(own + "/応答 1.csv"), testsupport::ReadBytes(byHand + "/応答 1.csv"));
  }
}

}  // namespace
}  // namespace doctest
