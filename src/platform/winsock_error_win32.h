#pragma once

// Windows Sockets error codes (WSAGetLastError): their descriptions, and the
// runtime-library error numbers of the same meaning, under which socket
// failures reach the portable code. Internal to the Windows layer.

#include <string_view>

namespace sorvane::win32 {

// The description of a Windows Sockets error code, e.g.
// "Connection refused (WSAECONNREFUSED)"; empty for a code without one.
std::string_view winsockErrorDescription(int code);

// The runtime library's error number for a Windows Sockets error code (ECONNRESET
// for WSAECONNRESET, say); a code without a counterpart is returned unchanged.
int errorNumberOfWinsockError(int code);

// The description that a socket failure shows for an error code that the runtime
// library has no text for: an error number that a Windows Sockets code was made
// into, or a Windows Sockets code passed on unchanged. Empty for any other code.
std::string_view socketDescriptionOfErrorNumber(int code);

}  // namespace sorvane::win32
