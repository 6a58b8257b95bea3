// Undo and redo through the main frame, over edits of every table of the model as the engineer
// makes them: cells typed, rows inserted and deleted, counts, boxes and the unit changed on the
// basic-data form, wave groups and cases. A sequence of edits drawn from a seed is made; each is
// undone to the start and redone to the end, then the history is walked to points drawn at
// random. After every step the model's body and the solver input it writes must be the bytes
// recorded when the model was last in that state (the time stamps of the body aside), and the
// project file saved after undoing everything must be the one saved before the edits. New edits
// made after an undo, in the views that stayed open, must not bring back a value undone; the data
// saved and opened again are the same, with no history.
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/grid.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstring>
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

// One state of the data: the model's body and the solver input it writes.
using State = ModelState;

struct EditStep {
  const char* name;
  std::function<void(std::mt19937&)> make;
};

class UndoWalkTest : public NewDataFrameTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  std::string Text(wxGrid* grid, int row, int col) const { return plat::ui::FromWx(grid->GetCellValue(row, col)); }
  static wxPoint RowPoint(wxGrid* grid, int row) {
    const wxRect cell = grid->CellToRect(row, 0);
    return grid->GetGridWindow()->GetPosition() +
           grid->CalcScrolledPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
  }
  // Chooses entry `entry` of a grid's row menu (0 insert, 1 append, 2 delete) on `row`.
  void RowMenu(wxGrid* grid, int row, int entry) {
    grid->MakeCellVisible(row, 0);
    Idle();
    const PopupSeen seen = PopUpAndChoose(grid, RowPoint(grid, row), entry);
    ASSERT_TRUE(seen.opened);
    Idle();
  }

  State Now() { return ModelNow(); }
  // The project file and the solver input saved through the menu.
  State Saved() {
    Choose(ID_FILE_SAVE);
    const std::string folder = Doc()->GetDataFolder(), name = Doc()->GetDataName();
    return {testsupport::WithoutStamps(testsupport::ReadBytes(Doc()->GetPathName())),
            testsupport::ReadBytes(plat::JoinPath(folder, name + ".mav"))};
  }

  // A value of its own for every cell typed.
  std::string Next(double base) {
    const std::string text = plat::Format("%.6g", base + 0.125 * ++typed_);
    // The value as the body holds it: a little-endian double.
    const double value = plat::AtoF(text);
    std::string bytes(sizeof value, '\0');
    std::memcpy(bytes.data(), &value, sizeof value);
    tokens_.push_back(bytes);
    return text;
  }
  // A name of its own, "<prefix><n>".
  std::string Name(const char* prefix) {
    const std::string text = prefix + std::to_string(++typed_);
    // As the body holds a short text: its length in one byte, then its bytes.
    tokens_.push_back(std::string(1, static_cast<char>(text.size())) + text);
    return text;
  }

  wxGrid* Structure(const std::string& pos) { return OpenGrid(kTreeBuildingStructure, pos); }
  wxWindow* BasicForm() {
    if (!ClickItem(Frame(), kTreeBuildingStructure, "0,0")) return nullptr;
    Idle();
    return Frame()->GetActiveEditor() ? Frame()->GetActiveEditor()->Window() : nullptr;
  }
  int Count(int id) { return plat::AtoI(plat::ui::FromWx(Edit(id)->GetValue())); }
  // A calculation-condition form opened from its tree by its label; null when another window came.
  // A click on the item the tree still has selected opens nothing: it is then clicked again with
  // nothing selected.
  wxWindow* ConditionForm(const char* label, int window) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (attempt > 0) Deselect(kTreeCalcConditions);
      if (!ClickItemLabelled(Frame(), kTreeCalcConditions, label)) return nullptr;
      Idle();
      CEditorWindow* editor = Frame()->GetActiveEditor();
      if (editor && editor->GetInView1No() == window) return editor->Window();
    }
    return nullptr;
  }
  void Deselect(NavigationTreeSlot slot) {
    TreeOf(Frame(), slot)->UnselectAll();
    Idle();
  }
  // The window of a tree item, opened with a click; the view of the window `window` expected.
  wxGrid* OpenWindow(NavigationTreeSlot slot, const std::string& pos, int window) {
    for (int attempt = 0; attempt < 2; ++attempt) {
      if (attempt > 0) Deselect(slot);
      wxGrid* grid = OpenGrid(slot, pos);
      CEditorWindow* editor = Frame()->GetActiveEditor();
      if (grid && editor && editor->GetInView1No() == window) return grid;
    }
    return nullptr;
  }
  // Clicks one of the controls of the open window, drawn from `ids`, when it may be clicked.
  void ClickOneOf(std::mt19937& r, const std::vector<int>& ids) {
    wxWindow* control = Control(ids[r() % ids.size()]);
    ASSERT_NE(control, nullptr);
    if (!control->IsEnabled()) return;
    ClickControl(control);
    Idle();
  }
  // The form of a wave case, drawn from the cases the building holds; null without one.
  wxGrid* WaveCaseForm(std::mt19937& r) {
    CVK08Data* model = Doc()->GetModel();
    std::vector<std::pair<int, int>> cases;
    for (int g = 0; g < GetVK08WaveGroupDataNum(model); ++g)
      for (int c = 0; c < GetVK08WaveCaseDataNum(model, g); ++c) cases.emplace_back(g, c);
    if (cases.empty()) return nullptr;
    const auto [g, c] = cases[r() % cases.size()];
    const std::string key = plat::Format("0,1,%d,%d", g, c);
    if (!ItemAt(Frame(), kTreeInputWaves, key).IsOk()) {
      ADD_FAILURE() << "no tree item for wave case " << key;
      return nullptr;
    }
    wxGrid* form = OpenWindow(kTreeInputWaves, key, 22);
    if (!form) ADD_FAILURE() << "the form of wave case " << key << " did not open";
    return form;
  }
  // The edits of the calculation conditions, as the engineer makes them: the choices of the four
  // forms, the Takeda parameter, and a wave case's analysis time, step and history settings.
  std::vector<EditStep> ConditionEdits();

  int typed_ = 0;
  // What the edits typed, as the model's body holds it.
  std::vector<std::string> tokens_;
};

