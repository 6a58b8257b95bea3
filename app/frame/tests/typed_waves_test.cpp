// The wave groups, their cases and the wave-case form typed in the running program, in kN and in
// tf data: every column and control with a value of its own and none its default, so that a value
// written into another's column, into another case or group, or not at all, shows. The solver
// input written from the data must carry each value in the column the keyword layouts give; the
// data saved and opened again shows each value as typed; undo and redo take an edit back and
// forth; pastes land in their columns; groups inserted and deleted keep each case with its group.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Base1View.h"
#include "Lodric.h"
#include "Morrant.h"
#include "Ondrel.h"
#include "Velkora08Doc.h"
#include "frame_fixture.h"
#include "frame_input.h"
#include "guitest.h"
#include "mav_blocks.h"
#include "new_data_fixture.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "platform/ui/wxtext.h"

namespace frametest {
namespace {

// Controls of the wave-case form and of the wave dialog.
constexpr int kTimeLongest = 1051, kTimeGiven = 1052, kTimeEdit = 1053, kStepEdit = 1054, kIntervalEdit = 1056,
              kHistoryKept = 1055, kHistoryDropped = 1057;
constexpr int kAddWave = 1;

// Columns (0-based) of the case grid and of the form's direction rows.
namespace casecol {
constexpr int kName = 0, kWaveX = 1, kStep = 4, kInterval = 5;
}
namespace formcol {
constexpr int kWave = 0, kDuration = 1, kPeakAcc = 2, kPeakVel = 3, kScaling = 4, kTargetAcc = 5, kTargetVel = 6,
              kFactor = 7;
}

// A direction's wave: its name (none for no wave), its scaling kind (0 to a peak acceleration, 1
// to a peak velocity, 2 by a factor) and the value of that kind.
struct Direction {
  const char* wave;
  int kind;
  double value;
};
struct Case {
  int group;  // index into kGroups
  const char* name;
  Direction dirs[3];
  bool timeGiven;  // the analysis time typed, else the longest wave's
  double time, step;
  bool kept;  // the time history kept
  double interval;
};
const char* const kGroups[] = {"GRP-East", "GRP-West"};
// The second case names no wave: it is written as nothing and takes no number.
const Case kCases[] = {
    {0, "C-Alpha", {{"WAVX", 0, 251.5}, {"WAVY", 1, 33.25}, {nullptr, 0, 0}}, true, 17.5, 0.0025, true, 0.04},
    {0, "C-Empty", {{nullptr, 0, 0}, {nullptr, 0, 0}, {nullptr, 0, 0}}, false, 0, 0.003, true, 0.05},
    {0, "C-Gamma", {{nullptr, 0, 0}, {"WAVX", 2, 0.625}, {"WAVZ", 2, 1.75}}, false, 0, 0.004, false, 0.08},
    {1, "C-Delta", {{"WAVY", 1, 41.5}, {nullptr, 0, 0}, {nullptr, 0, 0}}, true, 12.25, 0.002, true, 0.03},
};
const char* const kWaves[] = {"WAVX", "WAVY", "WAVZ"};

// The index of a case within its group.
int IndexInGroup(const Case& c) {
  int i = 0;
  for (const Case& other : kCases) {
    if (&other == &c) break;
    i += other.group == c.group ? 1 : 0;
  }
  return i;
}

std::string Typed(double value) { return plat::Format("%.8g", value); }

// The lines of the wave keywords for the cases given (in group order), from the keyword
// layouts: every case that names a wave is one wave set, numbered through the file; its group
// and case are numbered among the groups and cases written. `duration` is each wave's own.
Expected ExpectedWaves(const std::vector<Case>& cases, const std::vector<std::string>& groups, double duration) {
  Expected x;
  int w = 0, g = 0;
  for (size_t gi = 0; gi < groups.size(); ++gi) {
    int m = 0;
    for (const Case& c : cases) {
      if (c.group != static_cast<int>(gi)) continue;
      bool any = false;
      for (const Direction& d : c.dirs) any = any || d.wave;
      if (!any) continue;
      ++w, ++m;
      const std::string W = std::to_string(w), G = std::to_string(g + 1), C = std::to_string(m);
      for (int d = 1; d <= 3; ++d) {
        const Direction& dir = c.dirs[d - 1];
        if (!dir.wave) continue;
        // The factor is written as kind 3, in the fourth value column.
        const std::string v = Typed(dir.value);
        x["*WaveData"].push_back({W, std::to_string(d), dir.wave, dir.kind == 2 ? "3" : std::to_string(dir.kind),
                                  dir.kind == 0 ? v : "0", dir.kind == 1 ? v : "0", "0", dir.kind == 2 ? v : "0",
                                  Typed(duration)});
        const std::string a = Typed(c.timeGiven ? c.time : duration);
        x["*WaveTime"].push_back({W, "0", a, Typed(c.step), c.kept ? "1" : "0", "0", a, Typed(c.interval)});
        x["*CaseWave"].push_back({G, C, W});
      }
      x["*CaseName"].push_back({G, G, C, C, c.name});
    }
    if (m == 0) continue;
    ++g;
    x["*Case"].push_back({std::to_string(g), std::to_string(g), std::to_string(m)});
    x["*GropName"].push_back({std::to_string(g), std::to_string(g), groups[gi]});
  }
  x["*Wave"].push_back({std::to_string(w)});
  x["*Grop"].push_back({std::to_string(g)});
  x["*WaveStep"].push_back({"1"});
  return x;
}

class TypedWavesTest : public NewDataFrameTest, public ::testing::WithParamInterface<bool> {
 protected:
  static std::string Text(wxGrid* grid, int row, int col) { return plat::ui::FromWx(grid->GetCellValue(row, col)); }
  static double Number(wxGrid* grid, int row, int col) { return plat::AtoF(Text(grid, row, col)); }
  double EditNumber(int id) const { return plat::AtoF(plat::ui::FromWx(Edit(id)->GetValue())); }

  std::vector<std::string> WrittenInput() {
    const std::string path = dir.file("waves.mav");
    plat::RemoveFile(path);
    WriteVK08MavFile(Doc()->GetModel(), path.c_str(), 1);
    std::vector<std::string> lines;
    plat::ReadTextLines(path, lines);
    return lines;
  }

