/*
 * Checks how a ListFile splits its text into a count line, that many prefixes and the remaining
 * lines as suffixes, and how little it reads to answer each request. Opening reads nothing; the
 * first request parses the count and, if it is positive, reads the prefixes and the first suffix.
 * Later suffixes are read when asked for, and suffixes() runs to the end of the file. Faults in
 * the head therefore surface at the first request, whichever method makes it, while a fault in a
 * later suffix waits until that suffix is needed.
 */
#include "listfile/list_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"

namespace sorvane::testing {
namespace {

// The trailing newline belongs to the expected text, since the failure text is compared as a
// whole.
const char kNoCountLine[] =
    "sorvane:(39,1)-(40,45): Non-exhaustive patterns in function splitURLs\n";
const char kNoParse[] = "Prelude.read: no parse";
const char kInvalid[] = "list.txt: hGetContents: invalid argument (invalid byte sequence)";

std::vector<std::string> toVector(const LineList& lines) {
  return std::vector<std::string>(lines.begin(), lines.end());
}

// Holds one open list together with the trace of its file. A test may call open several times;
// each call replaces both, so a reference returned earlier is then no longer valid.
class ListFileTest : public ::testing::Test {
 protected:
  // Reads come one byte at a time, so trace.delivered tells exactly how far the
  // list had to be read.
  ListFile& open(const std::string& bytes) {
    // The old list has to go before the trace is cleared: destroying its file sets trace.closed,
    // which would otherwise mark the new file as closed from the start.
    list.reset();
    trace = FileTrace();
    list = std::make_unique<ListFile>(std::make_unique<FakeFile>(bytes, trace, 1),
                                      std::make_unique<ByteDecoder>(), "list.txt");
    return *list;
  }

  FileTrace trace;
  // Declared after the trace so that it is destroyed first, as the file's destructor still writes
  // to the trace.
  std::unique_ptr<ListFile> list;
};

TEST_F(ListFileTest, SplitsIntoPrefixesAndSuffixes) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> prefixes;
    std::vector<std::string> suffixes;
  };
  // The count is taken modulo 2^64: 18446744073709551617 is 2^64 + 1 and so means 1. When fewer
  // lines follow than the count promises, all of them become prefixes and prefixCount gives their
  // number, 3 rather than 5 for "5\na\nb\nc\n".
  const Case cases[] = {
      {"blank lines change nothing", "3\n\na\n   \nb\nc\nd\n", {"a", "b", "c"}, {"d"}},
      {"blank lines before the count", "\n \r\n2\na\nb\nc\nd\n \n", {"a", "b"}, {"c", "d"}},
      {"CR LF ends", "1\r\nhttp://h/\r\nx.jpg\r\ny.jpg", {"http://h/"}, {"x.jpg", "y.jpg"}},
      {"fewer lines than the count", "5\na\nb\nc\n", {"a", "b", "c"}, {}},
      {"as many lines as the count", "1\na\n", {"a"}, {}},
      {"count and nothing else", "3\n", {}, {}},
      {"hexadecimal count", "0x2\na\nb\nc\n", {"a", "b"}, {"c"}},
      {"count wrapping to 1", "18446744073709551617\na\nb\n", {"a"}, {"b"}},
      {"inner spaces stay", "1\n a b \n c d \n", {"a b"}, {"c d"}},
  };
  for (const Case& c : cases) {
    ListFile& file = open(c.bytes);
    EXPECT_EQ(toVector(file.prefixes()), c.prefixes) << c.name;
    EXPECT_EQ(file.prefixCount(), static_cast<int64_t>(c.prefixes.size())) << c.name;
    EXPECT_EQ(toVector(file.suffixes()), c.suffixes) << c.name;
    EXPECT_TRUE(trace.endSeen) << c.name;
  }
}

TEST_F(ListFileTest, NothingAfterANonPositiveCountIsRead) {
  // The last count is 2^63, which wraps to the lowest negative 64-bit value and so counts as
  // non-positive.
  const char* const cases[] = {"0", "-2", "(-2)", "9223372036854775808"};
  for (const char* count : cases) {
    const std::string countLine = std::string(count) + "\n";
    // The undecodable bytes would make the call fail if anything behind the count line were
    // decoded.
    ListFile& file = open(countLine + "a\n\x81\x81\nb\n");
    EXPECT_EQ(file.prefixCount(), 0) << count;
    EXPECT_TRUE(file.suffixes().empty()) << count;
    EXPECT_FALSE(file.hasSuffix(0)) << count;
    EXPECT_EQ(trace.delivered, countLine.size()) << count;
    EXPECT_FALSE(trace.closed) << count;
  }
}

