// The build turns narrow literals into CP932; every format of the suite depends on it.
#include <gtest/gtest.h>

#include <string>

#include "testsupport.h"

TEST(Charset, JapaneseLiteralIsCp932) {
  // 解析 is 89 F0 90 CD in CP932 (it would be six bytes in UTF-8).
  EXPECT_EQ(testsupport::Hex("解析"), "89 F0 90 CD");
  // Half-width katakana are single bytes.
  EXPECT_EQ(testsupport::Hex("ｱｲ"), "B1 B2");
  // A trail byte equal to '\' survives as it is.
  EXPECT_EQ(testsupport::Hex("表"), "95 5C");
}
