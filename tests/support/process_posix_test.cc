#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "support/process.h"

namespace sorvane::testing {
namespace {

// The deadline holds for a child that closes its output and goes on, not only
// for one that keeps writing or stays silent on an open stream.
TEST(RunProcess, ChildThatClosesItsOutputIsStillTimedOut) {
  ProcessOptions options;
  options.timeoutSeconds = 0.5;
  const auto start = std::chrono::steady_clock::now();
  const ProcessResult r = runProcess("/bin/sh", {"-c", "exec >&- 2>&-; exec sleep 30"}, options);
  EXPECT_TRUE(r.timedOut);
  EXPECT_EQ(r.signal, SIGKILL);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

// The child gets /dev/null as its standard input and no further copy of it
// besides those this process hands down anyway: the program under test sees
// the descriptors a shell would give it.
TEST(RunProcess, StandardInputIsTheOnlyNewDevNull) {
  std::set<int> expected = {0};
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    if (std::filesystem::read_symlink(entry.path(), error) != "/dev/null") continue;
    const int fd = std::stoi(entry.path().filename().string());
    if (fd > 2 && (::fcntl(fd, F_GETFD) & FD_CLOEXEC) == 0) expected.insert(fd);
  }
  const ProcessResult r = runProcess(
      "/bin/sh", {"-c",
                  "for f in /proc/$$/fd/*; do [ \"$(readlink $f)\" = /dev/null ] && echo ${f##*/}; "
                  "done; true"});
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  std::set<int> found;
  std::istringstream lines(r.out);
  for (int fd; lines >> fd;) found.insert(fd);
  EXPECT_EQ(found, expected) << r.out;
}

}  // namespace
}  // namespace sorvane::testing
