// Runtime-library error numbers as failures. The classes go by the names of the
// numbers, which the C++ library gives on every platform with the platform's
// own values; the message texts come from each platform's errorMessage.

#include "platform/system_error.h"

#include <cerrno>

namespace sorvane {

// Each label must have its own value on the platform being built, or the switch does not compile.
// So a constant such as EWOULDBLOCK, which equals EAGAIN on Linux, cannot get a label of its own
// beside it.
IoType ioTypeOfError(int code) {
  // clang-format off
  switch (code) {
    case EEXIST: case EALREADY: case EINPROGRESS: case EISCONN:
      return IoType::kAlreadyExists;
    case ENOENT: case ESRCH: case ENXIO: case ECHILD: case ECONNREFUSED: case EHOSTUNREACH:
    case ENETUNREACH:
      return IoType::kDoesNotExist;
    case EBUSY: case EDEADLK: case EADDRINUSE:
      return IoType::kResourceBusy;
    case E2BIG: case EAGAIN: case ENOMEM: case ENFILE: case EMFILE: case ENOSPC: case EMLINK:
    case ENOLCK: case EMSGSIZE: case ENOBUFS:
      return IoType::kResourceExhausted;
    case ENOTTY:
      return IoType::kIllegalOperation;
    case EPERM: case EACCES: case EFBIG: case EROFS:
      return IoType::kPermissionDenied;
    case ENOTEMPTY:
      return IoType::kUnsatisfiedConstraints;
    case EPROTO: case EPROTONOSUPPORT: case EPROTOTYPE:
      return IoType::kProtocolError;
    case ENOEXEC: case EBADF: case EINVAL: case EDOM: case ENAMETOOLONG: case EILSEQ:
    case EDESTADDRREQ: case ELOOP: case ENOTCONN: case ENOTSOCK:
      return IoType::kInvalidArgument;
    case ENOTDIR: case EISDIR:
      return IoType::kInappropriateType;
    case EIO:
      return IoType::kHardwareFault;
    case EXDEV: case ENODEV: case ESPIPE: case ERANGE: case ENOSYS: case EADDRNOTAVAIL:
    case EAFNOSUPPORT: case ENOPROTOOPT: case EOPNOTSUPP:
      return IoType::kUnsupportedOperation;
    // Both TCP transports return this code when a receive wait expires, so such a wait classifies
    // as a timeout and not as a general failure.
    case ETIMEDOUT:
      return IoType::kTimeout;
    case EPIPE: case ECONNRESET: case ENETDOWN: case ENETRESET:
      return IoType::kResourceVanished;
    case EINTR:
      return IoType::kInterrupted;
    // ECONNABORTED, for example, has no label above and so gives kFailed.
    default:
      return IoType::kFailed;
  }
  // clang-format on
}

std::string systemFailureText(const std::optional<std::string>& path, std::string_view operation,
                              int code) {
  // Type and message are both derived from the one code, so they cannot disagree: ENOENT gives
  // kDoesNotExist together with the platform's message for ENOENT.
  return ioFailureText(path, operation, ioTypeOfError(code), errorMessage(code));
}

Failure systemFailure(const std::optional<std::string>& path, std::string_view operation,
                      int code) {
  // The operation is copied into a string, so the caller's view need only last for this call.
  return Failure::io(path, std::string(operation), ioTypeOfError(code), errorMessage(code));
}

// The Windows transport returns this for an expired wait: an errno number, like its translated
// Winsock errors, and not WSAETIMEDOUT.
int timeoutErrorCode() { return ETIMEDOUT; }
int invalidArgumentErrorCode() { return EINVAL; }

}  // namespace sorvane
