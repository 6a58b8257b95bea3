// Analysis cases the engineer switched off (a negative wave number in *WaveTime, as the desktop
// writes an unticked case): the response program does not run them, so they have no results.
// The CSV export and the animation files must still be made for every case that ran, exactly as
// for the same input in which no case names the switched-off wave, and nothing for the case that
// is off.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "Kinovar.h"
#include "chain_run.h"
#include "platform/path.h"

namespace {

using chaintest::Chain;
using chaintest::Number;
using chaintest::ReplaceAll;
using chaintest::StoreyControlText;
using chaintest::StoreyElement;
using chaintest::StoreyFrameText;

constexpr int kStoreys = 3;

// A wave of the input, each other than the rest so that a swapped table shows: its factor on the
// El Centro record in X, the end of its analysis and its history window and interval.
struct Wave {
  double factor, end, outStart, outEnd, interval;
};
const Wave kWaves[] = {
    {1.0, 1.2, 0.0, 1.2, 0.02},
    {0.6, 1.0, 0.1, 0.9, 0.03},
    {0.8, 1.4, 0.2, 1.3, 0.05},
};

// The layout of the cases: per group, the wave each case names, and the wave that is switched off.
struct Layout {
  const char* name;
  std::vector<std::vector<int>> groups;
  int off;
  bool Ran(int wave) const { return wave != off; }
};

// The input; without `offNamed` no case names the waves that do not run.
std::string Input(const Layout& l, bool offNamed) {
  int waves = 0;
  for (const auto& g : l.groups) waves += static_cast<int>(g.size());
  std::string cases;
  for (size_t g = 1; g <= l.groups.size(); ++g)
    cases += std::to_string(g) + "," + std::to_string(g) + "," + std::to_string(l.groups[g - 1].size()) + "\r\n";
  std::string t = StoreyControlText("Cases switched off", kStoreys, false);
  t = ReplaceAll(t, "*Wave\r\n1\r\n*Grop\r\n1\r\n*Case\r\n1,1,1\r\n",
                 "*Wave\r\n" + std::to_string(waves) + "\r\n*Grop\r\n" + std::to_string(l.groups.size()) +
                     "\r\n*Case\r\n" + cases);
  auto line = [&](const std::string& text) { t += text + "\r\n"; };
  line("*Damp");
  line("2,0");
  line("*Resp");
  line("2,4,0,0,0,0,0,0");
  t += StoreyFrameText(kStoreys, "980.0");
  line("*FrElType");
  for (int i = 1; i <= kStoreys; ++i) line(StoreyElement(i) + ",0,0");
  line("*FrElStif");
  for (int i = 1; i <= kStoreys; ++i) line(StoreyElement(i) + "," + Number(400.0 * (kStoreys - i + 1)));
  line("*FrElStep");
  line("1,1,1,1," + std::to_string(kStoreys) + ",1");
  line("*ModeDamp1");
  line("1," + std::to_string(kStoreys) + ",0.02");
  line("*WaveData");
  for (int w = 1; w <= waves; ++w)
    line(std::to_string(w) + ",1,ELCENTRO,3,0.0,0.0,0.0," + Number(kWaves[w - 1].factor) + ",0.0");
  line("*WaveTime");
  for (int w = 1; w <= waves; ++w) {
    const Wave& v = kWaves[w - 1];
    line(std::to_string(w == l.off ? -w : w) + ",0.0," + Number(v.end) + ",0.01,1," + Number(v.outStart) + "," +
         Number(v.outEnd) + "," + Number(v.interval));
  }
  line("*CaseWave");
  for (size_t g = 1; g <= l.groups.size(); ++g)
    for (size_t j = 1; j <= l.groups[g - 1].size(); ++j) {
      const int w = l.groups[g - 1][j - 1];
      if (l.Ran(w) || offNamed) line(std::to_string(g) + "," + std::to_string(j) + "," + std::to_string(w));
    }
  return t;
}

void PrintTo(const Layout& l, std::ostream* os) { *os << l.name; }

// Every file under `root` (not the work and wave folders, nor the input) by its path below it, with its bytes.
std::map<std::string, std::string> Files(const std::string& root, const std::string& below = "") {
  std::map<std::string, std::string> files;
  for (const std::string& entry : plat::ListDirectory(below.empty() ? root : root + "/" + below)) {
    const std::string name = below.empty() ? entry : below + "/" + entry;
    // The input itself differs (the case's line), and the solver's folders are not the exports.
    if (name == "work" || name == "waves" || name == "Cases.mav") continue;
    if (plat::DirectoryExists(root + "/" + name)) {
      files.merge(Files(root, name));
    } else {
      files[name] = testsupport::ReadBytes(root + "/" + name);
    }
  }
  return files;
}

// Runs the input through the response program, the CSV export and the animation export (into
// the data folder); gives the files of the data folder.
std::map<std::string, std::string> RunAndExport(Chain& c) {
  c.RunThroughResponse();
  if (testing::Test::HasFatalFailure()) return {};
  std::string out;
  EXPECT_EQ(c.Run(CHAIN_CSV_EXPORT, "'" + c.data + "'", &out), 0) << out;
  const std::string back = plat::CurrentDirectory();
  plat::SetCurrentDirectory(c.solver);
  EXPECT_EQ(Kinovar3DFile(c.data.c_str(), "Cases"), KINOVAR_OK);
  plat::SetCurrentDirectory(back);
  return Files(c.data);
}

class OffCases : public testing::TestWithParam<Layout> {};

TEST_P(OffCases, TheCasesThatRanKeepEveryTableAndTheOffCaseHasNone) {
  const Layout& l = GetParam();
  Chain off(Chain::FromText{}, "Cases", Input(l, true));
  const std::map<std::string, std::string> files = RunAndExport(off);
  ASSERT_FALSE(files.empty());
  // The response program ran the cases it should, and no other.
  for (const auto& group : l.groups)
    for (int w : group) {
      char rsp[32];
      std::snprintf(rsp, sizeof rsp, "/W%02dRsp03.KX5", w);
      EXPECT_EQ(plat::FileExists(off.work + rsp), l.Ran(w)) << w;
    }
  Chain absent(Chain::FromText{}, "Cases", Input(l, false));
  const std::map<std::string, std::string> expected = RunAndExport(absent);
  ASSERT_FALSE(expected.empty());

  // Every file of the run in which no case names the wave, byte for byte, and no other.
  std::vector<std::string> names, expectedNames;
  for (const auto& [name, bytes] : files) names.push_back(name);
  for (const auto& [name, bytes] : expected) expectedNames.push_back(name);
  EXPECT_EQ(names, expectedNames);
  for (const auto& [name, bytes] : expected) {
    auto found = files.find(name);
    if (found != files.end()) {
      EXPECT_TRUE(found->second == bytes) << name;
    }
  }

  // What that is, worked out from the layout: a history folder per wave that ran, a response
  // table per group with a case that ran, an animation file per case that ran; nothing of the
  // case that is off.
  for (size_t g = 1; g <= l.groups.size(); ++g) {
    bool anyRan = false;
    for (size_t j = 1; j <= l.groups[g - 1].size(); ++j) {
      const int w = l.groups[g - 1][j - 1];
      const bool ran = l.Ran(w);
      anyRan = anyRan || ran;
      SCOPED_TRACE("group " + std::to_string(g) + " case " + std::to_string(j));
      EXPECT_EQ(files.count("History(" + std::to_string(w) + ")/Wave.csv"), ran ? 1u : 0u);
      EXPECT_EQ(files.count("Histry(" + std::to_string(g) + "-" + std::to_string(j) + ").DA3"), ran ? 1u : 0u);
    }
    const std::string table = "応答 " + std::to_string(g) + ".csv";
    EXPECT_EQ(files.count(table), anyRan ? 1u : 0u) << g;
    if (!anyRan || files.count(table) == 0) continue;
    // Its conditions: the numbers of the cases that ran, and the end of each one's own window.
    std::string numbers = "ケース番号", ends = "解析終了時刻(sec)";
    for (size_t j = 1; j <= l.groups[g - 1].size(); ++j) {
      const int w = l.groups[g - 1][j - 1];
      if (!l.Ran(w)) continue;
      numbers += "," + std::to_string(j);
      char end[32];
      std::snprintf(end, sizeof end, ",%.4f", std::min(kWaves[w - 1].end, kWaves[w - 1].outEnd));
      ends += end;
    }
    const std::vector<std::string> lines = testsupport::CrLfLines(files.at(table));
    EXPECT_NE(std::find(lines.begin(), lines.end(), numbers), lines.end()) << table << ": " << numbers;
    EXPECT_NE(std::find(lines.begin(), lines.end(), ends), lines.end()) << table << ": " << ends;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, OffCases,
    testing::Values(Layout{"FirstOfThreeOff", {{1, 2, 3}}, 1}, Layout{"MiddleOfThreeOff", {{1, 2, 3}}, 2},
                    Layout{"LastOfThreeOff", {{1, 2, 3}}, 3}, Layout{"SecondGroupsFirstOff", {{1}, {2, 3}}, 2},
                    Layout{"AGroupsOnlyCaseOff", {{1}, {2}}, 2}),
    [](const testing::TestParamInfo<Layout>& info) { return std::string(info.param.name); });

}  // namespace
