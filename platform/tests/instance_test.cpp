/*
 * Checks the lock that lets one program instance run per folder and name, and the request by which
 * a later start raises the first. Some tests hold the lock in this process, others in a child
 * program, since only a separate process can be killed while holding it.
 */
#include "platform/instance.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/process.h"
#include "testsupport.h"

namespace {

const char* const kName = "QT47／Velkora2013";

// Starts the child program in "instance" mode and gives what it printed once it has said
// enough: "first" (it then holds the lock until killed) or its two-line refusal.
std::string StartInstance(plat::ChildProcess& child, const std::string& folder) {
  std::string out;
  child.SetOutputSink([&](plat::ChildProcess::Stream s, std::string_view b) {
    if (s == plat::ChildProcess::kStdout) out.append(b);
  });
  EXPECT_TRUE(child.Start({TEST_CHILD, {"instance", folder, kName}, ""}));
  // A refused child ends by itself, which ends the loop; one that got the lock keeps running, so
  // its output has to end it.
  while (!child.Wait(10) && out != "first\n") {
  }
  // The sink refers to the local out, so it must be detached before returning while the child may
  // still run.
  child.SetOutputSink(nullptr);
  return out;
}

TEST(SingleInstance, OneHolderAtATime) {
  testsupport::ScratchDir dir;
  plat::SingleInstance first, second, other;
  // The lock also excludes a second object within the same process, and a refused object can try
  // again after the release.
  EXPECT_EQ(first.Acquire(dir.path(), kName), plat::SingleInstance::kFirst);
  EXPECT_EQ(second.Acquire(dir.path(), kName), plat::SingleInstance::kAlreadyRunning);
  EXPECT_FALSE(second.Held());
  EXPECT_EQ(other.Acquire(dir.path(), "another program"), plat::SingleInstance::kFirst);
  first.Release();
  EXPECT_EQ(second.Acquire(dir.path(), kName), plat::SingleInstance::kFirst);
  std::string error;
  EXPECT_EQ(first.Acquire(dir.file("missing"), kName, &error), plat::SingleInstance::kError);
  EXPECT_FALSE(error.empty());
}

TEST(SingleInstance, SecondStartIsRefusedAndRaisesTheFirst) {
  testsupport::ScratchDir dir;
  plat::SingleInstance guard;
  ASSERT_EQ(guard.Acquire(dir.path(), kName), plat::SingleInstance::kFirst);
  std::atomic<int> raised{0};
  ASSERT_TRUE(guard.Listen([&] { ++raised; }));

  plat::ChildProcess second;
  EXPECT_EQ(StartInstance(second, dir.path()), "refused\nraised\n");
  // Read without waiting: the callback must have run by the time the child reports "raised".
  EXPECT_EQ(raised.load(), 1);
}

TEST(SingleInstance, ARunningProgramThatDoesNotListenStillRefuses) {
  testsupport::ScratchDir dir;
  plat::SingleInstance guard;
  ASSERT_EQ(guard.Acquire(dir.path(), kName), plat::SingleInstance::kFirst);
  plat::ChildProcess second;
  EXPECT_EQ(StartInstance(second, dir.path()), "refused\nunanswered\n");
}

TEST(SingleInstance, TheLockDiesWithItsHolder) {
  testsupport::ScratchDir dir;
  plat::ChildProcess holder;
  ASSERT_EQ(StartInstance(holder, dir.path()), "first\n");
  plat::SingleInstance guard;
  EXPECT_EQ(guard.Acquire(dir.path(), kName), plat::SingleInstance::kAlreadyRunning);
  EXPECT_TRUE(plat::SingleInstance::RequestRaise(dir.path(), kName));

  holder.Cancel();  // killed: no chance to clean up its socket
  // The lock is only sure to be free once the process has ended, so the checks below must wait for
  // that.
  holder.WaitForEnd();
  EXPECT_FALSE(plat::SingleInstance::RequestRaise(dir.path(), kName));
  ASSERT_EQ(guard.Acquire(dir.path(), kName), plat::SingleInstance::kFirst);
  std::atomic<int> raised{0};
  // Listening has to work although the killed holder left its socket behind.
  ASSERT_TRUE(guard.Listen([&] { ++raised; }));
  EXPECT_TRUE(plat::SingleInstance::RequestRaise(dir.path(), kName));
  EXPECT_EQ(raised.load(), 1);
}

}  // namespace
