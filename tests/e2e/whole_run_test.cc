// Whole runs against a real web server (nginx on 127.0.0.1): every output file is
// compared with its source byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "support/nginx.h"
#include "support/process.h"
#include "support/target.h"
#include "support/temp_dir.h"

namespace sorvane::testing {
namespace {

// The site and the nginx server that serves it are made once for the suite, and the tests only
// read them. Each test has its own `dir`, in which the program runs and leaves its output, so one
// test's files can't satisfy or upset another's checks.
class WholeRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    site_ = std::make_unique<TempDir>();
    std::string binary;
    // One mebibyte whose byte i is bits 3 to 10 of i * 7919: 0x00, 0xDD, 0xBB and so on. The
    // factor is odd, so every 2048 bytes hold each byte value eight times, NUL, CR and LF among
    // them. The product wraps at 32 bits, which leaves these low bits as they are.
    for (unsigned i = 0; i < 1u << 20; ++i) binary += static_cast<char>((i * 7919u) >> 3);
    // One CR LF and one bare LF, so a translation of line ends in either direction would change
    // the bytes.
    writeFile(*site_ / "small.txt", "small\r\nfile\n");
    writeFile(*site_ / "binary.bin", binary);
    writeFile(*site_ / "empty.txt", "");
    nginx_ = std::make_unique<NginxServer>(site_->path());
  }
  // The server goes first, while the directory it serves from still exists.
  static void TearDownTestSuite() {
    nginx_.reset();
    site_.reset();
  }
  // A skip in SetUp keeps the test body from running, so the tests use prefix() without asking
  // whether the server is up.
  void SetUp() override {
    if (!nginx_->running()) GTEST_SKIP() << nginx_->why();
  }

  // The list holds a count, that many URLs, then the suffixes to append to each URL. The program
  // runs inside `dir`, so a relative `out` lands there and reports show the short relative paths
  // that the tests expect.
  ProcessResult run(const std::string& list, const std::string& out) {
    writeFile(dir / "list.txt", list);
    return runSorvane({"list.txt", out}, inDirectory(dir.path()));
  }
  std::string site(const std::string& name) { return readFile(*site_ / name); }
  std::string prefix() { return nginx_->url("/"); }

  static inline std::unique_ptr<TempDir> site_;
  static inline std::unique_ptr<NginxServer> nginx_;
  TempDir dir;
};

TEST_F(WholeRun, WritesEveryBodyIntoANestedDirectory) {
  // Two URLs times four suffixes make eight files. The number runs on from one URL to the next:
  // 000 to 003 come from the first, 004 to 007 from the second, whose "/./" path must reach the
  // same files.
  const ProcessResult r = run("2\n" + prefix() + "\n" + prefix() +
                                  "./\n"
                                  "small.txt\nbinary.bin\nempty.txt\nmissing.txt\n",
                              "a/b/c");
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "Done!\r\n");
  EXPECT_EQ(r.err, "");
  const std::string out = dir / "a/b/c/";
  EXPECT_EQ(readFile(out + "000_small.txt"), site("small.txt"));
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both mebibyte strings on a mismatch.
  EXPECT_TRUE(readFile(out + "001_binary.bin") == site("binary.bin"));
  EXPECT_EQ(readFile(out + "002_empty.txt"), "");
  // A missing page is no failure: the body of the 404 answer is stored like any other, and the
  // exit status stays 0.
  EXPECT_NE(readFile(out + "003_missing.txt").find("404"), std::string::npos);
  EXPECT_EQ(readFile(out + "004_small.txt"), site("small.txt"));
  EXPECT_TRUE(readFile(out + "005_binary.bin") == site("binary.bin"));
  // Counting the entries covers the files not read above and shows that nothing else was left
  // beside them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(out),
                          std::filesystem::directory_iterator()),
            8);
}