std::vector<EditStep> UndoWalkTest::ConditionEdits() {
  // The wave-case form's controls.
  constexpr int kTimeLongest = 1051, kTimeGiven = 1052, kTimeEdit = 1053, kStepEdit = 1054, kHistoryKept = 1055,
                kIntervalEdit = 1056, kHistoryDropped = 1057;
  constexpr int kTakedaEdit = 1120;
  return {
      {"weights form",
       [this](std::mt19937& r) {
         ASSERT_NE(ConditionForm("重量の設定条件", 24), nullptr);
         ClickOneOf(r, {1080, 1081, 1082, 1083, 1089, 1085});
       }},
      {"damping form",
       [this](std::mt19937& r) {
         ASSERT_NE(ConditionForm("減衰の指定条件", 25), nullptr);
         ClickOneOf(r, {1080, 1081, 1082, 1083, 1084, 1085, 1086, 1087, 1088, 1098, 1089, 1090, 1091, 1092, 1093,
                        1094, 1095, 1096, 1097});
       }},
      {"response form",
       [this](std::mt19937& r) {
         ASSERT_NE(ConditionForm("応答解析の条件", 26), nullptr);
         ClickOneOf(r, {1080, 1081, 1082, 1083, 1089, 1085, 1095, 1096, 1097});
       }},
      {"degrees of freedom",
       [this](std::mt19937& r) {
         ASSERT_NE(ConditionForm("変位自由度の設定", 27), nullptr);
         ClickOneOf(r, {1098, 1099, 1100, 1101, 1102, 1103, 1104, 1105});
       }},
      {"Takeda parameter",
       [this](std::mt19937& r) {
         ASSERT_NE(ConditionForm("TAKEDAモデルの条件", 38), nullptr);
         TypeInto(Edit(kTakedaEdit), plat::Format("%.3f", static_cast<double>(1 + r() % 999) / 1000));
       }},
      {"condition element cell",
       [this](std::mt19937& r) {
         // The X frames' elements by position, in the condition tree: a number typed into a
         // column that takes one.
         const int frames = GetVK08FramDataNum(Doc()->GetModel(), 1);
         if (frames == 0) return;
         const std::string key = plat::Format("0,6,%d,0", static_cast<int>(r() % frames));
         if (!ItemAt(Frame(), kTreeCalcConditions, key).IsOk()) return;
         wxGrid* g = OpenWindow(kTreeCalcConditions, key, 5);
         ASSERT_NE(g, nullptr);
         if (g->GetNumberRows() == 0 || g->GetNumberCols() == 0) return;
         const int row = static_cast<int>(r() % g->GetNumberRows());
         const int col = static_cast<int>(r() % g->GetNumberCols());
         wxGridCellEditor* editor = g->GetCellEditor(row, col);
         const bool choice = dynamic_cast<wxGridCellChoiceEditor*>(editor) != nullptr;
         if (editor) editor->DecRef();
         if (g->IsReadOnly(row, col) || choice) return;
         EnterCell(g, row, col, Next(300));
       }},
      {"wave case times",
       [this](std::mt19937& r) {
         if (!WaveCaseForm(r)) return;
         switch (r() % 4) {
           case 0: TypeInto(Edit(kStepEdit), plat::Format("%.3f", 0.001 * static_cast<double>(1 + r() % 20))); break;
           case 1:
             if (Edit(kIntervalEdit)->IsEnabled())
               TypeInto(Edit(kIntervalEdit), plat::Format("%.2f", 0.01 * static_cast<double>(1 + r() % 20)));
             break;
           case 2:
             ClickControl(Control(kTimeGiven));
             Idle();
             TypeInto(Edit(kTimeEdit), plat::Format("%d.5", static_cast<int>(5 + r() % 20)));
             break;
           default: ClickControl(Control(kTimeLongest)); break;
         }
         Idle();
       }},
      {"wave case history",
       [this](std::mt19937& r) {
         if (!WaveCaseForm(r)) return;
         ClickOneOf(r, {kHistoryKept, kHistoryDropped});
       }},
  };
}

