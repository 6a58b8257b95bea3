// The results of the run before as a transaction: set aside while a run works, dropped when it
// ends well, put back when it fails, and finished by the next open or run wherever the program was
// cut off. Kills land at chosen file-system calls of a child process, every one in turn.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

#include "DocPaths.h"
#include "RunResults.h"
#include "platform/faults.h"
#include "platform/path.h"
#include "platform/textfile.h"
#include "testsupport.h"

namespace {

using Files = std::map<std::string, std::string>;
using Recovered = CRunResults::Recovered;
using Left = CRunResults::Left;

// The results of the run before, and what a run writes over some of them and beside them.
const std::vector<std::string> kPrevious = {"固有.csv", "応答 1.csv", "入力.csv", "History(1)/Fl-01.csv",
                                            "bldg.FL3", "Histry(1-1).DA3"};
const std::vector<std::string> kNewer = {"固有.csv", "応答 2.csv", "History(1)/Fl-01.csv", "bldg.FL3"};
// The engineer's own files, however alike their names.
const std::vector<std::string> kEngineers = {"mine.csv", "History(1)/notes.txt", "応答まとめ.csv", "bldg.mav"};

Files Expected(const std::vector<std::string>& names, const std::string& tag) {
  Files files;
  for (const std::string& name : names) files[name] = tag + ":" + name;
  return files;
}

class RunResultsTest : public ::testing::Test {
 protected:
  RunResultsTest() : data(dir.file("data")), held(data + "/.previous-results") { Reset(); }

  void Put(const std::string& name, const std::string& bytes) {
    plat::CreateDirectories(docpath::Folder(data + "/" + name));
    testsupport::WriteBytes(data + "/" + name, bytes);
  }
  // The folder as a finished run before left it.
  void Reset() {
    plat::RemoveTree(data);
    for (const auto& [name, bytes] : Expected(kPrevious, "old")) Put(name, bytes);
    for (const std::string& name : kEngineers) Put(name, "the engineer's");
  }
  // What the run's exporters write, each file replaced whole (its calls count for the kills).
  void WriteNewer() {
    for (const auto& [name, bytes] : Expected(kNewer, "new")) {
      plat::CreateDirectories(docpath::Folder(data + "/" + name));
      plat::WriteFileBytes(data + "/" + name, bytes);
    }
  }
  // The results the folder holds, with their bytes.
  Files Results() const {
    Files files;
    for (const std::string& name : CRunResults(data, "bldg").List())
      files[name] = testsupport::ReadBytes(data + "/" + name);
    return files;
  }
  // The results of the run before, wherever they are (in the folder or held).
  int PreviousKept() const {
    int kept = 0;
    for (const auto& [name, bytes] : Expected(kPrevious, "old"))
      kept += testsupport::ReadBytes(data + "/" + name) == bytes || testsupport::ReadBytes(held + "/" + name) == bytes;
    return kept;
  }
  void ExpectEngineersFiles() const {
    for (const std::string& name : kEngineers) EXPECT_EQ(testsupport::ReadBytes(data + "/" + name), "the engineer's") << name;
  }

