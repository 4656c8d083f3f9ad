#include "failure/failure.h"

#include <array>

namespace sorvane {

namespace {

constexpr std::array<std::string_view, 19> kTypeTexts = {
    "already exists",     "does not exist",          "resource busy",
    "resource exhausted", "end of file",             "illegal operation",
    "permission denied",  "user error",              "unsatisfied constraints",
    "system error",       "protocol error",          "failed",
    "invalid argument",   "inappropriate type",      "hardware fault",
    "unsupported operation", "timeout",              "resource vanished",
    "interrupted",
};

// The program's source name as it appears in call sites and spans.
constexpr std::string_view kSource = "sorvane";

}  // namespace

std::string_view typeText(IoType type) { return kTypeTexts[static_cast<size_t>(type)]; }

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

Failure Failure::pattern(std::string span, std::string function) {
  std::string text(kSource);
  text += ":" + span + ": Non-exhaustive patterns in " + function + "\n";
  return Failure(FailureKind::kPattern, IoType::kFailed, std::move(text));
}

Failure Failure::io(std::optional<std::string> path, std::string operation, IoType type,
                    std::string description) {
  return Failure(FailureKind::kIo, type, ioFailureText(path, operation, type, description));
}

Failure Failure::user(std::string text) {
  return io(std::nullopt, "", IoType::kUserError, std::move(text));
}

}  // namespace sorvane
