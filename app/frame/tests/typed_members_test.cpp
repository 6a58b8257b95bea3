// Members typed from new data in the running program, in kN and in tf: a shear frame whose storey
// springs follow rule 9 with the exponent left to its default, and a frame of flexural-shear
// members (one on rule 9 as well) with a spring attached to the first, all yielding under the
// first 5 s of El Centro NS. The analysis is run by the solver programs as built; the solver
// input it wrote holds every value typed, and its tables are those of the same building given
// as solver input text with every member value stated by hand.
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/simplebook.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AnalysisRun.h"
#include "Base1View.h"
#include "Lodric.h"
#include "Morrant.h"
#include "PathDialog.h"
#include "Velkora08Doc.h"
#include "chain/keyword_blocks.h"
#include "frame_fixture.h"
#include "frame_input.h"
#include "guitest.h"
#include "new_data_fixture.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "platform/ui/events.h"
#include "platform/ui/wxtext.h"

namespace frametest {
namespace {

namespace fs = std::filesystem;

constexpr int kTimeStepEdit = 1054;   // wave-case form
constexpr int kNewConversion = 2003;  // wave dialog
constexpr int kAddToAnalysis = 1;
constexpr int kWizardNext = 0x3024;  // wave wizard
constexpr int kWizardFinish = 0x3025;
constexpr double kGravity = 9.80665;

// Grid columns (0-based) of the frame element grid and of the direct-input device grid.
namespace element {
constexpr int kGroup = 1, kType = 2, kReference = 3, kK1 = 5, kEI = 7, kGA = 8;
}
namespace device {
constexpr int kSkeleton = 1, kRule = 2, kF1 = 3, kF2 = 4, kA2 = 5, kA3 = 6, kThirdValue = 8, kShearA2 = 9,
              kShearA3 = 10;
}

// One element of the building, forces in kN (divided by g for the tf data).
struct Element {
  int frame, number;  // frame 0 "S" (storey springs), 1 "M" (members); element from 1
  bool member;        // a flexural-shear member
  double k1, ei, ga;  // a spring's stiffness; a member's EI (kN cm2) and GA (kN)
  int rule, skeleton;
  double f1, f2, a2, a3;
  bool ownExponent;  // false: the third value left to the rule's default
};

// Two storeys of 980 kN, 350 cm each.
const std::vector<Element> kElements = {
    {0, 1, false, 620.0, 0, 0, 9, 2, 95.0, 170.0, 0.31, 0.07, false},
    {0, 2, false, 410.0, 0, 0, 9, 2, 70.0, 120.0, 0.33, 0.06, false},
    {1, 1, true, 0, 4.2e9, 3.3e5, 1, 2, 85.0, 150.0, 0.27, 0.045, false},
    {1, 2, true, 0, 3.6e9, 2.7e5, 9, 2, 60.0, 105.0, 0.29, 0.055, false},
    {1, 3, false, 240.0, 0, 0, 2, 1, 45.0, 0, 0.36, 0, false},
};

// A value as it is typed, in the data's unit: six figures.
std::string Typed(double kN, bool tf) { return plat::Format("%.6g", tf ? kN / kGravity : kN); }

// The member keywords and the lines of the same members given by hand.
const char* const kMemberKeywords[] = {"*FramModl", "*FrElModl", "*FrElStif", "*FrEBStif", "*FrESStif", "*FrElType",
                                       "*FrElYild", "*FrElPlas", "*FrESPlas", "*FrElDuct", "*FrElRest"};

std::string MemberText(bool tf) {
  keywordblocks::Blocks blocks;
  blocks["*FramModl"] = {"1,1,1,10,0", "1,2,2,11,0"};
  for (const Element& e : kElements) {
    const int f = e.frame + 1;
    const std::string at = plat::Format("1,%d,%d,%d,%d,", f, f, e.number, e.number);
    const std::string third = e.rule == 9 ? "0.4" : "0.0";
    if (e.member) {
      blocks["*FrElModl"].push_back(at + "11,0");
      blocks["*FrEBStif"].push_back(at + "1.0," + Typed(e.ei, tf));
      blocks["*FrESStif"].push_back(at + "1.0," + Typed(e.ga, tf));
      blocks["*FrESPlas"].push_back(at + plat::Format("%g,%g,", e.a2, e.a3) + third);
    } else {
      // The spring of frame M belongs to its first member.
      blocks["*FrElModl"].push_back(at + (e.frame == 1 ? "10,1" : "10,0"));
      blocks["*FrElStif"].push_back(at + Typed(e.k1, tf));
      blocks["*FrElPlas"].push_back(at + plat::Format("%g,%g,", e.a2, e.a3) + third);
    }
    blocks["*FrElType"].push_back(at + plat::Format("%d,%d", e.rule, e.skeleton));
    blocks["*FrElYild"].push_back(at + Typed(e.f1, tf) + "," + Typed(e.f2, tf));
  }
  return keywordblocks::Text(kMemberKeywords, blocks);
}

// A solver input with the member keywords' blocks left out and `members` in their place.
std::string WithMembers(const std::string& written, const std::string& members) {
  return keywordblocks::Replaced(written, kMemberKeywords, members);
}

// The lines of a keyword's block.
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& keyword) {
  std::vector<std::string> section;
  auto at = std::find(lines.begin(), lines.end(), keyword);
  if (at == lines.end()) return section;
  for (++at; at < lines.end() && !at->empty() && (*at)[0] != '*'; ++at) section.push_back(*at);
  return section;
}

// The numbers of a line after its first `skip` columns.
std::vector<double> Numbers(const std::string& line, size_t skip) {
  std::vector<double> numbers;
  size_t from = 0, column = 0;
  for (;;) {
    const size_t comma = line.find(',', from);
    if (column++ >= skip) numbers.push_back(plat::AtoF(line.substr(from, comma - from)));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return numbers;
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

class TypedMembersTest : public NewDataFrameTest, public ::testing::WithParamInterface<bool> {
 protected:
  std::string Text(wxGrid* grid, int row, int col) const { return plat::ui::FromWx(grid->GetCellValue(row, col)); }
  // Picks `text` from a choice cell's list, whatever the cell shows; the cell shows it afterwards.
  void PickInCell(wxGrid* grid, int row, int col, const std::vector<std::string>& list, const std::string& text) {
    ChooseInCell(grid, row, col, static_cast<int>(std::find(list.begin(), list.end(), text) - list.begin()));
    ASSERT_EQ(Text(grid, row, col), text);
  }

  // The wave: a group and a case from their grids' menus, the record converted by the wizard,
  // analysed in steps of 0.01 s.
  void AddCaseOfTheRecord(const std::string& data) {
    wxGrid* groups = OpenGrid(kTreeInputWaves, "0,0");
    ASSERT_NE(groups, nullptr);
    AppendRow(groups);
    EnterCell(groups, 0, 0, "G1");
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
      const std::pair<int, const char*> fields[] = {{2006, "2"}, {2007, "9"}, {2008, "1"}, {2009, "12"}, {2010, "251"}, {2011, "0.02"}, {2013, "980.665"}};
      for (auto [id, text] : fields) TypeInto(PageControl(sheet, id), text);
      ClickControl(sheet.FindWindow(kWizardNext));
      ClickControl(sheet.FindWindow(kWizardNext));
      WhenModalTitled("地震波データの保存", [](wxDialog& save) { ClickToEnd(save.FindWindow(wxID_OK)); });
      finished = true;
      ClickToEnd(sheet.FindWindow(kWizardFinish));
    });
    ClickControl(waves->FindWindow(kNewConversion));
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return finished && waves->FindWindow(kAddToAnalysis)->IsEnabled(); }));
    ClickControl(waves->FindWindow(kAddToAnalysis));
    Idle();
    ASSERT_TRUE(plat::FileExists(data + "/ELCENTRO.vkwv"));
    TypeInto(Edit(kTimeStepEdit), "0.01");
  }

  void SaveAndRun() {
    Choose(ID_FILE_SAVE);
    RunToTheResponse();
  }

  // The solver input `input` (named as the run names it) through the solver programs and the
  // desktop's CSV export in a solver folder of its own, with the wave records of the run.
  void RunReference(const std::string& folder, const std::string& inputName, const std::string& input) {
    const std::string solver = folder + "/Solv", work = folder + "/work", waves = folder + "/waves";
    for (const std::string& d : {solver, work, waves}) fs::create_directories(d);
    for (const auto& entry : fs::directory_iterator(SOLVER_DATA))
      fs::copy_file(entry.path(), fs::path(solver) / entry.path().filename());
    for (const auto& entry : fs::directory_iterator(Doc()->GetApp()->GetSolverWaveFolder()))
      fs::copy_file(entry.path(), fs::path(waves) / entry.path().filename());
    testsupport::WriteBytes(folder + "/" + inputName, input);
    testsupport::WriteBytes(solver + "/VELKORA5.KX5",
                            "*Data\r\n" + folder + "\r\n*Work\r\n" + work + "\r\n*Inpt\r\n" + inputName + "\r\n");
    testsupport::WriteBytes(solver + "/VELKWAVE.KX5", "*Work\r\n" + waves + "\r\n");
    for (const char* program : {SOLVER_CAVELL, SOLVER_MODRIN, SOLVER_TARROW}) {
      const int status = std::system(("cd '" + solver + "' && '" + program + "' </dev/null >>'" + folder +
                                      "/console.txt' 2>&1")
                                         .c_str());
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << testsupport::ReadBytes(folder + "/console.txt");
    }
    const std::string back = plat::CurrentDirectory();
    plat::SetCurrentDirectory(solver);
    EXPECT_EQ(CResultExporters().WriteCsvTables(folder), 0);
    plat::SetCurrentDirectory(back);
  }
};