  testsupport::ScratchDir dir;
  testsupport::MessageRecorder boxes;
  // Kills, not power losses: the waits for the disk would only cost time.
  testsupport::SkippedFlushes noWaits;
  std::string data, held;
};

TEST_F(RunResultsTest, ARunThatEndsWellLeavesItsOwnAndOneThatFailsTheOnesBefore) {
  for (bool endsWell : {true, false}) {
    SCOPED_TRACE(endsWell ? "ends well" : "fails");
    Reset();
    CRunResults results(data, "bldg");
    ASSERT_TRUE(results.SetAside()) << results.problem();
    EXPECT_TRUE(results.List().empty());
    EXPECT_EQ(testsupport::ReadBytes(held + "/phase"), "set-aside");
    WriteNewer();
    if (endsWell) {
      results.Keep();
      EXPECT_EQ(Results(), Expected(kNewer, "new"));
    } else {
      EXPECT_EQ(results.Restore(), Left::kPrevious);
      EXPECT_EQ(Results(), Expected(kPrevious, "old"));
    }
    EXPECT_FALSE(plat::PathExists(held));
    ExpectEngineersFiles();
  }
  // Nothing before: a failed run leaves nothing.
  plat::RemoveTree(data);
  Put("mine.csv", "the engineer's");
  CRunResults results(data, "bldg");
  ASSERT_TRUE(results.SetAside());
  WriteNewer();
  EXPECT_EQ(results.Restore(), Left::kNone);
  EXPECT_TRUE(Results().empty());
  EXPECT_EQ(testsupport::ReadBytes(data + "/mine.csv"), "the engineer's");
}

// Killed at each file-system call in turn, of a run that ends well and of one that fails: what the
// next open (Recover) or the next run finds is put right to the results of the run before, whole,
// or to the run's own, whole when it had ended well. No result of the run before is lost on the
// way, and only what is so is said.
TEST_F(RunResultsTest, AKillAtAnyCallLeavesOneRunsResultsWhole) {
  for (bool endsWell : {true, false}) {
    int kills = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string(endsWell ? "a run that ends well" : "a failed run") + " killed at call " +
                   std::to_string(n));
      Reset();
      const bool killed = testsupport::RunKilledAtFileCall(n, [&] {
        CRunResults results(data, "bldg");
        if (!results.SetAside()) return;
        WriteNewer();
        if (endsWell)
          results.Keep();
        else
          results.Restore();
      });
      if (!killed) break;
      ++kills;
      // Until the run has ended well, every result of the run before is in the folder or held.
      const std::string phase = testsupport::ReadBytes(held + "/phase");
      if (phase != "superseded") {
        EXPECT_EQ(PreviousKept(), static_cast<int>(kPrevious.size()));
      }

      CRunResults next(data, "bldg");
      if (n % 2 == 0) {
        // Opened: finished and told.
        const Recovered recovered = next.Recover();
        const Files now = Results();
        EXPECT_TRUE(now == Expected(kPrevious, "old") || (endsWell && now == Expected(kNewer, "new")));
        if (recovered == Recovered::kPrevious) {
          EXPECT_EQ(now, Expected(kPrevious, "old"));
        }
        if (recovered == Recovered::kNewer) {
          EXPECT_EQ(now, Expected(kNewer, "new"));
        }
        EXPECT_NE(recovered, Recovered::kHeld) << next.problem();
        EXPECT_NE(recovered, Recovered::kNone);
        EXPECT_NE(recovered, Recovered::kMixed);
      } else {
        // Run again, and that run fails: it says it kept the results before only when it did.
        ASSERT_TRUE(next.SetAside()) << next.problem();
        WriteNewer();
        const Left left = next.Restore();
        const Files now = Results();
        EXPECT_EQ(left, Left::kPrevious);
        EXPECT_TRUE(now == Expected(kPrevious, "old") || (endsWell && now == Expected(kNewer, "new")));
        if (phase == "superseded") {
          EXPECT_EQ(now, Expected(kNewer, "new"));
        }
      }
      EXPECT_FALSE(plat::PathExists(held));
      ExpectEngineersFiles();
    }
    EXPECT_GT(kills, 30);
  }
}

// The next open can be cut off too: it is finished by the one after it, wherever it was cut.
TEST_F(RunResultsTest, ARecoveryCutOffIsFinishedByTheNext) {
  struct Case {
    const char* what;
    bool endsWell;
    testsupport::CountedFileCall counted;
    int n;
  } cases[] = {
      // The phase file takes its name by a rename too: the 4th is the 3rd result set aside, the 10th
      // the run's 2nd result, the 16th the 3rd put back.
      {"halfway through setting aside", false, testsupport::CallsOfKind(plat::FileCall::kRename), 4},
      {"while the run writes", true, testsupport::CallsOfKind(plat::FileCall::kRename), 10},
      {"halfway through the restore", false, testsupport::CallsOfKind(plat::FileCall::kRename), 16},
      {"halfway through dropping the superseded", true, testsupport::CallsOfKind(plat::FileCall::kRemove), 3},
  };
  for (const Case& c : cases) {
    for (int m = 1;; ++m) {
      SCOPED_TRACE(std::string(c.what) + ", the open after it killed at call " + std::to_string(m));
      Reset();
      ASSERT_TRUE(testsupport::RunKilledAtFileCall(
          c.n,
          [&] {
            CRunResults results(data, "bldg");
            if (!results.SetAside()) return;
            WriteNewer();
            if (c.endsWell)
              results.Keep();
            else
              results.Restore();
          },
          c.counted));
      const bool killed = testsupport::RunKilledAtFileCall(m, [&] { CRunResults(data, "bldg").Recover(); });
      CRunResults last(data, "bldg");
      EXPECT_NE(last.Recover(), Recovered::kHeld) << last.problem();
      const Files now = Results();
      EXPECT_TRUE(now == Expected(kPrevious, "old") || (c.endsWell && now == Expected(kNewer, "new")));
      EXPECT_FALSE(plat::PathExists(held));
      if (!killed) break;
    }
  }
}