  // Three waves in the data folder, copies of one record under names of their own.
  void PlaceWaves(const std::string& data) {
    const std::string bytes = testsupport::ReadBytes(std::string(SUITE_TEST_DATA) + "/wave.vkwv");
    // The wave's name, "WAVE", follows its length at byte 28.
    ASSERT_EQ(bytes.substr(28, 6), std::string("\x04\x00WAVE", 6));
    for (const char* name : kWaves) {
      std::string copy = bytes;
      copy.replace(30, 4, name);
      testsupport::WriteBytes(data + "/" + name + ".vkwv", copy);
    }
    CSeismicWaveInfo* wave = CreateCSeismicWaveInfo();
    ASSERT_EQ(ReadCSeismicWaveInfoFile(wave, (data + "/WAVY.vkwv").c_str()), 1);
    char name[64] = {};
    GetCSeismicWaveInfoStrData(wave, 0, name, sizeof name);
    EXPECT_STREQ(name, "WAVY");
    duration = GetCSeismicWaveInfoDoubletData(wave, 1);
    peakAcc = GetCSeismicWaveInfoDoubletData(wave, 3);
    peakVel = GetCSeismicWaveInfoDoubletData(wave, 4);
    DeleteCSeismicWaveInfo(wave);
    // Every scaling kind is offered only for a wave with both peaks.
    ASSERT_GT(duration, 0.0);
    ASSERT_NE(peakAcc, 0.0);
    ASSERT_NE(peakVel, 0.0);
  }

  // Chooses "地震波の指定" in a direction row of the form and adds the wave of that name from the
  // dialog (call through ASSERT_NO_FATAL_FAILURE).
  void AssignWave(wxGrid* form, int row, const std::string& name) {
    ChooseInCell(form, row, formcol::kWave, 1);
    ASSERT_TRUE(guitest::RunEventsUntil([] { return TopLevelTitled("地震波ファイルの変換") != nullptr; }, 3000));
    wxWindow* dialog = TopLevelTitled("地震波ファイルの変換");
    wxListBox* list = FindChild<wxListBox>(dialog);
    ASSERT_NE(list, nullptr);
    int at = wxNOT_FOUND;
    for (unsigned i = 0; i < list->GetCount(); ++i)
      if (plat::ui::FromWx(list->GetString(i)).find(name) != std::string::npos) at = static_cast<int>(i);
    ASSERT_NE(at, wxNOT_FOUND) << name;
    list->SetSelection(at);
    wxCommandEvent chosen(wxEVT_LISTBOX, list->GetId());
    chosen.SetEventObject(list);
    chosen.SetInt(at);
    list->GetEventHandler()->ProcessEvent(chosen);
    ASSERT_TRUE(dialog->FindWindow(kAddWave)->IsEnabled());
    ClickControl(dialog->FindWindow(kAddWave));
    // The wave reaches the cell through posted events.
    ASSERT_TRUE(guitest::RunEventsUntil([&] {
      return TopLevelTitled("地震波ファイルの変換") == nullptr && Grid() && Text(Grid(), row, formcol::kWave) == name;
    }));
    Idle();
  }

  // Types a case, the `index`th of its group, into its form opened from the tree (call through
  // ASSERT_NO_FATAL_FAILURE).
  void TypeForm(const Case& c, int index) {
    const std::string key = plat::Format("0,1,%d,%d", c.group, index);
    ASSERT_TRUE(ItemAt(Frame(), kTreeInputWaves, key).IsOk()) << key;
    wxGrid* form = OpenGrid(kTreeInputWaves, key);
    ASSERT_NE(form, nullptr) << key;
    ASSERT_EQ(form->GetNumberRows(), 3);
    for (int d = 0; d < 3; ++d) {
      const Direction& dir = c.dirs[d];
      if (!dir.wave) continue;
      SCOPED_TRACE(dir.wave);
      ASSERT_NO_FATAL_FAILURE(AssignWave(form, d, dir.wave));
      form = Grid();
      EXPECT_NEAR(Number(form, d, formcol::kDuration), duration, 0.01);
      // The choices: to the peak acceleration, to the peak velocity, by a factor.
      ChooseInCell(form, d, formcol::kScaling, dir.kind);
      EnterCell(form, d, formcol::kTargetAcc + dir.kind, Typed(dir.value));
    }
    if (c.timeGiven) {
      ClickControl(Control(kTimeGiven));
      Idle();
      TypeInto(Edit(kTimeEdit), Typed(c.time));
    }
    TypeInto(Edit(kStepEdit), Typed(c.step));
    TypeInto(Edit(kIntervalEdit), Typed(c.interval));
    if (!c.kept) ClickControl(Control(kHistoryDropped));
    Idle();
  }

  // Checks that the open form shows the case as typed.
  void ExpectForm(const Case& c) {
    SCOPED_TRACE(c.name);
    wxGrid* form = Grid();
    ASSERT_NE(form, nullptr);
    for (int d = 0; d < 3; ++d) {
      const Direction& dir = c.dirs[d];
      SCOPED_TRACE(d);
      EXPECT_EQ(Text(form, d, formcol::kWave), dir.wave ? dir.wave : "指定しない");
      if (!dir.wave) continue;
      EXPECT_NEAR(Number(form, d, formcol::kPeakAcc), peakAcc, 0.01);
      EXPECT_NEAR(Number(form, d, formcol::kPeakVel), peakVel, 0.01);
      const char* const kinds[] = {"最大加速度指定", "最大速度指定", "倍率指定"};
      EXPECT_EQ(Text(form, d, formcol::kScaling), kinds[dir.kind]);
      EXPECT_NEAR(Number(form, d, formcol::kTargetAcc + dir.kind), dir.value, 1e-9);
    }
    EXPECT_EQ(dynamic_cast<wxRadioButton*>(Control(kTimeGiven))->GetValue(), c.timeGiven);
    EXPECT_EQ(dynamic_cast<wxRadioButton*>(Control(kTimeLongest))->GetValue(), !c.timeGiven);
    // With the longest wave's time, the edit shows that.
    bool any = false;
    for (const Direction& dir : c.dirs) any = any || dir.wave;
    EXPECT_NEAR(EditNumber(kTimeEdit), c.timeGiven ? c.time : any ? duration
                                                                  : 0.0,
                0.005);
    EXPECT_NEAR(EditNumber(kStepEdit), c.step, 1e-9);
    EXPECT_EQ(dynamic_cast<wxRadioButton*>(Control(kHistoryKept))->GetValue(), c.kept);
    EXPECT_EQ(Edit(kIntervalEdit)->IsEnabled(), c.kept);
    EXPECT_NEAR(EditNumber(kIntervalEdit), c.interval, 1e-9);
  }

