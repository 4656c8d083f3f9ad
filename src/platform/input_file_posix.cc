#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/input_file.h"
#include "platform/locale_posix.h"
#include "platform/system_error.h"

namespace sorvane {

namespace {

class PosixInputFile final : public InputFile {
 public:
  explicit PosixInputFile(int fd) : fd_(fd) {}
  ~PosixInputFile() override { ::close(fd_); }
  PosixInputFile(const PosixInputFile&) = delete;
  PosixInputFile& operator=(const PosixInputFile&) = delete;

  ReadResult read(char* buffer, size_t capacity) override {
    for (;;) {
      const ssize_t n = ::read(fd_, buffer, capacity);
      if (n >= 0) return {static_cast<size_t>(n), 0};
      if (errno != EINTR) return {0, errno};
    }
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<InputFile> openInputFile(const std::string& path) {
  // The word names the file exactly: a backslash is part of the name here.
  const std::string name = posix::encodeLocaleText(path);
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw systemFailure(path, "openFile", errno);
  struct stat status;
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    ::close(fd);
    throw systemFailure(path, "openFile", EISDIR);
  }
  return std::make_unique<PosixInputFile>(fd);
}

}  // namespace sorvane
