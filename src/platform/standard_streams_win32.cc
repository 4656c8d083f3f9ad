#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/standard_streams.h"

namespace sorvane {

// Writes to a closed pipe or past a size limit fail with an error here; no
// signal ends the process.
void ignoreWriteSignals() {}

void writeStandardOutput(std::string_view bytes) {
  // Binary, so that the bytes arrive as given: a line feed gets no carriage return.
  _setmode(_fileno(stdout), _O_BINARY);
  std::fwrite(bytes.data(), 1, bytes.size(), stdout);
  // A console shows the text at once; a file or pipe receives it as the process ends.
  if (_isatty(_fileno(stdout))) std::fflush(stdout);
}

void flushStandardOutput() { std::fflush(stdout); }

void writeErrorStream(std::string_view bytes) {
  // Binary, so that each line feed reaches the stream as the single byte 10.
  _setmode(2, _O_BINARY);
  while (!bytes.empty()) {
    const unsigned piece =
        bytes.size() > 0x10000000 ? 0x10000000u : static_cast<unsigned>(bytes.size());
    const int n = _write(2, bytes.data(), piece);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace sorvane
