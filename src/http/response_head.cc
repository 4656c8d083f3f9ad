/*
 * Turns the raw text of a response head into decisions and values, with no input or output of its
 * own. readResponse() drives it: the second word of the status line goes to decideStatus(), the
 * lines after it to a HeaderJoiner, completed header texts to headerOf(), and the size lines of a
 * chunked body to chunkSize(). The joiner alone carries state between calls; it needs the lines in
 * order and finish() after the last.
 */
#include "http/response_head.h"

#include <utility>

#include "http/head_text.h"
#include "text/digits.h"

namespace sorvane {

namespace {

int hexValue(char c) { return digitValue(static_cast<unsigned char>(c), 16); }

bool isDoneCode(int d2, int d3) { return d2 == 0 && (d3 == 4 || d3 == 5); }

// `text` with each TAB, CR and LF made a space.
std::string spaced(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  }
  return out;
}

}  // namespace

StatusDecision decideStatus(std::string_view code) {
  if (code.size() != 3) return StatusDecision::kUnrecognised;
  const int d1 = hexValue(code[0]);
  if (d1 < 1 || d1 > 5) return StatusDecision::kUnrecognised;
  if (d1 == 5) return StatusDecision::kBody;
  const int d2 = hexValue(code[1]);
  if (d2 < 0) return StatusDecision::kUnrecognised;
  // The third character counts just where it can change the outcome: "20x" is unrecognised, but
  // "21x" is kBody, as no code with that start is treated specially.
  const bool needsD3 = (d1 <= 3 && d2 == 0) || (d1 == 4 && d2 == 1);
  const int d3 = hexValue(code[2]);
  if (needsD3 && d3 < 0) return StatusDecision::kUnrecognised;
  switch (d1) {
    case 1: return (d2 == 0 && d3 == 1) ? StatusDecision::kDone : StatusDecision::kInterim;
    case 2:
    case 3: return isDoneCode(d2, d3) ? StatusDecision::kDone : StatusDecision::kBody;
    default: return (d2 == 1 && d3 == 7) ? StatusDecision::kRepeat : StatusDecision::kBody;
  }
}

std::string shownStatusCode(std::string_view code) {
  bool allHex = code.size() == 3;
  for (char c : code) allHex = allHex && hexValue(c) >= 0;
  if (!allHex) return headBytesAsText(code);
  std::string shown;
  for (char c : code) shown += "0123456789abcdef"[hexValue(c)];
  return shown;
}

bool HeaderJoiner::add(std::string& line) {
  const bool continues = !line.empty() && (line[0] == ' ' || line[0] == '\t');
  if (continues && joining_) {
    // The earlier line's end stays in the text, so "A: 1" CR LF continued by TAB "2" yields the
    // value "1", three spaces, "2".
    joined_ += ' ';
    joined_.append(line, 1);
    return false;
  }
  // A continuation with nothing before it starts a header of its own.
  if (continues) line[0] = ' ';
  std::swap(joined_, line);
  return std::exchange(joining_, true);
}

bool HeaderJoiner::finish(std::string& line) {
  std::swap(joined_, line);
  joined_.clear();
  return std::exchange(joining_, false);
}

std::optional<ResponseHeader> headerOf(std::string_view joined) {
  const size_t colon = joined.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  // TAB, CR and LF are head white space, so trimming before they become spaces
  // trims the same.
  return ResponseHeader{spaced(joined.substr(0, colon)),
                        spaced(trimHead(joined.substr(colon + 1)))};
}

bool isLineTerminator(std::string_view line) { return line == "\r\n" || line == "\n"; }

std::optional<int64_t> chunkSize(std::string_view line) {
  if (line.empty() || hexValue(line[0]) < 0) return std::nullopt;
  constexpr int64_t kMax = INT64_MAX;
  int64_t size = 0;
  for (char c : line) {
    const int d = hexValue(c);
    if (d < 0) break;
    // Tested before multiplying, because signed overflow is undefined. "1a;x" gives 1 * 16 + 10 =
    // 26, the ';' ending the number; once held at kMax, further digits leave it there.
    size = size > (kMax - d) / 16 ? kMax : size * 16 + d;
  }
  return size;
}

}  // namespace sorvane
