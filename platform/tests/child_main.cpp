// A small program for the process and single-instance tests, started by them as a child.
//   args ARG...          prints each argument on a line
//   pwd                  prints the working folder
//   stdin                reads standard input to its end and prints the byte count
//   flood N              writes N bytes to standard output and N to standard error
//   exit N               ends with exit code N
//   hang                 starts a grandchild in its group, prints its pid, and sleeps
//   instance FOLDER NAME tries the single-instance lock; prints "first" and holds it, listening,
//                        until killed; or "refused" and then "raised" / "unanswered"
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/encoding.h"
#include "platform/instance.h"

int main(int argc, char** argv) {
  if (argc < 2) return 100;
  const std::string mode = argv[1];
  if (mode == "args") {
    for (int i = 2; i < argc; ++i) std::printf("%s\n", argv[i]);
  } else if (mode == "pwd") {
    char buf[4096];
    std::printf("%s\n", getcwd(buf, sizeof buf) ? buf : "?");
  } else if (mode == "stdin") {
    size_t n = 0;
    char buf[4096];
    for (ssize_t r; (r = read(0, buf, sizeof buf)) > 0;) n += static_cast<size_t>(r);
    std::printf("%zu\n", n);
  } else if (mode == "flood" && argc > 2) {
    const size_t n = std::strtoul(argv[2], nullptr, 10);
    const std::string out(n, 'o'), err(n, 'e');
    fwrite(out.data(), 1, out.size(), stdout);
    fflush(stdout);
    fwrite(err.data(), 1, err.size(), stderr);
  } else if (mode == "exit" && argc > 2) {
    return std::atoi(argv[2]);
  } else if (mode == "hang") {
    const pid_t child = fork();
    if (child == 0) {
      for (;;) pause();
    }
    std::printf("%d\n", static_cast<int>(child));
    std::fflush(stdout);
    for (;;) pause();
  } else if (mode == "instance" && argc > 3) {
    // Arguments arrive in the file system's encoding; names inside are CP932.
    const std::string folder = plat::Cp932(argv[2]), name = plat::Cp932(argv[3]);
    plat::SingleInstance guard;
    if (guard.Acquire(folder, name) == plat::SingleInstance::kFirst) {
      guard.Listen(nullptr);
      std::printf("first\n");
      std::fflush(stdout);
      for (;;) pause();
    }
    std::printf("refused\n%s\n", plat::SingleInstance::RequestRaise(folder, name) ? "raised" : "unanswered");
  } else {
    return 100;
  }
  return 0;
}
