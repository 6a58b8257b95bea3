// The example building on the desktop: every item of the navigation trees that names an editor
// window is selected as the engineer selects it, and the window it opens shows its own view
// without a message box and closes again.
#include <cxxabi.h>

#include <wx/aui/auibook.h>
#include <wx/grid.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <typeinfo>

#include "BuildingStructTreeWnd.h"
#include "ChildFrame.h"
#include "DocHost.h"
#include "Lodric.h"
#include "Morrant.h"
#include "MenuTreeWnd.h"
#include "NavigationWnd.h"
#include "Velkora08Doc.h"
#include "ViewKeyItems.h"
#include "WxWaveDataTree.h"
#include "frame_fixture.h"
#include "frame_input.h"
#include "guitest.h"
#include "platform/path.h"
#include "platform/ui/wxtext.h"

namespace frametest {
namespace {

struct NavigationPage {
  NavigationTreeSlot slot;
  const char* name;
};

// An item with a view key: its tree, its position key and the window it names.
struct OfferedWindow {
  NavigationTreeSlot slot;
  std::string pos;
  ViewKey key;
};

std::string Demangled(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return status == 0 ? text.get() : name;
}

class ExampleEditorsTest : public FrameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start());
    OpenExampleCopy();
    ASSERT_NE(Doc(), nullptr);
    ASSERT_TRUE(ui.Boxes().empty());
    Idle();
  }

  wxTreeCtrl* TreeOf(NavigationTreeSlot slot) const { return frametest::TreeOf(Frame(), slot); }
  RecordOfItem RecordsOf(NavigationTreeSlot slot) const { return frametest::RecordsOf(TreeOf(slot)); }

  // The items of a tree that open an editor window: those naming a template, grey items left out.
  std::vector<OfferedWindow> Offered(NavigationTreeSlot slot) const {
    std::vector<OfferedWindow> offered;
    wxTreeCtrl* tree = TreeOf(slot);
    const RecordOfItem record = RecordsOf(slot);
    const int templates = static_cast<int>(app->Templates().size());
    Walk(tree, tree->GetRootItem(), [&](const wxTreeItemId& id) {
      CData2* r = record(id);
      if (!r || GetCData2LongData(r, NODE_NODATA) == 1) return;
      const ViewKey key = NodeViewKey(r, 1);
      if (key.inView1No < 0 || key.inView1No >= templates) return;  // a folder
      offered.push_back({slot, key.strPos, key});
    });
    return offered;
  }

  wxTreeItemId ItemAt(NavigationTreeSlot slot, const std::string& pos) const {
    return frametest::ItemAt(Frame(), slot, pos);
  }
};

