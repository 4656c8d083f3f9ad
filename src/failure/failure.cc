/*
 * Composes the text of each failure that can end a run and wraps it, with its kind, in a Failure.
 * The text is complete once the factory returns, so what() and text() only hand back the stored
 * string. user() goes through io(), and io() through ioFailureText(), which also serves callers
 * that want no exception. The other factories fill the type with kFailed, so ioType() tells
 * something only when kind() is kIo.
 */
#include "failure/failure.h"

#include <string>

namespace sorvane {

namespace {

// The program's source name as it appears in call sites and spans.
constexpr std::string_view kSource = "sorvane";

}  // namespace

// A switch rather than a table indexed by the enum: a type without its text does
// not compile (-Wswitch).
std::string_view typeText(IoType type) {
  switch (type) {
    case IoType::kAlreadyExists: return "already exists";
    case IoType::kDoesNotExist: return "does not exist";
    case IoType::kResourceBusy: return "resource busy";
    case IoType::kResourceExhausted: return "resource exhausted";
    case IoType::kEndOfFile: return "end of file";
    case IoType::kIllegalOperation: return "illegal operation";
    case IoType::kPermissionDenied: return "permission denied";
    case IoType::kUserError: return "user error";
    case IoType::kUnsatisfiedConstraints: return "unsatisfied constraints";
    case IoType::kSystemError: return "system error";
    case IoType::kProtocolError: return "protocol error";
    case IoType::kFailed: return "failed";
    case IoType::kInvalidArgument: return "invalid argument";
    case IoType::kInappropriateType: return "inappropriate type";
    case IoType::kHardwareFault: return "hardware fault";
    case IoType::kUnsupportedOperation: return "unsupported operation";
    case IoType::kTimeout: return "timeout";
    case IoType::kResourceVanished: return "resource vanished";
    case IoType::kInterrupted: return "interrupted";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "failed";
}

// Each optional part brings its own separator, so leaving one out leaves no stray punctuation.
// Path "a.txt", operation "open", kDoesNotExist and description "gone" give "a.txt: open: does not
// exist (gone)".
std::string ioFailureText(const std::optional<std::string>& path, std::string_view operation,
                          IoType type, std::string_view description) {
  std::string text;
  if (path) {
    text += *path;
    text += ": ";
  }
  if (!operation.empty()) {
    text += operation;
    text += ": ";
  }
  text += typeText(type);
  if (!description.empty()) {
    text += " (";
    text += description;
    text += ")";
  }
  return text;
}

Failure Failure::callSite(std::string message, int line, int column) {
  std::string text = std::move(message);
  text += "\nCallStack (from HasCallStack):\n  error, called at ";
  text += kSource;
  text += ':';
  text += std::to_string(line);
  text += ':';
  text += std::to_string(column);
  text += " in main:Main";
  return Failure(FailureKind::kCallSite, IoType::kFailed, std::move(text));
}

Failure Failure::plain(std::string message) {
  return Failure(FailureKind::kPlain, IoType::kFailed, std::move(message));
}

// The text keeps its closing line feed, unlike those of the other factories, which add none.
Failure Failure::pattern(std::string span, std::string function) {
  std::string text(kSource);
  text += ":" + span + ": Non-exhaustive patterns in " + function + "\n";
  return Failure(FailureKind::kPattern, IoType::kFailed, std::move(text));
}

Failure Failure::io(std::optional<std::string> path, std::string operation, IoType type,
                    std::string description) {
  return Failure(FailureKind::kIo, type, ioFailureText(path, operation, type, description));
}

// With neither path nor operation the text is "user error (...)", or just "user error" when `text`
// is empty.
Failure Failure::user(std::string text) {
  return io(std::nullopt, "", IoType::kUserError, std::move(text));
}

}  // namespace sorvane
