/*
 * Checks that writeOutputFile opens a path, writes the body and closes the file, and that an error
 * code from any of these steps becomes a failure text. The first tests script error codes into a
 * FakeFileSystem and compare the order of the calls. The RealFileTest fixture then runs the same
 * function on the system's files in a temporary directory and reads the bytes back. Both go
 * through failureOf, where an empty string stands for a normal return.
 */
#include "output/output_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "output/fake_file_system.h"
#include "platform/system_error.h"
#include "support/temp_dir.h"

namespace sorvane {
namespace {

using testing::FakeFileSystem;
using testing::TempDir;
using Calls = std::vector<std::string>;

Body bodyOf(std::string_view bytes) {
  Body body;
  body.append(bytes);
  return body;
}

// The failure text that writeOutputFile throws, or "" when it returns.
std::string failureOf(FileSystem& fileSystem, const std::string& path, const Body& body) {
  try {
    writeOutputFile(fileSystem, path, body);
  } catch (const Failure& failure) {
    return failure.text();
  }
  return "";
}

// The expected text comes from the shared helper, as the system's wording for a code differs
// between platforms.
std::string expectedText(const std::string& path, const std::string& operation, int code) {
  return systemFailureText(path, operation, code);
}

TEST(WriteOutputFileTest, WritesTheBodyInOneBlockAndCloses) {
  FakeFileSystem fs;
  EXPECT_EQ(failureOf(fs, "o/000_a", bodyOf("hello")), "");
  EXPECT_EQ(fs.calls, (Calls{"open o/000_a", "write o/000_a 5", "close o/000_a"}));
  EXPECT_EQ(fs.files["o/000_a"], "hello");
}

TEST(WriteOutputFileTest, EmptyBodyWritesNothing) {
  FakeFileSystem fs;
  EXPECT_EQ(failureOf(fs, "o/000_a", Body()), "");
  EXPECT_EQ(fs.calls, (Calls{"open o/000_a", "close o/000_a"}));
}

TEST(WriteOutputFileTest, FailedOpenNamesThePathAsGiven) {
  FakeFileSystem fs;
  // The mixed separators reach openOutputFile unchanged. A failed open yields no file object, so
  // neither a write nor a close may follow.
  fs.openErrors["o/000_img\\a"] = ENOENT;
  EXPECT_EQ(failureOf(fs, "o/000_img\\a", bodyOf("x")),
            expectedText("o/000_img\\a", "openBinaryFile", ENOENT));
  EXPECT_EQ(fs.calls, (Calls{"open o/000_img\\a"}));
}

TEST(WriteOutputFileTest, FailedWriteIsReportedAfterTheClose) {
  FakeFileSystem fs;
  fs.writeErrors["p"] = ENOSPC;
  // Spelled out instead of built by expectedText, so that the layout is pinned too: path,
  // operation, error class, then the system's message.
  EXPECT_EQ(failureOf(fs, "p", bodyOf("xyz")),
            "p: hPutBuf: resource exhausted (" + errorMessage(ENOSPC) + ")");
  // The close has to come even though the write failed. If it were left out, the fake's file would
  // record "destroyed open p" instead.
  EXPECT_EQ(fs.calls, (Calls{"open p", "write p 3", "close p"}));
}

TEST(WriteOutputFileTest, FailedCloseOutranksAFailedWrite) {
  FakeFileSystem both;
  // The two steps fail with different codes, so the text tells which one is reported: EIO from the
  // close, not ENOSPC from the write.
  both.writeErrors["p"] = ENOSPC;
  both.closeErrors["p"] = EIO;
  EXPECT_EQ(failureOf(both, "p", bodyOf("xyz")), expectedText("p", "hClose", EIO));

  FakeFileSystem close;
  close.closeErrors["p"] = EFBIG;
  EXPECT_EQ(failureOf(close, "p", bodyOf("xyz")), expectedText("p", "hClose", EFBIG));
  EXPECT_EQ(close.files["p"], "xyz");
}

// The same function on this machine's files.
class RealFileTest : public ::testing::Test {
 protected:
  std::string write(const std::string& path, std::string_view bytes) {
    return failureOf(systemFileSystem(), path, bodyOf(bytes));
  }

