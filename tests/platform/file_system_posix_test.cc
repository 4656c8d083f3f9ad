/*
 * Exercises the system's FileSystem on real directories, files, devices and a pipe, and checks its
 * answers against the kernel's view through stat, fcntl, /proc/self/fd and std::filesystem. The
 * fixture holds a reference to the FileSystem and a temporary directory that lives as long as one
 * test, so tests share no paths. The umask and signal handling belong to the whole process, so the
 * tests that change them put them back before they end.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/file_system.h"
#include "platform/system_error.h"
#include "support/temp_dir.h"

namespace sorvane {
namespace {

using testing::TempDir;

// Sets the process's file creation mask for one test.
class ScopedUmask {
 public:
  // umask returns the mask it replaces, so one call both sets the new mask and saves the old one.
  // A copy would restore it a second time, hence the deleted copy operations.
  explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(old_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t old_;
};

mode_t permissionsOf(const std::string& path) {
  // The mask 07777 drops the file type bits and keeps the permissions with the set-id and sticky
  // bits, so a directory's 040755 comes back as 0755.
  struct stat status;
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

class FileSystemTest : public ::testing::Test {
 protected:
  FileSystem& fs_ = systemFileSystem();
  TempDir dir_;
};

TEST_F(FileSystemTest, CreatesADirectoryOpenToEveryoneTheMaskAllows) {
  // With an empty mask the mode requested at creation shows in full; under a mask of 022 a request
  // for 0777 would read back as 0755.
  ScopedUmask mask(0);
  const DirectoryAttempt attempt = fs_.createDirectory(dir_ / "d");
  EXPECT_TRUE(attempt.created);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "d"));
  EXPECT_EQ(permissionsOf(dir_ / "d"), 0777u);
}

TEST_F(FileSystemTest, FailedCreationsAreClassified) {
  testing::writeFile(dir_ / "file", "");
  std::filesystem::create_directory(dir_ / "existing");
  struct Case {
    std::string path;
    IoType type;
    int code;
  };
  // The last row needs its explicit length of 2: without it the string would end at the leading
  // NUL and be empty.
  const Case cases[] = {
      {dir_ / "existing", IoType::kAlreadyExists, EEXIST},
      {dir_ / "file", IoType::kAlreadyExists, EEXIST},
      {dir_ / "missing/d", IoType::kDoesNotExist, ENOENT},
      // A file where a parent should be counts as a missing parent.
      {dir_ / "file/d", IoType::kDoesNotExist, ENOTDIR},
      {dir_ / std::string(300, 'n'), IoType::kDoesNotExist, ENAMETOOLONG},
      {std::string("\0x", 2), IoType::kInvalidArgument, EINVAL},
  };
  for (const Case& c : cases) {
    const DirectoryAttempt attempt = fs_.createDirectory(c.path);
    EXPECT_FALSE(attempt.created) << c.path;
    EXPECT_FALSE(attempt.sharingViolation) << c.path;
    EXPECT_EQ(attempt.type, c.type) << c.path;
    EXPECT_EQ(attempt.message, errorMessage(c.code)) << c.path;
    // The cast matters because isspace is undefined for negative char values, which bytes above
    // 127 can be.
    EXPECT_FALSE(attempt.message.empty() ||
                 std::isspace(static_cast<unsigned char>(attempt.message.back())))
        << c.path;
  }
}

TEST_F(FileSystemTest, PathWithANulInsideIsRefusedNotCut) {
  // The 8 bytes are "cut", the NUL and "here". A C call given this path would stop at the NUL and
  // act on "cut", which is why that name must not appear after either operation.
  const std::string path = dir_ / std::string("cut\0here", 8);
  EXPECT_EQ(fs_.createDirectory(path).type, IoType::kInvalidArgument);
  EXPECT_FALSE(testing::exists(dir_ / "cut"));
  const OpenedFile opened = fs_.openOutputFile(path);
  EXPECT_EQ(opened.file, nullptr);
  EXPECT_EQ(opened.error, EINVAL);
  EXPECT_FALSE(testing::exists(dir_ / "cut"));
}

TEST_F(FileSystemTest, BackslashSeparatesLikeSlash) {
  std::filesystem::create_directory(dir_ / "a");
  EXPECT_TRUE(fs_.createDirectory(dir_.path() + "\\a\\b").created);
  // Had the backslashes been kept as ordinary characters, the creation could still succeed, but
  // with one oddly named entry instead of b inside a.
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "a/b"));
  EXPECT_EQ(fs_.statusOf(dir_.path() + "\\a\\b"), PathStatus::kDirectory);
}

TEST_F(FileSystemTest, StatusTellsDirectoriesFromOtherThings) {
  testing::writeFile(dir_ / "file", "");
  EXPECT_EQ(fs_.statusOf(dir_.path()), PathStatus::kDirectory);
  EXPECT_EQ(fs_.statusOf(dir_ / "file"), PathStatus::kNotDirectory);
  EXPECT_EQ(fs_.statusOf("/dev/null"), PathStatus::kNotDirectory);
  EXPECT_EQ(fs_.statusOf(dir_ / "missing"), PathStatus::kUnknown);
  // A path that runs through a regular file gives the same status as a missing one.
  EXPECT_EQ(fs_.statusOf(dir_ / "file/x"), PathStatus::kUnknown);
  EXPECT_EQ(fs_.statusOf("\\"), PathStatus::kDirectory);
}

TEST_F(FileSystemTest, NewFileIsReadableAndWritableByEveryoneTheMaskAllows) {
  ScopedUmask mask(0);
  OpenedFile opened = fs_.openOutputFile(dir_ / "f");
  ASSERT_NE(opened.file, nullptr);
  EXPECT_EQ(opened.file->close(), 0);
  EXPECT_EQ(permissionsOf(dir_ / "f"), 0666u);
}

TEST_F(FileSystemTest, ExistingFileIsTruncatedInPlace) {
  testing::writeFile(dir_ / "f", "old and long contents");
  ASSERT_EQ(::link((dir_ / "f").c_str(), (dir_ / "link").c_str()), 0);
  ::chmod((dir_ / "f").c_str(), 0640);
  OpenedFile opened = fs_.openOutputFile(dir_ / "f");
  ASSERT_NE(opened.file, nullptr);
  EXPECT_EQ(opened.file->write("new"), 0);
  EXPECT_EQ(opened.file->close(), 0);
  // Both names still share one file: it was not replaced by a new one.
  EXPECT_EQ(testing::readFile(dir_ / "link"), "new");
  // The mode set before the open survives, since a mode passed to open applies only when the file
  // is created.
  EXPECT_EQ(permissionsOf(dir_ / "f"), 0640u);
}

// The descriptor behind `path` among this process's open files, or -1.
int openDescriptorOf(const std::string& path) {
  // The links in /proc/self/fd hold resolved paths, so the path is resolved too before comparing.
  // canonical throws when the file does not exist, so callers pass existing files.
  const std::filesystem::path target = std::filesystem::canonical(path);
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    // A link that can't be read yields an empty path, which matches no target, so the search moves
    // on.
    if (std::filesystem::read_symlink(entry.path(), error) == target) {
      return std::stoi(entry.path().filename().string());
    }
  }
  return -1;
}

TEST_F(FileSystemTest, OutputFileIsNotInheritedByChildProcesses) {
  OpenedFile opened = fs_.openOutputFile(dir_ / "f");
  ASSERT_NE(opened.file, nullptr);
  const int fd = openDescriptorOf(dir_ / "f");
  ASSERT_GE(fd, 0);
  EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  EXPECT_EQ(opened.file->close(), 0);
  EXPECT_EQ(openDescriptorOf(dir_ / "f"), -1);
}

TEST_F(FileSystemTest, UnclosedFileIsClosedWhenDropped) {
  {
    OpenedFile opened = fs_.openOutputFile(dir_ / "f");
    ASSERT_NE(opened.file, nullptr);
    ASSERT_GE(openDescriptorOf(dir_ / "f"), 0);
  }
  // No close was called, so leaving the scope must have released the descriptor.
  EXPECT_EQ(openDescriptorOf(dir_ / "f"), -1);
}

TEST_F(FileSystemTest, DirectoryDoesNotOpen) {
  const OpenedFile opened = fs_.openOutputFile(dir_.path());
  EXPECT_EQ(opened.file, nullptr);
  EXPECT_EQ(opened.error, EISDIR);
}

TEST_F(FileSystemTest, DeviceIsWrittenWithoutTruncation) {
  OpenedFile null = fs_.openOutputFile("/dev/null");
  ASSERT_NE(null.file, nullptr);
  EXPECT_EQ(null.file->write("x"), 0);
  EXPECT_EQ(null.file->close(), 0);

  OpenedFile full = fs_.openOutputFile("/dev/full");
  ASSERT_NE(full.file, nullptr);
  // The error comes from the write itself rather than from the close, so the bytes are not held
  // back in a buffer.
  EXPECT_EQ(full.file->write("x"), ENOSPC);
  EXPECT_EQ(full.file->close(), 0);
}

// An empty handler is needed: an ignored signal would not interrupt a write, and the default
// action of SIGUSR1 ends the process.
void ignoreSignal(int) {}

// A pipe whose reader keeps interrupting the writer: interrupted and partial
// writes must still deliver every byte, in order.
TEST_F(FileSystemTest, InterruptedWritesDeliverEveryByte) {
  const std::string path = dir_ / "fifo";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);

  struct sigaction action {};
  action.sa_handler = ignoreSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: blocked writes return early
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);

  // 4 MiB is far more than a pipe normally holds, so the writer has to block. The period 251 does
  // not divide the buffer sizes: losing one 16384-byte block would shift the pattern by 69 and
  // show in the comparison.
  std::string bytes(4 << 20, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 251);

  // Taken here, outside the lambda, so that the signals go to the writing thread and not to the
  // reader.
  const pthread_t writer = ::pthread_self();
  std::string received;
  // The reader starts first because opening a FIFO for writing normally waits until some thread
  // opens it for reading.
  std::thread reader([&] {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char buffer[16384];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      received.append(buffer, static_cast<size_t>(n));
      ::pthread_kill(writer, SIGUSR1);
    }
    ::close(fd);
  });

  OpenedFile opened = fs_.openOutputFile(path);
  int writeError = -1;
  int closeError = -1;
  if (opened.file != nullptr) {
    writeError = opened.file->write(bytes);
    // Closing must precede the join, as the reader's loop ends only when the last writer is gone
    // and read returns 0.
    closeError = opened.file->close();
  } else {
    // Lets the reader's open return so that the thread ends.
    ::close(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
  }
  // The old handler returns only after the join, when no more signals can be sent. The assertions
  // wait as well: an early return with the thread still joinable would terminate the program.
  reader.join();
  ::sigaction(SIGUSR1, &previous, nullptr);

  ASSERT_NE(opened.file, nullptr) << opened.error;
  EXPECT_EQ(writeError, 0);
  EXPECT_EQ(closeError, 0);
  EXPECT_EQ(received.size(), bytes.size());
  // A plain boolean check keeps a failure from printing megabytes of data.
  EXPECT_TRUE(received == bytes);
}

}  // namespace
}  // namespace sorvane
