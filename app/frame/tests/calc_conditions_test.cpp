// The calculation conditions as the engineer sets them in the main frame: every form opened from
// its tree, each choice clicked with the mouse away from the value the example holds, the titles
// typed into the basic-data form. The solver input the data then write carries each choice in its
// keyword and column (and the Takeda parameter in the line appended for the analysis); undo, redo,
// save and reopen keep all of it, and the reopened forms show it.
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Lodric.h"
#include "Morrant.h"
#include "Velkora08Doc.h"
#include "frame_fixture.h"
#include "frame_input.h"
#include "guitest.h"
#include "platform/textfile.h"
#include "platform/ui/wxtext.h"

namespace frametest {
namespace {

// The keywords the forms reach, and the first line of each as the data write it.
const char* const kKeywords[] = {"*Titl", "*Disp", "*Weig", "*Modl", "*Damp", "*Resp"};
using Lines = std::map<std::string, std::vector<std::string>>;

class CalcConditionsTest : public FrameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start());
    Frame()->Raise();
    Idle();
    OpenExampleCopy();
    ASSERT_NE(Doc(), nullptr);
    CloseEditors();
  }

  // Opens a form from its tree with the mouse; its view's window.
  wxWindow* Open(NavigationTreeSlot tree, const char* label, const char* pos, int window) {
    const bool clicked = pos ? ClickItem(Frame(), tree, pos) : ClickItemLabelled(Frame(), tree, label);
    EXPECT_TRUE(clicked) << (label ? label : pos);
    Idle();
    CEditorWindow* editor = Frame()->GetActiveEditor();
    if (!clicked || !editor || editor->GetInView1No() != window || !editor->GetActiveView()) {
      ADD_FAILURE() << "the form did not open: " << (label ? label : pos);
      return nullptr;
    }
    return editor->GetActiveView()->Window();
  }
  wxWindow* OpenCondition(const char* title, int window) { return Open(kTreeCalcConditions, title, nullptr, window); }

  // The solver input the data write now: the lines of each keyword of the forms.
  Lines Written() {
    const std::string path = dir.file("conditions.mav");
    EXPECT_EQ(WriteVK08MavFile(Doc()->GetModel(), path.c_str(), 1), 1);
    std::vector<std::string> text;
    plat::ReadTextLines(path, text);
    Lines lines;
    for (const char* keyword : kKeywords) {
      auto at = std::find(text.begin(), text.end(), keyword);
      if (at == text.end()) continue;
      for (++at; at != text.end() && !at->empty() && (*at)[0] != '*'; ++at) lines[keyword].push_back(*at);
    }
    return lines;
  }
  // The first line of a keyword, up to `columns` columns.
  std::string First(const char* keyword, int columns = 99) {
    const Lines lines = Written();
    auto at = lines.find(keyword);
    if (at == lines.end() || at->second.empty()) return "(none)";
    const std::string& line = at->second.front();
    size_t cut = 0;
    for (int c = 0; c < columns && cut != std::string::npos; ++c) cut = line.find(',', c == 0 ? 0 : cut + 1);
    return line.substr(0, cut);
  }
  // The line the analysis appends for the Takeda model's definition.
  std::string TakedaLine() {
    const std::string mav = dir.file("conditions.mav"), rest = dir.file("conditions82.mav");
    EXPECT_EQ(WriteVK08MavFile(Doc()->GetModel(), mav.c_str(), 0), 1);
    EXPECT_EQ(WriteVK08MavFileRestData82(Doc()->GetModel(), rest.c_str(), mav.c_str()), 1);
    std::vector<std::string> text;
    plat::ReadTextLines(rest, text);
    return text.empty() ? std::string() : text.back();
  }

  // Clicks a radio button or a check box of a form with the mouse.
  void Click(wxWindow* form, int id) {
    wxWindow* control = form ? form->FindWindow(id) : nullptr;
    ASSERT_NE(control, nullptr) << id;
    ClickControl(control);
    Idle();
  }
  static bool On(wxWindow* form, int id) {
    if (auto* radio = dynamic_cast<wxRadioButton*>(form->FindWindow(id))) return radio->GetValue();
    auto* box = dynamic_cast<wxCheckBox*>(form->FindWindow(id));
    return box && box->GetValue();
  }
};

