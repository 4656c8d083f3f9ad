#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/descriptor_posix.h"
#include "platform/input_file.h"
#include "platform/locale_posix.h"
#include "platform/system_error.h"

namespace sorvane {

namespace {

class PosixInputFile final : public InputFile {
 public:
  explicit PosixInputFile(posix::Descriptor file) : file_(std::move(file)) {}

  ReadResult read(char* buffer, size_t capacity) override {
    for (;;) {
      const ssize_t n = ::read(file_.get(), buffer, capacity);
      if (n >= 0) return {static_cast<size_t>(n), 0};
      if (errno != EINTR) return {0, errno};
    }
  }

 private:
  posix::Descriptor file_;  // closed with the file; a read-only close has nothing to report
};

}  // namespace

std::unique_ptr<InputFile> openInputFile(const std::string& path) {
  // The word names the file exactly: a backslash is part of the name here.
  const std::string name = posix::encodeLocaleText(path);
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int code = errno;
    throw systemFailure(path, "openFile", code);
  }
  posix::Descriptor file(fd);
  struct stat status;
  if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
    throw systemFailure(path, "openFile", EISDIR);
  }
  return std::make_unique<PosixInputFile>(std::move(file));
}

}  // namespace sorvane
