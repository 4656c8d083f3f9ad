#pragma once

// The one value that ends a run. Every layer raises it (by `throw`), and only the
// top-level guard in main catches it and turns it into the report on stderr.

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane {

// The nineteen types of an I/O failure, each written as its type text.
enum class IoType {
  kAlreadyExists,
  kDoesNotExist,
  kResourceBusy,
  kResourceExhausted,
  kEndOfFile,
  kIllegalOperation,
  kPermissionDenied,
  kUserError,
  kUnsatisfiedConstraints,
  kSystemError,
  kProtocolError,
  kFailed,
  kInvalidArgument,
  kInappropriateType,
  kHardwareFault,
  kUnsupportedOperation,
  kTimeout,
  kResourceVanished,
  kInterrupted,
};

// The type text of `type`, e.g. "does not exist".
std::string_view typeText(IoType type);

enum class FailureKind { kCallSite, kPlain, kPattern, kIo };

// All texts are UTF-8 (see text/utf8.h for the escapes of undecodable bytes).
class [[nodiscard]] Failure : public std::exception {
 public:
  // A failure raised at a call site of the program, with its line and column.
  static Failure callSite(std::string message, int line, int column);
  // A failure with a message alone.
  static Failure plain(std::string message);
  // A failed pattern match over the source span "(l1,c1)-(l2,c2)" in `function`.
  static Failure pattern(std::string span, std::string function);
  // An I/O failure; `path` absent means "no path" (an empty path still shows ": ").
  static Failure io(std::optional<std::string> path, std::string operation, IoType type,
                    std::string description);
  // The I/O failure of type "user error" with `text` as its description.
  static Failure user(std::string text);

  FailureKind kind() const { return kind_; }
  IoType ioType() const { return type_; }
  // The failure text: what the report carries after "<program>: ".
  const std::string& text() const { return text_; }
  const char* what() const noexcept override { return text_.c_str(); }

 private:
  Failure(FailureKind kind, IoType type, std::string text)
      : kind_(kind), type_(type), text_(std::move(text)) {}

  FailureKind kind_;
  IoType type_;
  std::string text_;
};

// The text of an I/O failure without building the exception: used where an I/O
// failure becomes part of another text (an HTTP exchange failure).
std::string ioFailureText(const std::optional<std::string>& path, std::string_view operation,
                          IoType type, std::string_view description);

}  // namespace sorvane
