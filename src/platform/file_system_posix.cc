#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/descriptor_posix.h"
#include "platform/file_system.h"
#include "platform/paths_posix.h"
#include "platform/system_error.h"
#include "platform/system_error_posix.h"

namespace sorvane {

namespace {

// The bytes that name `path` to the kernel, or nothing when a NUL inside it
// would make the kernel see a shorter name than the one given.
bool kernelPath(const std::string& path, std::string& bytes) {
  bytes = posix::osPath(path);
  return bytes.find('\0') == std::string::npos;
}

// Bytes handed to one write call.
constexpr size_t kWritePiece = size_t{256} << 10;

class PosixOutputFile final : public OutputFile {
 public:
  explicit PosixOutputFile(posix::Descriptor file) : file_(std::move(file)) {}

  int write(std::string_view bytes) override {
    const char* next = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
      // The page cache sizes its folios by the write: one call for a large body
      // asks for high-order pages, measured several times slower than pieces.
      const ssize_t n = ::write(file_.get(), next, std::min(left, kWritePiece));
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      // A regular file that takes no byte of a non-empty write has no room left.
      if (n == 0) return ENOSPC;
      next += n;
      left -= static_cast<size_t>(n);
    }
    return 0;
  }

  int close() override { return file_.close(); }

 private:
  posix::Descriptor file_;
};

class PosixFileSystem final : public FileSystem {
 public:
  DirectoryAttempt createDirectory(const std::string& path) override {
    DirectoryAttempt attempt;
    std::string bytes;
    int code = EINVAL;
    if (kernelPath(path, bytes)) {
      int result;
      do {
        result = ::mkdir(bytes.c_str(), 0777);
      } while (result != 0 && errno == EINTR);
      if (result == 0) {
        attempt.created = true;
        return attempt;
      }
      code = errno;
    }
    attempt.type = directoryFailureType(code);
    attempt.message = errorMessage(code);
    return attempt;
  }

  PathStatus statusOf(const std::string& path) override {
    std::string bytes;
    struct stat status;
    if (!kernelPath(path, bytes) || ::stat(bytes.c_str(), &status) != 0)
      return PathStatus::kUnknown;
    return S_ISDIR(status.st_mode) ? PathStatus::kDirectory : PathStatus::kNotDirectory;
  }

  OpenedFile openOutputFile(const std::string& path) override {
    OpenedFile opened;
    std::string bytes;
    if (!kernelPath(path, bytes)) {
      opened.error = EINVAL;
      return opened;
    }
    int fd;
    do {
      fd = ::open(bytes.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      opened.error = errno;
      return opened;
    }
    posix::Descriptor file(fd);
    // Devices and pipes are written as they are; only a regular file has a length to cut.
    struct stat status;
    if (::fstat(fd, &status) != 0) {
      opened.error = errno;
      return opened;
    }
    // An empty file needs no cut, and ext4 takes a cut to zero for a rewrite that
    // it flushes to the disk at the close.
    if (S_ISREG(status.st_mode) && status.st_size != 0) {
      int result;
      do {
        result = ::ftruncate(fd, 0);
      } while (result != 0 && errno == EINTR);
      if (result != 0) {
        opened.error = errno;
        return opened;
      }
    }
    opened.file = std::make_unique<PosixOutputFile>(std::move(file));
    return opened;
  }

  void pause(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

FileSystem& systemFileSystem() {
  static PosixFileSystem fileSystem;
  return fileSystem;
}

}  // namespace sorvane
