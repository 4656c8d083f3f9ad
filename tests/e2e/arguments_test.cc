// The argument check and the opening of the list file, run through the real binary.

#include <gtest/gtest.h>

#include "support/process.h"
#include "support/target.h"
#include "support/temp_dir.h"

namespace sorvane::testing {
namespace {

const std::string kNotEnough = report(
    "Not enough arguments!\n"
    "CallStack (from HasCallStack):\n"
    "  error, called at sorvane:34:21 in main:Main\n");

TEST(Arguments, FewerThanTwoWordsOpenNothing) {
  TempDir dir;
  for (const auto& args : std::vector<std::vector<std::string>>{{}, {"nosuch.txt"}, {""}}) {
    const ProcessResult r = runSorvane(args, inDirectory(dir.path()));
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, kNotEnough);
    EXPECT_EQ(r.out, "");
  }
}

TEST(Arguments, ProgramNameIsTheLastComponentOfArgv0) {
  if (targetIsWindows()) GTEST_SKIP() << "under Wine argv[0] is the path Wine starts the exe by";
  const std::pair<std::string, std::string> cases[] = {
      {"sorvane", "sorvane"},
      {"./sorvane", "sorvane"},
      {"/usr/local/bin/sorvane.exe", "sorvane.exe"},
      {"D:\\tools\\sorvane.exe", "sorvane.exe"},
      {"a\\b/c", "c"},
  };
  for (const auto& [argv0, name] : cases) {
    ProcessOptions options;
    options.argv0 = argv0;
    const ProcessResult r = runSorvane({}, options);
    EXPECT_EQ(r.err.substr(0, r.err.find(':')), name) << argv0;
  }
}

TEST(Arguments, ListFileThatCannotBeOpened) {
  TempDir dir;
  struct Case {
    std::string path;
    std::string err;
  };
  const Case cases[] = {
      {"nosuch.txt", report("nosuch.txt: openFile: does not exist (No such file or directory)\n")},
      {"", report(": openFile: does not exist (No such file or directory)\n")},
      {".", report(".: openFile: " + expectedDirectoryOpenFailure() + "\n")},
      {"no/such/dir.txt",
       report("no/such/dir.txt: openFile: does not exist (No such file or directory)\n")},
  };
  for (const Case& c : cases) {
    const ProcessResult r =
        runSorvane({c.path, "out", "ignored", "words"}, inDirectory(dir.path()));
    EXPECT_EQ(r.exitStatus, 1) << c.path;
    EXPECT_EQ(r.err, c.err) << c.path;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(exists(dir / "out")) << c.path;
  }
}

TEST(Arguments, BackslashInTheListFileWordIsPartOfItsName) {
  if (targetIsWindows()) GTEST_SKIP() << "a backslash separates directories in a Windows path";
  TempDir dir;
  writeFile(dir / "a\\b.txt", "0\n");
  const ProcessResult r = runSorvane({"a\\b.txt", "out"}, inDirectory(dir.path()));
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "Done!\r\n");
}

TEST(Arguments, UndecodableArgumentBytesSurviveIntoTheReport) {
  if (targetIsWindows())
    GTEST_SKIP() << "Wine decodes the argument bytes into the UTF-16 command line";
  TempDir dir;
  const std::string word = "caf\xE9.txt";  // Latin-1, not UTF-8
  const ProcessResult r =
      runSorvane({word, "out"}, inDirectory(dir.path(), {{"LC_ALL", "C.UTF-8"}}));
  EXPECT_EQ(r.err, report(word + ": openFile: does not exist (No such file or directory)\n"));
}

}  // namespace
}  // namespace sorvane::testing
