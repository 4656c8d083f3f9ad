#include "platform/file_system_win32.h"

#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/file_system.h"
#include "platform/wide_text_win32.h"
#include "support/temp_dir.h"

namespace sorvane {
namespace {

using testing::TempDir;

std::wstring wide(const std::string& text) { return win32::wideOfText(text); }

bool endsInWhiteSpace(const std::string& text) {
  return !text.empty() && std::isspace(static_cast<unsigned char>(text.back()));
}

// A handle of the test's own on an existing file, shared as `share` says.
HANDLE openExisting(const std::string& path, DWORD access, DWORD share) {
  return CreateFileW(wide(path).c_str(), access, share, nullptr, OPEN_EXISTING, 0, nullptr);
}

// Whether any handle of this process is open on the file at `path`: only then
// does an open that shares nothing fail with a sharing violation.
bool isOpenHere(const std::string& path) {
  const HANDLE handle = openExisting(path, GENERIC_READ, 0);
  if (handle == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
  CloseHandle(handle);
  return false;
}

class FileSystemTest : public ::testing::Test {
 protected:
  FileSystem& fs_ = systemFileSystem();
  TempDir dir_;
};

TEST_F(FileSystemTest, CreatesDirectoriesByTheirWideNames) {
  EXPECT_TRUE(fs_.createDirectory(dir_ / "d").created);
  EXPECT_TRUE(fs_.createDirectory(dir_.path() + "\\d\\e").created);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "d/e"));

  // é and a character beyond the 16-bit range, named by a surrogate pair.
  const std::string name = "\xC3\xA9\xF0\x9F\x98\x80";
  EXPECT_TRUE(fs_.createDirectory(dir_ / name).created);
  EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(wide(dir_ / name))));
  EXPECT_EQ(fs_.statusOf(dir_ / name), PathStatus::kDirectory);
}

// What CreateDirectoryW answers on real directories. Left out, as Wine does not
// answer them as Windows does: a name with ":" (Wine makes the directory, where
// NTFS refuses a name that would be a stream), and a name longer than 255
// characters (Wine answers 2 rather than 206; both are "does not exist", which
// the last row checks).
TEST_F(FileSystemTest, FailedCreationsAreClassifiedWithTheSystemsMessage) {
  testing::writeFile(dir_ / "file", "");
  std::filesystem::create_directory(dir_ / "existing");
  struct Case {
    std::string path;
    IoType type;
    unsigned long code;
  };
  const Case cases[] = {
      {dir_ / "existing", IoType::kAlreadyExists, ERROR_ALREADY_EXISTS},
      {dir_ / "file", IoType::kAlreadyExists, ERROR_ALREADY_EXISTS},
      {dir_ / "missing/d", IoType::kDoesNotExist, ERROR_PATH_NOT_FOUND},
      // A file where a parent should be counts as a missing parent.
      {dir_ / "file/d", IoType::kDoesNotExist, ERROR_PATH_NOT_FOUND},
      {dir_ / "a*b", IoType::kInvalidArgument, ERROR_INVALID_NAME},
      {dir_ / "a<b", IoType::kInvalidArgument, ERROR_INVALID_NAME},
      {dir_ / "a|b", IoType::kInvalidArgument, ERROR_INVALID_NAME},
      // Refused, not cut at the NUL.
      {dir_ / std::string("cut\0here", 8), IoType::kInvalidArgument, ERROR_INVALID_NAME},
  };
  for (const Case& c : cases) {
    const DirectoryAttempt attempt = fs_.createDirectory(c.path);
    EXPECT_FALSE(attempt.created) << c.path;
    EXPECT_FALSE(attempt.sharingViolation) << c.path;
    EXPECT_EQ(attempt.type, c.type) << c.path;
    EXPECT_EQ(attempt.message, win32::systemMessage(c.code)) << c.path;
    EXPECT_FALSE(attempt.message.empty() || endsInWhiteSpace(attempt.message)) << c.path;
    EXPECT_NE(attempt.message.rfind("Error 0x", 0), 0u) << c.path;
  }
  EXPECT_FALSE(testing::exists(dir_ / "cut"));

  const DirectoryAttempt tooLong = fs_.createDirectory(dir_ / std::string(300, 'n'));
  EXPECT_FALSE(tooLong.created);
  EXPECT_EQ(tooLong.type, IoType::kDoesNotExist);
}

