/*
 * Gives tests control over their surroundings: objects that swap a process-wide setting on
 * construction and put the old one back on destruction, child processes that end at a chosen
 * moment, and helpers that read, write and compare bytes. Message handlers, the file-call hook,
 * the file-size limit and the signal handler are all shared by the whole process, so nested
 * objects of one kind must end in reverse order of their creation. Problems in the set-up are
 * mostly reported as gtest failures rather than thrown.
 */
#include "testsupport.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/encoding.h"
#include "platform/file.h"
#include "platform/path.h"

namespace testsupport {

MessageRecorder::MessageRecorder(int answer) : answer_(answer) {
  // The handlers hold a pointer to this object, so it must stay in place until the destructor
  // takes them out. The answer is read at each box, so set_answer affects the boxes that follow.
  old_box_ = plat::SetMessageBoxHandler(
      [this](plat::WindowHandle, std::string_view text, std::string_view caption, unsigned style) {
        boxes.push_back({std::string(text), std::string(caption), style});
        return answer_;
      });
  old_post_ = plat::SetPostMessageHandler(
      [this](plat::WindowHandle target, unsigned message, uintptr_t wparam, intptr_t lparam) {
        posts.push_back({target, message, wparam, lparam});
        return true;
      });
}

MessageRecorder::~MessageRecorder() {
  plat::SetMessageBoxHandler(std::move(old_box_));
  plat::SetPostMessageHandler(std::move(old_post_));
}

ScratchDir::ScratchDir() {
  static std::atomic<int> counter{0};
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = info ? std::string(info->test_suite_name()) + "." + info->name() : "scratch";
  // Parameterized tests have '/' in their names, which would make nested folders. Suite Tree, test
  // Moves/0, process 412 gives "Tree.Moves_0.412.0"; the process id keeps parallel runs apart and
  // the counter several folders of one test.
  for (char& c : name)
    if (c == '/') c = '_';
  std::filesystem::path base = std::filesystem::current_path() / "scratch";
  std::filesystem::path dir =
      base / (name + "." + std::to_string(::getpid()) + "." + std::to_string(counter++));
  // Process ids come round again, so a folder kept by an earlier failed run may have this very
  // name.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  plat::FromNativePath(dir.string(), path_);
}

ScratchDir::~ScratchDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  if (info && info->result() && info->result()->Failed()) return;  // keep it for a look
  plat::RemoveTree(path_);
}

FileSizeLimit::FileSizeLimit(uint64_t bytes) {
  // The signal's default action ends the process, so it is ignored before the limit drops; the
  // destructor lifts the limit before it restores the handler.
  old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  old_soft_ = limit.rlim_cur;
  // Only the soft limit moves. The hard limit stays, which lets a process without privileges raise
  // the soft one again.
  limit.rlim_cur = static_cast<rlim_t>(bytes);
  EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = static_cast<rlim_t>(old_soft_);
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, old_handler_);
}

