#pragma once

// Operating-system error codes (errno on POSIX) as the program shows them. This is
// the one place where a system error code becomes a failure type and text.

#include <optional>
#include <string>
#include <string_view>

#include "failure/failure.h"

namespace sorvane {

// The I/O failure type of a runtime-library error code ("failed" for codes the
// table does not list, and for 0).
IoType ioTypeOfError(int code);

// The runtime library's message for an error code (strerror).
std::string errorMessage(int code);

// The I/O failure text for a failed operation, e.g.
// "list.txt: openFile: does not exist (No such file or directory)".
std::string systemFailureText(const std::optional<std::string>& path, std::string_view operation,
                              int code);

// The same, as the run-ending failure.
Failure systemFailure(const std::optional<std::string>& path, std::string_view operation,
                      int code);

// Codes that portable code needs to produce or recognise.
int timeoutErrorCode();
int invalidArgumentErrorCode();

}  // namespace sorvane
