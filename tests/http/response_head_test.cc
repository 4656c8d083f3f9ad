/*
 * Checks the helpers that give meaning to the text of a response: status codes become decisions,
 * head lines become header pairs, and chunk-size lines become numbers. Header rows go through a
 * small driver that feeds a joiner one line at a time, since a header is complete only once the
 * next line is known not to continue it. The other helpers are called directly on one string. The
 * table checks stream the row's input or name, so a failing row can be found in the output.
 */
#include "http/response_head.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "http/head_text.h"

namespace sorvane {

// Readable failures for header lists.
void PrintTo(const ResponseHeader& h, std::ostream* os) {
  *os << "{\"" << h.name << "\", \"" << h.value << "\"}";
}

namespace {

// The headers of a head's header lines, fed one at a time as the reader does.
std::vector<ResponseHeader> parseHeaderLines(const std::vector<std::string>& lines) {
  std::vector<ResponseHeader> headers;
  // The joiner holds a line back until it knows whether the next one continues it. It takes the
  // new line in text and, when it returns true, leaves the finished line there, so keep has to
  // read text and not line.
  HeaderJoiner joiner;
  std::string text;
  const auto keep = [&] {
    if (std::optional<ResponseHeader> header = headerOf(text)) headers.push_back(*header);
  };
  for (const std::string& line : lines) {
    text = line;
    if (joiner.add(text)) keep();
  }
  // Hands out the line still held when the input stops without a blank line, as in the "first
  // colon splits" row, whose only header would otherwise be lost.
  if (joiner.finish(text)) keep();
  return headers;
}

const char* decisionName(StatusDecision d) {
  switch (d) {
    case StatusDecision::kDone: return "done";
    case StatusDecision::kInterim: return "interim";
    case StatusDecision::kRepeat: return "repeat";
    case StatusDecision::kBody: return "body";
    case StatusDecision::kUnrecognised: return "unrecognised";
  }
  return "?";
}

// A letter is refused only where that place decides the answer: 20Z fails because 200 and 204
// differ in the last digit, while 21Z is a body whatever stands there. In the same way 4Z7 could
// be 417 or 427, but 5ZZ has one answer for its whole class.
TEST(StatusDecision, Table) {
  struct Case {
    std::string code;
    StatusDecision decision;
  };
  using D = StatusDecision;
  // clang-format off
  const Case cases[] = {
      {"101", D::kDone},    {"100", D::kInterim},   {"102", D::kInterim}, {"1A1", D::kInterim},
      {"1ff", D::kInterim}, {"11Z", D::kInterim},   {"200", D::kBody},    {"204", D::kDone},
      {"205", D::kDone},    {"206", D::kBody},      {"2A0", D::kBody},    {"214", D::kBody},
      {"21Z", D::kBody},    {"2ZZ", D::kUnrecognised}, {"20Z", D::kUnrecognised},
      {"300", D::kBody},    {"302", D::kBody},      {"304", D::kDone},    {"305", D::kDone},
      {"30z", D::kUnrecognised}, {"3f5", D::kBody}, {"417", D::kRepeat},  {"404", D::kBody},
      {"407", D::kBody},    {"41a", D::kBody},      {"41Z", D::kUnrecognised},
      {"4Z7", D::kUnrecognised}, {"427", D::kBody}, {"4a7", D::kBody},    {"500", D::kBody},
      {"5ZZ", D::kBody},    {"517", D::kBody},      {"504", D::kBody},    {"000", D::kUnrecognised},
      {"099", D::kUnrecognised}, {"600", D::kUnrecognised}, {"A00", D::kUnrecognised},
      {"f01", D::kUnrecognised}, {"Z00", D::kUnrecognised}, {"20", D::kUnrecognised},
      {"2000", D::kUnrecognised}, {"", D::kUnrecognised}, {"1", D::kUnrecognised},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_STREQ(decisionName(decideStatus(c.code)), decisionName(c.decision)) << c.code;
  }
}

TEST(StatusDecision, ShownCode) {
  EXPECT_EQ(shownStatusCode("600"), "600");
  EXPECT_EQ(shownStatusCode("A00"), "a00");
  EXPECT_EQ(shownStatusCode("B0A"), "b0a");
  EXPECT_EQ(shownStatusCode("099"), "099");
  EXPECT_EQ(shownStatusCode("6Z0"), "6Z0");
  EXPECT_EQ(shownStatusCode("2000"), "2000");
  // The literal is split because a hexadecimal escape would swallow the two zeros after it. Byte
  // 0xE9 is shown as U+00E9, which takes two bytes in UTF-8.
  EXPECT_EQ(shownStatusCode("\xE9"
                            "00"),
            "\xC3\xA9"
            "00");
}

TEST(HeadText, WordsSplitAtEveryHeadSpace) {
  const std::vector<std::string_view> words = headWords(
      " HTTP/1.1\xA0"
      "200\t\vOK  now\r\n");
  ASSERT_EQ(words.size(), 4u);
  EXPECT_EQ(words[0], "HTTP/1.1");
  EXPECT_EQ(words[1], "200");
  EXPECT_EQ(words[2], "OK");
  EXPECT_EQ(words[3], "now");
  EXPECT_TRUE(headWords(" \r\n").empty());
  EXPECT_EQ(trimHead("\xA0 a b \f"), "a b");
  EXPECT_EQ(headBytesAsText("a\xA0\x01"), "a\xC2\xA0\x01");
}

TEST(HeaderLines, Parse) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<ResponseHeader> headers;
  };
  // In a joined line the CR, the LF and the leading tab each count as one space: 1, CR, LF, tab, 2
  // gives three spaces between the digits, while a, LF, space, b gives two. The name keeps its own
  // spaces, so "Content-Length " is a different name.
  const Case cases[] = {
      {"plain", {"Content-Length: 5\r\n", "\r\n"}, {{"Content-Length", "5"}}},
      {"value trimmed, inner space kept", {"X:  a  b \t\r\n", "\n"}, {{"X", "a  b"}}},
      {"first colon splits", {"X: a:b\r\n"}, {{"X", "a:b"}}},
      {"space before colon stays in the name",
       {"Content-Length : 3\r\n"},
       {{"Content-Length ", "3"}}},
      {"no colon dropped", {"garbage\r\n", "Y: 2\r\n", "\r\n"}, {{"Y", "2"}}},
      {"tab continuation", {"X-A: 1\r\n", "\t2\r\n", "\r\n"}, {{"X-A", "1   2"}}},
      {"space continuation", {"X: a\n", " b\n", "  c\n"}, {{"X", "a  b   c"}}},
      {"continuation first", {" X: 1\r\n", "Y: 2\r\n"}, {{" X", "1"}, {"Y", "2"}}},
      {"tab continuation first", {"\tX: 1\r\n"}, {{" X", "1"}}},
      {"continuation brings the colon",
       {"Content-Length\r\n", " : 4\r\n"},
       {{"Content-Length   ", "4"}}},
      {"empty value", {"X:\r\n"}, {{"X", ""}}},
      {"end of stream line", {"X: 1\r\n", ""}, {{"X", "1"}}},
      {"order kept, repeats kept",
       {"A: 1\n", "B: 2\n", "A: 3\n"},
       {{"A", "1"}, {"B", "2"}, {"A", "3"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseHeaderLines(c.lines), c.headers) << c.name;
}

TEST(ChunkSize, Table) {
  struct Case {
    std::string line;
    std::optional<int64_t> size;  // nothing: the line is no size line
  };
  const std::optional<int64_t> none;
  // Hexadecimal digits are read from the first character up to the first other one, so "10 junk"
  // is 16 and a leading space leaves no size. Values past INT64_MAX stop there, but leading zeros
  // do not count towards the overflow.
  const Case cases[] = {
      {"5\r\n", 5},
      {"5;ext=1\r\n", 5},
      {"1a\r\n", 26},
      {"FF\n", 255},
      {"0\r\n", 0},
      {"\r\n", none},
      {"", none},
      {" 5\r\n", none},
      {"x5\r\n", none},
      {"-3\r\n", none},
      {"zz\r\n", none},
      {"10 junk\r\n", 16},
      {"7fffffffffffffff\r\n", INT64_MAX},
      {"8000000000000000\r\n", INT64_MAX},
      {"ffffffffffffffffffff\r\n", INT64_MAX},
      {"000000000000000000001\r\n", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(chunkSize(c.line), c.size) << c.line;
  EXPECT_TRUE(isLineTerminator("\r\n"));
  EXPECT_TRUE(isLineTerminator("\n"));
  // An empty string marks the end of the stream, so it must not pass for a blank line.
  EXPECT_FALSE(isLineTerminator(""));
  EXPECT_FALSE(isLineTerminator("\r"));
  EXPECT_FALSE(isLineTerminator(" \r\n"));
}

}  // namespace
}  // namespace sorvane