  // Blocks of cells pasted with Ctrl+V from a cell.
  static void Paste(wxGrid* grid, int row, int col, const std::string& text) {
    // A click on the current cell would open its editor, and the keys would paste into it.
    if (grid->GetGridCursorRow() == row && grid->GetGridCursorCol() == col) ClickCell(grid, row + 1, col);
    ClickCell(grid, row, col);
    ASSERT_FALSE(grid->IsCellEditControlShown());
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(plat::ui::ToWx(text)));
    wxTheClipboard->Close();
    wxUIActionSimulator().Char('V', wxMOD_CONTROL);
    guitest::Settle(200);
    Idle();
  }

  // The point in the middle of a row's first cell, in the grid's own coordinates.
  static wxPoint RowPoint(wxGrid* grid, int row) {
    const wxRect cell = grid->CellToRect(row, 0);
    return grid->GetGridWindow()->GetPosition() +
           grid->CalcScrolledPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
  }

  double duration = 0, peakAcc = 0, peakVel = 0;
};

TEST_P(TypedWavesTest, EveryColumnOfTheGroupsCasesAndFormReachesTheSolverInputAndComesBack) {
  const bool tf = GetParam();
  ASSERT_NO_FATAL_FAILURE(OpenNewData(tf));
  CVK08Data* model = Doc()->GetModel();
  TypeInto(Edit(IDC_BASE_STORIES), "1");
  TypeInto(Edit(IDC_BASE_FRAMES_X), "1");
  Idle();
  const std::string data = dir.file(tf ? "data/WavesTf" : "data/WavesKn"), name = tf ? "WavesTf" : "WavesKn";
  ASSERT_NO_FATAL_FAILURE(SaveAs(data, name));
  ASSERT_NO_FATAL_FAILURE(PlaceWaves(data));

  // The groups and their cases, named in their grids.
  wxGrid* groups = OpenGrid(kTreeInputWaves, "0,0");
  ASSERT_NE(groups, nullptr);
  for (int g = 0; g < 2; ++g) {
    AppendRow(groups);
    EnterCell(groups, g, 0, kGroups[g]);
  }
  ASSERT_EQ(GetVK08WaveGroupDataNum(model), 2);
  for (int g = 0; g < 2; ++g) {
    wxGrid* cases = OpenGrid(kTreeInputWaves, plat::Format("0,1,%d", g));
    ASSERT_NE(cases, nullptr);
    for (const Case& c : kCases) {
      if (c.group != g) continue;
      AppendRow(cases);
      EnterCell(cases, IndexInGroup(c), casecol::kName, c.name);
    }
    ASSERT_EQ(GetVK08WaveCaseDataNum(model, g), g == 0 ? 3 : 1);
  }
  // Each case's waves and times in its form; the last case's step and interval in its group's
  // grid instead.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(TypeForm(c, IndexInGroup(c)));
  }
  {
    const Case& last = kCases[3];
    wxGrid* cases = OpenGrid(kTreeInputWaves, "0,1,1");
    ASSERT_NE(cases, nullptr);
    EnterCell(cases, 0, casecol::kStep, Typed(last.step * 2));
    EnterCell(cases, 0, casecol::kInterval, Typed(last.interval * 2));
    EnterCell(cases, 0, casecol::kStep, Typed(last.step));
    EnterCell(cases, 0, casecol::kInterval, Typed(last.interval));
    EXPECT_EQ(Text(cases, 0, casecol::kWaveX), "WAVY");
  }
  guitest::ExpectLaidOut(Frame(), guitest::OutputFolder() + plat::Format("/typed-waves-%s.png", tf ? "tf" : "kN"));
  // The navigation tree names every group and case as typed.
  wxTreeCtrl* tree = TreeOf(Frame(), kTreeInputWaves);
  ASSERT_NE(tree, nullptr);
  auto label = [&](const std::string& key) {
    const wxTreeItemId item = ItemAt(Frame(), kTreeInputWaves, key);
    return item.IsOk() ? plat::ui::FromWx(tree->GetItemText(item)) : "(none: " + key + ")";
  };
  for (int g = 0; g < 2; ++g) EXPECT_EQ(label(plat::Format("0,1,%d", g)), kGroups[g]);
  for (const Case& c : kCases) EXPECT_EQ(label(plat::Format("0,1,%d,%d", c.group, IndexInGroup(c))), c.name);
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});

  const std::vector<Case> all(std::begin(kCases), std::end(kCases));
  const std::vector<std::string> names(std::begin(kGroups), std::end(kGroups));
  const Expected expected = ExpectedWaves(all, names, duration);
  std::vector<std::string> written = WrittenInput();
  EXPECT_EQ(Block(written, "*Unit"), std::vector<std::string>{tf ? "1" : "0"});
  EXPECT_EQ(Mismatches(written, expected), std::vector<std::string>{});
  {
    // The solver input read into a new model, as the import reads it, writes the same lines.
    CVK08Data* read = CreateVK08Data(0);
    EXPECT_EQ(ReadVK08MavFile(read, dir.file("waves.mav").c_str(), 0, 0), 1);
    const std::string again = dir.file("again.mav");
    WriteVK08MavFile(read, again.c_str(), 1);
    std::vector<std::string> lines;
    plat::ReadTextLines(again, lines);
    EXPECT_EQ(Mismatches(lines, expected), std::vector<std::string>{});
    DeleteVK08Data(read);
  }

  // Undo takes the last value typed (the interval of the last case) out of the cell and the
  // solver input, and only that; redo brings it back.
  {
    wxGrid* cases = Grid();
    ASSERT_NE(cases, nullptr);
    Choose(ID_EDIT_UNDO);
    Idle();
    EXPECT_NEAR(Number(cases, 0, casecol::kInterval), kCases[3].interval * 2, 1e-9);
    const std::vector<std::string> undone = Mismatches(WrittenInput(), expected);
    ASSERT_EQ(undone.size(), 1u) << ::testing::PrintToString(undone);
    EXPECT_EQ(undone[0].rfind("*WaveTime: 3,", 0), 0u) << undone[0];
    Choose(ID_EDIT_REDO);
    Idle();
    EXPECT_NEAR(Number(cases, 0, casecol::kInterval), kCases[3].interval, 1e-9);
    EXPECT_EQ(Mismatches(WrittenInput(), expected), std::vector<std::string>{});
  }

  // Saved, closed and opened again: the same solver input, every grid and form as typed.
  ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen());
  EXPECT_EQ(Mismatches(WrittenInput(), expected), std::vector<std::string>{});
  groups = OpenGrid(kTreeInputWaves, "0,0");
  ASSERT_NE(groups, nullptr);
  ASSERT_EQ(groups->GetNumberRows(), 2);
  for (int g = 0; g < 2; ++g) EXPECT_EQ(Text(groups, g, 0), kGroups[g]);
  for (int g = 0; g < 2; ++g) {
    wxGrid* cases = OpenGrid(kTreeInputWaves, plat::Format("0,1,%d", g));
    ASSERT_NE(cases, nullptr);
    for (const Case& c : kCases) {
      if (c.group != g) continue;
      SCOPED_TRACE(c.name);
      const int row = IndexInGroup(c);
      EXPECT_EQ(Text(cases, row, casecol::kName), c.name);
      for (int d = 0; d < 3; ++d)
        EXPECT_EQ(Text(cases, row, casecol::kWaveX + d), c.dirs[d].wave ? c.dirs[d].wave : "指定しない");
      EXPECT_NEAR(Number(cases, row, casecol::kStep), c.step, 1e-9);
      EXPECT_NEAR(Number(cases, row, casecol::kInterval), c.interval, 1e-9);
    }
  }
  for (const Case& c : kCases) {
    ASSERT_NE(OpenGrid(kTreeInputWaves, plat::Format("0,1,%d,%d", c.group, IndexInGroup(c))), nullptr);
    ExpectForm(c);
  }
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
}

