#pragma once

// What the output phase asks of the operating system: making directories, asking
// whether a path is a directory, writing output files, and pausing between
// repeated calls. Paths are texts in which "/" and "\" both separate; failure
// texts name them as given. Tests put a fake in place of the real one.

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "failure/failure.h"

namespace sorvane {

// The outcome of one call that creates a directory.
struct [[nodiscard]] DirectoryAttempt {
  bool created = false;
  // The call met a sharing violation: repeating it after a pause may succeed.
  bool sharingViolation = false;
  // For a failed call: its class and the system's message, without trailing white space.
  IoType type = IoType::kFailed;
  std::string message;
};

enum class PathStatus {
  kDirectory,     // exists and is a directory
  kNotDirectory,  // exists and is something else
  kUnknown,       // its status could not be had
};

// An output file open for writing. Closes itself on destruction when close() was not called.
class OutputFile {
 public:
  virtual ~OutputFile() = default;
  // Writes all of `bytes`, in order. Returns 0, or the error code of the write
  // that failed (some bytes may have reached the file).
  [[nodiscard]] virtual int write(std::string_view bytes) = 0;
  // Writes out anything buffered and closes the file. Returns 0 or the error code.
  // Call it at most once.
  [[nodiscard]] virtual int close() = 0;
};

struct [[nodiscard]] OpenedFile {
  std::unique_ptr<OutputFile> file;  // null when the open failed
  int error = 0;                     // error code (platform/system_error.h) of the failure
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // One call that creates directory `path`, its parent left as it is.
  virtual DirectoryAttempt createDirectory(const std::string& path) = 0;
  // What `path` names.
  virtual PathStatus statusOf(const std::string& path) = 0;
  // Opens `path` for writing only, creating it when missing; an existing regular
  // file is opened in place and truncated to length 0. Not inherited by children.
  virtual OpenedFile openOutputFile(const std::string& path) = 0;
  // Waits `duration` before a call is repeated.
  virtual void pause(std::chrono::milliseconds duration) = 0;
  // Whether the system takes file names in any letter case as the same name.
  virtual bool namesIgnoreCase() const { return false; }
};

// The file system of this machine; it lives as long as the process.
FileSystem& systemFileSystem();

}  // namespace sorvane
