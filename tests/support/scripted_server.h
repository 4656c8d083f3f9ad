#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sorvane::testing {

// One accepted connection, as the script of a ScriptedServer sees it.
class ServerConnection {
 public:
  explicit ServerConnection(int fd) : fd_(fd) {}
  ~ServerConnection();
  ServerConnection(const ServerConnection&) = delete;
  ServerConnection& operator=(const ServerConnection&) = delete;

  // Reads up to and including the next empty line (the end of a request head);
  // returns what arrived, possibly less when the peer closes or 10 s pass.
  std::string readRequest();
  // Reads whatever arrives until the peer closes or `seconds` pass.
  std::string readUntilClosed(double seconds = 10);
  void send(const std::string& bytes);
  // Closes with a reset instead of an orderly end.
  void reset();
  void close();
  // Every byte received on this connection so far.
  const std::string& received() const { return received_; }

 private:
  int fd_;
  std::string received_;
  std::string pending_;  // received but not yet returned by readRequest
};

// A TCP server on 127.0.0.1 with an ephemeral port that runs `script` on each
// accepted connection, one connection after another, on a thread of its own.
class ScriptedServer {
 public:
  using Script = std::function<void(ServerConnection&, int index)>;
  explicit ScriptedServer(Script script);
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  int port() const { return port_; }
  std::string url(const std::string& path = "/") const;
  // The bytes each finished connection received, in accept order; waits up to
  // 5 s for at least `atLeast` connections to have finished.
  std::vector<std::string> requests(size_t atLeast = 0);
  int connections();

 private:
  void serve();

  Script script_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::vector<std::string> received_;
  std::thread thread_;
};

// A script that answers every request with `response` and closes.
ScriptedServer::Script respondWith(std::string response);

// "HTTP/1.1 200 OK" with a Content-Length and `body`.
std::string okResponse(const std::string& body);

}  // namespace sorvane::testing
