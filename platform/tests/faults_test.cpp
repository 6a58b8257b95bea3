// The file layer's fault hook: each call that changes the file system asks it first, and fails or
// ends there as a test decides.
#include "platform/faults.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>

#include "platform/file.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "testsupport.h"

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Every case starts from the same folder, holding only "a", and must leave it so; the loop's
// checks and clean-up after each case keep that true for the next one.
TEST(FileCallHook, EachCallThatChangesTheFileSystemFailsWithTheHooksError) {
  testsupport::ScratchDir dir;
  WriteBytes(dir.file("a"), "a");
  struct Case {
    const char* what;
    plat::FileCall call;
    std::function<bool()> done;  // true when the step succeeded
  } cases[] = {
      {"a rename", plat::FileCall::kRename, [&] { return plat::RenameFile(dir.file("a"), dir.file("b")); }},
      {"a rename that keeps its target", plat::FileCall::kRename,
       [&] { return plat::RenameFileKeepingTarget(dir.file("a"), dir.file("b")); }},
      {"a removal", plat::FileCall::kRemove, [&] { return plat::RemoveFile(dir.file("a")); }},
      {"a folder made", plat::FileCall::kMakeFolder, [&] { return plat::CreateDirectories(dir.file("f/g")); }},
      {"a file created", plat::FileCall::kCreate,
       [&] {
         plat::BinaryFile file;
         return file.Open(dir.file("c"), plat::kModeCreate | plat::kModeWrite);
       }},
      {"a text file created", plat::FileCall::kCreate,
       [&] {
         plat::TextWriter text;
         return text.Open(dir.file("c"));
       }},
      {"a text written", plat::FileCall::kWrite,
       [&] {
         plat::TextWriter text;
         // An open that fails is reported as success, which fails the case: only the write may be
         // what goes wrong here.
         if (!text.Open(dir.file("c"))) return true;
         text.Write("line\n");
         // Write's outcome is not looked at, so a failed write has to show in the result of Close.
         return text.Close();
       }},
      {"bytes written", plat::FileCall::kWrite,
       [&] {
         plat::BinaryFile file;
         if (!file.Open(dir.file("c"), plat::kModeCreate | plat::kModeWrite)) return true;
         try {
           // Unlike TextWriter, BinaryFile reports a failed write by throwing, so the exception is
           // turned into the false that the loop expects.
           file.Write("bytes", 5);
         } catch (const plat::FileError&) {
           return false;
         }
         return true;
       }},
      {"a replacement flushed", plat::FileCall::kFlush,
       [&] { return plat::ReplaceFileBytes(dir.file("a"), "new"); }},
      {"a replacement put in place", plat::FileCall::kRename,
       [&] { return plat::ReplaceFileBytes(dir.file("a"), "new"); }},
      {"a folder flushed", plat::FileCall::kFlush, [&] { return plat::FlushFolder(dir.path()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      // The failure lasts for this block only; the checks and the removal of "c" below must run
      // with the file system working again.
      testsupport::FileCallFailure failure(c.call, EIO);
      errno = 0;
      EXPECT_FALSE(c.done());
      // Shows that the step reached the hook; without this, a step that failed for some other
      // reason would pass too.
      EXPECT_GE(failure.failed(), 1);
    }
    // For the two replacement cases this shows that the old content survives a failed flush or
    // rename.
    EXPECT_EQ(ReadBytes(dir.file("a")), "a");
    EXPECT_FALSE(plat::PathExists(dir.file("b")));
    EXPECT_FALSE(plat::PathExists(dir.file("f")));
    // The cases that fail while writing have already created "c". The result is ignored because
    // other cases never make it.
    plat::RemoveFile(dir.file("c"));
    EXPECT_TRUE(testsupport::LeftOver(dir.path(), {"a"}).empty());
  }
  // Without the hook each of them goes through.
  EXPECT_TRUE(plat::CreateDirectories(dir.file("f/g")));
  // Comes last, as it takes "a" away.
  EXPECT_TRUE(plat::RenameFile(dir.file("a"), dir.file("b")));
}

// A kill at a chosen call: what came before it is done, nothing after it.
TEST(FileCallHook, AKillAtAChosenCallLeavesWhatWasDoneBeforeIt) {
  testsupport::ScratchDir dir;
  auto moves = [&] {
    for (const char* name : {"1", "2", "3"}) plat::RenameFile(dir.file(name), dir.file(std::string(name) + "x"));
  };
  // With n = 2 the first rename is done and the second is not: 1x, 2 and 3 exist. With n = 4 there
  // is no fourth rename, so the run ends unkilled and returns false.
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    // Clears both names of each file, since the round before leaves a different mix of them; those
    // that are missing do not matter.
    for (const char* name : {"1", "2", "3", "1x", "2x", "3x"}) plat::RemoveFile(dir.file(name));
    for (const char* name : {"1", "2", "3"}) WriteBytes(dir.file(name), name);
    EXPECT_EQ(testsupport::RunKilledAtFileCall(n, moves, testsupport::CallsOfKind(plat::FileCall::kRename)), n <= 3);
    for (int i = 1; i <= 3; ++i) {
      const std::string name = std::to_string(i);
      EXPECT_EQ(plat::FileExists(dir.file(name + "x")), i < n) << name;
      EXPECT_EQ(plat::FileExists(dir.file(name)), i >= n) << name;
    }
  }
  // Any kind of call counts when none is named: the second removal here.
  for (const char* name : {"1", "2"}) WriteBytes(dir.file(name), name);
  EXPECT_TRUE(testsupport::RunKilledAtFileCall(2, [&] {
    plat::RemoveFile(dir.file("1"));
    plat::RemoveFile(dir.file("2"));
  }));
  EXPECT_FALSE(plat::FileExists(dir.file("1")));
  EXPECT_TRUE(plat::FileExists(dir.file("2")));
}

TEST(RenameFileKeepingTarget, NeverTakesThePlaceOfAFile) {
  testsupport::ScratchDir dir;
  WriteBytes(dir.file("a"), "a");
  WriteBytes(dir.file("b"), "b");
  // A plain POSIX rename would silently replace "b"; this one must refuse and leave both files as
  // they were.
  EXPECT_FALSE(plat::RenameFileKeepingTarget(dir.file("a"), dir.file("b")));
  EXPECT_EQ(ReadBytes(dir.file("a")), "a");
  EXPECT_EQ(ReadBytes(dir.file("b")), "b");
  EXPECT_TRUE(plat::RenameFileKeepingTarget(dir.file("a"), dir.file("c")));
  EXPECT_EQ(ReadBytes(dir.file("c")), "a");
  EXPECT_FALSE(plat::PathExists(dir.file("a")));
}

}  // namespace
