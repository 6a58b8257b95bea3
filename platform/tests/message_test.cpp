/*
 * Checks that message boxes and posted messages go to a recorder while one is in scope, and that
 * leaving the scope brings the console behaviour back.
 */
#include "platform/message.h"

#include <gtest/gtest.h>

#include "testsupport.h"

namespace {

TEST(Message, RecorderReceivesBoxesAndPostsAndRestoresDefaults) {
  int target = 0;
  {
    testsupport::MessageRecorder rec(plat::kIdNo);
    EXPECT_EQ(plat::MessageBox(nullptr, "保存しますか？", "確認", plat::kMbYesNo), plat::kIdNo);
    EXPECT_TRUE(plat::PostMessage(&target, plat::kWmUser + 1, 0, 1));
    ASSERT_EQ(rec.boxes.size(), 1u);
    EXPECT_EQ(rec.boxes[0].caption, "確認");
    EXPECT_EQ(rec.boxes[0].style, plat::kMbYesNo);
    ASSERT_EQ(rec.posts.size(), 1u);
    EXPECT_EQ(rec.posts[0].target, &target);
    // kWmUser + 1 was posted, so this also pins kWmUser at 0x400.
    EXPECT_EQ(rec.posts[0].message, 0x401u);
    EXPECT_EQ(rec.posts[0].lparam, 1);
  }
  // Console defaults: posts go nowhere, boxes take their default button.
  EXPECT_FALSE(plat::PostMessage(&target, plat::kWmUser, 0, 0));
  EXPECT_EQ(plat::MessageBox(nullptr, "x", "y", plat::kMbYesNo), plat::kIdYes);
  // The style moves the default from the first button, Yes, to the second, No.
  EXPECT_EQ(plat::MessageBox(nullptr, "x", "y", plat::kMbYesNo | plat::kMbDefButton2), plat::kIdNo);
}

}  // namespace
