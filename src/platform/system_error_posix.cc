/*
 * Turns errno values into message texts, into failure types for directory creation, and into
 * Winsock-style numbers and descriptions for socket errors. The two socket functions search one
 * constant table, and each has its own fallback for a code that is not in it. Nothing here reads
 * errno itself: callers pass a code they have already saved. No state changes between calls, so
 * the functions can be called in any order.
 */
#include "platform/system_error_posix.h"

#include <cerrno>
#include <cstring>
#include <string_view>

#include "platform/system_error.h"

namespace sorvane {

namespace {

// Compares against a fixed set, so the result does not depend on the locale, and a negative char
// is simply not a space.
bool isTrailingSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Socket errors are described as the Winsock code of the same constant name.
struct SocketError {
  // The errno value on this platform, which is the search key.
  int code;
  unsigned winsock;
  // Views a string literal, so it stays valid for the whole run.
  std::string_view description;
};

// Rows are in order of the Winsock number, not of errno, so a search by errno has to scan. On
// Linux EWOULDBLOCK equals EAGAIN, so EAGAIN finds the 10035 row.
constexpr SocketError kSocketErrors[] = {
    {EINTR, 10004, "Interrupted function call (WSAEINTR)"},
    {EBADF, 10009, "bad socket descriptor (WSAEBADF)"},
    {EACCES, 10013, "Permission denied (WSAEACCESS)"},
    {EFAULT, 10014, "Bad address (WSAEFAULT)"},
    {EINVAL, 10022, "Invalid argument (WSAEINVAL)"},
    {EMFILE, 10024, "Too many open files (WSAEMFILE)"},
    {EWOULDBLOCK, 10035, "Resource temporarily unavailable (WSAEWOULDBLOCK)"},
    {EINPROGRESS, 10036, "Operation now in progress (WSAEINPROGRESS)"},
    {EALREADY, 10037, "Operation already in progress (WSAEALREADY)"},
    {ENOTSOCK, 10038, "Socket operation on non-socket (WSAENOTSOCK)"},
    {EDESTADDRREQ, 10039, "Destination address required (WSAEDESTADDRREQ)"},
    {EMSGSIZE, 10040, "Message too long (WSAEMSGSIZE)"},
    {EPROTOTYPE, 10041, "Protocol wrong type for socket (WSAEPROTOTYPE)"},
    {ENOPROTOOPT, 10042, "Bad protocol option (WSAENOPROTOOPT)"},
    {EPROTONOSUPPORT, 10043, "Protocol not supported (WSAEPROTONOSUPPORT)"},
    {ESOCKTNOSUPPORT, 10044, "Socket type not supported (WSAESOCKTNOSUPPORT)"},
    {EOPNOTSUPP, 10045, "Operation not supported (WSAEOPNOTSUPP)"},
    {EPFNOSUPPORT, 10046, "Protocol family not supported (WSAEPFNOSUPPORT)"},
    {EAFNOSUPPORT, 10047, "Address family not supported by protocol family (WSAEAFNOSUPPORT)"},
    {EADDRINUSE, 10048, "Address already in use (WSAEADDRINUSE)"},
    {EADDRNOTAVAIL, 10049, "Cannot assign requested address (WSAEADDRNOTAVAIL)"},
    {ENETDOWN, 10050, "Network is down (WSAENETDOWN)"},
    {ENETUNREACH, 10051, "Network is unreachable (WSAENETUNREACH)"},
    {ENETRESET, 10052, "Network dropped connection on reset (WSAENETRESET)"},
    {ECONNABORTED, 10053, "Software caused connection abort (WSAECONNABORTED)"},
    {ECONNRESET, 10054, "Connection reset by peer (WSAECONNRESET)"},
    {ENOBUFS, 10055, "No buffer space available (WSAENOBUFS)"},
    {EISCONN, 10056, "Socket is already connected (WSAEISCONN)"},
    {ENOTCONN, 10057, "Socket is not connected (WSAENOTCONN)"},
    {ESHUTDOWN, 10058, "Cannot send after socket shutdown (WSAESHUTDOWN)"},
    {ETOOMANYREFS, 10059, "Too many references (WSAETOOMANYREFS)"},
    {ETIMEDOUT, 10060, "Connection timed out (WSAETIMEDOUT)"},
    {ECONNREFUSED, 10061, "Connection refused (WSAECONNREFUSED)"},
    {ELOOP, 10062, "Too many levels of symbolic links (WSAELOOP)"},
    {ENAMETOOLONG, 10063, "Filename too long (WSAENAMETOOLONG)"},
    {EHOSTDOWN, 10064, "Host is down (WSAEHOSTDOWN)"},
    {EHOSTUNREACH, 10065, "Host is unreachable (WSAEHOSTUNREACH)"},
    {ENOTEMPTY, 10066, "Resource not empty (WSAENOTEMPTY)"},
    {EUSERS, 10068, "Too many users (WSAEUSERS)"},
    {EDQUOT, 10069, "Disk quota exceeded (WSAEDQUOT)"},
    {ESTALE, 10070, "Stale NFS file handle (WSAESTALE)"},
    {EREMOTE, 10071, "Too many levels of remote in path (WSAEREMOTE)"},
};

// Returns a pointer into the constant table, which the caller must not free, or null when no row
// has the code. The first match wins if two rows share an errno value.
const SocketError* findSocketError(int code) {
  for (const SocketError& e : kSocketErrors) {
    if (e.code == code) return &e;
  }
  return nullptr;
}

}  // namespace

// Differs from ioTypeOfError on purpose-specific codes: ENOTDIR is kDoesNotExist here but
// kInappropriateType there, and EBUSY is kPermissionDenied here but kResourceBusy there. Unlisted
// codes give kInvalidArgument instead of kFailed, so the two tables are not interchangeable.
IoType directoryFailureType(int code) {
  // clang-format off
  switch (code) {
    case ENOENT: case ENOTDIR: case ENAMETOOLONG:
      return IoType::kDoesNotExist;
    case EEXIST:
      return IoType::kAlreadyExists;
    case EACCES: case EPERM: case EROFS: case EBUSY:
      return IoType::kPermissionDenied;
    case ENOSPC: case EDQUOT: case ENOMEM: case EMLINK:
      return IoType::kResourceExhausted;
    default:
      return IoType::kInvalidArgument;
  }
  // clang-format on
}

std::string errorMessage(int code) {
  // Only needs to last until the message has been copied into the string below, which also makes
  // it possible to trim the text.
  char buffer[256];
  // GNU strerror_r returns the message, which may or may not live in `buffer`.
  std::string message = strerror_r(code, buffer, sizeof buffer);
  while (!message.empty() && isTrailingSpace(message.back())) message.pop_back();
  return message;
}

// ECONNREFUSED gives "Connection refused (WSAECONNREFUSED)". ENOENT has no row, so its value 2
// gives "Unknown WinSock error: 2".
std::string socketErrorDescription(int code) {
  if (const SocketError* e = findSocketError(code)) return std::string(e->description);
  return "Unknown WinSock error: " + std::to_string(static_cast<unsigned>(code));
}

// ETIMEDOUT gives 10060 on any platform, while ENOENT, which has no row, comes back as 2.
unsigned socketErrorNumber(int code) {
  const SocketError* e = findSocketError(code);
  return e ? e->winsock : static_cast<unsigned>(code);
}

}  // namespace sorvane