TEST_F(WholeRun, ReusesAnExistingDirectory) {
  std::filesystem::create_directories(dir / "out");
  // Far longer than the 12 bytes of small.txt, so a file overwritten without being truncated would
  // keep a tail of 'o'.
  writeFile(dir / "out/000_small.txt", std::string(100000, 'o'));
  writeFile(dir / "out/other", "untouched");
  const ProcessResult r = run("1\n" + prefix() + "\nsmall.txt\n", "out");
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(readFile(dir / "out/000_small.txt"), site("small.txt"));
  EXPECT_EQ(readFile(dir / "out/other"), "untouched");
}

TEST_F(WholeRun, DotSegmentsInTheDirectoryWord) {
  // A POSIX system resolves "x/.." by passing through x, so x has to exist.
  std::filesystem::create_directories(dir / "x");
  const ProcessResult r = run("1\n" + prefix() + "\nsmall.txt\n", "./x/../y");
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(readFile(dir / "y/000_small.txt"), site("small.txt"));
}

TEST_F(WholeRun, OutputFailures) {
  writeFile(dir / "file", "in the way");
  // Both cases that run into the file report "file": for "file/sub" the report names the parent,
  // not the word as given.
  const std::string fileInTheWay = report("CreateDirectory \"file\": already exists (" +
                                          expectedDirectoryExistsMessage() + ")\n");
  struct Case {
    const char* name;
    std::string suffixes;
    std::string out;
    std::string err;
  };
  const Case cases[] = {
      {"directory word names a file", "small.txt\n", "file", fileInTheWay},
      {"parent is a file", "small.txt\n", "file/sub", fileInTheWay},
      {"suffix with a missing subdirectory", "small.txt\nsub/small.txt\nempty.txt\n", "out",
       report("out/001_sub/small.txt: openBinaryFile: does not exist (No such file or "
              "directory)\n")},
  };
  for (const Case& c : cases) {
    const ProcessResult r = run("1\n" + prefix() + "\n" + c.suffixes, c.out);
    EXPECT_EQ(r.exitStatus, 1) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_EQ(r.out, "") << c.name;
  }
  // Left by the last case: the file before the failing one is written, the one after it is not.
  // The suffix "sub/small.txt" fails because its slash turns "001_sub" into a directory that
  // nobody made.
  EXPECT_EQ(readFile(dir / "out/000_small.txt"), site("small.txt"));
  EXPECT_FALSE(exists(dir / "out/002_empty.txt"));
}

// An empty word (an unset shell variable, say) names no directory: the run
// fails where the directory is made, and nothing lands in the root.
TEST_F(WholeRun, EmptyDirectoryWordWritesNoFile) {
  // Named after the test's own directory, so that no other file can be mistaken for it.
  const std::string suffix = std::filesystem::path(dir.path()).filename().string();
  const ProcessResult r = run("1\n" + prefix() + "\n" + suffix + "\n", "");
  // With an empty word the output path would begin at "/". The result is noted and the stray file
  // removed before the check, so even a failing run leaves the root as it was.
  const bool inRoot = exists("/000_" + suffix);
  if (inRoot) std::filesystem::remove("/000_" + suffix);
  EXPECT_FALSE(inRoot);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err, report("CreateDirectory \"\": does not exist (" + expectedPathNotFoundMessage() +
                          ")\n"));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()),
            1)
      << "only the list file";
}

// A write past the file-size limit fails like any other write, with its
// report, instead of the signal ending the process. The files before it are
// complete, the one being written is cut short under its name, later ones are
// not written.
TEST_F(WholeRun, FileSizeLimitEndsTheRunWithAReport) {
  if (targetIsWindows()) GTEST_SKIP() << "Windows has no file-size limit of a process";
  writeFile(dir / "list.txt", "1\n" + prefix() + "\nsmall.txt\nbinary.bin\nempty.txt\n");
  ProcessOptions options = inDirectory(dir.path());
  // 65536 bytes: small.txt fits, while binary.bin with its 1048576 bytes crosses the limit
  // partway.
  options.fileSizeLimit = 64 << 10;
  const ProcessResult r = runSorvane({"list.txt", "out"}, options);
  EXPECT_EQ(r.signal, 0);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err, report("out/001_binary.bin: hPutBuf: permission denied (File too large)\n"));
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(readFile(dir / "out/000_small.txt"), site("small.txt"));
  EXPECT_TRUE(readFile(dir / "out/001_binary.bin") == site("binary.bin").substr(0, 64 << 10));
  EXPECT_FALSE(exists(dir / "out/002_empty.txt"));
}

