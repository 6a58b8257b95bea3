// Blocks pasted into the building's grids through the main frame, as the engineer pastes: the
// Edit menu, its keys and the grid's own menu. A block of values drawn from a seed is first typed
// cell by cell, then undone and pasted whole: the model's body and the solver input it writes
// must be the bytes the typing gave, one undo must give back the bytes from before and one redo
// the pasted ones. A paste the grid refuses changes nothing and says why in the caption bar;
// a cut the grid cannot make is not offered.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/grid.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "Base1View.h"
#include "Lodric.h"
#include "Morrant.h"
#include "UndoRedoDoc.h"
#include "Velkora08Doc.h"
#include "frame_fixture.h"
#include "frame_input.h"
#include "guitest.h"
#include "new_data_fixture.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "platform/ui/wxtext.h"

namespace frametest {
namespace {

// One state of the data: the model's body (time stamps aside) and the solver input it writes.
using State = ModelState;

std::string Differences(const State& a, const State& b) {
  return "body: " + FirstByteDifference(a.body, b.body) + "\ninput: " + FirstByteDifference(a.input, b.input);
}

// How the engineer pastes.
enum class PasteWay {
  kEditMenu,
  kCtrlV,
  kShiftInsert,
  kGridMenu,
  kCommand
};
const char* Named(PasteWay way) {
  switch (way) {
    case PasteWay::kEditMenu: return "Edit menu";
    case PasteWay::kCtrlV: return "Ctrl+V";
    case PasteWay::kShiftInsert: return "Shift+Insert";
    case PasteWay::kGridMenu: return "grid menu";
    default: return "command";
  }
}

// A grid of the building: its tree item, and columns whose values the walk leaves alone (their
// values change the building's shape, which typing and pasting do alike but slowly).
struct GridCase {
  const char* name;
  NavigationTreeSlot slot;
  const char* key;
  std::vector<int> fixedColumns;
};

class PastedGridsTest : public NewDataFrameTest {
 protected:
  std::string Text(wxGrid* grid, int row, int col) const { return plat::ui::FromWx(grid->GetCellValue(row, col)); }

  State Now() {
    State state = ModelNow();
    // The header's times of making, reading and writing are the model's own bookkeeping, kept or
    // left empty by whichever copy of the header came last: only the data is compared.
    const std::string stamp = std::string(1, '\x0D') + "######_######";
    for (size_t at = state.body.find(stamp); at != std::string::npos; at = state.body.find(stamp, at))
      state.body.replace(at, stamp.size(), std::string(1, '\0'));
    return state;
  }

  // A building with something in every grid the walk reaches.
  void MakeBuilding() {
    ASSERT_NO_FATAL_FAILURE(OpenNewData());
    TypeInto(Edit(IDC_BASE_STORIES), "3");
    TypeInto(Edit(IDC_BASE_FRAMES_X), "2");
    TypeInto(Edit(IDC_BASE_FRAMES_Y), "1");
    TypeInto(Edit(IDC_BASE_MSS), "2");
    TypeInto(Edit(IDC_BASE_SWAY_X), "1");
    TypeInto(Edit(IDC_BASE_SWAY_Y), "1");
    TypeInto(Edit(IDC_BASE_BASE_MSS), "1");
    Idle();
    // Two restoring-force definitions for the elements to name.
    wxGrid* rests = OpenGrid(kTreeBuildingStructure, "0,9");
    ASSERT_NE(rests, nullptr);
    for (const char* name : {"R1", "R2"}) {
      ASSERT_NO_FATAL_FAILURE(AppendRow(rests));
      rests = Grid();
      const int row = rests->GetNumberRows() - 1;
      EnterCell(rests, row, 0, name);
    }
    ASSERT_EQ(GetVK08RestDataNum(Doc()->GetModel()), 2);
    // A wave group with two cases.
    wxGrid* groups = OpenGrid(kTreeInputWaves, "0,0");
    ASSERT_NE(groups, nullptr);
    ASSERT_NO_FATAL_FAILURE(AppendRow(groups));
    EnterCell(Grid(), 0, 0, "GR");
    wxGrid* cases = OpenGrid(kTreeInputWaves, "0,1,0");
    ASSERT_NE(cases, nullptr);
    for (const char* name : {"C1", "C2"}) {
      ASSERT_NO_FATAL_FAILURE(AppendRow(cases));
      cases = Grid();
      EnterCell(cases, cases->GetNumberRows() - 1, 0, name);
    }
    ASSERT_EQ(GetVK08WaveCaseDataNum(Doc()->GetModel(), 0), 2);
    ASSERT_NO_FATAL_FAILURE(SaveAs(dir.file("data/Paste"), "Paste"));
    // Writing the solver input stamps the data with the time it was written: once stamped, the
    // states compare by their bytes.
    Now();
  }