TEST_P(TypedMembersTest, AYieldingFlexuralShearFrameAndRule9MembersRunAsGivenByHand) {
  const bool tf = GetParam();
  ASSERT_NO_FATAL_FAILURE(OpenNewData(tf));
  CVK08Data* model = Doc()->GetModel();

  // Two storeys and two X frames.
  TypeInto(Edit(IDC_BASE_STORIES), "2");
  TypeInto(Edit(IDC_BASE_FRAMES_X), "2");
  Idle();
  ASSERT_EQ(GetVK08FramDataNum(model, 1), 2);
  const std::string data = dir.file(tf ? "data/MembersTf" : "data/MembersKn"), name = tf ? "MembersTf" : "MembersKn";
  ASSERT_NO_FATAL_FAILURE(SaveAs(data, name));

  // The floors, top first: 700 and 350 cm above the base, 980 kN each.
  wxGrid* floors = OpenGrid(kTreeBuildingStructure, "0,2,0");
  ASSERT_NE(floors, nullptr);
  EXPECT_EQ(plat::ui::FromWx(floors->GetColLabelValue(3)), tf ? "重量X(tf)" : "重量X(kN)");
  EnterCell(floors, 0, 0, "RF");
  EnterCell(floors, 1, 0, "2F");
  EnterCell(floors, 0, 1, "700");
  EnterCell(floors, 1, 1, "350");
  for (int row : {0, 1})
    for (int col : {3, 4}) EnterCell(floors, row, col, Typed(980.0, tf));

  // The frames: S of storey springs, M of members with the modeller flag and a third element.
  wxGrid* frames = OpenGrid(kTreeBuildingStructure, "0,3");
  ASSERT_NE(frames, nullptr);
  EnterCell(frames, 0, 0, "S");
  EnterCell(frames, 1, 0, "M");
  ClickCell(frames, 1, 1);  // モデラー
  Idle();
  EnterCell(frames, 1, 2, "3");
  ASSERT_EQ(GetCData2LongData(GetCData2ExtData(GetVK08FramData(model, 1), 1), 1), 1);
  ASSERT_EQ(GetVK08FramElementNum(model, 1, 1), 3);

  // The elements of each frame, top first (grid row r shows element count - r).
  for (int f : {0, 1}) {
    ASSERT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, "0,3"));
    wxGrid* elements = OpenGrid(kTreeBuildingStructure, plat::Format("0,3,%d,0", f));
    ASSERT_NE(elements, nullptr);
    const int count = elements->GetNumberRows();
    for (const Element& e : kElements) {
      if (e.frame != f) continue;
      const int row = count - e.number;
      if (e.member) {
        ASSERT_NO_FATAL_FAILURE(PickInCell(elements, row, element::kType, {"せん断型", "曲げせん断型"}, "曲げせん断型"));
        EnterCell(elements, row, element::kEI, Typed(e.ei, tf));
        EnterCell(elements, row, element::kGA, Typed(e.ga, tf));
      } else {
        EnterCell(elements, row, element::kK1, Typed(e.k1, tf));
      }
    }
    if (f == 1) {
      // The third element: in the first storey's group, the spring of the first member.
      ChooseInCell(elements, 0, element::kGroup, 0);
      ASSERT_NO_FATAL_FAILURE(PickInCell(elements, 0, element::kReference, {"－", "1", "2"}, "1"));
    }
    guitest::ExpectLaidOut(Frame(), guitest::OutputFolder() + plat::Format("/typed-members-%s-elements-%d.png", tf ? "tf" : "kN", f));
  }

  // Their devices: the rule, the skeleton and its values; the third value left empty.
  for (int f : {0, 1}) {
    ASSERT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, "0,3"));
    wxGrid* devices = OpenGrid(kTreeBuildingStructure, plat::Format("0,3,%d,0_100", f));
    ASSERT_NE(devices, nullptr);
    ASSERT_EQ(plat::ui::FromWx(devices->GetColLabelValue(device::kShearA2)), "せん断ばねの第2剛性低下率");
    const int count = devices->GetNumberRows();
    for (const Element& e : kElements) {
      if (e.frame != f) continue;
      SCOPED_TRACE(plat::Format("frame %d element %d", f, e.number));
      const int row = count - e.number;
      static const std::vector<std::string> kSkeletons = {"(線形)", "バイリニア", "トリリニア"};
      ASSERT_NO_FATAL_FAILURE(PickInCell(devices, row, device::kSkeleton, kSkeletons, kSkeletons[e.skeleton]));
      EnterCell(devices, row, device::kRule, std::to_string(e.rule));
      EXPECT_EQ(plat::AtoF(Text(devices, row, device::kThirdValue)), e.rule == 9 ? 0.4 : 0.0)
          << "the rule's default exponent shows as the rule is typed";
      EnterCell(devices, row, device::kF1, Typed(e.f1, tf));
      if (e.skeleton == 2) EnterCell(devices, row, device::kF2, Typed(e.f2, tf));
      // A member's nonlinear spring is its shear spring: the ratios go into its own columns,
      // which only a member's row takes.
      EXPECT_EQ(devices->IsReadOnly(row, device::kShearA2), !e.member);
      EnterCell(devices, row, e.member ? device::kShearA2 : device::kA2, plat::Format("%g", e.a2));
      if (e.skeleton == 2) EnterCell(devices, row, e.member ? device::kShearA3 : device::kA3, plat::Format("%g", e.a3));
    }
    guitest::ExpectLaidOut(Frame(), guitest::OutputFolder() + plat::Format("/typed-members-%s-devices-%d.png", tf ? "tf" : "kN", f));
  }

  // Modal damping of 2 % in the first two modes, and the wave.
  wxGrid* modes = OpenGrid(kTreeBuildingStructure, "0,8,0");
  ASSERT_NE(modes, nullptr);
  EnterCell(modes, 0, 0, "0.02");
  EnterCell(modes, 1, 0, "0.02");
  ASSERT_NO_FATAL_FAILURE(AddCaseOfTheRecord(data));
  ASSERT_NO_FATAL_FAILURE(SaveAndRun());

  // The solver input the run wrote: the unit, and every typed value where the solvers read it.
  const std::string input = data + "/" + name + ".mav13";
  std::vector<std::string> lines;
  ASSERT_TRUE(plat::ReadTextLines(input, lines));
  EXPECT_EQ(Section(lines, "*Unit"), std::vector<std::string>{tf ? "1" : "0"});
  const std::vector<std::string> types = Section(lines, "*FrElType"), plastic = Section(lines, "*FrElPlas"),
                                 shear = Section(lines, "*FrESPlas"), yields = Section(lines, "*FrElYild");
  ASSERT_EQ(types.size(), kElements.size());
  for (size_t i = 0; i < kElements.size(); ++i) {
    const Element& e = kElements[i];
    SCOPED_TRACE(types[i]);
    EXPECT_EQ(Numbers(types[i], 5), (std::vector<double>{double(e.rule), double(e.skeleton)}));
    const std::vector<double> ratios = Numbers(e.member ? shear[i] : plastic[i], 5);
    ASSERT_EQ(ratios.size(), 3u);
    EXPECT_EQ(ratios[0], e.a2);
    EXPECT_EQ(ratios[1], e.skeleton == 2 ? e.a3 : 0.0);
    EXPECT_EQ(ratios[2], e.rule == 9 ? 0.4 : 0.0) << "the exponent of rule 9";
    EXPECT_EQ(Numbers(yields[i], 5)[0], plat::AtoF(Typed(e.f1, tf)));
  }

  // The same building with its members given by hand: the same tables.
  std::string written = testsupport::ReadBytes(input);
  const std::string reference = dir.file("reference");
  ASSERT_NO_FATAL_FAILURE(RunReference(reference, name + ".mav13", WithMembers(written, MemberText(tf))));
  for (const std::string table : {"入力.csv", "固有.csv", "応答 1.csv"}) {
    SCOPED_TRACE(table);
    ASSERT_TRUE(plat::FileExists(data + "/" + table));
    EXPECT_TRUE(testsupport::ReadBytes(data + "/" + table) == testsupport::ReadBytes(reference + "/" + table));
  }
  // Every member yields: its force passes its first break point.
  const std::string table = data + "/応答 1.csv";
  for (const Element& e : kElements) {
    const std::string row = plat::Format("%s-%dEL", e.frame == 0 ? "S" : "M", e.number);
    EXPECT_GT(CsvValue(table, tf ? "最大せん断力(tf)" : "最大せん断力(kN)", row), plat::AtoF(Typed(e.f1, tf))) << row;
  }
}

INSTANTIATE_TEST_SUITE_P(Units, TypedMembersTest, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "tf" : "kN"); });

}  // namespace
}  // namespace frametest
