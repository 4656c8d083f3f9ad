/*
 * Checks how makeOutputDirectory turns a directory text into a chain of directory creations, and
 * which refusals it accepts or throws. Most tests script a FakeFileSystem with answers per path,
 * run failureOf and compare the failure text and the exact list of calls, so an extra or reordered
 * call fails too. The answers are keyed by the path as the function hands it down, with
 * backslashes and no trailing separator; under another spelling an answer would not be met and the
 * creation would simply succeed. The last test repeats the main cases on real directories.
 */
#include "output/output_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "output/fake_file_system.h"
#include "support/temp_dir.h"
#include "text/quoted.h"

namespace sorvane {
namespace {

using testing::FakeFileSystem;
using Calls = std::vector<std::string>;

// The failure text that makeOutputDirectory throws, or "" when it returns.
std::string failureOf(FakeFileSystem& fileSystem, const std::string& directoryText) {
  try {
    makeOutputDirectory(fileSystem, directoryText);
  } catch (const Failure& failure) {
    // The kind is checked here once for the whole file, so the tests need to compare texts only.
    // An exception of another type is not caught and fails the test that met it.
    EXPECT_EQ(failure.kind(), FailureKind::kIo);
    return failure.text();
  }
  return "";
}

TEST(MakeOutputDirectoryTest, NothingMissingTakesOneAttempt) {
  FakeFileSystem fs;
  EXPECT_EQ(failureOf(fs, "a/b/c/"), "");
  EXPECT_EQ(fs.calls, (Calls{"mkdir a\\b\\c"}));
}

TEST(MakeOutputDirectoryTest, MissingParentsAreMadeOutermostFirstThenTheChildAgain) {
  FakeFileSystem fs;
  // Each path gets one answer, so its first attempt finds no parent and its second, with the queue
  // empty, succeeds. The calls therefore go up from a\b\c to a and back down again.
  fs.directoryAnswers["a\\b\\c"] = {testing::missingParent()};
  fs.directoryAnswers["a\\b"] = {testing::missingParent()};
  EXPECT_EQ(failureOf(fs, "a/b/c/"), "");
  EXPECT_EQ(fs.calls,
            (Calls{"mkdir a\\b\\c", "mkdir a\\b", "mkdir a", "mkdir a\\b", "mkdir a\\b\\c"}));
}

TEST(MakeOutputDirectoryTest, DriveLetterIsUpperCasedWhereNamesIgnoreCase) {
  FakeFileSystem sensitive;
  // The key needs the letter case that the function will use, d: here and D: in the second half,
  // or the missing parent would not be met. The parent of d:\x is the root d:\, which keeps its
  // separator.
  sensitive.directoryAnswers["d:\\x"] = {testing::missingParent()};
  EXPECT_EQ(failureOf(sensitive, "d:/x/"), "");
  EXPECT_EQ(sensitive.calls, (Calls{"mkdir d:\\x", "mkdir d:\\", "mkdir d:\\x"}));

  FakeFileSystem insensitive;
  insensitive.ignoresCase = true;
  insensitive.directoryAnswers["D:\\x"] = {testing::missingParent()};
  EXPECT_EQ(failureOf(insensitive, "d:/x/"), "");
  EXPECT_EQ(insensitive.calls, (Calls{"mkdir D:\\x", "mkdir D:\\", "mkdir D:\\x"}));
}

TEST(MakeOutputDirectoryTest, ExistingDirectoryIsAccepted) {
  FakeFileSystem fs;
  fs.directoryAnswers["out"] = {testing::alreadyExists()};
  fs.statuses["out"] = PathStatus::kDirectory;
  EXPECT_EQ(failureOf(fs, "out/"), "");
  EXPECT_EQ(fs.calls, (Calls{"mkdir out", "stat out"}));
}

TEST(MakeOutputDirectoryTest, FileInTheWayIsReportedByItsOwnPath) {
  // x is an ordinary file: the attempt on x\y finds no parent, the one on x a file.
  FakeFileSystem fs;
  fs.directoryAnswers["x\\y"] = {testing::missingParent()};
  fs.directoryAnswers["x"] = {testing::alreadyExists()};
  fs.statuses["x"] = PathStatus::kNotDirectory;
  EXPECT_EQ(failureOf(fs, "x/y/"), "CreateDirectory \"x\": already exists (File exists)");
  EXPECT_EQ(fs.calls, (Calls{"mkdir x\\y", "mkdir x", "stat x"}));
}

TEST(MakeOutputDirectoryTest, OutputDirectoryThatIsAFile) {
  FakeFileSystem fs;
  fs.directoryAnswers["x\\y"] = {testing::alreadyExists()};
  fs.statuses["x\\y"] = PathStatus::kNotDirectory;
  // Four backslashes in the literal are two in the text: the single backslash of the path is shown
  // escaped.
  EXPECT_EQ(failureOf(fs, "x/y/"), "CreateDirectory \"x\\\\y\": already exists (File exists)");
}

TEST(MakeOutputDirectoryTest, RefusedAccessToAnExistingDirectoryIsIgnored) {
  FakeFileSystem fs;
  // A leading separator stays part of the path, and nothing is attempted above \srv because the
  // refusal is settled by its status.
  fs.directoryAnswers["\\srv"] = {testing::accessDenied()};
  fs.statuses["\\srv"] = PathStatus::kDirectory;
  EXPECT_EQ(failureOf(fs, "/srv/"), "");
  EXPECT_EQ(fs.calls, (Calls{"mkdir \\srv", "stat \\srv"}));
}

TEST(MakeOutputDirectoryTest, RefusedAccessWhereNoDirectoryIsStands) {
  FakeFileSystem fs;
  fs.directoryAnswers["locked\\out"] = {testing::accessDenied()};
  fs.statuses["locked\\out"] = PathStatus::kNotDirectory;
  EXPECT_EQ(failureOf(fs, "locked/out/"),
            "CreateDirectory \"locked\\\\out\": permission denied (Permission denied)");
}

TEST(MakeOutputDirectoryTest, UnknownStatusIgnoresAlreadyExistsButNotRefusedAccess) {
  FakeFileSystem exists;
  exists.directoryAnswers["out"] = {testing::alreadyExists()};
  // No status is listed, so the fake answers kUnknown. After "already exists" that is enough to go
  // on, but after a refused access, in the second half, it is not and the refusal is thrown.
  EXPECT_EQ(failureOf(exists, "out/"), "");
  EXPECT_EQ(exists.calls, (Calls{"mkdir out", "stat out"}));

  FakeFileSystem denied;
  denied.directoryAnswers["out"] = {testing::accessDenied()};
  EXPECT_EQ(failureOf(denied, "out/"),
            "CreateDirectory \"out\": permission denied (Permission denied)");
  EXPECT_EQ(denied.calls, (Calls{"mkdir out", "stat out"}));
}

TEST(MakeOutputDirectoryTest, DirectoryTestAddsASeparatorToADriveAlone) {
  FakeFileSystem fs;
  fs.directoryAnswers["d:rel"] = {testing::missingParent()};
  fs.directoryAnswers["d:"] = {testing::alreadyExists()};
  fs.statuses["d:\\"] = PathStatus::kDirectory;
  EXPECT_EQ(failureOf(fs, "d:rel/"), "");
  EXPECT_EQ(fs.calls, (Calls{"mkdir d:rel", "mkdir d:", "stat d:\\", "mkdir d:rel"}));
}

TEST(MakeOutputDirectoryTest, MissingOutermostDirectoryStands) {
  FakeFileSystem fs;
  fs.directoryAnswers["a\\b"] = {testing::missingParent()};
  // No directory is left to make above a, so its own answer is thrown, naming a and not a\b, and
  // the child is not tried again.
  fs.directoryAnswers["a"] = {testing::missingParent()};
  EXPECT_EQ(failureOf(fs, "a/b/"),
            "CreateDirectory \"a\": does not exist (No such file or directory)");
  EXPECT_EQ(fs.calls, (Calls{"mkdir a\\b", "mkdir a"}));
}

TEST(MakeOutputDirectoryTest, ChildStillMissingAfterItsParentsStands) {
  FakeFileSystem fs;
  // The second answer meets the retry, after a was made. The retry does not go up to the parents
  // again but throws, which keeps the walk from looping.
  fs.directoryAnswers["a\\b"] = {testing::missingParent(), testing::missingParent()};
  EXPECT_EQ(failureOf(fs, "a/b/"),
            "CreateDirectory \"a\\\\b\": does not exist (No such file or directory)");
  EXPECT_EQ(fs.calls, (Calls{"mkdir a\\b", "mkdir a", "mkdir a\\b"}));
}

TEST(MakeOutputDirectoryTest, ChildMadeMeanwhileByAnotherProcessIsAccepted) {
  FakeFileSystem fs;
  // The first answer sends the function to the parent and the second meets the retry, which
  // settles "already exists" by the status just as a first attempt does.
  fs.directoryAnswers["a\\b"] = {testing::missingParent(), testing::alreadyExists()};
  fs.statuses["a\\b"] = PathStatus::kDirectory;
  EXPECT_EQ(failureOf(fs, "a/b/"), "");
  EXPECT_EQ(fs.calls, (Calls{"mkdir a\\b", "mkdir a", "mkdir a\\b", "stat a\\b"}));
}

TEST(MakeOutputDirectoryTest, OtherClassesStandAtOnce) {
  FakeFileSystem fs;
  // This answer neither leads up to the parent nor asks for a status: one call, then the failure.
  fs.directoryAnswers["a\\b"] = {
      testing::failedAttempt(IoType::kResourceExhausted, "No space left on device")};
  EXPECT_EQ(failureOf(fs, "a/b/"),
            "CreateDirectory \"a\\\\b\": resource exhausted (No space left on device)");
  EXPECT_EQ(fs.calls, (Calls{"mkdir a\\b"}));
}

TEST(MakeOutputDirectoryTest, FailureTextQuotesThePath) {
  FakeFileSystem fs;
  // The literal is split because a hex escape takes in every hex digit after it: written in one
  // piece, \xA9 and the 1 would be read as a single escape.
  fs.directoryAnswers
      ["\xC3\xA9"
       "1\\\"q\""] = {testing::failedAttempt(IoType::kInvalidArgument, "Bad")};
  // C3 A9 is the UTF-8 form of U+00E9, decimal 233, and shows as \233. The \& after it keeps the
  // digit 1 of the name from being read as part of that number.
  EXPECT_EQ(failureOf(fs,
                      "\xC3\xA9"
                      "1/\"q\"/"),
            "CreateDirectory \"\\233\\&1\\\\\\\"q\\\"\": invalid argument (Bad)");
}

TEST(MakeOutputDirectoryTest, FailureWithoutMessageHasNoParentheses) {
  FakeFileSystem fs;
  fs.directoryAnswers["out"] = {testing::failedAttempt(IoType::kInvalidArgument, "")};
  EXPECT_EQ(failureOf(fs, "out/"), "CreateDirectory \"out\": invalid argument");
}

// The calls expected of `count` attempts that each meet a sharing violation. The fake only records
// its pauses, so the tests do not wait.
Calls repeatedCalls(const std::string& path, int count) {
  Calls calls;
  for (int i = 0; i < count; ++i) {
    calls.push_back("mkdir " + path);
    calls.push_back("pause 100");
  }
  return calls;
}

TEST(MakeOutputDirectoryTest, SharingViolationIsRepeatedUntilItClears) {
  FakeFileSystem fs;
  // Two violations use up the queue, so the third attempt succeeds and no pause follows it.
  fs.directoryAnswers["out"] = {testing::sharingViolation(), testing::sharingViolation()};
  EXPECT_EQ(failureOf(fs, "out/"), "");
  Calls expected = repeatedCalls("out", 2);
  expected.push_back("mkdir out");
  EXPECT_EQ(fs.calls, expected);
}

TEST(MakeOutputDirectoryTest, LastingSharingViolationIsTwentyCallsThenRefusedAccess) {
  FakeFileSystem denied;
  // 25 answers are more than get used, so the stop after 20 attempts is the function's own limit
  // and not the fake running out. The twentieth attempt is still followed by a pause, and only
  // then is the status asked.
  denied.directoryAnswers["out"].assign(25, testing::sharingViolation());
  EXPECT_EQ(failureOf(denied, "out/"),
            "CreateDirectory \"out\": permission denied (Sharing violation)");
  Calls expected = repeatedCalls("out", 20);
  expected.push_back("stat out");
  EXPECT_EQ(denied.calls, expected);

  FakeFileSystem directory;
  directory.directoryAnswers["out"].assign(25, testing::sharingViolation());
  directory.statuses["out"] = PathStatus::kDirectory;
  EXPECT_EQ(failureOf(directory, "out/"), "");
  // 20 attempts, 20 pauses and one status question.
  EXPECT_EQ(directory.calls.size(), 41u);
}

// The same on this machine's directories, where a file in the way shows as a
// missing parent first.
TEST(MakeOutputDirectoryTest, RealDirectories) {
  testing::TempDir dir;
  FileSystem& fs = systemFileSystem();
  ASSERT_NO_THROW(makeOutputDirectory(fs, dir.path() + "/a/b\\c/"));
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/c"));
  ASSERT_NO_THROW(makeOutputDirectory(fs, dir.path() + "/a/b/c/"));

  testing::writeFile(dir / "x", "");
  // The system's own message for a path that exists.
  const std::string exists = fs.createDirectory(dir / "x").message;
  std::string backslashed = dir.path();
  // The failure text shows the path with backslashes, so the expected path is converted before it
  // is quoted.
  std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
  try {
    makeOutputDirectory(fs, dir.path() + "/x/y/");
    // Without this line a call that returns would skip the handler, and the test would pass with
    // no failure text compared.
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.text(), "CreateDirectory " + quotedForm(backslashed + "\\x") +
                                  ": already exists (" + exists + ")");
  }
  EXPECT_FALSE(testing::exists(dir / "y"));
}

}  // namespace
}  // namespace sorvane
