// A solver input through the desktop program and back, the way the engineer takes it: new data
// from the solver input (saved by the import), closed, opened again, saved, saved under another
// name and written for an analysis. Each save writes the same solver input; the result holds every keyword and line of
// the original under an explicit list of normalisations; and both files run through the solver
// chain (pre-check, eigenvalue, response, CSV export) give the same CSV tables.
//
// One row per solver input (kRows below): an example of the suite with edits, or a file of
// tests/data/roundtrip. To add a model, put its solver input there (a few storeys, a short wave
// named ELCENTRO, the record every row runs with) and add a row naming it; a device of an
// installed catalogue file brings a catalogue file of its own there, which the row names.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "chain/chain_folder.h"
#include "chain/import_trip.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace doctest {
namespace {

namespace fs = std::filesystem;

using testsupport::ReplaceAll;

// ---- the keyword comparison ----

using Lines = std::vector<std::string>;
using Keywords = std::map<std::string, Lines>;

// Keywords whose first two columns are a range of numbers, and those with a direction before
// the range: compared one number at a time.
const std::set<std::string> kRanged = {"*FlorName", "*FlorWeig", "*FlorHeig", "*FlorCord",
                                       "*FlorStep", "*ModeDamp1", "*RestName", "*RestData"};
const std::set<std::string> kDirRanged = {"*FramName", "*FramModl", "*FramMaEl", "*GridLeng", "*SwayRest", "*SwayCord",
                                          "*SwayName", "*SwayStep", "*SwayStif", "*SwayDamp4", "*SwayDamp5"};
// Keywords the program writes from its model whatever the original gave (its own defaults for
// what the original left out); their values reach the comparison of the CSV tables.
const std::set<std::string> kWrittenFromDefaults = {
    "*FlorCord", "*FlorStep", "*FlorDamp3", "*FlorPont", "*FlorElem", "*FlElData", "*FlElStep", "*FrMaCord",
    "*FrElName", "*FrElModl", "*FrElDamp4", "*FrElDamp5", "*FrElStep", "*FrElDuct", "*FrESPlas", "*FrElPlas",
    "*FrElYild", "*FrElType", "*WaveStep", "*CaseName", "*GropName", "*BaseWeig", "*BaseStep", "*BaseCord",
    "*Weig", "*Modl", "*Titl", "*ModeDamp1", "*Grid", "*GridLeng", "*SwayCord", "*SwayDamp4", "*SwayDamp5",
    "*SwayName", "*SwayRest", "*SwayStep"};
// Columns (1-based, from this one on) that the program writes from its own values.
const std::map<std::string, size_t> kRewrittenTail = {
    {"*WaveData", 9},  // the wave's duration, taken from the wave file
};
// Codes the solvers read alike: 10 and 11 state the 0 and 1 of a frame's form.
const std::map<std::string, size_t> kStatedZeroOne = {{"*FramModl", 4}};

// A column as a number when it is one ("20.0" and "20.000000" alike), an empty column as 0.
std::string Column(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  if (text.empty()) return "0";
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != nullptr && *end == '\0') return plat::Format("%.10g", value);
  return text;
}

