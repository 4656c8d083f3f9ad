#include "platform/descriptor_posix.h"

#include <unistd.h>

#include <cerrno>

namespace sorvane::posix {

int Descriptor::close() {
  if (fd_ < 0) return 0;
  const int fd = std::exchange(fd_, -1);
  // Linux releases the descriptor even when close is interrupted, so it is never
  // repeated (a repeat could close a descriptor opened meanwhile), and the
  // interruption is no failure.
  if (::close(fd) != 0 && errno != EINTR) return errno;
  return 0;
}

}  // namespace sorvane::posix
