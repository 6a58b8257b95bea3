/*
 * Writes shell scripts for tests to run in place of other programs, reads back the logs they
 * leave, and waits for a process to end.
 */
#include "standins.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/path.h"
#include "testsupport.h"

namespace doctest {

void WriteProgram(const std::string& path, const std::string& body) {
  std::string folder = path.substr(0, path.rfind('/'));
  plat::CreateDirectories(folder);
  testsupport::WriteBytes(path, "#!/bin/sh\n" + body + "\n");
  std::string native;
  plat::ToNativePath(path, native);
  ::chmod(native.c_str(), 0755);
}

std::vector<std::string> LogLines(const std::string& path) {
  std::vector<std::string> lines;
  std::string line;
  // The added line end pushes out a last line that has none.
  for (char c : testsupport::ReadBytes(path) + "\n") {
    if (c == '\r') continue;
    if (c != '\n') {
      line += c;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    line.clear();
  }
  return lines;
}

bool ProcessGone(int pid) {
  // 300 checks 10 ms apart, about 3 seconds in all.
  for (int i = 0; i < 300; ++i) {
    if (::kill(pid, 0) != 0) return true;
    // A killed process that nobody reaped yet is as good as gone.
    std::string stat = testsupport::ReadBytes("/proc/" + std::to_string(pid) + "/stat");
    // The program name stands in parentheses and may itself hold one, so the state letter is
    // sought after the last.
    size_t close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z') return true;
    ::usleep(10000);
  }
  return false;
}

}  // namespace doctest
