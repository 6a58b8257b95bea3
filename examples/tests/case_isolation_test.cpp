// Several analysis cases in one run: each case must start from rest, as if it ran alone. A strong
// case that drives every element far into its hysteresis, then cases of other records, lengths,
// starts, steps, output windows and directions. Each case's results (every work file of the case
// byte for byte, its time-history tables, its columns of the response table of the CSV export and
// its warnings) must be exactly those of the same input in which the other cases are switched
// off, so that nothing of a case run before it, nor after it, shows in them. The cases lie each
// in a group of their own or all in one, and are written as the engineer types them or as the
// desktop writes them from its document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "DeviceParameters.h"
#include "Lodric.h"
#include "Morrant.h"
#include "chain_run.h"
#include "device_definition.h"
#include "platform/path.h"
#include "testsupport.h"

namespace {

using chaintest::Chain;
using chaintest::Number;

// One direction of a case's ground motion: the record, the "*WaveData" component (1 X, 2 Y,
// 3 the third), the factor on the record and the end of its input (0: the record's end).
struct Direction {
  const char* record;
  int component;
  double factor;
  double inputEnd = 0.0;
};

// A case: its directions, its analysis end and step, its output window and interval, its
// analysis start (s), and whether it writes its time histories.
struct Case {
  std::vector<Direction> directions;
  double end, step, outStart, outEnd, every;
  double start = 0.0;
  bool histories = true;
};

// A record of its own beside El Centro: a decaying two-tone motion in cm/s2 at 0.015 s, shorter
// than the cases that use it (its tail is no motion).
const char kPulse[] = "PULSE";
std::string PulseText() {
  std::string t;
  for (int k = 0; k < 160; ++k) {
    const double s = k * 0.015;
    char line[64];
    std::snprintf(line, sizeof line, "%.4f\t%.4f\r\n", s,
                  std::exp(-0.6 * s) * (230.0 * std::sin(7.3 * s) + 90.0 * std::cos(17.0 * s + 0.4)));
    t += line;
  }
  return t;
}

// The blocks of a solver input text, each keyword line with its data lines.
struct Block {
  std::string keyword;  // as written, blanks after the name kept
  std::vector<std::string> lines;
  std::string Name() const { return keyword.substr(0, keyword.find_last_not_of(' ') + 1); }
};

// The lines of a text whose lines end in CR LF or in LF alone (as some of the examples are kept).
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1)
    lines.push_back(text.substr(from, at - from - (at > from && text[at - 1] == '\r' ? 1 : 0)));
  if (from < text.size()) lines.push_back(text.substr(from));
  return lines;
}

std::vector<Block> Blocks(const std::string& text) {
  std::vector<Block> blocks;
  for (const std::string& line : Lines(text)) {
    if (!line.empty() && line[0] == '*')
      blocks.push_back({line, {}});
    else if (!blocks.empty())
      blocks.back().lines.push_back(line);
    else if (!line.empty())
      blocks.push_back({"", {line}});  // the comments ahead of the first keyword
  }
  return blocks;
}

std::string Text(const std::vector<Block>& blocks) {
  std::string t;
  for (const Block& b : blocks) {
    if (!b.keyword.empty()) t += b.keyword + "\r\n";
    for (const std::string& l : b.lines) t += l + "\r\n";
  }
  return t;
}