// Every Windows error code that has a class of its own, and some that have none.
// Wine never answers CreateDirectoryW with a sharing violation (32): not while the
// directory or its parent is held open without any sharing, nor for a directory
// whose deletion is pending (it answers 183, or makes the child). So the flag is
// checked here, and its repetition in output_directory_test through the fake.
TEST(DirectoryFailureTest, WindowsErrorCodesGiveTheirClasses) {
  const struct {
    IoType type;
    std::vector<unsigned long> codes;
  } classes[] = {
      {IoType::kDoesNotExist, {2, 3, 15, 18, 53, 67, 128, 129, 161, 206}},
      {IoType::kAlreadyExists, {80, 183}},
      {IoType::kPermissionDenied, {5,  16, 19, 20, 21, 22, 23, 24, 25, 26,  27,  28,  29, 30,
                                   31, 32, 33, 34, 35, 36, 65, 82, 83, 108, 132, 158, 167}},
      {IoType::kResourceExhausted, {4, 7, 8, 9, 10, 89, 112, 164, 215, 1816}},
      {IoType::kResourceVanished, {109, 232}},
      {IoType::kUnsupportedOperation, {17}},
      {IoType::kUnsatisfiedConstraints, {145}},
      {IoType::kInvalidArgument, {1, 6, 37, 123, 1817, 0x2000ABCD}},
  };
  for (const auto& [type, codes] : classes) {
    for (const unsigned long code : codes) {
      const DirectoryAttempt attempt = win32::failedDirectoryAttempt(code);
      EXPECT_FALSE(attempt.created) << code;
      EXPECT_EQ(attempt.type, type) << code;
      EXPECT_EQ(attempt.sharingViolation, code == 32) << code;
      EXPECT_EQ(attempt.message, win32::systemMessage(code)) << code;
    }
  }
}

TEST(DirectoryFailureTest, SystemMessageOrTheCodeInHexadecimal) {
  const std::string sharing = win32::systemMessage(ERROR_SHARING_VIOLATION);
  EXPECT_FALSE(sharing.empty() || endsInWhiteSpace(sharing)) << sharing;
  EXPECT_EQ(sharing.find_first_of("\r\n"), std::string::npos) << sharing;
  // Codes with the customer bit are never the system's.
  EXPECT_EQ(win32::systemMessage(0x2000ABCD), "Error 0x2000abcd");
  EXPECT_EQ(win32::systemMessage(0x2345678F), "Error 0x2345678f");
}

TEST(DirectoryFailureTest, MessagesLoseTrailingWhiteSpaceOfEveryKind) {
  const std::pair<std::wstring, std::string> cases[] = {
      {L"Access denied.\r\n", "Access denied."},
      {L"Two  words stay \t\v\f\r\n", "Two  words stay"},
      {L"Wide\u00A0\u1680\u2000\u200A\u2028\u2029\u202F\u205F\u3000\u0085", "Wide"},
      // Not white space: a zero-width space and a word joiner.
      {L"Joined\u200B\u2060", "Joined\xE2\x80\x8B\xE2\x81\xA0"},
      {L" \u00E9t\u00E9 ", " \xC3\xA9t\xC3\xA9"},
      {L"\r\n", ""},
  };
  for (const auto& [message, expected] : cases) {
    EXPECT_EQ(win32::trimmedMessage(message), expected);
  }
}

