/*
 * Tests how a structural-design data folder is read through CPV1Data, how ScanPV1DataFolders finds
 * such folders below a root, and how the dialog that picks one behaves. WritePVFolder writes the
 * folders into a scratch directory, some with damaged values, and the tests read them back or scan
 * them. The dialog tests drive CPVDataSelectDlg through FakeView, which keeps what the logic set
 * and lets a test act as the engineer. OnInitDialog has to fill the list before a row can be
 * picked; the outcome is then read from the view and from the dialog's own fields.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "DocHost.h"
#include "PV1Data.h"
#include "PVDataSelectDlg.h"
#include "doc_spies.h"
#include "platform/path.h"
#include "pv_fixtures.h"
#include "testsupport.h"
#include "uirecorder.h"

namespace {

using pvtest::PVFolder;
using pvtest::WritePVFolder;

// Default names, the same ones WritePVFolder uses, so a test can address a single file of a folder
// it wrote.
const PV1DataFileNames kNames;

// Gives each test its own scratch directory and a recorder of message boxes. The recorder lets a
// test show that a failure is reported as text, with no box opened.
class PV1DataTest : public ::testing::Test {
 protected:
  // Writes the folder below the scratch directory and returns its full path. The name may hold
  // several levels, such as "root/plain/noy".
  std::string Folder(const std::string& name, const PVFolder& f = PVFolder()) {
    std::string path = dir.file(name);
    WritePVFolder(path, f);
    return path;
  }
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder boxes;
};

// The expected numbers follow from the defaults of PVFolder. Record 1 starts at 256 * (4 + 0) + 0
// = 1024 and record 2 at 256 * (4 + 1) + 16 = 1296.
TEST_F(PV1DataTest, ReadsTheValuesOfAFolder) {
  PVFolder f;
  f.projectName = std::string(100, 'N');  // fills its field: ends with the field, not a zero
  CPV1Data data;
  ASSERT_EQ(data.OpenDataFolder(Folder("d", f)), 1);
  // The argument counts bytes from 1: the fixture puts the version at offset 126, which is byte
  // 127.
  EXPECT_EQ(data.GetBasicValue(127), 770);
  EXPECT_EQ(data.GetProjectText(1), f.projectName);
  // The fixture writes nothing between the name and the date, so this text is empty. It also shows
  // that the full name before it does not run on.
  EXPECT_EQ(data.GetProjectText(2), "");
  EXPECT_EQ(data.GetProjectText(3), "2024/05/01");
  EXPECT_EQ(data.GetProjectText(4), "設計 太郎");
  // Texts are numbered 1 to 4; a number on either side of that gives an empty string.
  EXPECT_EQ(data.GetProjectText(0), "");
  EXPECT_EQ(data.GetProjectText(5), "");
  EXPECT_EQ(data.GetFloorCount(), 5);
  EXPECT_EQ(data.GetSpanCount(0), 4);
  EXPECT_EQ(data.GetSpanCount(1), 3);
  EXPECT_EQ(data.FindRecord(1), 1024);
  EXPECT_EQ(data.FindRecord(2), 256 * 5 + 16);
  EXPECT_EQ(data.HasXFrameFile(), 1);
  EXPECT_EQ(data.HasYFrameFile(), 1);
  EXPECT_EQ(data.GetError(), "");
  EXPECT_TRUE(boxes.boxes.empty());
}

// A missing basic, project or record file makes opening fail. Missing frame files only turn their
// flags to 0, and the folder still opens.
TEST_F(PV1DataTest, AFolderNeedsItsThreeRecordFilesButNotItsFrames) {
  struct Case {
    const char* name;
    bool basic, project, record, xFrame, yFrame;
    int opened;
  };
  const Case cases[] = {
      {"all", true, true, true, true, true, 1},
      {"noframes", true, true, true, false, false, 1},
      {"nobasic", false, true, true, true, true, 0},
      {"noproject", true, false, true, true, true, 0},
      {"norecord", true, true, false, true, true, 0},
  };
  for (const Case& c : cases) {
    PVFolder f;
    f.basic = c.basic;
    f.project = c.project;
    f.record = c.record;
    f.xFrame = c.xFrame;
    f.yFrame = c.yFrame;
    CPV1Data data;
    EXPECT_EQ(data.OpenDataFolder(Folder(c.name, f)), c.opened) << c.name;
    if (c.opened) {
      EXPECT_EQ(data.HasXFrameFile(), c.xFrame ? 1 : 0) << c.name;
      EXPECT_EQ(data.HasYFrameFile(), c.yFrame ? 1 : 0) << c.name;
    }
  }
  // A folder in place of a file is no file.
  PVFolder f;
  // The name of the Y frame file must be free, so that a directory can take it below.
  f.yFrame = false;
  std::string path = Folder("dirframe", f);
  plat::CreateDirectories(plat::JoinPath(path, kNames.names[PV1_FILE_YFRAME]));
  CPV1Data data;
  ASSERT_EQ(data.OpenDataFolder(path), 1);
  EXPECT_EQ(data.HasYFrameFile(), 0);
  EXPECT_EQ(data.OpenDataFolder(""), 0);
  EXPECT_TRUE(boxes.boxes.empty());
}

// Opening succeeds in all these cases, because the files exist; the damage shows only as empty or
// zero values and as the error text. Each case bends one value that the reader follows from header
// to directory to record.
TEST_F(PV1DataTest, ValuesThatPointOutsideTheFileAreAnErrorOfTheFolderNotABox) {
  struct Case {
    const char* name;
    void (*damage)(PVFolder&);
    bool textsRead;  // record 1 still located
    bool sizesRead;  // record 2 still located
  };
  // With the default header the directory entries lie at 513 and 521. A size of 270 cuts the
  // header inside h2, h2 = 0x7FFF puts the first entry at 8388353, and h3 = -2000 puts it at
  // -1487. An e0[1] of 0x7000 moves record 2 alone, so record 1 stays readable. An h0 of -100
  // makes both record offsets negative. A size of 1074 leaves 49 bytes from the start of the name,
  // less than its 100-byte field, so even a short name is refused.
  const Case cases[] = {
      {"header-short", [](PVFolder& f) { f.projectSize = 270; }, false, false},
      {"directory-far", [](PVFolder& f) { f.h2 = 0x7FFF; }, false, false},
      {"directory-negative", [](PVFolder& f) { f.h3 = -2000; }, false, false},
      {"record-far", [](PVFolder& f) { f.e0[1] = 0x7000; }, true, false},
      {"record-negative", [](PVFolder& f) { f.h0 = -100; }, false, false},
      {"record-cut", [](PVFolder& f) { f.projectSize = 1024 + 50; }, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PVFolder f;
    c.damage(f);
    std::string path = Folder(c.name, f);
    CPV1Data data;
    ASSERT_EQ(data.OpenDataFolder(path), 1);
    // Both values are read before the error is checked, since in "record-far" the name is still
    // good and only the floor count fails.
    std::string name = data.GetProjectText(1);
    int floors = data.GetFloorCount();
    EXPECT_EQ(name, c.textsRead ? f.projectName : "");
    EXPECT_EQ(floors, c.sizesRead ? 5 : 0);
    EXPECT_EQ(data.GetError(), plat::JoinPath(path, kNames.names[PV1_FILE_PROJECT]) + " は無効なファイルです。");
  }
  // A basic-data file too short for its version.
  PVFolder f;
  std::string path = Folder("basic-short", f);
  // Replaces the good file with 100 bytes, so the version at offset 126 lies past its end.
  testsupport::WriteBytes(plat::JoinPath(path, kNames.names[PV1_FILE_BASIC]), std::string(100, '\0'));
  CPV1Data data;
  ASSERT_EQ(data.OpenDataFolder(path), 1);
  EXPECT_EQ(data.GetBasicValue(127), 0);
  EXPECT_NE(data.GetError(), "");
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PV1DataTest, TheScanFindsDataFoldersOnTwoLevelsInNameOrder) {
  PVFolder old;
  old.version = 769;
  Folder("root/B-data");
  Folder("root/A-old", old);
  Folder("root/plain/C-nested");
  // Three levels below the root, one more than the scan goes, so it must not appear.
  Folder("root/plain/deeper/D-too-deep");
  plat::CreateDirectories(dir.file("root/empty"));
  testsupport::WriteBytes(dir.file("root/afile.txt"), "not a folder");
  // A data folder is not searched further: a data folder inside it is not listed.
  Folder("root/B-data/E-inside");
  // A damaged folder is listed, with its failure instead of a box.
  PVFolder damaged;
  // 300 bytes keep the header, which ends at offset 272, but lose the directory at 513. The basic
  // file is intact, so the version is still read as 770.
  damaged.projectSize = 300;
  Folder("root/F-damaged", damaged);

  std::vector<PV1DataEntry> entries;
  ScanPV1DataFolders(dir.file("root"), 0, kNames, entries);
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  // The order is that of the folders directly below the root: "plain" sorts after "F-damaged", so
  // the folder nested in it comes last.
  EXPECT_EQ(names, (std::vector<std::string>{"A-old", "B-data", "F-damaged", "C-nested"}));
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[3].path, dir.file("root/plain/C-nested"));
  EXPECT_EQ(entries[2].version, 770);
  EXPECT_EQ(entries[2].floors, 0);
  EXPECT_NE(entries[2].error.find("は無効なファイルです。"), std::string::npos);
  EXPECT_FALSE(IsPV1EntryUsable(entries[2]));
  EXPECT_TRUE(boxes.boxes.empty());

  // Version 769: the name and version only.
  EXPECT_EQ(entries[0].version, 769);
  EXPECT_EQ(entries[0].projectName, "");
  EXPECT_EQ(entries[0].floors, 0);
  EXPECT_EQ(entries[0].hasXFrame, 0);
  EXPECT_EQ(entries[1].projectName, "免震棟新築工事");
  EXPECT_EQ(entries[1].floors, 5);
  EXPECT_EQ(entries[1].xSpans, 4);
  EXPECT_EQ(entries[1].ySpans, 3);

  // An empty folder, an empty path and a path that does not exist each add nothing.
  entries.clear();
  ScanPV1DataFolders(dir.file("root/empty"), 0, kNames, entries);
  ScanPV1DataFolders("", 0, kNames, entries);
  ScanPV1DataFolders(dir.file("no-such-root"), 0, kNames, entries);
  EXPECT_TRUE(entries.empty());
}

// Each case changes one usable entry and checks three views of it: the status text, whether it can
// be chosen, and its cells in the list. With both frame files missing, the X file is the one
// named. An error text is shown as the status itself.
TEST_F(PV1DataTest, StatusTextsAndRowCellsOfAnEntry) {
  PV1DataEntry ok;
  ok.name = "物件";
  ok.version = 770;
  ok.projectName = "工事";
  ok.date = "日付";
  ok.person = "担当";
  ok.floors = 12;
  ok.hasXFrame = ok.hasYFrame = 1;
  struct Case {
    const char* what;
    void (*change)(PV1DataEntry&);
    const char* status;
    bool usable;
    const char* analysis;
  };
  const Case cases[] = {
      {"usable", [](PV1DataEntry&) {}, "選択可能です。", true, ""},
      {"old", [](PV1DataEntry& e) { e.version = 769; }, "7.70以上のバージョンが選択可能です。", false, ""},
      {"no-x", [](PV1DataEntry& e) { e.hasXFrame = 0; }, "FRAMEX.PV1ファイルがありません。", false, "選択不可"},
      {"no-y", [](PV1DataEntry& e) { e.hasYFrame = 0; }, "FRAMEY.PV1ファイルがありません。", false, "選択不可"},
      {"neither", [](PV1DataEntry& e) { e.hasXFrame = e.hasYFrame = 0; }, "FRAMEX.PV1ファイルがありません。", false,
       "選択不可"},
      {"damaged", [](PV1DataEntry& e) { e.error = "p は無効なファイルです。"; }, "p は無効なファイルです。", false,
       "選択不可"},
  };
  for (const Case& c : cases) {
    PV1DataEntry e = ok;
    c.change(e);
    EXPECT_EQ(PV1EntryStatusText(e, kNames), c.status) << c.what;
    EXPECT_EQ(IsPV1EntryUsable(e), c.usable) << c.what;
    std::vector<std::string> cells = CPVDataSelectDlg::RowCells(e);
    // An entry older than 770 shows its name alone, even though the other fields of this one are
    // filled.
    if (e.version < 770) {
      EXPECT_EQ(cells, (std::vector<std::string>{"物件", "", "", "", "", ""})) << c.what;
    } else {
      EXPECT_EQ(cells, (std::vector<std::string>{"物件", "工事", "日付", "担当", "12", c.analysis})) << c.what;
    }
  }
}

// A profile setting is used only when it can name a file inside the folder. A path that leads out
// of it, an empty setting and a setting that is not there all fall back to the default name.
TEST_F(PV1DataTest, FileNamesComeFromTheProfile) {
  doctest::SpyApp app(dir.path());
  app.profile["MAIN/PV1_XFRAME_FILE"] = "XF.DAT";
  app.profile["MAIN/PV1_YFRAME_FILE"] = "../elsewhere";  // not a file of the folder
  app.profile["MAIN/PV1_BASIC_FILE"] = "";
  PV1DataFileNames names = PV1DataFileNames::FromProfile(&app);
  EXPECT_EQ(names.names[PV1_FILE_XFRAME], "XF.DAT");
  EXPECT_EQ(names.names[PV1_FILE_YFRAME], "FRAMEY.PV1");
  EXPECT_EQ(names.names[PV1_FILE_BASIC], "BASIC.PV1");
  EXPECT_EQ(names.names[PV1_FILE_PROJECT], "PROJECT.PV1");
}

// ---- the dialog's logic ----

class FakeView : public CPVDataSelectView {
 public:
  void SetColumns(const std::vector<PVListColumn>& c) override { columns = c; }
  // The selection goes with the rows, so an old row number cannot point into a refilled list.
  void ClearRows() override {
    rows.clear();
    selected = -1;
  }
  void AddRow(const std::vector<std::string>& cells) override { rows.push_back(cells); }
  int GetSelectedRow() override { return selected; }
  void SelectRow(int row) override { selected = row; }
  void FocusList() override { ++listFocused; }
  void SetRootText(const std::string& t) override { root = t; }
  void SetPathText(const std::string& t) override { path = t; }
  void SetStatusText(const std::string& t) override { status = t; }
  void ShowOptions(bool show) override { optionsShown = show; }
  bool GetDiscardCheck() override { return discard; }
  void SetDiscardCheck(bool c) override { discard = c; }
  bool GetPreferCheck() override { return prefer; }
  void SetPreferCheck(bool c) override { prefer = c; }
  void EnablePrefer(bool e) override { preferEnabled = e; }
  // Shares one log with SetWaitCursor, so a test can check the order of the two kinds of call.
  void EnableBrowse(bool e) override { browseLog.push_back(e ? "enable" : "disable"); }
  void SetWaitCursor(bool w) override { browseLog.push_back(w ? "wait" : "unwait"); }
  void EndDialog(int r) override { result = r; }

  // The engineer selects a row: the list tells the logic.
  void Pick(CPVDataSelectDlg& dlg, int row) {
    selected = row;
    dlg.OnSelectionChanged(*this);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> n;
    for (const auto& r : rows) n.push_back(r[0]);
    return n;
  }

  std::vector<PVListColumn> columns;
  std::vector<std::vector<std::string>> rows;
  int selected = -1;
  int listFocused = 0;
  std::string root, path, status;
  bool optionsShown = false, discard = false, prefer = false, preferEnabled = true;
  std::vector<std::string> browseLog;
  // Stays 0 until EndDialog is called, which is how the tests see that the dialog is still open.
  int result = 0;
};

// Lays out three folders that list as row 0 "old" (version too low), row 1 "noy" (no Y frame file)
// and row 2 "ready" (usable). The tests pick rows by these numbers.
class PVDataSelectDlgTest : public PV1DataTest {
 protected:
  // The base class has already made the scratch directory when app is given its path.
  PVDataSelectDlgTest() : app(dir.path()) {
    PVFolder old, noY;
    old.version = 769;
    noY.yFrame = false;
    Folder("root/ready");
    Folder("root/old", old);
    Folder("root/plain/noy", noY);
  }
  doctest::SpyApp app;
  FakeView view;
};

TEST_F(PVDataSelectDlgTest, OpensOnTheProfilesRootWithTheNamedRowSelected) {
  app.profile["MAIN/DF_PV1DATA_PATH"] = dir.file("root");
  CPVDataSelectDlg dlg(&app);
  // Set before OnInitDialog, which looks for the row of this name once the list is filled.
  dlg.chosenName = "noy";
  dlg.OnInitDialog(view);

  EXPECT_EQ(dlg.rootFolder, dir.file("root"));
  EXPECT_EQ(view.root, dir.file("root"));
  ASSERT_EQ(view.columns.size(), 6u);
  EXPECT_EQ(view.columns[0].title, "データ名");
  EXPECT_EQ(view.columns[1].width, 130);
  EXPECT_TRUE(view.columns[4].rightAligned);
  // Depth first, in name order: plain/noy comes where plain does.
  EXPECT_EQ(view.Names(), (std::vector<std::string>{"old", "noy", "ready"}));
  EXPECT_EQ(view.rows[1][5], "選択不可");
  EXPECT_EQ(view.selected, 1);
  // The path is shown although the row cannot be chosen; for a folder of an older version it stays
  // empty.
  EXPECT_EQ(view.path, dir.file("root/plain/noy"));
  EXPECT_EQ(view.status, "FRAMEY.PV1ファイルがありません。");
  EXPECT_GT(view.listFocused, 0);
  // The scan runs under the wait cursor.
  EXPECT_EQ(view.browseLog, (std::vector<std::string>{"wait", "unwait"}));

  // A name no row has: no selection, no path.
  FakeView other;
  CPVDataSelectDlg again(&app);
  again.rootFolder = dir.file("root");
  again.chosenName = "missing";
  again.OnInitDialog(other);
  EXPECT_EQ(other.selected, -1);
  EXPECT_EQ(other.path, "");
  EXPECT_EQ(other.status, "");
}

// Tries OK with no row, with an old version and without a Y frame file, then with a usable row.
// Only the last ends the dialog and fills the chosen name, path and sizes.
TEST_F(PVDataSelectDlgTest, OkTakesOnlyAUsableRow) {
  CPVDataSelectDlg dlg(&app);
  dlg.rootFolder = dir.file("root");
  dlg.OnInitDialog(view);

  dlg.OnOK(view);
  EXPECT_EQ(view.status, "データを選択してください");
  EXPECT_EQ(view.result, 0);

  view.Pick(dlg, 0);  // old
  EXPECT_EQ(view.status, "7.70以上のバージョンが選択可能です。");
  EXPECT_EQ(view.path, "");
  dlg.OnOK(view);
  dlg.OnRowDoubleClicked(view);
  view.Pick(dlg, 1);  // no Y frame
  dlg.OnOK(view);
  // Covers all the attempts so far, the double click on the old row included.
  EXPECT_EQ(view.result, 0);

  view.Pick(dlg, 2);
  EXPECT_EQ(view.status, "選択可能です。");
  EXPECT_EQ(view.path, dir.file("root/ready"));
  dlg.OnOK(view);
  EXPECT_EQ(view.result, PVDATA_DLG_OK);
  EXPECT_EQ(dlg.chosenName, "ready");
  EXPECT_EQ(dlg.chosenPath, dir.file("root/ready"));
  EXPECT_EQ(dlg.floors, 5);
  EXPECT_EQ(dlg.xSpans, 4);
  EXPECT_EQ(dlg.ySpans, 3);
}

// Each case sets the fields, opens the dialog, acts, and compares the fields afterwards. OK takes
// over the boxes and Close does too, while a double click leaves the fields alone. Cancel turns
// discard from 1 to 0.
TEST_F(PVDataSelectDlgTest, TheCheckBoxesAndHowEachEndTreatsThem) {
  struct Case {
    const char* what;
    int show, discard, prefer;
    void (*act)(CPVDataSelectDlg&, FakeView&);
    int result, discardOut, preferOut;
  };
  // Row 2 is the usable one. The lambda captures nothing, so it converts to the function pointer
  // that Case holds.
  auto pickAndOk = [](CPVDataSelectDlg& d, FakeView& v) {
    v.Pick(d, 2);
    d.OnOK(v);
  };
  const Case cases[] = {
      // Hidden boxes give back what came in, except that discard clears prefer.
      {"hidden", 0, 0, 1, pickAndOk, PVDATA_DLG_OK, 0, 1},
      {"hidden-discard", 0, 1, 1, pickAndOk, PVDATA_DLG_OK, 1, 0},
      {"ticked", 1, 0, 1,
       [](CPVDataSelectDlg& d, FakeView& v) {
         // The box changes first and the handler is called after it, because OnDiscardClicked
         // takes the new state from the view.
         v.discard = true;
         d.OnDiscardClicked(v);
         v.Pick(d, 2);
         d.OnOK(v);
       },
       PVDATA_DLG_OK, 1, 0},
      // A double click keeps the values the dialog opened with.
      {"double-click", 1, 0, 1,
       [](CPVDataSelectDlg& d, FakeView& v) {
         v.discard = true;
         d.OnDiscardClicked(v);
         v.Pick(d, 2);
         d.OnRowDoubleClicked(v);
       },
       PVDATA_DLG_OK, 0, 1},
      {"cancel", 1, 1, 0, [](CPVDataSelectDlg& d, FakeView& v) { d.OnCancel(v); }, PVDATA_DLG_CANCEL, 0, 0},
      {"close", 1, 0, 0,
       [](CPVDataSelectDlg& d, FakeView& v) {
         v.discard = true;
         d.OnClose(v);
       },
       PVDATA_DLG_CANCEL, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeView v;
    CPVDataSelectDlg dlg(&app);
    dlg.rootFolder = dir.file("root");
    dlg.showOptions = c.show;
    dlg.discardExisting = c.discard;
    dlg.preferInput = c.prefer;
    dlg.OnInitDialog(v);
    // Checked before the action: opening with discard set already disables the prefer box, even
    // while the options are hidden.
    EXPECT_EQ(v.optionsShown, c.show == 1);
    EXPECT_EQ(v.preferEnabled, c.discard == 0);
    c.act(dlg, v);
    EXPECT_EQ(v.result, c.result);
    EXPECT_EQ(dlg.discardExisting, c.discardOut);
    EXPECT_EQ(dlg.preferInput, c.preferOut);
  }
  // Unticking discard enables prefer again.
  view.discard = false;
  CPVDataSelectDlg dlg(&app);
  dlg.OnDiscardClicked(view);
  EXPECT_TRUE(view.preferEnabled);
}

// Each browse reads the root again, whether or not a folder was chosen, and the earlier selection
// is dropped.
TEST_F(PVDataSelectDlgTest, BrowsingChangesTheRootAndAlwaysRefills) {
  testsupport::UiRecorder ui;
  CPVDataSelectDlg dlg(&app);
  dlg.rootFolder = dir.file("root");
  dlg.OnInitDialog(view);
  // Gives the status and path a value, so that their being empty after the browse means something.
  view.Pick(dlg, 1);
  // Drops the wait cursor entries of OnInitDialog, leaving only those of the browse to compare.
  view.browseLog.clear();

  // Cancelled: same root, but read again (a folder added meanwhile shows up).
  Folder("root/added");
  ui.folder_choices.push_back(std::nullopt);
  dlg.OnBrowse(view);
  // The button is off for the whole time, from before the folder choice until the refill is done.
  EXPECT_EQ(view.browseLog, (std::vector<std::string>{"disable", "wait", "unwait", "enable"}));
  ASSERT_EQ(ui.events.size(), 1u);
  EXPECT_EQ(ui.events[0].kind, testsupport::UiEvent::kFolder);
  EXPECT_EQ(ui.events[0].text, "フォルダを選択して下さい。");
  // The folder choice starts at the current root.
  EXPECT_EQ(ui.events[0].detail, dir.file("root"));
  EXPECT_EQ(view.Names(), (std::vector<std::string>{"added", "old", "noy", "ready"}));
  EXPECT_EQ(view.status, "");
  EXPECT_EQ(view.path, "");

  std::string other = dir.file("root/plain");
  ui.folder_choices.push_back(other);
  dlg.OnBrowse(view);
  EXPECT_EQ(dlg.rootFolder, other);
  EXPECT_EQ(view.root, other);
  EXPECT_EQ(view.Names(), std::vector<std::string>{"noy"});

  // An emptied root lists nothing, and OK then asks for a choice.
  std::string empty = dir.file("nothing");
  plat::CreateDirectories(empty);
  ui.folder_choices.push_back(empty);
  dlg.OnBrowse(view);
  EXPECT_TRUE(view.rows.empty());
  dlg.OnOK(view);
  EXPECT_EQ(view.status, "データを選択してください");
}

TEST_F(PVDataSelectDlgTest, ARowClickShowsItsStatus) {
  CPVDataSelectDlg dlg(&app);
  dlg.rootFolder = dir.file("root");
  dlg.OnInitDialog(view);
  int focused = view.listFocused;
  // Set directly instead of through Pick, so OnSelectionChanged does not run and the status can
  // only come from OnRowClicked.
  view.selected = 0;
  dlg.OnRowClicked(view);
  EXPECT_EQ(view.status, "7.70以上のバージョンが選択可能です。");
  EXPECT_EQ(view.listFocused, focused + 1);
  // A click with no row selected clears the status left by the one before.
  view.selected = -1;
  dlg.OnRowClicked(view);
  EXPECT_EQ(view.status, "");
}

}  // namespace
