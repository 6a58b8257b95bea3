// The way of an engineer new to the program, the guide in hand: new data of two storeys, a frame
// of flexural-shear members with a spring attached to the first, each step taken as the guide
// says, in the real frame through the tree, the grids' cells and their menus. What the grids
// say and offer on the way is checked where the engineer meets it; every grid and dialog
// touched is saved as a picture in the test's work folder.
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Base1View.h"
#include "Lodric.h"
#include "Morrant.h"
#include "PathDialog.h"
#include "Velkora08Doc.h"
#include "frame_fixture.h"
#include "frame_input.h"
#include "guitest.h"
#include "platform/textfile.h"
#include "platform/ui/events.h"
#include "platform/ui/wxtext.h"

namespace frametest {
namespace {

// Columns (0-based) of the frame grid, the frame element grid and the direct-input grid.
namespace frame {
constexpr int kModeller = 1, kCount = 2;
}
namespace element {
constexpr int kGroup = 1, kType = 2, kReference = 3, kRest = 4, kK1 = 5, kEI = 7, kGA = 8;
}
namespace device {
constexpr int kSkeleton = 1, kRule = 2, kF1 = 3, kF2 = 4, kA2 = 5, kThirdValue = 8, kShearA2 = 9, kShearA3 = 10;
}

class NewEngineerTest : public FrameTest {
 protected:
  NewEngineerTest() { oldPost = plat::SetPostMessageHandler(plat::ui::PostToWindow); }
  ~NewEngineerTest() override { plat::SetPostMessageHandler(oldPost); }

  wxGrid* OpenGrid(const std::string& pos) {
    if (!ClickItem(Frame(), kTreeBuildingStructure, pos)) return nullptr;
    Idle();
    return Grid();
  }
  std::string Text(wxGrid* grid, int row, int col) const { return plat::ui::FromWx(grid->GetCellValue(row, col)); }
  std::string Heading(wxGrid* grid, int col) const { return plat::ui::FromWx(grid->GetColLabelValue(col)); }
  void Shot(const std::string& name) {
    guitest::Settle(100);
    guitest::ExpectLaidOut(Frame(), guitest::OutputFolder() + "/new-engineer-" + name + ".png");
  }
  // The caption bar's last text after the cell is clicked: the column's note.
  std::string NoteOf(wxGrid* grid, int row, int col) {
    ui.events.clear();
    ClickCell(grid, row, col);
    Idle();
    const std::vector<std::string> captions = ui.Texts(testsupport::UiEvent::kCaption);
    return captions.empty() ? std::string() : captions.back();
  }

  plat::PostMessageHandler oldPost;
};

TEST_F(NewEngineerTest, AFrameOfFlexuralShearMembersWithAnAttachedSpringFromNewData) {
  ASSERT_TRUE(Start());
  Frame()->Raise();
  CVK08Data* model = nullptr;

  // 1. 新規作成, then the counts in モデルの基本データ: two storeys, one X frame.
  Choose(ID_FILE_NEW);
  model = Doc()->GetModel();
  TypeInto(Edit(IDC_BASE_STORIES), "2");
  TypeInto(Edit(IDC_BASE_FRAMES_X), "1");
  Idle();
  ASSERT_EQ(GetVK08FramDataNum(model, 1), 1);
  Shot("basic");

  // 2. The frame: モデラー ticked, as the guide and the column's note say 曲げせん断型 needs, and
  // three elements for two element groups.
  wxGrid* frames = OpenGrid("0,3");
  ASSERT_NE(frames, nullptr);
  // The click that ticks モデラー tells what it is for.
  EXPECT_NE(NoteOf(frames, 0, frame::kModeller).find("曲げせん断型"), std::string::npos);
  EnterCell(frames, 0, frame::kCount, "3");
  Idle();
  ASSERT_EQ(GetCData2LongData(GetCData2ExtData(GetVK08FramData(model, 1), 0), 1), 1);
  ASSERT_EQ(GetVK08FramElementNum(model, 1, 0), 3);
  Shot("frames");

  // 3. The elements, top first: the added third element is usable as made (a group of the
  // model, output on, 標準), numbered as the solver input numbers it.
  wxGrid* elements = OpenGrid("0,3,0,0");
  ASSERT_NE(elements, nullptr);
  ASSERT_EQ(elements->GetNumberRows(), 3);
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(plat::ui::FromWx(elements->GetRowLabelValue(row)), std::to_string(3 - row));
    const CData2* e = GetCData2ExtData(GetVK08FramElement(model, 1, 0), 2 - row);
    EXPECT_GE(GetCData2LongData(e, 1), 1) << "an element group of the model";
    EXPECT_EQ(GetCData2LongData(e, 4), 1) << "output on";
    EXPECT_EQ(Text(elements, row, element::kRest), "標準");
  }
  EXPECT_NE(NoteOf(elements, 0, element::kReference).find("曲げせん断型"), std::string::npos);
  // Elements 1 and 2 are members, element 3 the spring of member 1.
  for (int row : {1, 2}) {
    ChooseInCell(elements, row, element::kType, 1);
    ASSERT_EQ(Text(elements, row, element::kType), "曲げせん断型");
    EnterCell(elements, row, element::kEI, row == 2 ? "4.2e+09" : "3.6e+09");
    EnterCell(elements, row, element::kGA, row == 2 ? "330000" : "270000");
  }
  EnterCell(elements, 0, element::kK1, "240");
  ChooseInCell(elements, 0, element::kReference, 1);
  EXPECT_EQ(Text(elements, 0, element::kReference), "1");
  Shot("elements");