// The cases' steps and intervals pasted as a block into their group's grid land in their rows
// and columns, and one undo takes the whole paste back; a block pasted over a form's direction
// rows sets each row's scaling and its value.
TEST_F(TypedWavesTest, PastedBlocksLandInTheirCasesAndDirections) {
  ASSERT_NO_FATAL_FAILURE(OpenNewData());
  CVK08Data* model = Doc()->GetModel();
  const std::string data = dir.file("data/Paste");
  ASSERT_NO_FATAL_FAILURE(SaveAs(data, "Paste"));
  ASSERT_NO_FATAL_FAILURE(PlaceWaves(data));
  wxGrid* groups = OpenGrid(kTreeInputWaves, "0,0");
  ASSERT_NE(groups, nullptr);
  AppendRow(groups);
  EnterCell(groups, 0, 0, kGroups[0]);
  wxGrid* cases = OpenGrid(kTreeInputWaves, "0,1,0");
  ASSERT_NE(cases, nullptr);
  std::vector<Case> typed;
  for (int i = 0; i < 3; ++i) {
    AppendRow(cases);
    Case c = kCases[0];
    c.name = kCases[i].name;
    c.dirs[0] = {kWaves[i], i, 10.5 + i};
    c.dirs[1] = c.dirs[2] = {nullptr, 0, 0};
    // The first case with a Y wave too, for a paste over its two rows.
    if (i == 0) c.dirs[1] = {kWaves[1], 2, 0.5};
    c.timeGiven = false;
    c.kept = true;
    typed.push_back(c);
    EnterCell(cases, i, casecol::kName, c.name);
  }
  ASSERT_EQ(GetVK08WaveCaseDataNum(model, 0), 3);
  for (int i = 0; i < 3; ++i) ASSERT_NO_FATAL_FAILURE(TypeForm(typed[i], i));
  const Expected before = ExpectedWaves(typed, {kGroups[0]}, duration);
  ASSERT_EQ(Mismatches(WrittenInput(), before), std::vector<std::string>{});

  cases = OpenGrid(kTreeInputWaves, "0,1,0");
  ASSERT_NE(cases, nullptr);
  ASSERT_NO_FATAL_FAILURE(Paste(cases, 0, casecol::kStep, "0.0011\t0.021\r\n0.0012\t0.022\r\n0.0013\t0.023\r\n"));
  for (int i = 0; i < 3; ++i) {
    typed[i].step = 0.0011 + 0.0001 * i;
    typed[i].interval = 0.021 + 0.001 * i;
  }
  const Expected after = ExpectedWaves(typed, {kGroups[0]}, duration);
  EXPECT_EQ(Mismatches(WrittenInput(), after), std::vector<std::string>{});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Text(cases, i, casecol::kName), typed[i].name);

  Choose(ID_EDIT_UNDO);
  Idle();
  EXPECT_EQ(Mismatches(WrittenInput(), before), std::vector<std::string>{});
  Choose(ID_EDIT_REDO);
  Idle();
  EXPECT_EQ(Mismatches(WrittenInput(), after), std::vector<std::string>{});

  // The first case's two rows pasted from the scaling column: X to a peak velocity, Y to a peak
  // acceleration. A value under a column that the row's scaling makes read-only is not taken.
  wxGrid* form = OpenGrid(kTreeInputWaves, "0,1,0,0");
  ASSERT_NE(form, nullptr);
  ASSERT_NO_FATAL_FAILURE(
      Paste(form, 0, formcol::kScaling, "最大速度指定\t901\t44.25\t7\r\n最大加速度指定\t321.5\t902\t8\r\n"));
  typed[0].dirs[0] = {kWaves[0], 1, 44.25};
  typed[0].dirs[1] = {kWaves[1], 0, 321.5};
  EXPECT_EQ(Mismatches(WrittenInput(), ExpectedWaves(typed, {kGroups[0]}, duration)), std::vector<std::string>{});
  ExpectForm(typed[0]);
  // What the read-only cells held before stays.
  EXPECT_EQ(Number(Grid(), 0, formcol::kTargetAcc), 10.5);
  EXPECT_EQ(Number(Grid(), 1, formcol::kFactor), 0.5);
}

