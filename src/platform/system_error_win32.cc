#include <cstdlib>
#include <cstring>

#include "platform/system_error.h"
#include "platform/winsock_error_win32.h"

namespace sorvane {

std::string errorMessage(int code) {
  // The runtime library's table stops short of the socket error numbers; for
  // those the Windows Sockets description says what happened.
  if (code >= _sys_nerr) {
    const std::string_view socket = win32::socketDescriptionOfErrorNumber(code);
    if (!socket.empty()) return std::string(socket);
  }
  // The runtime library's own text; the run has one thread.
  const char* message = std::strerror(code);
  return message != nullptr ? message : "";
}

}  // namespace sorvane