// A result of the failed run that cannot be removed: the results before stay held, none removed,
// and the engineer is told where they are; the next open puts them back.
TEST_F(RunResultsTest, WhatCannotBePutBackWaitsHeldAndIsToldWhere) {
  CRunResults results(data, "bldg");
  ASSERT_TRUE(results.SetAside());
  WriteNewer();
  {
    std::string stuckFile;
    ASSERT_TRUE(plat::ToNativePath(data + "/応答 2.csv", stuckFile));
    testsupport::FileCallFailure stuck(plat::FileCall::kRemove, EACCES,
                                       [&](std::string_view path) { return path == stuckFile; });
    EXPECT_EQ(results.Restore(), Left::kHeld);
  }
  EXPECT_EQ(PreviousKept(), static_cast<int>(kPrevious.size()));
  EXPECT_NE(results.problem().find("応答 2.csv"), std::string::npos) << results.problem();
  EXPECT_EQ(results.HeldFolder(), held);
  const std::string told = DescribeRecovery(Recovered::kHeld, data, results);
  EXPECT_NE(told.find(held), std::string::npos) << told;

  CRunResults next(data, "bldg");
  EXPECT_EQ(next.Recover(), Recovered::kPrevious);
  EXPECT_EQ(Results(), Expected(kPrevious, "old"));
  EXPECT_EQ(DescribeRecovery(Recovered::kPrevious, data, next),
            "[" + data + "]\n前回の解析が中断されていたため、その前の解析結果（CSVファイル・アニメーションファイル）を元に戻しました。");
  EXPECT_FALSE(plat::PathExists(held));
}

// A data set's first run, cut off at each recorded step: there is nothing before it to put back,
// so what it wrote goes (or, before it began, nothing is touched) and the engineer is told so.
TEST_F(RunResultsTest, AFirstRunCutOffLeavesNoResultsAndSaysSo) {
  struct Case {
    const char* phase;
    bool runWrote;
    Recovered expected;
  };
  const Case cases[] = {
      {"set-aside", true, Recovered::kNone},
      {"restoring", false, Recovered::kNone},
      {"setting-aside", false, Recovered::kNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.phase);
    plat::RemoveTree(data);
    for (const std::string& name : kEngineers) Put(name, "the engineer's");
    plat::CreateDirectories(held);
    testsupport::WriteBytes(held + "/phase", c.phase);
    if (c.runWrote) WriteNewer();
    CRunResults next(data, "bldg");
    const Recovered recovered = next.Recover();
    EXPECT_EQ(recovered, c.expected) << next.problem();
    EXPECT_TRUE(Results().empty());
    EXPECT_FALSE(plat::PathExists(held));
    ExpectEngineersFiles();
    if (recovered == Recovered::kNone) {
      EXPECT_EQ(DescribeRecovery(recovered, data, next),
                "[" + data + "]\n前回の解析が中断されていたため、その途中の解析結果を削除しました。解析結果のファイルはありません。");
    }
    // Told once: the next open finds nothing to put right.
    EXPECT_EQ(CRunResults(data, "bldg").Recover(), Recovered::kNothing);
  }
}

// A held folder left by an older program records no phase: its results are the run before's and
// come back in place of what the cut run wrote under their names; a run that had ended well left
// its mark, and its own results stand.
TEST_F(RunResultsTest, AHeldFolderOfAnOlderProgramComesBackWithoutLosingAFile) {
  plat::RemoveTree(data);
  for (const std::string name : {"固有.csv", "History(1)/Fl-01.csv", "bldg.ST3"}) {
    plat::CreateDirectories(docpath::Folder(held + "/" + name));
    testsupport::WriteBytes(held + "/" + name, "before");
  }
  Put("固有.csv", "cut off");
  Put("応答 1.csv", "cut off");
  CRunResults older(data, "bldg");
  EXPECT_EQ(older.Recover(), Recovered::kMixed);
  EXPECT_EQ(Results(), (Files{{"History(1)/Fl-01.csv", "before"},
                              {"bldg.ST3", "before"},
                              {"固有.csv", "before"},
                              {"応答 1.csv", "cut off"}}));
  EXPECT_FALSE(plat::PathExists(held));

  plat::CreateDirectories(held);
  testsupport::WriteBytes(held + "/固有.csv", "before");
  testsupport::WriteBytes(held + "/superseded", "");
  EXPECT_EQ(CRunResults(data, "bldg").Recover(), Recovered::kNewer);
  EXPECT_EQ(testsupport::ReadBytes(data + "/固有.csv"), "before");
  EXPECT_FALSE(plat::PathExists(held));
}

}  // namespace