// A group inserted before another, or deleted before it, leaves every case with its own group:
// the solver input names each case under the name of the group it was typed in, with its waves.
TEST_F(TypedWavesTest, GroupsInsertedAndDeletedKeepEveryCaseWithItsGroup) {
  ASSERT_NO_FATAL_FAILURE(OpenNewData());
  CVK08Data* model = Doc()->GetModel();
  const std::string data = dir.file("data/Rows");
  ASSERT_NO_FATAL_FAILURE(SaveAs(data, "Rows"));
  ASSERT_NO_FATAL_FAILURE(PlaceWaves(data));
  wxGrid* groups = OpenGrid(kTreeInputWaves, "0,0");
  ASSERT_NE(groups, nullptr);
  for (int g = 0; g < 2; ++g) {
    AppendRow(groups);
    EnterCell(groups, g, 0, kGroups[g]);
  }
  // One case in each group, each with a wave of its own.
  std::vector<Case> typed;
  for (int g = 0; g < 2; ++g) {
    wxGrid* cases = OpenGrid(kTreeInputWaves, plat::Format("0,1,%d", g));
    ASSERT_NE(cases, nullptr);
    AppendRow(cases);
    Case c = kCases[g == 0 ? 0 : 3];
    c.group = g;
    EnterCell(cases, 0, casecol::kName, c.name);
    typed.push_back(c);
    ASSERT_NO_FATAL_FAILURE(TypeForm(c, 0));
  }
  std::vector<std::string> names(std::begin(kGroups), std::end(kGroups));
  ASSERT_EQ(Mismatches(WrittenInput(), ExpectedWaves(typed, names, duration)), std::vector<std::string>{});

  // A group inserted before the second: it has no case and takes no number.
  groups = OpenGrid(kTreeInputWaves, "0,0");
  ASSERT_NE(groups, nullptr);
  const PopupSeen insert = PopUpAndChoose(groups, RowPoint(groups, 1), 0);
  ASSERT_TRUE(insert.opened);
  ASSERT_EQ(insert.labels[0], "行挿入");
  Idle();
  ASSERT_EQ(GetVK08WaveGroupDataNum(model), 3);
  groups = Grid();
  EnterCell(groups, 1, 0, "GRP-Mid");
  names.insert(names.begin() + 1, "GRP-Mid");
  typed[1].group = 2;
  EXPECT_EQ(GetVK08WaveCaseDataNum(model, 1), 0);
  EXPECT_EQ(GetVK08WaveCaseDataNum(model, 2), 1);
  EXPECT_EQ(Mismatches(WrittenInput(), ExpectedWaves(typed, names, duration)), std::vector<std::string>{});
  // The case of the third group is the one typed in the second.
  ASSERT_NE(OpenGrid(kTreeInputWaves, "0,1,2,0"), nullptr);
  ExpectForm(typed[1]);

  // The first group deleted: the case of the old second group stays with it.
  groups = OpenGrid(kTreeInputWaves, "0,0");
  ASSERT_NE(groups, nullptr);
  const PopupSeen removed = PopUpAndChoose(groups, RowPoint(groups, 0), 2);
  ASSERT_TRUE(removed.opened);
  ASSERT_EQ(removed.labels[2], "行削除");
  Idle();
  ASSERT_EQ(GetVK08WaveGroupDataNum(model), 2);
  names.erase(names.begin());
  typed.erase(typed.begin());
  typed[0].group = 1;
  EXPECT_EQ(Mismatches(WrittenInput(), ExpectedWaves(typed, names, duration)), std::vector<std::string>{});
  ASSERT_NE(OpenGrid(kTreeInputWaves, "0,1,1,0"), nullptr);
  ExpectForm(typed[0]);

  // Undo brings the first group back with its case, and each case with its group.
  Choose(ID_EDIT_UNDO);
  Idle();
  names.insert(names.begin(), kGroups[0]);
  Case first = kCases[0];
  first.group = 0;
  typed.insert(typed.begin(), first);
  typed[1].group = 2;
  EXPECT_EQ(Mismatches(WrittenInput(), ExpectedWaves(typed, names, duration)), std::vector<std::string>{});
}