Keywords Normalised(const std::string& path) {
  Keywords keywords;
  std::vector<std::string> lines;
  EXPECT_TRUE(plat::ReadTextLines(path, lines)) << path;
  std::string keyword;
  for (const std::string& raw : lines) {
    std::string line = raw;
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    if (line.empty() || line[0] == 'C' || line[0] == 'c') continue;
    if (line[0] == '*') {
      keyword = Column(line);
      if (keyword == "*End") break;
      keywords[keyword];
      continue;
    }
    std::vector<std::string> columns;
    for (size_t from = 0;;) {
      const size_t comma = line.find(',', from);
      columns.push_back(Column(line.substr(from, comma == std::string::npos ? std::string::npos : comma - from)));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
    if (auto tail = kRewrittenTail.find(keyword); tail != kRewrittenTail.end() && columns.size() >= tail->second)
      columns.resize(tail->second - 1);
    if (auto code = kStatedZeroOne.find(keyword); code != kStatedZeroOne.end() && columns.size() >= code->second) {
      std::string& value = columns[code->second - 1];
      if (value == "10" || value == "11") value = value.substr(1);
    }
    while (columns.size() > 1 && columns.back() == "0") columns.pop_back();
    auto joined = [](const std::vector<std::string>& c, size_t from) {
      std::string text;
      for (size_t i = from; i < c.size(); ++i) text += "," + c[i];
      return text;
    };
    const bool element = keyword.rfind("*FrEl", 0) == 0 || keyword.rfind("*FrES", 0) == 0 ||
                         keyword.rfind("*FrEB", 0) == 0 || keyword.rfind("*FrMa", 0) == 0;
    if (element && keyword != "*FrMaCord" && columns.size() >= 5) {
      // Direction, frames from .. to, elements from .. to.
      const int f1 = std::atoi(columns[1].c_str()), f2 = std::atoi(columns[2].c_str());
      const int e1 = std::atoi(columns[3].c_str()), e2 = std::atoi(columns[4].c_str());
      for (int f = std::min(f1, f2); f <= std::max(f1, f2); ++f)
        for (int e = std::min(e1, e2); e <= std::max(e1, e2); ++e)
          keywords[keyword].push_back(columns[0] + plat::Format(",%d,%d,%d,%d", f, f, e, e) + joined(columns, 5));
    } else if (kDirRanged.count(keyword) && columns.size() >= 3) {
      const int a = std::atoi(columns[1].c_str()), b = std::atoi(columns[2].c_str());
      for (int k = std::min(a, b); k <= std::max(a, b); ++k)
        keywords[keyword].push_back(columns[0] + plat::Format(",%d,%d", k, k) + joined(columns, 3));
    } else if (kRanged.count(keyword) && columns.size() >= 2) {
      const int a = std::atoi(columns[0].c_str()), b = std::atoi(columns[1].c_str());
      for (int k = std::min(a, b); k <= std::max(a, b); ++k)
        keywords[keyword].push_back(plat::Format("%d,%d", k, k) + joined(columns, 2));
    } else {
      keywords[keyword].push_back(joined(columns, 0).substr(1));
    }
  }
  return keywords;
}

// A normalised line that holds its item numbers and nothing more: every value 0.
bool OnlyKeys(const std::string& keyword, const std::string& line) {
  const bool element = keyword.rfind("*FrEl", 0) == 0 || keyword.rfind("*FrES", 0) == 0 ||
                       keyword.rfind("*FrEB", 0) == 0 || keyword.rfind("*FrMa", 0) == 0;
  const size_t keys = element ? 5 : (kDirRanged.count(keyword) ? 3 : (kRanged.count(keyword) ? 2 : 0));
  return keys > 0 && static_cast<size_t>(std::count(line.begin(), line.end(), ',')) < keys;
}

// Every keyword and line of the original is in the written file; the written file adds only
// keywords and lines of the program's own defaults.
void ExpectSameKeywords(const std::string& originalPath, const std::string& writtenPath) {
  const Keywords original = Normalised(originalPath), written = Normalised(writtenPath);
  for (const auto& [keyword, lines] : original) {
    auto it = written.find(keyword);
    if (it == written.end()) {
      ADD_FAILURE() << keyword << " was lost";
      continue;
    }
    const std::set<std::string> have(it->second.begin(), it->second.end());
    for (const std::string& line : lines) EXPECT_TRUE(have.count(line)) << keyword << " lost the line " << line;
    // A line given again counts once: the program repeats a wave set's time and case lines for
    // every direction the set loads. A line of zeros states what no line states.
    if (!kWrittenFromDefaults.count(keyword)) {
      std::set<std::string> gained;
      for (const std::string& line : have)
        if (std::find(lines.begin(), lines.end(), line) == lines.end() && !OnlyKeys(keyword, line)) gained.insert(line);
      EXPECT_EQ(gained, std::set<std::string>()) << keyword << " gained lines";
    }
  }
  for (const auto& [keyword, lines] : written) {
    if (!original.count(keyword) && !lines.empty()) {
      EXPECT_TRUE(kWrittenFromDefaults.count(keyword)) << keyword << " was added";
    }
  }
}

// ---- the chain ----

struct Row {
  const char* name;
  // "example:<name>" for the suite's example of that name, or a file of tests/data/roundtrip.
  const char* source;
  std::vector<std::pair<std::string, std::string>> edits;
  // A device catalogue the row's solver folder holds in place of the installed one (which holds
  // no entries): its installed name and a file of tests/data/roundtrip.
  std::pair<std::string, std::string> catalogue = {};
  // A building the pre-check refuses, before and after alike, with this line.
  const char* refusal = nullptr;
};

// The examples end their analysis at 20 s; 8 s of the record show the same behaviour.
const std::pair<std::string, std::string> kShortWave{"1,0.0,20.0,0.01,1,0.0,20.0,0.02",
                                                     "1,0.0,8.0,0.01,1,0.0,8.0,0.02"};

// A multi-shear spring in the first storey beside the frame, on restoring-force definition 1
// named `name` and given by `definition`, the analysis made elasto-plastic where asked; the values
// its grids do not show (the solvers' spring count and definition lines) are kept as they stood.
std::vector<std::pair<std::string, std::string>> MultiShearSpring(const std::string& name, const std::string& definition,
                                                                  bool elastoPlastic) {
  std::vector<std::pair<std::string, std::string>> edits = {kShortWave};
  if (elastoPlastic) edits.push_back({"*Resp\r\n2,", "*Resp\r\n3,"});
  edits.push_back({"*Fram\r\n1,0", "*Fram\r\n1,0\r\n*MuSS\r\n1\r\n*Rest\r\n1"});
  edits.push_back({"*ModeDamp1",
                   "*MuSSShSp\r\n1,1,4\r\n*MuSSName\r\n1,1,MSS-1\r\n*MuSSData\r\n1,1,1,0,1,0\r\n"
                   "*MuSSCord\r\n1,1,0.0,1,1,0.0,0.0\r\n*MuSSType\r\n1,1,0,0\r\n*MuSSStif\r\n1,1,800.0,0.0,0.0\r\n"
                   "*MuSSYild\r\n1,1,0.0,0.0,0.0,0.0\r\n*MuSSPlas\r\n1,1,0.0,0.0,0.0\r\n"
                   "*MuSSRest\r\n1,1,1,1.0\r\n*MuSSDamp4\r\n1,1,0.0,0.0\r\n*MuSSDamp5\r\n1,1,0.0\r\n"
                   "*MuSSStep\r\n1,1,1\r\n*MuSSDuct\r\n1,1,10,0.0\r\n*RestName\r\n1,1," +
                       name + "\r\n*RestData\r\n" + definition + "\r\n*ModeDamp1"});
  return edits;
}

const Row kRows[] = {
    // Frames of springs: elastic, yielding, on a restoring-force definition, on an isolator.
    {"shear3", "example:shear3", {kShortWave}},
    {"frame2", "example:frame2", {kShortWave}},
    {"mixed2", "example:mixed2", {kShortWave}},
    {"isolated3", "example:isolated3", {kShortWave}},
    // A sway-rocking foundation: the keywords of its rocking spring and damping are the solvers'
    // own, the fourth value of the foundation's weight the rocking inertia.
    {"swayrocking",
     "example:shear3",
     {kShortWave,
      {"*Disp\r\n1,0,0,0,0,0,0,0", "*Disp\r\n1,0,0,1,0,0,1,0\r\n*Sway\r\n1,0\r\n*Rock\r\n1,0"},
      {"*FlorWeig",
       "*BaseWeig\r\n1470.0,0.0,0.0,2.0e6\r\n*SwayStif\r\n1,1,1,400.0\r\n*RockStif\r\n1,1,1,5.0e7\r\n"
       "*BaseDamp6\r\n0.02,0.03\r\n*FlorWeig"}}},
    // A multi-shear spring in the first storey beside the frame, on a hyperbolic definition,
    // with the values its grids do not show: the solvers' spring count and definition lines
    // are kept as they stood.
    {"multishear", "example:shear3", MultiShearSpring("HYP40", "1,1,20,800.0,40.0", false)},
    // Units of tf, named elements with history files, a Y wave at half scale, an analysis
    // shorter than the record, named group and case, the solvers' own keywords.
    {"tf-units",
     "example:shear3",
     {kShortWave,
      {"*Unit\r\n0", "*Unit\r\n1"},
      {"*WaveData\r\n1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0",
       "*WaveData\r\n1,1,ELCENTRO,3,0.0,0.0,0.0,1.0,0.0\r\n1,2,ELCENTRO,3,0.0,0.0,0.0,0.5,0.0"},
      {"1,0.0,8.0,0.01,1,0.0,8.0,0.02", "1,0.0,6.0,0.01,1,0.0,6.0,0.02"},
      {"*CaseWave\r\n1,1,1",
       "*CaseWave\r\n1,1,1\r\n*GropName\r\n1,1,GROUP-A\r\n*CaseName\r\n1,1,1,1,CASE-A\r\n"
       "*FrElName\r\n1,1,1,1,1,C1\r\n1,1,1,2,2,C2\r\n1,1,1,3,3,C3\r\n"
       "*FrElStep\r\n1,1,1,1,1,1\r\n1,1,1,2,2,1\r\n1,1,1,3,3,1\r\n*DataWrit2\r\n1"}}},
    // A frame of flexural-shear members with a spring that belongs to the first of them; the
    // same on a shear modulus other than 1 (the product GA the same).
    {"attached-spring", "attached-spring.mav", {}},
    {"attached-spring-shear-modulus",
     "attached-spring.mav",
     {{"*FrESStif\n1,1,1,1,2,1.0,4.0e5,0.0,0.0", "*FrESStif\n1,1,1,1,2,80.0,5000.0,0.0,0.0"},
      {"*FrEBStif\n1,1,1,1,2,1.0,5.0e9", "*FrEBStif\n1,1,1,1,2,20500.0,243902.4390244"}}},
    // Flexural-shear members on moduli other than 1 that yield in shear, with a yielding spring
    // attached to the first of them.
    {"flexural-shear-moduli", "flexural-shear-moduli.mav", {}},
    // The skeleton input modes: forces and stiffnesses (with the third and fourth yield values),
    // displacements and ratios, displacements and stiffnesses in frames both ways (the Y frame's
    // springs placed one by one).
    {"skeleton-by-stiffness", "skeleton-by-stiffness.mav", {}},
    {"skeleton-by-displacement", "skeleton-by-displacement.mav", {}},
    {"skeleton-by-displacement-and-stiffness", "skeleton-by-displacement-and-stiffness.mav", {}},
    // Every frame-member rule on a bilinear and a trilinear skeleton (a slip rule on three
    // branches, a degrading one on two), a ductility of three decimals and one at a break point.
    {"rules-on-skeletons", "rules-on-skeletons.mav", {}},
    // Frames both ways on grid lines, stiffer on one side: the torsion shows where they stand.
    {"frames-on-grid-lines", "frames-on-grid-lines.mav", {}},
    // The same frames placed by a point and an angle, one X frame turned a little.
    {"frames-by-point-and-angle",
     "frames-on-grid-lines.mav",
     {{"1,1,1,1,2,1,0.0,1,1,0.0,0.0,3,1,0.0,0.0\n1,2,2,1,2,1,0.0,1,2,0.0,0.0,3,2,0.0,0.0\n"
       "2,1,1,1,2,1,0.0,1,1,0.0,0.0,1,2,0.0,0.0\n2,2,2,1,2,1,0.0,3,1,0.0,0.0,3,2,0.0,0.0",
       "1,1,1,1,2,2,0.0,0,0,0.0,0.0,0,0,0.0,0.0\n1,2,2,1,2,2,5.0,0,0,0.0,800.0,0,0,0.0,0.0\n"
       "2,1,1,1,2,2,0.0,0,0,0.0,0.0,0,0,0.0,0.0\n2,2,2,1,2,2,0.0,0,0,1000.0,0.0,0,0,0.0,0.0"}}},
    // A damper whose definition sets its own integers: re-yield anchor, series spring, units.
    {"damper-integers", "damper-integers.mav", {}},
    // Devices beside the storeys, switched on by the third value of "*Modl": an isolator unit of
    // code 90 (bilinear, its stiffness given), a viscous damper of code 4000 and a damper of code
    // 5001 on a support of given stiffness.
    {"devices-beside-storeys", "devices-beside-storeys.mav", {}},
    // The damper of code 93, given by its length and strength, beside the first storey.
    {"damper-by-length-and-strength",
     "damper-integers.mav",
     {{"1,1,91,300.0,30.0,0.05,90.0,2,150.0,1.0,1,5000.0,30.0,1.0,2", "1,1,93,3.5,120.0"},
      {"*FrElRest\n1,1,1,3,3,1\n", "*FrElRest\n1,1,1,3,3,1,1.5\n"}}},
    // Isolators of the catalogue families, every parameter of the definition given: entries
    // written in the solver input (codes 200 and 300) and entries of a catalogue file (131, 141).
    {"isolator-hdr1-history", "isolator-hdr1-history.mav", {}},
    {"isolator-hdk1", "isolator-hdk1.mav", {}},
    {"isolator-lpr3", "isolator-lpr3.mav", {}, {"ADLPRB01.KX5", "lpr3-catalogue.kx5"}},
    {"isolator-snr1", "isolator-snr1.mav", {}, {"SWSNRB01.KX5", "snr1-catalogue.kx5"}},
    // Multi-shear springs of the rule groups: the rational law with speed dependence (1010) and
    // a skeleton of four break points with a deformation limit and a shifted skeleton (1100). The
    // definitions come through whole; the shear springs step no such device, and the pre-check
    // refuses the element.
    {"multishear-rational",
     "example:shear3",
     MultiShearSpring("MSS1", "1,1,1010,1,800.0,2.0,1.0,0.5,1.0,1.0,0.2,1.0,0.1,0.5,1,2,3,10.0,0.1,0.2,0.3,0.4,0.5,0.6", true),
     {},
     "restoring-force code without a device model (kind 4, item 1-1-1, definition 1, code 1010)"},
    {"multishear-break-points",
     "example:shear3",
     MultiShearSpring("MSS1", "1,1,1100,4,800.0,2.0,1.0,400.0,2.0,200.0,4.0,100.0,8.0,50.0,1,2,3,10.0,0.1,0.2,0.3,0.4,0.5,"
                              "0.6,1,3.0,3,0.5",
                      true),
     {},
     "restoring-force code without a device model (kind 4, item 1-1-1, definition 1, code 1100)"},
};

std::string SourceText(const Row& row) {
  const std::string source = row.source;
  std::string text =
      source.rfind("example:", 0) == 0
          ? testsupport::ReadBytes(std::string(RUN_EXAMPLES) + "/" + source.substr(8) + "/" + source.substr(8) + ".mav")
          : testsupport::ReadBytes(std::string(SUITE_TEST_DATA) + "/roundtrip/" + source);
  for (const auto& [from, to] : row.edits) {
    EXPECT_NE(text.find(from), std::string::npos) << from;
    text = ReplaceAll(text, from, to);
  }
  return text;
}

class RoundTrip : public ImportTrip, public ::testing::WithParamInterface<Row> {
 protected:
  // Runs the chain (with `preCheckOnly` the pre-check alone) on `folder`/`name`.mav in a solver
  // folder of its own; false when a program failed.
  bool RunChain(const std::string& folder, const std::string& name, std::string& report, bool preCheckOnly = false) {
    const std::string solver = folder + "/Solv", work = folder + "/work", waves = folder + "/waves";
    for (const std::string& d : {solver, work, waves}) fs::create_directories(d);
    for (const auto& entry : fs::directory_iterator(RUN_SOLVER_DATA))
      fs::copy_file(entry.path(), fs::path(solver) / entry.path().filename());
    if (const auto& [installed, file] = GetParam().catalogue; !installed.empty())
      fs::copy_file(std::string(SUITE_TEST_DATA) + "/roundtrip/" + file, fs::path(solver) / installed,
                    fs::copy_options::overwrite_existing);
    testsupport::WriteBytes(solver + "/VELKORA5.KX5",
                            "*Data\r\n" + folder + "\r\n*Work\r\n" + work + "\r\n*Inpt\r\n" + name + ".mav\r\n");
    testsupport::WriteBytes(solver + "/VELKWAVE.KX5",
                            ReplaceAll(testsupport::ReadBytes(std::string(RUN_EXAMPLES) + "/shear3/VELKWAVE.KX5.in"),
                                       "@WAVES@", waves));
    return chainfolder::RunPrograms(folder, solver, waves, report, preCheckOnly);
  }

  static std::map<std::string, std::string> CsvTables(const std::string& folder) {
    return chainfolder::CsvTables(folder);
  }
};

TEST_P(RoundTrip, SolverInputThroughTheDocumentKeepsTheBuildingAndItsResults) {
  const Row& row = GetParam();
  const std::string name = row.name;
  const std::string source = dir.file("source"), data = dir.file("data/" + name);
  fs::create_directories(source);
  fs::create_directories(data);
  const std::string original = source + "/" + name + ".mav", written = data + "/" + name + ".mav";
  testsupport::WriteBytes(original, SourceText(row));

  // New data from the solver input, saved by the import: nothing it could not keep to report.
  Host host(*this);
  ImportAsNewData(host, original, data, name);
  ASSERT_TRUE(host.doc) << Shown();
  EXPECT_EQ(Shown(), "") << "nothing the import could not keep";
  const std::string imported = testsupport::ReadBytes(written);

  // Closed, opened again and saved, then saved under another name and written for an analysis:
  // the solver input comes out as the import wrote it.
  const std::string copy = dir.file("copy"), copied = copy + "/" + name + ".mav";
  auto check = [&](const std::string& path, const std::string& save) {
    EXPECT_TRUE(testsupport::ReadBytes(path) == imported) << save << " rewrote the solver input";
  };
  ASSERT_NO_FATAL_FAILURE(CloseOpenAndSave(host, data, name, copy, check));
  EXPECT_EQ(Shown(), "");
  ExpectSameKeywords(original, copied);

  // Both through the chain: the same tables.
  const std::string before = dir.file("run/original"), after = dir.file("run/written");
  fs::create_directories(before);
  fs::create_directories(after);
  fs::copy_file(original, before + "/" + name + ".mav");
  fs::copy_file(copied, after + "/" + name + ".mav");
  std::string reportBefore, reportAfter;
  if (const char* refusal = GetParam().refusal) {
    EXPECT_FALSE(RunChain(before, name, reportBefore, true));
    EXPECT_FALSE(RunChain(after, name, reportAfter, true));
    EXPECT_NE(reportBefore.find(refusal), std::string::npos) << reportBefore;
    EXPECT_EQ(reportAfter, reportBefore);
    return;
  }
  ASSERT_TRUE(RunChain(before, name, reportBefore)) << reportBefore;
  EXPECT_NE(reportBefore.find(" 0 error(s)."), std::string::npos) << "the row's own input runs: " << reportBefore;
  ASSERT_TRUE(RunChain(after, name, reportAfter)) << reportAfter;
  EXPECT_NE(reportAfter.find(" 0 error(s)."), std::string::npos) << reportAfter;
  const auto tablesBefore = CsvTables(before), tablesAfter = CsvTables(after);
  EXPECT_FALSE(tablesBefore.empty());
  for (const auto& [table, bytes] : tablesBefore) {
    auto it = tablesAfter.find(table);
    ASSERT_NE(it, tablesAfter.end()) << table;
    EXPECT_TRUE(it->second == bytes) << table << " differs";
  }
  EXPECT_EQ(tablesAfter.size(), tablesBefore.size());
}

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

INSTANTIATE_TEST_SUITE_P(Models, RoundTrip, ::testing::ValuesIn(kRows), [](const auto& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), '-', '_');
  return name;
});

}  // namespace
}  // namespace doctest