SmallDisk::SmallDisk(const std::string& folder, uint64_t bytes) {
  EXPECT_TRUE(plat::CreateDirectories(folder));
  EXPECT_TRUE(plat::ToNativePath(folder, native_));
  const std::string options = "size=" + std::to_string(bytes);
  // Without root nothing is mounted, and a Limit then takes the place of the disk.
  if (::geteuid() != 0) return;
  // A mount namespace of the test's own, so that no other process sees the disk; only while the
  // test has one thread, as a namespace taken later would be the calling thread's alone.
  std::error_code error;
  const auto tasks = std::filesystem::directory_iterator("/proc/self/task", error);
  const bool oneThread = !error && std::distance(tasks, std::filesystem::directory_iterator()) == 1;
  // A new namespace starts with the propagation settings of the old one; unless its mounts are
  // made private, the tmpfs could spread back to the rest of the system.
  if (oneThread && ::unshare(CLONE_NEWNS) == 0) ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
  mounted_ = ::mount("tmpfs", native_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
  // Detaching works even while a file on the disk is still open, where a plain unmount would fail
  // as busy.
  if (mounted_) ::umount2(native_.c_str(), MNT_DETACH);
}

SmallDisk::Limit::Limit(const SmallDisk& disk, uint64_t fileBytes) {
  // On a mounted disk the pointer stays null, and deleting null does nothing.
  if (!disk.mounted_) limit_ = new FileSizeLimit(fileBytes);
}

SmallDisk::Limit::~Limit() { delete limit_; }

FileCallFailure::FileCallFailure(plat::FileCall call, int error, std::function<bool(std::string_view)> matches) {
  // Copied to a local so that the hook shares the counter itself; naming the member inside the
  // lambda would capture this object instead.
  std::shared_ptr<int> failed = failed_;
  previous_ = plat::SetFileCallHook([=](plat::FileCall made, std::string_view path) {
    // Zero lets the call go ahead. The hook that was there before is not asked while this one is
    // installed.
    if (made != call || (matches && !matches(path))) return 0;
    ++*failed;
    return error;
  });
}

FileCallFailure::~FileCallFailure() { plat::SetFileCallHook(std::move(previous_)); }

SkippedFlushes::SkippedFlushes()
    : previous_(plat::SetFileCallHook([](plat::FileCall call, std::string_view) {
        return call == plat::FileCall::kFlush ? plat::kSkipFileCall : 0;
      })) {}

SkippedFlushes::~SkippedFlushes() { plat::SetFileCallHook(std::move(previous_)); }

CountedFileCall CallsOfKind(plat::FileCall call) {
  // The kind is captured by value, as the function returned outlives the parameter.
  return [call](plat::FileCall made, std::string_view) { return made == call; };
}

bool RunKilledAtFileCall(int n, const std::function<void()>& work, const CountedFileCall& counted) {
  const pid_t child = ::fork();
  if (child == 0) {
    int count = 0;
    // Set in the child alone, so the parent's hook is untouched and nothing needs restoring. By
    // default, with n = 3 and the calls A, flush, B, C, the flush is passed over uncounted and the
    // kill comes before C. An n below 1 never kills.
    plat::SetFileCallHook([&count, n, &counted](plat::FileCall made, std::string_view path) {
      if ((counted ? counted(made, path) : made != plat::FileCall::kFlush) && ++count == n) ::kill(::getpid(), SIGKILL);
      return made == plat::FileCall::kFlush ? plat::kSkipFileCall : 0;
    });
    work();
    ::_exit(0);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  // A child that ended by itself or died of another signal, such as a crash, gives false.
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

std::string LeaveInterruptedReplacement(const std::string& path) {
  int channel[2];
  EXPECT_EQ(::pipe(channel), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    // Lives in the child only, where _exit skips its destructor and with it any tidying up.
    plat::FileReplacement replacement;
    std::string name;
    if (replacement.Begin(path)) {
      plat::BinaryFile f;
      if (f.Open(replacement.TempPath(), plat::kModeWrite)) f.Write("half a file", 11);
      // Only the part after the last '/' is sent. Without a '/', rfind gives npos, npos + 1 wraps
      // to 0 and the whole path is the name.
      name = replacement.TempPath().substr(replacement.TempPath().rfind('/') + 1);
    }
    if (::write(channel[1], name.data(), name.size()) < 0) ::_exit(2);
    // Ended without finishing or abandoning: the temporary file stays, as after a kill.
    ::_exit(0);
  }
  ::close(channel[1]);
  // The parent has closed its own writing end, so reading stops once the child is gone; left open,
  // it would keep the loop waiting for ever. An empty result means that Begin failed in the child.
  std::string name;
  char buffer[256];
  ssize_t n;
  while ((n = ::read(channel[0], buffer, sizeof buffer)) > 0) name.append(buffer, static_cast<size_t>(n));
  ::close(channel[0]);
  EXPECT_EQ(::waitpid(child, nullptr, 0), child);
  EXPECT_FALSE(name.empty()) << "no replacement begun beside " << path;
  return name;
}

std::vector<std::string> LeftOver(const std::string& folder, const std::set<std::string>& expected) {
  std::vector<std::string> extra;
  // Works one way only: an expected name that is absent from the folder is not reported.
  for (const std::string& name : plat::ListDirectory(folder))
    if (!expected.count(name)) extra.push_back(name);
  return extra;
}

std::string ReadBytes(const std::string& path) {
  std::string native;
  if (!plat::ToNativePath(path, native)) return {};
  std::ifstream in(native, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string WithoutStamps(std::string bytes) {
  auto digits = [&](size_t at, size_t n) {
    for (size_t i = at; i < at + n; ++i)
      if (bytes[i] < '0' || bytes[i] > '9') return false;
    return true;
  };
  // Six digits, '_' and six digits make 13 characters: "240131_235959" becomes "######_######".
  // The length is kept, so all other bytes stay at their offsets. A match inside a longer run of
  // digits is blanked too.
  for (size_t i = 0; i + 13 <= bytes.size(); ++i)
    if (bytes[i + 6] == '_' && digits(i, 6) && digits(i + 7, 6)) bytes.replace(i, 13, "######_######");
  // Checks the separators, the four year digits and the three of the milliseconds; the
  // two-character fields between them may hold anything.
  for (size_t i = 0; i + 23 <= bytes.size(); ++i)
    if (bytes[i + 4] == '/' && bytes[i + 7] == '/' && bytes[i + 10] == ' ' && bytes[i + 13] == ':' &&
        bytes[i + 16] == ':' && bytes[i + 19] == '.' && digits(i, 4) && digits(i + 20, 3))
      bytes.replace(i, 23, "####/##/## ##:##:##.###");
  return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::string native;
  // ASSERT_TRUE leaves only this function; the calling test runs on with the failure recorded.
  ASSERT_TRUE(plat::ToNativePath(path, native));
  std::ofstream out(native, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  // "a\r\nb" gives a and b, and "a\r\n" just a, as nothing follows the last break. Empty text
  // gives no lines, and a lone '\n' stays inside its line.
  while (start < bytes.size()) {
    const size_t end = bytes.find("\r\n", start);
    lines.push_back(bytes.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return lines;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so `to` may contain `from`: a to aa turns "aba"
  // into "aabaa". `from` must not be empty, since an empty string is found at every position and
  // the loop would not end.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out.push_back(' ');
    // Unsigned first, as a negative char would index before the table. 0xB7 splits into 11 and 7,
    // written "B7".
    auto b = static_cast<unsigned char>(bytes[i]);
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

std::set<std::string> ExportedFunctions(const std::string& library) {
  std::set<std::string> names;
  // The error output is joined in so that the failure message can show what nm complained of.
  const std::string command = "nm -D --defined-only '" + library + "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    ADD_FAILURE() << "cannot run nm";
    return names;
  }
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  // popen succeeds once a shell starts, so a missing nm shows only here, as a non-zero exit
  // status.
  if (pclose(pipe) != 0) {
    ADD_FAILURE() << command << ": " << out;
    return names;
  }
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string address, type, name;
    if (!(fields >> address >> type >> name)) continue;
    if (name == "_init" || name == "_fini" || name == "_edata" || name == "_end" || name == "__bss_start")
      continue;
    // Only type T goes in bare: "1139 T Open" gives "Open", "4010 D table" gives "table [D]". A
    // weak function, type W, is tagged as well.
    names.insert(type == "T" ? name : name + " [" + type + "]");
  }
  return names;
}

}  // namespace testsupport
