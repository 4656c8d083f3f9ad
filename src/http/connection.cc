/*
 * Moves bytes between a transport and its callers through one buffer, whose unread part lies
 * between pos_ and end_. Line reads work from that buffer; block reads and readToEnd() take what
 * it holds before receiving straight into a body, or bytes would come out of order. A receive of
 * zero bytes sets ended_, after which the transport is not asked for more, while a cleared open_
 * makes reads and writes fail with ErrorClosed.
 */
#include "http/connection.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "failure/failure.h"
#include "platform/system_error.h"

namespace sorvane {

namespace {

constexpr std::string_view kLineRead = "hGetLine";
constexpr std::string_view kBlockRead = "hGetBuf";
constexpr std::string_view kReadToEnd = "hGetContents";
constexpr std::string_view kWrite = "hPutBuf";

}  // namespace

// Members are set in the order of their declaration, so the name comes from the transport already
// moved into transport_, which must not be null.
Connection::Connection(std::unique_ptr<Transport> transport, ConnectionLimits limits)
    : transport_(std::move(transport)),
      limits_(limits),
      name_(transport_->name()),
      buffer_(new char[limits_.receiveSize]) {}

Connection::~Connection() { release(); }

// The open_ test lets the destructor run after an explicit close without closing the transport
// twice.
void Connection::release() {
  if (open_) transport_->close();
  open_ = false;
}

Connection::Fill Connection::fill() {
  // Drops whatever is unread, so callers take it first. On an end or an error the buffer is left
  // empty, not stale.
  pos_ = end_ = 0;
  if (ended_) return Fill::kEnd;
  const TransportResult got =
      transport_->receive(buffer_.get(), limits_.receiveSize, limits_.readTimeoutMs);
  if (got.error != 0) {
    lastError_ = got.error;
    return Fill::kError;
  }
  if (got.bytes == 0) {
    ended_ = true;
    return Fill::kEnd;
  }
  end_ = got.bytes;
  return Fill::kData;
}

ExchangeFailure Connection::receiveFailure(std::string_view operation) const {
  return ExchangeFailure::errorMisc(systemFailureText(name_, operation, lastError_));
}

// A line may span several receives: "ab" followed by "c\nd" yields "abc\n" and leaves "d" for the
// next read.
MaybeFailure Connection::readLineBytes(std::string& line) {
  line.clear();
  if (!open_) return ExchangeFailure::errorClosed();
  for (;;) {
    const char* start = buffer_.get() + pos_;
    if (const void* lf = std::memchr(start, '\n', buffered())) {
      const size_t length = static_cast<const char*>(lf) + 1 - start;
      line.append(start, length);
      pos_ += length;
      return std::nullopt;
    }
    // pos_ need not move here, as fill() resets it whatever its outcome.
    line.append(start, buffered());
    switch (fill()) {
      case Fill::kData: continue;
      case Fill::kError: return receiveFailure(kLineRead);
      case Fill::kEnd:
        if (!line.empty()) {
          line += '\n';
        } else if (closeAtEnd_) {
          // The end is reported as success with an empty line; a line that was read holds at least
          // its LF, so the two cannot be confused.
          quickClose();
        }
        return std::nullopt;
    }
  }
}

MaybeFailure Connection::readBytes(int64_t n, Body& into) {
  if (!open_) return ExchangeFailure::errorClosed();
  // Tested before the cast below, which would turn -1 into 2^64 - 1.
  if (n < 0) {
    return ExchangeFailure::errorMisc(
        ioFailureText(name_, kBlockRead, IoType::kInvalidArgument,
                      "illegal buffer size (" + std::to_string(n) + ")"));
  }
  uint64_t remaining = static_cast<uint64_t>(n);
  // Returns before any receive, so an empty block never waits for the peer.
  if (remaining == 0) return std::nullopt;
  // With the default limits, an `n` of 100 MiB asks for only 4 MiB of room here.
  into.prepare(static_cast<size_t>(std::min<uint64_t>(remaining, limits_.reserveAhead)));
  while (remaining > 0) {
    const size_t take = static_cast<size_t>(std::min<uint64_t>(remaining, buffered()));
    if (take > 0) {
      into.append(std::string_view(buffer_.get() + pos_, take));
      pos_ += take;
      remaining -= take;
      continue;
    }
    if (ended_) break;
    if (remaining < limits_.receiveSize) {
      // A short rest goes through the buffer: one receive may also bring what
      // follows it (the next chunk's size line, say).
      const Fill filled = fill();
      if (filled == Fill::kError) return receiveFailure(kBlockRead);
      // After kEnd the loop turns once more, finds nothing buffered and leaves through the ended_
      // test.
      continue;
    }
    // A long rest is received straight into the body. Its room grows only once
    // what is there has filled up, a bounded step ahead of what has arrived.
    const bool roomy = into.capacity() - into.size() >= limits_.receiveSize;
    char* room = into.prepare(
        roomy ? limits_.receiveSize
              : static_cast<size_t>(std::min<uint64_t>(remaining, limits_.reserveAhead)));
    // Capped at `remaining`, because these bytes bypass the buffer: one received too many could
    // not be left for the next read.
    const size_t roomSize =
        static_cast<size_t>(std::min<uint64_t>(remaining, into.capacity() - into.size()));
    const TransportResult got = transport_->receive(room, roomSize, limits_.readTimeoutMs);
    if (got.error != 0) {
      lastError_ = got.error;
      return receiveFailure(kBlockRead);
    }
    if (got.bytes == 0) {
      ended_ = true;
      break;
    }
    into.commit(got.bytes);
    remaining -= got.bytes;
  }
  return std::nullopt;
}

MaybeFailure Connection::readToEnd(Body& into) {
  if (!open_) return ExchangeFailure::errorClosed();
  // Bytes that an earlier line read received beyond its line belong in front.
  into.append(std::string_view(buffer_.get() + pos_, buffered()));
  pos_ = end_ = 0;
  while (!ended_) {
    char* room = into.prepare(limits_.receiveSize);
    const TransportResult got =
        transport_->receive(room, into.capacity() - into.size(), limits_.readTimeoutMs);
    if (got.error != 0) {
      lastError_ = got.error;
      return receiveFailure(kReadToEnd);
    }
    if (got.bytes == 0) ended_ = true;
    into.commit(got.bytes);
  }
  // A failed receive returns before this point, leaving the connection open and the earlier bytes
  // in `into`.
  quickClose();
  return std::nullopt;
}

MaybeFailure Connection::writeBytes(std::string_view bytes) {
  if (!open_) return ExchangeFailure::errorClosed();
  while (!bytes.empty()) {
    const TransportResult sent = transport_->send(bytes);
    if (sent.error != 0)
      return ExchangeFailure::errorMisc(systemFailureText(name_, kWrite, sent.error));
    // A transport that takes nothing will take nothing more.
    if (sent.bytes == 0) return ExchangeFailure::errorClosed();
    // A send may take only part: if 4 of 10 bytes go out, the next round offers the other 6. The
    // min keeps remove_prefix within its precondition.
    bytes.remove_prefix(std::min(sent.bytes, bytes.size()));
  }
  return std::nullopt;
}

void Connection::quickClose() {
  if (!open_) return;
  // Writes are unbuffered, so there is nothing to flush first; a failed shutdown
  // changes nothing, as the transport is released next anyway.
  (void)transport_->shutdownSend();
  release();
}

void Connection::gracefulClose() {
  if (!open_) return;
  if (transport_->shutdownSend() == 0) {
    // Discarding until the peer's end of stream lets it see our close cleanly,
    // but a peer that never stops must not hold the run.
    using Clock = std::chrono::steady_clock;
    // One deadline covers the whole drain, and each receive gets only the time left, so a peer
    // sending a byte now and then cannot stretch it.
    const Clock::time_point deadline =
        Clock::now() + std::chrono::milliseconds(limits_.closeDrainMs);
    size_t discarded = 0;
    // The buffer becomes scratch space from here on, so unread input is lost.
    pos_ = end_ = 0;
    while (!ended_ && discarded < limits_.closeDrainBytes) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
      // The cast truncates, so less than a millisecond left counts as none.
      if (left <= 0) break;
      const size_t want = std::min(limits_.receiveSize, limits_.closeDrainBytes - discarded);
      const TransportResult got = transport_->receive(buffer_.get(), want, static_cast<int>(left));
      if (got.error != 0) break;
      if (got.bytes == 0) ended_ = true;
      discarded += got.bytes;
    }
  }
  release();
}

}  // namespace sorvane
