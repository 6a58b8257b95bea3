// The basic-data form on a real document: what it shows, the ranges of its counts, the same-as
// boxes, and the kind and flags each control submits.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clipbrd.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "Base1View.h"
#include "FloorViews.h"
#include "Lodric.h"
#include "Morrant.h"
#include "UpdateKind.h"
#include "gridctrl.h"
#include "guitest.h"
#include "modelsample.h"
#include "platform/ui/wxtext.h"
#include "viewtest.h"

namespace viewtest {
namespace {

using namespace modelsample;

int FramesX(CVK08Data* m) { return GetVK08FramDataNum(m, 1); }
int FramesY(CVK08Data* m) { return GetVK08FramDataNum(m, 0); }
int GridX(CVK08Data* m) { return GetVK08GridDataNum(m, 0); }
int GridY(CVK08Data* m) { return GetVK08GridDataNum(m, 1); }
int GridZ(CVK08Data* m) { return GetVK08GridDataNum(m, 2); }
int SwayX(CVK08Data* m) { return GetVK08SwayDataNum(m, 1); }
int SwayY(CVK08Data* m) { return GetVK08SwayDataNum(m, 0); }
int RockX(CVK08Data* m) { return GetVK08RockDataNum(m, 1); }
int RockY(CVK08Data* m) { return GetVK08RockDataNum(m, 0); }

class FormTest : public ViewTest {
 protected:
  // The form on the sample building: three stories and masses, element groups as many (new
  // data has one), 3/1/3 grid axes, two X frames, one Y frame.
  FormTest() {
    MakeSample(doc->GetModel());
    SetVK08ElmGroupDataItemNum(doc->GetModel(), 3, 3);
    Open();
  }
  void Open(const std::function<void(CVK08Data*)>& change = nullptr) {
    if (change) change(doc->GetModel());
    view = ViewTest::Open<CBase1View>(viewFrame, 0);
    doc->submissions.clear();
    frame.log.clear();
  }
  void Reopen(const std::function<void(CVK08Data*)>& change) {
    viewFrame->Destroy();
    frames.clear();
    wxTheApp->ProcessIdle();
    Open(change);
  }

  wxTextCtrl* Edit(int id) const { return dynamic_cast<wxTextCtrl*>(view->FindWindow(id)); }
  wxCheckBox* Box(int id) const { return dynamic_cast<wxCheckBox*>(view->FindWindow(id)); }
  std::string Value(int id) const { return plat::ui::FromWx(Edit(id)->GetValue()); }
  bool Enabled(int id) const { return view->FindWindow(id)->IsThisEnabled(); }
  // Types into an edit and leaves it.
  void Type(int id, const std::string& text) {
    Edit(id)->ChangeValue(plat::ui::ToWx(text));
    wxFocusEvent leave(wxEVT_KILL_FOCUS, id);
    leave.SetEventObject(Edit(id));
    Edit(id)->GetEventHandler()->ProcessEvent(leave);
  }
  void Spin(int id, bool up) {
    wxSpinEvent press(up ? wxEVT_SPIN_UP : wxEVT_SPIN_DOWN, id);
    auto* spin = view->FindWindow(id);
    press.SetEventObject(spin);
    spin->GetEventHandler()->ProcessEvent(press);
  }
  void Click(int id, bool checked) {
    Box(id)->SetValue(checked);
    wxCommandEvent click(wxEVT_CHECKBOX, id);
    click.SetEventObject(Box(id));
    click.SetInt(checked ? 1 : 0);
    Box(id)->GetEventHandler()->ProcessEvent(click);
  }
  CVK08Data* Model() const { return doc->GetModel(); }
  std::vector<std::pair<int, int>> Sent() const {
    std::vector<std::pair<int, int>> out;
    for (const Submission& s : doc->submissions) out.emplace_back(s.kind, s.flags);
    return out;
  }

