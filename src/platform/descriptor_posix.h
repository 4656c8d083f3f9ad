#pragma once

// The owner of one open file descriptor (a file or a socket). Internal to the POSIX layer.

#include <utility>

namespace sorvane::posix {

// Move-only; closes its descriptor once, by close() or else on destruction.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { (void)close(); }  // nobody is left to hear of a failure
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      (void)close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  // The descriptor, or -1 when there is none.
  int get() const { return fd_; }
  bool isOpen() const { return fd_ >= 0; }

  // Closes the descriptor. Returns 0, or the error code of a close that failed
  // (the descriptor is released all the same). Does nothing when none is open.
  [[nodiscard]] int close();

 private:
  int fd_ = -1;
};

}  // namespace sorvane::posix