// A case dragged onto a case of another group in the navigation tree: the target takes the
// source's waves and times and keeps its name, in the solver input and in its form, which was
// open all along and must not put back what it showed before; one undo takes the copy back.
TEST_F(TypedWavesTest, ACaseDraggedOntoAnotherInTheTreeCopiesItsWavesUnderTheTargetsName) {
  ASSERT_NO_FATAL_FAILURE(OpenNewData());
  const std::string data = dir.file("data/Drag");
  ASSERT_NO_FATAL_FAILURE(SaveAs(data, "Drag"));
  ASSERT_NO_FATAL_FAILURE(PlaceWaves(data));
  wxGrid* groups = OpenGrid(kTreeInputWaves, "0,0");
  ASSERT_NE(groups, nullptr);
  for (int g = 0; g < 2; ++g) {
    AppendRow(groups);
    EnterCell(groups, g, 0, kGroups[g]);
  }
  Case source = kCases[0], target = kCases[3];
  target.name = "C-Target";
  target.group = 1;
  for (const Case* c : {&source, &target}) {
    wxGrid* cases = OpenGrid(kTreeInputWaves, plat::Format("0,1,%d", c->group));
    ASSERT_NE(cases, nullptr);
    AppendRow(cases);
    EnterCell(cases, 0, casecol::kName, c->name);
    ASSERT_NO_FATAL_FAILURE(TypeForm(*c, 0));
  }
  const std::vector<std::string> names(std::begin(kGroups), std::end(kGroups));
  const Expected before = ExpectedWaves({source, target}, names, duration);
  ASSERT_EQ(Mismatches(WrittenInput(), before), std::vector<std::string>{});

  // The target's form is the window shown; the source is dragged onto the target's item.
  ASSERT_NE(OpenGrid(kTreeInputWaves, "0,1,1,0"), nullptr);
  wxTreeCtrl* tree = TreeOf(Frame(), kTreeInputWaves);
  ASSERT_NE(tree, nullptr);
  auto middle = [&](const std::string& key) {
    wxRect rect;
    EXPECT_TRUE(tree->GetBoundingRect(ItemAt(Frame(), kTreeInputWaves, key), rect, true));
    return tree->ClientToScreen(wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
  };
  const wxPoint from = middle("0,1,0,0"), to = middle("0,1,1,0");
  wxUIActionSimulator sim;
  sim.MouseMove(from);
  guitest::Settle(100);
  sim.MouseDown();
  guitest::Settle(100);
  for (int step = 1; step <= 10; ++step) {
    sim.MouseMove(from + (to - from) * step / 10);
    guitest::Settle(30);
  }
  sim.MouseUp();
  guitest::Settle(200);
  Idle();
  Case copied = source;
  copied.name = target.name;
  copied.group = 1;
  const Expected after = ExpectedWaves({source, copied}, names, duration);
  EXPECT_EQ(Mismatches(WrittenInput(), after), std::vector<std::string>{});

  // The target's form shows the copy, and leaving it changes nothing.
  ASSERT_NE(OpenGrid(kTreeInputWaves, "0,1,1,0"), nullptr);
  ExpectForm(copied);
  ASSERT_NE(OpenGrid(kTreeInputWaves, "0,0"), nullptr);
  EXPECT_EQ(Mismatches(WrittenInput(), after), std::vector<std::string>{});

  Choose(ID_EDIT_UNDO);
  Idle();
  EXPECT_EQ(Mismatches(WrittenInput(), before), std::vector<std::string>{});
}

// Every edit of the groups, cases and forms undone one by one back to the new data, then redone
// one by one: each redo gives again the state its undo left, and the last gives the data as typed.
TEST_F(TypedWavesTest, EveryEditUndoneToTheStartIsRedoneToTheEnd) {
  ASSERT_NO_FATAL_FAILURE(OpenNewData());
  CVK08Data* model = Doc()->GetModel();
  const std::string data = dir.file("data/Undo");
  ASSERT_NO_FATAL_FAILURE(SaveAs(data, "Undo"));
  ASSERT_NO_FATAL_FAILURE(PlaceWaves(data));
  // The wave lines of the solver input with the names and counts of every group and case.
  auto state = [&] {
    std::string text;
    const std::vector<std::string> written = WrittenInput();
    for (const char* keyword : {"*Wave", "*Grop", "*Case", "*GropName", "*CaseName", "*WaveData", "*WaveTime", "*CaseWave"})
      for (const std::string& line : Block(written, keyword)) text += std::string(keyword) + " " + line + "\n";
    for (int g = 0; g < GetVK08WaveGroupDataNum(model); ++g) {
      char name[64] = {};
      GetCData2StrData(GetVK08WaveGroupDataItem(model, g), 0, name, sizeof name);
      text += plat::Format("group %d %s:", g, name);
      for (int c = 0; c < GetVK08WaveCaseDataNum(model, g); ++c) {
        GetCData2StrData(GetVK08WaveCaseDataItem(model, g, c), 0, name, sizeof name);
        text += std::string(" ") + name;
      }
      text += "\n";
    }
    return text;
  };
  const std::string start = state();

  wxGrid* groups = OpenGrid(kTreeInputWaves, "0,0");
  ASSERT_NE(groups, nullptr);
  for (int g = 0; g < 2; ++g) {
    AppendRow(groups);
    EnterCell(groups, g, 0, kGroups[g]);
  }
  // The first case of each group.
  const std::vector<Case> all = {kCases[0], kCases[3]};
  for (const Case& c : all) {
    wxGrid* cases = OpenGrid(kTreeInputWaves, plat::Format("0,1,%d", c.group));
    ASSERT_NE(cases, nullptr);
    AppendRow(cases);
    EnterCell(cases, 0, casecol::kName, c.name);
    ASSERT_NO_FATAL_FAILURE(TypeForm(c, 0));
  }
  const std::string end = state();
  const std::vector<std::string> names(std::begin(kGroups), std::end(kGroups));
  ASSERT_EQ(Mismatches(WrittenInput(), ExpectedWaves(all, names, duration)), std::vector<std::string>{});

  std::vector<std::string> undone = {end};
  while (Enabled(ID_EDIT_UNDO) && undone.size() < 200) {
    Choose(ID_EDIT_UNDO);
    Idle();
    undone.push_back(state());
  }
  EXPECT_EQ(undone.back(), start);
  // Every group, case, name, wave and time was an edit of its own.
  EXPECT_GE(undone.size(), 20u);
  for (size_t i = undone.size() - 1; i-- > 0;) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(Enabled(ID_EDIT_REDO));
    Choose(ID_EDIT_REDO);
    Idle();
    ASSERT_EQ(state(), undone[i]);
  }
  EXPECT_FALSE(Enabled(ID_EDIT_REDO));
  EXPECT_EQ(Mismatches(WrittenInput(), ExpectedWaves(all, names, duration)), std::vector<std::string>{});
}

// The lines of a CSV table that begin with `label`, as cells.
std::vector<std::string> CsvRow(const std::vector<std::string>& lines, const std::string& label) {
  for (const std::string& line : lines) {
    const std::vector<std::string> cells = Columns(line);
    if (!cells.empty() && cells[0] == label) return cells;
  }
  return {};
}