// What the example writes before any choice, and after all of them. The example holds the
// analysis kind 2 and the damping type 2 of its own solver input and nothing else of the forms.
TEST_F(CalcConditionsTest, EveryChoiceOfTheFormsReachesItsKeywordAndColumnAndStays) {
  const Lines before = Written();
  ASSERT_EQ(before.at("*Resp").front(), "2,4,0,0,0,0,0,0");
  ASSERT_EQ(before.at("*Damp").front(), "2,0");
  ASSERT_EQ(before.at("*Weig").front(), "0,0,0");
  ASSERT_EQ(before.at("*Disp").front(), "1,0,0,0,0,0,0,0");

  // The titles, typed into the basic-data form.
  wxWindow* basic = Open(kTreeBuildingStructure, nullptr, "0,0", 0);
  ASSERT_NE(basic, nullptr);
  TypeInto(Edit(1005), "TitleA");
  TypeInto(Edit(1006), "SubB");
  TypeInto(Edit(1007), "UserC");
  Idle();
  EXPECT_EQ(Written().at("*Titl"), (std::vector<std::string>{"1,TitleA", "2,SubB", "3,UserC"}));

  // Weights: the three groups one by one, so that a value landing in another column shows.
  wxWindow* weights = OpenCondition("重量の設定条件", 24);
  ASSERT_NE(weights, nullptr);
  const std::pair<int, const char*> weightSteps[] = {{1083, "0,2,0"}, {1085, "0,2,2"}, {1081, "1,2,2"}};
  for (auto [id, line] : weightSteps) {
    Click(weights, id);
    EXPECT_EQ(First("*Weig"), line) << "button " << id;
  }

  // Damping: the type, the base's choice (index 5, the whole matrix, is the solvers' 1; index 1,
  // the constant c = 2h√mk, their 11) and the instantaneous damping (column 7 of "*Resp").
  wxWindow* damping = OpenCondition("減衰の指定条件", 25);
  ASSERT_NE(damping, nullptr);
  const struct {
    int id;
    const char* damp;
    const char* resp;
  } dampingSteps[] = {
      {1087, "23,0", "2,4,0,0,0,0,0,0"},  // strain-energy proportional, element-wise
      {1090, "23,11", "2,4,0,0,0,0,0,0"},
      {1094, "23,1", "2,4,0,0,0,0,0,0"},
      {1097, "23,1", "2,4,0,0,0,0,2,0"},
      {1085, "11,1", "2,4,0,0,0,0,2,0"},  // modal
      {1083, "3,1", "2,4,0,0,0,0,2,0"},   // Rayleigh from the first two modes
  };
  for (const auto& s : dampingSteps) {
    Click(damping, s.id);
    EXPECT_EQ(First("*Damp"), s.damp) << "button " << s.id;
    EXPECT_EQ(First("*Resp"), s.resp) << "button " << s.id;
  }

  // Response analysis: the integration method (column 2), the ground between samples (4), the
  // rocking components (6), and the added damping elements ("*Modl" column 3).
  wxWindow* response = OpenCondition("応答解析の条件", 26);
  ASSERT_NE(response, nullptr);
  const struct {
    int id;
    const char* resp;
    const char* modl;
  } responseSteps[] = {
      {1083, "2,-1,0,0,0,0,2,0", "0,0,0"},  // impulse acceleration: beta 0
      {1081, "2,6,0,0,0,0,2,0", "0,0,0"},   // linear acceleration: beta 1/6
      {1082, "2,8,0,0,0,0,2,0", "0,0,0"},
      {1085, "2,8,0,4,0,0,2,0", "0,0,0"},
      {1096, "2,8,0,4,0,1,2,0", "0,0,0"},
      {1097, "2,8,0,4,0,1,2,0", "0,0,1"},
  };
  for (const auto& s : responseSteps) {
    Click(response, s.id);
    EXPECT_EQ(First("*Resp"), s.resp) << "button " << s.id;
    EXPECT_EQ(First("*Modl", 3), s.modl) << "button " << s.id;
  }

  // Degrees of freedom: boxes 1098 to 1105 are columns 1 to 8 of "*Disp".
  wxWindow* freedoms = OpenCondition("変位自由度の設定", 27);
  ASSERT_NE(freedoms, nullptr);
  const std::pair<int, const char*> freedomSteps[] = {{1099, "1,1,0,0,0,0,0,0"}, {1101, "1,1,0,1,0,0,0,0"}, {1104, "1,1,0,1,0,0,1,0"}, {1098, "0,1,0,1,0,0,1,0"}};
  for (auto [id, line] : freedomSteps) {
    Click(freedoms, id);
    EXPECT_EQ(First("*Disp"), line) << "box " << id;
  }

  // The Takeda model's parameter goes into the definition appended after the table's (none here).
  wxWindow* takeda = OpenCondition("TAKEDAモデルの条件", 38);
  ASSERT_NE(takeda, nullptr);
  TypeInto(Edit(1120), "0.437");
  Idle();
  EXPECT_EQ(TakedaLine(), "  1, 1, 82,,,,,,,,,,,,,,,0.437");

  const Lines after = Written();
  const std::string takedaAfter = TakedaLine();
  EXPECT_EQ(after.at("*Resp").front(), "2,8,0,4,0,1,2,0");
  EXPECT_EQ(after.at("*Damp").front(), "3,1");
  EXPECT_EQ(after.at("*Weig").front(), "1,2,2");

  // Undo takes every choice back, redo brings each again.
  int undone = 0;
  while (Enabled(ID_EDIT_UNDO) && undone < 100) {
    Choose(ID_EDIT_UNDO);
    ++undone;
  }
  EXPECT_EQ(undone, 23) << "one edit per choice";
  EXPECT_EQ(Written(), before);
  while (Enabled(ID_EDIT_REDO) && undone > 0) {
    Choose(ID_EDIT_REDO);
    --undone;
  }
  EXPECT_EQ(undone, 0);
  EXPECT_EQ(Written(), after);
  EXPECT_EQ(TakedaLine(), takedaAfter);

  // Saved, closed and opened again: the same solver input, and the forms show the choices.
  Choose(ID_FILE_SAVE);
  EXPECT_FALSE(Doc()->IsModified());
  const std::string path = Doc()->GetPathName();
  Command(ID_FILE_CLOSE);
  Idle();
  ASSERT_EQ(Doc(), nullptr);
  ui.open_choices = {path};
  Command(ID_FILE_OPEN);
  ASSERT_NE(Doc(), nullptr);
  CloseEditors();
  EXPECT_EQ(Written(), after);
  EXPECT_EQ(TakedaLine(), takedaAfter);

  const std::pair<const char*, std::vector<int>> shown[] = {
      {"重量の設定条件", {1081, 1083, 1085}},
      {"減衰の指定条件", {1083, 1094, 1097}},
      {"応答解析の条件", {1082, 1085, 1096, 1097}},
      {"変位自由度の設定", {1099, 1101, 1104}},
  };
  const int windows[] = {24, 25, 26, 27};
  for (size_t i = 0; i < std::size(shown); ++i) {
    wxWindow* form = OpenCondition(shown[i].first, windows[i]);
    ASSERT_NE(form, nullptr);
    for (int id : shown[i].second) EXPECT_TRUE(On(form, id)) << shown[i].first << " " << id;
  }
  EXPECT_FALSE(On(OpenCondition("変位自由度の設定", 27), 1098));
  ASSERT_NE(OpenCondition("TAKEDAモデルの条件", 38), nullptr);
  EXPECT_EQ(plat::ui::FromWx(Edit(1120)->GetValue()), "0.437");
}

