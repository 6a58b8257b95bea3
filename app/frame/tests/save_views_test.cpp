// Save with editor windows open, as the engineer saves: a value typed into a frame element grid
// reaches the saved files whether its grid handed it over before Save or still holds it in the
// open cell when Ctrl+S comes, although the save no longer refills grids whose copy matches the
// model; the windows left alone (the basic-data form among them) save their data unchanged.
#include <wx/grid.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>
#include <vector>

#include "Base1View.h"
#include "BuildingStructTree.h"
#include "GridCtrlView.h"
#include "Lodric.h"
#include "Morrant.h"
#include "UndoRedoDoc.h"
#include "Velkora08Doc.h"
#include "frame_fixture.h"
#include "frame_input.h"
#include "guitest.h"
#include "platform/file.h"
#include "platform/path.h"

namespace frametest {
namespace {

using testsupport::ReadBytes;

// A number no example building holds, which text, whole-number and real columns take alike.
constexpr const char* kTyped = "4321";
constexpr int kTypedValue = 4321;

wxGrid* GridIn(wxWindow* window) {
  if (auto* grid = dynamic_cast<wxGrid*>(window)) return grid;
  for (wxWindow* child : window->GetChildren())
    if (wxGrid* grid = GridIn(child)) return grid;
  return nullptr;
}

// How often `value` stands in a table's records, as a real or whole number or as a text.
int Occurrences(CData2Ext* table, int value) {
  int found = 0;
  for (int i = 0; table && i < GetCData2ExtSize(table); ++i) {
    const CData2* record = GetCData2ExtData(table, i);
    for (int k = 0; k < GetCData2ArraySize(record, CDATA2_ARRAY_DOUBLE); ++k)
      if (GetCData2DoubleData(record, k) == value) ++found;
    for (int k = 0; k < GetCData2ArraySize(record, CDATA2_ARRAY_LONG); ++k)
      if (GetCData2LongData(record, k) == value) ++found;
    for (int k = 0; k < GetCData2ArraySize(record, CDATA2_ARRAY_STR); ++k)
      if (CData2Text(record, k) == std::to_string(value)) ++found;
  }
  return found;
}

// The typed value among the X frame's elements and their devices of a model.
int TypedIn(CVK08Data* model) {
  return Occurrences(GetVK08FramElement(model, 1, 0), kTypedValue) +
         Occurrences(GetVK08FramElmDevice(model, 1, 0), kTypedValue);
}

// Every value of the X frame's elements and their devices, as text.
std::string ElementValues(CVK08Data* model) {
  std::string values;
  for (CData2Ext* table : {GetVK08FramElement(model, 1, 0), GetVK08FramElmDevice(model, 1, 0)})
    for (int i = 0; table && i < GetCData2ExtSize(table); ++i) {
      const CData2* record = GetCData2ExtData(table, i);
      for (int k = 0; k < GetCData2ArraySize(record, CDATA2_ARRAY_DOUBLE); ++k)
        values += std::to_string(GetCData2DoubleData(record, k)) + ",";
      for (int k = 0; k < GetCData2ArraySize(record, CDATA2_ARRAY_LONG); ++k)
        values += std::to_string(GetCData2LongData(record, k)) + ",";
      for (int k = 0; k < GetCData2ArraySize(record, CDATA2_ARRAY_STR); ++k) values += CData2Text(record, k) + ",";
      values += "\n";
    }
  return values;
}

// The model a project file holds, handed to `look`; false when it did not read.
bool WithModelOf(const std::string& path, const std::function<void(CVK08Data*)>& look) {
  CVK08Data* model = CreateVK08Data(0);
  CDataFile* file = CreateCDataFile();
  const bool read = OpenCDataFile(file, path.c_str(), plat::kModeRead) && SerializeVK08Data(model, file, 1) == 1;
  if (read) look(model);
  CloseCDataFile(file);
  DeleteCDataFile(file);
  DeleteVK08Data(model);
  return read;
}

int TypedInFile(const std::string& path) {
  int found = -1;
  WithModelOf(path, [&](CVK08Data* model) { found = TypedIn(model); });
  return found;
}

std::string ElementValuesInFile(const std::string& path) {
  std::string values;
  WithModelOf(path, [&](CVK08Data* model) { values = ElementValues(model); });
  return values;
}

class SaveWithViewsTest : public FrameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start());
    OpenExampleCopy();
    ASSERT_NE(Doc(), nullptr);
    Idle();
    project = dir.file("shear3/shear3.vkpd");
    input = dir.file("shear3/shear3.mav");
  }

  // Opens the window the structure or condition tree offers at `pos` with template `view`, as
  // selecting its item opens it; its grid view, null when it did not open.
  CGridViewBase* OpenGrid(NavigationTreeSlot slot, const std::string& pos) {
    if (!ClickItem(Frame(), slot, pos)) return nullptr;
    Idle();
    CChildFrame* window = ChildOf(Frame()->GetActiveEditor());
    CEditorView* view = window ? window->GetActiveView() : nullptr;
    return view ? dynamic_cast<CGridViewBase*>(view->Window()) : nullptr;
  }

  // Types the number into the first cell of the grid that takes it into the X frame's elements
  // or their devices: the undo store moves on. The cell is left open (its editor showing the
  // text) with `commit` false, committed with Enter otherwise.
  bool TypeIntoSomeCell(wxGrid* grid, bool commit) {
    CUndoRedoDoc* store = Doc()->GetUndoStore();
    for (int col = 0; col < grid->GetNumberCols(); ++col) {
      if (grid->IsReadOnly(0, col)) continue;
      const int before = store->GetPosition();
      EnterCell(grid, 0, col, kTyped);
      Idle();
      if (store->GetPosition() == before) continue;
      if (TypedIn(Doc()->GetModel()) == 0) {
        // Taken as something else: taken back, and the next column tried.
        TakeBackTo(before);
        continue;
      }
      if (commit) return true;
      // Taken back, then typed again and left open.
      TakeBackTo(before);
      if (TypedIn(Doc()->GetModel()) != 0) return false;
      ClickCell(grid, 0, col);
      wxUIActionSimulator sim;
      sim.Text(kTyped);
      guitest::Settle(50);
      return grid->IsCellEditControlShown();
    }
    return false;
  }

  // Picks the second entry of the first choice cell of the grid that changes the data.
  bool ChooseInSomeCell(wxGrid* grid) {
    CUndoRedoDoc* store = Doc()->GetUndoStore();
    for (int col = 0; col < grid->GetNumberCols(); ++col) {
      if (grid->IsReadOnly(0, col)) continue;
      const int before = store->GetPosition();
      ChooseInCell(grid, 0, col, 1);
      Idle();
      if (store->GetPosition() != before) return true;
    }
    return false;
  }

  void TakeBackTo(int position) {
    while (Doc()->GetUndoStore()->GetPosition() > position) {
      Command(ID_EDIT_UNDO);
      Idle();
    }
  }

  std::string project, input;
};