  // 4. Their skeletons typed by hand: the rule picked from its list by number, its default
  // exponent shown; the members' ratios in their shear spring's columns.
  // The direct input under the elements' item, its folder opened.
  TreeOf(Frame(), kTreeBuildingStructure)->Expand(ItemAt(Frame(), kTreeBuildingStructure, "0,3,0,0"));
  Idle();
  ASSERT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, "0,3,0,0_100"));
  guitest::RunEventsUntil([&] { return Frame()->GetActiveEditor()->GetInView1No() == 6; }, 5000);
  Idle();
  Shot("direct-opened");
  wxGrid* devices = Grid();
  ASSERT_NE(devices, nullptr);
  EXPECT_EQ(Heading(devices, device::kShearA2), "せん断ばねの第2剛性低下率");
  EXPECT_NE(NoteOf(devices, 0, device::kRule).find("一覧"), std::string::npos);
  struct Typed {
    int row, skeleton;
    const char* rule;
    const char* shown;
    const char *f1, *f2, *a2, *a3;
  } const typed[] = {
      {2, 2, "1", "1:標準型", "85", "150", "0.27", "0.045"},
      {1, 2, "9", "9:DTriLinear型(3)（トリリニア）", "60", "105", "0.29", "0.055"},
      {0, 1, "2", "2:原点指向型", "45", nullptr, "0.36", nullptr},
  };
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.row);
    ChooseInCell(devices, t.row, device::kSkeleton, t.skeleton);
    EnterCell(devices, t.row, device::kRule, t.rule);
    EXPECT_EQ(Text(devices, t.row, device::kRule), t.shown);
    EXPECT_EQ(plat::AtoF(Text(devices, t.row, device::kThirdValue)), std::string(t.rule) == "9" ? 0.4 : 0.0);
    EnterCell(devices, t.row, device::kF1, t.f1);
    if (t.f2) EnterCell(devices, t.row, device::kF2, t.f2);
    const bool member = t.row > 0;
    EnterCell(devices, t.row, member ? device::kShearA2 : device::kA2, t.a2);
    if (t.a3) EnterCell(devices, t.row, device::kShearA3, t.a3);
  }
  // A typed rule that is none of the list is refused, naming the list; the value stays.
  ui.events.clear();
  EnterCell(devices, 0, device::kRule, "77");
  Idle();
  EXPECT_EQ(Text(devices, 0, device::kRule), "2:原点指向型");
  const std::vector<std::string> captions = ui.Texts(testsupport::UiEvent::kCaption);
  ASSERT_FALSE(captions.empty());
  EXPECT_TRUE(std::any_of(captions.begin(), captions.end(),
                          [](const std::string& c) { return c.find("0:(線形)") != std::string::npos; }));
  Shot("direct");
  const CData2* rule9 = GetCData2ExtData(GetVK08FramElmDevice(model, 1, 0), 1);
  EXPECT_EQ(GetCData2LongData(rule9, 1), 9);
  EXPECT_EQ(GetCData2DoubleData(rule9, 5), 0.4);

  // 5. A special restoring force: the empty grid's body gives the row menu; the new row names
  // its category and device and shows its model number.
  wxGrid* rests = OpenGrid("0,9");
  ASSERT_NE(rests, nullptr);
  ASSERT_EQ(rests->GetNumberRows(), 0);
  const PopupSeen body = PopUpAndChoose(rests, wxPoint(240, 200), 1,
                                        guitest::OutputFolder() + "/new-engineer-rest-menu.png");
  ASSERT_TRUE(body.opened);
  ASSERT_GE(body.labels.size(), 2u);
  EXPECT_EQ(body.labels[1], "行追加");
  Idle();
  ASSERT_EQ(rests->GetNumberRows(), 1);
  EXPECT_EQ(Text(rests, 0, 1), "免震装置");
  EXPECT_FALSE(Text(rests, 0, 2).empty());
  EXPECT_NE(Text(rests, 0, 2), "0");
  EXPECT_NE(Text(rests, 0, 3), "0");
  Shot("rest");

  // 6. The floors, with their Z grid column.
  wxGrid* floors = OpenGrid("0,2,0");
  ASSERT_NE(floors, nullptr);
  Shot("floors");
}

}  // namespace
}  // namespace frametest
