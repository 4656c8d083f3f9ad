// The response reader over a connection whose transport hands out raw response
// bytes in small pieces. The outcome (body or exchange failure) must be that of a
// plain reading of the same bytes held whole in memory; a Content-Length body is
// exactly its length, anything else a failure; memory stays near what was
// received; the transport is used in order (nothing after its close, closed once).
//
// Input: byte 0 sets the piece size and whether the stream ends in a reset
// instead of its end; byte 1 sets the connection's receive size; the rest is
// what the server sends.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "fuzz_support.h"
#include "http/connection.h"
#include "http/content_length.h"
#include "http/head_text.h"
#include "http/response.h"
#include "http/response_head.h"
#include "platform/transport.h"
#include "text/ascii.h"

namespace sorvane::fuzz {
namespace {

// The text readResponse() writes again when a status asks for a repeat. run() does not send it a
// first time itself, so the log holds repeats alone.
constexpr std::string_view kRequest = "GET / HTTP/1.1\r\nConnection: close\r\nHost: h\r\n\r\n";

// Kept outside the transport because the connection takes ownership of that; run() reads both
// fields after the connection is gone.
struct TransportLog {
  std::string sent;
  bool closed = false;
};

class PieceTransport final : public Transport {
 public:
  PieceTransport(std::string_view bytes, size_t piece, int errorAtEnd, TransportLog& log)
      : bytes_(bytes), piece_(piece), errorAtEnd_(errorAtEnd), log_(log) {}

  TransportResult receive(char* buffer, size_t capacity, int) override {
    FUZZ_CHECK(!log_.closed, "receive after close");
    FUZZ_CHECK(capacity > 0, "receive without room");
    const size_t n = std::min({capacity, piece_, bytes_.size() - at_});
    // piece_ is at least 1 and capacity was just checked, so n is 0 only once the bytes are used
    // up. The exchange reports the error on the first such call and a plain end on later ones, as
    // resetNow() does in PlainReading.
    if (n == 0) return {0, std::exchange(errorAtEnd_, 0)};
    std::copy_n(bytes_.data() + at_, n, buffer);
    at_ += n;
    return {n, 0};
  }
  TransportResult send(std::string_view bytes) override {
    FUZZ_CHECK(!log_.closed, "send after close");
    log_.sent.append(bytes);
    return {bytes.size(), 0};
  }
  int shutdownSend() override {
    FUZZ_CHECK(!log_.closed, "shutdown after close");
    return 0;
  }
  void close() override {
    FUZZ_CHECK(!log_.closed, "closed twice");
    log_.closed = true;
  }
  // run() expects a kErrorMisc detail to start with this exact name, so the two must change
  // together.
  std::string name() const override { return "<socket: 7>"; }

 private:
  std::string_view bytes_;
  size_t piece_;
  int errorAtEnd_;
  TransportLog& log_;
  size_t at_ = 0;
};

// The reading rules over the whole response at once, with no buffer to manage.
class PlainReading {
 public:
  PlainReading(std::string_view in, bool errorAtEnd) : in_(in), errorAtEnd_(errorAtEnd) {}

  using Outcome = std::variant<std::string, ExchangeFailure>;

  // Each turn reads one head and lets its status code decide whether to finish, read a body or go
  // on to the next head. The repeat count lives across turns, so interim heads between two repeats
  // do not clear it.
  Outcome read() {
    for (int repeats = 0;;) {
      std::string status;
      std::vector<std::string> lines;
      if (MaybeFailure f = head(status, lines)) return *f;
      const std::vector<std::string_view> words = headWords(status);
      if (words.size() < 2) {
        // head() leaves the status empty without a failure only when the stream ended before a
        // status line. A line that has text but fewer than two words is a parse failure instead.
        if (status.empty()) return ExchangeFailure::errorClosed();
        return ExchangeFailure::errorParse(
            "parseResponseHead Response status line parse failure: " + headBytesAsText(status));
      }
      switch (decision(words[1])) {
        case StatusDecision::kDone: return std::string();
        case StatusDecision::kInterim: continue;
        case StatusDecision::kRepeat:
          // The first five 417 answers are each followed by another head; the sixth ends the
          // reading with this failure.
          if (repeats == 5)
            return ExchangeFailure::errorParse("Expectation failed after 5 retries");
          ++repeats;
          // A head cut short by the end of the stream leaves open_ false. Such a repeat counts no
          // write, and the next head() fails with errorClosed.
          if (open_) ++writes;
          continue;
        case StatusDecision::kUnrecognised:
          return ExchangeFailure::errorParse("Invalid response: Response code " +
                                             shownStatusCode(words[1]) + " not recognised");
        case StatusDecision::kBody: return body(headers(lines));
      }
    }
  }