  wxGrid* Open(const GridCase& c) {
    // The elements' windows are under an X frame's item, shown once the frames' item is open.
    if (std::string(c.key).rfind("0,3,", 0) == 0 && !ClickItem(Frame(), kTreeBuildingStructure, "0,3")) return nullptr;
    // A click on the item a tree already has selected brings nothing forward in the trees that
    // open a window only when the selection changes (the calculation conditions'): the window
    // of another tree's item stays on top, and its grid would take the typing. The engineer then
    // picks the item anew, as the walk does here.
    wxTreeCtrl* tree = TreeOf(Frame(), c.slot);
    const wxTreeItemId item = ItemAt(Frame(), c.slot, c.key);
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (attempt > 0 || (item.IsOk() && tree->GetSelection() == item)) {
        tree->UnselectAll();
        Idle();
      }
      if (wxGrid* grid = OpenGrid(c.slot, c.key)) return grid;
    }
    return nullptr;
  }

  // A check-box cell: ticked by a click, never edited.
  static bool IsCheck(wxGrid* grid, int row, int col) {
    int h = 0, v = 0;
    grid->GetCellAlignment(row, col, &h, &v);
    // It shows "1" ticked and nothing otherwise.
    return grid->IsReadOnly(row, col) && h == wxALIGN_CENTRE &&
           (grid->GetCellValue(row, col) == "1" || grid->GetCellValue(row, col).empty());
  }
  static bool IsChoice(wxGrid* grid, int row, int col) {
    wxGridCellEditor* editor = grid->GetCellEditor(row, col);
    const bool choice = dynamic_cast<wxGridCellChoiceEditor*>(editor) != nullptr;
    if (editor) editor->DecRef();
    return choice;
  }
  static bool IsNumber(wxGrid* grid, int row, int col) {
    int h = 0, v = 0;
    grid->GetCellAlignment(row, col, &h, &v);
    return h == wxALIGN_RIGHT;
  }

  // A value for a number cell, in the forms an engineer types or a sheet gives: whole, with
  // decimals, with an exponent, now and then negative or not a number at all.
  static std::string NumberText(std::mt19937& r) {
    switch (r() % 8) {
      case 0: return std::to_string(r() % 6);
      case 1: return plat::Format("%.1f", 0.5 + static_cast<double>(r() % 4000) / 10);
      case 2: return plat::Format("%.3f", static_cast<double>(1 + r() % 999) / 1000);
      case 3: return plat::Format("%.2e", static_cast<double>(1 + r() % 900) * 10);
      case 4: return plat::Format("-%.2f", static_cast<double>(1 + r() % 500) / 4);
      case 5: return "x" + std::to_string(r() % 10);
      default: return plat::Format("%.6g", static_cast<double>(1 + r() % 100000) / 64);
    }
  }

  // The cell the paste starts from made the current one, as a click makes it (a click on a
  // check box would tick it, a click on the current cell open its editor).
  void GoTo(wxGrid* grid, int row, int col) {
    if (IsCheck(grid, row, col) || (grid->GetGridCursorRow() == row && grid->GetGridCursorCol() == col)) {
      grid->SetGridCursor(row, col);
      grid->SetFocus();
    } else {
      ClickCell(grid, row, col);
    }
    Idle();
  }

