#include <gtest/gtest.h>

#include "Tabbrel.h"

TEST(TabbrelBuild, Links) { SUCCEED(); }
