// The view key's comma lists and the window slot of a key.
#include <gtest/gtest.h>

#include "ViewKeyItems.h"

namespace {

// An index below zero or past the last item gives -1, while an empty or non-numeric item reads as
// 0, so even an empty list has an item 0. Too large a number stops at 2147483647.
TEST(ViewKey, CommaListItems) {
  // clang-format off
  struct Case {
    const char* list;
    int index;
    int item;
  } cases[] = {
      {"0,3,2", 0, 0},  {"0,3,2", 2, 2},   {"0,3,2", 3, -1},    {"0,3,2", -1, -1},
      {"", 0, 0},       {"", 1, -1},       {"0,,2", 1, 0},      {"5,", 1, 0},
      {"5,", 2, -1},    {"12", 0, 12},     {" -7,x", 0, -7},    {"a,b", 1, 0},
      {"+4;9,1", 0, 4}, {"1,2,3,4", 3, 4}, {"99999999999", 0, 2147483647},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(GetCommaListItem(c.list, c.index), c.item) << '"' << c.list << "\" item " << c.index;
}

// With inView2No 0 the slot is inView1No; a positive one gives inView2No + 50, as 7 gives 57, up
// to slot 2999.
TEST(ViewKey, WindowSlots) {
  // clang-format off
  struct Case {
    int inView1No, inView2No, slot;
  } cases[] = {
      {0, 0, 0},      {38, 0, 38},    {1, 7, 57},     {6, 100, 150},   {31, 211, 261},
      {1, 2949, 2999}, {1, 2950, -1}, {1, -50, -1},   {1, -1, -1},    {1, 2147483647, -1},
  };
  // clang-format on
  for (const Case& c : cases)
    EXPECT_EQ(WindowSlot(c.inView1No, c.inView2No), c.slot) << c.inView1No << "/" << c.inView2No;
}

}  // namespace
