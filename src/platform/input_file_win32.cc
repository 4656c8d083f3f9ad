#include <fcntl.h>
#include <io.h>
#include <share.h>

#include <cerrno>
#include <climits>

#include "platform/input_file.h"
#include "platform/system_error.h"
#include "platform/wide_text_win32.h"

namespace sorvane {

namespace {

class Win32InputFile final : public InputFile {
 public:
  explicit Win32InputFile(int fd) : fd_(fd) {}
  ~Win32InputFile() override { _close(fd_); }
  Win32InputFile(const Win32InputFile&) = delete;
  Win32InputFile& operator=(const Win32InputFile&) = delete;

  ReadResult read(char* buffer, size_t capacity) override {
    const unsigned count = capacity > INT_MAX ? INT_MAX : static_cast<unsigned>(capacity);
    const int n = _read(fd_, buffer, count);
    if (n < 0) return {0, errno};
    return {static_cast<size_t>(n), 0};
  }

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<InputFile> openInputFile(const std::string& path) {
  // The wide path exactly as typed, so that any Unicode name opens.
  const std::wstring name = win32::wideOfText(path);
  int fd = -1;
  const errno_t opened =
      _wsopen_s(&fd, name.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, _SH_DENYNO, 0);
  // A directory fails here as the runtime library says (access denied).
  if (opened != 0) throw systemFailure(path, "openFile", opened);
  return std::make_unique<Win32InputFile>(fd);
}

}  // namespace sorvane
