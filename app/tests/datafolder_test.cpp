// The data-folder chooser's rules: folder names, paths, confirming a data folder and the way
// its edits follow each other.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "DataFolderRules.h"
#include "platform/path.h"
#include "testsupport.h"

namespace {

TEST(DataFolder, FolderNames) {
  // clang-format off
  struct Case {
    const char* name;
    bool valid;
  } cases[] = {
      {"abc", true},        {"a b", true},       {"建物A", true},       {"ソ", true},  // 0x83 0x5C
      {"表", true},         // 0x95 0x5C
      {"a.b", true},        {"", false},         {".abc", false},      {"abc.", false},
      {" abc", false},      {"abc ", false},     {"\tabc", false},     {"*abc", false},
      {"a*c", false},       {"abc*", false},     {"a?c", false},       {"a:c", false},
      {"a/c", false},       {"a\\c", false},     {"a\"c", false},      {"a<c", false},
      {"a>c", false},       {"a|c", false},      {".", false},         {"..", false},
      {"建物.", false},     {"能", true},        // 0x94 0x5C
  };
  // clang-format on
  for (const Case& c : cases) EXPECT_EQ(IsValidFolderComponent(c.name), c.valid) << '"' << c.name << '"';
}

TEST(DataFolder, PathsAreCheckedWithoutCreating) {
  testsupport::ScratchDir dir;
  const std::string base = dir.path();
  struct Case {
    std::string path;
    int code;
  } cases[] = {
      {"/", kFolderPathValid},
      {base + "/new/data", kFolderPathValid},
      {base + "/a b", kFolderPathValid},
      {base + "/abc/", kFolderPathInvalid},
      {base + "/.hidden/x", kFolderPathInvalid},
      {base + "/x/*y", kFolderPathInvalid},
      {base + "//x", kFolderPathInvalid},
      {base + "/x /y", kFolderPathInvalid},
      {"relative/data", kFolderPathInvalid},
      {"abc", kFolderPathInvalid},
      {"", kFolderPathInvalid},
      {"C:\\Work\\Bldg", kFolderPathInvalid},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckOrCreateFolderPath(c.path, true), c.code) << c.path;
  EXPECT_FALSE(plat::DirectoryExists(base + "/new"));
}

TEST(DataFolder, CreatingMakesEveryMissingFolder) {
  testsupport::ScratchDir dir;
  EXPECT_EQ(CheckOrCreateFolderPath(dir.file("a/b/建物"), false), kFolderPathValid);
  EXPECT_TRUE(plat::DirectoryExists(dir.file("a/b/建物")));
  EXPECT_EQ(CheckOrCreateFolderPath(dir.file("a/b/建物"), false), kFolderPathValid);  // already there
  EXPECT_EQ(CheckOrCreateFolderPath("/", false), kFolderPathValid);

  // A file in the way cannot become a folder; the folders before it stay.
  plat::CreateDirectories(dir.file("c"));
  testsupport::WriteBytes(dir.file("c/file"), "x");
  EXPECT_EQ(CheckOrCreateFolderPath(dir.file("c/file/d"), false), kFolderPathNotCreatable);
  EXPECT_EQ(CheckOrCreateFolderPath(dir.file("e/f/g*"), false), kFolderPathInvalid);
  EXPECT_TRUE(plat::DirectoryExists(dir.file("e/f")));
}

TEST(DataFolder, ConfirmAsksBeforeOverwritingAndReportsBadPaths) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder boxes(plat::kIdNo);
  plat::CreateDirectories(dir.file("old"));

