// Reads one large response from memory in each framing and prints the reader's
// throughput and the body's final capacity. It measures the response reader
// alone, without a socket. Usage: bench_response_reader [MIB] [RECEIVE_KIB]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <variant>

#include "http/connection.h"
#include "http/response.h"

namespace {

// Hands out a prepared response at most `most` bytes per receive, as a loopback
// socket does.
class MemoryTransport final : public sorvane::Transport {
 public:
  // Holds a reference to the response, so that string must outlive the transport.
  MemoryTransport(const std::string& bytes, size_t most) : bytes_(bytes), most_(most) {}
  sorvane::TransportResult receive(char* buffer, size_t capacity, int) override {
    // With the response used up the last term is 0, so a receive then returns no bytes, as a
    // stream socket does once its peer has closed.
    const size_t n = std::min({capacity, most_, bytes_.size() - at_});
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    ++receives_;
    return {n, 0};
  }
  sorvane::TransportResult send(std::string_view bytes) override { return {bytes.size(), 0}; }
  int shutdownSend() override { return 0; }
  void close() override {}
  std::string name() const override { return "<socket: 3>"; }
  size_t receives() const { return receives_; }

 private:
  const std::string& bytes_;
  const size_t most_;
  size_t at_ = 0;
  size_t receives_ = 0;
};

void run(const char* framing, const std::string& response, size_t bodySize, size_t most) {
  auto owned = std::make_unique<MemoryTransport>(response, most);
  // Ownership moves into the connection below; this plain pointer is kept to read the receive
  // count afterwards, while the connection is still alive.
  MemoryTransport* transport = owned.get();
  sorvane::Connection connection(std::move(owned));
  connection.setCloseAtEnd(true);
  const auto start = std::chrono::steady_clock::now();
  sorvane::ExchangeOutcome outcome = sorvane::readResponse(connection, "");
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  const sorvane::Body* body = std::get_if<sorvane::Body>(&outcome);
  // A body of the wrong length counts as failed too, so no throughput is printed for a truncated
  // read.
  if (body == nullptr || body->size() != bodySize) {
    std::printf("%-15s failed\n", framing);
    return;
  }
  std::printf("%-15s %8.3f s %8.2f GiB/s  capacity/size %.4f  receives %zu\n", framing,
              took.count(), static_cast<double>(bodySize) / took.count() / (1 << 30),
              static_cast<double>(body->capacity()) / static_cast<double>(body->size()),
              transport->receives());
}

}  // namespace

int main(int argc, char** argv) {
  const size_t mib = argc > 1 ? std::strtoull(argv[1], nullptr, 10) : 256;
  const size_t most = (argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 256) << 10;
  const size_t size = mib << 20;
  std::string data(size, '\0');
  // The repeated eight bytes include CR, LF and NUL, so the body itself contains line ends that
  // must not be taken for framing.
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>("ab\r\n\0xyz"[i % 8]);

  const std::string ok = "HTTP/1.1 200 OK\r\nServer: bench\r\n";
  run("content-length", ok + "Content-Length: " + std::to_string(size) + "\r\n\r\n" + data, size,
      most);
  std::string chunked = ok + "Transfer-Encoding: chunked\r\n\r\n";
  const size_t chunk = 16 << 10;
  for (size_t at = 0; at < size; at += chunk) {
    char line[32];
    // The size is a whole number of MiB and splits evenly: 1 MiB gives 64 chunks, each headed by
    // 4000, hex for 16384.
    const size_t n = std::min(chunk, size - at);
    std::snprintf(line, sizeof line, "%zx\r\n", n);
    chunked.append(line).append(data, at, n).append("\r\n");
  }
  chunked += "0\r\n\r\n";
  run("chunked 16 KiB", chunked, size, most);
  // clear() alone may keep the capacity; the shrink asks for the memory back before another
  // response of similar size is built.
  chunked.clear();
  chunked.shrink_to_fit();
  // With neither a length nor chunks, the body ends where receive() returns 0 bytes.
  run("to the end", ok + "\r\n" + data, size, most);
  return 0;
}