// The input as the desktop writes it: read into the model of the desktop's document and written
// out again over the same input without its waves and cases, so that those come from the model.
std::string DesktopWritten(const std::string& text) {
  testsupport::ScratchDir dir;
  const std::string typed = dir.file("typed.mav"), written = dir.file("written.mav");
  testsupport::WriteBytes(typed, text);
  std::vector<Block> rest;
  for (const Block& b : Blocks(text)) {
    const std::string name = b.Name();
    if (name != "*Wave" && name != "*Grop" && name != "*Case" && name != "*WaveData" && name != "*WaveTime" &&
        name != "*CaseWave")
      rest.push_back(b);
  }
  testsupport::WriteBytes(written, Text(rest));
  std::unique_ptr<CVK08Data, chaintest::VK08Deleter> model(CreateVK08Data(0));
  EXPECT_EQ(ReadCData2ExtXml(GetVK08DeviceListData(model.get()), INSTALLED_DEVICE_LIST), 0);
  EXPECT_EQ(ReadVK08MavFile(model.get(), typed.c_str(), MAV_READ_ALL, 0), 1);
  EXPECT_EQ(WriteVK08MavFile(model.get(), written.c_str(), 0), 1);
  return testsupport::ReadBytes(written);
}

// A building: its input text, and how the cases are run.
struct Building {
  const char* name;
  std::string text;
  std::map<std::string, std::vector<std::string>> changes;
  bool mayStop = false;   // its strong case runs away and stops
  bool desktop = false;   // its input as the desktop writes it
  bool oneGroup = false;  // its cases in one group (else each in a group of its own)
  // Catalogue files the solver folder holds for it: the installed name, and the test's file.
  std::map<std::string, std::string> catalogues = {};
};

void PrintTo(const Building& b, std::ostream* os) { *os << b.name; }

// A building's input with the run's cases in place of its own, each case in a group of its own
// or all in one; the cases not in `on` are switched off as the desktop writes an unticked case.
// The building's `changes` set whole blocks (by keyword) of its own: an analysis condition, an
// output request.
std::string WithCases(const Building& building, const std::vector<Case>& cases, const std::vector<bool>& on) {
  const std::map<std::string, std::vector<std::string>>& changes = building.changes;
  std::vector<Block> blocks;
  std::map<std::string, bool> placed;
  const std::string n = std::to_string(cases.size());
  for (Block b : Blocks(building.text)) {
    const std::string name = b.Name();
    if (name == "*WaveData" || name == "*WaveTime" || name == "*CaseWave" || name == "*GropName" ||
        name == "*CaseName" || name == "*WaveStep")
      continue;
    if (name == "*Wave") b.lines = {n};
    if (name == "*Grop") b.lines = {building.oneGroup ? "1" : n};
    if (name == "*Case") {
      b.lines.clear();
      if (building.oneGroup) b.lines.push_back("1,1," + n);
      for (size_t c = 1; c <= cases.size() && !building.oneGroup; ++c)
        b.lines.push_back(std::to_string(c) + "," + std::to_string(c) + ",1");
    }
    if (auto change = changes.find(name); change != changes.end()) {
      b.lines = change->second;
      placed[name] = true;
    }
    blocks.push_back(b);
  }
  for (const auto& [name, lines] : changes)
    if (!placed[name]) blocks.push_back({name, lines});
  Block data{"*WaveData", {}}, time{"*WaveTime", {}}, caseWave{"*CaseWave", {}};
  for (size_t c = 1; c <= cases.size(); ++c) {
    const Case& k = cases[c - 1];
    const std::string w = std::to_string(c);
    for (const Direction& d : k.directions)
      data.lines.push_back(w + "," + std::to_string(d.component) + "," + d.record + ",3,0.0,0.0,0.0," +
                           Number(d.factor) + "," + Number(d.inputEnd));
    time.lines.push_back((on[c - 1] ? w : "-" + w) + "," + Number(k.start) + "," + Number(k.end) + "," +
                         Number(k.step) + "," + (k.histories ? "1," : "0,") + Number(k.outStart) + "," +
                         Number(k.outEnd) + "," + Number(k.every));
    caseWave.lines.push_back(building.oneGroup ? "1," + w + "," + w : w + ",1," + w);
  }
  blocks.push_back(data);
  blocks.push_back(time);
  blocks.push_back(caseWave);
  return Text(blocks);
}

