// The menu bar as the engineer uses it: menus opened with their keys, submenus opened and their
// entries chosen, each entry as the frame's enable pass leaves it; commands that start programs
// not installed here are greyed and say why.
#include <sys/stat.h>
#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Base1View.h"
#include "ChildFrame.h"
#include "Morrant.h"
#include "UpdateKind.h"
#include "Velkora08Doc.h"
#include "frame_fixture.h"
#include "frame_input.h"
#include "guitest.h"
#include "platform/encoding.h"
#include "platform/message.h"
#include "platform/path.h"
#include "platform/ui/wxtext.h"

namespace frametest {
namespace {

using Labels = std::vector<std::string>;
using States = std::vector<bool>;

// A stand-in for an outside program at `path`: a script that ends at once.
void InstallProgram(const std::string& path) {
  plat::CreateDirectories(path.substr(0, path.rfind('/')));
  testsupport::WriteBytes(path, "#!/bin/sh\n");
  ::chmod(path.c_str(), 0755);
}

// Submits a change of the base data's title, as an editor does; and reads it back.
void EditTitle(CVelkora08Doc* doc, const char* title) {
  CVK08Data* copy = CreateVK08Data(-1);
  CopyVK08Data(doc->GetModel(), copy);
  SetCData2StrData(AsCData2(GetVK08BaseData(copy)), 0, title);
  doc->UpdateModel(nullptr, copy, UPDATE_BASE, -1, -1, -1, 17);
  DeleteVK08Data(copy);
}

std::string Title(CVelkora08Doc* doc) {
  char title[64] = {};
  GetCData2StrData(AsCData2(GetVK08BaseData(doc->GetModel())), 0, title, sizeof title);
  return title;
}

class MenuBarTest : public FrameTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start());
    Frame()->Raise();
    Idle();
  }
  // New data, its basic-data window closed: the menus are reached from the frame alone.
  void NewData() {
    Command(ID_FILE_NEW);
    ASSERT_NE(Doc(), nullptr);
    CloseEditors();
  }
};

TEST_F(MenuBarTest, EveryMenuKeyOpensItsMenuBesideTheBasicDataFormOfNewData) {
  // New data opens the basic-data form, whose labels have keys of their own.
  Command(ID_FILE_NEW);
  ASSERT_NE(Doc(), nullptr);
  Idle();
  ASSERT_NE(Frame()->FindWindow(IDC_BASE_MASSES), nullptr) << "the basic-data form is open";
  ExpectEveryMenuKeyOpensItsMenu(Frame());
}