TEST_P(UndoWalkTest, EveryEditUndoneAndRedoneGivesBackTheBytesOfItsState) {
  ASSERT_NO_FATAL_FAILURE(OpenNewData());
  CVK08Data* model = Doc()->GetModel();
  TypeInto(Edit(IDC_BASE_STORIES), "3");
  TypeInto(Edit(IDC_BASE_FRAMES_X), "2");
  TypeInto(Edit(IDC_BASE_FRAMES_Y), "1");
  Idle();
  ASSERT_EQ(GetVK08FlorDataNum(model), 3);
  ASSERT_EQ(GetVK08FramDataNum(model, 1), 2);
  const std::string data = dir.file("data/Walk");
  ASSERT_NO_FATAL_FAILURE(SaveAs(data, "Walk"));
  // Values of their own in the tables the edits reach.
  wxGrid* floors = Structure("0,2,0");
  ASSERT_NE(floors, nullptr);
  for (int row = 0; row < 3; ++row) {
    EnterCell(floors, row, 0, plat::Format("F%d", 3 - row));
    EnterCell(floors, row, 1, Next(300.0 * (3 - row)));
    EnterCell(floors, row, 3, Next(900));
    EnterCell(floors, row, 4, Next(950));
  }
  for (int f = 0; f < 2; ++f) {
    ASSERT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, "0,3"));
    wxGrid* elements = Structure(plat::Format("0,3,%d,0", f));
    ASSERT_NE(elements, nullptr);
    for (int row = 0; row < elements->GetNumberRows(); ++row) EnterCell(elements, row, 5, Next(400));
  }

  const State start = Saved(), startNow = Now();

  // The edits, each as the engineer makes it.
  std::vector<EditStep> edits = {
      {"floor cell",
       [this](std::mt19937& r) {
         wxGrid* g = Structure("0,2,0");
         ASSERT_NE(g, nullptr);
         const int cols[] = {0, 1, 3, 4, 5, 6, 7};
         const int col = cols[r() % std::size(cols)];
         EnterCell(g, static_cast<int>(r() % g->GetNumberRows()), col,
                   col == 0 ? Name("N") : Next(500));
       }},
      {"floor damping",
       [this](std::mt19937& r) {
         wxGrid* g = Structure("0,2,2");
         ASSERT_NE(g, nullptr);
         EnterCell(g, static_cast<int>(r() % g->GetNumberRows()), 1, Next(0.01));
       }},
      {"floor row inserted",
       [this](std::mt19937& r) {
         wxGrid* g = Structure("0,2,0");
         ASSERT_NE(g, nullptr);
         RowMenu(g, static_cast<int>(r() % g->GetNumberRows()), 0);
       }},
      {"floor row deleted",
       [this](std::mt19937& r) {
         wxGrid* g = Structure("0,2,0");
         ASSERT_NE(g, nullptr);
         if (g->GetNumberRows() < 2) return;
         // Element groups on the floor go with it when the engineer says so.
         ui.answers = {plat::kIdYes};
         RowMenu(g, static_cast<int>(r() % g->GetNumberRows()), 2);
         Idle();
         ui.answers.clear();
         ui.events.clear();
       }},
      {"group cell",
       [this](std::mt19937& r) {
         wxGrid* g = Structure("0,25,0");
         ASSERT_NE(g, nullptr);
         const int row = static_cast<int>(r() % g->GetNumberRows());
         if (r() % 2) EnterCell(g, row, 0, Name("G"));
         else ChooseInCell(g, row, 2, static_cast<int>(r() % 3));
       }},
      {"group row deleted",
       [this](std::mt19937& r) {
         wxGrid* g = Structure("0,25,0");
         ASSERT_NE(g, nullptr);
         if (g->GetNumberRows() < 2) return;
         RowMenu(g, static_cast<int>(r() % g->GetNumberRows()), 2);
       }},
      {"frame cell",
       [this](std::mt19937& r) {
         const bool x = r() % 2;
         wxGrid* g = Structure(x ? "0,3" : "0,4");
         ASSERT_NE(g, nullptr);
         const int row = static_cast<int>(r() % g->GetNumberRows());
         if (r() % 2) EnterCell(g, row, 0, Name("FR"));
         else EnterCell(g, row, 4, Next(10));
       }},
      {"X frame row deleted",
       [this](std::mt19937& r) {
         wxGrid* g = Structure("0,3");
         ASSERT_NE(g, nullptr);
         if (g->GetNumberRows() < 2) return;
         RowMenu(g, static_cast<int>(r() % g->GetNumberRows()), 2);
       }},
      {"element cell",
       [this](std::mt19937& r) {
         ASSERT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, "0,3"));
         const int frames = GetVK08FramDataNum(Doc()->GetModel(), 1);
         wxGrid* g = Structure(plat::Format("0,3,%d,0", static_cast<int>(r() % frames)));
         ASSERT_NE(g, nullptr);
         const int cols[] = {0, 5, 6, 9};
         const int col = cols[r() % std::size(cols)];
         EnterCell(g, static_cast<int>(r() % g->GetNumberRows()), col,
                   col == 0 ? Name("E") : Next(col == 9 ? 0.3 : 200));
       }},
      {"element damping",
       [this](std::mt19937& r) {
         ASSERT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, "0,3"));
         const int frames = GetVK08FramDataNum(Doc()->GetModel(), 1);
         wxGrid* g = Structure(plat::Format("0,3,%d,2", static_cast<int>(r() % frames)));
         ASSERT_NE(g, nullptr);
         const int col = 2 + static_cast<int>(r() % 3);
         EnterCell(g, static_cast<int>(r() % g->GetNumberRows()), col, Next(col == 4 ? 1 : 0.01));
       }},
      {"element device",
       [this](std::mt19937& r) {
         ASSERT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, "0,3"));
         const int frames = GetVK08FramDataNum(Doc()->GetModel(), 1);
         wxGrid* g = Structure(plat::Format("0,3,%d,0_100", static_cast<int>(r() % frames)));
         ASSERT_NE(g, nullptr);
         EnterCell(g, static_cast<int>(r() % g->GetNumberRows()), 3, Next(50));
       }},
      {"mode damping",
       [this](std::mt19937& r) {
         wxGrid* g = Structure("0,8,0");
         ASSERT_NE(g, nullptr);
         EnterCell(g, static_cast<int>(r() % std::min(3, g->GetNumberRows())), 0, Next(0.02));
       }},
      {"restoring-force definition added",
       [this](std::mt19937&) {
         wxGrid* g = Structure("0,9");
         ASSERT_NE(g, nullptr);
         AppendRow(g);
         g = Grid();
         EnterCell(g, g->GetNumberRows() - 1, 0, Name("R"));
       }},
      {"stories",
       [this](std::mt19937& r) {
         ASSERT_NE(BasicForm(), nullptr);
         const int n = Count(IDC_BASE_STORIES);
         TypeInto(Edit(IDC_BASE_STORIES), std::to_string(n > 2 && r() % 2 ? n - 1 : n + 1));
       }},
      {"masses",
       [this](std::mt19937& r) {
         ASSERT_NE(BasicForm(), nullptr);
         const int n = Count(IDC_BASE_MASSES);
         TypeInto(Edit(IDC_BASE_MASSES), std::to_string(n > 2 && r() % 2 ? n - 1 : n + 1));
       }},
      {"X frames",
       [this](std::mt19937& r) {
         ASSERT_NE(BasicForm(), nullptr);
         const int n = Count(IDC_BASE_FRAMES_X);
         TypeInto(Edit(IDC_BASE_FRAMES_X), std::to_string(n > 1 && r() % 2 ? n - 1 : n + 1));
       }},
      {"groups",
       [this](std::mt19937& r) {
         ASSERT_NE(BasicForm(), nullptr);
         const int n = Count(IDC_BASE_GROUPS);
         TypeInto(Edit(IDC_BASE_GROUPS), std::to_string(n > 1 && r() % 2 ? n - 1 : n + 1));
       }},
      {"title",
       [this](std::mt19937&) {
         ASSERT_NE(BasicForm(), nullptr);
         TypeInto(Edit(IDC_BASE_TITLE), Name("Title"));
       }},
      {"unit",
       [this](std::mt19937&) {
         ASSERT_NE(BasicForm(), nullptr);
         auto* unit = dynamic_cast<wxChoice*>(Control(IDC_BASE_UNIT));
         ASSERT_NE(unit, nullptr);
         const int other = 1 - unit->GetSelection();
         // The list opens on the present entry: down to tf, up to kN.
         ClickControl(unit);
         guitest::Settle(300);
         wxUIActionSimulator sim;
         sim.Char(other == 1 ? WXK_DOWN : WXK_UP);
         sim.Char(WXK_RETURN);
         guitest::RunEventsUntil([&] { return unit->GetSelection() == other; }, 3000);
         Idle();
         ASSERT_EQ(unit->GetSelection(), other);
       }},
      {"grid line",
       [this](std::mt19937& r) {
         const int axis = static_cast<int>(r() % 2);
         wxGrid* g = Structure(plat::Format("0,1,%d", axis));
         if (!g || g->GetNumberRows() == 0) return;
         EnterCell(g, static_cast<int>(r() % g->GetNumberRows()), 1, Next(600));
       }},
      {"count",
       [this](std::mt19937& r) {
         // The counts of the basic-data form and their least values.
         const std::pair<int, int> counts[] = {
             {IDC_BASE_STORIES, 1}, {IDC_BASE_MASSES, 1}, {IDC_BASE_GROUPS, 1}, {IDC_BASE_FRAMES_X, 1}, {IDC_BASE_FRAMES_Y, 0}, {IDC_BASE_MSS, 0}, {IDC_BASE_SWAY_X, 0}, {IDC_BASE_SWAY_Y, 0}, {IDC_BASE_BASE_MSS, 0}, {IDC_BASE_GRID_X, 0}, {IDC_BASE_GRID_Y, 0}, {IDC_BASE_GRID_Z, 0}};
         const auto [id, least] = counts[r() % std::size(counts)];
         ASSERT_NE(BasicForm(), nullptr);
         if (!Edit(id)->IsEnabled()) return;
         const int n = Count(id);
         TypeInto(Edit(id), std::to_string(n > least && r() % 2 ? n - 1 : n + 1));
       }},
      {"box",
       [this](std::mt19937& r) {
         const int boxes[] = {IDC_BASE_MASSES_AS_STORIES, IDC_BASE_GROUPS_AS_MASSES, IDC_BASE_GRID_X_AS_FRAMES_Y,
                              IDC_BASE_GRID_Y_AS_FRAMES_X, IDC_BASE_GRID_Z_AS_STORIES, IDC_BASE_ROCK_X,
                              IDC_BASE_ROCK_Y};
         ASSERT_NE(BasicForm(), nullptr);
         wxWindow* box = Control(boxes[r() % std::size(boxes)]);
         ASSERT_NE(box, nullptr);
         if (!box->IsEnabled()) return;
         ClickControl(box);
       }},
      {"spring cell",
       [this](std::mt19937& r) {
         // MSS, X and Y sway and base MSS elements, when the building has them.
         const char* const keys[] = {"0,5,1", "0,6,3,1", "0,6,4,1", "0,6,5,1"};
         const char* key = keys[r() % std::size(keys)];
         if (!ItemAt(Frame(), kTreeBuildingStructure, key).IsOk()) return;
         wxGrid* g = Structure(key);
         if (!g || g->GetNumberRows() == 0) return;
         EnterCell(g, static_cast<int>(r() % g->GetNumberRows()), 0, Name("S"));
       }},
      {"foundation cell",
       [this](std::mt19937& r) {
         wxGrid* g = Structure("0,6,0");
         if (!g || g->GetNumberRows() == 0) return;
         EnterCell(g, static_cast<int>(r() % g->GetNumberRows()), 1 + static_cast<int>(r() % 3), Next(700));
       }},
      {"node cell",
       [this](std::mt19937& r) {
         wxGrid* g = Structure("0,7,0");
         if (!g || g->GetNumberRows() == 0) return;
         EnterCell(g, static_cast<int>(r() % g->GetNumberRows()), 1, Next(20));
       }},
      {"wave case",
       [this](std::mt19937& r) {
         const int groups = GetVK08WaveGroupDataNum(Doc()->GetModel());
         if (groups == 0) return;
         wxGrid* g = OpenGrid(kTreeInputWaves, plat::Format("0,1,%d", static_cast<int>(r() % groups)));
         ASSERT_NE(g, nullptr);
         AppendRow(g);
         g = Grid();
         EnterCell(g, g->GetNumberRows() - 1, 0, Name("C"));
       }},
      {"frame added or deleted in the tree",
       [this](std::mt19937& r) {
         const int frames = GetVK08FramDataNum(Doc()->GetModel(), 1);
         const bool add = frames < 2 || r() % 2;
         wxTreeCtrl* tree = TreeOf(Frame(), kTreeBuildingStructure);
         const wxTreeItemId folder = ItemAt(Frame(), kTreeBuildingStructure, "0,3");
         ASSERT_TRUE(folder.IsOk());
         tree->Expand(folder);
         Idle();
         const wxTreeItemId item =
             ItemAt(Frame(), kTreeBuildingStructure, plat::Format("0,3,%d", static_cast<int>(r() % frames)));
         ASSERT_TRUE(item.IsOk());
         tree->ScrollTo(item);
         wxRect rect;
         ASSERT_TRUE(tree->GetBoundingRect(item, rect, true));
         ui.answers = {plat::kIdYes};
         const PopupSeen seen = PopUpAndChoose(tree, rect.GetPosition() + wxPoint(4, rect.height / 2), add ? 0 : 1);
         ASSERT_TRUE(seen.opened);
         guitest::RunEventsUntil(
             [&] { return GetVK08FramDataNum(Doc()->GetModel(), 1) == frames + (add ? 1 : -1); }, 3000);
         Idle();
         ASSERT_EQ(GetVK08FramDataNum(Doc()->GetModel(), 1), frames + (add ? 1 : -1));
         // The delete asked first.
         ui.events.clear();
       }},
      {"wave group",
       [this](std::mt19937&) {
         wxGrid* g = OpenGrid(kTreeInputWaves, "0,0");
         ASSERT_NE(g, nullptr);
         AppendRow(g);
         g = Grid();
         EnterCell(g, g->GetNumberRows() - 1, 0, Name("W"));
       }},
  };

  const std::vector<EditStep> conditions = ConditionEdits();
  edits.insert(edits.end(), conditions.begin(), conditions.end());

  std::mt19937 random(GetParam());
  struct Step {
    const char* name;
    int position;
    State state;
    std::vector<std::string> typed;
  };
  std::vector<Step> steps = {{"start", Position(), startNow, {}}};
  for (int i = 0; i < 16; ++i) {
    const EditStep& edit = edits[random() % edits.size()];
    SCOPED_TRACE(edit.name);
    tokens_.clear();
    ASSERT_NO_FATAL_FAILURE(edit.make(random));
    Idle();
    ASSERT_EQ(ui.Boxes(), std::vector<std::string>{}) << edit.name;
    if (Position() == steps.back().position) continue;  // nothing to take (a count already at its end)
    steps.push_back({edit.name, Position(), Now(), tokens_});
  }
  ASSERT_GE(steps.size(), 8u);
  std::string walk;
  for (const Step& s : steps) walk += std::string(s.name) + plat::Format("@%d ", s.position);
  SCOPED_TRACE(walk);
  RecordProperty("walk", walk);

  // Undo to the start: after each edit's commands are undone, the state before it.
  for (size_t i = steps.size() - 1; i > 0; --i) {
    while (Position() > steps[i - 1].position) {
      ASSERT_TRUE(Enabled(ID_EDIT_UNDO)) << steps[i].name;
      Choose(ID_EDIT_UNDO);
      Idle();
    }
    const State now = Now();
    EXPECT_TRUE(now == steps[i - 1].state)
        << "undoing " << steps[i].name << ": body " << FirstByteDifference(now.body, steps[i - 1].state.body)
        << "\ninput " << FirstByteDifference(now.input, steps[i - 1].state.input);
  }
  const State undone = Saved();
  EXPECT_TRUE(undone.input == start.input) << "saved input " << FirstByteDifference(undone.input, start.input);
  EXPECT_TRUE(undone.body == start.body) << "saved project " << FirstByteDifference(undone.body, start.body);

  // Redo to the end.
  for (size_t i = 1; i < steps.size(); ++i) {
    while (Position() < steps[i].position) {
      ASSERT_TRUE(Enabled(ID_EDIT_REDO)) << steps[i].name;
      Choose(ID_EDIT_REDO);
      Idle();
    }
    const State now = Now();
    EXPECT_TRUE(now == steps[i].state) << "redoing " << steps[i].name << ": body "
                                       << FirstByteDifference(now.body, steps[i].state.body) << "\ninput "
                                       << FirstByteDifference(now.input, steps[i].state.input);
  }
  EXPECT_FALSE(Enabled(ID_EDIT_REDO));

  // Back and forth to points drawn at random.
  for (int jump = 0; jump < 6; ++jump) {
    const size_t to = random() % steps.size();
    ASSERT_NO_FATAL_FAILURE(MoveTo(steps[to].position));
    const State now = Now();
    EXPECT_TRUE(now == steps[to].state) << "back at " << steps[to].name << "@" << steps[to].position << ": body "
                                        << FirstByteDifference(now.body, steps[to].state.body);
  }

  // New edits after an undo, in views that were open while the edits after that point were
  // made and undone: none of them may bring back a value the undo took away.
  const size_t at = random() % (steps.size() - 1);
  ASSERT_NO_FATAL_FAILURE(MoveTo(steps[at].position));
  std::vector<std::string> gone;
  for (size_t i = at + 1; i < steps.size(); ++i) gone.insert(gone.end(), steps[i].typed.begin(), steps[i].typed.end());
  std::string more;
  for (int i = 0; i < 8; ++i) {
    const EditStep& edit = edits[random() % edits.size()];
    more += std::string(edit.name) + " ";
    SCOPED_TRACE("after undoing to " + std::string(steps[at].name) + ": " + more);
    ASSERT_NO_FATAL_FAILURE(edit.make(random));
    Idle();
    const State now = Now();
    for (const std::string& token : gone)
      EXPECT_EQ(now.body.find(token), std::string::npos) << "a value undone came back: " << token.substr(1);
  }

  // Saved and opened again: the history is gone with the data set that was closed, and the
  // data are as they were.
  const State before = Now();
  ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen());
  EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
  EXPECT_FALSE(Enabled(ID_EDIT_REDO));
  const State reopened = Now();
  EXPECT_TRUE(reopened == before) << "reopened: body " << FirstByteDifference(reopened.body, before.body) << "\ninput "
                                  << FirstByteDifference(reopened.input, before.input);
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
}