// Every file below `root` by its path there, with its bytes.
std::map<std::string, std::string> Files(const std::string& root, const std::string& below = "") {
  std::map<std::string, std::string> files;
  for (const std::string& entry : plat::ListDirectory(below.empty() ? root : root + "/" + below)) {
    const std::string name = below.empty() ? entry : below + "/" + entry;
    if (plat::DirectoryExists(root + "/" + name))
      files.merge(Files(root, name));
    else
      files[name] = testsupport::ReadBytes(root + "/" + name);
  }
  return files;
}

// The files of case c among a run's, the response program's work files of the case and its
// time-history tables, by their names as they would be for case `as`.
std::map<std::string, std::string> CaseFiles(const std::map<std::string, std::string>& all, int c, int as) {
  char work[16], renamed[16];
  std::snprintf(work, sizeof work, "work/W%02d", c);
  std::snprintf(renamed, sizeof renamed, "work/W%02d", as);
  const std::string history = "History(" + std::to_string(c) + ")/", historyAs = "History(" + std::to_string(as) + ")/";
  std::map<std::string, std::string> files;
  for (const auto& [name, bytes] : all) {
    if (name.rfind(work, 0) == 0) files[renamed + name.substr(std::strlen(work))] = bytes;
    if (name.rfind(history, 0) == 0) files[historyAs + name.substr(history.size())] = bytes;
  }
  return files;
}

// The building's input with the cases in `on` run through the chain and the CSV export: the
// files of the data folder. With `mayStop` the response program may stop a case (and end with
// status 1), and then there is no export.
std::map<std::string, std::string> Run(const Building& building, const std::vector<Case>& cases,
                                       const std::vector<bool>& on) {
  const std::string input = WithCases(building, cases, on);
  Chain chain(Chain::FromText{}, "cases", building.desktop ? DesktopWritten(input) : input);
  for (const auto& [installed, file] : building.catalogues)
    testsupport::WriteBytes(chain.solver + "/" + installed, testsupport::ReadBytes(std::string(CHAIN_FIXTURES) + "/" + file));
  const std::string pulse = chain.dir.file("pulse.txt");
  testsupport::WriteBytes(pulse, PulseText());
  std::string out;
  EXPECT_EQ(chain.Run(CHAIN_WAVE_RECORD, "'" + pulse + "' '" + chain.waves + "' " + kPulse + " 1.0", &out), 0) << out;
  chain.RunThroughEigen();
  if (testing::Test::HasFatalFailure()) {
    for (const std::string& line : chain.Report()) ADD_FAILURE() << line;
    return {};
  }
  const int status = chain.Run(CHAIN_TARROW, "", &out);
  if (status != 0) {
    EXPECT_TRUE(building.mayStop && status == 1) << out;
    return Files(chain.data);
  }
  EXPECT_EQ(chain.Run(CHAIN_CSV_EXPORT, "'" + chain.data + "'", &out), 0) << out;
  return Files(chain.data);
}

// Which bytes of two files differ first, for the message.
std::string FirstDifference(const std::string& a, const std::string& b) {
  size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  std::string where = "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) + ", first difference at " +
                      std::to_string(at);
  if (a.find('\n') != std::string::npos) {
    const size_t from = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
    where += ":\n  " + a.substr(from, a.find('\n', at) - from) + "\n  " +
             (from < b.size() ? b.substr(from, b.find('\n', at) - from) : std::string());
  }
  return where;
}

// The response table of a group by row: each row's cells after its label, by the label under its
// section and quantity headings.
std::map<std::string, std::vector<std::string>> GroupRows(const std::string& bytes) {
  std::map<std::string, std::vector<std::string>> rows;
  std::string section, quantity;
  for (const std::string& line : Lines(bytes)) {
    std::vector<std::string> cells;
    size_t from = 0;
    for (size_t at; (at = line.find(',', from)) != std::string::npos; from = at + 1) cells.push_back(line.substr(from, at - from));
    cells.push_back(line.substr(from));
    const std::string& label = cells[0];
    if (label.rfind("［", 0) == 0 || line.find("最大応答値") != std::string::npos) {
      section = label;
      quantity.clear();
      continue;
    }
    if (label.rfind("最大", 0) == 0) quantity = label;
    rows[section + "|" + quantity + "|" + label] = std::vector<std::string>(cells.begin() + 1, cells.end());
  }
  return rows;
}

