// The keys of the forms as the engineer presses them in the main frame: Alt and the key of a
// label takes the focus to its field, Alt and the key of a button picks it, each key names one
// control of its form, and the menu bar keeps its own keys beside every form.
#include <wx/control.h>
#include <wx/radiobut.h>
#include <wx/uiaction.h>

#include <map>
#include <string>
#include <vector>

#include "Base1View.h"
#include "CalcConditionForms.h"
#include "ChildFrame.h"
#include "Lodric.h"
#include "Morrant.h"
#include "Velkora08Doc.h"
#include "WaveCase2View.h"
#include "frame_fixture.h"
#include "frame_input.h"
#include "guitest.h"
#include "platform/ui/wxtext.h"

namespace frametest {
namespace {

// A form the trees open on the example building, whose counts leave every label of the
// basic-data form live and whose wave group holds a case.
struct Form {
  const char* name;
  NavigationTreeSlot tree;
  const char* pos;    // the item by its position key, or
  const char* label;  // by its label
  int window;         // the template of the window it opens
};

const Form kBasicData{"basic data", kTreeBuildingStructure, "0,0", nullptr, 0};
const Form kDamping{"damping", kTreeCalcConditions, nullptr, "減衰の指定条件", 25};
const Form kWaveCase{"wave case", kTreeInputWaves, "0,1,0,0", nullptr, 22};
const Form kForms[] = {
    kBasicData,
    {"weights", kTreeCalcConditions, nullptr, "重量の設定条件", 24},
    kDamping,
    {"response", kTreeCalcConditions, nullptr, "応答解析の条件", 26},
    {"degrees of freedom", kTreeCalcConditions, nullptr, "変位自由度の設定", 27},
    {"Takeda", kTreeCalcConditions, nullptr, "TAKEDAモデルの条件", 38},
    kWaveCase,
};

// The key a control's label gives it ('\0' none), upper case.
wxChar KeyOf(wxWindow* window) {
  auto* control = dynamic_cast<wxControl*>(window);
  if (!control) return 0;
  wxString text;
  const int at = wxControl::FindAccelIndex(control->GetLabel(), &text);
  return at == wxNOT_FOUND ? 0 : static_cast<wxChar>(wxToupper(text[static_cast<size_t>(at)]));
}

void CollectKeys(wxWindow* window, std::multimap<wxChar, std::string>& keys) {
  if (const wxChar key = KeyOf(window)) keys.emplace(key, plat::ui::FromWx(window->GetLabel()));
  for (wxWindow* child : window->GetChildren()) CollectKeys(child, keys);
}

// Alt and a key, as the engineer presses them.
void PressAlt(char key) {
  wxUIActionSimulator sim;
  sim.Char(key, wxMOD_ALT);
  guitest::Settle(100);
}

long BaseLong(CVelkora08Doc* doc, int index) {
  return GetCData2LongData(AsCData2(GetVK08BaseData(doc->GetModel())), index);
}

class FormKeysTest : public FrameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start());
    Frame()->Raise();
    Idle();
    OpenExampleCopy();
    ASSERT_NE(Doc(), nullptr);
    CloseEditors();
  }
  // Opens the form from its tree with the mouse, as the engineer does; its view's window.
  wxWindow* Open(const Form& form) {
    const bool clicked =
        form.pos ? ClickItem(Frame(), form.tree, form.pos) : ClickItemLabelled(Frame(), form.tree, form.label);
    EXPECT_TRUE(clicked);
    Idle();
    CEditorWindow* window = Frame()->GetActiveEditor();
    if (!clicked || !window || window->GetInView1No() != form.window || !window->GetActiveView()) {
      ADD_FAILURE() << "the form did not open";
      return nullptr;
    }
    return window->GetActiveView()->Window();
  }
};

TEST_F(FormKeysTest, EachKeyOfAFormNamesOneControlAndNoMenuOfTheBar) {
  std::string barKeys;
  for (const BarMenu& menu : BarMenus(Frame()->GetMenuBar())) barKeys += menu.key;
  ASSERT_EQ(barKeys, "FEVCTWH");
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    wxWindow* view = Open(form);
    ASSERT_NE(view, nullptr);
    std::multimap<wxChar, std::string> keys;
    CollectKeys(view, keys);
    for (auto it = keys.begin(); it != keys.end(); it = keys.upper_bound(it->first)) {
      const char key = static_cast<char>(it->first);
      std::string named;
      for (auto [at, end] = keys.equal_range(it->first); at != end; ++at) named += " [" + at->second + "]";
      EXPECT_EQ(keys.count(it->first), 1u) << "Alt+" << key << " names" << named;
      EXPECT_EQ(barKeys.find(key), std::string::npos) << named << " takes the key of a menu";
    }
    CloseEditors();
  }
}