TEST_F(SaveWithViewsTest, ATypedValueReachesTheFilesAndUntouchedDataStaysAsItWas) {
  // The element grids of the X frame: stiffness and restoring force, damping and groups (the
  // structure tree), the elements by both positions and their devices (the condition tree).
  struct Window {
    const char* what;
    NavigationTreeSlot slot;
    int view;     // template of the window
    bool choice;  // its cells name devices: a choice is picked instead of a number typed
  };
  const Window windows[] = {
      {"elements", kTreeBuildingStructure, 10, false},
      {"element damping", kTreeBuildingStructure, 12, false},
      {"elements by position", kTreeCalcConditions, 5, false},
      {"element devices", kTreeCalcConditions, 11, true},
  };
  // How the save comes: from the menu after Enter handed the value over, or by its key while
  // the value still stands in the open cell.
  struct Route {
    const char* what;
    bool commit;
    std::function<void()> save;
  };
  const Route routes[] = {
      {"Enter, then File/Save", true,
       [this] { EXPECT_TRUE(ChooseFromMenuBar(Frame(), 'F', {"上書き保存"}).chosen); }},
      {"Ctrl+S in the open cell", false,
       [] {
         wxUIActionSimulator sim;
         sim.Char('s', wxMOD_CONTROL);
       }},
  };

  // What the example's data set holds, saved once with the basic-data window open.
  Command(ID_FILE_SAVE);
  Idle();
  const std::string inputBefore = ReadBytes(input), elementsBefore = ElementValuesInFile(project);
  ASSERT_FALSE(inputBefore.empty());
  ASSERT_FALSE(elementsBefore.empty());
  ASSERT_EQ(TypedInFile(project), 0);

  for (const Window& w : windows) {
    // The template the tree's items name, found as the tree offers them.
    std::string pos;
    wxTreeCtrl* tree = TreeOf(Frame(), w.slot);
    const RecordOfItem record = RecordsOf(tree);
    Walk(tree, tree->GetRootItem(), [&](const wxTreeItemId& id) {
      CData2* r = record(id);
      if (pos.empty() && r && GetCData2LongData(r, NODE_NODATA) != 1 && NodeViewKey(r, 1).inView1No == w.view)
        pos = NodeViewKey(r, 1).strPos;
    });
    for (const Route& route : routes) {
      // A picked choice is taken as it is picked.
      if (w.choice && !route.commit) continue;
      SCOPED_TRACE(std::string(w.what) + ", " + route.what);
      ASSERT_FALSE(pos.empty());
      CGridViewBase* view = OpenGrid(w.slot, pos);
      ASSERT_NE(view, nullptr);
      wxGrid* grid = GridIn(view);
      ASSERT_NE(grid, nullptr);
      const int position = Doc()->GetUndoStore()->GetPosition();
      ASSERT_TRUE(w.choice ? ChooseInSomeCell(grid) : TypeIntoSomeCell(grid, route.commit));
      // A grid that handed its value over matches the model: the save does not refill it.
      if (route.commit) {
        EXPECT_TRUE(view->MatchesModel());
      }

      route.save();
      Idle();
      EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
      EXPECT_FALSE(Doc()->IsModified());
      if (!w.choice) {
        const int typed = TypedIn(Doc()->GetModel());
        EXPECT_GT(typed, 0);
        EXPECT_EQ(TypedInFile(project), typed);
        EXPECT_FALSE(ReadBytes(input) == inputBefore);
      }
      const std::string elements = ElementValues(Doc()->GetModel());
      EXPECT_NE(elements, elementsBefore);
      EXPECT_EQ(ElementValuesInFile(project), elements);

      // Taken back and saved again: the solver input as it was, the windows left alone (the
      // basic-data form among them) included.
      TakeBackTo(position);
      ASSERT_EQ(TypedIn(Doc()->GetModel()), 0);
      Command(ID_FILE_SAVE);
      Idle();
      EXPECT_TRUE(ReadBytes(input) == inputBefore);
      EXPECT_EQ(ElementValuesInFile(project), elementsBefore);
      ui.events.clear();
    }
  }
}

