#include <cstdlib>
#include <cstring>
#include <string>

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

std::string socketErrorDescription(int code) {
  const std::string_view description = win32::winsockErrorDescription(code);
  if (!description.empty()) return std::string(description);
  return "Unknown WinSock error: " + std::to_string(static_cast<unsigned>(code));
}

}  // namespace sorvane