// Each choice of the damping form is picked by its own key, and stored as its value.
TEST_F(FormKeysTest, EachDampingChoiceIsPickedByItsKey) {
  struct Choice {
    char key;
    int button;
    int index;  // the base data's long
    long stored;
  };
  const Choice choices[] = {
      {'0', 1080, 46, 0},
      {'1', 1081, 46, 1},
      {'2', 1082, 46, 2},
      {'3', 1083, 46, 3},
      {'4', 1084, 46, 4},
      {'5', 1085, 46, 11},
      {'6', 1086, 46, 22},
      {'7', 1087, 46, 23},
      {'8', 1088, 46, 24},
      {'9', 1098, 46, 31},
      {'A', 1089, 47, 0},
      {'B', 1090, 47, 1},
      {'D', 1091, 47, 2},
      {'G', 1092, 47, 3},
      {'J', 1093, 47, 4},
      {'K', 1094, 47, 5},
      {'I', 1095, 48, 0},
      {'S', 1096, 48, 1},
      {'O', 1097, 48, 2},
  };
  wxWindow* view = Open(kDamping);
  ASSERT_NE(view, nullptr);
  // From the last to the first, so that every press moves its group to another choice.
  for (auto it = std::rbegin(choices); it != std::rend(choices); ++it) {
    SCOPED_TRACE(std::string("Alt+") + it->key);
    auto* button = dynamic_cast<wxRadioButton*>(view->FindWindow(it->button));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(KeyOf(button), static_cast<wxChar>(it->key));
    PressAlt(it->key);
    EXPECT_TRUE(guitest::RunEventsUntil([&] { return button->GetValue(); }, 2000)) << "the choice is not picked";
    Idle();
    EXPECT_EQ(BaseLong(Doc(), it->index), it->stored);
  }
  EXPECT_TRUE(ui.Boxes().empty());
}

// Alt and a label's key take the focus to its field: from the tree that opened the form, and
// from field to field. The menus keep their keys beside the form.
TEST_F(FormKeysTest, EachLabelKeyTakesTheFocusToItsField) {
  struct Case {
    Form form;
    std::vector<std::pair<char, int>> fields;  // a label's key and the id of its field
  };
  const Case cases[] = {
      // The masses, the element groups and the X axes follow other counts in the example: their
      // keys are pressed in the next test.
      {kBasicData,
       {{'I', IDC_BASE_TITLE}, {'S', IDC_BASE_SUBTITLE}, {'U', IDC_BASE_USER}, {'N', IDC_BASE_UNIT}, {'K', IDC_BASE_STORIES}, {'X', IDC_BASE_FRAMES_X}, {'Y', IDC_BASE_FRAMES_Y}, {'M', IDC_BASE_MSS}, {'Q', IDC_BASE_SWAY_X}, {'D', IDC_BASE_SWAY_Y}, {'G', IDC_BASE_BASE_MSS}, {'4', IDC_BASE_GRID_Y}, {'6', IDC_BASE_GRID_Z}, {'S', IDC_BASE_SUBTITLE}}},
      // The analysis time's field is off in the example (the longest wave's duration).
      {kWaveCase, {{'I', WAVECASE_ID_STEP}, {'M', WAVECASE_ID_HISTORY_INTERVAL}, {'I', WAVECASE_ID_STEP}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.form.name);
    wxWindow* view = Open(c.form);
    ASSERT_NE(view, nullptr);
    TreeOf(Frame(), c.form.tree)->SetFocus();
    Idle();
    for (const auto& [key, id] : c.fields) {
      SCOPED_TRACE(std::string("Alt+") + key);
      wxWindow* field = view->FindWindow(id);
      ASSERT_NE(field, nullptr);
      PressAlt(key);
      EXPECT_EQ(wxWindow::FindFocus(), field);
    }
    ExpectEveryMenuKeyOpensItsMenu(Frame());
    CloseEditors();
  }
  EXPECT_TRUE(ui.Boxes().empty());
}

// A label that is off, or whose field is, leaves the focus where it is; once on, its key works.
TEST_F(FormKeysTest, TheKeyOfALabelOrFieldThatIsOffMovesNothing) {
  struct Case {
    Form form;
    int other;  // a field of the form with a key that works throughout
    char otherKey;
    char key;
    int field;
    int off, on;  // the controls clicked to turn the field off and on
  };
  const Case cases[] = {
      // A grid axes' label goes off with its field; the masses' and element groups' fields alone.
      {kBasicData, IDC_BASE_TITLE, 'I', '2', IDC_BASE_GRID_X, IDC_BASE_GRID_X_AS_FRAMES_Y, IDC_BASE_GRID_X_AS_FRAMES_Y},
      {kBasicData, IDC_BASE_TITLE, 'I', '6', IDC_BASE_GRID_Z, IDC_BASE_GRID_Z_AS_STORIES, IDC_BASE_GRID_Z_AS_STORIES},
      {kBasicData, IDC_BASE_TITLE, 'I', 'P', IDC_BASE_MASSES, IDC_BASE_MASSES_AS_STORIES, IDC_BASE_MASSES_AS_STORIES},
      {kBasicData, IDC_BASE_TITLE, 'I', 'L', IDC_BASE_GROUPS, IDC_BASE_GROUPS_AS_MASSES, IDC_BASE_GROUPS_AS_MASSES},
      {kWaveCase, WAVECASE_ID_STEP, 'I', 'L', WAVECASE_ID_TIME, WAVECASE_ID_TIME_LONGEST, WAVECASE_ID_TIME_DIRECT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.form.name) + ", Alt+" + c.key);
    wxWindow* view = Open(c.form);
    ASSERT_NE(view, nullptr);
    wxWindow* field = view->FindWindow(c.field);
    ASSERT_NE(field, nullptr);
    if (field->IsEnabled()) ClickControl(view->FindWindow(c.off));
    Idle();
    ASSERT_FALSE(field->IsEnabled());
    PressAlt(c.otherKey);
    ASSERT_EQ(wxWindow::FindFocus(), view->FindWindow(c.other));
    PressAlt(c.key);
    EXPECT_EQ(wxWindow::FindFocus(), view->FindWindow(c.other)) << "the focus moved";
    ClickControl(view->FindWindow(c.on));
    Idle();
    ASSERT_TRUE(field->IsEnabled());
    PressAlt(c.key);
    EXPECT_EQ(wxWindow::FindFocus(), field);
    CloseEditors();
  }
  EXPECT_TRUE(ui.Boxes().empty());
}

}  // namespace
}  // namespace frametest
