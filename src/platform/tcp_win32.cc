/*
 * Opens a TCP connection through Winsock to the first address of a lookup and hands the connected
 * socket to a Transport. Two kinds of error number are in use: failures while opening keep their
 * Winsock codes and are described from them, while the transport's results carry errno numbers
 * translated by transportError. The Winsock session must be running before the lookup and is
 * started by the first call. A local guard owns the socket until the transport takes it over.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <climits>
#include <utility>

#include "failure/failure.h"
#include "platform/system_error.h"
#include "platform/tcp.h"
#include "platform/winsock_error_win32.h"

namespace sorvane {

namespace {

// Failures of the transport reach the portable code as runtime-library error
// numbers, which it classifies and describes.
int transportError(int winsockCode) { return win32::errorNumberOfWinsockError(winsockCode); }

// Expects an untranslated Winsock code, because socketErrorDescription looks it up as one on this
// platform.
Failure socketFailure(std::string operation, int code) {
  return Failure::io(std::nullopt, std::move(operation), IoType::kFailed,
                     socketErrorDescription(code));
}

// Windows Sockets for the rest of the run; released when the process exits.
class SocketsSession {
 public:
  SocketsSession() {
    WSADATA data;
    // A failed start leaves nothing to clean up, so this throws directly.
    if (::WSAStartup(MAKEWORD(2, 2), &data) != 0) throw startFailure();
    // The start can succeed with a lower version than the one requested. The destructor does not
    // run when a constructor throws, so this branch has to undo the start itself.
    if (data.wVersion != MAKEWORD(2, 2)) {
      ::WSACleanup();
      throw startFailure();
    }
  }
  ~SocketsSession() { ::WSACleanup(); }
  SocketsSession(const SocketsSession&) = delete;
  SocketsSession& operator=(const SocketsSession&) = delete;

 private:
  static Failure startFailure() { return Failure::user("Failed to initialise WinSock"); }
};

// Frees the lookup's list on return or throw. Copying is deleted so that the list is freed only
// once.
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

// Closes the socket if a later step of opening throws. It is not copyable, because a second owner
// would close the same handle again.
class Socket {
 public:
  explicit Socket(SOCKET socket) : socket_(socket) {}
  ~Socket() {
    if (socket_ != INVALID_SOCKET) ::closesocket(socket_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  SOCKET get() const { return socket_; }
  // Leaves INVALID_SOCKET behind, so the destructor no longer closes the handle and the caller has
  // to.
  SOCKET release() { return std::exchange(socket_, INVALID_SOCKET); }

 private:
  SOCKET socket_;
};

// The calls take their sizes as int; a larger request moves less, as a short
// count may.
int callSize(size_t size) { return static_cast<int>(std::min<size_t>(size, INT_MAX)); }

class TcpTransport final : public Transport {
 public:
  // Takes ownership of the handle. The name is built at once from its number: handle 420 gives
  // "<socket: 420>".
  explicit TcpTransport(SOCKET socket)
      : socket_(socket),
        name_("<socket: " + std::to_string(static_cast<unsigned long long>(socket)) + ">") {}
  // Does nothing after an explicit close, which has already reset the handle.
  ~TcpTransport() override { close(); }
  TcpTransport(const TcpTransport&) = delete;
  TcpTransport& operator=(const TcpTransport&) = delete;

  TransportResult receive(char* buffer, size_t capacity, int timeoutMs) override {
    for (;;) {
      WSAPOLLFD ready{socket_, POLLRDNORM, 0};
      // timeoutMs applies to each wait separately, so a retry starts with the full time again.
      const int polled = ::WSAPoll(&ready, 1, timeoutMs);
      if (polled == SOCKET_ERROR) {
        const int error = ::WSAGetLastError();
        if (error == WSAEINTR) continue;
        return {0, transportError(error)};
      }
      // An errno number, to match the translated errors returned by the other paths.
      if (polled == 0) return {0, timeoutErrorCode()};
      const int n = ::recv(socket_, buffer, callSize(capacity), 0);
      // For a non-zero capacity, 0 bytes without an error means that the peer has ended its
      // sending side.
      if (n != SOCKET_ERROR) return {static_cast<size_t>(n), 0};
      const int error = ::WSAGetLastError();
      // The comparison needs the raw Winsock code, so translation comes only after the retry cases
      // are ruled out.
      if (error != WSAEINTR && error != WSAEWOULDBLOCK) return {0, transportError(error)};
    }
  }

  TransportResult send(std::string_view bytes) override {
    for (;;) {
      // A request of 3,000,000,000 bytes is passed on as 2,147,483,647. The returned count can be
      // lower still, and the caller must send what remains.
      const int n = ::send(socket_, bytes.data(), callSize(bytes.size()), 0);
      if (n != SOCKET_ERROR) return {static_cast<size_t>(n), 0};
      const int error = ::WSAGetLastError();
      if (error != WSAEINTR) return {0, transportError(error)};
    }
  }

  // Closes only the sending direction, so replies can still be received.
  int shutdownSend() override {
    return ::shutdown(socket_, SD_SEND) == 0 ? 0 : transportError(::WSAGetLastError());
  }

  void close() override {
    // The member is reset as the handle is taken, so a repeated close does nothing and later calls
    // cannot reach a new socket that was given the same number.
    if (socket_ != INVALID_SOCKET) ::closesocket(std::exchange(socket_, INVALID_SOCKET));
  }

  std::string name() const override { return name_; }

 private:
  SOCKET socket_;
  const std::string name_;  // kept after the close, for failure texts
};

}  // namespace

// Takes a Winsock code, not an errno number. An empty description means that the code is unknown,
// and its number is shown instead.
std::string socketErrorDescription(int code) {
  const std::string_view description = win32::winsockErrorDescription(code);
  if (!description.empty()) return std::string(description);
  return "Unknown WinSock error: " + std::to_string(static_cast<unsigned>(code));
}

// If starting Winsock throws, the static session below stays uninitialised, and the next call
// tries again.
std::unique_ptr<Transport> openTcpConnection(const std::string& host, int64_t port) {
  // Started by the first connection of the run, before its lookup.
  static const SocketsSession sockets;

  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  AddressList addresses;
  const int looked =
      ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, addresses.out());
  // On Windows the result is itself a Winsock error number and needs no mapping: an unknown host
  // gives "error 11001".
  if (looked != 0) {
    throw Failure::io(std::nullopt, "getAddrInfo", IoType::kDoesNotExist,
                      "error " + std::to_string(looked));
  }
  const addrinfo* first = addresses.first();
  if (first == nullptr) {
    throw Failure::user("openTCPConnection: getAddrInfo returned no address information");
  }

  Socket socket(::socket(first->ai_family, SOCK_STREAM, 0));
  if (socket.get() == INVALID_SOCKET) throw socketFailure("socket", ::WSAGetLastError());
  // The result of this option is ignored: if it is refused, the connection is tried with the
  // system's default.
  if (first->ai_family == AF_INET6) {
    const DWORD off = 0;
    ::setsockopt(socket.get(), IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&off),
                 sizeof off);
  }
  const int on = 1;
  // The option is passed as a four-byte value, so the int must have that size.
  static_assert(sizeof on == 4);
  if (::setsockopt(socket.get(), SOL_SOCKET, SO_KEEPALIVE, reinterpret_cast<const char*>(&on),
                   sizeof on) != 0) {
    throw socketFailure("setSocketOption", ::WSAGetLastError());
  }
  // The socket is in blocking mode, so this returns only once the attempt has succeeded or failed.
  if (::connect(socket.get(), first->ai_addr, static_cast<int>(first->ai_addrlen)) != 0) {
    throw socketFailure("connect", ::WSAGetLastError());
  }
  // After release the guard has nothing to close, which leaves the transport as the only owner.
  return std::make_unique<TcpTransport>(socket.release());
}

}  // namespace sorvane