// The basic-data form hands a title over when its edit loses the focus: Ctrl+S with the cursor
// still in the edit saves the title, although the form is not filled again.
TEST_F(SaveWithViewsTest, ATitleStillInItsEditReachesTheFiles) {
  CChildFrame* window = ChildOf(Frame()->GetActiveEditor());
  ASSERT_NE(window, nullptr);
  auto* title = dynamic_cast<wxTextCtrl*>(window->FindWindow(IDC_BASE_TITLE));
  ASSERT_NE(title, nullptr);
  ClickControl(title);
  wxUIActionSimulator sim;
  sim.Char('a', wxMOD_CONTROL);
  sim.Text(kTyped);
  // Under load the typed keys reach the edit over several event passes: wait for them, then
  // for the save.
  guitest::RunEventsUntil([&] { return title->GetValue() == kTyped; }, 5000);
  ASSERT_EQ(title->GetValue(), kTyped);
  sim.Char('s', wxMOD_CONTROL);
  guitest::RunEventsUntil([&] { return ReadBytes(input).find(kTyped) != std::string::npos; }, 5000);
  Idle();
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
  EXPECT_FALSE(Doc()->IsModified());
  std::string saved;
  ASSERT_TRUE(WithModelOf(project, [&](CVK08Data* model) { saved = CData2Text(AsCData2(GetVK08BaseData(model)), 0); }));
  EXPECT_EQ(saved, kTyped);
  EXPECT_NE(ReadBytes(input).find(kTyped), std::string::npos);
}

}  // namespace
}  // namespace frametest
