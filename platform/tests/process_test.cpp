/*
 * Runs a test program, TEST_CHILD, through ChildProcess and checks what reaches it and what comes
 * back. The first argument picks what the program does, such as echoing its arguments, flooding
 * both outputs or hanging. Tests of a complete run go through RunChild, which collects the outputs
 * and the exit code; those on cancelling and destruction drive the child themselves, as they must
 * act while it still runs.
 */
#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>

#include "platform/encoding.h"
#include "platform/path.h"
#include "testsupport.h"

namespace {

struct ChildRun {
  bool started = false;
  std::string error, out, err;
  int exit_code = -1;
};

// The exit code is taken only once the child has ended, and stays -1 when it never started. run is
// declared before child, so the sink's reference to it stays valid as long as child lives.
ChildRun RunChild(std::vector<std::string> args, const std::string& folder = "") {
  ChildRun run;
  plat::ChildProcess child;
  child.SetOutputSink([&](plat::ChildProcess::Stream s, std::string_view bytes) {
    (s == plat::ChildProcess::kStdout ? run.out : run.err).append(bytes);
  });
  run.started = child.Start({TEST_CHILD, std::move(args), folder}, &run.error);
  if (!run.started) return run;
  child.WaitForEnd();
  run.exit_code = child.ExitCode();
  EXPECT_EQ(child.BytesRead(plat::ChildProcess::kStdout), run.out.size());
  return run;
}

// Gone, or a zombie waiting for its new parent to collect it: either way no longer running.
bool ProcessGone(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // The program's name stands in parentheses and may itself hold spaces or a ')', so the last ')'
  // is the one that closes it. In "12 (a) b) Z 1" the state letter Z is two places after it.
  const size_t paren = line.rfind(')');
  return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'Z';
}

TEST(Process, ArgumentsArriveAsTheyStandWithoutAShell) {
  const std::vector<std::string> args = {"args", "a b", "", "$HOME", "x;echo no", "\"q\" 'r'", "*", "解析 データ"};
  ChildRun run = RunChild(args);
  ASSERT_TRUE(run.started) << run.error;
  std::string expected;
  // args[0] picks the child's mode and is not echoed.
  for (size_t i = 1; i < args.size(); ++i) expected += plat::Utf8(args[i]) + "\n";
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.exit_code, 0);
}

TEST(Process, RunsInTheGivenFolder) {
  testsupport::ScratchDir dir;
  const std::string folder = dir.file("解析");
  ASSERT_TRUE(plat::CreateDirectories(folder));
  const std::string before = plat::CurrentDirectory();
  ChildRun run = RunChild({"pwd"}, folder);
  ASSERT_TRUE(run.started) << run.error;
  std::string native;
  ASSERT_TRUE(plat::ToNativePath(folder, native));
  EXPECT_EQ(run.out, native + "\n");
  EXPECT_EQ(plat::CurrentDirectory(), before);  // ours stays where it was
}

TEST(Process, StandardInputIsAtItsEnd) {
  // A child that reads its input must not wait for an Enter that never comes.
  ChildRun run = RunChild({"stdin"});
  ASSERT_TRUE(run.started) << run.error;
  EXPECT_EQ(run.out, "0\n");
}

TEST(Process, BothOutputsAreDrainedPastThePipeSize) {
  // A million bytes on each stream is far past a Linux pipe's usual 64 KiB, so reading one stream
  // to its end before the other would leave the child blocked.
  ChildRun run = RunChild({"flood", "1000000"});
  ASSERT_TRUE(run.started) << run.error;
  EXPECT_EQ(run.out.size(), 1000000u);
  EXPECT_EQ(run.err.size(), 1000000u);
  EXPECT_EQ(run.out.find_first_not_of('o'), std::string::npos);
  EXPECT_EQ(run.exit_code, 0);
}

TEST(Process, ExitCodes) {
  for (int code : {0, 3, 255}) {
    ChildRun run = RunChild({"exit", std::to_string(code)});
    ASSERT_TRUE(run.started) << run.error;
    EXPECT_EQ(run.exit_code, code);
  }
}

TEST(Process, ProgramsThatCannotStart) {
  testsupport::ScratchDir dir;
  testsupport::WriteBytes(dir.file("plain.txt"), "not a program");
  struct Case {
    const char* what;
    std::string program, folder;
  } cases[] = {
      {"missing program", dir.file("none"), ""},
      {"not executable", dir.file("plain.txt"), ""},
      {"missing folder", TEST_CHILD, dir.file("none")},
      {"no program", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    plat::ChildProcess child;
    std::string error;
    EXPECT_FALSE(child.Start({c.program, {"exit", "0"}, c.folder}, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(child.Running());
  }
}

TEST(Process, CancelKillsTheProgramAndWhatItStarted) {
  plat::ChildProcess child;
  std::string out;
  child.SetOutputSink([&](plat::ChildProcess::Stream, std::string_view bytes) { out.append(bytes); });
  ASSERT_TRUE(child.Start({TEST_CHILD, {"hang"}, ""}));
  // Waits for the whole first line, as half a process number would name another process; it stops
  // early if the child ends.
  while (out.find('\n') == std::string::npos && !child.Wait(10)) {
  }
  ASSERT_FALSE(child.Ended()) << out;
  const pid_t grandchild = static_cast<pid_t>(std::stol(out));
  EXPECT_FALSE(child.Wait(20));  // it does not end by itself
  child.Cancel();
  child.WaitForEnd();
  EXPECT_TRUE(child.Cancelled());
  EXPECT_EQ(child.TermSignal(), SIGKILL);
  // The grandchild is not ours to wait for, so its end is polled, 500 times 10 ms or about 5 s at
  // most.
  for (int i = 0; i < 500 && !ProcessGone(grandchild); ++i) usleep(10000);
  EXPECT_TRUE(ProcessGone(grandchild));
}

TEST(Process, DestroyingARunningChildStopsIt) {
  pid_t pid;
  {
    plat::ChildProcess child;
    ASSERT_TRUE(child.Start({TEST_CHILD, {"hang"}, ""}));
    pid = child.Pid();
  }
  // No polling here: the destructor must not return while the child still runs.
  EXPECT_TRUE(ProcessGone(pid));
}

}  // namespace
