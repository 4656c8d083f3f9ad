#include "support/target.h"

#include <cstdlib>

namespace sorvane::testing {

bool targetIsWindows() {
  static const bool windows = [] {
    const char* target = std::getenv("SORVANE_TARGET");
    return target != nullptr && std::string_view(target) == "windows";
  }();
  return windows;
}

std::string expectedProgramName() { return targetIsWindows() ? "sorvane.exe" : "sorvane"; }

std::string report(std::string_view text) {
  return expectedProgramName() + ": " + std::string(text);
}

std::string expectedDirectoryExistsMessage() {
  return targetIsWindows() ? "File already exists." : "File exists";
}

std::string expectedPathNotFoundMessage() {
  return targetIsWindows() ? "Path not found." : "No such file or directory";
}

std::string expectedDirectoryOpenFailure() {
  return targetIsWindows() ? "permission denied (Permission denied)"
                           : "inappropriate type (Is a directory)";
}

bool resetFailsTheReceive() { return !targetIsWindows(); }

std::optional<std::map<std::string, std::string>> codePageEnvironment(uint32_t codePage) {
  const std::string number = std::to_string(codePage);
  if (!targetIsWindows()) return std::map<std::string, std::string>{{"SORVANE_CODEPAGE", number}};
  if (codePage != 1252 && codePage != 65001) return std::nullopt;
  return std::map<std::string, std::string>{{"SORVANE_WINE_CODEPAGE", number}};
}

}  // namespace sorvane::testing
