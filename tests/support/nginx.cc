/*
 * Runs a real nginx for as long as a test needs one. The constructor looks for the program, writes
 * a configuration into the object's temporary directory, starts nginx through startProcess and
 * returns once the port accepts a connection or the tries are used up. pid_ carries the outcome:
 * it stays -1 until a connection has been accepted, and the destructor signals and reaps only a
 * positive one. A caller checks running() before it uses url().
 */
#include "support/nginx.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/process.h"

namespace sorvane::testing {

namespace {

// The first executable candidate in this order wins and PATH is not consulted; an empty string
// means none was found.
std::string findNginx() {
  for (const char* candidate : {"/usr/sbin/nginx", "/usr/bin/nginx", "/usr/local/sbin/nginx"}) {
    if (::access(candidate, X_OK) == 0) return candidate;
  }
  return {};
}

// An ephemeral port that was free a moment ago.
int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // sin_port stays 0, so bind picks a free port and getsockname reads back which one.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

bool accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

}  // namespace

NginxServer::NginxServer(const std::string& root) {
  const std::string nginx = findNginx();
  if (nginx.empty()) {
    why_ = "nginx is not installed (apt-get install nginx-light)";
    return;
  }
  const std::string& d = dir_.path();
  std::filesystem::create_directories(d + "/tmp");
  // The port is free only until someone else binds it, so each try picks a new one and rewrites
  // the configuration to match.
  for (int attempt = 0; attempt < 5 && pid_ < 0; ++attempt) {
    port_ = freePort();
    // With daemon and master process off, the process started is itself the server, so its pid is
    // the one to signal and reap.
    writeFile(d + "/nginx.conf",
              "daemon off;\nmaster_process off;\nworker_processes 1;\n"
              "pid " +
                  d + "/nginx.pid;\nerror_log " + d +
                  "/error.log;\n"
                  "events { worker_connections 256; }\n"
                  "http {\n  access_log off;\n  default_type application/octet-stream;\n"
                  "  client_body_temp_path " +
                  d + "/tmp/body;\n  proxy_temp_path " + d +
                  "/tmp/proxy;\n"
                  "  fastcgi_temp_path " +
                  d + "/tmp/fastcgi;\n  uwsgi_temp_path " + d +
                  "/tmp/uwsgi;\n"
                  "  scgi_temp_path " +
                  d +
                  "/tmp/scgi;\n"
                  "  server {\n    listen 127.0.0.1:" +
                  std::to_string(port_) +
                  ";\n"
                  "    root " +
                  root + ";\n  }\n}\n");
    const pid_t pid =
        startProcess(nginx, {"-p", d, "-c", d + "/nginx.conf", "-e", d + "/error.log"});
    if (pid < 0) break;
    // Up to 100 probes 20 ms apart give nginx about two seconds to listen.
    for (int i = 0; i < 100; ++i) {
      if (accepts(port_)) {
        pid_ = pid;
        break;
      }
      int status;
      if (::waitpid(pid, &status, WNOHANG) == pid) break;  // it gave up (port taken?)
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (pid_ < 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  if (pid_ < 0) why_ = "nginx did not start; see its error log";
}

NginxServer::~NginxServer() {
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
}

std::string NginxServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace sorvane::testing
