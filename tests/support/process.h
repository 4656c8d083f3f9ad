#pragma once

#include <map>
#include <string>
#include <vector>

namespace sorvane::testing {

class PrivateNetwork;

struct ProcessResult {
  int exitStatus = -1;  // -1 when the process ended by a signal or was killed
  int signal = 0;
  bool timedOut = false;
  // The child's peak resident set size (wait4's rusage); it starts as a copy of this
  // process, so the figure is at least what this process held when it forked.
  long maxRssKiB = 0;
  std::string out;
  std::string err;
};

struct ProcessOptions {
  std::string workingDirectory;             // empty: the test's own
  std::map<std::string, std::string> env;   // added to (or replacing in) the environment
  std::string argv0;                        // empty: the program path
  double timeoutSeconds = 60;               // then the process is killed
  const PrivateNetwork* network = nullptr;  // when set, the process runs in it
  // The child's file-size limit in bytes (RLIMIT_FSIZE), with SIGXFSZ at its
  // default action as a shell leaves it; negative: inherited.
  long long fileSizeLimit = -1;
};

// Options that run in `directory`, with `env` added.
ProcessOptions inDirectory(const std::string& directory,
                           std::map<std::string, std::string> env = {});

// Runs `program` with `args` and returns its exit status and output bytes.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options = {});

// Starts `program` with `args` and returns its process id, or -1; the caller waits for
// it. Its standard input is /dev/null, its output goes where this process's goes, and
// options.timeoutSeconds does not apply.
int startProcess(const std::string& program, const std::vector<std::string>& args,
                 const ProcessOptions& options = {});

// The sorvane binary under test (from SORVANE_BINARY).
std::string sorvaneBinary();

// The words that start the program under test, its arguments to follow: those of
// SORVANE_COMMAND, split at blanks, when it is set (the Windows build under Wine:
// "scripts/wine-run PREFIX sorvane.exe"; support/target.h says which platform it
// is for), otherwise the binary alone.
std::vector<std::string> sorvaneCommand();

// Runs the program under test. A binary run directly sees the program name "sorvane"
// unless argv0 says otherwise; a command keeps its own first word, and takes no argv0.
ProcessResult runSorvane(const std::vector<std::string>& args, ProcessOptions options = {});

}  // namespace sorvane::testing