  int writes = 0;                        // requests written again
  std::optional<int64_t> contentLength;  // the framing of the body read, when by length

 private:
  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Digits are taken as hexadecimal, so "2a0" is accepted and leads to a body. The order of the
  // tests matters: a leading 5 is decided before the other two characters are looked at, so "5zz"
  // is a body too.
  static StatusDecision decision(std::string_view code) {
    if (code.size() != 3) return StatusDecision::kUnrecognised;
    const int d1 = hex(code[0]), d2 = hex(code[1]), d3 = hex(code[2]);
    if (d1 == 5) return StatusDecision::kBody;
    if (d1 < 1 || d1 > 4 || d2 < 0) return StatusDecision::kUnrecognised;
    // The third character must be a digit only after 10, 20, 30 and 41, where the choices below
    // depend on it: "20z" is unrecognised while "21z" goes on to a body.
    if (((d1 <= 3 && d2 == 0) || (d1 == 4 && d2 == 1)) && d3 < 0)
      return StatusDecision::kUnrecognised;
    if (d1 == 1) return d2 == 0 && d3 == 1 ? StatusDecision::kDone : StatusDecision::kInterim;
    if (d1 == 4) return d2 == 1 && d3 == 7 ? StatusDecision::kRepeat : StatusDecision::kBody;
    // Only 2xx and 3xx codes reach this line, so 204, 205, 304 and 305 finish without a body.
    return d2 == 0 && (d3 == 4 || d3 == 5) ? StatusDecision::kDone : StatusDecision::kBody;
  }

  // More bytes are needed than the stream holds: a reset shows up once.
  bool resetNow() { return std::exchange(errorAtEnd_, false); }

  // run() compares these failures by kind alone, so the words after the name need not match what
  // the real reader reports.
  static ExchangeFailure misc() { return ExchangeFailure::errorMisc("<socket: 7>: reset"); }

  // Gives the next line with its line feed. Unfinished text at a plain end gets a line feed added:
  // with "ab" left, the calls give "ab\n", then an empty string, then errorClosed. A pending reset
  // wins over the unfinished text.
  MaybeFailure line(std::string& out) {
    out.clear();
    if (!open_) return ExchangeFailure::errorClosed();
    const size_t lf = in_.find('\n', at_);
    if (lf != std::string_view::npos) {
      out = in_.substr(at_, lf + 1 - at_);
      at_ = lf + 1;
      return std::nullopt;
    }
    out = in_.substr(at_);
    at_ = in_.size();
    if (resetNow()) return misc();
    if (!out.empty()) {
      out += '\n';
    } else {
      open_ = false;
    }
    return std::nullopt;
  }

  // Appends up to n bytes. Stopping short at a plain end is no failure here; body() checks the
  // size itself, and chunked() meets the end at its next line.
  MaybeFailure block(int64_t n, std::string& into) {
    if (!open_) return ExchangeFailure::errorClosed();
    if (n < 0) return misc();
    // The clamp keeps a 64-bit length from being cut to a small number where size_t is narrower.
    const size_t want = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(n), SIZE_MAX));
    const size_t take = std::min(want, in_.size() - at_);
    into.append(in_.substr(at_, take));
    at_ += take;
    // The size test comes first so that a block filled completely leaves the reset pending for the
    // next read.
    if (take < want && resetNow()) return misc();
    return std::nullopt;
  }

  static bool terminator(std::string_view l) { return l == "\r\n" || l == "\n"; }

