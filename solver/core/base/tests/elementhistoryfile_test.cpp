#include "solvercore/elementhistoryfile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "solvercore/fileunits.h"
#include "solvercore/state.h"
#include "testsupport.h"

namespace {

struct Fixture {
  Fixture() : file(files, slots) { slots(2) = scratch.path(); }
  testsupport::ScratchDir scratch;
  core::FileUnits files;
  core::ControlFileSlots slots;
  core::ElementHistoryFile file;
};

TEST(ElementHistoryFile, NamesFollowTheAddress) {
  struct Case {
    core::ElementKey key;
    const char* name;
  };
  const Case cases[] = {
      {{8, 12, 3, 0}, "U_812_3_.KX5"},
      {{15, 7, 0, 0}, "U15__7__.KX5"},
      {{7, 120, 12, 0}, "U_712012.KX5"},
      {{14, 2, 11, 5}, "U14211_5.KX5"},
      {{10, 1, 3, 0}, "U101__3_.KX5"},
      {{9, 4, 0, 0}, "U_9_4___.KX5"},
  };
  for (const Case& c : cases) EXPECT_EQ(core::ElementHistoryFile::FileName(c.key), c.name);

  // Numbers too wide for their fields still give every element a file of its own.
  std::set<std::string> names;
  for (const core::ElementKey& k : {core::ElementKey{6, 1000, 1, 0}, core::ElementKey{6, 2000, 1, 0},
                                    core::ElementKey{6, 100, 1, 0}, core::ElementKey{10, 1, 1000, 0},
                                    core::ElementKey{10, 1, 100, 0}, core::ElementKey{14, 1, 1, 100},
                                    core::ElementKey{14, 1, 1, 10}})
    names.insert(core::ElementHistoryFile::FileName(k));
  EXPECT_EQ(names.size(), 7u);
}

TEST(ElementHistoryFile, BlankWorkFolderIsFatal) {
  Fixture f;
  f.slots(2) = std::string(256, ' ');
  EXPECT_THROW(f.file.Open({8, 1, 1, 0}), core::FatalError);
  EXPECT_FALSE(f.file.IsOpen());
}

TEST(ElementHistoryFile, PushAndPopAreRecordsOfTheFile) {
  Fixture f;
  const core::ElementKey key{8, 12, 3, 0};
  std::int16_t depth = 0;
  f.file.Open(key);
  f.file.Push(depth, {1, 2, 3, 4});
  f.file.Push(depth, {5, 6, 7, 8});
  f.file.Push(depth, {9, 10, 11, 12});
  EXPECT_EQ(depth, 3);
  f.file.Close();

  // Twelve records of one 64-bit value each, point k in records 4k-3 .. 4k.
  const std::string path = f.scratch.file("U_812_3_.KX5");
  ASSERT_EQ(testsupport::ReadBytes(path).size(), 12u * 8u);
  f.files.OpenDirect(60, path, 8, core::OpenStatus::kOld);
  for (int r = 1; r <= 12; ++r) EXPECT_EQ(f.files.ReadReal(60, r), static_cast<double>(r));
  f.files.Close(60);

  // The file is reused with its contents; a pop by two reads point 1 back.
  f.file.Open(key);
  core::HistoryPoint top{};
  EXPECT_TRUE(f.file.Pop(depth, top));
  EXPECT_EQ(depth, 1);
  EXPECT_EQ(top, (core::HistoryPoint{1, 2, 3, 4}));
  // A pop at depth 1 gives depth 0 and reads nothing.
  top = {};
  EXPECT_FALSE(f.file.Pop(depth, top));
  EXPECT_EQ(depth, 0);
  EXPECT_EQ(top, (core::HistoryPoint{}));
  // A fresh stack overwrites point 1 and leaves the stale records beyond it.
  f.file.Push(depth, {-1, -2, -3, -4});
  EXPECT_EQ(f.file.ReadPoint(1), (core::HistoryPoint{-1, -2, -3, -4}));
  EXPECT_EQ(f.file.ReadPoint(3), (core::HistoryPoint{9, 10, 11, 12}));
  f.file.Close();
}

TEST(ElementHistoryFile, DepthNeverWraps) {
  Fixture f;
  f.file.Open({15, 1, 0, 0});
  std::int16_t depth = 32767;
  f.file.Push(depth, {1, 1, 1, 1});
  EXPECT_EQ(depth, 32767);
  EXPECT_EQ(f.file.ReadPoint(32767), (core::HistoryPoint{1, 1, 1, 1}));
  f.file.Close();
}

TEST(ElementHistoryFile, OneFileOpenAtATime) {
  Fixture f;
  f.file.Open({15, 1, 0, 0});
  f.file.Open({15, 2, 0, 0});  // closes the first
  EXPECT_TRUE(f.file.IsOpen());
  f.file.Close();
  f.file.Close();
  EXPECT_FALSE(f.file.IsOpen());
  EXPECT_FALSE(f.files.IsOpen(51));
}

}  // namespace