TEST_F(ListFileTest, FirstRequestReadsPrefixesAndFirstSuffix) {
  // The head includes the first suffix line, with its outer blanks and LF: 2 + 2 + 1 + 2 + 6 = 13
  // bytes. Asking for suffix 1 then adds the three bytes of "s2\n".
  const std::string head = "2\nA\n\nB\n  s1 \n";
  ListFile& file = open(head + "s2\ns3\n");
  EXPECT_EQ(trace.delivered, 0u) << "opening reads nothing";
  EXPECT_EQ(file.prefixCount(), 2);
  EXPECT_EQ(trace.delivered, head.size());
  ASSERT_TRUE(file.hasSuffix(0));
  EXPECT_EQ(file.suffix(0), "s1");
  EXPECT_EQ(trace.delivered, head.size());
  ASSERT_TRUE(file.hasSuffix(1));
  EXPECT_EQ(trace.delivered, head.size() + 3);
  EXPECT_EQ(toVector(file.suffixes()), (std::vector<std::string>{"s1", "s2", "s3"}));
  EXPECT_TRUE(trace.endSeen);
  EXPECT_TRUE(trace.closed);
}

TEST_F(ListFileTest, FailuresOfTheHead) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
    FailureKind kind;
  };
  // The order of the steps decides which failure wins. "2.0" fails to parse before the bad byte on
  // the next line is read, but "1\x81" can't be decoded and so never gets to the parser. A bad
  // first suffix, or a bad blank stretch where one is being looked for, fails even prefixCount
  // because the first request reads that far.
  const Case cases[] = {
      {"empty file", "", kNoCountLine, FailureKind::kPattern},
      {"blank lines only", " \t\r\n\n  \r\n", kNoCountLine, FailureKind::kPattern},
      {"count not an integer", "two\na\nb\n", kNoParse, FailureKind::kPlain},
      {"count line of CR-ended lines", "1\ra\rb\r", kNoParse, FailureKind::kPlain},
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "1\na\nb\n",
       kNoParse, FailureKind::kPlain},
      {"count read before undecodable later text", "2.0\n\x81\n", kNoParse, FailureKind::kPlain},
      {"undecodable count line", "1\x81\na\nb\n", kInvalid, FailureKind::kIo},
      {"undecodable before the count line", "\n\x81\n1\na\nb\n", kInvalid, FailureKind::kIo},
      {"undecodable prefix", "1\na\x81\nb\n", kInvalid, FailureKind::kIo},
      {"undecodable first suffix", "1\na\nb\x81\n", kInvalid, FailureKind::kIo},
      {"undecodable blank stretch after the prefixes", "1\na\n \x81", kInvalid, FailureKind::kIo},
  };
  for (const Case& c : cases) {
    ListFile& file = open(c.bytes);
    // Asking twice checks that a failed head stays failed and doesn't turn into an empty list.
    for (int again = 0; again < 2; ++again) {
      try {
        file.prefixCount();
        ADD_FAILURE() << c.name << ": no failure";
      } catch (const Failure& failure) {
        EXPECT_EQ(failure.text(), c.text) << c.name;
        EXPECT_EQ(failure.kind(), c.kind) << c.name;
      }
    }
  }
}

TEST_F(ListFileTest, LongLinesAmongShortOnes) {
  const std::string longPrefix(3 << 20, 'p'), longSuffix((1 << 20) + 1, 's');
  // This test needs a trace of its own because the fixture's open reads byte by byte, which would
  // take over four million reads here.
  FileTrace bigReads;
  ListFile file(std::make_unique<FakeFile>("2\n" + longPrefix + "\nq\n" + longSuffix + "\n t \n",
                                           bigReads, 8096),
                std::make_unique<ByteDecoder>(), "list.txt");
  EXPECT_EQ(toVector(file.prefixes()), (std::vector<std::string>{longPrefix, "q"}));
  EXPECT_EQ(toVector(file.suffixes()), (std::vector<std::string>{longSuffix, "t"}));
}

TEST_F(ListFileTest, NoCountLineIsFoundAfterTheWholeFile) {
  ListFile& file = open("\n  \n\t\n");
  EXPECT_THROW(file.prefixes(), Failure);
  EXPECT_TRUE(trace.endSeen);
}

TEST_F(ListFileTest, NoParseIsRaisedBeforeAnyLaterLineIsRead) {
  ListFile& file = open("x1\na\nb\n");
  EXPECT_THROW(file.hasSuffix(0), Failure);
  // Three bytes are the count line "x1\n" alone.
  EXPECT_EQ(trace.delivered, 3u);
}

TEST_F(ListFileTest, UndecodableSuffixFailsWhenAskedFor) {
  ListFile& file = open("1\nP\ns1\ns2\ns3\x81\n");
  ASSERT_TRUE(file.hasSuffix(0));
  ASSERT_TRUE(file.hasSuffix(1));
  EXPECT_EQ(file.suffix(1), "s2");
  try {
    // The call has to throw; returning false would pass the damaged line off as the end of the
    // list.
    file.hasSuffix(2);
    ADD_FAILURE() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.text(), kInvalid);
  }
}

}  // namespace
}  // namespace sorvane::testing
