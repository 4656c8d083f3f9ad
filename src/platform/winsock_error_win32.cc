/*
 * Ties Windows Sockets codes to runtime-library error numbers and descriptions in one constant
 * table, which is searched by code or by number. A failure's code goes through
 * errorNumberOfWinsockError, which yields the number or, where there is none, the code itself.
 * Either result can later be given to socketDescriptionOfErrorNumber, which tells the two kinds
 * apart by comparing with WSABASEERR. Nothing here changes after compilation, so the lookups share
 * no mutable state.
 */
#include "platform/winsock_error_win32.h"

#include <winsock2.h>

#include <cerrno>

namespace sorvane::win32 {

namespace {

// One row of the table. The description views a string literal, so the views that the lookups
// return stay valid for the whole run.
struct WinsockError {
  int code;
  int errorNumber;  // the runtime library's number of the same name; 0 for none
  std::string_view description;
};

// Both searches run from the top and stop at the first match, so a second row with the same code
// or the same nonzero number would be shadowed. A new row whose name has no runtime-library number
// takes 0 in the middle column, as WSAEHOSTDOWN does, so that its code is passed on unchanged.
constexpr WinsockError kWinsockErrors[] = {
    {WSAEINTR, EINTR, "Interrupted function call (WSAEINTR)"},
    {WSAEBADF, EBADF, "bad socket descriptor (WSAEBADF)"},
    {WSAEACCES, EACCES, "Permission denied (WSAEACCESS)"},
    {WSAEFAULT, EFAULT, "Bad address (WSAEFAULT)"},
    {WSAEINVAL, EINVAL, "Invalid argument (WSAEINVAL)"},
    {WSAEMFILE, EMFILE, "Too many open files (WSAEMFILE)"},
    {WSAEWOULDBLOCK, EWOULDBLOCK, "Resource temporarily unavailable (WSAEWOULDBLOCK)"},
    {WSAEINPROGRESS, EINPROGRESS, "Operation now in progress (WSAEINPROGRESS)"},
    {WSAEALREADY, EALREADY, "Operation already in progress (WSAEALREADY)"},
    {WSAENOTSOCK, ENOTSOCK, "Socket operation on non-socket (WSAENOTSOCK)"},
    {WSAEDESTADDRREQ, EDESTADDRREQ, "Destination address required (WSAEDESTADDRREQ)"},
    {WSAEMSGSIZE, EMSGSIZE, "Message too long (WSAEMSGSIZE)"},
    {WSAEPROTOTYPE, EPROTOTYPE, "Protocol wrong type for socket (WSAEPROTOTYPE)"},
    {WSAENOPROTOOPT, ENOPROTOOPT, "Bad protocol option (WSAENOPROTOOPT)"},
    {WSAEPROTONOSUPPORT, EPROTONOSUPPORT, "Protocol not supported (WSAEPROTONOSUPPORT)"},
    {WSAESOCKTNOSUPPORT, 0, "Socket type not supported (WSAESOCKTNOSUPPORT)"},
    {WSAEOPNOTSUPP, EOPNOTSUPP, "Operation not supported (WSAEOPNOTSUPP)"},
    {WSAEPFNOSUPPORT, 0, "Protocol family not supported (WSAEPFNOSUPPORT)"},
    {WSAEAFNOSUPPORT, EAFNOSUPPORT,
     "Address family not supported by protocol family (WSAEAFNOSUPPORT)"},
    {WSAEADDRINUSE, EADDRINUSE, "Address already in use (WSAEADDRINUSE)"},
    {WSAEADDRNOTAVAIL, EADDRNOTAVAIL, "Cannot assign requested address (WSAEADDRNOTAVAIL)"},
    {WSAENETDOWN, ENETDOWN, "Network is down (WSAENETDOWN)"},
    {WSAENETUNREACH, ENETUNREACH, "Network is unreachable (WSAENETUNREACH)"},
    {WSAENETRESET, ENETRESET, "Network dropped connection on reset (WSAENETRESET)"},
    {WSAECONNABORTED, ECONNABORTED, "Software caused connection abort (WSAECONNABORTED)"},
    {WSAECONNRESET, ECONNRESET, "Connection reset by peer (WSAECONNRESET)"},
    {WSAENOBUFS, ENOBUFS, "No buffer space available (WSAENOBUFS)"},
    {WSAEISCONN, EISCONN, "Socket is already connected (WSAEISCONN)"},
    {WSAENOTCONN, ENOTCONN, "Socket is not connected (WSAENOTCONN)"},
    {WSAESHUTDOWN, 0, "Cannot send after socket shutdown (WSAESHUTDOWN)"},
    {WSAETOOMANYREFS, 0, "Too many references (WSAETOOMANYREFS)"},
    {WSAETIMEDOUT, ETIMEDOUT, "Connection timed out (WSAETIMEDOUT)"},
    {WSAECONNREFUSED, ECONNREFUSED, "Connection refused (WSAECONNREFUSED)"},
    {WSAELOOP, ELOOP, "Too many levels of symbolic links (WSAELOOP)"},
    {WSAENAMETOOLONG, ENAMETOOLONG, "Filename too long (WSAENAMETOOLONG)"},
    {WSAEHOSTDOWN, 0, "Host is down (WSAEHOSTDOWN)"},
    {WSAEHOSTUNREACH, EHOSTUNREACH, "Host is unreachable (WSAEHOSTUNREACH)"},
    {WSAENOTEMPTY, ENOTEMPTY, "Resource not empty (WSAENOTEMPTY)"},
    {WSAEPROCLIM, 0, "Too many processes (WSAEPROCLIM)"},
    {WSAEUSERS, 0, "Too many users (WSAEUSERS)"},
    {WSAEDQUOT, 0, "Disk quota exceeded (WSAEDQUOT)"},
    {WSAESTALE, 0, "Stale NFS file handle (WSAESTALE)"},
    {WSAEREMOTE, 0, "Too many levels of remote in path (WSAEREMOTE)"},
    {WSASYSNOTREADY, 0, "Network subsystem is unavailable (WSASYSNOTREADY)"},
    {WSAVERNOTSUPPORTED, 0, "Winsock.dll version out of range (WSAVERNOTSUPPORTED)"},
    {WSANOTINITIALISED, 0, "Successful WSAStartup not yet performed (WSANOTINITIALISED)"},
    {WSAEDISCON, 0, "Graceful shutdown in progress (WSAEDISCON)"},
    {WSATYPE_NOT_FOUND, 0, "Class type not found (WSATYPE_NOT_FOUND)"},
    {WSAHOST_NOT_FOUND, 0, "Host not found (WSAHOST_NOT_FOUND)"},
    {WSATRY_AGAIN, 0, "Nonauthoritative host not found (WSATRY_AGAIN)"},
    {WSANO_RECOVERY, 0, "This is a nonrecoverable error (WSANO_RECOVERY)"},
    {WSANO_DATA, 0, "Valid name, no data record of requested type (WSANO_DATA)"},
};

// The runtime library's numbers stay below the Windows Sockets codes, so a
// code passed on unchanged is never taken for an error number.
static_assert(WSABASEERR == 10000 && ETIMEDOUT < WSABASEERR && EWOULDBLOCK < WSABASEERR);

// A linear scan of the table. The pointer leads into static storage and stays valid; it is null
// for a code without a row, so callers test it before use.
const WinsockError* findByCode(int code) {
  for (const WinsockError& e : kWinsockErrors) {
    if (e.code == code) return &e;
  }
  return nullptr;
}

}  // namespace

std::string_view winsockErrorDescription(int code) {
  const WinsockError* e = findByCode(code);
  // A default-constructed view is empty, which is how callers learn that the code has no row.
  return e != nullptr ? e->description : std::string_view();
}

int errorNumberOfWinsockError(int code) {
  const WinsockError* e = findByCode(code);
  // Two cases fall back to the code itself: no row at all, and a row whose number is 0. Returning
  // that 0 would turn a failure into the value that TransportResult uses for success.
  // WSAECONNRESET becomes ECONNRESET, while WSAESHUTDOWN has a row without a number and stays
  // WSAESHUTDOWN.
  return e != nullptr && e->errorNumber != 0 ? e->errorNumber : code;
}

std::string_view socketDescriptionOfErrorNumber(int code) {
  // A value from 10000 up was passed on untranslated, so it is matched against the code column:
  // WSAEHOSTDOWN finds its text here. Such a value without a row ends here too, with an empty
  // view.
  if (code >= WSABASEERR) return winsockErrorDescription(code);
  for (const WinsockError& e : kWinsockErrors) {
    // Smaller values are matched against the number column, so ECONNREFUSED shows "Connection
    // refused (WSAECONNREFUSED)", the text of the code it was made from.
    if (e.errorNumber == code) return e.description;
  }
  // Reached by a number that no row holds, such as ENOENT.
  return {};
}

}  // namespace sorvane::win32