  TestFrame* viewFrame = nullptr;
  CBase1View* view = nullptr;
};

TEST_F(FormTest, TheFormShowsTheTitlesCountsAndBoxes) {
  SetCData2StrData(AsCData2(GetVK08BaseData(Model())), 1, "副題");
  Reopen(nullptr);
  EXPECT_EQ(Value(IDC_BASE_TITLE), "試験建物");
  EXPECT_EQ(Value(IDC_BASE_SUBTITLE), "副題");
  const std::pair<int, const char*> counts[] = {
      {IDC_BASE_STORIES, "3"},
      {IDC_BASE_MASSES, "3"},
      {IDC_BASE_GROUPS, "3"},
      {IDC_BASE_FRAMES_X, "2"},
      {IDC_BASE_FRAMES_Y, "1"},
      {IDC_BASE_MSS, "2"},
      {IDC_BASE_SWAY_X, "1"},
      {IDC_BASE_SWAY_Y, "0"},
      {IDC_BASE_BASE_MSS, "1"},
      {IDC_BASE_GRID_X, "3"},
      {IDC_BASE_GRID_Y, "1"},
      {IDC_BASE_GRID_Z, "3"},
  };
  for (const auto& [id, want] : counts) EXPECT_EQ(Value(id), want) << id;
  // Equal counts tick a box whatever is stored; the boxes' own states are not changed by it.
  EXPECT_TRUE(Box(IDC_BASE_MASSES_AS_STORIES)->IsChecked());
  EXPECT_TRUE(Box(IDC_BASE_GRID_Z_AS_STORIES)->IsChecked());
  EXPECT_FALSE(Box(IDC_BASE_GRID_X_AS_FRAMES_Y)->IsChecked());
  EXPECT_FALSE(Box(IDC_BASE_ROCK_X)->IsChecked());
  EXPECT_TRUE(Box(IDC_BASE_ROCK_Y)->IsChecked());
  EXPECT_EQ(GetCData2LongData(AsCData2(GetVK08BaseData(Model())), 5), 0);
  EXPECT_FALSE(Enabled(IDC_BASE_MASSES));
  EXPECT_TRUE(Enabled(IDC_BASE_MASSES_LABEL));
  EXPECT_FALSE(Enabled(IDC_BASE_GRID_Z_LABEL));
  EXPECT_TRUE(Enabled(IDC_BASE_GRID_X));
  EXPECT_EQ(viewFrame->windowText, "モデルの基本データ");
  EXPECT_EQ(viewFrame->document, doc.get());
  view->OnActivateView(true);
  EXPECT_EQ(Captions().back(), "モデルの基本データ");
  view->FocusTextField(1);
  guitest::Settle(50);
  EXPECT_EQ(wxWindow::FindFocus(), Edit(IDC_BASE_SUBTITLE));
  long from = 0, to = 0;
  Edit(IDC_BASE_SUBTITLE)->GetSelection(&from, &to);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, Edit(IDC_BASE_SUBTITLE)->GetLastPosition());
  viewFrame->SetSize(wxSize(820, 640));
  view->SetSize(viewFrame->GetClientSize());
  guitest::Settle(150);
  guitest::SaveScreenshot(guitest::OutputFolder() + "/basic_data_form.png", viewFrame);
}

TEST_F(FormTest, IsolationDesignDataKeepTheSpringsAndFramesFixed) {
  Reopen(SetIsolation);
  EXPECT_EQ(plat::ui::FromWx(view->FindWindow(IDC_BASE_MODE)->GetLabel()), "Damperonモード");
  for (int id : {IDC_BASE_SWAY_X, IDC_BASE_SWAY_Y_SPIN, IDC_BASE_BASE_MSS, IDC_BASE_ROCK_X, IDC_BASE_ROCK_Y,
                 IDC_BASE_FRAMES_X, IDC_BASE_FRAMES_Y_SPIN})
    EXPECT_FALSE(Enabled(id)) << id;
  view->FillForm();
  EXPECT_EQ(frame.log.back(), "mode:Damperonモードで実行しています。");
  Reopen([](CVK08Data* m) { SetCData2LongData(AsCData2(GetVK08BaseData(m)), 3, 0); });
  view->FillForm();
  EXPECT_EQ(frame.log.back(), "mode:" + std::string(13, ' '));
  EXPECT_TRUE(Enabled(IDC_BASE_FRAMES_X));
}

TEST_F(FormTest, CountsOutsideTheirRangeAreNeverStored) {
  // clang-format off
  struct Case {
    int id;
    const char* typed;
    const char* taken;  // what the edit shows once taken, null when refused
  } cases[] = {
      {IDC_BASE_STORIES, "0", nullptr},    {IDC_BASE_STORIES, "51", nullptr},  {IDC_BASE_STORIES, "50", "50"},
      {IDC_BASE_STORIES, "abc", nullptr},  {IDC_BASE_MASSES, "151", nullptr},  {IDC_BASE_MASSES, " 150x", "150"},
      {IDC_BASE_GROUPS, "51", nullptr},    {IDC_BASE_GROUPS, "-1", nullptr},   {IDC_BASE_FRAMES_X, "51", nullptr},
      {IDC_BASE_MSS, "251", nullptr},      {IDC_BASE_MSS, "abc", "0"},         {IDC_BASE_SWAY_Y, "250", "250"},
      {IDC_BASE_GRID_Z, "101", nullptr},   {IDC_BASE_GRID_Z, "100", "100"},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.typed);
    doc->submissions.clear();
    const std::string before = Value(c.id);
    Type(c.id, c.typed);
    EXPECT_EQ(doc->submissions.size(), c.taken ? 1u : 0u);
    EXPECT_EQ(Value(c.id), c.taken ? c.taken : before);
  }
  // A refused count keeps the focus with its text selected.
  ASSERT_TRUE(Enabled(IDC_BASE_GRID_X));
  Type(IDC_BASE_GRID_X, "199");
  EXPECT_TRUE(guitest::RunEventsUntil([&] { return wxWindow::FindFocus() == Edit(IDC_BASE_GRID_X); }, 2000));
  long from = 0, to = 0;
  Edit(IDC_BASE_GRID_X)->GetSelection(&from, &to);
  EXPECT_EQ(Value(IDC_BASE_GRID_X), "3");
  EXPECT_EQ(to - from, 1);
}

