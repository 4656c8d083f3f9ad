// Faults of the list file through the real binary: which report, and when.

#include <gtest/gtest.h>

#include "support/process.h"
#include "support/scripted_server.h"
#include "support/target.h"
#include "support/temp_dir.h"

namespace sorvane::testing {
namespace {

class ListFileRun : public ::testing::Test {
 protected:
  ProcessResult run(const std::string& bytes, uint32_t codePage = 65001) {
    writeFile(dir / "list.txt", bytes);
    return runSorvane({"list.txt", "out"},
                      inDirectory(dir.path(), codePageEnvironment(codePage).value()));
  }

  TempDir dir;
};

TEST_F(ListFileRun, FaultsFoundBeforeAnyDownload) {
  ScriptedServer server(respondWith(okResponse("x")));
  const std::string url = server.url("/");
  const std::string noCountLine =
      report("sorvane:(39,1)-(40,45): Non-exhaustive patterns in function splitURLs\n\n");
  const std::string noParse = report("Prelude.read: no parse\n");
  const std::string undecodable =
      report("list.txt: hGetContents: invalid argument (invalid byte sequence)\n");
  struct Case {
    const char* name;
    std::string bytes;
    std::string err;
  };
  const Case cases[] = {
      {"empty file", "", noCountLine},
      {"blank lines only", " \t\r\n\n  \r\n", noCountLine},
      {"count not an integer", "two\n" + url + "\na\n", noParse},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "1\n" +
           url + "\na\n",
       noParse},
      {"undecodable count line", "1\xFF\n" + url + "\na\n", undecodable},
      {"undecodable prefix", "1\n" + url + "\xC0\x80\na\n", undecodable},
  };
  for (const Case& c : cases) {
    const ProcessResult r = run(c.bytes);
    EXPECT_EQ(r.exitStatus, 1) << c.name;
    EXPECT_EQ(r.err, c.err) << c.name;
    EXPECT_FALSE(exists(dir / "out")) << c.name;
  }
  EXPECT_EQ(server.connections(), 0);
}

TEST_F(ListFileRun, UndecodableThirdSuffixSurfacesAfterTwoDownloads) {
  ScriptedServer server(respondWith(okResponse("x")));
  const ProcessResult r = run("1\n" + server.url("/") + "\ns1\ns2\ns3\x81\n", 1252);
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err, report("list.txt: hGetContents: invalid argument (invalid byte sequence)\n"));
  EXPECT_EQ(server.requests(2).size(), 2u);
  EXPECT_FALSE(exists(dir / "out"));
}

TEST_F(ListFileRun, NothingAfterACountOfZeroIsRead) {
  const ProcessResult r = run("0\n\x81\x81 never decoded\n", 1252);
  EXPECT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(r.out, "Done!\r\n");
}

TEST_F(ListFileRun, CodePagesDecodeTheList) {
  if (!codePageEnvironment(1200))
    GTEST_SKIP() << "no Windows locale has UTF-16 for its ANSI code page";
  ScriptedServer server(respondWith(okResponse("x")));
  const std::string text = "1\r\n" + server.url("/") + "\r\nsuffix\r\n";
  std::string utf16;
  for (char c : text) utf16 += std::string{c, '\0'};
  const ProcessResult r = run(utf16, 1200);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(readFile(dir / "out/000_suffix"), "x");
  EXPECT_EQ(server.requests(1).at(0).find("GET /suffix HTTP/1.1\r\n"), 0u);
}

TEST_F(ListFileRun, ReportsAreEncodedInTheCodePage) {
  // A list file name with a character that code page 1252 has (e-acute, 0xE9)
  // and one it has not (a CJK character): the report keeps the first, drops the second.
  const std::string name = "caf\xC3\xA9\xE4\xB8\xAD.txt";
  std::map<std::string, std::string> env = codePageEnvironment(1252).value();
  env["LC_ALL"] = "C.UTF-8";
  const ProcessResult r = runSorvane({name, "out"}, inDirectory(dir.path(), env));
  EXPECT_EQ(r.err, report("caf\xE9.txt: openFile: does not exist (No such file or directory)\n"));
}

}  // namespace
}  // namespace sorvane::testing
