#include "http/response.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "http/content_length.h"
#include "http/head_text.h"
#include "http/response_head.h"
#include "text/ascii.h"

namespace sorvane {

namespace {

struct Head {
  std::string statusLine;
  // The first of each of the two headers that frame the body; nothing else of the
  // head is kept, so that its size is no matter.
  std::optional<std::string> transferEncoding;
  std::optional<std::string> contentLength;
};

void noteHeader(std::string_view joined, Head& head) {
  std::optional<ResponseHeader> header = headerOf(joined);
  if (!header) return;
  if (!head.transferEncoding && equalsIgnoringCase(header->name, "Transfer-Encoding")) {
    head.transferEncoding = std::move(header->value);
  } else if (!head.contentLength && equalsIgnoringCase(header->name, "Content-Length")) {
    head.contentLength = std::move(header->value);
  }
}

[[nodiscard]] MaybeFailure readHead(Connection& connection, Head& head) {
  std::string line;
  do {
    if (MaybeFailure failed = connection.readLineBytes(line)) return failed;
  } while (isLineTerminator(line));
  head.statusLine = std::move(line);
  head.transferEncoding.reset();
  head.contentLength.reset();
  // The end of the stream before a status line: nothing more to collect.
  if (head.statusLine.empty()) return std::nullopt;
  HeaderJoiner joiner;
  bool last = false;
  while (!last) {
    if (MaybeFailure failed = connection.readLineBytes(line)) return failed;
    last = line.empty() || isLineTerminator(line);
    if (joiner.add(line)) noteHeader(line, head);
  }
  if (joiner.finish(line)) noteHeader(line, head);
  return std::nullopt;
}

// Fails after the graceful close, as every failure decided past the status line.
[[nodiscard]] ExchangeOutcome failAfterClose(Connection& connection, ExchangeFailure failure) {
  connection.gracefulClose();
  return failure;
}

[[nodiscard]] MaybeFailure readChunked(Connection& connection, Body& body) {
  std::string line;
  for (;;) {
    if (MaybeFailure failed = connection.readLineBytes(line)) return failed;
    // The end of the stream reads as the last chunk; the trailer read after it
    // then meets the closed connection.
    if (line.empty()) break;
    const std::optional<int64_t> size = chunkSize(line);
    if (!size) {
      return ExchangeFailure::errorParse("Invalid chunk-size line: " + headBytesAsText(line));
    }
    if (*size == 0) break;
    if (MaybeFailure failed = connection.readBytes(*size, body)) return failed;
    if (MaybeFailure failed = connection.readLineBytes(line)) return failed;
  }
  // Trailer lines carry nothing this client uses.
  do {
    if (MaybeFailure failed = connection.readLineBytes(line)) return failed;
  } while (!line.empty() && !isLineTerminator(line));
  return std::nullopt;
}

[[nodiscard]] ExchangeOutcome readBody(Connection& connection, const Head& head) {
  Body body;
  MaybeFailure failed;
  if (const std::optional<std::string>& coding = head.transferEncoding) {
    if (!equalsIgnoringCase(trimHead(*coding), "chunked")) {
      return failAfterClose(connection,
                            ExchangeFailure::errorParse("sendHTTP Unknown Transfer-Encoding"));
    }
    failed = readChunked(connection, body);
  } else if (const std::optional<std::string>& length = head.contentLength) {
    const std::optional<int64_t> n = readContentLength(*length);
    if (!n) {
      return failAfterClose(connection,
                            ExchangeFailure::errorParse("unrecognized content-length value " +
                                                        headBytesAsText(*length)));
    }
    failed = connection.readBytes(*n, body);
    // A body cut short by the end of the stream must not pass for a whole one.
    // (A negative length has failed already.)
    if (!failed && body.size() < static_cast<uint64_t>(*n)) {
      failed = ExchangeFailure::errorClosed();
    }
  } else {
    failed = connection.readToEnd(body);
  }
  if (failed) return failAfterClose(connection, std::move(*failed));
  body.shrinkToFit();
  return body;
}

}  // namespace

ExchangeOutcome readResponse(Connection& connection, std::string_view requestBytes) {
  Head head;
  for (int retries = 0;;) {
    if (MaybeFailure failed = readHead(connection, head)) return std::move(*failed);
    const std::vector<std::string_view> words = headWords(head.statusLine);
    if (words.size() < 2) {
      if (head.statusLine.empty()) return ExchangeFailure::errorClosed();
      return ExchangeFailure::errorParse("parseResponseHead Response status line parse failure: " +
                                         headBytesAsText(head.statusLine));
    }
    switch (decideStatus(words[1])) {
      case StatusDecision::kDone: return Body();
      case StatusDecision::kInterim: continue;
      case StatusDecision::kRepeat:
        if (retries == kMaxExpectationRetries) {
          return failAfterClose(
              connection,
              ExchangeFailure::errorParse("Expectation failed after " +
                                          std::to_string(kMaxExpectationRetries) + " retries"));
        }
        ++retries;
        // A failed write shows up in the reading that follows.
        (void)connection.writeBytes(requestBytes);
        continue;
      case StatusDecision::kUnrecognised:
        return failAfterClose(
            connection, ExchangeFailure::errorParse("Invalid response: Response code " +
                                                    shownStatusCode(words[1]) + " not recognised"));
      case StatusDecision::kBody: return readBody(connection, head);
    }
  }
}

}  // namespace sorvane
