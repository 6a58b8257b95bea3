// The analysis conditions, the modes' damping, the unit and the case's times drawn from a seed and
// set in the main frame as the engineer sets them, each away from what the example holds. The
// solver input the run writes holds each value in its keyword and column, and the solvers run
// with it: the response table states the case's times as typed, and the time histories are
// written at the interval typed.
//
// The draws stay within what the example's one planar frame in X can be analysed with: its
// storeys have no stiffness in y and no rotational mass, so the other degrees of freedom stop the
// eigenvalue analysis, as the engineer is told; the damping types that need values per element
// or coefficients, and the base's choices that need values no form takes, are refused by the
// pre-check. The forms' own tests click those.
#include <wx/radiobut.h>

#include <cmath>
#include <random>

#include "Base1View.h"
#include "Morrant.h"
#include "new_data_fixture.h"
#include "platform/textfile.h"
#include "platform/ui/wxtext.h"

namespace frametest {
namespace {

// Controls of the forms, by their ids.
constexpr int kWeightCentroidComputed = 1081, kWeightInertiaComputed = 1083, kRockingInertiaComputed = 1085;
constexpr int kTimeGiven = 1052, kTimeEdit = 1053, kStepEdit = 1054, kIntervalEdit = 1056;
constexpr int kAddedDamping = 1097;
constexpr int kScalingColumn = 4;  // wave-case form: the scaling kind, then the value of each kind

struct Choice {
  int button;
  int stored;
};
// Damping form: the damping type, the base's damping, the instantaneous damping.
constexpr Choice kDampingTypes[] = {{1080, 0}, {1081, 1}, {1083, 3}, {1085, 11}};
// The base's choices the program has values for: the base's constant, which the solvers take as
// their 11, and the whole structure's matrix, their 1 (the others have no values and are refused
// by the pre-check).
constexpr Choice kBaseDamping[] = {{1090, 11}, {1094, 1}};
constexpr Choice kInstantDamping[] = {{1096, 1}, {1097, 2}};
// Response form: the integration method (Newmark's beta 1/6, 1/8 and 0), the ground between
// samples, the rocking components.
constexpr Choice kIntegrators[] = {{1081, 6}, {1082, 8}, {1083, -1}};
constexpr Choice kCubicGround = {1085, 4};
constexpr Choice kRockingApart = {1096, 1};
constexpr double kSteps[] = {0.01, 0.005, 0.004, 0.002};

struct Drawn {
  Choice damping, base, instant, integrator;
  double modeDamping[3];
  double time, step, interval;
  std::string group, name;  // the wave group's and the case's names
  // The record scaled to a peak acceleration (0) or by a factor (2). The example's record, made
  // from accelerations alone, has no peak velocity, so the form offers no scaling to one.
  int scaling;
  double scale;  // the value of that kind
};

Drawn Draw(uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  Drawn d;
  d.damping = kDampingTypes[pick(4)];
  d.base = kBaseDamping[pick(2)];
  d.instant = kInstantDamping[pick(2)];
  d.integrator = kIntegrators[pick(3)];
  // Ratios of three decimals, none the example's 0.02.
  for (double& h : d.modeDamping) h = (21 + pick(60)) / 1000.0;
  // Two decimals of a second, within the 5 s record.
  d.time = (200 + pick(250)) / 100.0;
  d.step = kSteps[pick(4)];
  // A whole number of steps, other than the example's 0.02 s.
  int k = 0;
  do k = 2 + pick(12);
  while (std::abs(k * d.step - 0.02) < 1e-9);
  d.interval = k * d.step;
  d.group = plat::Format("G%d", 10 + pick(90));
  d.name = plat::Format("Case%d", 100 + pick(900));
  d.scaling = 2 * pick(2);
  // One decimal of cm/s2; a factor of two decimals other than the example's 1.
  d.scale = d.scaling == 0 ? (1000 + pick(4000)) / 10.0 : (50 + 51 * pick(3) + pick(50)) / 100.0;
  return d;
}

std::vector<std::string> Columns(const std::string& line) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t comma; (comma = line.find(',', at)) != std::string::npos; at = comma + 1)
    out.push_back(line.substr(at, comma - at));
  out.push_back(line.substr(at));
  return out;
}

class SeededConditionsTest : public NewDataFrameTest, public ::testing::WithParamInterface<uint32_t> {
 protected:
  // The lines of a keyword in a solver input file.
  static std::vector<std::string> Block(const std::vector<std::string>& text, const std::string& keyword) {
    std::vector<std::string> lines;
    auto at = std::find(text.begin(), text.end(), keyword);
    if (at == text.end()) return lines;
    for (++at; at != text.end() && !at->empty() && (*at)[0] != '*'; ++at) lines.push_back(*at);
    return lines;
  }
  void Click(int id) {
    wxWindow* control = Control(id);
    ASSERT_NE(control, nullptr) << id;
    ClickControl(control);
    Idle();
  }
  void OpenCondition(const char* title) {
    ASSERT_TRUE(ClickItemLabelled(Frame(), kTreeCalcConditions, title)) << title;
    Idle();
  }
};

