#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "failure/failure.h"
#include "platform/tcp.h"

namespace sorvane {

namespace {

// Socket errors are described as the Winsock code of the same constant name.
struct SocketError {
  int code;
  unsigned winsock;
  std::string_view description;
};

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

const SocketError* findSocketError(int code) {
  for (const SocketError& e : kSocketErrors) {
    if (e.code == code) return &e;
  }
  return nullptr;
}

// The number that the lookup of the original platform returns for the same outcome.
unsigned lookupErrorNumber(int result, int savedErrno) {
  switch (result) {
    case EAI_NONAME: return 11001;
    case EAI_AGAIN: return 11002;
    case EAI_FAIL: return 11003;
    case EAI_NODATA: case EAI_ADDRFAMILY: return 11004;
    case EAI_SERVICE: return 10109;
    case EAI_FAMILY: return 10047;
    case EAI_SOCKTYPE: return 10044;
    case EAI_BADFLAGS: return 10022;
    case EAI_MEMORY: return 8;
    case EAI_SYSTEM: {
      const SocketError* e = findSocketError(savedErrno);
      return e ? e->winsock : static_cast<unsigned>(savedErrno);
    }
    default: return static_cast<unsigned>(result < 0 ? -result : result);
  }
}

Failure socketFailure(std::string operation, int code) {
  return Failure::io(std::nullopt, std::move(operation), IoType::kFailed,
                     socketErrorDescription(code));
}

class AddressList {
 public:
  AddressList() = default;
  ~AddressList() {
    if (list_) ::freeaddrinfo(list_);
  }
  AddressList(const AddressList&) = delete;
  AddressList& operator=(const AddressList&) = delete;
  addrinfo** out() { return &list_; }
  const addrinfo* first() const { return list_; }

 private:
  addrinfo* list_ = nullptr;
};

class Socket {
 public:
  explicit Socket(int fd) : fd_(fd) {}
  ~Socket() {
    if (fd_ >= 0) ::close(fd_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

class TcpTransport final : public Transport {
 public:
  explicit TcpTransport(int fd) : fd_(fd), name_("<socket: " + std::to_string(fd) + ">") {}
  ~TcpTransport() override { close(); }
  TcpTransport(const TcpTransport&) = delete;
  TcpTransport& operator=(const TcpTransport&) = delete;

  TransportResult receive(char* buffer, size_t capacity, int timeoutMs) override {
    for (;;) {
      pollfd ready{fd_, POLLIN, 0};
      const int polled = ::poll(&ready, 1, timeoutMs);
      if (polled < 0) {
        if (errno == EINTR) continue;
        return {0, errno};
      }
      if (polled == 0) return {0, ETIMEDOUT};
      const ssize_t n = ::recv(fd_, buffer, capacity, 0);
      if (n >= 0) return {static_cast<size_t>(n), 0};
      if (errno != EINTR && errno != EAGAIN) return {0, errno};
    }
  }

  TransportResult send(std::string_view bytes) override {
    for (;;) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n >= 0) return {static_cast<size_t>(n), 0};
      if (errno != EINTR) return {0, errno};
    }
  }

  int shutdownSend() override { return ::shutdown(fd_, SHUT_WR) == 0 ? 0 : errno; }

  void close() override {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }

  std::string name() const override { return name_; }

 private:
  int fd_;
  const std::string name_;  // kept after the close, for failure texts
};

// A connect interrupted by a signal goes on in the background; wait for its end.
int connectSocket(int fd, const sockaddr* address, socklen_t length) {
  if (::connect(fd, address, length) == 0) return 0;
  if (errno != EINTR && errno != EINPROGRESS) return errno;
  for (;;) {
    pollfd ready{fd, POLLOUT, 0};
    const int polled = ::poll(&ready, 1, -1);
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) return errno;
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
  }
}

// Sockets need no start-up here; this is where it would happen, once per run.
void startSockets() {}

}  // namespace

std::string socketErrorDescription(int code) {
  if (const SocketError* e = findSocketError(code)) return std::string(e->description);
  return "Unknown WinSock error: " + std::to_string(static_cast<unsigned>(code));
}

std::unique_ptr<Transport> openTcpConnection(const std::string& host, int64_t port) {
  static const bool started = (startSockets(), true);
  (void)started;

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  AddressList addresses;
  const int looked = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints,
                                   addresses.out());
  if (looked != 0) {
    throw Failure::io(std::nullopt, "getAddrInfo", IoType::kDoesNotExist,
                      "error " + std::to_string(lookupErrorNumber(looked, errno)));
  }
  const addrinfo* first = addresses.first();
  if (first == nullptr) {
    throw Failure::user("openTCPConnection: getAddrInfo returned no address information");
  }

  Socket socket(::socket(first->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (socket.get() < 0) throw socketFailure("socket", errno);
  if (first->ai_family == AF_INET6) {
    const int off = 0;
    ::setsockopt(socket.get(), IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
  }
  const int on = 1;
  if (::setsockopt(socket.get(), SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0) {
    throw socketFailure("setSocketOption", errno);
  }
  if (const int error = connectSocket(socket.get(), first->ai_addr, first->ai_addrlen)) {
    throw socketFailure("connect", error);
  }
  return std::make_unique<TcpTransport>(socket.release());
}

}  // namespace sorvane