TEST_F(ExampleEditorsTest, EveryEditorWindowTheTreesOfferOpensAndCloses) {
  const NavigationPage pages[] = {
      {kTreeBuildingStructure, "building"},
      {kTreeInputWaves, "waves"},
      {kTreeCalcConditions, "conditions"},
  };
  // The templates the example's trees offer. The structure tree: the base data, the floors,
  // the floor damping and the outlines of the three floors, the element groups, the X frame with
  // its elements and their damping, the foundation and its damping, the nodes, the modal damping
  // (the plain grid window), the direct-input device of the frame's elements and the special
  // restoring forces; the example has no grid axes, no Y
  // frame and no springs, whose items are grey and open nothing. The wave tree: the groups, the
  // cases of the group and the form of its case. The condition tree: the base data (its top items
  // and its grid), the condition forms, and the elements and element devices of the X frame.
  const std::map<NavigationTreeSlot, std::set<int>> expected = {
      {kTreeBuildingStructure, {0, 1, 2, 3, 6, 9, 10, 12, 16, 23, 28, 29, 30, 31}},
      {kTreeInputWaves, {20, 21, 22}},
      {kTreeCalcConditions, {0, 5, 7, 11, 24, 25, 26, 27, 38}},
  };

  bool screenshot = false;
  for (const NavigationPage& page : pages) {
    SCOPED_TRACE(page.name);
    wxTreeCtrl* tree = TreeOf(page.slot);
    ASSERT_NE(tree, nullptr);
    const std::vector<OfferedWindow> offered = Offered(page.slot);
    std::set<int> opened;
    for (const OfferedWindow& item : offered) {
      std::ostringstream where;
      where << "item " << item.pos << ", template " << item.key.inView1No << "/" << item.key.inView2No;
      SCOPED_TRACE(where.str());
      const CDocTemplate& tmpl = app->Templates()[static_cast<size_t>(item.key.inView1No)];
      const size_t before = Frame()->Editors().size();
      const int slot = WindowSlot(item.key.inView1No, item.key.inView2No);
      const bool wasOpen = Frame()->GetOpenWindow(slot) != nullptr;

      // Selected as a click selects it.
      const wxTreeItemId id = ItemAt(page.slot, item.pos);
      ASSERT_TRUE(id.IsOk());
      tree->UnselectAll();
      tree->SelectItem(id);
      Idle();
      EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
      ui.events.clear();

      CChildFrame* window = ChildOf(Frame()->GetActiveEditor());
      ASSERT_NE(window, nullptr);
      EXPECT_EQ(window->GetInView1No(), item.key.inView1No);
      EXPECT_EQ(Frame()->GetOpenWindow(slot), window);
      CEditorView* view = window->GetActiveView();
      ASSERT_NE(view, nullptr);
      ASSERT_NE(view->Window(), nullptr);
      EXPECT_EQ(Demangled(typeid(*view).name()), "CEditorViewOf<" + tmpl.viewClass + ">");
      // The windows only the condition tree offers show the example's X frame (three elements)
      // and its base data (one row).
      const std::map<int, int> rows = {{5, 3}, {11, 3}, {7, 1}};
      if (rows.count(item.key.inView1No)) {
        auto* grid = FindChild<wxGrid>(window);
        ASSERT_NE(grid, nullptr);
        EXPECT_EQ(grid->GetNumberRows(), rows.at(item.key.inView1No));
      }
      // Not an empty page: a grid view has its grid, a form its controls.
      if (tmpl.viewClass.starts_with("CGridCtrlView"))
        EXPECT_TRUE(view->HasGridWindow());
      else
        EXPECT_FALSE(view->Window()->GetChildren().empty());
      opened.insert(item.key.inView1No);

      if (!screenshot && item.key.inView1No == 2) {
        Frame()->Raise();
        guitest::Settle(200);
        guitest::ExpectLaidOut(Frame(), guitest::OutputFolder() + "/example-floor-grid.png");
        screenshot = true;
      }
      // The device grid and the windows only the condition tree offers, pictured.
      const std::map<int, const char*> pictures = {
          {6, "device-grid"}, {5, "frame-elements"}, {7, "base-data-grid"}, {11, "element-devices"}};
      if (pictures.count(item.key.inView1No)) {
        Frame()->Raise();
        guitest::Settle(200);
        guitest::ExpectLaidOut(Frame(), guitest::OutputFolder() + "/example-" + pictures.at(item.key.inView1No) + ".png");
      }

      window->Close();
      Idle();
      EXPECT_EQ(Frame()->GetOpenWindow(slot), nullptr);
      EXPECT_EQ(Frame()->Editors().size(), wasOpen ? before - 1 : before);
      EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
      ui.events.clear();
    }
    EXPECT_EQ(opened, expected.at(page.slot));
  }
  EXPECT_TRUE(screenshot);
  EXPECT_NE(Doc(), nullptr);
}

// The first grid among a window's descendants.
wxGrid* GridIn(wxWindow* window) {
  if (auto* grid = dynamic_cast<wxGrid*>(window)) return grid;
  for (wxWindow* child : window->GetChildren())
    if (wxGrid* grid = GridIn(child)) return grid;
  return nullptr;
}

// The pointer resting on a grid cell or a tree item repaints neither: a scroll indicator that
// fades in at each move of the pointer and out again repaints the whole scrolled window at every
// frame of its fade, which on a large model's grid or tree costs most of a second each time.
TEST_F(ExampleEditorsTest, ThePointerRestingOnAGridOrATreeRepaintsNeither) {
  // Small enough that the structure tree and the floor grid both scroll.
  Frame()->SetSize(wxSize(560, 360));
  Idle();
  wxTreeCtrl* tree = TreeOf(kTreeBuildingStructure);
  std::vector<OfferedWindow> floors;
  for (const OfferedWindow& item : Offered(kTreeBuildingStructure))
    if (item.key.inView1No == 2) floors.push_back(item);
  ASSERT_FALSE(floors.empty());
  const wxTreeItemId item = ItemAt(kTreeBuildingStructure, floors.front().pos);
  tree->SelectItem(item);
  Idle();
  CChildFrame* window = ChildOf(Frame()->GetActiveEditor());
  ASSERT_NE(window, nullptr);
  wxGrid* grid = GridIn(window->GetActiveView()->Window());
  ASSERT_NE(grid, nullptr);
  Frame()->Raise();
  guitest::Settle(300);

  wxRect rect;
  ASSERT_TRUE(tree->GetBoundingRect(item, rect, true));
  const wxPoint onItem = tree->ClientToScreen(rect.GetPosition() + wxSize(rect.width / 2, rect.height / 2));
  const wxRect cell = grid->CellToRect(0, 0);
  const wxPoint onCell = grid->GetGridWindow()->ClientToScreen(
      grid->CalcScrolledPosition(cell.GetPosition()) + wxSize(cell.width / 2, cell.height / 2));
  struct Place {
    const char* name;
    wxWindow* window;
    wxPoint at;
  };
  for (const Place& place : {Place{"grid cell", grid->GetGridWindow(), onCell}, Place{"tree item", tree, onItem}}) {
    SCOPED_TRACE(place.name);
    int paints = 0;
    auto count = [&](wxPaintEvent& event) {
      ++paints;
      event.Skip();
    };
    place.window->Bind(wxEVT_PAINT, count);
    wxUIActionSimulator mouse;
    mouse.MouseMove(place.at);
    guitest::Settle(50);
    mouse.MouseMove(place.at + wxSize(2, 1));
    guitest::Settle(1500);
    place.window->Unbind(wxEVT_PAINT, count);
    EXPECT_LE(paints, 2);
  }
}