// Case c's cells of each row of a group's response table whose columns hold the cases `ran` in
// turn, each the same number of cells as in the run of all three cases (`width` of the row there);
// rows that are no such table (headings) are left out.
std::map<std::string, std::vector<std::string>> CaseColumns(const std::string& bytes, const std::vector<int>& ran, int c,
                                                            const std::map<std::string, size_t>& width) {
  std::map<std::string, std::vector<std::string>> columns;
  const size_t at = size_t(std::find(ran.begin(), ran.end(), c) - ran.begin());
  for (const auto& [key, cells] : GroupRows(bytes)) {
    auto w = width.find(key);
    if (w == width.end() || cells.size() != w->second * ran.size()) continue;
    columns[key] = std::vector<std::string>(cells.begin() + long(at * w->second), cells.begin() + long((at + 1) * w->second));
  }
  return columns;
}

// A cell of a direction the case has no wave in: blank or zero.
bool NoValue(const std::string& cell) {
  char* end = nullptr;
  const double v = std::strtod(cell.c_str(), &end);
  return cell.empty() || (*end == '\0' && v == 0.0);
}

// The response program's warnings of case c among a run's files, without the case's number.
std::vector<std::string> CaseWarnings(const std::map<std::string, std::string>& files, int c) {
  std::vector<std::string> lines;
  auto found = files.find(core::RESPONSE_WARNING_FILE_NAME);
  if (found == files.end()) return lines;
  const std::string mark = "解析ケース" + std::to_string(c) + ":";
  for (const std::string& line : Lines(found->second))
    if (line.rfind(mark, 0) == 0) lines.push_back(line.substr(mark.size()));
  return lines;
}

// Case c of the run `together` (its group's cases `ranTogether`) against case `own` of the run
// `alone` (its group's cases `ranAlone`): the same work files and time-history tables byte for
// byte, the same warnings and the same columns of the group's response table.
void ExpectSameCase(const Building& building, const std::map<std::string, std::string>& together, int c,
                    const std::vector<int>& ranTogether, const std::map<std::string, std::string>& alone, int own,
                    const std::vector<int>& ranAlone) {
  std::map<std::string, std::string> expected = CaseFiles(alone, own, c), got = CaseFiles(together, c, c);
  EXPECT_EQ(CaseWarnings(together, c), CaseWarnings(alone, own));
  // Without a CSV export (a case stopped) only the work files.
  if (building.mayStop)
    for (auto* files : {&expected, &got}) std::erase_if(*files, [](const auto& f) { return f.first.rfind("work/", 0) != 0; });
  EXPECT_GT(expected.size(), 3u);
  std::vector<std::string> names, expectedNames;
  for (const auto& [name, bytes] : got) names.push_back(name);
  for (const auto& [name, bytes] : expected) expectedNames.push_back(name);
  EXPECT_EQ(names, expectedNames);
  for (const auto& [name, bytes] : expected) {
    auto found = got.find(name);
    if (found != got.end() && found->second != bytes)
      ADD_FAILURE() << name << " differs from the case's own run: " << FirstDifference(bytes, found->second);
  }
  if (building.mayStop) return;
  // The group's table holds every case of the group that ran, each in columns of its own.
  const std::string tableTogether = "応答 " + std::to_string(building.oneGroup ? 1 : c) + ".csv",
                    tableAlone = "応答 " + std::to_string(building.oneGroup ? 1 : own) + ".csv";
  ASSERT_TRUE(together.count(tableTogether) && alone.count(tableAlone));
  // The group's name and the cases' numbers are the run's own.
  std::map<std::string, size_t> width;
  for (const auto& [key, cells] : GroupRows(together.at(tableTogether)))
    if (!cells.empty() && cells.size() % ranTogether.size() == 0 && key.find("ケース番号") == std::string::npos &&
        key.find("応答解析グループ") == std::string::npos)
      width[key] = cells.size() / ranTogether.size();
  const auto mine = CaseColumns(together.at(tableTogether), ranTogether, c, width),
             theirs = CaseColumns(alone.at(tableAlone), ranAlone, own, width);
  EXPECT_GT(theirs.size(), 10u);
  for (const auto& [key, cells] : theirs) EXPECT_EQ(mine.at(key), cells) << tableTogether << ": " << key;
  // A row the case's own run has not is one of a direction the case has no wave in.
  for (const auto& [key, cells] : mine) {
    if (!theirs.count(key)) {
      EXPECT_TRUE(std::all_of(cells.begin(), cells.end(), NoValue)) << tableTogether << ": " << key;
    }
  }
}

