/*
 * Drives a LineReader over in-memory bytes and checks which lines it yields, how far it reads for
 * each and how it fails. Bytes pass from a FakeFile through a decoder and come out as trimmed,
 * non-blank lines, one per call of next, until next returns false or throws. The FileTrace of each
 * case is declared before the reader because the file writes to it even while being destroyed.
 * Lines ahead of a fault must still be handed out, and the file must be closed once its end has
 * been reached.
 */
#include "listfile/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fakes.h"
#include "platform/system_error.h"

namespace sorvane::testing {
namespace {

const char kInvalid[] = "list.txt: hGetContents: invalid argument (invalid byte sequence)";

// The file keeps a reference to the trace, so the caller must keep the trace alive for as long as
// the reader exists.
std::unique_ptr<LineReader> makeReader(const std::string& bytes, FileTrace& trace, size_t readSize,
                                       std::unique_ptr<Decoder> decoder) {
  return std::make_unique<LineReader>(std::make_unique<FakeFile>(bytes, trace, readSize),
                                      std::move(decoder), "list.txt");
}

std::vector<std::string> allLines(LineReader& reader) {
  std::vector<std::string> lines;
  std::string line;
  // The guard stops after 100000 lines, so a reader that never reports its end gives a failed
  // comparison instead of a hang.
  for (int guard = 0; guard < 100000 && reader.next(line); ++guard) lines.push_back(line);
  return lines;
}

// Every case is read with several read sizes, so that line ends, CR LF pairs and
// multi-byte sequences fall across block edges.
TEST(LineReader, LinesTrimmedAndBlankLinesDropped) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  // Only LF ends a line. A CR counts as a blank at the end of a line, so "a b \t\r\r\n" loses both
  // of its CRs, while the one inside "a\rb\r\n" stays. By the same rule "1\r2\r3\r" is a single
  // line that loses just its last CR.
  const Case cases[] = {
      {"empty text", "", {}},
      {"blank lines only", "\n\n  \n\t\r\n\r\n \t \r", {}},
      {"LF ends", "a\nb\n", {"a", "b"}},
      {"CR LF ends", "a\r\nb\r\n", {"a", "b"}},
      {"last line without LF", "a\nb", {"a", "b"}},
      {"trimmed both sides", "  \t a b \t\r\r\n", {"a b"}},
      {"inner CR kept", "a\rb\r\n", {"a\rb"}},
      {"CR-only line ends make one line", "1\r2\r3\r", {"1\r2\r3"}},
      {"blank lines anywhere", "\n3\n\na\n   \nb\nc\nd\n\n", {"3", "a", "b", "c", "d"}},
      {"vertical tab, form feed, no-break space are not blank",
       "\v\n\f\n\xC2\xA0\n",
       {"\v", "\f", "\xC2\xA0"}},
      {"byte-order mark is a character",
       "\xEF\xBB\xBF"
       "1\n",
       {"\xEF\xBB\xBF"
        "1"}},
      {"multi-byte characters",
       "\xC3\xA9t\xC3\xA9\n\xF0\x9F\x98\x80\n",
       {"\xC3\xA9t\xC3\xA9", "\xF0\x9F\x98\x80"}},
      {"NUL is a character", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
  };
  for (const Case& c : cases) {
    for (size_t readSize : {1, 2, 3, 8096}) {
      FileTrace trace;
      auto reader = makeReader(c.bytes, trace, readSize, std::make_unique<Utf8Decoder>());
      EXPECT_EQ(allLines(*reader), c.lines) << c.name << ", reads of " << readSize;
      EXPECT_TRUE(trace.endSeen) << c.name;
      EXPECT_TRUE(trace.closed) << c.name << ": the file stays open after its end";
    }
  }
}

TEST(LineReader, CrLfAcrossDecodingStepAndBlockEdges) {
  struct Case {
    const char* name;
    size_t before;  // characters before the CR LF
  };
  // A decoding step yields 2048 characters and a block holds 8096 bytes: the CR
  // ends one, the LF begins the next.
  const Case cases[] = {
      {"decoding step edge", 2047}, {"block edge", 8095}, {"second block edge", 16191}};
  // The sums put the CR last in its piece: 2047 + 1 = 2048, 8095 + 1 = 8096 and 16191 + 1 = 2 *
  // 8096. The reader can't tell there whether the CR is inner text or a trailing blank until it
  // has seen the LF in the next piece.
  for (const Case& c : cases) {
    const std::string first(c.before, 'a');
    FileTrace trace;
    auto reader = makeReader(first + "\r\nb\r\n", trace, 8096, std::make_unique<ByteDecoder>());
    EXPECT_EQ(allLines(*reader), (std::vector<std::string>{first, "b"})) << c.name;
  }
}

TEST(LineReader, ReadsWholeBlocks) {
  FileTrace trace;
  // The file would hand out up to 100000 bytes at once, so the limit of 8096 checked below can
  // come only from the reader. The 20001 bytes then need at least three reads, and the line must
  // be joined from their parts.
  auto reader =
      makeReader(std::string(20000, 'x') + "\n", trace, 100000, std::make_unique<ByteDecoder>());
  std::string line;
  ASSERT_TRUE(reader->next(line));
  EXPECT_EQ(line.size(), 20000u);
  EXPECT_EQ(trace.largestAsk, 8096u);
}

TEST(LineReader, ReadsOnlyUpToTheLineAskedFor) {
  FileTrace trace;
  auto reader = makeReader("ab\n\ncd\nef\n", trace, 1, std::make_unique<ByteDecoder>());
  std::string line;
  ASSERT_TRUE(reader->next(line));
  EXPECT_EQ(trace.delivered, 3u);
  // The second line costs four bytes, the blank line's LF and "cd\n", which takes the count from 3
  // to 7. The third adds "ef\n" and reaches 10, the size of the file, yet the end is not seen
  // until a further call asks for more.
  ASSERT_TRUE(reader->next(line));
  EXPECT_EQ(trace.delivered, 7u);
  ASSERT_TRUE(reader->next(line));
  EXPECT_EQ(trace.delivered, 10u);
  EXPECT_FALSE(trace.endSeen);
  EXPECT_FALSE(reader->next(line));
  EXPECT_TRUE(trace.endSeen);
}

// A fault is raised only when the text at its position is needed: the lines
// before it come out as usual.
TEST(LineReader, UndecodableTextFailsWhenReached) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> before;
  };
  // A fault spoils the whole line it stands in: in "a\nb\xC3" the "b" is never returned, because
  // its line can't be finished. The decoder refuses \xC0 as a lead byte, \xED\xA0\x80 because it
  // gives the surrogate 0xD800, and \xF4\x90\x80\x80 because it gives 0x110000.
  const Case cases[] = {
      {"in the first line", "a\xFF\nb\n", {}},
      {"in the third line", "a\n\nb\nc\xC0\x80\n", {"a", "b"}},
      {"after the last line", "a\nb\n\xFF", {"a", "b"}},
      {"in a blank stretch after the last line", "a\n \n \xED\xA0\x80\n", {"a"}},
      {"cut multi-byte sequence at the end", "a\nb\xC3", {"a"}},
      {"cut four-byte sequence at the end", "a\n\xF0\x9F\x98", {"a"}},
      {"value above U+10FFFF", "a\n\xF4\x90\x80\x80\n", {"a"}},
  };
  for (const Case& c : cases) {
    for (size_t readSize : {1, 8096}) {
      FileTrace trace;
      auto reader = makeReader(c.bytes, trace, readSize, std::make_unique<Utf8Decoder>());
      std::string line;
      // A missing line ends only this combination of case and read size; the loops go on with the
      // others, which a fatal assertion would cut short.
      bool gotEach = true;
      for (const std::string& expected : c.before) {
        gotEach = reader->next(line);
        EXPECT_TRUE(gotEach) << c.name;
        if (!gotEach) break;
        EXPECT_EQ(line, expected) << c.name;
      }
      if (!gotEach) continue;
      // The second round checks that the failure is kept: calling next again must throw the same
      // text, not return false as if the file had ended.
      for (int again = 0; again < 2; ++again) {
        try {
          reader->next(line);
          ADD_FAILURE() << c.name << ": no failure";
        } catch (const Failure& failure) {
          EXPECT_EQ(failure.text(), kInvalid) << c.name;
          EXPECT_EQ(failure.kind(), FailureKind::kIo) << c.name;
        }
      }
      EXPECT_TRUE(trace.closed) << c.name;
    }
  }
}

