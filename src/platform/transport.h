#pragma once

// The byte transport under one HTTP connection: a connected TCP socket in the
// program, a scripted fake in tests.

#include <cstddef>
#include <string>
#include <string_view>

namespace sorvane {

struct [[nodiscard]] TransportResult {
  size_t bytes = 0;  // bytes moved; 0 with error 0 on receive is the end of the stream
  int error = 0;     // a system error code (platform/system_error.h), 0 on success
};

class Transport {
 public:
  virtual ~Transport() = default;
  // Receives up to `capacity` bytes (at least 1 unless the stream ended or failed).
  // Waits at most `timeoutMs` for the first byte; then fails with timeoutErrorCode().
  virtual TransportResult receive(char* buffer, size_t capacity, int timeoutMs) = 0;
  // Sends some of `bytes` (a short count means: call again with the rest).
  virtual TransportResult send(std::string_view bytes) = 0;
  // Shuts down the sending direction; returns a system error code or 0.
  [[nodiscard]] virtual int shutdownSend() = 0;
  // Releases the transport; no call but the destructor follows.
  virtual void close() = 0;
  // The stream's name in failure texts, e.g. "<socket: 5>".
  virtual std::string name() const = 0;
};

}  // namespace sorvane