  void SetClipboard(const std::string& text) {
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(plat::ui::ToWx(text)));
    wxTheClipboard->Close();
  }
  std::string Clipboard() {
    std::string text;
    if (wxTheClipboard->Open()) {
      wxTextDataObject data;
      if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) && wxTheClipboard->GetData(data))
        text = plat::ui::FromWx(data.GetText());
      wxTheClipboard->Close();
    }
    return text;
  }

  // Pastes `text` at a cell the way given (call through ASSERT_NO_FATAL_FAILURE).
  void Paste(wxGrid* grid, int row, int col, const std::string& text, PasteWay way) {
    ASSERT_NO_FATAL_FAILURE(SetClipboard(text));
    grid->MakeCellVisible(row, col);
    Idle();
    if (way == PasteWay::kGridMenu) {
      const wxRect cell = grid->CellToRect(row, col);
      const wxPoint at = grid->GetGridWindow()->GetPosition() +
                         grid->CalcScrolledPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
      if (IsCheck(grid, row, col)) grid->SetGridCursor(row, col);
      const PopupSeen seen = PopUpAndChoose(grid, at, 4);
      ASSERT_TRUE(seen.opened);
      ASSERT_EQ(seen.labels.size(), 5u);
      ASSERT_EQ(seen.labels[4], "貼り付け");
      ASSERT_TRUE(seen.enabled[4]);
    } else {
      GoTo(grid, row, col);
      ASSERT_FALSE(grid->IsCellEditControlShown());
      ASSERT_EQ(grid->GetGridCursorRow(), row);
      ASSERT_EQ(grid->GetGridCursorCol(), col);
      switch (way) {
        case PasteWay::kEditMenu: {
          const MenuWalk walk = ChooseFromMenuBar(Frame(), 'E', {"貼り付け"});
          ASSERT_TRUE(walk.chosen);
          break;
        }
        case PasteWay::kCtrlV: wxUIActionSimulator().Char('V', wxMOD_CONTROL); break;
        case PasteWay::kShiftInsert: wxUIActionSimulator().Char(WXK_INSERT, wxMOD_SHIFT); break;
        default: Choose(ID_EDIT_PASTE); break;
      }
    }
    guitest::Settle(100);
    Idle();
  }

  // Draws a block of the grid from (row, col), types it cell by cell, undoes the typing and
  // pastes the same block whole (call through ASSERT_NO_FATAL_FAILURE).
  void TypeThenPaste(const GridCase& c, std::mt19937& r, PasteWay way) {
    wxGrid* grid = Open(c);
    ASSERT_NE(grid, nullptr) << c.name;
    ASSERT_GT(grid->GetNumberRows(), 0) << c.name;
    const int rows = grid->GetNumberRows();
    // The visible columns, left to right: a paste fills those only.
    std::vector<int> shown;
    for (int col = 0; col < grid->GetNumberCols(); ++col)
      if (grid->IsColShown(col) && grid->GetColSize(col) > 0) shown.push_back(col);
    ASSERT_FALSE(shown.empty());
    const int row0 = static_cast<int>(r() % rows);
    const int height = 1 + static_cast<int>(r() % (rows - row0));
    const size_t first = r() % shown.size();
    const size_t width = 1 + r() % std::min<size_t>(4, shown.size() - first);
    SCOPED_TRACE(plat::Format("%s: %d rows from row %d, %zu columns from column %d, pasted with the %s", c.name,
                              height, row0, width, shown[first], Named(way)));
    // The history keeps its last 101 commands: the typing must not push the start out of it.
    if (Position() + height * static_cast<int>(width) + 2 >= CUndoRedoDoc::kMaxCommands) {
      ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen());
      grid = Open(c);
      ASSERT_NE(grid, nullptr);
    }

    const int start = Position();
    const State before = Now();
    std::vector<std::vector<std::string>> block(static_cast<size_t>(height));
    for (int i = 0; i < height; ++i) {
      const int row = row0 + i;
      for (size_t j = 0; j < width; ++j) {
        const int col = shown[first + j];
        grid = Grid();
        std::string text;
        const bool fixed = std::find(c.fixedColumns.begin(), c.fixedColumns.end(), col) != c.fixedColumns.end();
        if (IsCheck(grid, row, col)) {
          const bool on = r() % 2;
          if (!fixed && (Text(grid, row, col) == "1") != on) {
            ClickCell(grid, row, col);
            Idle();
          }
          text = Text(Grid(), row, col);
        } else if (fixed || grid->IsReadOnly(row, col)) {
          text = Text(grid, row, col);
        } else if (IsChoice(grid, row, col)) {
          ChooseInCell(grid, row, col, static_cast<int>(r() % 4));
          Idle();
          text = Text(Grid(), row, col);
        } else {
          text = IsNumber(grid, row, col) ? NumberText(r) : plat::Format("P%u", static_cast<unsigned>(r() % 1000));
          EnterCell(grid, row, col, text);
          Idle();
        }
        block[static_cast<size_t>(i)].push_back(text);
      }
    }
    const State typed = Now();
    std::string clip;
    for (const auto& line : block) {
      for (size_t j = 0; j < line.size(); ++j) clip += (j ? "\t" : "") + line[j];
      clip += "\r\n";
    }
    SCOPED_TRACE("block:\n" + clip);

    // Back to the start: every typed edit undone gives back the bytes from before.
    ASSERT_NO_FATAL_FAILURE(MoveTo(start));
    ASSERT_TRUE(Now() == before) << Differences(Now(), before);

    grid = Open(c);
    ASSERT_NE(grid, nullptr);
    ASSERT_NO_FATAL_FAILURE(Paste(grid, row0, shown[first], clip, way));
    const State pasted = Now();
    EXPECT_TRUE(pasted == typed) << Differences(pasted, typed);
    if (typed == before) {
      EXPECT_EQ(Position(), start) << "a paste that changed nothing made an undo step";
      return;
    }
    ASSERT_EQ(Position(), start + 1) << "a paste is one undo step";
    Choose(ID_EDIT_UNDO);
    Idle();
    EXPECT_TRUE(Now() == before) << "undone: " << Differences(Now(), before);
    Choose(ID_EDIT_REDO);
    Idle();
    EXPECT_TRUE(Now() == pasted) << "redone: " << Differences(Now(), pasted);
  }
};

