/*
 * Exercises the add-wave dialog by calling its handlers directly, with real wave files in a
 * scratch directory. The fixture writes small files, Open builds a dialog over the folders, and a
 * script plays the user's part in the conversion wizard. Message boxes and posted notifications go
 * to a recorder, which also supplies the answers. The tests then compare the dialog's lines and
 * selection with the files on disk and with the caller's record.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "DlgAddWave.h"
#include "Ondrel.h"
#include "OndrelApp.h"
#include "SeismicWaveFile.h"
#include "platform/path.h"
#include "testsupport.h"

namespace {

using namespace ondrel;

// An arbitrary non-null handle, used here to recognise the target of recorded posts.
plat::WindowHandle const kNotify = reinterpret_cast<plat::WindowHandle>(0x5150);

class AddWaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"ind", "com", "std", "start"}) plat::CreateDirectories(dir.file(f));
    source = dir.file("src.csv");
    // The source has four values while WriteWave stores three, so a sampleCount of 4 later proves
    // that a file or line came from a conversion.
    testsupport::WriteBytes(source, "1 2 3 4\n");
    // Stands in for the save dialog and accepts at once. With saveAs empty it returns the
    // suggested name, so an edited wave is saved over its own file. The previous prompt is kept
    // and put back by TearDown, so later tests do not call into a dead fixture.
    oldPrompt = SetSaveWaveNamePrompt([this](const SaveWaveNameRequest& r, std::string& name) {
      name = saveAs.empty() ? NameWithoutWaveExtension(r.fileName) : saveAs;
      return true;
    });
  }
  void TearDown() override { SetSaveWaveNamePrompt(std::move(oldPrompt)); }

  // A wave file of three samples converted from the source.
  void WriteWave(const std::string& folder, const std::string& file, const std::string& name) {
    CSeismicWaveInfo w;
    // Each folder is passed as the individual one and folderKind is not set, so the kinds the
    // tests expect have to come from the folder in which the dialog finds the file.
    w.SetIndividualFolder(dir.file(folder));
    w.SetWaveFileName(file);
    w.waveName = name;
    // A later edit can convert from this source again without the script giving a path.
    w.sourceName = source;
    w.sampleCount = 3;
    w.timeStep = 0.01;
    w.maxAcceleration = 3;
    const double samples[3] = {1, 2, 3};
    ASSERT_EQ(WriteSeismicWaveFile(w, samples), 0);
  }
  void StandardSet() {
    WriteWave("ind", "a.vkwv", "A1");
    WriteWave("ind", "b.vkwv", "B1");
    WriteWave("com", "c.vkwv", "C1");
    WriteWave("std", "s.vkwv", "S1");
    testsupport::WriteBytes(dir.file("ind/notes.txt"), "not a wave");
  }
  // Replaces the dialog of an earlier call, so a reference from that call must not be used any
  // more. The default mask of 7 takes in all three kinds of folder.
  CDlgAddWave& Open(int mask = 7) {
    dlg = std::make_unique<CDlgAddWave>(mask);
    dlg->target = &target;
    dlg->notifyWindow = kNotify;
    dlg->row = 7;
    dlg->individualFolder = dir.file("ind");
    dlg->commonFolder = dir.file("com");
    dlg->standardFolder = dir.file("std");
    dlg->startFolder = dir.file("start");
    // The lambda reads script when the wizard runs, so a test may set script before or after Open,
    // as long as it does so before the handler.
    dlg->runWizard = [this](WaveWizard& w) { return script(w); };
    dlg->OnInitDialog();
    return *dlg;
  }
  void Select(int line) {
    // Imitates a click in the list: the index changes first, then the handler reacts to it.
    dlg->selection = line;
    dlg->OnSelectionChange();
  }

  testsupport::ScratchDir dir;
  testsupport::MessageRecorder rec;
  SaveWaveNamePrompt oldPrompt;
  std::string saveAs;
  std::string source;
  CSeismicWaveInfo target;
  std::unique_ptr<CDlgAddWave> dlg;
  // By default the wizard behaves as if cancelled.
  std::function<bool(WaveWizard&)> script = [](WaveWizard&) { return false; };
};

TEST_F(AddWaveTest, ListsTheWavesOfTheMaskedFolders) {
  StandardSet();
  CDlgAddWave& d = Open(7);
  // Individual waves come first without a mark, then common ones with "*" and standard ones with
  // ">".
  EXPECT_EQ(d.lines, (std::vector<std::string>{"A1", "B1", "*C1", ">S1"}));
  EXPECT_FALSE(d.buttonsEnabled);
  EXPECT_TRUE(rec.boxes.empty());
  // Entries carry the path they were found under and no file name.
  const CSeismicWaveInfo& common = *d.WaveOfLine(2);
  EXPECT_EQ(common.folderKind, kWaveFolderCommon);
  EXPECT_EQ(common.fullPath, dir.file("com/c.vkwv"));
  EXPECT_EQ(common.fileName, "");
  EXPECT_EQ(d.WaveOfLine(3)->folderKind, kWaveFolderStandard);
  EXPECT_EQ(d.WaveOfLine(3)->fullPath, dir.file("std/s.vkwv"));
  EXPECT_EQ(d.WaveOfLine(4), nullptr);

  // Each Open destroys the dialog behind d, so these checks come last.
  EXPECT_EQ(Open(kMaskIndividual).lines, (std::vector<std::string>{"A1", "B1"}));
  EXPECT_EQ(Open(kMaskCommon | kMaskStandard).lines, (std::vector<std::string>{"*C1", ">S1"}));
}

TEST_F(AddWaveTest, StartFolderMissingFoldersAndDamagedFiles) {
  WriteWave("start", "w.vkwv", "W1");
  WriteWave("com", "c.vkwv", "C1");
  testsupport::WriteBytes(dir.file("com/bad.vkwv"), std::string(2048, 'x'));
  // Built by hand because individualFolder must stay unset here. W1 from the start folder is then
  // listed without a mark, and the missing standard folder adds neither a line nor a message.
  dlg = std::make_unique<CDlgAddWave>(7);
  dlg->startFolder = dir.file("start");
  dlg->commonFolder = dir.file("com");
  dlg->standardFolder = dir.file("nowhere");
  dlg->OnInitDialog();
  EXPECT_EQ(dlg->lines, (std::vector<std::string>{"W1", "*C1"}));
  ASSERT_EQ(rec.boxes.size(), 1u);  // the damaged file, skipped after its message
  EXPECT_EQ(rec.boxes[0].text, "このファイルは読み込めません。");
}

TEST_F(AddWaveTest, AddCopiesTheWaveIntoTheCallersRecord) {
  StandardSet();
  // Values set beforehand show what the copy replaces: the 99 must become 3, while the folder must
  // survive.
  target.SetIndividualFolder("/caller/ind");
  target.sampleCount = 99;
  CDlgAddWave& d = Open();
  Select(2);
  EXPECT_TRUE(d.buttonsEnabled);
  d.OnOK();
  EXPECT_TRUE(d.ended);
  EXPECT_EQ(target.waveName, "C1");
  EXPECT_EQ(target.folderKind, kWaveFolderCommon);
  EXPECT_EQ(target.GetWaveFilePath(), dir.file("com/c.vkwv"));
  EXPECT_EQ(target.sampleCount, 3);
  EXPECT_EQ(target.individualFolder, "/caller/ind");  // the caller's folders stay
  ASSERT_EQ(rec.posts.size(), 1u);
  EXPECT_EQ(rec.posts[0].target, kNotify);
  EXPECT_EQ(rec.posts[0].message, unsigned(WM_WAVE_ADD));
  // The message hands over the address of the caller's record and the row set in Open, so the
  // receiver can tell which entry was filled.
  EXPECT_EQ(rec.posts[0].wparam, reinterpret_cast<uintptr_t>(&target));
  EXPECT_EQ(rec.posts[0].lparam, 7);
}

TEST_F(AddWaveTest, ClosingTellsTheCallerWithoutTouchingItsRecord) {
  StandardSet();
  target.waveName = "mine";
  for (bool viaAdd : {false, true}) {
    // The recorder lives for the whole test, so the post of the first round has to go before the
    // second is counted.
    rec.posts.clear();
    CDlgAddWave& d = Open();
    viaAdd ? d.OnOK() : d.OnClose();  // Add without a line selected closes too
    EXPECT_TRUE(d.ended);
    EXPECT_EQ(target.waveName, "mine");
    ASSERT_EQ(rec.posts.size(), 1u);
    EXPECT_EQ(rec.posts[0].message, unsigned(WM_WAVE_DLG_CLOSED));
    EXPECT_EQ(rec.posts[0].lparam, 7);
  }
}

TEST_F(AddWaveTest, DeleteRemovesTheFileAndItsLine) {
  StandardSet();
  CDlgAddWave& d = Open();
  Select(3);
  d.OnDelete();
  ASSERT_EQ(rec.boxes.size(), 1u);
  EXPECT_EQ(rec.boxes[0].text, "指定された地震波ファイルは標準データです。\nこのファイルは削除はできません。");
  EXPECT_EQ(d.lines.size(), 4u);
  EXPECT_TRUE(plat::FileExists(dir.file("std/s.vkwv")));

  rec.set_answer(plat::kIdCancel);
  Select(1);
  d.OnDelete();
  EXPECT_EQ(rec.boxes.back().text, "指定された地震波ファイルを削除します。\nよろしいですか？");
  EXPECT_TRUE(plat::FileExists(dir.file("ind/b.vkwv")));

  rec.set_answer(plat::kIdOk);
  d.OnDelete();
  EXPECT_FALSE(plat::FileExists(dir.file("ind/b.vkwv")));
  EXPECT_EQ(d.lines, (std::vector<std::string>{"A1", "*C1", ">S1"}));
  EXPECT_EQ(d.selection, -1);
  EXPECT_FALSE(d.buttonsEnabled);
}

TEST_F(AddWaveTest, AFileThatCannotBeDeletedKeepsItsLine) {
  StandardSet();
  CDlgAddWave& d = Open();
  // Simulates a failing removal without touching file permissions. The first box is the question
  // and the second reports the failure with the full path.
  d.removeFile = [](const std::string&) { return false; };
  Select(2);
  d.OnDelete();
  ASSERT_EQ(rec.boxes.size(), 2u);
  EXPECT_EQ(rec.boxes[1].text, "地震波ファイルを削除できませんでした。\n" + dir.file("com/c.vkwv"));
  EXPECT_EQ(d.lines.size(), 4u);
  EXPECT_EQ(d.selection, 2);
}

// Drives a wizard through every page of a delimited source.
bool Convert(WaveWizard& w, const std::string& name, const std::string& path, int dataKind, const char* scale) {
  // An empty name or path, or a dataKind of -1, keeps what the wizard loaded, which suits editing.
  // Four Next calls lead from the first page to the last, as the fixed-width page is not visited
  // for a delimited source. A refused step makes the result false at once.
  CWaveSheet& s = w.sheet;
  if (!s.Start()) return false;
  if (s.wave->waveName.empty()) w.first.name = name;
  if (!s.Next()) return false;
  if (!path.empty()) w.source.path = path;
  if (dataKind >= 0) w.source.dataKind = dataKind;
  if (!s.Next()) return false;
  // Matches the four numbers in the source file.
  w.delimited.countText = "4";
  w.delimited.timeStepText = "0.01";
  w.delimited.scaleText = scale;
  return s.Next() && s.Next() && s.Finish();
}

TEST_F(AddWaveTest, EditOverwritingTheFileReplacesTheEntry) {
  StandardSet();
  rec.set_answer(plat::kIdYes);  // overwrite
  script = [](WaveWizard& w) { return Convert(w, "", "", -1, "2"); };
  CDlgAddWave& d = Open();
  Select(1);
  d.OnEdit();
  EXPECT_EQ(d.lines, (std::vector<std::string>{"A1", "B1", "*C1", ">S1"}));
  EXPECT_EQ(d.selection, 1);
  // The stored file had three samples, so scale 2 and count 4 show that the line holds the new
  // wave. Reading the file back below checks that the disk agrees with it.
  EXPECT_EQ(d.WaveOfLine(1)->scale, 2.0);
  EXPECT_EQ(d.WaveOfLine(1)->sampleCount, 4);
  ASSERT_EQ(rec.boxes.size(), 1u);
  EXPECT_EQ(rec.boxes[0].text, "同じ名前のファイルが存在します。\n上書きしますか？");
  CSeismicWaveInfo stored;
  ASSERT_EQ(ReadSeismicWaveFile(stored, dir.file("ind/b.vkwv"), nullptr, false), 1);
  EXPECT_EQ(stored.scale, 2.0);
  EXPECT_TRUE(rec.posts.empty());
}

TEST_F(AddWaveTest, EditSavedUnderAnotherNameAddsALine) {
  StandardSet();
  saveAs = "b2";
  // Kind 1 moves the saved copy to the common folder. The wave keeps its name B1 although the file
  // is called b2, and its line goes to the end of the common group, before the standard wave, at
  // index 3.
  script = [](WaveWizard& w) { return Convert(w, "", "", 1, "2"); };
  CDlgAddWave& d = Open();
  Select(1);
  d.OnEdit();
  EXPECT_EQ(d.lines, (std::vector<std::string>{"A1", "B1", "*C1", "*B1", ">S1"}));
  EXPECT_EQ(d.selection, 3);
  EXPECT_TRUE(plat::FileExists(dir.file("com/b2.vkwv")));
}

// A save that overwrites the file of another line than the one edited (or, for a new conversion,
// of any line) puts the saved wave in that line and selects it; the other lines and files stay.
TEST_F(AddWaveTest, SavingOverAnotherListedFileReplacesThatLine) {
  struct Case {
    const char* what;
    bool edit;       // edit line 1 (B1), else a new conversion named N1
    int folderKind;  // the kind chosen in the wizard, -1 to keep the edited wave's
    const char* saveAs;
    std::vector<std::string> lines;
    int selection;
    const char* overwritten;  // the file the saved wave now fills
    const char* untouched;    // a file that must keep its three samples
  } cases[] = {
      {"edit, same list", true, -1, "a", {"B1", "B1", "*C1", ">S1"}, 0, "ind/a.vkwv", "ind/b.vkwv"},
      {"edit, into the common list", true, kWaveFolderCommon, "c", {"A1", "B1", "*B1", ">S1"}, 2, "com/c.vkwv", "ind/b.vkwv"},
      {"new, individual", false, kWaveFolderIndividual, "b", {"A1", "N1", "*C1", ">S1"}, 1, "ind/b.vkwv", "ind/a.vkwv"},
      {"new, common", false, kWaveFolderCommon, "c", {"A1", "B1", "*N1", ">S1"}, 2, "com/c.vkwv", "ind/b.vkwv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* f : {"ind", "com", "std"}) {
      // Each case overwrites a file, so the folders are rebuilt; otherwise the next case would
      // start from converted waves.
      std::filesystem::remove_all(dir.file(f));
      plat::CreateDirectories(dir.file(f));
    }
    StandardSet();
    rec.boxes.clear();
    rec.set_answer(plat::kIdYes);  // overwrite
    saveAs = c.saveAs;
    const int kind = c.folderKind;
    if (c.edit) {
      script = [kind](WaveWizard& w) { return Convert(w, "", "", kind, "2"); };
    } else {
      script = [this, kind](WaveWizard& w) { return Convert(w, "N1", source, kind, "2"); };
    }
    CDlgAddWave& d = Open();
    if (c.edit) {
      Select(1);
      d.OnEdit();
    } else {
      d.OnNewConversion();
    }
    EXPECT_EQ(d.lines, c.lines);
    EXPECT_EQ(d.selection, c.selection);
    EXPECT_TRUE(d.buttonsEnabled);
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].text, "同じ名前のファイルが存在します。\n上書きしますか？");
    const CSeismicWaveInfo* line = d.WaveOfLine(c.selection);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->scale, 2.0);
    EXPECT_EQ(line->sampleCount, 4);
    EXPECT_EQ(CSeismicWaveInfo(*line).GetWaveFilePath(), dir.file(c.overwritten));
    // The line and the file it names hold the same wave.
    CSeismicWaveInfo stored;
    ASSERT_EQ(ReadSeismicWaveFile(stored, dir.file(c.overwritten), nullptr, false), 1);
    EXPECT_EQ(stored.waveName, line->waveName);
    EXPECT_EQ(stored.scale, 2.0);
    EXPECT_EQ(stored.sampleCount, 4);
    CSeismicWaveInfo other;
    ASSERT_EQ(ReadSeismicWaveFile(other, dir.file(c.untouched), nullptr, false), 1);
    // Three samples and scale 1 are what StandardSet wrote, so this file was not converted along
    // with the other.
    EXPECT_EQ(other.sampleCount, 3);
    EXPECT_EQ(other.scale, 1.0);
  }
}

TEST_F(AddWaveTest, NewConversionAppendsAndSelectsItsLine) {
  StandardSet();
  saveAs = "new";
  script = [this](WaveWizard& w) { return Convert(w, "N1", source, 1, "1"); };
  CDlgAddWave& d = Open();
  d.OnNewConversion();
  EXPECT_EQ(d.lines, (std::vector<std::string>{"A1", "B1", "*C1", "*N1", ">S1"}));
  EXPECT_EQ(d.selection, 3);
  EXPECT_TRUE(d.buttonsEnabled);
  EXPECT_TRUE(rec.posts.empty());

  // Then added to the caller's analysis.
  d.OnOK();
  EXPECT_EQ(target.waveName, "N1");
  EXPECT_EQ(target.GetWaveFilePath(), dir.file("com/new.vkwv"));
  ASSERT_EQ(rec.posts.size(), 1u);
  EXPECT_EQ(rec.posts[0].message, unsigned(WM_WAVE_ADD));
}

TEST_F(AddWaveTest, HiddenModeConvertsAndOnlyReportsTheClose) {
  saveAs = "hidden";
  script = [this](WaveWizard& w) { return Convert(w, "H1", source, 0, "1"); };
  dlg = std::make_unique<CDlgAddWave>(7);
  dlg->target = &target;
  dlg->notifyWindow = kNotify;
  dlg->individualFolder = dir.file("ind");
  dlg->commonFolder = dir.file("com");
  dlg->runWizard = script;
  // The hidden run skips OnInitDialog and takes its folders and wizard straight from these fields,
  // so they must be set before RunHidden.
  dlg->mode = 1;
  dlg->RunHidden();
  EXPECT_TRUE(plat::FileExists(dir.file("ind/hidden.vkwv")));
  EXPECT_TRUE(dlg->ended);
  // The conversion writes a file, but the caller's record stays empty and the one post reports a
  // close, not an added wave.
  EXPECT_EQ(target.waveName, "");
  ASSERT_EQ(rec.posts.size(), 1u);
  EXPECT_EQ(rec.posts[0].message, unsigned(WM_WAVE_DLG_CLOSED));

  // A cancelled wizard saves nothing.
  rec.posts.clear();
  dlg->runWizard = [](WaveWizard& w) {
    w.sheet.Start();
    w.sheet.Cancel();
    return false;
  };
  dlg->RunHidden();
  // The close is reported after a cancelled wizard as well, so the caller is not left waiting.
  EXPECT_EQ(rec.posts.size(), 1u);
}

}  // namespace