TEST_F(FileSystemTest, StatusTellsDirectoriesFromOtherThings) {
  testing::writeFile(dir_ / "file", "");
  EXPECT_EQ(fs_.statusOf(dir_.path()), PathStatus::kDirectory);
  EXPECT_EQ(fs_.statusOf(dir_.path() + "\\."), PathStatus::kDirectory);
  EXPECT_EQ(fs_.statusOf(dir_ / "file"), PathStatus::kNotDirectory);
  EXPECT_EQ(fs_.statusOf(dir_ / "missing"), PathStatus::kUnknown);
  EXPECT_EQ(fs_.statusOf(dir_ / "file/x"), PathStatus::kUnknown);
  EXPECT_EQ(fs_.statusOf(dir_ / std::string("file\0x", 6)), PathStatus::kUnknown);
  EXPECT_EQ(fs_.statusOf("\\"), PathStatus::kDirectory);
  EXPECT_EQ(fs_.statusOf(dir_.path().substr(0, 2) + "\\"), PathStatus::kDirectory);
}

TEST_F(FileSystemTest, NewFileIsNotReadOnly) {
  OpenedFile opened = fs_.openOutputFile(dir_ / "f");
  ASSERT_NE(opened.file, nullptr);
  EXPECT_EQ(opened.file->close(), 0);
  const DWORD attributes = GetFileAttributesW(wide(dir_ / "f").c_str());
  ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(attributes & FILE_ATTRIBUTE_READONLY, 0u);
}

// Left out: a hidden file, which Windows refuses to replace (so an open that
// replaces the file would fail where this one succeeds); Wine replaces it.
TEST_F(FileSystemTest, ExistingFileIsTruncatedInPlace) {
  testing::writeFile(dir_ / "f", "old and long contents");
  ASSERT_TRUE(CreateHardLinkW(wide(dir_ / "link").c_str(), wide(dir_ / "f").c_str(), nullptr));
  OpenedFile opened = fs_.openOutputFile(dir_ / "f");
  ASSERT_NE(opened.file, nullptr);
  EXPECT_EQ(opened.file->write("new"), 0);
  EXPECT_EQ(opened.file->close(), 0);
  // Both names still share one file: it was not replaced by a new one.
  EXPECT_EQ(testing::readFile(dir_ / "link"), "new");
}

