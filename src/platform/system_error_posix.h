#pragma once

// errno values as the POSIX layer's directory and socket code shows them.
// Internal to the POSIX layer.

#include "failure/failure.h"

namespace sorvane {

// The class of a failed call that creates a directory. A missing or non-directory
// parent is "does not exist", so that the parent is tried next and a file in the
// way is found there.
IoType directoryFailureType(int code);

// The Windows Sockets number of the error of the same name (10061 for a refused
// connection), or the code itself when it has none.
unsigned socketErrorNumber(int code);

}  // namespace sorvane