// The run of three cases against the middle case given alone (the only case of the input), and
// against the run in which the middle case is switched off between the other two. Every case's
// results must be those of the run of all three.
void ExpectCasesAlone(const Building& building, const std::vector<Case>& cases) {
  ASSERT_EQ(cases.size(), 3u);
  const std::map<std::string, std::string> together = Run(building, cases, {true, true, true});
  ASSERT_FALSE(together.empty());
  auto ran = [&](std::vector<int> all, int c) { return building.oneGroup ? all : std::vector<int>{c}; };
  {
    SCOPED_TRACE("case 2 alone");
    const std::map<std::string, std::string> alone = Run(building, {cases[1]}, {true});
    ASSERT_FALSE(alone.empty());
    ExpectSameCase(building, together, 2, ran({1, 2, 3}, 2), alone, 1, {1});
  }
  const std::map<std::string, std::string> around = Run(building, cases, {true, false, true});
  ASSERT_FALSE(around.empty());
  for (int c : {1, 3}) {
    SCOPED_TRACE("case " + std::to_string(c) + " with the second switched off");
    ExpectSameCase(building, together, c, ran({1, 2, 3}, c), around, c, ran({1, 3}, c));
  }
}

// The cases of a building that moves in X only: a strong El Centro, then the short record at a
// finer step, from 0.25 s into it, its input kept on past the record's end (2.385 s), and a
// window of its own, then El Centro again, small, at a coarse step.
const std::vector<Case> kCasesX = {
    {{{"ELCENTRO", 1, 3.0}}, 4.0, 0.01, 0.0, 4.0, 0.02},
    {{{kPulse, 1, 0.4, 2.6}}, 2.7, 0.005, 0.3, 2.4, 0.015, 0.25},
    {{{"ELCENTRO", 1, 0.5}}, 3.0, 0.02, 0.0, 3.0, 0.04},
};

// A solver input text of the examples or of the tests' own data.
std::string Example(const std::string& name) {
  return testsupport::ReadBytes(std::string(CHAIN_EXAMPLES) + "/" + name + "/" + name + ".mav");
}
std::string Fixture(const std::string& name) {
  return testsupport::ReadBytes(std::string(CHAIN_FIXTURES) + "/" + name + ".mav");
}

class FrameBuildings : public testing::TestWithParam<Building> {};

TEST_P(FrameBuildings, EveryCaseAsIfItRanAlone) {
  ExpectCasesAlone(GetParam(), kCasesX);
}

// The histories of the elements 1 to n of the X frame X1.
std::map<std::string, std::vector<std::string>> Members(int n) { return {{"*FrElStep", {"1,1,1,1," + std::to_string(n) + ",1"}}}; }