// Every form the trees open, on the example building, whose counts leave all the labels of the
// basic-data form live and whose wave group holds a case.
TEST_F(MenuBarTest, EveryMenuKeyOpensItsMenuBesideEachFormOfTheExample) {
  struct Form {
    const char* name;
    NavigationTreeSlot tree;
    const char* pos;    // the item by its position key, or
    const char* label;  // by its label
    int window;         // the template of the window it opens
  };
  const Form forms[] = {
      {"basic data", kTreeBuildingStructure, "0,0", nullptr, 0},
      {"weights", kTreeCalcConditions, nullptr, "重量の設定条件", 24},
      {"damping", kTreeCalcConditions, nullptr, "減衰の指定条件", 25},
      {"response", kTreeCalcConditions, nullptr, "応答解析の条件", 26},
      {"degrees of freedom", kTreeCalcConditions, nullptr, "変位自由度の設定", 27},
      {"Takeda", kTreeCalcConditions, nullptr, "TAKEDAモデルの条件", 38},
      {"wave case", kTreeInputWaves, "0,1,0,0", nullptr, 22},
  };
  OpenExampleCopy();
  ASSERT_NE(Doc(), nullptr);
  CloseEditors();
  for (const Form& form : forms) {
    SCOPED_TRACE(form.name);
    ASSERT_TRUE(form.pos ? ClickItem(Frame(), form.tree, form.pos) : ClickItemLabelled(Frame(), form.tree, form.label));
    Idle();
    CChildFrame* window = ChildOf(Frame()->GetActiveEditor());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetInView1No(), form.window);
    ExpectEveryMenuKeyOpensItsMenu(Frame());
    CloseEditors();
  }
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(MenuBarTest, SubmenusOpenAndTheirEntriesRun) {
  // Without data: File > 新規作成 opens, and its first entry makes new data.
  MenuWalk walk = ChooseFromMenuBar(Frame(), 'F', {"新規作成", "新規作成"});
  ASSERT_EQ(walk.menus.size(), 2u);
  EXPECT_EQ(walk.menus[0].labels, (Labels{"新規作成", "開く...", "最近使ったファイル", "アプリケーションの終了"}));
  EXPECT_EQ(walk.menus[0].enabled, (States{true, true, false, true}));
  EXPECT_EQ(walk.menus[1].labels, (Labels{"新規作成", "Damperon/TRV2データから新規データを作成",
                                          "velkoraオリジナルファイルから新規データを作成"}));
  EXPECT_EQ(walk.menus[1].enabled, (States{true, true, true}));
  EXPECT_TRUE(walk.chosen);
  ASSERT_TRUE(guitest::RunEventsUntil([&] { return Doc() != nullptr; }, 3000));
  CloseEditors();

  // The two imports begin by asking for their source file (cancelled here).
  for (const char* entry :
       {"Damperon/TRV2データから新規データを作成", "velkoraオリジナルファイルから新規データを作成"}) {
    SCOPED_TRACE(entry);
    ui.events.clear();
    walk = ChooseFromMenuBar(Frame(), 'F', {"新規作成", entry});
    EXPECT_TRUE(walk.chosen);
    guitest::RunEventsUntil([&] { return !ui.Texts(testsupport::UiEvent::kOpenFile).empty(); }, 3000);
    EXPECT_EQ(ui.Texts(testsupport::UiEvent::kOpenFile).size(), 1u);
  }
  NewData();

  // データの再読み込み opens with data. The reload of isolation-design data is for such data only;
  // the modeller is greyed while it is not installed, and says so.
  walk = ChooseFromMenuBar(Frame(), 'F', {"データの再読み込み", "Velkora復元力特性モデラの起動"});
  ASSERT_EQ(walk.menus.size(), 2u);
  EXPECT_TRUE(walk.menus[0].enabled[5]) << walk.menus[0].labels[5];
  EXPECT_EQ(walk.menus[1].labels,
            (Labels{"Velkora復元力特性モデラの起動（インストールされていません）", "Damperon/TRV2データ(I)"}));
  EXPECT_EQ(walk.menus[1].enabled, (States{false, false}));
  EXPECT_FALSE(walk.chosen);

  // Installed, the entry is live and starts with the choice of the structural-design data.
  InstallProgram(install() + "/BivaneMAV/Bivane");
  InstallProgram(dir.file("Pellifold/MODELER"));
  bool chooserShown = false;
  WhenModalTitled("PV3データの選択", [&](wxDialog& dialog) {
    chooserShown = true;
    guitest::Click(&dialog, wxID_CANCEL);
  });
  walk = ChooseFromMenuBar(Frame(), 'F', {"データの再読み込み", "Velkora復元力特性モデラの起動"});
  ASSERT_EQ(walk.menus.size(), 2u);
  EXPECT_EQ(walk.menus[1].labels[0], "Velkora復元力特性モデラの起動");
  EXPECT_TRUE(walk.chosen);
  EXPECT_TRUE(guitest::RunEventsUntil([&] { return chooserShown; }, 5000));
  Idle();

  // 表示 > アプリケーションの外観 opens, and a look chosen there is ticked.
  walk = ChooseFromMenuBar(Frame(), 'V', {"アプリケーションの外観", "Office XP"});
  ASSERT_EQ(walk.menus.size(), 2u);
  EXPECT_EQ(walk.menus[1].labels.size(), 9u);
  EXPECT_EQ(walk.menus[1].enabled, States(9, true));
  EXPECT_TRUE(walk.chosen);
  ASSERT_TRUE(guitest::RunEventsUntil([&] { return Frame()->GetApplicationLook() == 211; }, 3000));
  EXPECT_TRUE(Checked(211));
  EXPECT_FALSE(Checked(ID_VIEW_APPLOOK_DEFAULT));
}

