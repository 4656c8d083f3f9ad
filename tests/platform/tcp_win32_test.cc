#include <gtest/gtest.h>
#include <winsock2.h>
#include <ws2tcpip.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <regex>
#include <string>
#include <thread>

#include "failure/failure.h"
#include "platform/system_error.h"
#include "platform/tcp.h"
#include "platform/winsock_error_win32.h"

namespace sorvane {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Every wait of a test ends after this long.
constexpr int kWaitMs = 10'000;

// The failure text of a connection attempt, or "connected".
std::string connectOutcome(const std::string& host, int64_t port) {
  try {
    openTcpConnection(host, port);
    return "connected";
  } catch (const Failure& failure) {
    return failure.text();
  }
}

// This test needs a process in which Windows Sockets has not been started yet,
// so it stays the first of the file (ctest also runs each test in a process of
// its own).
TEST(TcpStartUp, SocketsStartAtTheFirstConnectionBeforeItsLookup) {
  EXPECT_EQ(::socket(AF_INET, SOCK_STREAM, 0), INVALID_SOCKET);
  EXPECT_EQ(::WSAGetLastError(), WSANOTINITIALISED);
  // A service name that no lookup takes: the connection fails in its lookup,
  // after the start-up, and nothing reaches the network.
  EXPECT_EQ(connectOutcome("127.0.0.1", -1), "getAddrInfo: does not exist (error 10109)");
  const SOCKET after = ::socket(AF_INET, SOCK_STREAM, 0);
  EXPECT_NE(after, INVALID_SOCKET) << ::WSAGetLastError();
  ::closesocket(after);
}

TEST(SocketErrorDescription, WinsockCodesAndUnknownCodes) {
  const struct {
    int code;
    const char* description;
  } cases[] = {
      {10004, "Interrupted function call (WSAEINTR)"},
      {10013, "Permission denied (WSAEACCESS)"},
      {10035, "Resource temporarily unavailable (WSAEWOULDBLOCK)"},
      {10061, "Connection refused (WSAECONNREFUSED)"},
      {10071, "Too many levels of remote in path (WSAEREMOTE)"},
      {10101, "Graceful shutdown in progress (WSAEDISCON)"},
      {10109, "Class type not found (WSATYPE_NOT_FOUND)"},
      {11004, "Valid name, no data record of requested type (WSANO_DATA)"},
      {0, "Unknown WinSock error: 0"},
      {10005, "Unknown WinSock error: 10005"},
      {ECONNREFUSED, "Unknown WinSock error: 107"},
      {-1, "Unknown WinSock error: 4294967295"},
  };
  for (const auto& c : cases) EXPECT_EQ(socketErrorDescription(c.code), c.description) << c.code;
}

// Exactly the 52 codes have a description, each naming its constant.
TEST(SocketErrorDescription, TheTableHoldsTheFiftyTwoCodes) {
  std::vector<int> described;
  for (int code = 10000; code <= 11100; ++code) {
    const std::string description = socketErrorDescription(code);
    if (description.rfind("Unknown WinSock error: ", 0) == 0) continue;
    described.push_back(code);
    EXPECT_TRUE(std::regex_search(description, std::regex(" \\(WSA[A-Z_]+\\)$"))) << description;
  }
  std::vector<int> expected = {10004, 10009, 10013, 10014, 10022, 10024};
  for (int code = 10035; code <= 10071; ++code) expected.push_back(code);
  for (int code : {10091, 10092, 10093, 10101, 10109, 11001, 11002, 11003, 11004}) {
    expected.push_back(code);
  }
  EXPECT_EQ(described, expected);
  EXPECT_EQ(expected.size(), 52u);
}

// A failed receive or send reaches the portable code as a runtime-library error
// number; the failure text gets the class of that number and the Windows
// Sockets description, while the numbers the runtime library describes itself
// keep its texts.
TEST(SocketErrorNumbers, FailureTextsOfFailedTransfers) {
  const struct {
    int winsockCode;
    const char* text;
  } cases[] = {
      {WSAECONNRESET, "hGetBuf: resource vanished (Connection reset by peer (WSAECONNRESET))"},
      {WSAENETDOWN, "hGetBuf: resource vanished (Network is down (WSAENETDOWN))"},
      {WSAETIMEDOUT, "hGetBuf: timeout (Connection timed out (WSAETIMEDOUT))"},
      {WSAECONNABORTED, "hGetBuf: failed (Software caused connection abort (WSAECONNABORTED))"},
      {WSAENOTCONN, "hGetBuf: invalid argument (Socket is not connected (WSAENOTCONN))"},
      {WSAEWOULDBLOCK, "hGetBuf: failed (Resource temporarily unavailable (WSAEWOULDBLOCK))"},
      {WSAENOBUFS, "hGetBuf: resource exhausted (No buffer space available (WSAENOBUFS))"},
      // Codes without a runtime-library number stay as they are.
      {WSAESHUTDOWN, "hGetBuf: failed (Cannot send after socket shutdown (WSAESHUTDOWN))"},
      {WSAEDISCON, "hGetBuf: failed (Graceful shutdown in progress (WSAEDISCON))"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        systemFailureText(std::nullopt, "hGetBuf", win32::errorNumberOfWinsockError(c.winsockCode)),
        c.text)
        << c.winsockCode;
  }
  // Numbers of the runtime library's own table keep its texts.
  EXPECT_EQ(systemFailureText(std::nullopt, "hGetBuf", win32::errorNumberOfWinsockError(WSAEINTR)),
            std::string("hGetBuf: interrupted (") + std::strerror(EINTR) + ")");
  EXPECT_EQ(systemFailureText(std::nullopt, "hGetBuf", win32::errorNumberOfWinsockError(WSAEINVAL)),
            std::string("hGetBuf: invalid argument (") + std::strerror(EINVAL) + ")");
  EXPECT_EQ(systemFailureText(std::nullopt, "hGetBuf", win32::errorNumberOfWinsockError(12345)),
            std::string("hGetBuf: failed (") + std::strerror(12345) + ")");
  EXPECT_EQ(errorMessage(ENOENT), std::strerror(ENOENT));
  EXPECT_EQ(timeoutErrorCode(), win32::errorNumberOfWinsockError(WSAETIMEDOUT));
}

// The test's own use of Windows Sockets, for the servers it runs.
class TcpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WSADATA data;
    ASSERT_EQ(::WSAStartup(MAKEWORD(2, 2), &data), 0);
  }
  void TearDown() override { ::WSACleanup(); }
};