  EXPECT_EQ(ConfirmDataFolder(dir.file("old")), -1);  // declined
  boxes.set_answer(plat::kIdYes);
  EXPECT_EQ(ConfirmDataFolder(dir.file("old")), 0);
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].text, "指定されたデータフォルダ:\n\n" + dir.file("old") +
                                     "\n\n\n指定されたデータフォルダは存在します。上書きしてもよろしいですか?\n"
                                     "(既存のデータはすべて破棄されます)");
  EXPECT_EQ(boxes.boxes[0].style, plat::kMbYesNo | plat::kMbIconQuestion);

  boxes.boxes.clear();
  EXPECT_EQ(ConfirmDataFolder(dir.file("new/data")), 0);  // created without a question
  EXPECT_TRUE(plat::DirectoryExists(dir.file("new/data")));
  EXPECT_TRUE(boxes.boxes.empty());

  EXPECT_EQ(ConfirmDataFolder(dir.file("bad/")), kFolderPathInvalid);
  testsupport::WriteBytes(dir.file("file"), "x");
  EXPECT_EQ(ConfirmDataFolder(dir.file("file/sub")), kFolderPathNotCreatable);
  ASSERT_EQ(boxes.boxes.size(), 2u);
  EXPECT_EQ(boxes.boxes[0].text, "指定されたデータフォルダ:\n\n" + dir.file("bad/") + "\n\n\nデータフォルダ名は無効です");
  EXPECT_EQ(boxes.boxes[1].text,
            "指定されたデータフォルダ:\n\n" + dir.file("file/sub") + "\nデータフォルダを作成することができません");
  EXPECT_EQ(boxes.boxes[1].style, plat::kMbOk | plat::kMbIconWarning);
}

TEST(DataFolder, TheEditsFollowTheBrowserAndEachOther) {
  CPathDialogState state;
  state.SelectionChanged("/data", "");
  EXPECT_EQ(state.pathText, "/data");
  EXPECT_EQ(state.folder, "/data");
  EXPECT_TRUE(state.okEnabled);

  // Typing a name extends the path to the folder, a '/' and the name.
  state.NameTextChanged("B");
  state.NameTextChanged("Bl");
  EXPECT_EQ(state.pathText, "/data/Bl");
  EXPECT_EQ(state.folder, "/data/");
  EXPECT_EQ(state.ChosenDataName(), "");  // taken only at OK

  // Another folder in the browser keeps the name.
  state.SelectionChanged("/work", "Bl");
  EXPECT_EQ(state.pathText, "/work/Bl");
  state.SelectionChanged("/", "Bl");
  EXPECT_EQ(state.pathText, "/Bl");

  // An item that is no folder of the file system empties the path and turns OK off.
  state.SelectionChanged("", "Bl");
  EXPECT_EQ(state.pathText, "");
  EXPECT_FALSE(state.okEnabled);

  // A typed path keeps the folder apart from the name at its end...
  state.PathTextChanged("/projects/Bl", "Bl");
  EXPECT_EQ(state.folder, "/projects/");
  EXPECT_TRUE(state.okEnabled);
  // ...and keeps the folder when the name is not at its end.
  state.PathTextChanged("/projects/Other", "Bl");
  EXPECT_EQ(state.folder, "/projects/");
  // Without a name the folder is the whole path.
  state.PathTextChanged("/projects/Other", "");
  EXPECT_EQ(state.folder, "/projects/Other");
  state.PathTextChanged("", "");
  EXPECT_FALSE(state.okEnabled);
}

TEST(DataFolder, OkConfirmsTheTypedPath) {
  testsupport::ScratchDir dir;
  testsupport::MessageRecorder boxes(plat::kIdNo);
  CPathDialogState state;

  EXPECT_FALSE(state.Confirm(dir.file("Bldg"), "  "));
  EXPECT_EQ(boxes.boxes.back().text, "データ名がありません。データ名を入力してください。");
  EXPECT_FALSE(state.focusPath);
  EXPECT_FALSE(state.Confirm(dir.file("Bldg"), "a/b"));
  EXPECT_EQ(boxes.boxes.back().text, "データ名にフォルダ名として使えない文字があります。別のデータ名を入力してください。");

  EXPECT_FALSE(state.Confirm(dir.file("Bl dg/"), "Bldg"));
  EXPECT_TRUE(state.focusPath);
  EXPECT_FALSE(state.confirmed);

  EXPECT_TRUE(state.Confirm(dir.file("Bldg"), " Bldg "));
  EXPECT_TRUE(state.confirmed);
  EXPECT_TRUE(plat::DirectoryExists(dir.file("Bldg")));
  EXPECT_EQ(state.folder, dir.file("Bldg"));
  EXPECT_EQ(state.ChosenDataName(), "Bldg");

  // Existing now: the engineer is asked, and No keeps the chooser open.
  EXPECT_FALSE(state.Confirm(dir.file("Bldg"), "Bldg"));
  EXPECT_TRUE(state.focusPath);
}

}  // namespace
