#include <cstring>

#include "platform/system_error.h"

namespace sorvane {

std::string errorMessage(int code) {
  char buffer[256];
  // GNU strerror_r returns the message, which may or may not live in `buffer`.
  return strerror_r(code, buffer, sizeof buffer);
}

}  // namespace sorvane