// In a double-byte locale the second byte of a character may be 0x5C: 表 is
// 95 5C in Shift_JIS. Only the character "\" separates, never such a byte.
TEST_F(WholeRun, TrailByteOfADoubleByteCharacterIsNoSeparator) {
  if (targetIsWindows())
    GTEST_SKIP() << "the Windows build takes its words as UTF-16, never as locale bytes";
  const std::string charmap = "/usr/share/i18n/charmaps/SHIFT_JIS.gz";
  const std::string source = "/usr/share/i18n/locales/ja_JP";
  if (!exists(charmap) || !exists(source)) {
    GTEST_SKIP() << "no Shift_JIS locale sources (" << charmap << ", " << source
                 << "); the Debian package locales has them";
  }
  TempDir locales;
  const ProcessResult built =
      runProcess("/usr/bin/localedef",
                 {"--no-warnings=ascii", "-i", "ja_JP", "-f", "SHIFT_JIS", locales / "ja_JP.SJIS"});
  if (built.exitStatus != 0) GTEST_SKIP() << "localedef built no ja_JP.SJIS: " << built.err;

  // One character in Shift_JIS, but two bytes, the second equal to an ASCII backslash.
  const std::string word = "\x95\x5C";
  writeFile(dir / "list.txt", "1\n" + prefix() + "\nsmall.txt\n");
  // LOCPATH makes the C library look for the locale just built, so it needn't be installed on the
  // system.
  const ProcessResult r =
      runSorvane({"list.txt", word},
                 inDirectory(dir.path(), {{"LOCPATH", locales.path()}, {"LC_ALL", "ja_JP.SJIS"}}));
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_FALSE(exists(dir / "\x95")) << "the word was cut at its 0x5C byte";
  EXPECT_EQ(readFile(dir / (word + "/000_small.txt")), site("small.txt"));
}

TEST_F(WholeRun, ThousandAndOneUrlsDropThePaddingAtAThousand) {
  // Numbers start at 0, so 1001 URLs are needed to reach 1000. The empty file keeps that many
  // downloads small.
  std::string list = "1001\n";
  for (int i = 0; i < 1001; ++i) list += prefix() + "\n";
  list += "empty.txt\n";
  const ProcessResult r = run(list, "out");
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_TRUE(exists(dir / "out/000_empty.txt"));
  EXPECT_TRUE(exists(dir / "out/999_empty.txt"));
  EXPECT_TRUE(exists(dir / "out/1000_empty.txt"));
  // Would exist if the padding followed the width of the highest number instead of staying at
  // three digits.
  EXPECT_FALSE(exists(dir / "out/0999_empty.txt"));
}

TEST_F(WholeRun, FailureDuringDownloadsLeavesNoDirectory) {
  const ProcessResult r = run("1\n" + prefix() + "\nsmall.txt\nhttps-is-next\n", "out");
  ASSERT_EQ(r.exitStatus, 0) << r.err;  // a 404 is a body
  // The https URL comes second, after one that works. Not even the parent "fresh" may exist
  // afterwards, so no directory may be made before the failure.
  const ProcessResult failing =
      run("2\n" + prefix() + "\nhttps://127.0.0.1/\nsmall.txt\n", "fresh/out");
  EXPECT_EQ(failing.exitStatus, 1);
  EXPECT_EQ(failing.err, report("user error (https not supported)\n"));
  EXPECT_FALSE(exists(dir / "fresh"));
}

TEST_F(WholeRun, CountOfZeroStillCreatesTheDirectory) {
  // With a count of 0 the next line is a suffix, not a URL, so its text is never parsed as one. No
  // URLs means no files, yet the run succeeds.
  const ProcessResult r = run("0\nnot a url at all\n", "out");
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "Done!\r\n");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "out"));
}

}  // namespace
}  // namespace sorvane::testing
