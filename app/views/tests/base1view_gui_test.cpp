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
  guitest::ExpectLaidOutAtSizes(viewFrame, guitest::OutputFolder() + "/basic_data_form.png");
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

// The data set's body as a save writes it, the header's time stamps ("yymmdd_hhmmss") zeroed.
std::string SavedBody(CVelkora08Doc& document, const std::string& scratch) {
  CDataFile* file = CreateCDataFile();
  EXPECT_TRUE(OpenCDataFile(file, scratch.c_str(), 0x1001));
  EXPECT_EQ(document.SerializeDataFile(file, 0, document.GetModel(), ""), DocResult::kDone);
  CloseCDataFile(file);
  DeleteCDataFile(file);
  std::string body = testsupport::ReadBytes(scratch);
  auto digit = [&](size_t k) { return body[k] >= '0' && body[k] <= '9'; };
  for (size_t i = 0; i + 14 <= body.size(); ++i) {
    if (body[i] != '\r' || body[i + 7] != '_') continue;
    bool stamp = true;
    for (size_t k : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13}) stamp = stamp && digit(i + k);
    if (stamp)
      for (size_t k : {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13}) body[i + k] = '0';
  }
  return body;
}

// The lines of a keyword of a written solver input, as numbers column by column.
std::vector<std::vector<long>> MavLines(const std::string& text, const std::string& keyword) {
  std::vector<std::vector<long>> lines;
  size_t at = text.find("\r\n" + keyword + "\r\n");
  if (at == std::string::npos) return lines;
  at += keyword.size() + 4;
  while (at < text.size() && text[at] != '*') {
    const size_t end = text.find("\r\n", at);
    std::vector<long> columns;
    for (const char* p = text.c_str() + at; p < text.c_str() + end;) {
      char* next = nullptr;
      columns.push_back(std::strtol(p, &next, 10));
      p = next < text.c_str() + end && *next == ',' ? next + 1 : text.c_str() + end;
    }
    lines.push_back(columns);
    at = end + 2;
  }
  return lines;
}

