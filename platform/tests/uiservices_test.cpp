/*
 * Checks what plat::Ui() does with no implementation behind it and with a recorder in its place.
 * The recorder answers from scripts set beforehand and logs calls in order; when it is destroyed,
 * the earlier services are back.
 */
#include "platform/uiservices.h"

#include <gtest/gtest.h>

#include "uirecorder.h"

namespace {

TEST(UiServices, WithoutAnImplementationNothingIsChosen) {
  std::string path = "unchanged";
  EXPECT_FALSE(plat::Ui().ChooseFileToOpen({}, path));
  EXPECT_FALSE(plat::Ui().ChooseFolder("t", "", path));
  // A choice that was not made leaves the caller's path alone.
  EXPECT_EQ(path, "unchanged");
  {
    plat::BusyScope busy;
    EXPECT_TRUE(plat::Ui().IsBusy());
  }
  EXPECT_FALSE(plat::Ui().IsBusy());
}

TEST(UiServices, RecorderAnswersFromItsScriptsAndLogsInOrder) {
  plat::UiServices* before = &plat::Ui();
  {
    // kIdNo is the answer once the answers list is used up: the first box takes kIdYes from the
    // list, the second falls back.
    testsupport::UiRecorder ui(plat::kIdNo);
    ui.answers = {plat::kIdYes};
    ui.open_choices = {std::string("/d/a.mav"), std::nullopt};
    ui.cancel_after = 2;

    plat::Ui().ShowWait("解析準備", false);
    EXPECT_EQ(plat::MessageBox(nullptr, "保存しますか？", "確認", plat::kMbYesNoCancel), plat::kIdYes);
    EXPECT_EQ(plat::MessageBox(nullptr, "続けますか？", "", plat::kMbYesNo), plat::kIdNo);
    std::string path;
    EXPECT_TRUE(plat::Ui().ChooseFileToOpen({"mavファイルを開く", "mav (*.mav)|*.mav||", "/d", ""}, path));
    EXPECT_EQ(path, "/d/a.mav");
    EXPECT_FALSE(plat::Ui().ChooseFileToOpen({}, path));
    EXPECT_FALSE(plat::Ui().ChooseFileToSave({}, path));  // empty script: cancelled
    {
      plat::BusyScope busy;
      // cancel_after is 2, so the first question is answered no and the second yes; neither shows
      // in the log.
      EXPECT_FALSE(plat::Ui().CancelRequested());
      EXPECT_TRUE(plat::Ui().CancelRequested());
    }
    plat::Ui().SetStatusText("解析が終了しました");
    plat::Ui().HideWait();
    plat::Ui().HideWait();  // not shown any more: nothing

    const std::vector<std::string> expected = {
        "wait:解析準備", "box:保存しますか？", "box:続けますか？", "open:mavファイルを開く", "open:", "save:",
        "busy:1", "busy:0", "status:解析が終了しました", "hide"};
    EXPECT_EQ(ui.Log(), expected);
    EXPECT_EQ(ui.events[1].caption, "確認");
    EXPECT_EQ(ui.events[3].detail, "/d");
  }
  EXPECT_EQ(&plat::Ui(), before);
  EXPECT_EQ(plat::MessageBox(nullptr, "x", "y", plat::kMbYesNo), plat::kIdYes);  // console default again
}

}  // namespace