  // The headers of a head's lines: continuations joined, TAB, CR and LF made
  // spaces, lines without a colon dropped.
  static std::vector<ResponseHeader> headers(const std::vector<std::string>& lines) {
    std::vector<std::string> joined;
    for (const std::string& l : lines) {
      const bool continues = !l.empty() && (l[0] == ' ' || l[0] == '\t');
      if (continues && !joined.empty()) {
        // Only the one leading blank is replaced, and the line ending before it stays until the
        // loop below turns it into spaces: "A: b\r\n" and "\tc\r\n" become "A: b", three spaces,
        // "c" and two spaces.
        joined.back() += " " + l.substr(1);
      } else {
        joined.push_back(l);
        if (continues) joined.back()[0] = ' ';
      }
    }
    std::vector<ResponseHeader> out;
    for (std::string& l : joined) {
      for (char& c : l) {
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
      }
      const size_t colon = l.find(':');
      // This also drops the line that ends the head, which is kept in the list by head().
      if (colon == std::string::npos) continue;
      out.push_back(
          {l.substr(0, colon), std::string(trimHead(std::string_view(l).substr(colon + 1)))});
    }
    return out;
  }

  // The first of several equal names wins. The pointer looks into the given vector and is valid
  // only as long as that is.
  static const std::string* first(const std::vector<ResponseHeader>& all, std::string_view name) {
    for (const ResponseHeader& h : all) {
      if (equalsIgnoringCase(h.name, name)) return &h.value;
    }
    return nullptr;
  }

  // Skips blank lines before the status line, then collects lines up to and including the blank
  // one. The end of the stream also ends the head, with an empty string as its last line.
  MaybeFailure head(std::string& status, std::vector<std::string>& lines) {
    do {
      if (MaybeFailure f = line(status)) return f;
    } while (terminator(status));
    if (status.empty()) return std::nullopt;
    std::string l;
    do {
      if (MaybeFailure f = line(l)) return f;
      lines.push_back(l);
    } while (!l.empty() && !terminator(l));
    return std::nullopt;
  }

  // Transfer-Encoding takes precedence over Content-Length, and with neither the body runs to the
  // end of the stream.
  Outcome body(const std::vector<ResponseHeader>& fields) {
    std::string data;
    MaybeFailure failed;
    if (const std::string* coding = first(fields, "Transfer-Encoding")) {
      if (!equalsIgnoringCase(trimHead(*coding), "chunked")) {
        return ExchangeFailure::errorParse("sendHTTP Unknown Transfer-Encoding");
      }
      failed = chunked(data);
    } else if (const std::string* length = first(fields, "Content-Length")) {
      contentLength = readContentLength(*length);
      if (!contentLength) {
        return ExchangeFailure::errorParse("unrecognized content-length value " +
                                           headBytesAsText(*length));
      }
      failed = block(*contentLength, data);
      // A negative length has already failed in block(), so the cast sees 0 or more. A length of
      // 10 with 4 bytes left gives errorClosed, unless a reset was reported first.
      if (!failed && data.size() < static_cast<uint64_t>(*contentLength)) {
        failed = ExchangeFailure::errorClosed();
      }
    } else {
      // The head itself may have been ended by the end of the stream, and then there is no body to
      // read.
      if (!open_) return ExchangeFailure::errorClosed();
      data = in_.substr(at_);
      at_ = in_.size();
      if (resetNow()) return misc();
    }
    if (failed) return *failed;
    return data;
  }

  MaybeFailure chunked(std::string& data) {
    std::string l;
    for (;;) {
      if (MaybeFailure f = line(l)) return f;
      // A stream that ends where a size line is due has closed open_, so the trailer loop below
      // fails with errorClosed rather than accepting the data so far.
      if (l.empty()) break;
      if (hex(l[0]) < 0) {
        return ExchangeFailure::errorParse("Invalid chunk-size line: " + headBytesAsText(l));
      }
      const int64_t size = chunkSize(l).value();
      if (size == 0) break;
      if (MaybeFailure f = block(size, data)) return f;
      // Takes the rest of the line after the chunk's data without looking at its content.
      if (MaybeFailure f = line(l)) return f;
    }
    // Trailer lines are read and dropped. A plain end right after the "0" line is accepted, since
    // line() then gives one empty string.
    do {
      if (MaybeFailure f = line(l)) return f;
    } while (!l.empty() && !terminator(l));
    return std::nullopt;
  }

  std::string_view in_;
  size_t at_ = 0;
  bool errorAtEnd_;
  // Cleared when line() finds nothing left, not when block() or a body read to the end uses up the
  // last byte.
  bool open_ = true;
};