// Frames added one after the other through the tree's menu each keep elements of their own: the
// stiffness typed into the first frame's elements reaches no other frame.
TEST_F(UndoWalkTest, FramesAddedInTheTreeKeepElementsOfTheirOwn) {
  ASSERT_NO_FATAL_FAILURE(OpenNewData());
  CVK08Data* model = Doc()->GetModel();
  TypeInto(Edit(IDC_BASE_STORIES), "2");
  TypeInto(Edit(IDC_BASE_FRAMES_X), "1");
  Idle();
  ASSERT_EQ(GetVK08FramDataNum(model, 1), 1);
  wxTreeCtrl* tree = TreeOf(Frame(), kTreeBuildingStructure);
  for (int added = 1; added <= 2; ++added) {
    const wxTreeItemId folder = ItemAt(Frame(), kTreeBuildingStructure, "0,3");
    ASSERT_TRUE(folder.IsOk());
    tree->Expand(folder);
    Idle();
    const wxTreeItemId first = ItemAt(Frame(), kTreeBuildingStructure, "0,3,0");
    ASSERT_TRUE(first.IsOk());
    wxRect rect;
    ASSERT_TRUE(tree->GetBoundingRect(first, rect, true));
    const PopupSeen seen = PopUpAndChoose(tree, rect.GetPosition() + wxPoint(4, rect.height / 2), 0);
    ASSERT_TRUE(seen.opened);
    ASSERT_EQ(seen.labels[0], "Xフレームの追加");
    guitest::RunEventsUntil([&] { return GetVK08FramDataNum(model, 1) == 1 + added; }, 3000);
    Idle();
    ASSERT_EQ(GetVK08FramDataNum(model, 1), 1 + added);
  }
  // The solver input's stiffness lines of the X frames, by frame.
  auto stiffness = [&](int frame) {
    const std::string path = dir.file("frames.mav");
    plat::RemoveFile(path);
    WriteVK08MavFile(model, path.c_str(), 1);
    std::vector<std::string> lines, found;
    plat::ReadTextLines(path, lines);
    bool in = false;
    const std::string at = plat::Format("1,%d,%d,", frame + 1, frame + 1);
    for (const std::string& line : lines) {
      if (!line.empty() && line[0] == '*') in = line == "*FrElStif";
      else if (in && line.rfind(at, 0) == 0) found.push_back(line);
    }
    return found;
  };
  const std::vector<std::string> second = stiffness(1), third = stiffness(2);
  ASSERT_FALSE(second.empty());

  ASSERT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, "0,3"));
  wxGrid* elements = Structure("0,3,0,0");
  ASSERT_NE(elements, nullptr);
  EnterCell(elements, 0, 5, "765.25");
  Idle();
  ASSERT_NE(stiffness(0), second);
  EXPECT_EQ(stiffness(1), second) << "the second frame's elements changed with the first's";
  EXPECT_EQ(stiffness(2), third) << "the third frame's elements changed with the first's";
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
}

