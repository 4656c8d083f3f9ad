/*
 * Starts programs for the tests and collects what they print, how they end and their peak memory.
 * runSorvane builds the command line for the program under test and hands it to runProcess; that
 * and startProcess both go through forkAndExec, which prepares arguments and environment, forks
 * and sets up the child. runProcess then reads both pipes until they close, reaps the child and
 * fills the result, with one deadline over both phases.
 */
#include "support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/private_network.h"

extern char** environ;

namespace sorvane::testing {

std::string sorvaneBinary() {
  const char* path = std::getenv("SORVANE_BINARY");
  if (path == nullptr) throw std::runtime_error("SORVANE_BINARY is not set");
  return path;
}

ProcessOptions inDirectory(const std::string& directory, std::map<std::string, std::string> env) {
  ProcessOptions options;
  options.workingDirectory = directory;
  options.env = std::move(env);
  return options;
}

// Words are split at whitespace alone, so quotes do not group: a 'b c' gives three words. An empty
// value counts as unset, while one of blanks only throws.
std::vector<std::string> sorvaneCommand() {
  const char* command = std::getenv("SORVANE_COMMAND");
  if (command == nullptr || *command == '\0') return {sorvaneBinary()};
  std::vector<std::string> words;
  std::istringstream split(command);
  for (std::string word; split >> word;) words.push_back(word);
  if (words.empty()) throw std::runtime_error("SORVANE_COMMAND holds no word");
  return words;
}

ProcessResult runSorvane(const std::vector<std::string>& args, ProcessOptions options) {
  std::vector<std::string> words = sorvaneCommand();
  // The word count decides, so a one-word SORVANE_COMMAND is treated like the binary. With "wrap
  // dir app" and args {"-v"}, wrap is run with dir, app and -v.
  if (words.size() == 1) {
    if (options.argv0.empty()) options.argv0 = "sorvane";
  } else if (!options.argv0.empty()) {
    throw std::logic_error("argv0 would name the command, not the program it starts");
  }
  const std::string program = words.front();
  words.erase(words.begin());
  words.insert(words.end(), args.begin(), args.end());
  return runProcess(program, words, options);
}

namespace {

// Null-terminated pointers to `words`, as execve takes them.
std::vector<char*> pointersTo(std::vector<std::string>& words) {
  // The pointers lead into the strings themselves, so words must outlive them unchanged.
  std::vector<char*> pointers;
  pointers.reserve(words.size() + 1);
  for (std::string& word : words) pointers.push_back(word.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Forks and executes `program`, its output streams on `out` and `err` (-1: this
// process's). Everything the child needs is made before the fork: a server thread
// of the test may hold the allocator's lock at that moment, so the child makes
// system calls only.
pid_t forkAndExec(const std::string& program, const std::vector<std::string>& args,
                  const ProcessOptions& options, int out, int err) {
  std::vector<std::string> words;
  words.push_back(options.argv0.empty() ? program : options.argv0);
  words.insert(words.end(), args.begin(), args.end());
  std::vector<std::string> environment;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    // An inherited entry gives way to one of the same name in options.env: PATH=/bin with PATH set
    // to /x there leaves only PATH=/x.
    const std::string name = entry.substr(0, entry.find('='));
    if (options.env.count(name) == 0) environment.push_back(entry);
  }
  for (const auto& [name, value] : options.env) environment.push_back(name + "=" + value);
  const std::vector<char*> argv = pointersTo(words);
  const std::vector<char*> envp = pointersTo(environment);
  const char* const directory =
      options.workingDirectory.empty() ? nullptr : options.workingDirectory.c_str();
  const PrivateNetwork* const network = options.network;

  const pid_t pid = ::fork();
  // The child never returns from here: it ends in the new program or in _exit, with 126 for the
  // directory or size limit, 125 for the network and 127 for a failed exec. The caller sees these
  // as ordinary exit statuses.
  if (pid != 0) return pid;
  if (out >= 0) ::dup2(out, STDOUT_FILENO);
  if (err >= 0) ::dup2(err, STDERR_FILENO);
  // Closed at the exec; its copy on standard input stays.
  const int devNull = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (devNull >= 0) ::dup2(devNull, STDIN_FILENO);
  if (directory != nullptr && ::chdir(directory) != 0) ::_exit(126);
  if (options.fileSizeLimit >= 0) {
    // Soft and hard limit are set alike. An ignored signal would stay ignored across the exec,
    // hence the reset to the default action.
    const rlimit limit{static_cast<rlim_t>(options.fileSizeLimit),
                       static_cast<rlim_t>(options.fileSizeLimit)};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    ::signal(SIGXFSZ, SIG_DFL);
  }
  if (network != nullptr && network->enter() != 0) ::_exit(125);
  ::execve(program.c_str(), argv.data(), envp.data());
  ::_exit(127);
}

}  // namespace

int startProcess(const std::string& program, const std::vector<std::string>& args,
                 const ProcessOptions& options) {
  return forkAndExec(program, args, options, -1, -1);
}

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
  int outPipe[2], errPipe[2];
  // Close-on-exec keeps these ends out of programs that other threads start; a stray write end
  // would hold back the end of file.
  if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("pipe failed");
  }
  const pid_t pid = forkAndExec(program, args, options, outPipe[1], errPipe[1]);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  if (pid < 0) {
    ::close(outPipe[0]);
    ::close(errPipe[0]);
    throw std::runtime_error("fork failed");
  }

  ProcessResult result;
  const auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::milliseconds(static_cast<long>(options.timeoutSeconds * 1000));
  // Both pipes are polled together, because a child blocked on one full pipe would never finish
  // the other.
  pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      result.timedOut = true;
      ::kill(pid, SIGKILL);
      break;
    }
    const int polled = ::poll(fds, 2, static_cast<int>(left.count()));
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) break;
    for (int i = 0; i < 2; ++i) {
      // A hangup sets revents as well, and read then returns 0.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        ::close(fds[i].fd);
        // poll skips a negative descriptor, and so does the cleanup after the loop.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (pollfd& f : fds) {
    if (f.fd >= 0) ::close(f.fd);
  }
  // A child may close its streams and go on: the wait has the same deadline.
  int status = 0;
  rusage usage{};
  for (;;) {
    // WNOHANG lets the loop watch the deadline; once the child has been killed the wait may block.
    const pid_t waited = ::wait4(pid, &status, result.timedOut ? 0 : WNOHANG, &usage);
    if (waited == pid || (waited < 0 && errno != EINTR)) break;
    if (waited == 0 && std::chrono::steady_clock::now() >= deadline) {
      result.timedOut = true;
      ::kill(pid, SIGKILL);
    } else if (waited == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  result.maxRssKiB = usage.ru_maxrss;
  // A child ended by SIGKILL keeps exitStatus -1 and has signal 9; one that exits with 3 has
  // exitStatus 3 and signal 0.
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace sorvane::testing
