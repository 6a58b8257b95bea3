// The small dialogs' decisions without a window: when the merge-file and result-set dialogs may
// close, the output-mode spin, the options in the profile, and the device-list display settings
// with their moves and their one undoable edit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SmallDialogs.h"
#include "UpdateKind.h"
#include "doc_spies.h"
#include "platform/path.h"
#include "platform/profile.h"

namespace {

using doctest::DocTest;

TEST(SmallDialogs, MergeFileMustExistOnlyWhenAMergeIsAsked) {
  testsupport::ScratchDir dir;
  testsupport::WriteBytes(dir.file("add.mav"), "*Flor\r\n");
  plat::CreateDirectories(dir.file("folder"));
  struct {
    int merge;
    std::string path;
    bool closes;
  } cases[] = {
      {0, "", true},
      {0, dir.file("missing.mav"), true},
      {1, dir.file("add.mav"), true},
      {1, dir.file("folder"), true},  // something exists there
      {1, dir.file("missing.mav"), false},
      {1, "", false},
  };
  for (const auto& c : cases) {
    // A marker text, so a case that may close also proves the message is left alone. A refusal
    // puts the path on the first line, which for the empty path makes the message begin with the
    // line break.
    std::string message = "untouched";
    EXPECT_EQ(MavMergeCanClose(c.merge, c.path, message), c.closes) << c.merge << " " << c.path;
    EXPECT_EQ(message, c.closes ? "untouched" : c.path + "\nファイルは存在しません");
  }
}

TEST(SmallDialogs, ResultSetsAreTheCaseFoldersWithTheirSolverInput) {
  struct {
    std::vector<std::string> present;
    std::array<bool, 3> sets;
    // Index of the first set present in the order N, H, S: with H and S it is 1. It is 0 with no
    // set at all too, so 0 alone does not say that N is there.
    int first;
  } cases[] = {
      {{"N", "H", "S"}, {true, true, true}, 0},
      {{"S"}, {false, false, true}, 2},
      {{"H", "S"}, {false, true, true}, 1},
      {{"N", "S"}, {true, false, true}, 0},
      {{}, {false, false, false}, 0},
  };
  for (const auto& c : cases) {
    testsupport::ScratchDir dir;
    // All three folders exist in every case, so a set can count only by the input file inside its
    // folder.
    for (const char* set : {"N", "H", "S"}) plat::CreateDirectories(dir.file(set));
    for (const std::string& set : c.present) testsupport::WriteBytes(dir.file(set + "/bldg.mav13"), "");
    // Another data name's results do not count, nor a folder of the file's name.
    testsupport::WriteBytes(dir.file("N/other.mav13"), "");
    // Made only where H/bldg.mav13 was not already written as a file; the expected sets stay all
    // false, so the name existing is not enough.
    if (c.present.empty()) plat::CreateDirectories(dir.file("H/bldg.mav13"));
    const ResultSets found = FindResultSets(dir.path(), "bldg");
    EXPECT_EQ(found.present, c.sets) << c.present.size();
    EXPECT_EQ(found.first, c.first) << c.present.size();
  }
  EXPECT_EQ(ResultSetInputPath("/d/data", "bldg", 1), "/d/data/H/bldg.mav13");
}

TEST(SmallDialogs, OutputModeStepsBetweenOneAndAHundred) {
  // clang-format off
  struct {
    const char* text;
    // The sign runs against the number: the change is subtracted and the result held within 1 to
    // 100. "5" with -1 gives 6, and "99" with -3 gives 102, held to 100. Text that is no number
    // counts as 0, so "x" with 0 gives 1.
    int change;
    int result;
  } cases[] = {
      {"", -1, 1}, {"", 1, 1},   {"x", 0, 1},      {"5", -1, 6},  {"5", 1, 4},
      {"100", -1, 100}, {"1", 1, 1}, {"250", -1, 100}, {"-7", 1, 1}, {"99", -3, 100},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(StepOutputMode(c.text, c.change), c.result) << c.text << " " << c.change;
}

// Puts a profile kept in memory in place of the current store for the length of one test, so each
// test starts with no stored options and leaves none behind.
class OptionsTest : public ::testing::Test {
 protected:
  OptionsTest() : old(plat::SetProfileStore(&profile)) {}
  ~OptionsTest() override { plat::SetProfileStore(old); }
  plat::MemoryProfile profile;
  // Must stay declared after profile: members are built in that order, and this one's initializer
  // hands out the address of profile.
  plat::ProfileStore* old;
};

TEST_F(OptionsTest, DefaultsAndTheSaveModeReadAsOnOrOff) {
  ProgramOptions options = ReadProgramOptions("/opt/velkora");
  EXPECT_EQ(options.gridDirection, 1) << "Enter moves down until the engineer chooses otherwise";
  EXPECT_EQ(options.waveFolder, "/opt/velkora");
  EXPECT_EQ(options.saveMode, 0);

  // Only a stored 1 reads as on; 5 is not taken as "not zero".
  for (auto [stored, read] : {std::pair{"1", 1}, {"5", 0}, {"0", 0}, {"on", 0}}) {
    plat::WriteProfileString("TOOL", "DMRSAVEMODE", stored);
    EXPECT_EQ(ReadProgramOptions("").saveMode, read) << stored;
  }

  options = {1, "/waves/common", 1};
  WriteProgramOptions(options);
  // The default -9 is a value the test never writes, so a key that was not written cannot pass as
  // a stored one.
  EXPECT_EQ(plat::GetProfileInt("TOOL", "GRIDDIR", -9), 1);
  EXPECT_EQ(plat::GetProfileString("TOOL", "WAVEPATH"), "/waves/common");
  EXPECT_EQ(plat::GetProfileInt("TOOL", "DMRSAVEMODE", -9), 1);
  // The folder passed in is only the fallback; the stored one wins.
  options = ReadProgramOptions("/opt/velkora");
  EXPECT_EQ(options.waveFolder, "/waves/common");
}

// A device list of kinds 1, 2, 1, 3, 1 named A to E, E hidden.
class ModeViewTest : public DocTest {
 protected:
  // Long value 0 of a record holds its kind and long value 1 its display flag. The last record, i
  // = 4, becomes E with number 5, kind 1 and flag 0.
  ModeViewTest() {
    doc = NewDoc();
    CData2Ext* list = CreateCData2Ext();
    const int kinds[] = {1, 2, 1, 3, 1};
    for (int i = 0; i < 5; ++i) {
      CData2* record = AddCData2ExtDataType3(list, 0, 3, 0);
      SetCData2Name(record, std::string(1, static_cast<char>('A' + i)).c_str());
      SetCData2No(record, i + 1);
      SetCData2LongData(record, 0, kinds[i]);
      SetCData2LongData(record, 1, i == 4 ? 0 : 1);
    }
    SetVK08DeviceListData(doc->GetModel(), list);
    DeleteCData2Ext(list);
  }
  // Names and display flags of a model's device list, in order: "A1 B1 ...".
  static std::string Order(CVK08Data* model) {
    std::string out;
    CData2Ext* list = GetVK08DeviceListData(model);
    for (int i = 0; i < GetCData2ExtSize(list); ++i) {
      char name[16];
      GetCData2Name(GetCData2ExtData(list, i), name, sizeof name);
      out += std::string(out.empty() ? "" : " ") + name + std::to_string(GetCData2LongData(GetCData2ExtData(list, i), 1));
    }
    return out;
  }
  // Each row as its name, its index in the whole device list (not in the tab) and + or - for the
  // check: "C2+" is C, third in the list, checked.
  static std::string Texts(const std::vector<CModeViewDevices::Row>& rows) {
    std::string out;
    for (const auto& row : rows) out += row.text + std::to_string(row.index) + (row.checked ? "+" : "-");
    return out;
  }
  std::unique_ptr<CVelkora08Doc> doc;
};

TEST_F(ModeViewTest, TabsShowTheDevicesOfTheirKindInListOrder) {
  CModeViewDevices devices(doc.get());
  // Tab 0 shows kind 1, tab 1 kind 2 and so on; no device has kind 4, so the fourth tab is empty.
  EXPECT_EQ(Texts(devices.Rows(0)), "A0+C2+E4-");
  EXPECT_EQ(Texts(devices.Rows(1)), "B1+");
  EXPECT_EQ(Texts(devices.Rows(2)), "D3+");
  EXPECT_TRUE(devices.Rows(3).empty());
  EXPECT_EQ(CModeViewDevices::TabTexts()[3], std::string("D-Tri追加モデル"));
}

TEST_F(ModeViewTest, MovesExchangeOnlyTheTwoDevicesOfTheTab) {
  CModeViewDevices devices(doc.get());
  // By row, not by device. These match the rows' flags before every step, so storing them changes
  // nothing and only the moves show in the order.
  const std::vector<bool> checks = {true, true, false};
  struct {
    bool up;
    int selected;
    // The row the device lands on, or -1 when nothing moved.
    int result;
    const char* order;
  } steps[] = {
      {true, 0, -1, "A1 B1 C1 D1 E0"},   // first row: nothing
      {true, -1, -1, "A1 B1 C1 D1 E0"},  // no row
      {false, 2, -1, "A1 B1 C1 D1 E0"},  // last row
      {false, 5, -1, "A1 B1 C1 D1 E0"},  // past the rows
      {true, 1, 0, "C1 B1 A1 D1 E0"},    // B stays between them
      {false, 1, 2, "C1 B1 E0 D1 A1"},
  };
  // The steps share one working model and build on each other. The last starts from C B A D E,
  // where rows 0 to 2 are C, A, E, so moving row 1 down exchanges A and E across D.
  for (const auto& s : steps) {
    EXPECT_EQ(s.up ? devices.MoveUp(0, checks, s.selected) : devices.MoveDown(0, checks, s.selected), s.result)
        << s.selected;
    EXPECT_EQ(Order(devices.GetWorkingModel()), s.order) << s.selected;
  }
  EXPECT_EQ(Order(doc->GetModel()), "A1 B1 C1 D1 E0") << "the document waits for OK";
}

TEST_F(ModeViewTest, ChecksStoredOnOneTabSurviveTheOthers) {
  CModeViewDevices devices(doc.get());
  devices.Store(0, {false, true, true});
  devices.Store(1, {false});
  EXPECT_EQ(Texts(devices.Rows(0)), "A0-C2+E4+");
  EXPECT_EQ(Texts(devices.Rows(1)), "B1-");
  // A move stores the checks it is given first.
  EXPECT_EQ(devices.MoveDown(0, {true, true, false}, 0), 1);
  EXPECT_EQ(Texts(devices.Rows(0)), "C0+A2+E4-");
}

TEST_F(ModeViewTest, OkIsOneUndoableEditOfTheDocument) {
  doctest::SpyView view(doc->GetModel());
  doc->AddView(&view);
  {
    CModeViewDevices devices(doc.get());
    devices.MoveUp(0, {true, true, false}, 1);
    // The checks follow the moved rows C, A, E, so C is hidden and E shown. The move sent no
    // update of its own, hence the single one counted below.
    devices.Commit(0, {false, true, true});
    ASSERT_EQ(view.got.size(), 1u);
    EXPECT_EQ(view.got[0].sender, &devices);
    EXPECT_EQ(view.got[0].kind, UPDATE_RELOAD);
  }
  EXPECT_EQ(Order(doc->GetModel()), "C0 B1 A1 D1 E1");
  EXPECT_EQ(Order(view.copy), "C0 B1 A1 D1 E1");
  EXPECT_TRUE(doc->IsModified());
  ASSERT_TRUE(doc->CanUndo());
  // One undo takes back the move and the checks together, after the dialog's object is gone.
  doc->Undo(nullptr);
  EXPECT_EQ(Order(doc->GetModel()), "A1 B1 C1 D1 E0");
  doc->Redo(nullptr);
  EXPECT_EQ(Order(doc->GetModel()), "C0 B1 A1 D1 E1");
  // The view is local while the document belongs to the fixture and outlives it, so it has to be
  // taken out here.
  doc->RemoveView(&view);
}

TEST(SmallDialogs, DeviceListWithoutADocumentIsEmptyAndOkChangesNothing) {
  CModeViewDevices devices(nullptr);
  EXPECT_TRUE(devices.Rows(0).empty());
  EXPECT_EQ(devices.MoveDown(0, {}, 0), -1);
  // There is no state to compare; the test passes when the call returns.
  devices.Commit(0, {});
}

}  // namespace