TEST_F(FormTest, EachCountGoesOutWithItsKindAndFlags) {
  // Boxes cleared first, so that no count follows another.
  Reopen([](CVK08Data* m) {
    SetVK08FlorDataItemNum(m, 4);
    SetVK08GridDataItemNum(m, 2, 5);
    SetVK08ElmGroupDataItemNum(m, 2, 2);
  });
  struct Case {
    int id;
    int value;
    int kind;
    int flags;
    std::function<int(CVK08Data*)> count;
  } cases[] = {
      {IDC_BASE_STORIES, 2, UPDATE_KAI, 0, GetVK08KaiDataNum},
      {IDC_BASE_MASSES, 6, UPDATE_FLOR2, 17, GetVK08FlorDataNum},
      {IDC_BASE_GROUPS, 4, UPDATE_ELM_GROUP, 0, GetVK08ElmGroupDataNum},
      {IDC_BASE_FRAMES_X, 3, UPDATE_FRAM_X, 17, FramesX},
      {IDC_BASE_FRAMES_Y, 2, UPDATE_FRAM_Y, 17, FramesY},
      {IDC_BASE_MSS, 4, UPDATE_MSS, 17, GetVK08MssDataNum},
      {IDC_BASE_SWAY_X, 2, UPDATE_SWAY_X, 17, SwayX},
      {IDC_BASE_SWAY_Y, 3, UPDATE_SWAY_Y, 17, SwayY},
      {IDC_BASE_BASE_MSS, 5, UPDATE_BASE_MSS, 17, GetVK08BaseMssDataNum},
      {IDC_BASE_GRID_X, 7, UPDATE_GRID_X, 0, GridX},
      {IDC_BASE_GRID_Y, 8, UPDATE_GRID_Y, 0, GridY},
      {IDC_BASE_GRID_Z, 9, UPDATE_GRID_Z, 0, GridZ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    doc->submissions.clear();
    Type(c.id, std::to_string(c.value));
    EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{c.kind, c.flags}}));
    EXPECT_EQ(c.count(Model()), c.value) << "the document took it";
    EXPECT_EQ(doc->submissions[0].sender, view);
  }
  // The masses sized the mode table, and the document has it too.
  EXPECT_EQ(GetVK08ModeDataNum(Model()), 3 * 6 + 5);
}

