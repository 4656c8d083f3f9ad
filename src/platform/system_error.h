#pragma once

// Runtime-library error codes (errno) as the program shows them: the one place
// where such a code becomes a failure type and text. The classes are the same on
// every platform (system_error.cc); the texts are each platform's own.

#include <optional>
#include <string>
#include <string_view>

#include "failure/failure.h"

namespace sorvane {

// The I/O failure type of a runtime-library error code ("failed" for codes the
// table does not list, and for 0).
IoType ioTypeOfError(int code);

// The runtime library's message for an error code (strerror), without trailing
// white space.
std::string errorMessage(int code);

// The I/O failure text for a failed operation, e.g.
// "list.txt: openFile: does not exist (No such file or directory)".
std::string systemFailureText(const std::optional<std::string>& path, std::string_view operation,
                              int code);

// The same, as the run-ending failure.
Failure systemFailure(const std::optional<std::string>& path, std::string_view operation, int code);

// The description that a failed socket call shows for a system error code, e.g.
// "Connection refused (WSAECONNREFUSED)".
std::string socketErrorDescription(int code);

// Codes that portable code needs to produce or recognise.
int timeoutErrorCode();
int invalidArgumentErrorCode();

}  // namespace sorvane
