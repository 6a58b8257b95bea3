// A building made from new data in the running program, as the engineer makes it: the counts on
// the basic-data form, values typed into the grids, rows added from the grids' menus, a device
// picked from the damper catalogue, a record converted by the wave wizard, the conditions set,
// the analysis run by the solver programs as built, then saved, closed and opened again. The
// roof's largest displacement in the CSV table is checked against the test's own integration.
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/simplebook.h>
#include <wx/textctrl.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildFrame.h"
#include "Lodric.h"
#include "Morrant.h"
#include "PathDialog.h"
#include "Velkora08Doc.h"
#include "frame_fixture.h"
#include "frame_input.h"
#include "guitest.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "platform/ui/events.h"
#include "platform/ui/wxtext.h"

namespace frametest {
namespace {

namespace fs = std::filesystem;

// Controls of the program's windows, by their ids.
constexpr int kStoriesEdit = 1017;       // basic-data form
constexpr int kFramesXEdit = 1019;
constexpr int kTimeStepEdit = 1054;      // wave-case form
constexpr int kRayleighButton = 1083;    // damping form: Rayleigh damping from two modes
constexpr int kResponseButton = 1065;    // analysis dialog: up to the response
constexpr int kNewConversion = 2003;     // wave dialog
constexpr int kAddToAnalysis = 1;
constexpr int kWizardNext = 0x3024;      // wave wizard
constexpr int kWizardFinish = 0x3025;
constexpr int kCatalogueModels = 1001;   // damper catalogue
constexpr int kCatalogueStrokes = 1002;
constexpr int kCatalogueCopy = 1003;

// The building: two storeys of 980 kN (a mass of 1 kN s2/cm), storey stiffnesses 1500 and
// 1000 kN/cm from the ground up, Rayleigh damping of 2 % in both modes, the first 5 s of the
// El Centro NS record (in g) in steps of 0.01 s.
constexpr double kMass = 980.0 / 980.0;
constexpr std::array<double, 2> kStiffness = {1500.0, 1000.0};
constexpr double kDamping = 0.02;
constexpr double kStep = 0.01;
constexpr double kGravity = 980.665;
constexpr const char* kRecord = "elcentro-ns-5s.txt";

// The record's accelerations (cm/s2): columns 9 to 20 of each line after the heading.
std::vector<double> Record(const std::string& path) {
  std::vector<std::string> lines;
  plat::ReadTextLines(path, lines);
  std::vector<double> samples;
  for (size_t i = 1; i < lines.size(); ++i)
    if (lines[i].size() >= 20) samples.push_back(plat::AtoF(lines[i].substr(8, 12)) * kGravity);
  return samples;
}

// The roof's largest displacement (cm) relative to the ground by the textbook Newmark method
// (average acceleration) on the 2 x 2 system, from rest, the ground taken linearly between the
// record's samples of 0.02 s.
double RoofPeak(const std::vector<double>& ground, double end) {
  using Matrix = std::array<std::array<double, 2>, 2>;
  const double k1 = kStiffness[0], k2 = kStiffness[1];
  const Matrix K = {{{k1 + k2, -k2}, {-k2, k2}}};
  // Natural frequencies of K u = w2 m u in closed form.
  const double trace = (k1 + 2 * k2) / kMass, det = k1 * k2 / (kMass * kMass);
  const double w1 = std::sqrt((trace - std::sqrt(trace * trace - 4 * det)) / 2);
  const double w2 = std::sqrt((trace + std::sqrt(trace * trace - 4 * det)) / 2);
  // C = a M + b K with the same ratio in both modes.
  const double a = 2 * kDamping * w1 * w2 / (w1 + w2), b = 2 * kDamping / (w1 + w2);
  Matrix C{};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) C[i][j] = b * K[i][j] + (i == j ? a * kMass : 0.0);
  auto groundAt = [&](double t) {
    const double x = t / 0.02;
    const size_t i = static_cast<size_t>(x);
    if (i + 1 >= ground.size()) return ground.back();
    return ground[i] + (x - static_cast<double>(i)) * (ground[i + 1] - ground[i]);
  };
  const double beta = 0.25, gamma = 0.5, dt = kStep;
  Matrix Kh{};
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      Kh[i][j] = K[i][j] + gamma / (beta * dt) * C[i][j] + (i == j ? kMass / (beta * dt * dt) : 0.0);
  const double det2 = Kh[0][0] * Kh[1][1] - Kh[0][1] * Kh[1][0];
  std::array<double, 2> u{}, v{}, acc{};
  double peak = 0;
  const long steps = std::lround(end / dt);
  for (long s = 1; s <= steps; ++s) {
    const double p = -kMass * groundAt(static_cast<double>(s) * dt);
    std::array<double, 2> rhs{};
    for (int i = 0; i < 2; ++i) {
      rhs[i] = p + kMass * (u[i] / (beta * dt * dt) + v[i] / (beta * dt) + (0.5 / beta - 1) * acc[i]);
      for (int j = 0; j < 2; ++j)
        rhs[i] += C[i][j] * (gamma / (beta * dt) * u[j] + (gamma / beta - 1) * v[j] +
                             dt * (gamma / (2 * beta) - 1) * acc[j]);
    }
    const std::array<double, 2> next = {(rhs[0] * Kh[1][1] - Kh[0][1] * rhs[1]) / det2,
                                        (Kh[0][0] * rhs[1] - Kh[1][0] * rhs[0]) / det2};
    std::array<double, 2> accNext{}, vNext{};
    for (int i = 0; i < 2; ++i) {
      accNext[i] = (next[i] - u[i]) / (beta * dt * dt) - v[i] / (beta * dt) - (0.5 / beta - 1) * acc[i];
      vNext[i] = v[i] + dt * ((1 - gamma) * acc[i] + gamma * accNext[i]);
    }
    u = next, v = vNext, acc = accNext;
    peak = std::max(peak, std::fabs(u[1]));
  }
  return peak;
}

// The value of the row `label` under the heading that begins with `heading` in a CSV table.
double CsvValue(const std::string& path, const std::string& heading, const std::string& label) {
  std::vector<std::string> lines;
  plat::ReadTextLines(path, lines);
  bool under = false;
  for (const std::string& line : lines) {
    if (line.rfind(heading, 0) == 0) under = true;
    if (under && line.rfind(label + ",", 0) == 0) return plat::AtoF(line.substr(label.size() + 1));
  }
  return -1;
}

// What a data set holds, as the solver input text and the tables the text leaves out.
struct Kept {
  std::vector<std::string> mav;
  std::string catalogueType;
  int restDevice = 0;
};

class NewBuildingTest : public FrameTest {
 protected:
  NewBuildingTest() {
    // The solver folder of the install: the programs as built and their data; the catalogue.
    const fs::path solver = install() + "/Solv";
    for (const char* program : {SOLVER_CAVELL, SOLVER_MODRIN, SOLVER_TARROW})
      fs::create_symlink(program, solver / fs::path(program).filename());
    for (const auto& entry : fs::directory_iterator(SOLVER_DATA))
      fs::copy_file(entry.path(), solver / entry.path().filename());
    const fs::path catalogue = install() + "/Setting/Catalog";
    fs::create_directories(catalogue);
    for (const auto& entry : fs::directory_iterator(CATALOGUE_DATA))
      fs::copy_file(entry.path(), catalogue / entry.path().filename());
    fs::create_directories(dir.file("record"));
    fs::copy_file(std::string(SUITE_TEST_DATA) + "/" + kRecord, dir.file(std::string("record/") + kRecord));
    // Posted messages reach their windows, as in the program.
    oldPost = plat::SetPostMessageHandler(plat::ui::PostToWindow);
  }
  ~NewBuildingTest() override { plat::SetPostMessageHandler(oldPost); }