// Fewer masses take the floors off the top with everything that stood on them, as a deleted
// storey does, whether the mass count is typed, follows the stories typed or follows them when
// its box is ticked; more masses keep every table. One undo gives the saved data back.
TEST_F(FormTest, FewerMassesTakeWhatStoodOnTheRemovedFloors) {
  // Four floors (a story each) with groups, a frame, springs and panels on them.
  const std::string mav = doctest::kFloorsNamedByPosition;
  // How the mass count changes: typed; following the stories typed (their box ticked, as equal
  // counts show it); following the stories, two of them, when their box is ticked.
  enum Route {
    kMasses,
    kStories,
    kBox
  };
  struct Case {
    const char* what;
    Route route;
    bool groupsFollow;  // the box that makes the groups as many as the masses
    int masses;
    // Groups as "lower-upper" floors: those of the table, of X1's elements and of the springs;
    // the floors of the panels.
    std::vector<std::string> groups, elements, springs;
    std::vector<int> panels;
    int kind, flags;
    int stories;  // after the edit
  } cases[] = {
      {"one floor fewer", kMasses, false, 3, {"0-1", "1-2", "2-3", "1-3"}, {"0-1", "1-2", "2-3", "1-3"}, {"1-3", "0-1"}, {1, 2}, UPDATE_FLOR2, 0x111, 4},
      // Group 5 stood on F3 as well; spring 3 keeps its own floors, the base to F2.
      {"two floors fewer", kMasses, false, 2, {"0-1", "1-2"}, {"0-1", "1-2"}, {"0-1"}, {1, 2}, UPDATE_FLOR2, 0x111, 4},
      // The box first makes the groups as many as the masses: group 5 goes before the edit, and
      // its element and spring keep naming it.
      {"groups following the masses", kMasses, true, 3, {"0-1", "1-2", "2-3"}, {"0-1", "1-2", "2-3", "-"}, {"-", "0-1"}, {1, 2}, UPDATE_FLOR2, 0x111, 4},
      {"more floors", kMasses, false, 6, {"0-1", "1-2", "2-3", "3-4", "1-3"}, {"0-1", "1-2", "2-3", "3-4", "1-3"}, {"3-4", "1-3", "0-1"}, {1, 2, 4}, UPDATE_FLOR2, 17, 4},
      // F4 goes with group 4 (F3 to F4), spring 1 in it and the panel on it.
      {"one story fewer", kStories, false, 3, {"0-1", "1-2", "2-3", "1-3"}, {"0-1", "1-2", "2-3", "1-3"}, {"1-3", "0-1"}, {1, 2}, UPDATE_KAI2, 0x111, 3},
      {"one story fewer, groups following", kStories, true, 3, {"0-1", "1-2", "2-3"}, {"0-1", "1-2", "2-3", "-"}, {"-", "0-1"}, {1, 2}, UPDATE_KAI2, 0x111, 3},
      {"more stories", kStories, false, 6, {"0-1", "1-2", "2-3", "3-4", "1-3"}, {"0-1", "1-2", "2-3", "3-4", "1-3"}, {"3-4", "1-3", "0-1"}, {1, 2, 4}, UPDATE_KAI2, 17, 6},
      // Two stories: F3 and F4 go, and group 5 (F1 to F3) with them.
      {"box ticked over two stories", kBox, false, 2, {"0-1", "1-2"}, {"0-1", "1-2"}, {"0-1"}, {1, 2}, UPDATE_KAI2, 0x111, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reopen([&](CVK08Data* m) {
      const std::string path = dir.file("in.mav");
      testsupport::WriteBytes(path, mav);
      ASSERT_EQ(doc->ReadMavFile(path, MAV_READ_ALL, 0), DocResult::kDone);
      if (c.route == kBox) SetVK08KaiDataItemNum(m, 2);
    });
    ASSERT_EQ(GetVK08FlorDataNum(Model()), 4);
    ASSERT_EQ(GetVK08ElmGroupDataNum(Model()), 5);
    ASSERT_EQ(GetVK08FramElementNum(Model(), 1, 0), 5);
    ASSERT_EQ(Box(IDC_BASE_MASSES_AS_STORIES)->IsChecked(), c.route != kBox);
    Click(IDC_BASE_GROUPS_AS_MASSES, c.groupsFollow);
    doc->submissions.clear();
    // A write stamps the header: the body as a save after this one writes it.
    SavedBody(*doc, dir.file("body.bin"));
    const std::string before = SavedBody(*doc, dir.file("body.bin"));

    if (c.route == kMasses) Type(IDC_BASE_MASSES, std::to_string(c.masses));
    if (c.route == kStories) Type(IDC_BASE_STORIES, std::to_string(c.masses));
    if (c.route == kBox) Click(IDC_BASE_MASSES_AS_STORIES, true);
    EXPECT_EQ(Sent(), (std::vector<std::pair<int, int>>{{c.kind, c.flags}}));
    EXPECT_EQ(GetVK08FlorDataNum(Model()), c.masses);
    EXPECT_EQ(GetVK08KaiDataNum(Model()), c.stories);
    EXPECT_EQ(GetVK08ModeDataNum(Model()), 3 * c.masses + 5);
    std::vector<std::string> groups;
    for (int i = 0; i < GetVK08ElmGroupDataNum(Model()); ++i) {
      const CData2* g = Row(GetVK08ElmGroupData(Model()), i);
      groups.push_back(std::to_string(GetCData2LongData(g, 1)) + "-" + std::to_string(GetCData2LongData(g, 2)));
    }
    EXPECT_EQ(groups, c.groups);
    auto column = [](CData2Ext* table, int index) {
      std::vector<int> values;
      for (int i = 0; table && i < GetCData2ExtSize(table); ++i) values.push_back(GetCData2LongData(Row(table, i), index));
      return values;
    };
    // Groups by their floors; "-" for a group the table no longer has.
    auto floorsOf = [&](std::vector<int> numbers) {
      std::vector<std::string> named;
      for (int no : numbers) {
        std::string text = "-";
        for (size_t i = 0; i < groups.size(); ++i)
          if (GetCData2No(Row(GetVK08ElmGroupData(Model()), static_cast<int>(i))) == no) text = groups[i];
        named.push_back(text);
      }
      return named;
    };
    EXPECT_EQ(floorsOf(column(GetVK08FramElement(Model(), 1, 0), 1)), c.elements);
    EXPECT_EQ(GetCData2LongData(Row(GetVK08FramData(Model(), 1), 0), 3), static_cast<int>(c.elements.size()))
        << "the frame's element count follows";
    EXPECT_EQ(floorsOf(column(GetVK08MssData(Model()), 1)), c.springs);
    EXPECT_EQ(column(GetVK08SettenData(Model()), 0), c.panels);

    // The solver input names no floor above the last: the groups' ends, the springs' floors
    // (columns 4 and 5) and the panels' floors.
    const std::string written = dir.file("written.mav");
    ASSERT_EQ(WriteVK08MavFile(Model(), written.c_str(), 1), 1);
    const std::string text = testsupport::ReadBytes(written);
    ASSERT_EQ(MavLines(text, "*Flor"), (std::vector<std::vector<long>>{{c.masses}}));
    std::vector<long> named;
    for (const auto& line : MavLines(text, "*FlElData")) named.insert(named.end(), {line.at(2), line.at(3)});
    for (const auto& line : MavLines(text, "*MuSSData")) named.insert(named.end(), {line.at(3), line.at(4)});
    for (const auto& line : MavLines(text, "*PanlData")) named.push_back(line.at(2));
    EXPECT_EQ(named.size(), 2 * c.groups.size() + 2 * c.springs.size() + c.panels.size());
    for (long floor : named) EXPECT_LE(floor, c.masses);

    doc->Undo(nullptr);
    const std::string after = SavedBody(*doc, dir.file("body.bin"));
    EXPECT_TRUE(after == before) << "one undo gives the data back";
    EXPECT_EQ(Value(IDC_BASE_MASSES), "4");
    EXPECT_EQ(Value(IDC_BASE_STORIES), c.route == kBox ? "2" : "4");
  }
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
      // Four masses down to the three stories: the top floor goes as a deleted storey does.
      {IDC_BASE_MASSES_AS_STORIES, 5, UPDATE_KAI2, 0x111, GetVK08FlorDataNum, 3, IDC_BASE_MASSES},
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
  wxRect rect = spin->GetScreenRect();
  wxUIActionSimulator mouse;
  mouse.MouseMove(wxPoint(rect.GetRight() - rect.width / 4, rect.y + rect.height / 2));
  guitest::Settle(50);
  mouse.MouseClick();
  EXPECT_TRUE(guitest::RunEventsUntil([&] { return GetVK08MssDataNum(Model()) == 4; }, 2000));
  rect = spin->GetScreenRect();  // the form may have scrolled to show the focused spin whole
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
