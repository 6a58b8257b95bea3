/*
 * Exercises path conversion, joining and the file operations on real files in scratch folders.
 * Paths are handed over in CP932 while the names on disk are UTF-8, so several tests use Japanese
 * names to show that both sides meet on the same file. Later steps in a test often work on what
 * earlier ones left, so their order matters.
 */
#include "platform/path.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/file.h"
#include "testsupport.h"

namespace {

TEST(Path, Cp932NameOpensTheUtf8NamedFile) {
  testsupport::ScratchDir dir;
  std::string native;
  // std::filesystem works on the native name, so the scratch path is converted before the file is
  // created without the platform's own file calls.
  ASSERT_TRUE(plat::ToNativePath(dir.path(), native));
  // Created through the file system by its UTF-8 name.
  std::ofstream(std::filesystem::path(native) / "\xE8\xA1\xA8\xE7\xA4\xBA.txt") << "abc";

  plat::BinaryFile f;
  ASSERT_TRUE(f.Open(dir.file("表示.txt"), plat::kModeRead));
  char buf[8] = {};
  EXPECT_EQ(f.Read(buf, sizeof buf), 3u);
  EXPECT_STREQ(buf, "abc");
  EXPECT_TRUE(plat::FileExists(dir.file("表示.txt")));
  // The listing comes back in the caller's encoding, not as the UTF-8 name on disk.
  EXPECT_EQ(plat::ListDirectory(dir.path()), std::vector<std::string>{"表示.txt"});
}

TEST(Path, UnconvertiblePathIsAnError) {
  plat::BinaryFile f;
  plat::FileError::Cause cause{};
  // 81 is a CP932 lead byte with no trail byte after it, so the path has no UTF-8 form.
  EXPECT_FALSE(f.Open("\x81", plat::kModeRead, &cause));
  EXPECT_EQ(cause, plat::FileError::kBadPath);
  EXPECT_FALSE(plat::FileExists("\x81"));
}

TEST(Path, JoinAndFolders) {
  EXPECT_EQ(plat::JoinPath("a", "b"), "a/b");
  EXPECT_EQ(plat::JoinPath("a/", "b"), "a/b");
  EXPECT_EQ(plat::JoinPath("", "b"), "b");
  EXPECT_EQ(plat::JoinPath("表", "b"), "表/b");  // trail byte 5C is not a separator

  testsupport::ScratchDir dir;
  std::string sub = dir.file("解析/Solv");
  EXPECT_TRUE(plat::CreateDirectories(sub));
  EXPECT_TRUE(plat::DirectoryExists(sub));
  testsupport::WriteBytes(sub + "/a.txt", "12345");
  EXPECT_EQ(plat::FileSize(sub + "/a.txt"), 5);
  EXPECT_TRUE(plat::CopyFile(sub + "/a.txt", sub + "/b.txt", false));
  // b.txt exists by now, and with false as the last argument an existing target makes the copy
  // fail.
  EXPECT_FALSE(plat::CopyFile(sub + "/a.txt", sub + "/b.txt", false));
  EXPECT_TRUE(plat::RenameFile(sub + "/b.txt", sub + "/c.txt"));
  EXPECT_TRUE(plat::RemoveFile(sub + "/c.txt"));
  EXPECT_FALSE(plat::RemoveFile(sub + "/c.txt"));
  EXPECT_TRUE(plat::SetFileModifiedTime(sub + "/a.txt", 1000000000));
  EXPECT_EQ(plat::FileModifiedTime(sub + "/a.txt"), 1000000000);
  EXPECT_FALSE(plat::SetFileModifiedTime(sub + "/none.txt", 0));
}

}  // namespace

namespace {

TEST(Path, AFileCanBeWrittenInAnExistingFolderOrOverAFile) {
  testsupport::ScratchDir dir;
  testsupport::WriteBytes(dir.file("old.log"), "x");
  plat::CreateDirectories(dir.file("folder.log"));
  EXPECT_TRUE(plat::CanWriteFile(dir.file("new.log")));
  EXPECT_TRUE(plat::CanWriteFile(dir.file("old.log")));
  EXPECT_FALSE(plat::CanWriteFile(dir.file("folder.log"))) << "a folder is no file";
  EXPECT_FALSE(plat::CanWriteFile(dir.file("missing/new.log")));
}

}  // namespace

namespace {

TEST(Path, OnlyARegularFileWithTheRightToRunItCanBeRun) {
  testsupport::ScratchDir dir;
  testsupport::WriteBytes(dir.file("tool"), "#!/bin/sh\n");
  testsupport::WriteBytes(dir.file("notes"), "x");
  plat::CreateDirectories(dir.file("folder"));
  ::chmod(dir.file("tool").c_str(), 0755);
  ::chmod(dir.file("folder").c_str(), 0755);
  EXPECT_TRUE(plat::CanRunFile(dir.file("tool")));
  EXPECT_FALSE(plat::CanRunFile(dir.file("notes"))) << "a file without the right to run it";
  // The folder has mode 0755 too, so the execute bits alone are not enough.
  EXPECT_FALSE(plat::CanRunFile(dir.file("folder"))) << "a folder is no program";
  EXPECT_FALSE(plat::CanRunFile(dir.file("missing")));
}

}  // namespace