TEST_P(SeededConditionsTest, EveryValueSetInTheFrameReachesItsColumnAndTheSolversRunWithIt) {
  const Drawn d = Draw(GetParam());
  SCOPED_TRACE(plat::Format("damping %d, base %d, instant %d, integrator %d, h %.3f %.3f %.3f, time %.2f, step %g, "
                            "interval %g, scaling %d by %g",
                            d.damping.stored, d.base.stored, d.instant.stored, d.integrator.stored, d.modeDamping[0],
                            d.modeDamping[1], d.modeDamping[2], d.time, d.step, d.interval, d.scaling, d.scale));
  ASSERT_TRUE(Start());
  Frame()->Raise();
  Idle();
  OpenExampleCopy();
  ASSERT_NE(Doc(), nullptr);
  CloseEditors();

  // The unit: tf (the example's numbers taken as they stand, the periods alike).
  ASSERT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, "0,0"));
  Idle();
  ASSERT_NO_FATAL_FAILURE(PickChoice(dynamic_cast<wxChoice*>(Control(IDC_BASE_UNIT)), 1));

  ASSERT_NO_FATAL_FAILURE(OpenCondition("重量の設定条件"));
  for (int id : {kWeightCentroidComputed, kWeightInertiaComputed, kRockingInertiaComputed})
    ASSERT_NO_FATAL_FAILURE(Click(id));
  ASSERT_NO_FATAL_FAILURE(OpenCondition("減衰の指定条件"));
  for (const Choice& c : {d.damping, d.base, d.instant}) ASSERT_NO_FATAL_FAILURE(Click(c.button));
  ASSERT_NO_FATAL_FAILURE(OpenCondition("応答解析の条件"));
  for (const Choice& c : {d.integrator, kCubicGround, kRockingApart}) ASSERT_NO_FATAL_FAILURE(Click(c.button));
  ASSERT_NO_FATAL_FAILURE(Click(kAddedDamping));

  // The modes' damping ratios.
  wxGrid* modes = OpenGrid(kTreeBuildingStructure, "0,8,0");
  ASSERT_NE(modes, nullptr);
  for (int m = 0; m < 3; ++m) EnterCell(modes, m, 0, plat::Format("%.3f", d.modeDamping[m]));

  // The names of the group and of its case, in their grids.
  wxGrid* groups = OpenGrid(kTreeInputWaves, "0,0");
  ASSERT_NE(groups, nullptr);
  EnterCell(groups, 0, 0, d.group);
  wxGrid* cases = OpenGrid(kTreeInputWaves, "0,1,0");
  ASSERT_NE(cases, nullptr);
  EnterCell(cases, 0, 0, d.name);

  // The record's scaling in X, the case's analysis time, step and history interval.
  wxGrid* form = OpenGrid(kTreeInputWaves, "0,1,0,0");
  ASSERT_NE(form, nullptr);
  ChooseInCell(form, 0, kScalingColumn, d.scaling == 0 ? 0 : 1);
  ASSERT_EQ(plat::ui::FromWx(Grid()->GetCellValue(0, kScalingColumn)), d.scaling == 0 ? "最大加速度指定" : "倍率指定");
  EnterCell(Grid(), 0, kScalingColumn + 1 + d.scaling, plat::Format("%g", d.scale));
  ASSERT_NO_FATAL_FAILURE(Click(kTimeGiven));
  TypeInto(Edit(kTimeEdit), plat::Format("%.2f", d.time));
  TypeInto(Edit(kStepEdit), plat::Format("%g", d.step));
  TypeInto(Edit(kIntervalEdit), plat::Format("%g", d.interval));
  Idle();
  CloseEditors();

  Choose(ID_FILE_SAVE);
  ASSERT_NO_FATAL_FAILURE(RunToTheResponse());

  // The input the solvers read, column by column against the values set.
  const std::string data = docpath::Folder(Doc()->GetPathName());
  std::vector<std::string> text;
  ASSERT_TRUE(plat::ReadTextLines(data + "/shear3.mav13", text));
  EXPECT_EQ(Block(text, "*Unit"), std::vector<std::string>{"1"});
  EXPECT_EQ(Block(text, "*Weig"), std::vector<std::string>{"1,2,2"});
  EXPECT_EQ(Block(text, "*Damp"), std::vector<std::string>{plat::Format("%d,%d", d.damping.stored, d.base.stored)});
  EXPECT_EQ(Block(text, "*Resp"),
            std::vector<std::string>{plat::Format("2,%d,0,4,0,1,%d,0", d.integrator.stored, d.instant.stored)});
  const std::vector<std::string> modl = Block(text, "*Modl");
  ASSERT_EQ(modl.size(), 1u);
  ASSERT_GE(Columns(modl[0]).size(), 3u);
  EXPECT_EQ(Columns(modl[0])[2], "1");
  const std::vector<std::string> modeDamping = Block(text, "*ModeDamp1");
  ASSERT_GE(modeDamping.size(), 3u);
  for (int m = 0; m < 3; ++m) {
    const std::vector<std::string> c = Columns(modeDamping[m]);
    ASSERT_EQ(c.size(), 3u) << modeDamping[m];
    EXPECT_EQ(plat::AtoI(c[0]), m + 1);
    EXPECT_EQ(plat::AtoI(c[1]), m + 1);
    EXPECT_DOUBLE_EQ(plat::AtoF(c[2]), d.modeDamping[m]) << modeDamping[m];
  }
  const std::vector<std::string> data1 = Block(text, "*WaveData");
  ASSERT_EQ(data1.size(), 1u);
  const std::vector<std::string> w = Columns(data1[0]);
  ASSERT_EQ(w.size(), 9u) << data1[0];
  EXPECT_EQ(w[0] + "," + w[1] + "," + w[2], "1,1,ELCENTRO");
  EXPECT_EQ(plat::AtoI(w[3]), d.scaling == 2 ? 3 : d.scaling) << data1[0];
  const int valueColumn = d.scaling == 0 ? 4 : 7;
  for (int c = 4; c < 8; ++c) EXPECT_DOUBLE_EQ(plat::AtoF(w[c]), c == valueColumn ? d.scale : 0.0) << data1[0];
  EXPECT_EQ(Block(text, "*GropName"), std::vector<std::string>{"1,1," + d.group});
  EXPECT_EQ(Block(text, "*CaseName"), std::vector<std::string>{"1,1,1,1," + d.name});
  // The case's time line: start 0, the end, the step, histories kept, the output window from 0
  // to the end, the interval.
  const std::vector<std::string> times = Block(text, "*WaveTime");
  ASSERT_EQ(times.size(), 1u);
  const std::vector<std::string> t = Columns(times[0]);
  ASSERT_EQ(t.size(), 8u) << times[0];
  const double expected[] = {1, 0, d.time, d.step, 1, 0, d.time, d.interval};
  for (size_t k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(plat::AtoF(t[k]), expected[k]) << "column " << k + 1 << ": " << times[0];

  // The solvers ran with them: the table states the window and the step, and the histories hold
  // one row per interval from 0 to the end.
  const std::string table = data + "/応答 1.csv";
  std::vector<std::string> rows;
  ASSERT_TRUE(plat::ReadTextLines(table, rows));
  auto row = [&](const std::string& label) {
    for (const std::string& r : rows)
      if (r.rfind(label + ",", 0) == 0) return r.substr(label.size() + 1);
    return std::string("(none)");
  };
  EXPECT_EQ(row("解析開始時刻(sec)"), "0.0000");
  EXPECT_EQ(row("解析終了時刻(sec)"), plat::Format("%.4f", d.time));
  EXPECT_EQ(row("解析時間間隔(sec)"), plat::Format("%.4f", d.step));
  // The record as scaled: its peak acceleration the value typed, or its own peak times the factor.
  const double peak = plat::AtoF(row("Ｘ-地震波最大加速度(cm/sec2)"));
  ASSERT_GT(peak, 0.0);
  const double scaled = d.scaling == 2 ? d.scale * peak : d.scale;
  EXPECT_NEAR(plat::AtoF(row("Ｘ-入力地動最大加速度(cm/sec2)")), scaled, 1e-3 * scaled);
  std::vector<std::string> history;
  ASSERT_TRUE(plat::ReadTextLines(data + "/History(1)/Wave.csv", history)) << "the record's history";
  std::vector<double> at;  // the time of each output row
  for (const std::string& r : history)
    if (!r.empty() && r[0] >= '0' && r[0] <= '9') at.push_back(plat::AtoF(Columns(r)[0]));
  const int outputs = static_cast<int>(std::floor(d.time / d.interval + 1e-9)) + 1;
  ASSERT_EQ(static_cast<int>(at.size()), outputs);
  for (int k = 0; k < outputs; ++k) EXPECT_NEAR(at[k], k * d.interval, 1e-6) << "row " << k;
}

// Between them the seeds draw every damping type, base choice, instantaneous damping, integrator
// and scaling kind above.
INSTANTIATE_TEST_SUITE_P(Seeds, SeededConditionsTest, ::testing::Values(1u, 3u, 4u, 11u));

}  // namespace
}  // namespace frametest
