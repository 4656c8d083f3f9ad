#include <cstring>

#include "platform/system_error.h"

namespace sorvane {

std::string errorMessage(int code) {
  // The runtime library's own text; the run has one thread.
  const char* message = std::strerror(code);
  return message != nullptr ? message : "";
}

}  // namespace sorvane