const GridCase kGrids[] = {
    {"floors", kTreeBuildingStructure, "0,2,0", {}},
    {"floor damping", kTreeBuildingStructure, "0,2,2", {}},
    {"element groups", kTreeBuildingStructure, "0,25,0", {}},
    {"X frames", kTreeBuildingStructure, "0,3", {}},
    {"Y frames", kTreeBuildingStructure, "0,4", {}},
    {"X frame elements", kTreeBuildingStructure, "0,3,0,0", {}},
    {"X frame element damping", kTreeBuildingStructure, "0,3,1,2", {}},
    {"X frame element devices", kTreeBuildingStructure, "0,3,0,0_100", {}},
    {"MSS placing", kTreeBuildingStructure, "0,5,0", {}},
    {"MSS springs", kTreeBuildingStructure, "0,5,1", {}},
    {"MSS damping", kTreeBuildingStructure, "0,5,2", {}},
    {"foundation", kTreeBuildingStructure, "0,6,0", {}},
    {"X sway placing", kTreeBuildingStructure, "0,6,3,0", {}},
    {"X sway spring", kTreeBuildingStructure, "0,6,3,1", {}},
    {"Y sway damping", kTreeBuildingStructure, "0,6,4,2", {}},
    {"base MSS placing", kTreeBuildingStructure, "0,6,5,0", {}},
    {"base MSS spring", kTreeBuildingStructure, "0,6,5,1", {}},
    {"mode damping", kTreeBuildingStructure, "0,8,0", {}},
    {"restoring-force table", kTreeBuildingStructure, "0,9", {}},
    {"X frame element conditions", kTreeCalcConditions, "0,6,1,0", {}},
    {"wave groups", kTreeInputWaves, "0,0", {}},
    {"wave cases", kTreeInputWaves, "0,1,0", {}},
    // The wave's name is left: picking a wave opens the wave dialog, which a paste never does.
    {"wave-case form", kTreeInputWaves, "0,1,0,1", {0}},
};

