#include "platform/file_system_win32.h"

#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <memory>

#include "platform/file_system.h"
#include "platform/wide_text_win32.h"

namespace sorvane {

namespace win32 {

namespace {

// The classes of the Windows error codes of a failed directory creation.
IoType directoryFailureClass(DWORD code) {
  // clang-format off
  switch (code) {
    case 2: case 3: case 15: case 18: case 53: case 67: case 128: case 129: case 161: case 206:
      return IoType::kDoesNotExist;
    case 80: case 183:
      return IoType::kAlreadyExists;
    case 5: case 16: case 65: case 82: case 83: case 108: case 132: case 158: case 167:
      return IoType::kPermissionDenied;
    case 4: case 7: case 8: case 9: case 10: case 89: case 112: case 164: case 215: case 1816:
      return IoType::kResourceExhausted;
    case 109: case 232:
      return IoType::kResourceVanished;
    case 17:
      return IoType::kUnsupportedOperation;
    case 145:
      return IoType::kUnsatisfiedConstraints;
    default:
      // 19 (write protected) to 36, the sharing violation 32 among them.
      return code >= 19 && code <= 36 ? IoType::kPermissionDenied : IoType::kInvalidArgument;
  }
  // clang-format on
}

// The characters of Unicode's White_Space property.
bool isWhiteSpace(wchar_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

struct LocalFreeDeleter {
  void operator()(wchar_t* buffer) const { LocalFree(buffer); }
};

// The name of `path` for the wide-character calls, or nothing when a NUL inside
// it would make the system see a shorter name than the one given.
bool systemName(const std::string& path, std::wstring& name) {
  name = wideOfText(path);
  return name.find(L'\0') == std::wstring::npos;
}

// Bytes handed to one write call: its count is an unsigned int, and a single
// write of tens of megabytes to a network share can fail for want of kernel
// memory (ERROR_NO_SYSTEM_RESOURCES).
constexpr size_t kWritePiece = size_t{1} << 20;

class Win32OutputFile final : public OutputFile {
 public:
  explicit Win32OutputFile(int fd) : fd_(fd) {}
  ~Win32OutputFile() override {
    if (fd_ >= 0) _close(fd_);
  }
  Win32OutputFile(const Win32OutputFile&) = delete;
  Win32OutputFile& operator=(const Win32OutputFile&) = delete;

  int write(std::string_view bytes) override {
    while (!bytes.empty()) {
      // A binary descriptor hands the bytes to WriteFile as they are; nothing is buffered.
      const int n =
          _write(fd_, bytes.data(), static_cast<unsigned>(std::min(bytes.size(), kWritePiece)));
      if (n < 0) return errno;
      // A file that takes no byte of a non-empty write has no room left.
      if (n == 0) return ENOSPC;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
  }

  int close() override {
    const int fd = fd_;
    fd_ = -1;
    return _close(fd) == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

class Win32FileSystem final : public FileSystem {
 public:
  DirectoryAttempt createDirectory(const std::string& path) override {
    std::wstring name;
    if (!systemName(path, name)) return failedDirectoryAttempt(ERROR_INVALID_NAME);
    if (CreateDirectoryW(name.c_str(), nullptr)) {
      DirectoryAttempt attempt;
      attempt.created = true;
      return attempt;
    }
    return failedDirectoryAttempt(GetLastError());
  }

  PathStatus statusOf(const std::string& path) override {
    std::wstring name;
    struct _stat64 status;
    if (!systemName(path, name) || _wstat64(name.c_str(), &status) != 0)
      return PathStatus::kUnknown;
    return (status.st_mode & _S_IFMT) == _S_IFDIR ? PathStatus::kDirectory
                                                  : PathStatus::kNotDirectory;
  }

  OpenedFile openOutputFile(const std::string& path) override {
    OpenedFile opened;
    std::wstring name;
    if (!systemName(path, name)) {
      opened.error = EINVAL;
      return opened;
    }
    // Opened in place rather than replaced, so the file keeps its attributes
    // (a hidden file refuses to be replaced); shared for reading and writing; a
    // new file gets write permission, that is, no read-only attribute.
    int fd = -1;
    const errno_t error =
        _wsopen_s(&fd, name.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT, _SH_DENYNO,
                  _S_IREAD | _S_IWRITE);
    if (error != 0) {
      opened.error = error;
      return opened;
    }
    auto file = std::make_unique<Win32OutputFile>(fd);
    // Devices and pipes are written as they are; only a regular file has a length to cut.
    struct _stat64 status;
    if (_fstat64(fd, &status) != 0) {
      opened.error = errno;
      return opened;
    }
    if ((status.st_mode & _S_IFMT) == _S_IFREG && status.st_size != 0) {
      if (const errno_t cut = _chsize_s(fd, 0); cut != 0) {
        opened.error = cut;
        return opened;
      }
    }
    opened.file = std::move(file);
    return opened;
  }

  void pause(std::chrono::milliseconds duration) override {
    Sleep(static_cast<DWORD>(duration.count()));
  }

  bool namesIgnoreCase() const override { return true; }
};

}  // namespace

DirectoryAttempt failedDirectoryAttempt(unsigned long code) {
  DirectoryAttempt attempt;
  attempt.type = directoryFailureClass(code);
  attempt.sharingViolation = code == ERROR_SHARING_VIOLATION;
  attempt.message = systemMessage(code);
  return attempt;
}

std::string systemMessage(unsigned long code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&buffer),
      0, nullptr);
  const std::unique_ptr<wchar_t, LocalFreeDeleter> owned(buffer);
  if (length == 0) {
    char digits[16];
    char* const end = std::to_chars(digits, digits + sizeof digits, code, 16).ptr;
    return "Error 0x" + std::string(digits, end);
  }
  return trimmedMessage(std::wstring_view(buffer, length));
}

std::string trimmedMessage(std::wstring_view message) {
  while (!message.empty() && isWhiteSpace(message.back())) message.remove_suffix(1);
  return textOfWide(message);
}

}  // namespace win32

FileSystem& systemFileSystem() {
  static win32::Win32FileSystem fileSystem;
  return fileSystem;
}

}  // namespace sorvane