  // A menu command, as the engineer can choose it: only when the enable pass leaves it on.
  void Choose(int id) {
    Idle();
    ASSERT_TRUE(Enabled(id)) << id;
    Command(id);
    Idle();
  }
  wxWindow* Control(int id) const { return Frame()->GetActiveEditor()->FindWindow(id); }
  wxTextCtrl* Edit(int id) const { return dynamic_cast<wxTextCtrl*>(Control(id)); }
  wxGrid* Grid() const { return FindChild<wxGrid>(Frame()->GetActiveEditor()); }
  // Opens the editor window of a tree item with a click and gives its grid.
  wxGrid* OpenGrid(NavigationTreeSlot slot, const std::string& pos) {
    if (!ClickItem(Frame(), slot, pos)) return nullptr;
    Idle();
    return Grid();
  }
  // Adds a row to a grid from its context menu.
  void AppendRow(wxGrid* grid) {
    const PopupSeen seen = PopUpAndChoose(grid, GridHeader(grid), 1);
    ASSERT_EQ(seen.labels.size(), 5u);
    EXPECT_EQ(seen.labels[1], "行追加");
    EXPECT_TRUE(seen.enabled[1]);
    Idle();
  }
  std::string Shot(const std::string& name) const { return guitest::OutputFolder() + "/new-building-" + name + ".png"; }