// Each edit of the calculation conditions, several times over with choices drawn at random:
// undone, the model's body and solver input are the bytes before it; redone, those after it.
// Saved and opened again, the data are those of the last edit.
TEST_F(UndoWalkTest, EveryConditionEditUndoneAndRedoneGivesBackTheBytes) {
  ASSERT_NO_FATAL_FAILURE(OpenNewData());
  TypeInto(Edit(IDC_BASE_STORIES), "2");
  TypeInto(Edit(IDC_BASE_FRAMES_X), "1");
  Idle();
  ASSERT_NO_FATAL_FAILURE(SaveAs(dir.file("data/Conditions"), "Conditions"));
  // A wave group with two cases, for the case form.
  wxGrid* groups = OpenGrid(kTreeInputWaves, "0,0");
  ASSERT_NE(groups, nullptr);
  AppendRow(groups);
  EnterCell(Grid(), Grid()->GetNumberRows() - 1, 0, "W1");
  for (const char* name : {"C1", "C2"}) {
    wxGrid* cases = OpenGrid(kTreeInputWaves, "0,1,0");
    ASSERT_NE(cases, nullptr);
    AppendRow(cases);
    EnterCell(Grid(), Grid()->GetNumberRows() - 1, 0, name);
  }
  ASSERT_EQ(GetVK08WaveCaseDataNum(Doc()->GetModel(), 0), 2);

  const std::vector<EditStep> edits = ConditionEdits();
  std::mt19937 random(7);
  std::vector<int> made(edits.size(), 0);
  for (int round = 0; round < 4; ++round) {
    for (size_t e = 0; e < edits.size(); ++e) {
      SCOPED_TRACE(plat::Format("%s, round %d", edits[e].name, round));
      const int position = Position();
      const State before = Now();
      ASSERT_NO_FATAL_FAILURE(edits[e].make(random));
      Idle();
      ASSERT_EQ(ui.Boxes(), std::vector<std::string>{});
      if (Position() == position) continue;  // the choice the data held already
      ++made[e];
      const int edited = Position();
      const State after = Now();
      EXPECT_FALSE(after == before) << "the edit changed nothing in the data";
      ASSERT_NO_FATAL_FAILURE(MoveTo(position));
      const State undone = Now();
      EXPECT_TRUE(undone == before) << "undone: body " << FirstByteDifference(undone.body, before.body) << "\ninput "
                                    << FirstByteDifference(undone.input, before.input);
      ASSERT_NO_FATAL_FAILURE(MoveTo(edited));
      const State redone = Now();
      EXPECT_TRUE(redone == after) << "redone: body " << FirstByteDifference(redone.body, after.body) << "\ninput "
                                   << FirstByteDifference(redone.input, after.input);
    }
  }
  for (size_t e = 0; e < edits.size(); ++e) EXPECT_GT(made[e], 0) << edits[e].name << " never changed the data";

  const State last = Now();
  ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen());
  const State reopened = Now();
  EXPECT_TRUE(reopened == last) << "reopened: body " << FirstByteDifference(reopened.body, last.body) << "\ninput "
                                << FirstByteDifference(reopened.input, last.input);
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
}

