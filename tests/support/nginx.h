#pragma once

#include <string>

#include "support/temp_dir.h"

namespace sorvane::testing {

// nginx serving `root` on 127.0.0.1 with a port of its own, its config, pid, logs
// and temporary paths in a directory of its own; stopped by the destructor.
class NginxServer {
 public:
  explicit NginxServer(const std::string& root);
  ~NginxServer();
  NginxServer(const NginxServer&) = delete;
  NginxServer& operator=(const NginxServer&) = delete;

  // False when nginx is not installed or did not start (see why()).
  bool running() const { return pid_ > 0; }
  const std::string& why() const { return why_; }
  std::string url(const std::string& path) const;

 private:
  TempDir dir_;
  int port_ = 0;
  int pid_ = -1;
  std::string why_;
};

}  // namespace sorvane::testing