// Listens on a loopback port and serves the first connection with `serve`, on a
// thread of its own; the accepted socket is closed after `serve`. Accepting and
// every receive on the accepted socket give up after kWaitMs.
class LoopbackServer {
 public:
  using Serve = std::function<void(SOCKET)>;

  explicit LoopbackServer(Serve serve, int family = AF_INET)
      : listener_(::socket(family, SOCK_STREAM, 0)) {
    sockaddr_storage address{};
    int length = 0;
    if (family == AF_INET6) {
      auto* v6 = reinterpret_cast<sockaddr_in6*>(&address);
      v6->sin6_family = AF_INET6;
      v6->sin6_addr = in6addr_loopback;
      length = sizeof *v6;
    } else {
      auto* v4 = reinterpret_cast<sockaddr_in*>(&address);
      v4->sin_family = AF_INET;
      v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      length = sizeof *v4;
    }
    auto* named = reinterpret_cast<sockaddr*>(&address);
    if (listener_ == INVALID_SOCKET || ::bind(listener_, named, length) != 0 ||
        ::listen(listener_, 1) != 0 || ::getsockname(listener_, named, &length) != 0) {
      return;
    }
    port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&address)->sin6_port
                                     : reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    thread_ = std::thread([this, serve = std::move(serve)] { acceptAndServe(serve); });
  }
  ~LoopbackServer() {
    if (thread_.joinable()) thread_.join();
    if (listener_ != INVALID_SOCKET) ::closesocket(listener_);
  }
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool listening() const { return port_ != 0; }
  int64_t port() const { return port_; }
  // Waits for the serving thread.
  void join() { thread_.join(); }

 private:
  void acceptAndServe(const Serve& serve) {
    fd_set ready;
    FD_ZERO(&ready);
    FD_SET(listener_, &ready);
    timeval wait{kWaitMs / 1000, 0};
    if (::select(0, &ready, nullptr, nullptr, &wait) != 1) return;
    const SOCKET peer = ::accept(listener_, nullptr, nullptr);
    if (peer == INVALID_SOCKET) return;
    const DWORD timeout = kWaitMs;
    ::setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout),
                 sizeof timeout);
    serve(peer);
    ::closesocket(peer);
  }

  SOCKET listener_;
  int64_t port_ = 0;
  std::thread thread_;
};

