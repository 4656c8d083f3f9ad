#pragma once

// One HTTP connection: a transport, one input buffer that line reads and block
// reads share, the `closeAtEnd` flag and the open/closed state. Every read and
// write returns its failure as a value; none throws but for std::bad_alloc.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "body/body.h"
#include "http/exchange_failure.h"
#include "platform/transport.h"

namespace sorvane {

struct ConnectionLimits {
  // A receive that gets nothing for this long fails with a "timeout" failure.
  int readTimeoutMs = 900'000;
  // The graceful close stops discarding input after this long or this many bytes.
  int closeDrainMs = 1'000;
  size_t closeDrainBytes = size_t{1} << 20;
  // Bytes asked for by one receive into the input buffer.
  size_t receiveSize = size_t{64} << 10;
  // Room a block read reserves beyond the bytes it holds; a length announced by
  // the peer is never allocated in one go beyond this.
  size_t reserveAhead = size_t{4} << 20;
};

class Connection {
 public:
  explicit Connection(std::unique_ptr<Transport> transport, ConnectionLimits limits = {});
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The stream's name in failure texts, e.g. "<socket: 5>".
  const std::string& name() const { return name_; }
  bool isOpen() const { return open_; }
  bool closeAtEnd() const { return closeAtEnd_; }
  void setCloseAtEnd(bool on) { closeAtEnd_ = on; }

  // Replaces `line` with the bytes up to and including the next LF. At the end of
  // the stream a partial line gets an LF added; with no byte left, `line` is empty
  // and, when closeAtEnd() is on, the connection is closed (quick close) first.
  [[nodiscard]] MaybeFailure readLineBytes(std::string& line);

  // Appends up to `n` bytes to `into`; fewer only when the stream ends, which is
  // no failure and leaves the connection open. A negative `n` fails.
  [[nodiscard]] MaybeFailure readBytes(int64_t n, Body& into);

  // Appends every byte up to the end of the stream to `into`, then quick-closes.
  [[nodiscard]] MaybeFailure readToEnd(Body& into);

  // Sends all of `bytes`; ErrorClosed on a closed connection, ErrorMisc when a
  // send fails.
  [[nodiscard]] MaybeFailure writeBytes(std::string_view bytes);

  // Shuts down the sending direction and releases the transport. Failures are
  // ignored; the connection is closed afterwards. Does nothing when closed.
  void quickClose();

  // As quickClose(), but after the shutdown discards what the peer still sends,
  // until the end of the stream, a failure, or the drain limits.
  void gracefulClose();

 private:
  enum class Fill { kData, kEnd, kError };

  // Refills the (drained) input buffer with one receive.
  Fill fill();
  size_t buffered() const { return end_ - pos_; }
  ExchangeFailure receiveFailure(std::string_view operation) const;
  void release();

  std::unique_ptr<Transport> transport_;
  const ConnectionLimits limits_;
  const std::string name_;
  std::unique_ptr<char[]> buffer_;
  size_t pos_ = 0;  // first unread byte of buffer_
  size_t end_ = 0;  // end of the received bytes in buffer_
  int lastError_ = 0;
  bool ended_ = false;  // the peer's end of stream has been seen
  bool open_ = true;
  bool closeAtEnd_ = false;
};

}  // namespace sorvane
