#include "support/private_network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <future>

namespace sorvane::testing {

namespace {

std::string failedCall(const char* call, int code) {
  std::string text = call;
  text += ": ";
  text += std::strerror(code);
  return text;
}

// True when `path` names an existing file, through symbolic links.
bool fileExists(const char* path) {
  struct stat status;
  return ::stat(path, &status) == 0;
}

int bringLoopbackUp() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return errno;
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  int code = 0;
  if (::ioctl(fd, SIOCGIFFLAGS, &request) != 0) {
    code = errno;
  } else {
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    if (::ioctl(fd, SIOCSIFFLAGS, &request) != 0) code = errno;
  }
  ::close(fd);
  return code;
}

// A UDP socket bound to 127.0.0.1:53, or the error code as a negative number.
int nameServerSocket() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -errno;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(53);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    const int code = errno;
    ::close(fd);
    return -code;
  }
  return fd;
}

// The answer to one DNS message (RFC 1035, 4.1): its id, opcode, "recursion desired"
// bit and first question echoed, and the code 3, no such name; code 1, format error,
// without a question for a query whose question does not parse. Empty for a message
// that is no query.
std::string noSuchNameAnswer(const unsigned char* message, size_t size) {
  constexpr size_t kHeader = 12;
  if (size < kHeader || (message[2] & 0x80) != 0) return {};
  const unsigned questions = static_cast<unsigned>(message[4]) << 8 | message[5];
  // The question: labels up to the empty one, then its type and class.
  size_t end = kHeader;
  bool parsed = questions > 0;
  while (parsed && end < size && message[end] != 0) {
    // A query's question holds no compressed names.
    if ((message[end] & 0xC0) != 0) parsed = false;
    end += 1 + message[end];
  }
  parsed = parsed && end + 1 + 4 <= size;
  std::string answer(reinterpret_cast<const char*>(message), kHeader);
  answer[2] = static_cast<char>(0x80 | (message[2] & 0x79));  // a response; opcode and RD kept
  answer[3] = static_cast<char>(0x80 | (parsed ? 3 : 1));     // recursion available; the code
  answer[4] = 0;
  answer[5] = parsed ? 1 : 0;
  for (size_t i = 6; i < kHeader; ++i) answer[i] = 0;
  if (parsed) answer.append(reinterpret_cast<const char*>(message) + kHeader, end + 5 - kHeader);
  return answer;
}

}  // namespace

PrivateNetwork::PrivateNetwork()
    : resolvConf_(dir_ / "resolv.conf"),
      hosts_(dir_ / "hosts"),
      nsswitchConf_(dir_ / "nsswitch.conf") {
  // Two tries of two seconds bound a lookup should the server not answer.
  writeFile(resolvConf_, "nameserver 127.0.0.1\noptions timeout:2 attempts:2\n");
  writeFile(hosts_, "127.0.0.1 localhost\n::1 localhost\n");
  writeFile(nsswitchConf_, "hosts: files dns\n");
  // Where a file is missing the resolver's default serves as well: files, then the
  // server on the machine itself.
  bindResolvConf_ = fileExists("/etc/resolv.conf");
  bindHosts_ = fileExists("/etc/hosts");
  bindNsswitch_ = fileExists("/etc/nsswitch.conf");

  // The namespace is made by a thread of its own, which then serves in it; the
  // test's other threads stay where they are.
  std::promise<std::string> started;
  std::future<std::string> outcome = started.get_future();
  thread_ = std::thread([this, &started] {
    if (::unshare(CLONE_NEWNET) != 0) {
      started.set_value(failedCall("unshare(CLONE_NEWNET)", errno));
      return;
    }
    if (const int code = bringLoopbackUp()) {
      started.set_value(failedCall("bringing up lo", code));
      return;
    }
    namespace_ = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (namespace_ < 0) {
      started.set_value(failedCall("open(/proc/thread-self/ns/net)", errno));
      return;
    }
    const int socket = nameServerSocket();
    if (socket < 0) {
      started.set_value(failedCall("binding 127.0.0.1:53", -socket));
      return;
    }
    started.set_value("");
    serve(socket);
  });
  const std::string failure = outcome.get();
  if (!failure.empty()) {
    why_ = "cannot make a private network namespace (" + failure + ")";
    return;
  }

  // Whether a child can enter it shows only in a child.
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(enter());
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) {
    why_ = "cannot try the private network namespace in a child";
    return;
  }
  if (WEXITSTATUS(status) != 0) {
    why_ = "cannot enter the private network namespace with its own name service files (" +
           failedCall("setns, unshare(CLONE_NEWNS) or mount", WEXITSTATUS(status)) + ")";
    return;
  }
  ready_ = true;
}

PrivateNetwork::~PrivateNetwork() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (namespace_ >= 0) ::close(namespace_);
}

int PrivateNetwork::enter() const noexcept {
  if (::setns(namespace_, CLONE_NEWNET) != 0) return errno;
  if (::unshare(CLONE_NEWNS) != 0) return errno;
  // The binds below then stay in this process's own mount namespace.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return errno;
  const struct {
    bool wanted;
    const char* from;
    const char* over;
  } binds[] = {
      {bindResolvConf_, resolvConf_.c_str(), "/etc/resolv.conf"},
      {bindHosts_, hosts_.c_str(), "/etc/hosts"},
      {bindNsswitch_, nsswitchConf_.c_str(), "/etc/nsswitch.conf"},
  };
  for (const auto& bind : binds) {
    if (bind.wanted && ::mount(bind.from, bind.over, nullptr, MS_BIND, nullptr) != 0) return errno;
  }
  return 0;
}

void PrivateNetwork::serve(int socket) {
  while (!stop_) {
    pollfd ready{socket, POLLIN, 0};
    if (::poll(&ready, 1, 50) <= 0) continue;
    unsigned char message[4096];
    sockaddr_storage from{};
    socklen_t length = sizeof from;
    const ssize_t n =
        ::recvfrom(socket, message, sizeof message, 0, reinterpret_cast<sockaddr*>(&from), &length);
    if (n <= 0) continue;
    const std::string answer = noSuchNameAnswer(message, static_cast<size_t>(n));
    if (answer.empty()) continue;
    if (::sendto(socket, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from),
                 length) >= 0) {
      ++queries_;
    }
  }
  ::close(socket);
}

}  // namespace sorvane::testing