// The seeds a run takes: a few in the suite, more with PASTED_GRIDS_SEEDS.
std::vector<unsigned> Seeds() {
  unsigned count = 2;
  if (const char* more = std::getenv("PASTED_GRIDS_SEEDS")) count = std::max(1, std::atoi(more));
  std::vector<unsigned> seeds;
  for (unsigned s = 1; s <= count; ++s) seeds.push_back(s);
  return seeds;
}

TEST_F(PastedGridsTest, APastedBlockIsTheBlockTypedAndOneUndoStep) {
  ASSERT_NO_FATAL_FAILURE(MakeBuilding());
  const PasteWay ways[] = {PasteWay::kEditMenu, PasteWay::kCtrlV, PasteWay::kShiftInsert, PasteWay::kGridMenu,
                           PasteWay::kCommand};
  int n = 0;
  for (unsigned seed : Seeds()) {
    std::mt19937 r(seed);
    for (const GridCase& c : kGrids) {
      EXPECT_NO_FATAL_FAILURE(TypeThenPaste(c, r, ways[n++ % std::size(ways)])) << "seed " << seed;
      ui.events.clear();
    }
  }
}

// The texts of every cell of a grid, a line a row.
std::string Cells(wxGrid* grid) {
  std::string all;
  for (int row = 0; row < grid->GetNumberRows(); ++row) {
    for (int col = 0; col < grid->GetNumberCols(); ++col) all += plat::ui::FromWx(grid->GetCellValue(row, col)) + "\t";
    all += "\n";
  }
  return all;
}

// A paste the grid refuses leaves the data, the grid and the history as they were, and the
// caption bar says why.
TEST_F(PastedGridsTest, ARefusedPasteChangesNothingAndSaysWhy) {
  ASSERT_NO_FATAL_FAILURE(MakeBuilding());
  const GridCase floors{"floors", kTreeBuildingStructure, "0,2,0", {}};
  wxGrid* grid = Open(floors);
  ASSERT_NE(grid, nullptr);
  ASSERT_EQ(grid->GetNumberRows(), 3);
  int last = grid->GetNumberCols() - 1;
  while (last > 0 && !grid->IsColShown(last)) --last;
  const struct {
    const char* name;
    int row, col;
    std::string text;
    const char* says;
    PasteWay way;
  } cases[] = {
      {"text into a number cell", 0, 1, "abc", "数値を入力してください", PasteWay::kEditMenu},
      {"a block past the last row", 1, 1, "1400.5\r\n1300.5\r\n1200.5\r\n", "はみ出しています", PasteWay::kCtrlV},
      {"one value below the last row", 2, 3, "905.5\n906.5", "はみ出しています", PasteWay::kGridMenu},
      {"a block past the last column", 0, last - 1, "1.5\t2.5\t3.5\r\n", "はみ出しています", PasteWay::kShiftInsert},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    grid = Open(floors);
    ASSERT_NE(grid, nullptr);
    const State before = Now();
    const int start = Position();
    const std::string shown = Cells(grid);
    ui.events.clear();
    ASSERT_NO_FATAL_FAILURE(Paste(grid, c.row, c.col, c.text, c.way));
    EXPECT_TRUE(Now() == before) << Differences(Now(), before);
    EXPECT_EQ(Position(), start);
    EXPECT_EQ(Cells(Grid()), shown);
    const std::vector<std::string> captions = ui.Texts(testsupport::UiEvent::kCaption);
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.back().rfind("入力値にエラーがありました", 0), 0u) << captions.back();
    EXPECT_NE(captions.back().find(c.says), std::string::npos) << captions.back();
  }
}

