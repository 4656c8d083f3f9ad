#pragma once

#include <atomic>
#include <string>
#include <thread>

#include "support/temp_dir.h"

namespace sorvane::testing {

// A network namespace of its own for the processes a test starts (ProcessOptions::
// network): loopback alone, and a name server on 127.0.0.1:53 that answers every
// query with "no such name" (NXDOMAIN). The processes see an /etc/resolv.conf that
// names only that server, and an /etc/hosts and /etc/nsswitch.conf ("files dns") of
// their own, so that a name lookup never leaves the namespace and its outcome does
// not depend on the machine. The server stops with the destructor.
class PrivateNetwork {
 public:
  PrivateNetwork();
  ~PrivateNetwork();
  PrivateNetwork(const PrivateNetwork&) = delete;
  PrivateNetwork& operator=(const PrivateNetwork&) = delete;

  // False where the namespace cannot be made or entered (no privilege for it, say);
  // why() then tells why.
  bool ready() const { return ready_; }
  const std::string& why() const { return why_; }

  // The queries the name server has answered so far.
  int queries() const { return queries_; }

  // Moves the calling process into the namespace, with the files above bound over
  // the machine's in a mount namespace of its own. Meant for a child between fork
  // and exec, so it makes system calls only. Returns 0 or the error code of the
  // call that failed.
  int enter() const noexcept;

 private:
  void serve(int socket);

  TempDir dir_;
  std::string resolvConf_;
  std::string hosts_;
  std::string nsswitchConf_;
  bool bindResolvConf_ = false;
  bool bindHosts_ = false;
  bool bindNsswitch_ = false;
  bool ready_ = false;
  std::string why_;
  int namespace_ = -1;  // descriptor of the network namespace
  std::atomic<bool> stop_{false};
  std::atomic<int> queries_{0};
  std::thread thread_;
};

}  // namespace sorvane::testing