// Server side: receives until the end of the stream, a failure, or `limit` bytes.
std::string receiveUpTo(SOCKET peer, size_t limit) {
  std::string got;
  char buffer[4096];
  while (got.size() < limit) {
    const int n =
        ::recv(peer, buffer, static_cast<int>(std::min(sizeof buffer, limit - got.size())), 0);
    if (n <= 0) break;
    got.append(buffer, n);
  }
  return got;
}

bool sendAll(SOCKET peer, std::string_view bytes) {
  while (!bytes.empty()) {
    const int n = ::send(peer, bytes.data(), static_cast<int>(bytes.size()), 0);
    if (n <= 0) return false;
    bytes.remove_prefix(n);
  }
  return true;
}

// Client side: receives into blocks of `capacity` bytes until the end of the
// stream or a failure; `error` gets the failure's code, or 0.
std::string receiveToEnd(Transport& transport, size_t capacity, int& error) {
  std::string got;
  std::string block(capacity, '\0');
  error = 0;
  for (int receives = 0; receives < 100'000; ++receives) {
    const TransportResult r = transport.receive(block.data(), block.size(), kWaitMs);
    EXPECT_LE(r.bytes, capacity);
    if (r.error != 0 || r.bytes == 0) {
      error = r.error;
      break;
    }
    got.append(block.data(), r.bytes);
  }
  return got;
}

bool sendAll(Transport& transport, std::string_view bytes) {
  for (int sends = 0; !bytes.empty() && sends < 100'000; ++sends) {
    const TransportResult r = transport.send(bytes);
    if (r.error != 0) return false;
    bytes.remove_prefix(r.bytes);
  }
  return bytes.empty();
}

std::string pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

TEST_F(TcpTest, ClosedPortRefusesTheConnection) {
  // A port that was just free: bound, then released without listening.
  const SOCKET probe = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
  ::closesocket(probe);
  EXPECT_EQ(connectOutcome("127.0.0.1", ntohs(address.sin_port)),
            "connect: failed (Connection refused (WSAECONNREFUSED))");
}

