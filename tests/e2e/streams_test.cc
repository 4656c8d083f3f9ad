// The exit status when standard output or the error stream cannot take the
// program's text: a pipe whose reader has gone must not change the status.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace sorvane::testing {
namespace {

struct Outcome {
  bool exited = false;
  int status = -1;
  int signal = 0;
};

// Runs the program in `directory` with stream `fd` (1 or 2) connected to a pipe
// whose read end is already closed. SIGPIPE gets its default action in the
// child, as a shell gives it, whatever this test process inherited.
Outcome runWithBrokenPipe(const std::vector<std::string>& args, const std::string& directory,
                          int fd) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  ::close(pipeFds[0]);
  // Made before the fork, so that the child makes system calls only.
  std::vector<std::string> words = sorvaneCommand();
  const std::string program = words.front();
  if (words.size() == 1) words.front() = "sorvane";
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (::chdir(directory.c_str()) != 0) ::_exit(120);
    ::dup2(pipeFds[1], fd);
    ::close(pipeFds[1]);
    const int devNull = ::open("/dev/null", O_WRONLY);
    ::dup2(devNull, fd == 1 ? 2 : 1);
    ::execv(program.c_str(), argv.data());
    ::_exit(121);
  }
  ::close(pipeFds[1]);
  int status = 0;
  Outcome outcome;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return outcome;
  outcome.exited = WIFEXITED(status);
  outcome.status = outcome.exited ? WEXITSTATUS(status) : -1;
  outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return outcome;
}

TEST(BrokenStreams, UndeliveredDoneLeavesExitStatusZero) {
  TempDir dir;
  writeFile(dir / "list.txt", "0\n");
  const Outcome r = runWithBrokenPipe({"list.txt", "out"}, dir.path(), 1);
  EXPECT_TRUE(r.exited) << "killed by signal " << r.signal;
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(exists(dir / "out"));
}

TEST(BrokenStreams, UndeliveredReportLeavesExitStatusOne) {
  TempDir dir;
  const Outcome r = runWithBrokenPipe({}, dir.path(), 2);
  EXPECT_TRUE(r.exited) << "killed by signal " << r.signal;
  EXPECT_EQ(r.status, 1);
}

}  // namespace
}  // namespace sorvane::testing