TEST_F(FormTest, StoriesCarryTheCountsThatFollowThem) {
  // Masses and Z axes follow the stories (their counts are equal): one edit moves all three.
  Type(IDC_BASE_STORIES, "5");
  EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{UPDATE_KAI2, 17}}));
  EXPECT_EQ(GetVK08FlorDataNum(Model()), 5);
  EXPECT_EQ(GridZ(Model()), 5);
  EXPECT_EQ(GetVK08ModeDataNum(Model()), 3 * 5 + 5);
  EXPECT_EQ(Value(IDC_BASE_MASSES), "5");
  EXPECT_EQ(Value(IDC_BASE_GRID_Z), "5");
  // The element groups follow the masses.
  EXPECT_EQ(GetVK08ElmGroupDataNum(Model()), 5);

  // Unticked, the stories go alone.
  for (int box : {IDC_BASE_MASSES_AS_STORIES, IDC_BASE_GRID_Z_AS_STORIES, IDC_BASE_GROUPS_AS_MASSES})
    Click(box, false);
  doc->submissions.clear();
  Type(IDC_BASE_STORIES, "3");
  EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{UPDATE_KAI, 0}}));
  EXPECT_EQ(GetVK08FlorDataNum(Model()), 5);
}

TEST_F(FormTest, GroupsFollowTheMassesEvenWhenTheMassesDoNotFollowTheStories) {
  Click(IDC_BASE_MASSES_AS_STORIES, false);
  Click(IDC_BASE_GRID_Z_AS_STORIES, false);
  ASSERT_TRUE(Box(IDC_BASE_GROUPS_AS_MASSES)->IsChecked());
  Type(IDC_BASE_STORIES, "6");
  EXPECT_EQ(GetVK08FlorDataNum(Model()), 3);
  EXPECT_EQ(GetVK08ElmGroupDataNum(Model()), 3);
  EXPECT_EQ(Value(IDC_BASE_GROUPS), "3");
}

