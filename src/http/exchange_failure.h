#pragma once

// The ways one HTTP exchange can fail. They are values: the reads, the writes and
// the response reader return them, and the run driver turns one into the
// run-ending user failure with its text().

#include <optional>
#include <string>

namespace sorvane {

enum class ExchangeFailureKind { kErrorClosed, kErrorParse, kErrorMisc };

class [[nodiscard]] ExchangeFailure {
 public:
  // The connection was closed (or the stream ended) where bytes were needed.
  static ExchangeFailure errorClosed();
  // The response broke the protocol; `message` is UTF-8.
  static ExchangeFailure errorParse(std::string message);
  // A read or write failed; `ioText` is the I/O failure text naming the connection.
  static ExchangeFailure errorMisc(std::string ioText);

  ExchangeFailureKind kind() const { return kind_; }
  // The message or I/O text carried (empty for kErrorClosed).
  const std::string& detail() const { return detail_; }
  // "ErrorClosed", "ErrorParse \"...\"" or "ErrorMisc \"...\"".
  std::string text() const;

  bool operator==(const ExchangeFailure&) const = default;

 private:
  ExchangeFailure(ExchangeFailureKind kind, std::string detail)
      : kind_(kind), detail_(std::move(detail)) {}

  ExchangeFailureKind kind_;
  std::string detail_;
};

// The outcome of a read or write on a connection: empty when it succeeded.
using MaybeFailure = std::optional<ExchangeFailure>;

}  // namespace sorvane