INSTANTIATE_TEST_SUITE_P(
    Cases, FrameBuildings,
    testing::Values(
        Building{"Shear3", Example("shear3"), {}}, Building{"Frame2", Example("frame2"), Members(2)},
        Building{"Mixed2", Example("mixed2"), Members(2)},
        Building{"Isolated3", Example("isolated3"), Members(3)},
        Building{"Rules5", Fixture("rules5"), Members(5)},
        Building{"Softening", Fixture("softening"), Members(2), true},
        // The cases in one group: the group's table holds them side by side.
        Building{"Rules5OneGroup", Fixture("rules5"), Members(5), false, false, true},
        Building{"Isolated3OneGroup", Example("isolated3"), Members(3), false, false, true},
        // Catalogue isolators: lead-plug rubber (its catalogue file), natural rubber with a
        // damper (its catalogue file) and a loop-family rubber of an entry in the input.
        Building{"LeadPlugIsolator", Fixture("isolator-lpr3"), Members(2), false, false, false, {{"ADLPRB01.KX5", "lpr3-catalogue.kx5"}}},
        Building{"NaturalRubberIsolator", Fixture("isolator-snr1"), Members(2), false, false, false, {{"SWSNRB01.KX5", "snr1-catalogue.kx5"}}},
        Building{"LoopRubberIsolator", Fixture("isolator-hdk1"), Members(2)},
        // The cases as the desktop writes them from its document.
        Building{"Rules5ThroughTheDesktop", Fixture("rules5"), Members(5), false, true},
        Building{"Mixed2ThroughTheDesktop", Example("mixed2"), Members(2), false, true},
        Building{"Chatter", Fixture("chatter"), {}},
        Building{"FlexuralShear", Fixture("flexshear3"), Members(6)},
        // Other integrators and damping: Runge-Kutta, Newmark beta 1/6 in the displacement form,
        // modal superposition; Rayleigh and stiffness-proportional damping.
        Building{"Rules5RungeKutta", Fixture("rules5"), {{"*Resp", {"3,0,0,0,0,0,0,0"}}, {"*Damp", {"3,0"}}}},
        Building{"Rules5NewmarkSixth", Fixture("rules5"), {{"*Resp", {"3,6,1,0,0,0,0,1"}}, {"*Damp", {"2,0"}}}},
        Building{"Shear3Modal", Example("shear3"), {{"*Resp", {"1,4,0,0,0,0,0,0"}}}},
        Building{"Shear3ElasticRungeKutta", Example("shear3"), {{"*Resp", {"2,0,0,0,0,0,0,0"}}, {"*Damp", {"3,0"}}}}),
    [](const testing::TestParamInfo<Building>& info) { return std::string(info.param.name); });

// A strong case that writes no time histories before cases that do, on the curve through four
// samples: a case's output bookkeeping starts with the case.
TEST(CaseWindows, HistoriesOffThenOnWithCurveInterpolation) {
  std::vector<Case> cases = kCasesX;
  cases[0].histories = false;
  ExpectCasesAlone(Building{"rules5", Fixture("rules5"), {{"*FrElStep", {"1,1,1,1,5,1"}}, {"*Resp", {"3,4,0,4,0,0,0,0"}}}},
                   cases);
}

// The cases of a building that moves in X and Y (and turns): a strong case in both directions and
// turning, then the short record in X alone at a finer step and a window of its own, then El Centro in Y
// with a turning ground motion, at a coarse step, without its time histories.
const std::vector<Case> kCasesXY = {
    {{{"ELCENTRO", 1, 3.0}, {kPulse, 2, 2.5}, {kPulse, 3, 0.002}}, 3.0, 0.01, 0.0, 3.0, 0.02},
    {{{kPulse, 1, 0.5}}, 2.2, 0.005, 0.2, 1.8, 0.01},
    {{{"ELCENTRO", 2, 0.8}, {"ELCENTRO", 3, 0.0004}}, 2.5, 0.02, 0.0, 2.5, 0.04, 0.0, false},
};

class PlanBuildings : public testing::TestWithParam<Building> {};

