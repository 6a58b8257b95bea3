/*
 * These tests check the application object on its own: how it turns a help index into a context
 * number for the help handler, and how it passes its title to message boxes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "OndrelApp.h"
#include "platform/message.h"
#include "testsupport.h"

namespace {

TEST(OndrelApp, HelpIndexMapsToContext) {
  ondrel::COndrelApp app;
  EXPECT_EQ(app.HelpMode(), 0);
  std::vector<int> ids(100);
  for (int i = 0; i < 100; ++i) ids[i] = 500 + i;
  EXPECT_EQ(app.SetHelpSettings(ids.data(), "/help/Velkora2013.chm"), 100);
  EXPECT_EQ(app.HelpMode(), 1);

  std::vector<std::pair<std::string, int>> opened;
  // The handler holds a reference to the local list, so the previous one is put back before the
  // test ends.
  auto old = plat::SetHelpHandler(
      [&](std::string_view file, int id) { opened.emplace_back(std::string(file), id); });
  // Indexes 106 and -1 lie outside the table: they give context 0, yet help is still opened.
  const std::pair<int, int> cases[] = {{0, 500}, {99, 599}, {106, 0}, {-1, 0}};
  for (auto [index, context] : cases) EXPECT_EQ(app.WinHelp(index), context) << index;
  ASSERT_EQ(opened.size(), 4u);
  EXPECT_EQ(opened[0], (std::pair<std::string, int>{"/help/Velkora2013.chm", 500}));
  EXPECT_EQ(opened[2].second, 0);
  plat::SetHelpHandler(std::move(old));
}

TEST(OndrelApp, MessageBoxesCarryTheCallersCaption) {
  testsupport::MessageRecorder rec(plat::kIdNo);
  ondrel::COndrelApp app;
  EXPECT_EQ(app.DoMessageBox("a", plat::kMbOk), plat::kIdNo);
  app.SetMessageTitle("Velkora 解析");
  app.DoMessageBox("b", plat::kMbYesNo);
  ASSERT_EQ(rec.boxes.size(), 2u);
  EXPECT_EQ(rec.boxes[0].caption, "");
  EXPECT_EQ(rec.boxes[1].caption, "Velkora 解析");
  EXPECT_EQ(rec.boxes[1].style, unsigned(plat::kMbYesNo));
}

}  // namespace
