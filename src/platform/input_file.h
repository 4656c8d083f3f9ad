#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace sorvane {

struct [[nodiscard]] ReadResult {
  size_t bytes = 0;  // 0 with error 0 is the end of the file
  int error = 0;     // a system error code (platform/system_error.h), 0 on success
};

// A file open for reading.
class InputFile {
 public:
  virtual ~InputFile() = default;
  // Reads up to `capacity` bytes into `buffer`.
  virtual ReadResult read(char* buffer, size_t capacity) = 0;
};

// Opens the file named by `path` (text) for reading. A directory does not open.
// Throws the "openFile" I/O failure naming `path` as given.
std::unique_ptr<InputFile> openInputFile(const std::string& path);

}  // namespace sorvane