// Data that says no unit system (a solver input without "*Unit" taken in as new data) goes by
// what its solver input said when it was opened, kN when it said nothing. A unit chosen on the
// basic-data form and saved, then undone, must leave the solver input saved next in the unit the
// form shows again, not in the one taken back; the redo brings the chosen unit back, and the data
// opened again show the unit they went by.
TEST_F(UndoWalkTest, AUnitChosenSavedAndUndoneLeavesTheSolverInputInTheUnitTheDataGoBy) {
  struct Case {
    const char* name;
    const char* inputSays;  // the "*Unit" block of the solver input the data are opened with
    int goneBy;             // 0 kN, 1 tf
  } cases[] = {{"no unit", "", 0}, {"tf", "*Unit\r\n1\r\n", 1}};
  // A solver input without "*Unit": new data's, the block taken out.
  ASSERT_NO_FATAL_FAILURE(OpenNewData());
  TypeInto(Edit(IDC_BASE_STORIES), "2");
  TypeInto(Edit(IDC_BASE_FRAMES_X), "1");
  Idle();
  ASSERT_NO_FATAL_FAILURE(SaveAs(dir.file("data/New"), "Units"));
  std::string given = testsupport::ReadBytes(dir.file("data/New/Units.mav"));
  const size_t block = given.find("*Unit\r\n");
  ASSERT_NE(block, std::string::npos);
  given.erase(block, given.find('*', block + 1) - block);
  Choose(ID_FILE_CLOSE);
  ASSERT_EQ(Doc(), nullptr);
  plat::CreateDirectories(dir.file("source"));
  testsupport::WriteBytes(dir.file("source/Units.mav"), given);
  ui.open_choices = {dir.file("source/Units.mav")};
  AnswerChooser("Units", dir.file("data/Units"));
  Choose(ID_NEW_FROM_MAV_FILE);
  ASSERT_NE(Doc(), nullptr) << testing::PrintToString(ui.Boxes());
  Choose(ID_FILE_SAVE);
  const std::string path = Doc()->GetPathName(), mav = dir.file("data/Units/Units.mav");
  const std::string imported = testsupport::ReadBytes(mav);
  ASSERT_EQ(imported.find("*Unit"), std::string::npos);

  // The unit the solvers take from the data folder's solver input: kN without a "*Unit" line.
  auto written = [&] { return CVelkora08Doc::ReadSolverInputUnit(mav) == 1 ? 1 : 0; };
  auto shown = [&] {
    auto* unit = dynamic_cast<wxChoice*>(BasicForm() ? Control(IDC_BASE_UNIT) : nullptr);
    return unit ? unit->GetSelection() : -1;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Choose(ID_FILE_CLOSE);
    ASSERT_EQ(Doc(), nullptr);
    testsupport::WriteBytes(mav, c.inputSays + imported);
    ui.open_choices = {path};
    Choose(ID_FILE_OPEN);
    ASSERT_NE(Doc(), nullptr);
    ASSERT_EQ(Doc()->GetUnitSystem(), c.goneBy);
    ASSERT_EQ(shown(), c.goneBy);

    // The other unit, chosen with the keys: the list opens on the present entry.
    auto* unit = dynamic_cast<wxChoice*>(Control(IDC_BASE_UNIT));
    ASSERT_NE(unit, nullptr);
    const int other = 1 - c.goneBy;
    ClickControl(unit);
    guitest::Settle(300);
    wxUIActionSimulator sim;
    sim.Char(other == 1 ? WXK_DOWN : WXK_UP);
    sim.Char(WXK_RETURN);
    guitest::RunEventsUntil([&] { return unit->GetSelection() == other; }, 3000);
    Idle();
    ASSERT_EQ(Doc()->GetUnitSystem(), other);
    Choose(ID_FILE_SAVE);
    EXPECT_EQ(written(), other);

    const struct {
      int command, unit;
    } steps[] = {{ID_EDIT_UNDO, c.goneBy}, {ID_EDIT_REDO, other}, {ID_EDIT_UNDO, c.goneBy}};
    for (const auto& step : steps) {
      SCOPED_TRACE(step.command == ID_EDIT_UNDO ? "undone" : "redone");
      ASSERT_TRUE(Enabled(step.command));
      Choose(step.command);
      Idle();
      EXPECT_EQ(Doc()->GetUnitSystem(), step.unit);
      EXPECT_EQ(shown(), step.unit);
      Choose(ID_FILE_SAVE);
      EXPECT_EQ(written(), step.unit) << "the solvers would compute in the other unit";
    }
    ASSERT_NO_FATAL_FAILURE(SaveCloseAndReopen());
    EXPECT_EQ(Doc()->GetUnitSystem(), c.goneBy);
    EXPECT_EQ(shown(), c.goneBy);
    EXPECT_EQ(written(), c.goneBy);
  }
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
}