TEST_F(MenuBarTest, TheOlderProgramIsGreyedWhileItIsNotInstalled) {
  NewData();
  const char* entry = "Velkoraの起動";
  MenuWalk walk = ChooseFromMenuBar(Frame(), 'C', {entry}, guitest::OutputFolder() + "/menu-not-installed.png");
  ASSERT_EQ(walk.menus.size(), 1u);
  EXPECT_EQ(walk.menus[0].labels.back(), "Velkoraの起動（インストールされていません）");
  EXPECT_FALSE(walk.menus[0].enabled.back());
  EXPECT_FALSE(Enabled(ID_RUN_OLDER_PROGRAM));

  // Once it is there, the entry is live and runs it on the last run's control files.
  InstallProgram(dir.file("Quenmoor/Quenmoor"));
  for (const char* control : {"VELKORA5.KX5", "VELKWAVE.KX5"})
    testsupport::WriteBytes(app->GetSolverFolder() + "/" + control, "run");
  walk = ChooseFromMenuBar(Frame(), 'C', {entry});
  ASSERT_EQ(walk.menus.size(), 1u);
  EXPECT_EQ(walk.menus[0].labels.back(), entry);
  EXPECT_TRUE(walk.chosen);
  // The frame waits for the program and is back once it ended.
  guitest::RunEventsUntil([&] { return !ui.IsBusy() && Enabled(ID_RUN_OLDER_PROGRAM); }, 5000);
  EXPECT_TRUE(ui.Boxes().empty()) << ui.Boxes().front();
}

TEST_F(MenuBarTest, RedoByItsMenuEntryAndByCtrlY) {
  NewData();
  EditTitle(Doc(), "一");
  EditTitle(Doc(), "二");
  Idle();
  wxUIActionSimulator sim;
  auto undoByKey = [&] {
    sim.Char('Z', wxMOD_CONTROL);
    guitest::RunEventsUntil([&] { return Title(Doc()) == "一"; }, 3000);
  };

  // Nothing to redo yet: the entry stands below Undo, greyed.
  MenuWalk walk = ChooseFromMenuBar(Frame(), 'E', {"やり直し"});
  ASSERT_EQ(walk.menus.size(), 1u);
  EXPECT_EQ(walk.menus[0].labels, (Labels{"元に戻す", "やり直し", "切り取り", "コピー", "貼り付け"}));
  EXPECT_EQ(walk.menus[0].enabled[1], false);

  Frame()->SetFocus();
  undoByKey();
  ASSERT_EQ(Title(Doc()), "一");
  walk = ChooseFromMenuBar(Frame(), 'E', {"やり直し"});
  EXPECT_TRUE(walk.chosen);
  guitest::RunEventsUntil([&] { return Title(Doc()) == "二"; }, 3000);
  EXPECT_EQ(Title(Doc()), "二");

  // The key, from the frame and from a grid window that has the keyboard.
  undoByKey();
  ASSERT_EQ(Title(Doc()), "一");
  sim.Char('Y', wxMOD_CONTROL);
  guitest::RunEventsUntil([&] { return Title(Doc()) == "二"; }, 3000);
  EXPECT_EQ(Title(Doc()), "二");

  ASSERT_TRUE(ClickItem(Frame(), kTreeBuildingStructure, "0,2,0"));
  Idle();
  auto* grid = FindChild<wxGrid>(Frame()->GetActiveEditor()->Window());
  ASSERT_NE(grid, nullptr);
  ClickCell(grid, 0, 0);
  undoByKey();
  ASSERT_EQ(Title(Doc()), "一");
  sim.Char('Y', wxMOD_CONTROL);
  guitest::RunEventsUntil([&] { return Title(Doc()) == "二"; }, 3000);
  EXPECT_EQ(Title(Doc()), "二");
  EXPECT_FALSE(Enabled(ID_EDIT_REDO));
  EXPECT_TRUE(ui.Boxes().empty());
}

TEST_F(MenuBarTest, TopicSearchOpensTheGuide) {
  MenuWalk walk = ChooseFromMenuBar(Frame(), 'H', {"トピックの検索(C)..."});
  EXPECT_TRUE(walk.chosen);
  auto opened = [&] { return ui.Texts(testsupport::UiEvent::kOpenExternal); };
  guitest::RunEventsUntil([&] { return !opened().empty(); }, 3000);
  EXPECT_EQ(opened(), (std::vector<std::string>{install() + "/Manual/Velkora.htm"}));
  EXPECT_TRUE(ui.Boxes().empty());
}