TEST_P(PlanBuildings, EveryCaseAsIfItRanAlone) {
  ExpectCasesAlone(GetParam(), kCasesXY);
}

// A building of frames in X and Y, flexural-shear members, multi-shear springs, sway and rocking
// springs and a base multi-shear spring, every value its own; the ground turned and scaled.
const std::map<std::string, std::vector<std::string>> kTurned = {{"*AcclAngl", {"30.0"}}, {"*AcclEnlr", {"1.1,0.9,1.2"}}};

INSTANTIATE_TEST_SUITE_P(
    Cases, PlanBuildings,
    testing::Values(Building{"EveryElement", Fixture("everyelement"), kTurned},
                    // The base turns too; element damping by coefficients.
                    Building{"EveryElementTurningBase",
                             Fixture("everyelement"),
                             {{"*Disp", {"1,1,1,1,1,1,1,1"}}, {"*Damp", {"31,31"}}}},
                    Building{"EveryElementThroughTheDesktop", Fixture("everyelement"), kTurned, false, true},
                    Building{"EveryElementOneGroup", Fixture("everyelement"), kTurned, false, false, true},
                    // P-delta forces, the damping rebuilt at every change, the direction from the
                    // velocity and the floors' motion without the rocking; Runge-Kutta.
                    Building{"EveryElementPDelta",
                             Fixture("everyelement"),
                             {{"*Modl", {"0,0,0,0,1"}}, {"*Resp", {"3,4,0,0,1,1,2,0"}}}},
                    Building{"EveryElementRungeKutta",
                             Fixture("everyelement"),
                             {{"*Resp", {"3,0,0,0,0,0,0,0"}}, {"*Damp", {"3,11"}}}},
                    Building{"EveryElementModal", Fixture("everyelement"), {{"*Damp", {"11,11"}}, {"*Resp", {"1,4,0,0,0,0,0,0"}}}},
                    // Kinetic-energy damping, eigenvalues by Jacobi, Newmark beta 1/6, the curve
                    // through three samples, instantaneous stiffness and increments.
                    Building{"EveryElementKineticDamping",
                             Fixture("everyelement"),
                             {{"*Eign", {"2"}}, {"*Damp", {"24,21"}}, {"*Resp", {"3,6,0,3,0,0,1,1"}}}}),
    [](const testing::TestParamInfo<Building>& info) { return std::string(info.param.name); });

// A "*RestData" line the desktop wrote as its first definition, as definition d.
std::string Numbered(const std::string& line, int d) {
  const size_t second = line.find(',', line.find(',') + 1);
  return std::to_string(d) + "," + std::to_string(d) + line.substr(second);
}

