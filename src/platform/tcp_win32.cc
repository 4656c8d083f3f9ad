// Placeholder until the Windows sockets are built: no connection opens.
#include "platform/tcp.h"

#include "failure/failure.h"

namespace sorvane {

std::unique_ptr<Transport> openTcpConnection(const std::string&, int64_t) {
  throw Failure::user("sockets are not built");
}

std::string socketErrorDescription(int) { return {}; }

}  // namespace sorvane