// The Help menu's three web pages open the addresses the settings give them, each its own,
// through the desktop's opener (the test's recorder stands in for it: no browser starts). Its
// version entry, without data and with it, shows the version dialog over the main frame: the
// application's title, the product and the program's path; OK closes it and nothing else happens.
TEST_F(FrameTest, HelpMenuOpensEachWebPageAndTheVersionDialog) {
  std::string xml = testsupport::ReadBytes(std::string(VELKORA_SETTINGS_DIR) + "/setting.xml");
  const std::string addresses[] = {"https://example.org/bkm", "https://example.org/qt47", "https://example.org/qanda"};
  for (int item = 1; item <= 3; ++item) {
    // The web pages are the settings' last table.
    const std::string index = "<ITEM INDEX=\"" + std::to_string(item) + "\" DATA=\"";
    const size_t at = xml.rfind(index + "\"/>");
    ASSERT_NE(at, std::string::npos) << item;
    xml.insert(at + index.size(), addresses[item - 1]);
  }
  PackSettings(dir.file("install/setting.dat"), xml);
  ASSERT_TRUE(Start());
  Frame()->Raise();
  Idle();

  auto opened = [&] { return ui.Texts(testsupport::UiEvent::kOpenExternal); };
  // The entries as the toolkit gives their text: a closing mark "(&X)" goes whole, and "&&"
  // (shown as "&") stays as it is written.
  const struct {
    const char* entry;
    const std::string& address;
  } pages[] = {{"Q&&A Webサイト", addresses[2]}, {"BKM Webサイト", addresses[0]}, {"QT47 Webサイト", addresses[1]}};
  std::vector<std::string> want;
  for (const auto& page : pages) {
    SCOPED_TRACE(page.entry);
    const MenuWalk walk = ChooseFromMenuBar(Frame(), 'H', {page.entry});
    ASSERT_EQ(walk.menus.size(), 1u);
    ASSERT_TRUE(walk.chosen) << testing::PrintToString(walk.menus[0].labels);
    want.push_back(page.address);
    guitest::RunEventsUntil([&] { return opened().size() >= want.size(); }, 3000);
    EXPECT_EQ(opened(), want);
  }

  for (const bool withData : {false, true}) {
    SCOPED_TRACE(withData ? "with data" : "without data");
    if (withData) {
      Command(ID_FILE_NEW);
      ASSERT_NE(Doc(), nullptr);
      CloseEditors();
    }
    bool shown = false;
    wxWindow* parent = nullptr;
    std::vector<std::string> texts;
    WhenModalTitled("QT47／Velkora2013のバージョン情報", [&](wxDialog& dialog) {
      shown = true;
      parent = dialog.GetParent();
      std::vector<wxWindow*> windows(dialog.GetChildren().begin(), dialog.GetChildren().end());
      for (size_t i = 0; i < windows.size(); ++i) {
        for (wxWindow* child : windows[i]->GetChildren()) windows.push_back(child);
        if (auto* text = dynamic_cast<wxStaticText*>(windows[i])) texts.push_back(plat::ui::FromWx(text->GetLabel()));
      }
      EXPECT_TRUE(guitest::Click(&dialog, wxID_OK));
    });
    const MenuWalk walk = ChooseFromMenuBar(Frame(), 'H', {"QT47／Velkora2013のバージョン情報(A)..."});
    ASSERT_EQ(walk.menus.size(), 1u);
    ASSERT_TRUE(walk.chosen) << testing::PrintToString(walk.menus[0].labels);
    ASSERT_TRUE(guitest::RunEventsUntil([&] { return shown; }, 5000));
    Idle();
    EXPECT_EQ(parent, Frame());
    for (const std::string& text : {std::string("QT47／Velkora2013"), std::string("Velkora2013"), install() + "/Velkora"})
      EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text << " in " << testing::PrintToString(texts);
    EXPECT_FALSE(guitest::RunEventsUntil(
        [] {
          for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsShown()) return true;
          return false;
        },
        300));
  }
  EXPECT_EQ(opened(), want);
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
}