// One storey of 980 kN on a member of 1000 kN/cm with devices beside it (definitions 1, 2, ...),
// every element's histories written, elasto-plastic.
std::string DeviceBuilding(const std::vector<std::string>& definitions) {
  const std::string n = std::to_string(definitions.size()), members = std::to_string(definitions.size() + 1);
  std::vector<std::string> lines = {"*Titl", "1,Devices beside a storey", "*Unit", "0", "*Disp", "1,0,0,0,0,0,0,0",
                                    "*Flor", "1", "*Fram", "1,0", "*FramMaEl", "1,1,1,1," + members, "*Rest", n,
                                    "*Wave", "1", "*Grop", "1", "*Case", "1,1,1", "*Matr", "0,0,0", "*Eign", "1",
                                    "*Damp", "2,0", "*Modl", "0,0,1,0,0", "*Resp", "3,4,0,0,0,0,0,0", "*FlorName", "1,1,RF",
                                    "*FlorHeig", "1,1,1,350.0", "*FlorWeig", "1,1,980.0,980.0,0.0", "*FramName",
                                    "1,1,1,X1", "*FramModl", "1,1,1,0,0", "*FrMaData", "1,1,1,1,1,1", "*FrElData",
                                    "1,1,1,1,1,1,-1,1,1"};
  for (size_t d = 2; d <= definitions.size() + 1; ++d) lines.push_back("1,1,1," + std::to_string(d) + "," + std::to_string(d) + ",1,-1,1,1");
  for (const std::string& l : {std::string("*FrElStif"), std::string("1,1,1,1,1,1000.0"), std::string("*FrElRest")})
    lines.push_back(l);
  for (size_t d = 2; d <= definitions.size() + 1; ++d)
    lines.push_back("1,1,1," + std::to_string(d) + "," + std::to_string(d) + "," + std::to_string(d - 1) + ",1.0");
  lines.push_back("*FrElStep");
  lines.push_back("1,1,1,1," + members + ",1");
  lines.push_back("*RestName");
  for (size_t d = 1; d <= definitions.size(); ++d)
    lines.push_back(std::to_string(d) + "," + std::to_string(d) + ",DEV" + std::to_string(d));
  lines.push_back("*RestData");
  for (size_t d = 1; d <= definitions.size(); ++d) lines.push_back(Numbered(definitions[d - 1], int(d)));
  lines.push_back("*ModeDamp1");
  lines.push_back("1,1,0.02");
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

class DeviceBuildings : public testing::TestWithParam<chaintest::DeviceCase> {};

TEST_P(DeviceBuildings, EveryCaseAsIfItRanAlone) {
  const chaintest::DeviceCase& c = GetParam();
  ExpectCasesAlone(Building{"device", DeviceBuilding({chaintest::DefinitionLine(c.code, c.values)}), {}}, kCasesX);
}

// The definition of `code` as the device table gives it.
std::string Definition(int32_t code) {
  for (const chaintest::DeviceCase& c : chaintest::kDeviceCases)
    if (c.code == code) return chaintest::DefinitionLine(c.code, c.values);
  ADD_FAILURE() << "no device " << code;
  return "";
}

// Both history codes in one building (their entries share one store), with viscoelastic, velocity
// and support dampers and a damper of code 91 beside them, under three integrators.
TEST(DeviceMixes, EveryCaseAsIfItRanAlone) {
  const std::vector<std::string> mix = {Definition(3011), Definition(3013), Definition(3012), Definition(4005),
                                        Definition(5002), Definition(91)};
  // Newmark beta 1/4; beta 1/6 with element damping on the tangent stiffness rebuilt with it, the
  // direction from the velocity and the damping force summed; beta 0 with Rayleigh damping.
  for (const auto& changes : std::vector<std::map<std::string, std::vector<std::string>>>{
           {}, {{"*Resp", {"3,6,0,0,1,0,2,1"}}, {"*Damp", {"23,0"}}}, {{"*Resp", {"3,-1,0,0,0,0,1,0"}}, {"*Damp", {"3,0"}}}}) {
    SCOPED_TRACE(changes.empty() ? "beta 1/4" : changes.at("*Resp")[0]);
    ExpectCasesAlone(Building{"devices", DeviceBuilding(mix), changes}, kCasesX);
  }
}

// The building of every element kind with a history damper on a sway spring in X and a dashpot on
// the one in Y.
TEST(DeviceMixes, OnSwaySpringsEveryCaseAsIfItRanAlone) {
  ExpectCasesAlone(Building{"sway devices",
                            Fixture("everyelement"),
                            {{"*Modl", {"0,0,1,0,0"}},
                             {"*Rest", {"2"}},
                             {"*RestName", {"1,1,HIS", "2,2,DSH"}},
                             {"*RestData", {Numbered(Definition(3011), 1), Numbered(Definition(4000), 2)}},
                             {"*SwayRest", {"1,1,1,1,1.0", "2,1,1,2,1.0"}}}},
                   kCasesXY);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceBuildings, testing::ValuesIn(chaintest::kDeviceCases),
                         [](const testing::TestParamInfo<chaintest::DeviceCase>& info) {
                           return "Code" + std::to_string(info.param.code);
                         });

}  // namespace