// The example building's case and a case of a group added beside it, typed in their forms and
// analysed by the solver programs as built: the response tables of the two groups state the
// group names, times, wave names and input peaks that were typed, each in its own group.
TEST_F(TypedWavesTest, TheResponseTablesOfEachGroupStateItsCasesAsTyped) {
  ASSERT_TRUE(Start());
  Frame()->Raise();
  OpenExampleCopy();
  ASSERT_NE(Doc(), nullptr);
  CVK08Data* model = Doc()->GetModel();
  ASSERT_EQ(GetVK08WaveGroupDataNum(model), 1);
  const std::string data = dir.file("shear3");
  {
    CSeismicWaveInfo* wave = CreateCSeismicWaveInfo();
    ASSERT_EQ(ReadCSeismicWaveInfoFile(wave, (data + "/ELCENTRO.vkwv").c_str()), 1);
    duration = GetCSeismicWaveInfoDoubletData(wave, 1);
    peakAcc = GetCSeismicWaveInfoDoubletData(wave, 3);
    DeleteCSeismicWaveInfo(wave);
    ASSERT_NE(peakAcc, 0.0);
  }

  wxGrid* groups = OpenGrid(kTreeInputWaves, "0,0");
  ASSERT_NE(groups, nullptr);
  EnterCell(groups, 0, 0, "GRP-Main");
  AppendRow(groups);
  EnterCell(groups, 1, 0, "GRP-Extra");
  wxGrid* cases = OpenGrid(kTreeInputWaves, "0,1,1");
  ASSERT_NE(cases, nullptr);
  AppendRow(cases);
  EnterCell(cases, 0, casecol::kName, "CASE-B");
  // The example's case to a peak acceleration, the new one by a factor, each with its own time,
  // step and interval. The record has no peak velocity: its list offers the acceleration and
  // the factor.
  const Case typed[] = {
      {0, "", {{"ELCENTRO", 0, 123.5}, {nullptr, 0, 0}, {nullptr, 0, 0}}, true, 2.5, 0.005, true, 0.01},
      {1, "CASE-B", {{"ELCENTRO", 2, 0.75}, {nullptr, 0, 0}, {nullptr, 0, 0}}, true, 1.5, 0.004, true, 0.02},
  };
  for (const Case& c : typed) {
    wxGrid* form = OpenGrid(kTreeInputWaves, plat::Format("0,1,%d,0", c.group));
    ASSERT_NE(form, nullptr);
    if (Text(form, 0, formcol::kWave) != "ELCENTRO") {
      ASSERT_NO_FATAL_FAILURE(AssignWave(form, 0, "ELCENTRO"));
    }
    form = Grid();
    ChooseInCell(form, 0, formcol::kScaling, c.dirs[0].kind == 0 ? 0 : 1);
    EnterCell(form, 0, formcol::kTargetAcc + c.dirs[0].kind, Typed(c.dirs[0].value));
    if (!dynamic_cast<wxRadioButton*>(Control(kTimeGiven))->GetValue()) ClickControl(Control(kTimeGiven));
    Idle();
    TypeInto(Edit(kTimeEdit), Typed(c.time));
    TypeInto(Edit(kStepEdit), Typed(c.step));
    TypeInto(Edit(kIntervalEdit), Typed(c.interval));
    Idle();
  }

  Choose(ID_FILE_SAVE);
  ASSERT_NO_FATAL_FAILURE(RunToTheResponse());

  const char* const names[] = {"GRP-Main", "GRP-Extra"};
  for (int g = 0; g < 2; ++g) {
    const Case& c = typed[g];
    SCOPED_TRACE(names[g]);
    std::vector<std::string> lines;
    ASSERT_TRUE(plat::ReadTextLines(data + plat::Format("/応答%2d.csv", g + 1), lines));
    EXPECT_EQ(CsvRow(lines, plat::Format("応答解析グループ-%d", g + 1)),
              (std::vector<std::string>{plat::Format("応答解析グループ-%d", g + 1), names[g]}));
    EXPECT_EQ(CsvRow(lines, "ケース番号"), (std::vector<std::string>{"ケース番号", "1"}));
    const std::pair<const char*, double> rows[] = {
        {"解析終了時刻(sec)", c.time},
        {"解析時間間隔(sec)", c.step},
        {"Ｘ-入力地動最大加速度(cm/sec2)", c.dirs[0].kind == 0 ? c.dirs[0].value : c.dirs[0].value * peakAcc},
        {"Ｘ-地震波最大加速度(cm/sec2)", peakAcc},
    };
    for (auto [label, value] : rows) {
      const std::vector<std::string> row = CsvRow(lines, label);
      ASSERT_EQ(row.size(), 2u) << label;
      EXPECT_NEAR(plat::AtoF(row[1]), value, 1e-3 * std::max(1.0, std::fabs(value))) << label;
    }
    const std::vector<std::string> wave = CsvRow(lines, "Ｘ-地震波名");
    ASSERT_EQ(wave.size(), 2u);
    EXPECT_NE(wave[1].find("ELCENTRO"), std::string::npos) << wave[1];
    EXPECT_EQ(CsvRow(lines, "Ｙ-地震波名"), std::vector<std::string>{});
  }
}