// The Tools menu of data shows the display settings of the device lists over the main frame, and
// nothing else: cancelled, the data stay as they were, unmodified and with nothing to undo.
TEST_F(MenuBarTest, ToolsMenuShowsTheDeviceListDisplaySettings) {
  NewData();
  ASSERT_FALSE(Doc()->IsModified());
  bool shown = false;
  wxWindow* parent = nullptr;
  WhenModalTitled("免震・付加減衰・曲線履歴モデルの表示設定", [&](wxDialog& dialog) {
    shown = true;
    parent = dialog.GetParent();
    EXPECT_TRUE(guitest::Click(&dialog, wxID_CANCEL));
  });
  const MenuWalk walk = ChooseFromMenuBar(Frame(), 'T', {"免震・付加減衰・曲線履歴モデルの表示設定"});
  ASSERT_EQ(walk.menus.size(), 1u);
  ASSERT_TRUE(walk.chosen) << testing::PrintToString(walk.menus[0].labels);
  ASSERT_TRUE(guitest::RunEventsUntil([&] { return shown; }, 5000));
  Idle();
  EXPECT_EQ(parent, Frame());
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_FALSE(Doc()->CanUndo());
  EXPECT_EQ(ui.Boxes(), std::vector<std::string>{});
}

// A label as the guide writes it: without the mnemonic mark "(X)", the "..." of an entry that
// opens a dialog and the accelerator.
std::string GuideLabel(std::string text) {
  text = text.substr(0, text.find('\t'));
  for (size_t at = text.find("..."); at != std::string::npos; at = text.find("...")) text.erase(at, 3);
  if (text.size() >= 3 && text[text.size() - 3] == '(' && text.back() == ')') text.erase(text.size() - 3);
  return text;
}

// The menu paths the guide names (［ファイル］→［新規作成］→…).
std::vector<std::vector<std::string>> GuideMenuPaths(const std::string& guide) {
  const std::string open = "［", close = "］", arrow = "→";
  std::vector<std::vector<std::string>> paths;
  size_t at = 0;
  while ((at = guide.find(open, at)) != std::string::npos) {
    std::vector<std::string> path;
    size_t next = at;
    while (guide.compare(next, open.size(), open) == 0) {
      const size_t end = guide.find(close, next);
      if (end == std::string::npos) break;
      path.push_back(guide.substr(next + open.size(), end - next - open.size()));
      next = end + close.size();
      if (guide.compare(next, arrow.size(), arrow) != 0) break;
      next += arrow.size();
    }
    if (path.size() > 1) paths.push_back(path);
    at = next > at ? next : at + open.size();
  }
  return paths;
}

// Every menu path the guide gives leads to an entry of the data menu, so the guide cannot name
// a menu or an entry that is not there.
TEST_F(MenuBarTest, TheGuidesMenuPathsLeadToEntriesOfTheMenus) {
  // The outside programs installed: their entries carry no note of their absence.
  for (const std::string& program :
       {dir.file("Quenmoor/Quenmoor"), install() + "/BivaneMAV/Bivane", dir.file("Pellifold/MODELER")})
    InstallProgram(program);
  NewData();
  const std::vector<std::vector<std::string>> paths =
      GuideMenuPaths(plat::Cp932(testsupport::ReadBytes(VELKORA_MANUAL)));
  EXPECT_GE(paths.size(), 10u);  // the guide is UTF-8, read in the program's code page
  wxMenuBar* bar = Frame()->GetMenuBar();
  for (const std::vector<std::string>& path : paths) {
    std::string shown;
    for (const std::string& label : path) shown += "［" + label + "］";
    SCOPED_TRACE(shown);
    wxMenu* menu = nullptr;
    for (size_t i = 0; i < bar->GetMenuCount() && !menu; ++i)
      if (GuideLabel(plat::ui::FromWx(bar->GetMenuLabelText(i))) == GuideLabel(path[0])) menu = bar->GetMenu(i);
    ASSERT_NE(menu, nullptr) << "no menu " << path[0];
    for (size_t k = 1; k < path.size(); ++k) {
      wxMenuItem* found = nullptr;
      for (wxMenuItem* item : menu->GetMenuItems())
        if (!item->IsSeparator() && GuideLabel(plat::ui::FromWx(item->GetItemLabelText())) == GuideLabel(path[k]))
          found = item;
      ASSERT_NE(found, nullptr) << "no entry " << path[k];
      if (k + 1 < path.size()) {
        ASSERT_TRUE(found->IsSubMenu()) << path[k] << " opens no submenu";
        menu = found->GetSubMenu();
      }
    }
  }
}

}  // namespace
}  // namespace frametest
