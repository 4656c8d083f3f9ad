#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "platform/standard_streams.h"

namespace sorvane {

void ignoreWriteSignals() {
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
}

void writeStandardOutput(std::string_view bytes) {
  // stdio buffers fully unless stdout is a terminal, and flushes at exit.
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

void flushStandardOutput() { std::fflush(stdout); }

void writeErrorStream(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace sorvane
