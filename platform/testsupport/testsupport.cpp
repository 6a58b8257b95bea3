#include "testsupport.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "platform/encoding.h"
#include "platform/path.h"

namespace testsupport {

MessageRecorder::MessageRecorder(int answer) : answer_(answer) {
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
  for (char& c : name)
    if (c == '/') c = '_';
  std::filesystem::path base = std::filesystem::current_path() / "scratch";
  std::filesystem::path dir =
      base / (name + "." + std::to_string(::getpid()) + "." + std::to_string(counter++));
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
  old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  old_soft_ = limit.rlim_cur;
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

std::string RunOnSmallDisk(const std::string& folder, uint64_t diskBytes, uint64_t fileBytes,
                           const std::function<std::string()>& work, bool* mounted) {
  std::string native;
  plat::ToNativePath(folder, native);
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "<child failed>";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipe_fds[0]);
    // A namespace of its own, so that the mount goes with the child and nobody else sees it.
    const std::string size = "size=" + std::to_string(diskBytes);
    bool tmpfs = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                 ::mount("tmpfs", native.c_str(), "tmpfs", 0, size.c_str()) == 0;
    std::unique_ptr<FileSizeLimit> limit;
    if (!tmpfs) limit = std::make_unique<FileSizeLimit>(fileBytes);
    const std::string report = std::string(tmpfs ? "1" : "0") + work();
    size_t done = 0;
    while (done < report.size()) {
      const ssize_t n = ::write(pipe_fds[1], report.data() + done, report.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ::_exit(done == report.size() ? 0 : 1);
  }
  ::close(pipe_fds[1]);
  std::string report;
  char buffer[4096];
  for (ssize_t n; child > 0 && (n = ::read(pipe_fds[0], buffer, sizeof buffer)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    report.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  if (child <= 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
      report.empty())
    return "<child failed>";
  if (mounted) *mounted = report[0] == '1';
  return report.substr(1);
}

std::vector<std::string> LeftOver(const std::string& folder, const std::set<std::string>& expected) {
  std::vector<std::string> extra;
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

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::string native;
  ASSERT_TRUE(plat::ToNativePath(path, native));
  std::ofstream out(native, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> CrLfLines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find("\r\n", start);
    lines.push_back(bytes.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return lines;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i) out.push_back(' ');
    auto b = static_cast<unsigned char>(bytes[i]);
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}

std::set<std::string> ExportedFunctions(const std::string& library) {
  std::set<std::string> names;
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
    names.insert(type == "T" ? name : name + " [" + type + "]");
  }
  return names;
}

}  // namespace testsupport
