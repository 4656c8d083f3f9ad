#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "platform/file_system.h"
#include "platform/paths_posix.h"
#include "platform/system_error.h"

namespace sorvane {

namespace {

// The class of a failed mkdir. A missing or non-directory parent is "does not
// exist", so that the parent is tried next and a file in the way is found there.
IoType directoryFailureClass(int code) {
  switch (code) {
    case ENOENT: case ENOTDIR: case ENAMETOOLONG:
      return IoType::kDoesNotExist;
    case EEXIST:
      return IoType::kAlreadyExists;
    case EACCES: case EPERM: case EROFS: case EBUSY:
      return IoType::kPermissionDenied;
    case ENOSPC: case EDQUOT: case ENOMEM: case EMLINK:
      return IoType::kResourceExhausted;
    default:
      return IoType::kInvalidArgument;
  }
}

bool isTrailingSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string systemMessage(int code) {
  std::string message = errorMessage(code);
  while (!message.empty() && isTrailingSpace(message.back())) message.pop_back();
  return message;
}

// The bytes that name `path` to the kernel, or nothing when a NUL inside it
// would make the kernel see a shorter name than the one given.
bool kernelPath(const std::string& path, std::string& bytes) {
  bytes = osPath(path);
  return bytes.find('\0') == std::string::npos;
}

// Bytes handed to one write call.
constexpr size_t kWritePiece = size_t{256} << 10;

class PosixOutputFile final : public OutputFile {
 public:
  explicit PosixOutputFile(int fd) : fd_(fd) {}
  ~PosixOutputFile() override {
    if (fd_ >= 0) ::close(fd_);
  }
  PosixOutputFile(const PosixOutputFile&) = delete;
  PosixOutputFile& operator=(const PosixOutputFile&) = delete;

  int write(std::string_view bytes) override {
    const char* next = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
      // The page cache sizes its folios by the write: one call for a large body
      // asks for high-order pages, measured several times slower than pieces.
      const ssize_t n = ::write(fd_, next, std::min(left, kWritePiece));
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

  int close() override {
    const int fd = fd_;
    fd_ = -1;
    // Linux releases the descriptor even when close is interrupted, so it is
    // never repeated (a repeat could close a descriptor opened meanwhile).
    if (::close(fd) != 0 && errno != EINTR) return errno;
    return 0;
  }

 private:
  int fd_;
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
    attempt.type = directoryFailureClass(code);
    attempt.message = systemMessage(code);
    return attempt;
  }

  PathStatus statusOf(const std::string& path) override {
    std::string bytes;
    struct stat status;
    if (!kernelPath(path, bytes) || ::stat(bytes.c_str(), &status) != 0) return PathStatus::kUnknown;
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
    auto file = std::make_unique<PosixOutputFile>(fd);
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
    opened.file = std::move(file);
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