// The Takeda parameter typed at the edges of its range and just past them, in the main frame: a
// value from 0 to 1 is taken and written with three decimals into the definition the analysis
// appends; one past either edge is refused with the caption bar's message and leaves the line as
// it was, the typed text in the edit. A value the edit shows rounded stays as typed.
TEST_F(CalcConditionsTest, TheTakedaParameterIsTakenAtTheEdgesOfItsRangeAndRefusedPastThem) {
  const std::string refusal = "内部ループパラメータは0.00～1.00を指定してください。";
  const struct {
    const char* typed;
    const char* written;  // the value in the appended line
    bool refused;
    double stored;
  } cases[] = {
      {"1", "1.000", false, 1.0},
      {"1.0004", "1.000", true, 1.0},
      {"0", "0.000", false, 0.0},
      {"-0.0001", "0.000", true, 0.0},
      {"0.9996", "1.000", false, 0.9996},
      {"1e-4", "0.000", false, 0.0001},
      {" 0.25abc", "0.250", false, 0.25},
      {"2", "0.250", true, 0.25},
  };
  wxWindow* takeda = OpenCondition("TAKEDAモデルの条件", 38);
  ASSERT_NE(takeda, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ui.events.clear();
    TypeInto(Edit(1120), c.typed);
    Idle();
    EXPECT_EQ(TakedaLine(), std::string("  1, 1, 82,,,,,,,,,,,,,,,") + c.written);
    EXPECT_EQ(GetCData2DoubleData(AsCData2(GetVK08BaseData(Doc()->GetModel())), 0), c.stored);
    const std::vector<std::string> captions = ui.Texts(testsupport::UiEvent::kCaption);
    EXPECT_EQ(std::count(captions.begin(), captions.end(), refusal), c.refused ? 1 : 0);
    if (c.refused) {
      EXPECT_EQ(plat::ui::FromWx(Edit(1120)->GetValue()), c.typed) << "the typed text stays";
    }
  }
}

}  // namespace
}  // namespace frametest