TEST_F(FormTest, SameAsBoxesStoreTheirStateAndEqualTheCounts) {
  Reopen([](CVK08Data* m) {
    SetVK08FlorDataItemNum(m, 4);
    SetVK08GridDataItemNum(m, 2, 5);
    SetVK08FramDataItemNum(m, 0, 4);
    SetVK08ElmGroupDataItemNum(m, 2, 2);
  });
  struct Case {
    int box;
    int slot;
    int kind;
    int flags;
    std::function<int(CVK08Data*)> count;
    int want;
    int edit;
  } cases[] = {
      {IDC_BASE_GRID_X_AS_FRAMES_Y, 9, UPDATE_FRAM2_Y, 17, GridX, 4, IDC_BASE_GRID_X},
      {IDC_BASE_GRID_Y_AS_FRAMES_X, 10, UPDATE_FRAM2_X, 17, GridY, 2, IDC_BASE_GRID_Y},
      {IDC_BASE_GRID_Z_AS_STORIES, 11, UPDATE_KAI2, 17, GridZ, 3, IDC_BASE_GRID_Z},
      {IDC_BASE_GROUPS_AS_MASSES, 6, UPDATE_KAI2, 0, GetVK08ElmGroupDataNum, 4, IDC_BASE_GROUPS},
      {IDC_BASE_MASSES_AS_STORIES, 5, UPDATE_KAI2, 17, GetVK08FlorDataNum, 3, IDC_BASE_MASSES},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    doc->submissions.clear();
    Click(c.box, true);
    EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{c.kind, c.flags}}));
    EXPECT_EQ(GetCData2LongData(AsCData2(GetVK08BaseData(Model())), c.slot), 1);
    EXPECT_EQ(c.count(Model()), c.want);
    EXPECT_EQ(Value(c.edit), std::to_string(c.want));
    EXPECT_FALSE(Enabled(c.edit));
  }
  // The masses took the groups along (their box is ticked).
  EXPECT_EQ(GetVK08ElmGroupDataNum(Model()), 3);
  // Unticking stores the state alone.
  doc->submissions.clear();
  Click(IDC_BASE_GRID_X_AS_FRAMES_Y, false);
  Click(IDC_BASE_GROUPS_AS_MASSES, false);
  EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{UPDATE_BASE, 17}, {UPDATE_BASE, 0}}));
  EXPECT_TRUE(Enabled(IDC_BASE_GRID_X));
  EXPECT_TRUE(Enabled(IDC_BASE_GRID_X_LABEL));
  // A box clicked to the state it stores sends nothing.
  doc->submissions.clear();
  Click(IDC_BASE_GROUPS_AS_MASSES, false);
  EXPECT_TRUE(doc->submissions.empty());
}

TEST_F(FormTest, SpinsStepWithinTheRange) {
  Reopen([](CVK08Data* m) { SetVK08FlorDataItemNum(m, 150); });
  Spin(IDC_BASE_MASSES_SPIN, true);
  EXPECT_EQ(Value(IDC_BASE_MASSES), "150");
  EXPECT_TRUE(doc->submissions.empty());
  Spin(IDC_BASE_MASSES_SPIN, false);
  EXPECT_EQ(Value(IDC_BASE_MASSES), "149");
  EXPECT_EQ(GetVK08FlorDataNum(Model()), 149);
  Reopen([](CVK08Data* m) { SetVK08FlorDataItemNum(m, 1); });
  Spin(IDC_BASE_MASSES_SPIN, false);
  EXPECT_EQ(Value(IDC_BASE_MASSES), "1");
  EXPECT_TRUE(doc->submissions.empty());
  Spin(IDC_BASE_MSS_SPIN, true);
  EXPECT_EQ(GetVK08MssDataNum(Model()), 3);

  // A press of the spin's own buttons: the right half raises, the left half lowers.
  wxWindow* spin = view->FindWindow(IDC_BASE_MSS_SPIN);
  const wxRect rect = spin->GetScreenRect();
  wxUIActionSimulator mouse;
  mouse.MouseMove(wxPoint(rect.GetRight() - rect.width / 4, rect.y + rect.height / 2));
  guitest::Settle(50);
  mouse.MouseClick();
  EXPECT_TRUE(guitest::RunEventsUntil([&] { return GetVK08MssDataNum(Model()) == 4; }, 2000));
  mouse.MouseMove(wxPoint(rect.x + rect.width / 4, rect.y + rect.height / 2));
  guitest::Settle(50);
  mouse.MouseClick();
  EXPECT_TRUE(guitest::RunEventsUntil([&] { return GetVK08MssDataNum(Model()) == 3; }, 2000));
  EXPECT_EQ(Value(IDC_BASE_MSS), "3");
}

