// A run whose steps chattered, on the desktop: the data set of a building whose stiff first storey
// passes two branches within a step of 0.01 s, opened through File/Open and analysed through the
// menu by the solver programs as built. The run ends well, and once the status line says so the
// desktop shows the response program's warning: the count, the first element and the remedy.
#include <wx/dialog.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "frame_fixture.h"
#include "frame_input.h"
#include "platform/path.h"
#include "platform/textfile.h"

namespace frametest {
namespace {

namespace fs = std::filesystem;

constexpr int kResponseButton = 1065;  // analysis dialog: up to the response

class AnalysisWarningTest : public FrameTest {
 protected:
  AnalysisWarningTest() {
    const fs::path solver = install() + "/Solv";
    for (const char* program : {SOLVER_CAVELL, SOLVER_MODRIN, SOLVER_TARROW})
      fs::create_symlink(program, solver / fs::path(program).filename());
    for (const auto& entry : fs::directory_iterator(SOLVER_DATA))
      fs::copy_file(entry.path(), solver / entry.path().filename());
    folder = dir.file("chatter");
    fs::create_directories(folder);
    for (const char* name : {"chatter.vkpd", "ELCENTRO.vkwv"})
      fs::copy_file(fs::path(CHATTER_PROJECT).parent_path() / name, fs::path(folder) / name);
  }

  std::string folder;
};

TEST_F(AnalysisWarningTest, TheRunsWarningFollowsItsEnd) {
  ASSERT_TRUE(Start());
  ui.open_choices = {folder + "/chatter.vkpd"};
  Choose(ID_FILE_OPEN);
  ASSERT_NE(Doc(), nullptr);
  WhenModalTitled("解析指定", [](wxDialog& dialog) {
    ClickControl(dialog.FindWindow(kResponseButton));
    ClickToEnd(dialog.FindWindow(wxID_OK));
  });
  ui.events.clear();
  Choose(ID_RUN_ANALYSIS);

  // The results are there and the run ended well.
  EXPECT_TRUE(plat::FileExists(folder + "/応答 1.csv"));
  EXPECT_EQ(ui.Texts(testsupport::UiEvent::kStatus).back(), "解析が終了しました");
  // The one message: the warning the response program left, after the end of the run.
  ASSERT_EQ(ui.Boxes().size(), 1u);
  const std::string box = ui.Boxes()[0];
  std::vector<std::string> written;
  ASSERT_TRUE(plat::ReadTextLines(folder + "/ResponseWarning.txt", written));
  ASSERT_EQ(written.size(), 1u);
  EXPECT_EQ(box, written[0]);
  for (const char* part : {"解析ケース1: 要素が1ステップに2回以上分岐を移ったステップが",
                           "フレーム要素（X方向 フレーム1 要素1）", "時間刻みを小さくして結果を確かめてください。"})
    EXPECT_NE(box.find(part), std::string::npos) << part;
  const std::vector<std::string> log = ui.Log();
  const auto ended = std::find(log.begin(), log.end(), "status:解析が終了しました");
  const auto shown = std::find(log.begin(), log.end(), "box:" + box);
  ASSERT_NE(ended, log.end());
  EXPECT_GT(shown, ended);
  const auto& event = ui.events[static_cast<size_t>(shown - log.begin())];
  EXPECT_EQ(event.style, static_cast<unsigned>(plat::kMbOk | plat::kMbIconWarning));
  EXPECT_FALSE(ui.wait_shown());
}

}  // namespace
}  // namespace frametest