// A frame added in the tree after a frame whose elements were typed left the building, its adding
// undone or the frame deleted: the new frame's element grid and the solver input's stiffness
// lines show what a new frame holds, none of the values typed for the frame that left.
TEST_F(UndoWalkTest, AFrameAddedAfterOneThatLeftShowsAndWritesNoneOfItsValues) {
  ASSERT_NO_FATAL_FAILURE(OpenNewData());
  CVK08Data* model = Doc()->GetModel();
  TypeInto(Edit(IDC_BASE_STORIES), "2");
  TypeInto(Edit(IDC_BASE_FRAMES_X), "1");
  Idle();
  ASSERT_EQ(GetVK08FramDataNum(model, 1), 1);
  wxTreeCtrl* tree = TreeOf(Frame(), kTreeBuildingStructure);
  // Adds a frame before the first, or deletes the first, from the tree's menu.
  auto treeMenu = [&](bool add) {
    const int frames = GetVK08FramDataNum(model, 1);
    const wxTreeItemId folder = ItemAt(Frame(), kTreeBuildingStructure, "0,3");
    ASSERT_TRUE(folder.IsOk());
    tree->Expand(folder);
    Idle();
    const wxTreeItemId first = ItemAt(Frame(), kTreeBuildingStructure, "0,3,0");
    ASSERT_TRUE(first.IsOk());
    tree->ScrollTo(first);
    wxRect rect;
    ASSERT_TRUE(tree->GetBoundingRect(first, rect, true));
    ui.answers = {plat::kIdYes};
    const PopupSeen seen = PopUpAndChoose(tree, rect.GetPosition() + wxPoint(4, rect.height / 2), add ? 0 : 1);
    ASSERT_TRUE(seen.opened);
    guitest::RunEventsUntil([&] { return GetVK08FramDataNum(model, 1) == frames + (add ? 1 : -1); }, 3000);
    Idle();
    ASSERT_EQ(GetVK08FramDataNum(model, 1), frames + (add ? 1 : -1));
    ui.events.clear();
  };
  // The solver input's stiffness lines of the first X frame.
  auto stiffness = [&] {
    const std::string path = dir.file("frames.mav");
    plat::RemoveFile(path);
    WriteVK08MavFile(model, path.c_str(), 1);
    std::vector<std::string> lines, found;
    plat::ReadTextLines(path, lines);
    bool in = false;
    for (const std::string& line : lines) {
      if (!line.empty() && line[0] == '*') in = line == "*FrElStif";
      else if (in && line.rfind("1,1,1,", 0) == 0) found.push_back(line);
    }
    return found;
  };
  // The cells of the first X frame's element grid.
  auto cells = [&] {
    EXPECT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, "0,3"));
    wxGrid* g = Structure("0,3,0,0");
    std::vector<std::string> shown;
    if (!g) return shown;
    for (int row = 0; row < g->GetNumberRows(); ++row)
      for (int col = 0; col < g->GetNumberCols(); ++col) shown.push_back(Text(g, row, col));
    return shown;
  };

  for (const bool undo : {true, false}) {
    SCOPED_TRACE(undo ? "the add undone" : "the frame deleted");
    const int start = Position();
    ASSERT_NO_FATAL_FAILURE(treeMenu(true));
    const std::vector<std::string> freshLines = stiffness(), freshCells = cells();
    ASSERT_FALSE(freshLines.empty());
    ASSERT_FALSE(freshCells.empty());
    wxGrid* g = Structure("0,3,0,0");
    ASSERT_NE(g, nullptr);
    for (int row = 0; row < g->GetNumberRows(); ++row) EnterCell(g, row, 5, plat::Format("%d.375", 8000 + row));
    Idle();
    ASSERT_NE(stiffness(), freshLines) << "the typed stiffness reaches the solver input";
    if (undo) {
      ASSERT_NO_FATAL_FAILURE(MoveTo(start));
    } else {
      ASSERT_NO_FATAL_FAILURE(treeMenu(false));
    }
    ASSERT_EQ(GetVK08FramDataNum(model, 1), 1);

    ASSERT_NO_FATAL_FAILURE(treeMenu(true));
    EXPECT_EQ(stiffness(), freshLines);
    const std::vector<std::string> shown = cells();
    EXPECT_EQ(shown, freshCells);
    for (const std::string& text : shown) EXPECT_EQ(text.find(".375"), std::string::npos) << text;
    // Back to one frame for the next round.
    ASSERT_NO_FATAL_FAILURE(MoveTo(start));
  }
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Seeds, UndoWalkTest, ::testing::Values(1u, 2u, 4u));

}  // namespace
}  // namespace frametest