  TempDir dir_;
};

TEST_F(RealFileTest, NewFileHoldsExactlyTheBody) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  // Line ends and NULs after all 256 byte values would show a file opened in text mode. The length
  // 8 is needed because the literal holds NULs, where the string would otherwise end.
  bytes += std::string("\r\n\n\r\0\0\r\n", 8);
  ASSERT_EQ(write(dir_ / "000_a", bytes), "");
  EXPECT_EQ(testing::readFile(dir_ / "000_a"), bytes);
}

TEST_F(RealFileTest, LongerExistingFileIsCutToTheNewBody) {
  testing::writeFile(dir_ / "f", std::string(10000, 'o'));
  ASSERT_EQ(write(dir_ / "f", "new"), "");
  EXPECT_EQ(testing::readFile(dir_ / "f"), "new");
}

TEST_F(RealFileTest, EmptyBodyLeavesAnEmptyFile) {
  ASSERT_EQ(write(dir_ / "new", ""), "");
  EXPECT_TRUE(testing::exists(dir_ / "new"));
  EXPECT_EQ(testing::readFile(dir_ / "new"), "");

  testing::writeFile(dir_ / "old", "old contents");
  ASSERT_EQ(write(dir_ / "old", ""), "");
  EXPECT_EQ(testing::readFile(dir_ / "old"), "");
}

TEST_F(RealFileTest, LargeBodyArrivesWhole) {
  std::string bytes(9 << 20, '\0');
  // i / 4093 shifts the pattern, which would otherwise repeat every 256 bytes and could hide a
  // lost or misplaced block.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 4093);
  ASSERT_EQ(write(dir_ / "big", bytes), "");
  // Compared with == inside EXPECT_TRUE so that a mismatch does not print 9 MiB of bytes.
  EXPECT_TRUE(testing::readFile(dir_ / "big") == bytes);
}

TEST_F(RealFileTest, MissingSubdirectoryFailsTheOpen) {
  // The slash inside the name makes 000_img a directory, and only out is created here.
  // writeOutputFile makes no directories, so the open fails.
  const std::string path = dir_.path() + "/out//000_img/a.jpg";
  std::filesystem::create_directory(dir_ / "out");
  EXPECT_EQ(write(path, "x"),
            path + ": openBinaryFile: does not exist (" + errorMessage(ENOENT) + ")");
  EXPECT_FALSE(testing::exists(dir_ / "out/000_img"));
}

TEST_F(RealFileTest, DirectoryCannotBeWritten) {
  std::filesystem::create_directory(dir_ / "d");
  // The runtime library's type and text for the error of the open: EISDIR where
  // the system says what the path is, EACCES where it only refuses the access.
  const int code = systemFileSystem().openOutputFile(dir_ / "d").error;
  EXPECT_TRUE(code == EISDIR || code == EACCES) << code;
  EXPECT_EQ(write(dir_ / "d", "x"), expectedText(dir_ / "d", "openBinaryFile", code));
}

TEST_F(RealFileTest, BackslashSeparatesLikeSlash) {
  std::filesystem::create_directory(dir_ / "sub");
  ASSERT_EQ(write(dir_.path() + "\\sub\\f", "inside"), "");
  EXPECT_EQ(testing::readFile(dir_ / "sub/f"), "inside");

  // The failure text shows the path as given, not as the system was handed it.
  const std::string missing = dir_.path() + "\\none\\f";
  EXPECT_EQ(write(missing, "x"), expectedText(missing, "openBinaryFile", ENOENT));
}

}  // namespace
}  // namespace sorvane
