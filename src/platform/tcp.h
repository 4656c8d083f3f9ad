#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/transport.h"

namespace sorvane {

// Opens a new TCP connection to `host` (text; an IP literal without brackets) and
// `port`, using the first address of the lookup only. Throws the connection
// failures: "getAddrInfo", "socket", "setSocketOption", "connect".
std::unique_ptr<Transport> openTcpConnection(const std::string& host, int64_t port);

}  // namespace sorvane