TEST(LineReader, ReadAndConversionErrorsFailWhenReached) {
  const int code = invalidArgumentErrorCode();
  const std::string expected = systemFailureText(std::string("list.txt"), "hGetContents", code);
  {
    FileTrace trace;
    // The error sits at byte 3, so the first read is cut to "a\nb" and the second one fails. The
    // "b" already read must not come out as a line.
    LineReader reader(std::make_unique<FakeFile>("a\nbc\n", trace, 8096, 3, code),
                      std::make_unique<ByteDecoder>(), "list.txt");
    std::string line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "a");
    try {
      reader.next(line);
      ADD_FAILURE() << "read error: no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.text(), expected) << "read error";
    }
    EXPECT_TRUE(trace.closed);
  }
  {
    FileTrace trace;
    // Here the file reads without error and the decoder reports the code on reaching \xFE. The
    // expected text is the same as for the read error, so both paths must build their message from
    // the code in the same way.
    LineReader reader(std::make_unique<FakeFile>("a\nb\xFE\n", trace, 8096),
                      std::make_unique<ByteDecoder>("", code), "list.txt");
    std::string line;
    ASSERT_TRUE(reader.next(line));
    EXPECT_EQ(line, "a");
    try {
      reader.next(line);
      ADD_FAILURE() << "conversion error: no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.text(), expected) << "conversion error";
    }
  }
}

}  // namespace
}  // namespace sorvane::testing