// A form left open in its tab while its case is edited in the case grid and its group renamed
// shows the edits and, visited and left, keeps them; a wave removed with Yes leaves the solver
// input, one kept with No stays, and the wave dialog closed without a wave leaves the row as it
// was.
TEST_F(TypedWavesTest, AnOpenFormFollowsEditsElsewhereAndItsRowsLoseOnlyTheWavesRemoved) {
  ASSERT_NO_FATAL_FAILURE(OpenNewData());
  const std::string data = dir.file("data/Open");
  ASSERT_NO_FATAL_FAILURE(SaveAs(data, "Open"));
  ASSERT_NO_FATAL_FAILURE(PlaceWaves(data));
  wxGrid* groups = OpenGrid(kTreeInputWaves, "0,0");
  ASSERT_NE(groups, nullptr);
  AppendRow(groups);
  EnterCell(groups, 0, 0, kGroups[0]);
  wxGrid* cases = OpenGrid(kTreeInputWaves, "0,1,0");
  ASSERT_NE(cases, nullptr);
  AppendRow(cases);
  Case c = kCases[0];
  EnterCell(cases, 0, casecol::kName, c.name);
  ASSERT_NO_FATAL_FAILURE(TypeForm(c, 0));
  std::vector<std::string> names = {kGroups[0]};
  ASSERT_EQ(Mismatches(WrittenInput(), ExpectedWaves({c}, names, duration)), std::vector<std::string>{});

  // The case grid in its own tab: a new name, step and interval.
  cases = OpenGrid(kTreeInputWaves, "0,1,0");
  ASSERT_NE(cases, nullptr);
  c.name = "RENAMED";
  c.step = 0.0011;
  c.interval = 0.033;
  EnterCell(cases, 0, casecol::kStep, Typed(c.step));
  EnterCell(cases, 0, casecol::kInterval, Typed(c.interval));
  EnterCell(cases, 0, casecol::kName, c.name);
  const Expected renamed = ExpectedWaves({c}, names, duration);
  EXPECT_EQ(Mismatches(WrittenInput(), renamed), std::vector<std::string>{});
  ASSERT_NE(OpenGrid(kTreeInputWaves, "0,1,0,0"), nullptr);
  ExpectForm(c);
  EXPECT_EQ(ChildOf(Frame()->GetActiveEditor())->GetWindowText(), std::string(kGroups[0]) + "-RENAMED");
  ClickControl(Edit(kStepEdit));
  Idle();
  ClickControl(Edit(kIntervalEdit));
  Idle();
  groups = OpenGrid(kTreeInputWaves, "0,0");
  ASSERT_NE(groups, nullptr);
  EXPECT_EQ(Mismatches(WrittenInput(), renamed), std::vector<std::string>{});
  EnterCell(groups, 0, 0, "GRP-New");
  names = {"GRP-New"};
  ASSERT_NE(OpenGrid(kTreeInputWaves, "0,1,0,0"), nullptr);
  EXPECT_EQ(ChildOf(Frame()->GetActiveEditor())->GetWindowText(), "GRP-New-RENAMED");

  // "指定しない" on the Y row: No keeps the wave, Yes removes it and its peaks.
  ui.answers = {plat::kIdNo};
  ChooseInCell(Grid(), 1, formcol::kWave, 1);
  Idle();
  EXPECT_EQ(Text(Grid(), 1, formcol::kWave), "WAVY");
  EXPECT_EQ(Mismatches(WrittenInput(), ExpectedWaves({c}, names, duration)), std::vector<std::string>{});
  ui.answers = {plat::kIdYes};
  ChooseInCell(Grid(), 1, formcol::kWave, 1);
  Idle();
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>(2, "選択された地震波を削除します。よろしいですか？"));
  EXPECT_EQ(Text(Grid(), 1, formcol::kWave), "指定しない");
  for (int col : {formcol::kDuration, formcol::kPeakAcc, formcol::kPeakVel}) EXPECT_EQ(Number(Grid(), 1, col), 0.0);
  c.dirs[1] = {nullptr, 0, 0};
  const Expected removed = ExpectedWaves({c}, names, duration);
  EXPECT_EQ(Mismatches(WrittenInput(), removed), std::vector<std::string>{});

  // "地震波の指定" on the X row, the dialog closed without a wave: the row as it was.
  ChooseInCell(Grid(), 0, formcol::kWave, 2);
  ASSERT_TRUE(guitest::RunEventsUntil([] { return TopLevelTitled("地震波ファイルの変換") != nullptr; }, 3000));
  TopLevelTitled("地震波ファイルの変換")->Close();
  ASSERT_TRUE(guitest::RunEventsUntil(
      [&] { return TopLevelTitled("地震波ファイルの変換") == nullptr && Text(Grid(), 0, formcol::kWave) == "WAVX"; }));
  Idle();
  ExpectForm(c);
  EXPECT_EQ(Mismatches(WrittenInput(), removed), std::vector<std::string>{});

  // A wave added to the Z row after the time was typed: the typed time stays, in the form and
  // through the edits that follow.
  ASSERT_NO_FATAL_FAILURE(AssignWave(Grid(), 2, "WAVZ"));
  ChooseInCell(Grid(), 2, formcol::kScaling, 2);
  EnterCell(Grid(), 2, formcol::kFactor, "1.25");
  c.dirs[2] = {"WAVZ", 2, 1.25};
  ExpectForm(c);
  EXPECT_EQ(Mismatches(WrittenInput(), ExpectedWaves({c}, names, duration)), std::vector<std::string>{});
}

// An analysis time typed with more than two decimals: the form opened again in data opened
// again shows it whole, and neither the opening nor a later change of the case rounds it.
TEST_F(TypedWavesTest, ATypedAnalysisTimeKeepsItsDecimalsWhenTheFormOpensAgain) {
  ASSERT_NO_FATAL_FAILURE(OpenNewData());
  const std::string data = dir.file("data/Time");
  ASSERT_NO_FATAL_FAILURE(SaveAs(data, "Time"));
  ASSERT_NO_FATAL_FAILURE(PlaceWaves(data));
  wxGrid* groups = OpenGrid(kTreeInputWaves, "0,0");
  ASSERT_NE(groups, nullptr);
  AppendRow(groups);
  EnterCell(groups, 0, 0, kGroups[0]);
  wxGrid* cases = OpenGrid(kTreeInputWaves, "0,1,0");
  ASSERT_NE(cases, nullptr);
  AppendRow(cases);
  Case c = kCases[0];
  c.time = 17.125;
  EnterCell(cases, 0, casecol::kName, c.name);
  ASSERT_NO_FATAL_FAILURE(TypeForm(c, 0));
  const std::vector<std::string> names = {kGroups[0]};
  ASSERT_EQ(Mismatches(WrittenInput(), ExpectedWaves({c}, names, duration)), std::vector<std::string>{});

  ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen());
  ASSERT_NE(OpenGrid(kTreeInputWaves, "0,1,0,0"), nullptr);
  EXPECT_EQ(EditNumber(kTimeEdit), c.time);
  EXPECT_EQ(Mismatches(WrittenInput(), ExpectedWaves({c}, names, duration)), std::vector<std::string>{});
  EnterCell(Grid(), 0, formcol::kTargetAcc, "270.5");
  c.dirs[0].value = 270.5;
  EXPECT_EQ(EditNumber(kTimeEdit), c.time);
  EXPECT_EQ(Mismatches(WrittenInput(), ExpectedWaves({c}, names, duration)), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Units, TypedWavesTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "tf" : "kN"); });

}  // namespace
}  // namespace frametest
