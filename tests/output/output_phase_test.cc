/*
 * Checks writeOutputs as a whole: it makes the directory, then takes paths and bodies in pairs,
 * closing each file before it opens the next, and stops at the first failure. The fake file system
 * shows the order of the calls and what a failed run leaves behind, and the last two tests do a
 * failing and a complete run on real files. The directory text only says which directory to make;
 * the file paths are used as given, so a test has to put the directory in front of them itself.
 */
#include "output/output_phase.h"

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
using Paths = std::vector<std::string>;

// An empty text gives a body without bytes, for which the file is opened and closed but not
// written.
std::vector<Body> bodiesOf(const std::vector<std::string>& texts) {
  std::vector<Body> bodies;
  for (const std::string& text : texts) {
    bodies.emplace_back();
    bodies.back().append(text);
  }
  return bodies;
}

std::string failureOf(FileSystem& fileSystem, const std::string& directoryText, const Paths& paths,
                      std::vector<Body> bodies) {
  try {
    writeOutputs(fileSystem, directoryText, paths, std::move(bodies));
  } catch (const Failure& failure) {
    return failure.text();
  }
  return "";
}

TEST(OutputPhaseTest, DirectoryFirstThenEachFileClosedBeforeTheNextOpens) {
  FakeFileSystem fs;
  // The directory calls use backslashes, as in t\o, while the opens keep the slashes of the given
  // paths.
  fs.directoryAnswers["t\\o"] = {testing::missingParent()};
  ASSERT_EQ(failureOf(fs, "t/o/", {"t/o/000_a", "t/o/001_b"}, bodiesOf({"A", ""})), "");
  EXPECT_EQ(fs.calls,
            (Calls{"mkdir t\\o", "mkdir t", "mkdir t\\o", "open t/o/000_a", "write t/o/000_a 1",
                   "close t/o/000_a", "open t/o/001_b", "close t/o/001_b"}));
}

TEST(OutputPhaseTest, PairingEndsWithTheShorterList) {
  FakeFileSystem fewerBodies;
  // The third path has no body and is not opened. In the second half the body "B" has no path and
  // is dropped without a failure.
  ASSERT_EQ(failureOf(fewerBodies, "o/", {"o/000_a", "o/001_b", "o/002_c"}, bodiesOf({"A", "B"})),
            "");
  EXPECT_EQ(fewerBodies.files.size(), 2u);
  EXPECT_EQ(fewerBodies.files.count("o/002_c"), 0u);

  FakeFileSystem fewerPaths;
  ASSERT_EQ(failureOf(fewerPaths, "o/", {"o/000_a"}, bodiesOf({"A", "B"})), "");
  EXPECT_EQ(fewerPaths.files.size(), 1u);
}

TEST(OutputPhaseTest, NoOutputsStillMakesTheDirectory) {
  FakeFileSystem fs;
  ASSERT_EQ(failureOf(fs, "o/", {}, {}), "");
  EXPECT_EQ(fs.calls, (Calls{"mkdir o"}));
}

TEST(OutputPhaseTest, FailedDirectoryOpensNoFile) {
  FakeFileSystem fs;
  fs.directoryAnswers["o"] = {testing::alreadyExists()};
  fs.statuses["o"] = PathStatus::kNotDirectory;
  EXPECT_EQ(failureOf(fs, "o/", {"o/000_a"}, bodiesOf({"A"})),
            "CreateDirectory \"o\": already exists (File exists)");
  EXPECT_EQ(fs.calls, (Calls{"mkdir o", "stat o"}));
}

TEST(OutputPhaseTest, FailedThirdWriteOfFiveTouchesNoLaterFile) {
  FakeFileSystem fs;
  fs.writeErrors["o/002_c"] = ENOSPC;
  // The fake lets 2 of the 4 bytes through before the write fails, so the third file is left
  // holding "cc": a partial file is neither removed nor emptied.
  fs.bytesBeforeWriteError = 2;
  const Paths paths = {"o/000_a", "o/001_b", "o/002_c", "o/003_d", "o/004_e"};
  EXPECT_EQ(failureOf(fs, "o/", paths, bodiesOf({"aaaa", "bbbb", "cccc", "dddd", "eeee"})),
            systemFailureText("o/002_c", "hPutBuf", ENOSPC));
  EXPECT_EQ(fs.files["o/000_a"], "aaaa");
  EXPECT_EQ(fs.files["o/001_b"], "bbbb");
  EXPECT_EQ(fs.files["o/002_c"], "cc");
  EXPECT_EQ(fs.files.count("o/003_d"), 0u);
  // The failed file is still closed before the failure is thrown, and nothing is called after
  // that.
  EXPECT_EQ(fs.calls.back(), "close o/002_c");
}

TEST(OutputPhaseTest, RealRunStopsAtTheFirstFileThatCannotBeOpened) {
  TempDir dir;
  const std::string text = dir.path() + "/deep/out/";
  std::filesystem::create_directories(dir / "deep/out");
  testing::writeFile(dir / "deep/out/002_c", "old contents");
  testing::writeFile(dir / "deep/out/other", "untouched");
  // The slash in the second name would need a directory 001_img, so that open fails. The first
  // file stays written, and 002_c keeps its old contents because a file is cut only when its own
  // turn to be opened comes.
  const Paths paths = {text + "000_a", text + "001_img/b", text + "002_c"};

  EXPECT_EQ(failureOf(systemFileSystem(), text, paths, bodiesOf({"first", "second", "third"})),
            systemFailureText(paths[1], "openBinaryFile", ENOENT));
  EXPECT_EQ(testing::readFile(dir / "deep/out/000_a"), "first");
  EXPECT_FALSE(testing::exists(dir / "deep/out/001_img"));
  EXPECT_EQ(testing::readFile(dir / "deep/out/002_c"), "old contents");
  EXPECT_EQ(testing::readFile(dir / "deep/out/other"), "untouched");
}

TEST(OutputPhaseTest, RealRunMakesNestedDirectoriesAndWritesEveryFile) {
  TempDir dir;
  // The files end up in a/c, yet b has to be made as well: where the system looks up ".." inside
  // b, the check through a/b/../c fails without it.
  const std::string text = dir.path() + "/a/./b/../c/";
  const Paths paths = {text + "000_x", text + "001_y"};
  ASSERT_EQ(failureOf(systemFileSystem(), text, paths, bodiesOf({"x", std::string("\0y\r\n", 4)})),
            "");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/../c"));
  EXPECT_EQ(testing::readFile(dir / "a/c/000_x"), "x");
  EXPECT_EQ(testing::readFile(dir / "a/c/001_y"), std::string("\0y\r\n", 4));
}

}  // namespace
}  // namespace sorvane
