/*
 * Opens a TCP connection to the first address of a lookup and wraps the connected descriptor in a
 * Transport. Failures while opening are thrown, but once connected the transport reports errors as
 * errno values in its results, with 0 for success. Errno is read straight after the failing call,
 * because later calls may overwrite it. The descriptor has one owner at a time: a local object
 * during set-up, then the transport.
 */
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "failure/failure.h"
#include "platform/descriptor_posix.h"
#include "platform/system_error.h"
#include "platform/system_error_posix.h"
#include "platform/tcp.h"

namespace sorvane {

namespace {

// The number that the lookup of the original platform returns for the same outcome.
unsigned lookupErrorNumber(int result, int savedErrno) {
  // getaddrinfo reports its own EAI codes instead of errno; savedErrno matters only for
  // EAI_SYSTEM.
  switch (result) {
    case EAI_NONAME: return 11001;
    case EAI_AGAIN: return 11002;
    case EAI_FAIL: return 11003;
    case EAI_NODATA:
    case EAI_ADDRFAMILY: return 11004;
    case EAI_SERVICE: return 10109;
    case EAI_FAMILY: return 10047;
    case EAI_SOCKTYPE: return 10044;
    case EAI_BADFLAGS: return 10022;
    case EAI_MEMORY: return 8;
    // The cause is in errno here, so ECONNREFUSED, for example, becomes 10061.
    case EAI_SYSTEM: return socketErrorNumber(savedErrno);
    // glibc's EAI codes are negative, and the sign is dropped: an unlisted -12 gives 12.
    default: return static_cast<unsigned>(result < 0 ? -result : result);
  }
}

// The type is kFailed whatever the code, so a refused connection differs from other socket
// failures only in its description.
Failure socketFailure(std::string operation, int code) {
  return Failure::io(std::nullopt, std::move(operation), IoType::kFailed,
                     socketErrorDescription(code));
}

// Owns the list from getaddrinfo and frees it on return or throw. Copying is deleted because two
// owners would free the same list twice.
class AddressList {
 public:
  AddressList() = default;
  ~AddressList() {
    if (list_) ::freeaddrinfo(list_);
  }
  AddressList(const AddressList&) = delete;
  AddressList& operator=(const AddressList&) = delete;
  // Meant for one lookup per object: a second list written here would replace the first without
  // freeing it.
  addrinfo** out() { return &list_; }
  const addrinfo* first() const { return list_; }

 private:
  addrinfo* list_ = nullptr;
};

// The stream's name in failure texts.
std::string socketName(int fd) {
  std::string name = "<socket: ";
  name += std::to_string(fd);
  name += '>';
  return name;
}

class TcpTransport final : public Transport {
 public:
  explicit TcpTransport(posix::Descriptor socket)
      : socket_(std::move(socket)), name_(socketName(socket_.get())) {}

  TransportResult receive(char* buffer, size_t capacity, int timeoutMs) override {
    for (;;) {
      pollfd ready{socket_.get(), POLLIN, 0};
      // timeoutMs limits each single wait, and a retry starts a new one. A negative value waits
      // without limit.
      const int polled = ::poll(&ready, 1, timeoutMs);
      if (polled < 0) {
        if (errno == EINTR) continue;
        return {0, errno};
      }
      if (polled == 0) return {0, ETIMEDOUT};
      const ssize_t n = ::recv(socket_.get(), buffer, capacity, 0);
      // For a non-zero capacity, a count of 0 with error 0 means that the peer has ended its
      // sending side.
      if (n >= 0) return {static_cast<size_t>(n), 0};
      // Nothing was read in these two cases, so the loop waits for data again instead of reporting
      // a failure.
      if (errno != EINTR && errno != EAGAIN) return {0, errno};
    }
  }

  TransportResult send(std::string_view bytes) override {
    for (;;) {
      // The count may be smaller than the request, and sending the rest is up to the caller.
      // MSG_NOSIGNAL makes a broken connection return EPIPE instead of raising SIGPIPE, which by
      // default ends the process.
      const ssize_t n = ::send(socket_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n >= 0) return {static_cast<size_t>(n), 0};
      if (errno != EINTR) return {0, errno};
    }
  }

  // Ends only the sending direction; data from the peer can still be received.
  int shutdownSend() override { return ::shutdown(socket_.get(), SHUT_WR) == 0 ? 0 : errno; }

  // The connection has been shut down or has failed by now: a failing close tells nothing new.
  void close() override { (void)socket_.close(); }

  std::string name() const override { return name_; }

 private:
  // Must stay declared before name_: members are initialised in this order, and the name is built
  // from this descriptor's number.
  posix::Descriptor socket_;
  const std::string name_;  // kept after the close, for failure texts
};

// A connect interrupted by a signal goes on in the background; wait for its end.
int connectSocket(int fd, const sockaddr* address, socklen_t length) {
  if (::connect(fd, address, length) == 0) return 0;
  // Both codes mean that the attempt is still under way. Calling connect again would not give its
  // result, so the code below waits for it.
  if (errno != EINTR && errno != EINPROGRESS) return errno;
  for (;;) {
    pollfd ready{fd, POLLOUT, 0};
    const int polled = ::poll(&ready, 1, -1);
    if (polled < 0 && errno == EINTR) continue;
    if (polled < 0) return errno;
    // Becoming writable shows only that the attempt has ended. SO_ERROR tells how: 0 when
    // connected, or a code such as ECONNREFUSED.
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
  }
}

// Sockets need no start-up here; this is where it would happen, once per run.
void startSockets() {}

}  // namespace

std::unique_ptr<Transport> openTcpConnection(const std::string& host, int64_t port) {
  static const bool started = (startSockets(), true);
  (void)started;

  addrinfo hints{};
  // Accepts IPv4 and IPv6 results, so the family of the socket is taken from the first address.
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  AddressList addresses;
  const std::string service = std::to_string(port);
  const int looked = ::getaddrinfo(host.c_str(), service.c_str(), &hints, addresses.out());
  // Saved before anything else runs, since building strings could change errno.
  const int lookupErrno = errno;
  if (looked != 0) {
    const unsigned number = lookupErrorNumber(looked, lookupErrno);
    throw Failure::io(std::nullopt, "getAddrInfo", IoType::kDoesNotExist,
                      "error " + std::to_string(number));
  }
  const addrinfo* first = addresses.first();
  if (first == nullptr) {
    throw Failure::user("openTCPConnection: getAddrInfo returned no address information");
  }

  // SOCK_CLOEXEC keeps the descriptor from being inherited by programs started through exec.
  posix::Descriptor socket(::socket(first->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!socket.isOpen()) {
    const int code = errno;
    throw socketFailure("socket", code);
  }
  if (first->ai_family == AF_INET6) {
    // Lets an IPv4-mapped address connect too; where the system refuses, its default stays.
    const int off = 0;
    (void)::setsockopt(socket.get(), IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
  }
  const int on = 1;
  // Unlike the IPv6 option above, a refusal here ends the attempt.
  if (::setsockopt(socket.get(), SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0) {
    const int code = errno;
    throw socketFailure("setSocketOption", code);
  }
  if (const int error = connectSocket(socket.get(), first->ai_addr, first->ai_addrlen)) {
    throw socketFailure("connect", error);
  }
  return std::make_unique<TcpTransport>(std::move(socket));
}

}  // namespace sorvane
