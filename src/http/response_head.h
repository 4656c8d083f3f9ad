#pragma once

// The pure parts of reading a response head: what a status code decides, the
// header lines, and the size line of a chunk.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

enum class StatusDecision {
  kDone,          // an empty body; nothing more is read
  kInterim,       // skipped; the next head follows
  kRepeat,        // the request is written again; the next head follows
  kBody,          // the body follows in the framing of the headers
  kUnrecognised,  // not a status this client knows
};

// The decision for the status code word as sent. A code that is not three
// characters, or lacks a hexadecimal digit where the decision needs one, is
// unrecognised.
StatusDecision decideStatus(std::string_view code);

// The code as the unrecognised-code message shows it: three hexadecimal digits in
// lower case, or any other code as the server sent it (UTF-8 text).
std::string shownStatusCode(std::string_view code);

struct ResponseHeader {
  std::string name;   // as written before the first colon
  std::string value;  // trimmed of white space
  bool operator==(const ResponseHeader&) const = default;
};

// Joins the header lines of a head, taken one at a time as they are read, into
// whole header texts: a line that begins with a space or a TAB continues the one
// before it. Holds only the header being joined, so that a head of many lines
// costs no more than its longest header.
class HeaderJoiner {
 public:
  // Takes `line` (as read, line end included). True when it starts a new header
  // and so completes the one before, whose joined text `line` then holds.
  bool add(std::string& line);
  // Ends the head: true when a header was still being joined; `line` gets its text.
  bool finish(std::string& line);

 private:
  std::string joined_;
  bool joining_ = false;
};

// The header that a joined header text holds (TAB, CR and LF read as spaces), or
// nothing when the text has no colon.
std::optional<ResponseHeader> headerOf(std::string_view joined);

// True for a line that is exactly CR LF or LF.
bool isLineTerminator(std::string_view line);

// The size of a chunk from its size line: the hexadecimal digits at its very
// start, held at INT64_MAX when larger; nothing when the line does not start
// with one.
std::optional<int64_t> chunkSize(std::string_view line);

}  // namespace sorvane
