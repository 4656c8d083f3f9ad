#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/standard_streams.h"

namespace sorvane {

namespace {

// Writes every byte to descriptor `fd` in as few calls as its count allows,
// ignoring failures.
void writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const unsigned piece =
        bytes.size() > 0x10000000 ? 0x10000000u : static_cast<unsigned>(bytes.size());
    const int n = _write(fd, bytes.data(), piece);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

// Writes to a closed pipe or past a size limit fail with an error here; no
// signal ends the process.
void ignoreWriteSignals() {}

void writeStandardOutput(std::string_view bytes) {
  const int fd = _fileno(stdout);
  // Binary, so that the bytes arrive as given: a line feed gets no carriage return.
  _setmode(fd, _O_BINARY);
  // A file or pipe receives the bytes from the buffer as the process ends.
  if (!_isatty(fd)) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return;
  }
  // A console shows them at once, in one write: the stream keeps no buffer for a
  // console and would hand them over byte by byte.
  std::fflush(stdout);
  writeAll(fd, bytes);
}

void flushStandardOutput() { std::fflush(stdout); }

void writeErrorStream(std::string_view bytes) {
  // Binary, so that each line feed reaches the stream as the single byte 10.
  _setmode(2, _O_BINARY);
  writeAll(2, bytes);
}

}  // namespace sorvane