std::string describe(const std::variant<std::string, ExchangeFailure>& outcome) {
  if (const auto* body = std::get_if<std::string>(&outcome)) return "body [" + shown(*body) + "]";
  return std::get<ExchangeFailure>(outcome).text();
}

void run(const uint8_t* data, size_t size) {
  if (size < 2) return;
  const size_t piece = 1 + (data[0] & 0x1F);
  const bool reset = (data[0] & 0x20) != 0;
  ConnectionLimits limits;
  limits.readTimeoutMs = 10;
  limits.closeDrainMs = 1000;  // never waited for: the transport answers at once
  limits.closeDrainBytes = 4096;
  // Small values give 1 to 128 bytes, the others 1 to 8129 in steps of 64: 0x81 gives 65.
  limits.receiveSize = data[1] < 0x80 ? 1 + data[1] : size_t{64} * (data[1] & 0x7F) + 1;
  limits.reserveAhead = 256;
  const std::string_view response(reinterpret_cast<const char*>(data) + 2, size - 2);

  PlainReading plain(response, reset);
  const PlainReading::Outcome expected = plain.read();

  TransportLog log;
  std::variant<std::string, ExchangeFailure> got;
  size_t capacity = 0;
  {
    Connection connection(
        std::make_unique<PieceTransport>(response, piece, reset ? ECONNRESET : 0, log), limits);
    connection.setCloseAtEnd(true);
    HeapPeak heap;
    ExchangeOutcome outcome = heap.count([&] { return readResponse(connection, kRequest); });
    if (Body* body = std::get_if<Body>(&outcome)) {
      // Copied out, with the capacity noted apart, because the body is destroyed at the end of
      // this scope and the copy may have a different capacity.
      got = std::string(body->view());
      capacity = body->capacity();
    } else {
      got = std::get<ExchangeFailure>(outcome);
    }
    // The body's growth by doubling and its room for the next receives, the
    // longest header line twice over.
    const size_t allowed = 6 * response.size() + 4 * limits.receiveSize + (size_t{16} << 10);
    // For a response of 100 bytes and a receive size of 65 the limit is 600 + 260 + 16384 = 17244
    // bytes.
    FUZZ_CHECK(heap.peak() <= allowed, "reading held " + std::to_string(heap.peak()) +
                                           " bytes for a response of " +
                                           std::to_string(response.size()));
  }
  // Checked after the scope above so that the connection's destructor has run.
  FUZZ_CHECK(log.closed, "the connection's transport was not released");

  const std::string context = describe(got) + ", plainly " + describe(expected);
  if (const auto* body = std::get_if<std::string>(&got)) {
    const auto* want = std::get_if<std::string>(&expected);
    FUZZ_CHECK(want && *body == *want, context);
    FUZZ_CHECK(body->size() <= response.size(), context);
    FUZZ_CHECK(capacity == body->size(), "a body of " + std::to_string(body->size()) +
                                             " bytes keeps room for " + std::to_string(capacity));
    if (plain.contentLength) {
      FUZZ_CHECK(static_cast<uint64_t>(body->size()) == static_cast<uint64_t>(*plain.contentLength),
                 context);
    }
  } else {
    const ExchangeFailure& failure = std::get<ExchangeFailure>(got);
    const auto* want = std::get_if<ExchangeFailure>(&expected);
    FUZZ_CHECK(want && failure.kind() == want->kind(), context);
    // The plain reading has no real system error to describe, so here only the start of the detail
    // is checked; other failures must be equal as a whole.
    if (failure.kind() == ExchangeFailureKind::kErrorMisc) {
      FUZZ_CHECK(failure.detail().starts_with("<socket: 7>: hGet"), context);
    } else {
      FUZZ_CHECK(failure == *want, context);
    }
  }
  std::string again;
  // Two 417 heads followed by a 200 must leave the request in the log exactly twice.
  for (int i = 0; i < plain.writes; ++i) again += kRequest;
  FUZZ_CHECK(log.sent == again, "the request was written again " +
                                    std::to_string(log.sent.size() / kRequest.size()) +
                                    " times, plainly " + std::to_string(plain.writes));
}

}  // namespace
}  // namespace sorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sorvane::fuzz::run(data, size);
  return 0;
}
