// A save killed between any two of its file calls: the data set then opens as the save before
// it, whole, or as the save that was cut off, whole, or it is told that its files do not belong
// together. Kills land at each file-system call of a child process in turn.
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "doc_spies.h"
#include "platform/faults.h"
#include "platform/file.h"
#include "platform/path.h"

namespace doctest {
namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// The files of a saved data set that belong together, by their place in the data folder.
const char* const kSetFiles[] = {"bldg.vkpd", "bldg.mav", "bldg.mav13", "bldg.log", "DMR/bldg.mav"};

struct SavedSet {
  std::map<std::string, std::string> bytes;
  std::map<std::string, int64_t> times;
};

SavedSet Take(const testsupport::ScratchDir& dir) {
  SavedSet set;
  for (const char* name : kSetFiles) {
    const std::string path = dir.file(std::string("data/") + name);
    set.bytes[name] = ReadBytes(path);
    set.times[name] = plat::FileModifiedTime(path);
  }
  return set;
}

void PutBack(const testsupport::ScratchDir& dir, const SavedSet& set) {
  for (const char* name : kSetFiles) {
    const std::string path = dir.file(std::string("data/") + name);
    WriteBytes(path, set.bytes.at(name));
    ASSERT_TRUE(plat::SetFileModifiedTime(path, set.times.at(name)));
  }
}

TEST_F(DocTest, ASaveKilledAtAnyCallLeavesOneSaveWholeOrIsTold) {
  for (const bool isolation : {true, false}) {
    SCOPED_TRACE(isolation ? "isolation-design data" : "standard data");
    plat::RemoveTree(dir.file("data"));
    plat::CreateDirectories(dir.file("data/DMR"));
    // A document that holds `floors` floors, ready to be saved over the data set.
    auto edited = [&](int floors) {
      auto doc = NewDoc();
      if (isolation) SetCData2LongData(AsCData2(GetVK08BaseData(doc->GetModel())), 3, 1);
      SetVK08FlorDataItemNum(doc->GetModel(), floors);
      doc->SetPathName(DataPath());
      doc->SetModifiedFlag(true);
      return doc;
    };
    // The save before, then the cut-off save's files as they are when it ends well; the clock has
    // moved on to another second between them, as between two saves of the engineer.
    ASSERT_TRUE(testsupport::RunKilledAtFileCall(1 << 30, [&] { (void)edited(2)->SaveDataFile(); }) == false);
    const SavedSet before = Take(dir);
    while (std::time(nullptr) <= before.times.at("bldg.mav")) ::usleep(20000);
    ASSERT_FALSE(testsupport::RunKilledAtFileCall(1 << 30, [&] { (void)edited(5)->SaveDataFile(); }));
    const SavedSet after = Take(dir);
    ASSERT_NE(before.bytes.at("bldg.mav"), after.bytes.at("bldg.mav"));

    // Every call that changes what the folder holds; the writes into a temporary file between its
    // creation and its rename all leave the folder alike.
    const testsupport::CountedFileCall counted = [](plat::FileCall call, std::string_view) {
      return call != plat::FileCall::kFlush && call != plat::FileCall::kWrite;
    };
    int kills = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE("killed at call " + std::to_string(n));
      PutBack(dir, before);
      auto doc = edited(5);
      const bool killed = testsupport::RunKilledAtFileCall(
          n, [&] { (void)doc->SaveDataFile(); }, counted);
      doc.reset();
      boxes.boxes.clear();
      CVelkora08Doc opened(&app, &frame);
      ASSERT_EQ(opened.LoadDataFile(DataPath()), DocResult::kDone);
      const int floors = Floors(opened.GetModel());
      ASSERT_TRUE(floors == 2 || floors == 5) << floors;
      const bool told = boxes.boxes.size() == 1 && boxes.boxes[0].text.rfind("mavファイルが変更されています。", 0) == 0;
      EXPECT_TRUE(boxes.boxes.empty() || told) << boxes.boxes[0].text;
      // Each file of the set is one save's, whole; the project file is the one opened.
      std::map<std::string, std::string> whose;
      for (const char* name : {"bldg.mav", "bldg.mav13", "DMR/bldg.mav"}) {
        const std::string now = ReadBytes(dir.file(std::string("data/") + name));
        whose[name] = now == after.bytes.at(name) ? "new" : now == before.bytes.at(name) ? "old"
                                                                                         : "torn";
        EXPECT_NE(whose[name], "torn") << name;
      }
      if (floors == 5) {
        // The save that was cut off stands: all of it, nothing to tell.
        EXPECT_FALSE(told);
        for (const auto& [name, save] : whose) EXPECT_EQ(save, "new") << name;
      } else if (isolation && !told) {
        // The save before stands: all of it.
        for (const auto& [name, save] : whose) EXPECT_EQ(save, "old") << name;
      }
      // Standard data: the solver input is made again from the project data before any program
      // reads it (each save and each run writes it first), so the project file alone decides.
      if (!killed) break;
      ++kills;
    }
    EXPECT_GT(kills, 5);
  }
}

// A power loss keeps what reached the disk: the copy in DMR is there before the project file,
// which records the solver input's time, takes its name.
TEST_F(DocTest, TheSolverInputsCopyReachesTheDiskBeforeTheProjectFile) {
  plat::CreateDirectories(dir.file("data/DMR"));
  auto doc = NewDoc();
  SetCData2LongData(AsCData2(GetVK08BaseData(doc->GetModel())), 3, 1);
  doc->SetPathName(DataPath());
  std::string dmr, project;
  ASSERT_TRUE(plat::ToNativePath(dir.file("data/DMR"), dmr));
  ASSERT_TRUE(plat::ToNativePath(DataPath(), project));
  std::vector<std::string> calls;
  plat::FileCallHook previous = plat::SetFileCallHook([&](plat::FileCall call, std::string_view path) {
    if (call == plat::FileCall::kFlush && path == dmr) calls.push_back("DMR flushed");
    if (call == plat::FileCall::kRename && path == project) calls.push_back("project file renamed");
    return 0;
  });
  const DocResult saved = doc->SaveDataFile();
  plat::SetFileCallHook(previous);
  EXPECT_EQ(saved, DocResult::kDone);
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "DMR flushed");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "project file renamed"), calls.end());
}

}  // namespace
}  // namespace doctest