  Kept Held() {
    Kept kept;
    CVK08Data* model = Doc()->GetModel();
    const std::string text = dir.file("held.mav");
    WriteVK08MavFile(model, text.c_str(), 1);
    plat::ReadTextLines(text, kept.mav);
    if (CData2* rest = GetCData2ExtData(GetVK08RestData(model), 0)) {
      char type[256] = {};
      GetCData2StrData(rest, 10, type, sizeof type);
      kept.catalogueType = type;
      kept.restDevice = GetCData2LongData(rest, 2);
    }
    return kept;
  }

  plat::PostMessageHandler oldPost;
};

// A control of the page the wizard shows.
template <class T = wxTextCtrl>
T* PageControl(wxDialog& sheet, int id) {
  auto* book = FindChild<wxSimplebook>(&sheet);
  return book && book->GetCurrentPage() ? dynamic_cast<T*>(book->GetCurrentPage()->FindWindow(id)) : nullptr;
}

TEST_F(NewBuildingTest, TwoStoreysFromNewDataToTheResponseAndBack) {
  ASSERT_TRUE(Start());
  Frame()->Raise();
  Choose(ID_FILE_NEW);
  ASSERT_NE(Doc(), nullptr);
  ASSERT_EQ(Frame()->GetActiveEditor()->GetInView1No(), 0);

  // The counts: two storeys (the floors and element groups follow), one X frame.
  TypeInto(Edit(kStoriesEdit), "2");
  TypeInto(Edit(kFramesXEdit), "1");
  Idle();
  CVK08Data* model = Doc()->GetModel();
  EXPECT_EQ(GetVK08FlorDataNum(model), 2);
  EXPECT_EQ(GetVK08FramDataNum(model, 1), 1);

  // Saved early, so that the wave is kept beside the data.
  const std::string data = dir.file("data/Bldg2");
  WhenModalTitled("", [&](wxDialog& dialog) {
    TypeInto(dynamic_cast<wxTextCtrl*>(dialog.FindWindow(IDC_NAME_EDIT)), "Bldg2");
    TypeInto(dynamic_cast<wxTextCtrl*>(dialog.FindWindow(IDC_PATH_EDIT)), data);
    ClickToEnd(dialog.FindWindow(wxID_OK));
  });
  Choose(ID_FILE_SAVE_AS);
  ASSERT_EQ(Doc()->GetPathName(), data + "/Bldg2.vkpd");

  // The floors, top first: names, heights and weights.
  wxGrid* floors = OpenGrid(kTreeBuildingStructure, "0,2,0");
  ASSERT_NE(floors, nullptr);
  EnterCell(floors, 0, 0, "RF");
  EnterCell(floors, 1, 0, "2F");
  EnterCell(floors, 0, 1, "7.0");
  EnterCell(floors, 1, 1, "3.5");
  for (int row : {0, 1})
    for (int col : {3, 4}) EnterCell(floors, row, col, "980");

  // The storeys' stiffnesses in the frame's elements, top first.
  ASSERT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, "0,3"));
  wxGrid* elements = OpenGrid(kTreeBuildingStructure, "0,3,0,0");
  ASSERT_NE(elements, nullptr);
  EnterCell(elements, 0, 5, "1000");
  EnterCell(elements, 1, 5, "1500");

  // The damping ratio of the first two modes.
  wxGrid* modes = OpenGrid(kTreeBuildingStructure, "0,8,0");
  ASSERT_NE(modes, nullptr);
  EnterCell(modes, 0, 0, "0.02");
  EnterCell(modes, 1, 0, "0.02");

  // A catalogue device as a special restoring force: a row of its own, the catalogue device
  // among the isolators, its type from the damper catalogue.
  wxGrid* rests = OpenGrid(kTreeBuildingStructure, "0,9");
  ASSERT_NE(rests, nullptr);
  AppendRow(rests);
  ASSERT_EQ(GetVK08RestDataNum(model), 1);
  EnterCell(rests, 0, 0, "ISO1");
  ChooseInCell(rests, 0, 1, 0);
  ChooseInCell(rests, 0, 2, 1);
  Idle();
  EXPECT_EQ(plat::ui::FromWx(rests->GetCellValue(0, 2)), "カタログ装置");
  wxGrid* device = OpenGrid(kTreeBuildingStructure, "0,9,0");
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(Frame()->GetActiveEditor()->GetInView1No(), 37);
  ChooseInCell(device, 0, 1, 0);
  ASSERT_TRUE(guitest::RunEventsUntil([] { return TopLevelTitled("カタログ") != nullptr; }, 3000));
  wxWindow* catalogue = TopLevelTitled("カタログ");
  ClickCell(dynamic_cast<wxGrid*>(catalogue->FindWindow(kCatalogueModels)), 2, 0);
  ClickCell(dynamic_cast<wxGrid*>(catalogue->FindWindow(kCatalogueStrokes)), 0, 3);
  EXPECT_TRUE(guitest::SaveScreenshot(Shot("catalogue"), nullptr));
  ClickControl(catalogue->FindWindow(kCatalogueCopy));
  Idle();
  EXPECT_EQ(TopLevelTitled("カタログ"), nullptr);
  EXPECT_EQ(plat::ui::FromWx(device->GetCellValue(0, 1)), "EXA-152-200");
  EXPECT_EQ(Held().catalogueType, "EXA-152-200");
  EXPECT_TRUE(guitest::SaveScreenshot(Shot("device-grid"), Frame()));

  // The wave: a group and a case added from their grids' menus, the record converted by the
  // wizard as a fixed-width file whose acceleration starts in column 9.
  wxGrid* groups = OpenGrid(kTreeInputWaves, "0,0");
  ASSERT_NE(groups, nullptr);
  AppendRow(groups);
  EnterCell(groups, 0, 0, "G1");
  ASSERT_EQ(GetVK08WaveGroupDataNum(model), 1);
  wxGrid* cases = OpenGrid(kTreeInputWaves, "0,1,0");
  ASSERT_NE(cases, nullptr);
  AppendRow(cases);
  EnterCell(cases, 0, 0, "CASE1");
  wxGrid* directions = OpenGrid(kTreeInputWaves, "0,1,0,0");
  ASSERT_NE(directions, nullptr);
  ChooseInCell(directions, 0, 0, 1);  // 地震波の指定
  ASSERT_TRUE(guitest::RunEventsUntil([] { return TopLevelTitled("地震波ファイルの変換") != nullptr; }, 3000));
  wxWindow* waves = TopLevelTitled("地震波ファイルの変換");
  bool finished = false;
  WhenModalTitled("地震波の情報", [&](wxDialog& sheet) {
    TypeInto(PageControl(sheet, 2006), "ELCENTRO");
    ClickControl(sheet.FindWindow(kWizardNext));
    TypeInto(PageControl(sheet, 2006), dir.file(std::string("record/") + kRecord));
    ClickControl(PageControl<wxRadioButton>(sheet, 2019));  // 固定長
    ClickControl(sheet.FindWindow(kWizardNext));
    // Start row, start column, values per line, digits, count, time step, scale.
    const std::pair<int, const char*> fields[] = {{2006, "2"},   {2007, "9"},    {2008, "1"},      {2009, "12"},
                                                  {2010, "251"}, {2011, "0.02"}, {2013, "980.665"}};
    for (auto [id, text] : fields) TypeInto(PageControl(sheet, id), text);
    ClickControl(sheet.FindWindow(kWizardNext));
    ClickControl(sheet.FindWindow(kWizardNext));
    EXPECT_TRUE(guitest::SaveScreenshot(Shot("wizard"), &sheet));
    WhenModalTitled("地震波データの保存", [](wxDialog& save) { ClickToEnd(save.FindWindow(wxID_OK)); });
    finished = true;
    ClickToEnd(sheet.FindWindow(kWizardFinish));
  });
  ClickControl(waves->FindWindow(kNewConversion));
  ASSERT_TRUE(guitest::RunEventsUntil([&] { return finished && waves->FindWindow(kAddToAnalysis)->IsEnabled(); }));
  ClickControl(waves->FindWindow(kAddToAnalysis));
  Idle();
  EXPECT_EQ(TopLevelTitled("地震波ファイルの変換"), nullptr);
  EXPECT_EQ(plat::ui::FromWx(directions->GetCellValue(0, 0)), "ELCENTRO");
  EXPECT_TRUE(plat::FileExists(data + "/ELCENTRO.vkwv"));
  TypeInto(Edit(kTimeStepEdit), "0.01");

  // The conditions: Rayleigh damping.
  ASSERT_TRUE(ClickItemLabelled(Frame(), kTreeCalcConditions, "減衰の指定条件"));
  Idle();
  ClickControl(Control(kRayleighButton));
  Idle();

  // Saved, then run up to the response with the CSV tables.
  Choose(ID_FILE_SAVE);
  EXPECT_FALSE(Doc()->IsModified());
  std::vector<std::string> errors;
  WhenModalTitled("エラー", [&](wxDialog& dialog) {
    if (auto* list = FindChild<wxListBox>(&dialog))
      for (const wxString& line : list->GetStrings()) errors.push_back(plat::ui::FromWx(line));
    ClickToEnd(dialog.FindWindow(wxID_OK));
  });
  WhenModalTitled("解析指定", [&](wxDialog& dialog) {
    ClickControl(dialog.FindWindow(kResponseButton));
    ClickToEnd(dialog.FindWindow(wxID_OK));
  });
  Choose(ID_RUN_ANALYSIS);
  EXPECT_EQ(errors, std::vector<std::string>{});
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
  EXPECT_EQ(ui.Texts(testsupport::UiEvent::kStatus).back(), "解析が終了しました");

  // The roof's largest displacement against the test's own integration of the same building.
  const std::string table = data + "/応答 1.csv";
  ASSERT_TRUE(plat::FileExists(table));
  const double peak = RoofPeak(Record(dir.file(std::string("record/") + kRecord)), 5.0);
  ASSERT_GT(peak, 1.0);
  // The table prints five figures.
  EXPECT_NEAR(CsvValue(table, "最大変位(cm:rad)", "Ｘ-RF"), peak, 1e-4);

  // Saved, closed and opened again: every value is there.
  const Kept before = Held();
  EXPECT_EQ(before.restDevice, 2);
  Choose(ID_FILE_SAVE);
  Choose(ID_FILE_CLOSE);
  ASSERT_EQ(Doc(), nullptr);
  ui.open_choices = {data + "/Bldg2.vkpd"};
  Choose(ID_FILE_OPEN);
  ASSERT_NE(Doc(), nullptr);
  const Kept after = Held();
  EXPECT_EQ(after.mav, before.mav);
  EXPECT_EQ(after.catalogueType, before.catalogueType);
  EXPECT_EQ(after.restDevice, before.restDevice);
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
}

}  // namespace
}  // namespace frametest