// Looking is no edit: every window the trees offer is opened in turn while the one before stays
// open (so each opening commits what the active window holds), by a real click for the wave
// tree, and then closed; the data set stays unmodified and there is nothing to undo.
TEST_F(ExampleEditorsTest, OpeningAndClosingWindowsLeavesTheDataUnmodified) {
  ASSERT_FALSE(Doc()->IsModified());
  for (NavigationTreeSlot slot : {kTreeBuildingStructure, kTreeInputWaves, kTreeCalcConditions}) {
    Frame()->Navigation()->Bar()->SelectPage(slot);
    Idle();
    wxTreeCtrl* tree = TreeOf(slot);
    for (const OfferedWindow& item : Offered(slot)) {
      SCOPED_TRACE("tree " + std::to_string(slot) + ", item " + item.pos);
      const wxTreeItemId id = ItemAt(slot, item.pos);
      ASSERT_TRUE(id.IsOk());
      wxRect rect;
      tree->EnsureVisible(id);
      Idle();
      if (slot == kTreeInputWaves && tree->GetBoundingRect(id, rect, true)) {
        ClickAt(tree, rect.GetPosition() + wxPoint(4, rect.height / 2));
      } else {
        tree->UnselectAll();
        tree->SelectItem(id);
      }
      Idle();
      ASSERT_NE(Frame()->GetActiveEditor(), nullptr);
      EXPECT_EQ(Frame()->GetActiveEditor()->GetInView1No(), item.key.inView1No);
      EXPECT_FALSE(Doc()->IsModified());
      EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    }
  }
  for (CChildFrame* window : Children()) {
    window->Close();
    Idle();
  }
  EXPECT_TRUE(Frame()->Editors().empty());
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
}

// In a small window the wave-case form scrolls: the keyboard reaches the time step below the
// window's edge, which comes into view, and what is typed there is stored.
TEST_F(ExampleEditorsTest, TheWaveCaseFormScrollsToItsStepInASmallWindow) {
  Frame()->SetSize(720, 440);
  Idle();
  ASSERT_TRUE(ClickItem(Frame(), kTreeInputWaves, "0,1,0,0"));
  Idle();
  CChildFrame* form = ChildOf(Frame()->GetActiveEditor());
  ASSERT_NE(form, nullptr);
  auto* step = dynamic_cast<wxTextCtrl*>(form->FindWindow(1054));
  ASSERT_NE(step, nullptr);
  wxWindow* lower = step->GetParent();
  auto visible = [&] {
    const wxRect shown(lower->GetScreenPosition(), lower->GetClientSize());
    return shown.Contains(step->GetScreenRect());
  };
  ASSERT_FALSE(visible()) << "the window is not small enough to show the fault";

  // From the analysis time's first choice on with Tab, as far as the step.
  ClickControl(form->FindWindow(1051));
  wxUIActionSimulator sim;
  for (int i = 0; i < 6 && wxWindow::FindFocus() != step; ++i) {
    sim.Char(WXK_TAB);
    guitest::Settle(50);
  }
  ASSERT_EQ(wxWindow::FindFocus(), step);
  Idle();
  EXPECT_TRUE(visible());
  guitest::ExpectLaidOut(Frame(), guitest::OutputFolder() + "/example-wave-case-small.png");
  sim.Char('A', wxMOD_CONTROL);
  sim.Text("0.005");
  sim.Char(WXK_TAB);
  // Under load the typed keys reach the form over several event passes: wait for the store.
  const auto stored = [&] { return GetCData2DoubleData(GetVK08WaveCaseDataItem(Doc()->GetModel(), 0, 0), 1); };
  guitest::RunEventsUntil([&] { return stored() == 0.005; });
  Idle();
  EXPECT_DOUBLE_EQ(stored(), 0.005);
}

