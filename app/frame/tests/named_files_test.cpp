// Files that data names, reached through the commands as the engineer reaches them: a merge
// file that is a device or a pipe, a sibling product's solver input that is no file, a
// settings item that leads out of the install folder. Each is refused with a message, nothing
// is read from it or written outside the data, and the program goes on.
#include <sys/stat.h>
#include <unistd.h>
#include <wx/dialog.h>

#include <algorithm>
#include <functional>

#include "Morrant.h"
#include "Velkora08Doc.h"
#include "frame_fixture.h"
#include "guitest.h"
#include "platform/path.h"

namespace frametest {
namespace {

using testsupport::ReadBytes;

std::string Fixture(const char* name) { return std::string(FRAME_TEST_DATA) + "/" + name; }

std::string MergeFile(CVelkora08Doc* doc) {
  char text[260];
  GetCData2StrData(AsCData2(GetVK08BaseData(doc->GetModel())), 3, text, sizeof text);
  return text;
}

bool Has(const std::vector<std::string>& boxes, const std::string& text) {
  return std::find(boxes.begin(), boxes.end(), text) != boxes.end();
}

TEST_F(FrameTest, FilesThatDataNamesAreReadOnlyWhenTheyAreFiles) {
  const std::string data = dir.file("data"), pipe = dir.file("data/merge.mav");
  struct Case {
    const char* what;
    std::function<void()> act;       // after the fixture's data set was opened
    std::vector<std::string> boxes;  // among the messages shown
    bool docStays;
  };
  const std::string notAFile = " は通常のファイルではありません。";
  const std::string mav13 = data + "/merge-devzero.mav13";
  const Case cases[] = {
      {"save with a merge file that is /dev/zero",
       [this] {
         ui.answers = {plat::kIdYes};  // the merge file may be appended
         Command(ID_FILE_SAVE);
       },
       {"合成するmavファイルにエラーがありました-2\n" + mav13 + "\n/dev/zero\n/dev/zero" + notAFile},
       true},
      {"analysis with a merge file that is /dev/zero",
       [this] {
         ui.answers = {plat::kIdYes};
         Command(ID_RUN_ANALYSIS);
       },
       {"合成するmavファイルにエラーがありました-2\n" + mav13 + "\n/dev/zero\n/dev/zero" + notAFile},
       true},
      {"save with a merge file that is a pipe",
       [&] {
         std::string native;
         ASSERT_TRUE(plat::ToNativePath(pipe, native));
         ASSERT_EQ(::mkfifo(native.c_str(), 0600), 0);
         SetCData2StrData(AsCData2(GetVK08BaseData(Doc()->GetModel())), 3, pipe.c_str());
         ui.answers = {plat::kIdYes};
         Command(ID_FILE_SAVE);
       },
       {"合成するmavファイルにエラーがありました-2\n" + mav13 + "\n" + pipe + "\n" + pipe + notAFile},
       true},
      {"new data from a sibling product whose solver input is /dev/zero",
       [this] {
         const std::string sibling = dir.file("sibling");
         plat::CreateDirectories(sibling);
         plat::CopyFile(Fixture("sibling-analysed.dmrd"), sibling + "/sibling-analysed.dmrd", true);
         std::string native;
         ASSERT_TRUE(plat::ToNativePath(sibling + "/sibling-analysed.mav", native));
         ASSERT_EQ(::symlink("/dev/zero", native.c_str()), 0);
         Frame()->Extensions().readStiffnessDialog = [](wxWindow*) { return 1; };
         ui.open_choices = {sibling + "/sibling-analysed.dmrd"};
         AnswerChooser("imported", dir.file("imported"));
         ASSERT_TRUE(Enabled(ID_NEW_FROM_DAMPERON_DATA));
         Command(ID_NEW_FROM_DAMPERON_DATA);
       },
       {"MAVファイルの読み込みに失敗しました\n" + dir.file("sibling/sibling-analysed.mav") + notAFile},
       false},
  };
  ASSERT_TRUE(Start());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::RemoveTree(data);
    plat::CreateDirectories(data);
    plat::CopyFile(Fixture("merge-devzero.vkpd"), data + "/merge-devzero.vkpd", true);
    ui.open_choices = {data + "/merge-devzero.vkpd"};
    Command(ID_FILE_OPEN);
    ASSERT_NE(Doc(), nullptr);
    ASSERT_EQ(MergeFile(Doc()), "/dev/zero");
    ui.events.clear();

    c.act();
    Idle();
    const std::vector<std::string> boxes = ui.Boxes();
    for (const std::string& box : c.boxes) EXPECT_TRUE(Has(boxes, box)) << box;
    EXPECT_EQ(Doc() != nullptr, c.docStays);
    // Nothing of what the name stood for was taken into the solver input.
    if (plat::FileExists(mav13)) {
      EXPECT_EQ(ReadBytes(mav13), ReadBytes(data + "/merge-devzero.mav"));
    }
    // The program goes on: the next command is there and runs.
    EXPECT_TRUE(Enabled(ID_FILE_NEW));
    if (Doc()) {
      ui.answers = {plat::kIdNo};
      Command(ID_FILE_CLOSE);
    }
    EXPECT_EQ(Doc(), nullptr);
    ::unlink(pipe.c_str());
  }
}

// A received data set whose merge switch is on: the file it names is shown to the engineer and
// appended to the solver input only once he has agreed, before its first use, whether that is a
// save or an analysis; the answer holds for the data set while it is open, and a file the
// engineer chose himself in the merge dialog is not asked about.
TEST_F(FrameTest, AMergeFileOfAReceivedDataSetIsAppendedOnlyOnceTheEngineerAgreed) {
  const std::string data = dir.file("data"), merge = dir.file("received/extra.mav");
  const std::string mav = data + "/merge-devzero.mav", mav13 = data + "/merge-devzero.mav13";
  plat::CreateDirectories(dir.file("received"));
  testsupport::WriteBytes(merge, "*Comment\r\nfrom the sender\r\n");
  const std::string question = "このデータは、解析に使うmavファイルに次のファイルを結合する設定になっています。\n"
                               "ファイル: 「extra.mav」\nフォルダ: 「" +
                               dir.file("received") + "」\n";
  // The questions asked, each as a Yes/No question.
  auto asked = [&] {
    int n = 0;
    for (const testsupport::UiEvent& event : ui.events) {
      if (event.kind != testsupport::UiEvent::kBox || event.text.rfind(question, 0) != 0) continue;
      EXPECT_EQ(event.style, plat::kMbYesNo | plat::kMbIconQuestion);
      ++n;
    }
    return n;
  };
  auto open = [&] {
    if (Doc()) {
      ui.answers = {plat::kIdNo};
      Command(ID_FILE_CLOSE);
    }
    plat::RemoveTree(data);
    plat::CreateDirectories(data);
    plat::CopyFile(Fixture("merge-devzero.vkpd"), data + "/merge-devzero.vkpd", true);
    ui.open_choices = {data + "/merge-devzero.vkpd"};
    Command(ID_FILE_OPEN);
    ASSERT_NE(Doc(), nullptr);
    // As the sender's data set names it.
    SetCData2StrData(AsCData2(GetVK08BaseData(Doc()->GetModel())), 3, merge.c_str());
    ui.events.clear();
  };
  ASSERT_TRUE(Start());

  // Refused: nothing appended, and not asked again at the next save.
  open();
  ui.answers = {plat::kIdNo};
  Command(ID_FILE_SAVE);
  Idle();
  EXPECT_EQ(asked(), 1);
  EXPECT_EQ(ReadBytes(mav13), ReadBytes(mav));
  Command(ID_FILE_SAVE);
  Idle();
  EXPECT_EQ(asked(), 1);
  EXPECT_EQ(ReadBytes(mav13), ReadBytes(mav));

  // Agreed when the data set is opened again, at the analysis this time: the file and "*End"
  // follow the model's input.
  open();
  ui.answers = {plat::kIdYes};
  // The run writes its input before it asks what to run: the run dialog is cancelled.
  guitest::WhenModal([](wxDialog& dialog) { guitest::Click(&dialog, wxID_CANCEL); });
  Command(ID_RUN_ANALYSIS);
  Idle();
  EXPECT_EQ(asked(), 1);
  EXPECT_EQ(ReadBytes(mav13), ReadBytes(mav) + "*Comment\r\nfrom the sender\r\n*End\r\n");
  Command(ID_FILE_SAVE);
  Idle();
  EXPECT_EQ(asked(), 1);

  // Chosen in the merge dialog: appended without a question.
  open();
  Frame()->Extensions().mavMergeDialog = [&](wxWindow*, std::string& file, int& on) {
    EXPECT_EQ(file, merge);  // the dialog shows the file the data set names
    on = 1;
    return true;
  };
  Command(ID_MAV_MERGE);
  Command(ID_FILE_SAVE);
  Idle();
  EXPECT_EQ(asked(), 0);
  EXPECT_EQ(ReadBytes(mav13), ReadBytes(mav) + "*Comment\r\nfrom the sender\r\n*End\r\n");
}

// A settings table whose base data lies outside the install folder: New refuses the item and
// takes nothing from there.
TEST_F(FrameTest, NewDataReadsNoSettingsFileOutsideTheInstall) {
  PackSettings(dir.file("install/setting.dat"), ReadBytes(Fixture("setting-outside.xml")));
  // The base data there would name new data "外部データ".
  std::string outside = ReadBytes(std::string(VELKORA_SETTINGS_DIR) + "/setting/BaseData.xml");
  const std::string name = "新規データ";
  ASSERT_NE(outside.find(name), std::string::npos);
  outside.replace(outside.find(name), name.size(), "外部データ");
  plat::CreateDirectories(dir.file("outside"));
  testsupport::WriteBytes(dir.file("outside/BaseData.xml"), outside);
  ASSERT_TRUE(Start());
  Command(ID_FILE_NEW);
  ASSERT_NE(Doc(), nullptr);
  const std::vector<std::string> boxes = ui.Boxes();
  EXPECT_TRUE(Has(boxes, "設定ファイルの項目 ../outside/BaseData.xml はインストールフォルダ内のファイル名ではありません。"));
  EXPECT_TRUE(Has(boxes, "基本データの初期化に失敗しました"));
  char title[64];
  GetCData2StrData(AsCData2(GetVK08BaseData(Doc()->GetModel())), 0, title, sizeof title);
  EXPECT_STRNE(title, "外部データ");
  EXPECT_TRUE(Enabled(ID_FILE_SAVE_AS));
}

}  // namespace
}  // namespace frametest