TEST_F(FileSystemTest, OpenFileIsSharedForReadingAndWriting) {
  OpenedFile opened = fs_.openOutputFile(dir_ / "f");
  ASSERT_NE(opened.file, nullptr);
  const HANDLE other =
      openExisting(dir_ / "f", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_NE(other, INVALID_HANDLE_VALUE) << GetLastError();
  if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  EXPECT_EQ(opened.file->close(), 0);
}

// The runtime library's descriptor whose handle is open on `path`, or -1.
int openDescriptorOf(const std::string& path) {
  wchar_t target[1024];
  const HANDLE probe =
      openExisting(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  if (probe == INVALID_HANDLE_VALUE) return -1;
  const DWORD targetLength = GetFinalPathNameByHandleW(probe, target, 1024, 0);
  CloseHandle(probe);
  for (int fd = 0; fd < 64; ++fd) {
    const intptr_t handle = _get_osfhandle(fd);
    if (handle == -1) continue;
    wchar_t name[1024];
    const DWORD length = GetFinalPathNameByHandleW(reinterpret_cast<HANDLE>(handle), name, 1024, 0);
    if (length != 0 && length == targetLength &&
        std::wstring_view(name, length) == std::wstring_view(target, length)) {
      return fd;
    }
  }
  return -1;
}

TEST_F(FileSystemTest, OutputFileIsNotInheritedByChildProcesses) {
  OpenedFile opened = fs_.openOutputFile(dir_ / "f");
  ASSERT_NE(opened.file, nullptr);
  const int fd = openDescriptorOf(dir_ / "f");
  ASSERT_GE(fd, 0);
  DWORD flags = 0;
  ASSERT_TRUE(GetHandleInformation(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &flags));
  EXPECT_EQ(flags & HANDLE_FLAG_INHERIT, 0u);
  EXPECT_EQ(opened.file->close(), 0);
  EXPECT_FALSE(isOpenHere(dir_ / "f"));
}

TEST_F(FileSystemTest, UnclosedFileIsClosedWhenDropped) {
  {
    OpenedFile opened = fs_.openOutputFile(dir_ / "f");
    ASSERT_NE(opened.file, nullptr);
    ASSERT_TRUE(isOpenHere(dir_ / "f"));
  }
  EXPECT_FALSE(isOpenHere(dir_ / "f"));
}

// The runtime library's error numbers, which name the type and text of the failure.
TEST_F(FileSystemTest, FailedOpensGiveTheRuntimeLibrarysError) {
  std::filesystem::create_directory(dir_ / "d");
  const std::pair<std::string, int> cases[] = {
      {dir_ / "missing/f", ENOENT},
      {dir_.path() + "\\missing\\f", ENOENT},
      // A directory is refused as access, whatever it is.
      {dir_ / "d", EACCES},
      {dir_ / "a*b", EINVAL},
      {dir_ / std::string("cut\0here", 8), EINVAL},
  };
  for (const auto& [path, error] : cases) {
    const OpenedFile opened = fs_.openOutputFile(path);
    EXPECT_EQ(opened.file, nullptr) << path;
    EXPECT_EQ(opened.error, error) << path;
  }
  EXPECT_FALSE(testing::exists(dir_ / "missing"));
  EXPECT_FALSE(testing::exists(dir_ / "cut"));
}

TEST_F(FileSystemTest, DeviceIsWrittenWithoutTruncation) {
  OpenedFile null = fs_.openOutputFile("NUL");
  ASSERT_NE(null.file, nullptr) << null.error;
  EXPECT_EQ(null.file->write("x"), 0);
  EXPECT_EQ(null.file->close(), 0);
}

// A pipe whose reader takes the first bytes and goes: the pipe is written without
// truncation, the next write fails, and the close still succeeds.
TEST_F(FileSystemTest, WriteToAPipeWithoutReaderFails) {
  const std::string path = "\\\\.\\pipe\\sorvane-test-" + std::to_string(GetCurrentProcessId());
  const HANDLE server = CreateNamedPipeW(wide(path).c_str(), PIPE_ACCESS_INBOUND,
                                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 1 << 16, 0, nullptr);
  ASSERT_NE(server, INVALID_HANDLE_VALUE) << GetLastError();
  std::string received;
  std::thread reader([&] {
    if (!ConnectNamedPipe(server, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) return;
    char buffer[16];
    DWORD n = 0;
    // Ends when the three bytes are in, or when the writer closes its end.
    while (received.size() < 3 &&
           ReadFile(server, buffer, 3 - static_cast<DWORD>(received.size()), &n, nullptr)) {
      received.append(buffer, n);
    }
    DisconnectNamedPipe(server);
  });

  OpenedFile opened = fs_.openOutputFile(path);
  int firstError = -1;
  int secondError = 0;
  int closeError = -1;
  if (opened.file != nullptr) {
    firstError = opened.file->write("abc");
    if (firstError != 0) opened.file->close();
    reader.join();
    if (firstError == 0) {
      secondError = opened.file->write("def");
      closeError = opened.file->close();
    }
  } else {
    // Lets the reader's wait for a writer end.
    CloseHandle(
        CreateFileW(wide(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    reader.join();
  }
  CloseHandle(server);

  ASSERT_NE(opened.file, nullptr) << opened.error;
  EXPECT_EQ(firstError, 0);
  EXPECT_EQ(received, "abc");
  EXPECT_NE(secondError, 0);
  EXPECT_EQ(closeError, 0);
}

TEST_F(FileSystemTest, PauseWaits) {
  const auto start = std::chrono::steady_clock::now();
  fs_.pause(std::chrono::milliseconds(50));
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(40));
}

}  // namespace
}  // namespace sorvane