// A time step typed into the wave-case form is the engineer's as soon as the edit loses the
// focus, however the form is left: F6 or Shift+F6 to the other window, or the close box of the
// form's tab. Nothing typed is lost with the window, and the store changes once.
TEST_F(ExampleEditorsTest, AStepTypedIntoTheWaveCaseFormIsKeptWhenTheFormIsLeft) {
  const auto stored = [&] { return GetCData2DoubleData(GetVK08WaveCaseDataItem(Doc()->GetModel(), 0, 0), 1); };
  const double before = stored();
  struct Case {
    const char* how;
    const char* typed;
    double value;
  } cases[] = {
      {"F6", "0.004", 0.004},
      {"Shift+F6", "0.0025", 0.0025},
      {"close box", "0.002", 0.002},
  };
  ASSERT_NE(before, 0.004);
  // A second window to go to: the first the structure tree offers.
  const std::vector<OfferedWindow> structure = Offered(kTreeBuildingStructure);
  ASSERT_FALSE(structure.empty());
  Frame()->Navigation()->Bar()->SelectPage(kTreeBuildingStructure);
  Idle();
  TreeOf(kTreeBuildingStructure)->SelectItem(ItemAt(kTreeBuildingStructure, structure[0].pos));
  Idle();
  CEditorWindow* other = Frame()->GetActiveEditor();
  ASSERT_NE(other, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    ASSERT_TRUE(ClickItem(Frame(), kTreeInputWaves, "0,1,0,0"));
    Idle();
    CChildFrame* form = ChildOf(Frame()->GetActiveEditor());
    ASSERT_NE(form, nullptr);
    ASSERT_NE(static_cast<CEditorWindow*>(form), other);
    auto* step = dynamic_cast<wxTextCtrl*>(form->FindWindow(1054));
    ASSERT_NE(step, nullptr);
    ClickControl(step);
    ASSERT_EQ(wxWindow::FindFocus(), step);
    wxUIActionSimulator sim;
    sim.Char('A', wxMOD_CONTROL);
    sim.Text(c.typed);
    guitest::RunEventsUntil([&] { return plat::ui::FromWx(step->GetValue()) == c.typed; });
    ASSERT_EQ(plat::ui::FromWx(step->GetValue()), c.typed);
    ASSERT_NE(stored(), c.value) << "typed but not yet left: nothing is stored";
    if (std::string(c.how) == "close box") {
      // What the notebook sends when the close box of the tab is clicked.
      auto* tabs = FindChild<wxAuiNotebook>(Frame());
      ASSERT_NE(tabs, nullptr);
      wxAuiNotebookEvent event(wxEVT_AUINOTEBOOK_PAGE_CLOSE, tabs->GetId());
      event.SetSelection(tabs->GetPageIndex(form));
      event.SetEventObject(tabs);
      tabs->GetEventHandler()->ProcessEvent(event);
    } else {
      sim.Char(WXK_F6, std::string(c.how) == "Shift+F6" ? wxMOD_SHIFT : wxMOD_NONE);
    }
    guitest::RunEventsUntil([&] { return Frame()->GetActiveEditor() == other; });
    Idle();
    EXPECT_EQ(Frame()->GetActiveEditor(), other);
    EXPECT_DOUBLE_EQ(stored(), c.value);
    EXPECT_TRUE(Doc()->IsModified());
  }
  EXPECT_EQ(Frame()->Editors().size(), 1u);  // the form went with its close box
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
}

// A floor name typed into a cell of the floor grid, the cell's editor still open, is the
// engineer's once F6 is pressed there: the edit ends and the name is stored, never dropped.
TEST_F(ExampleEditorsTest, ANameTypedIntoAFloorCellIsKeptWhenF6IsPressedInIt) {
  auto named = [&](const std::string& name) {
    CData2Ext* floors = GetVK08FlorData(Doc()->GetModel());
    for (int i = 0; floors && i < GetCData2ExtSize(floors); ++i)
      if (CData2Text(GetCData2ExtData(floors, i), 0) == name) return true;
    return false;
  };
  ASSERT_TRUE(ClickItem(Frame(), kTreeInputWaves, "0,1,0,0"));
  Idle();
  CEditorWindow* other = Frame()->GetActiveEditor();
  ASSERT_NE(other, nullptr);
  ASSERT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, "0,2,0"));
  Idle();
  wxGrid* grid = Grid();
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(Frame()->GetActiveEditor(), other);
  ClickCell(grid, 0, 0);
  wxUIActionSimulator sim;
  sim.Text("ZQ");
  guitest::RunEventsUntil([&] { return grid->IsCellEditControlShown(); });
  ASSERT_TRUE(grid->IsCellEditControlShown());
  guitest::Settle(50);
  ASSERT_FALSE(named("ZQ")) << "typed but not yet left: nothing is stored";
  sim.Char(WXK_F6);
  guitest::RunEventsUntil([&] { return named("ZQ"); });
  Idle();
  EXPECT_TRUE(named("ZQ"));
  EXPECT_FALSE(grid->IsCellEditControlShown());
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
}

}  // namespace
}  // namespace frametest
