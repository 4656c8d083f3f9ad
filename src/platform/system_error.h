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

// The class of a failed call that creates a directory. A missing or non-directory
// parent is "does not exist", so that the parent is tried next and a file in the
// way is found there.
IoType directoryFailureType(int code);

// The runtime library's message for an error code (strerror), without trailing
// white space.
std::string errorMessage(int code);

// The I/O failure text for a failed operation, e.g.
// "list.txt: openFile: does not exist (No such file or directory)".
std::string systemFailureText(const std::optional<std::string>& path, std::string_view operation,
                              int code);

// The same, as the run-ending failure.
Failure systemFailure(const std::optional<std::string>& path, std::string_view operation,
                      int code);

// The description that a failed socket call shows for a system error code, e.g.
// "Connection refused (WSAECONNREFUSED)".
std::string socketErrorDescription(int code);

// The Windows Sockets number of the error of the same name (10061 for a refused
// connection), or the code itself when it has none.
unsigned socketErrorNumber(int code);

// Codes that portable code needs to produce or recognise.
int timeoutErrorCode();
int invalidArgumentErrorCode();

}  // namespace sorvane