// Over a grid the Edit menu's cut is greyed, as are its keys: the grid copies and pastes but
// does not cut, and a cut that did nothing would leave the clipboard holding what was copied
// before, to be pasted in the cut block's place.
TEST_F(PastedGridsTest, CutIsNotOfferedOverAGrid) {
  ASSERT_NO_FATAL_FAILURE(MakeBuilding());
  wxGrid* grid = Open({"floors", kTreeBuildingStructure, "0,2,0", {}});
  ASSERT_NE(grid, nullptr);
  ClickCell(grid, 0, 1);
  grid->SelectBlock(0, 1, 1, 3);
  Idle();
  EXPECT_FALSE(Enabled(ID_EDIT_CUT));
  EXPECT_TRUE(Enabled(ID_EDIT_COPY));
  EXPECT_TRUE(Enabled(ID_EDIT_PASTE));
  const MenuWalk walk = ChooseFromMenuBar(Frame(), 'E', {"切り取り"});
  EXPECT_FALSE(walk.chosen);
  ASSERT_FALSE(walk.menus.empty());
  const PopupSeen& edit = walk.menus[0];
  const auto at = std::find(edit.labels.begin(), edit.labels.end(), "切り取り");
  ASSERT_NE(at, edit.labels.end());
  EXPECT_FALSE(edit.enabled[static_cast<size_t>(at - edit.labels.begin())]);

  // The keys leave the data and the clipboard alone.
  ASSERT_NO_FATAL_FAILURE(SetClipboard("kept"));
  const State before = Now();
  const int start = Position();
  grid->SetFocus();
  wxUIActionSimulator().Char('X', wxMOD_CONTROL);
  wxUIActionSimulator().Char(WXK_DELETE, wxMOD_SHIFT);
  guitest::Settle(100);
  Idle();
  EXPECT_TRUE(Now() == before) << Differences(Now(), before);
  EXPECT_EQ(Position(), start);
  EXPECT_EQ(Clipboard(), "kept");

  // The basic-data form's text boxes still cut.
  ASSERT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, "0,0"));
  Idle();
  Edit(IDC_BASE_TITLE)->SetFocus();
  Idle();
  EXPECT_TRUE(Enabled(ID_EDIT_CUT));
}

// A name typed into the element column of the calculation conditions' element window reaches
// that element, and only it, however often the engineer comes back to the window from another
// tree's window (the restoring-force table, whose first cell is also a name).
TEST_F(PastedGridsTest, ANameTypedAmongTheConditionsReachesTheElement) {
  ASSERT_NO_FATAL_FAILURE(MakeBuilding());
  const GridCase elements{"X frame element conditions", kTreeCalcConditions, "0,6,1,0", {}};
  const GridCase rests{"restoring-force table", kTreeBuildingStructure, "0,9", {}};
  for (const char* name : {"P103", "P923", "P7"}) {
    SCOPED_TRACE(name);
    wxGrid* grid = Open(elements);
    ASSERT_NE(grid, nullptr);
    // The second X frame's elements, the top one first: no restoring-force name in sight.
    ASSERT_EQ(grid->GetNumberRows(), 3);
    ASSERT_NE(Text(grid, 0, 0).rfind("R", 0), 0u) << Text(grid, 0, 0);
    EnterCell(grid, 0, 0, name);
    Idle();
    EXPECT_EQ(Text(Grid(), 0, 0), name);
    const std::string input = Now().input;
    const size_t names = input.find("*FrElName");
    ASSERT_NE(names, std::string::npos);
    // The top element (3) of X frame 2.
    EXPECT_NE(input.find(std::string("1,2,2,3,3,") + name + "\r\n", names), std::string::npos) << input;
    EXPECT_NE(input.find("1,1,R1\r\n"), std::string::npos) << input;
    ASSERT_NE(Open(rests), nullptr);
    EXPECT_EQ(Text(Grid(), 0, 0), "R1");
    EXPECT_EQ(Text(Grid(), 1, 0), "R2");
  }
}

}  // namespace
}  // namespace frametest