TEST_F(FormTest, NoFramesAndNoMssIsToldInTheCaptionBar) {
  Reopen([](CVK08Data* m) {
    SetVK08FramDataItemNum(m, 1, 0);
    SetVK08FramDataItemNum(m, 0, 0);
    SetVK08MssDataItemNum(m, 0);
  });
  Type(IDC_BASE_FRAMES_X, "0");
  EXPECT_EQ(Captions().back(), "Xフレーム、Yフレーム、MSS要素数のいずれかは0以上でなければなりません");
  Type(IDC_BASE_FRAMES_X, "1");
  EXPECT_EQ(Captions().back(), "");
}

TEST_F(FormTest, TheZAxesTakeACountEqualToTheXAxes) {
  Reopen([](CVK08Data* m) {
    SetVK08GridDataItemNum(m, 0, 7);
    SetVK08KaiDataItemNum(m, 4);
  });
  ASSERT_FALSE(Box(IDC_BASE_GRID_Z_AS_STORIES)->IsChecked());
  Type(IDC_BASE_GRID_Z, "7");
  EXPECT_EQ(GridZ(Model()), 7);
}

TEST_F(FormTest, TheFirstStoryEnablesTheFramesAtOnce) {
  Reopen([](CVK08Data* m) { SetVK08KaiDataItemNum(m, 0); });
  for (int id : {IDC_BASE_FRAMES_X, IDC_BASE_FRAMES_Y_SPIN, IDC_BASE_MSS, IDC_BASE_SWAY_X_LABEL, IDC_BASE_BASE_MSS_LABEL})
    EXPECT_FALSE(Enabled(id)) << id;
  Click(IDC_BASE_MASSES_AS_STORIES, false);
  Click(IDC_BASE_GRID_Z_AS_STORIES, false);
  Type(IDC_BASE_STORIES, "1");
  for (int id : {IDC_BASE_FRAMES_X, IDC_BASE_FRAMES_Y_SPIN, IDC_BASE_SWAY_X_LABEL, IDC_BASE_BASE_MSS_LABEL})
    EXPECT_TRUE(Enabled(id)) << id;
}

TEST_F(FormTest, RockingBoxesAddAndRemoveTheSpring) {
  Click(IDC_BASE_ROCK_X, true);
  Click(IDC_BASE_ROCK_Y, false);
  EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{UPDATE_ROCK_X, 17}, {UPDATE_ROCK_Y, 17}}));
  EXPECT_EQ(RockX(Model()), 1);
  EXPECT_EQ(RockY(Model()), 0);
}

TEST_F(FormTest, TitleLinesGoOutAsBaseDataWhenChanged) {
  Type(IDC_BASE_TITLE, "試験建物");
  EXPECT_TRUE(doc->submissions.empty());
  Type(IDC_BASE_TITLE, "事務所棟");
  Type(IDC_BASE_SUBTITLE, "改修案");
  Type(IDC_BASE_USER, "設計部");
  EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{UPDATE_BASE, 17}, {UPDATE_BASE, 17}, {UPDATE_BASE, 1}}));
  CData2* base = AsCData2(GetVK08BaseData(Model()));
  EXPECT_EQ(Str(base, 0), "事務所棟");
  EXPECT_EQ(Str(base, 2), "設計部");
}

TEST_F(FormTest, OtherWindowsEditsAndUndoRefillTheForm) {
  Type(IDC_BASE_STORIES, "6");
  ASSERT_EQ(Value(IDC_BASE_STORIES), "6");
  doc->Undo(nullptr);
  EXPECT_EQ(Value(IDC_BASE_STORIES), "3");
  EXPECT_EQ(Value(IDC_BASE_MASSES), "3");

  CVK08Data* copy = CreateVK08Data(0);
  CopyVK08Data(Model(), copy);
  SetVK08MssDataItemNum(copy, 9);
  doc->UpdateModel(nullptr, copy, UPDATE_MSS, -1, -1, -1, 17);
  DeleteVK08Data(copy);
  EXPECT_EQ(Value(IDC_BASE_MSS), "9");
}