TEST_F(TcpTest, BytesGoBothWaysUpToTheEndOfEachDirection) {
  const std::string reply = pattern(3'000'000);
  std::string request;
  bool serverSawTheEnd = false;
  LoopbackServer server([&](SOCKET peer) {
    request = receiveUpTo(peer, 4);
    sendAll(peer, reply);
    ::shutdown(peer, SD_SEND);
    // Nothing more comes from the client: its shutdown ends the stream.
    char rest[16];
    serverSawTheEnd = ::recv(peer, rest, sizeof rest, 0) == 0;
  });
  ASSERT_TRUE(server.listening());

  std::unique_ptr<Transport> transport = openTcpConnection("127.0.0.1", server.port());
  EXPECT_TRUE(std::regex_match(transport->name(), std::regex("<socket: [1-9][0-9]*>")))
      << transport->name();
  ASSERT_TRUE(sendAll(*transport, "ping"));
  int error = -1;
  const std::string got = receiveToEnd(*transport, 256 << 10, error);
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(got == reply) << got.size() << " of " << reply.size() << " bytes";
  char after[1];
  const TransportResult end = transport->receive(after, sizeof after, kWaitMs);
  EXPECT_EQ(end.bytes, 0u);
  EXPECT_EQ(end.error, 0) << "the end of the stream stays the end";
  EXPECT_EQ(transport->shutdownSend(), 0);
  server.join();
  EXPECT_EQ(request, "ping");
  EXPECT_TRUE(serverSawTheEnd);

  const std::string name = transport->name();
  transport->close();
  EXPECT_EQ(transport->name(), name) << "the name outlives the socket";
}

TEST_F(TcpTest, SilentPeerEndsTheReceiveAfterTheTimeout) {
  LoopbackServer server([](SOCKET peer) { receiveUpTo(peer, 1); });
  ASSERT_TRUE(server.listening());
  std::unique_ptr<Transport> transport = openTcpConnection("127.0.0.1", server.port());
  char buffer[16];
  const Clock::time_point start = Clock::now();
  const TransportResult r = transport->receive(buffer, sizeof buffer, 200);
  const auto waited = std::chrono::duration_cast<milliseconds>(Clock::now() - start).count();
  EXPECT_EQ(r.bytes, 0u);
  EXPECT_EQ(r.error, timeoutErrorCode());
  EXPECT_GE(waited, 150);
  EXPECT_LT(waited, kWaitMs / 2);
  EXPECT_EQ(systemFailureText(transport->name(), "hGetLine", r.error),
            transport->name() + ": hGetLine: timeout (Connection timed out (WSAETIMEDOUT))");
  transport->close();
}

// Left out: the receive after a reset. Windows fails it with WSAECONNRESET, but
// Wine reports the end of the stream for a reset that came before the receive
// asked for bytes, and this receive waits for readiness before it asks.
TEST_F(TcpTest, ResetPeerFailsTheSend) {
  LoopbackServer server([](SOCKET peer) {
    const linger abort{1, 0};
    ::setsockopt(peer, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
  });
  ASSERT_TRUE(server.listening());
  std::unique_ptr<Transport> transport = openTcpConnection("127.0.0.1", server.port());
  server.join();
  // The reset may still be on its way when the first sends go out.
  TransportResult sent;
  for (int sends = 0; sends < 50 && sent.error == 0; ++sends) {
    sent = transport->send("x");
    if (sent.error == 0) std::this_thread::sleep_for(milliseconds(20));
  }
  EXPECT_EQ(sent.bytes, 0u);
  EXPECT_EQ(sent.error, ECONNRESET);
  EXPECT_EQ(systemFailureText(transport->name(), "hPutBuf", sent.error),
            transport->name() +
                ": hPutBuf: resource vanished (Connection reset by peer (WSAECONNRESET))");
}

TEST_F(TcpTest, IPv6LoopbackConnects) {
  std::string request;
  LoopbackServer server(
      [&](SOCKET peer) {
        request = receiveUpTo(peer, 2);
        sendAll(peer, "v6");
      },
      AF_INET6);
  if (!server.listening()) GTEST_SKIP() << "no IPv6 loopback here";
  std::unique_ptr<Transport> transport = openTcpConnection("::1", server.port());
  ASSERT_TRUE(sendAll(*transport, "hi"));
  int error = -1;
  EXPECT_EQ(receiveToEnd(*transport, 16, error), "v6");
  EXPECT_EQ(error, 0);
  server.join();
  EXPECT_EQ(request, "hi");
}

}  // namespace
}  // namespace sorvane