// The form shows and sets the data's unit system; every grid's headers follow it at once, and
// an undo brings both back.
TEST_F(FormTest, TheUnitSystemIsShownAndSetAndTheGridsHeadersFollowIt) {
  InstallGrid(0, std::string(VELKORA_GRID_DIR) + "/Flor1.xml");
  TestFrame* floorFrame = nullptr;
  auto* floors = ViewTest::Open<CGridCtrlViewFlor1>(floorFrame, 0, "0,2,0");
  auto* unit = dynamic_cast<wxChoice*>(view->FindWindow(IDC_BASE_UNIT));
  ASSERT_NE(unit, nullptr);
  auto header = [&](int column) { return GetCellDispText(floors->GetGridHandle(), 0, column); };
  EXPECT_EQ(unit->GetSelection(), 0) << "data that says nothing is in kN";
  EXPECT_EQ(header(2), "高さ(cm)");
  EXPECT_EQ(header(4), "重量X(kN)");
  EXPECT_EQ(header(6), "重量回転慣性(kN･cm2)");

  doc->submissions.clear();
  unit->SetSelection(1);
  wxCommandEvent chosen(wxEVT_CHOICE, IDC_BASE_UNIT);
  chosen.SetEventObject(unit);
  chosen.SetInt(1);
  unit->GetEventHandler()->ProcessEvent(chosen);
  ASSERT_EQ(doc->submissions.size(), 1u);
  EXPECT_EQ(doc->submissions[0].kind, UPDATE_BASE);
  EXPECT_EQ(GetCData2LongData(AsCData2(GetVK08BaseData(Model())), MODEL_BASE_UNIT_SLOT), MODEL_UNIT_TF);
  EXPECT_EQ(doc->GetUnitSystem(), 1);
  EXPECT_EQ(header(2), "高さ(cm)");
  EXPECT_EQ(header(4), "重量X(tf)");
  EXPECT_EQ(header(6), "重量回転慣性(tf･cm2)");
  EXPECT_EQ(Captions().back(), "単位系を変更しました。入力済みの数値は換算されません");

  doc->Undo(nullptr);
  EXPECT_EQ(unit->GetSelection(), 0);
  EXPECT_EQ(header(4), "重量X(kN)");
}

TEST_F(FormTest, ClipboardCommandsReachTheFocusedEdit) {
  ASSERT_TRUE(wxTheClipboard->Open());
  wxTheClipboard->SetData(new wxTextDataObject(plat::ui::ToWx("構造設計部")));
  wxTheClipboard->Close();
  Edit(IDC_BASE_USER)->SetFocus();
  ASSERT_TRUE(guitest::RunEventsUntil([&] { return wxWindow::FindFocus() == Edit(IDC_BASE_USER); }, 2000));
  EXPECT_TRUE(view->OnCommand(ID_EDIT_PASTE));
  EXPECT_EQ(Value(IDC_BASE_USER), "構造設計部");
  Edit(IDC_BASE_USER)->SetSelection(-1, -1);
  EXPECT_TRUE(view->OnCommand(ID_EDIT_CUT));
  EXPECT_EQ(Value(IDC_BASE_USER), "");
  EXPECT_FALSE(view->OnCommand(32807));
}

TEST_F(FormTest, EnterMovesToTheNextControl) {
  Edit(IDC_BASE_TITLE)->SetFocus();
  guitest::Settle(50);
  wxKeyEvent enter(wxEVT_CHAR_HOOK);
  enter.m_keyCode = WXK_RETURN;
  enter.SetEventObject(Edit(IDC_BASE_TITLE));
  view->GetEventHandler()->ProcessEvent(enter);
  guitest::Settle(50);
  EXPECT_EQ(wxWindow::FindFocus(), Edit(IDC_BASE_SUBTITLE));
}

}  // namespace
}  // namespace viewtest
