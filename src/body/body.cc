/*
 * Manages one realloc-grown block of which the first size_ bytes are content, keeping size_ <=
 * capacity_ throughout.
 */
#include "body/body.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace sorvane {

Body::~Body() { std::free(data_); }

Body::Body(Body&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

Body& Body::operator=(Body&& other) noexcept {
  if (this != &other) {
    std::free(data_);
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
  }
  return *this;
}

char* Body::prepare(size_t n) {
  // Subtracting cannot wrap, whereas size_ + n could.
  if (capacity_ - size_ < n) {
    size_t wanted = capacity_ < 4096 ? 4096 : capacity_ * 2;
    // Doubling may fall short: with size 4000 and capacity 4096, a request for 10000 gets 14000,
    // not 8192.
    if (wanted - size_ < n) wanted = size_ + n;
    void* grown = std::realloc(data_, wanted);
    // A failed realloc leaves the old block valid, and data_ still owns it.
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<char*>(grown);
    capacity_ = wanted;
  }
  return data_ + size_;
}

void Body::append(std::string_view bytes) {
  if (bytes.empty()) return;
  std::memcpy(prepare(bytes.size()), bytes.data(), bytes.size());
  commit(bytes.size());
}

void Body::shrinkToFit() {
  if (capacity_ == size_) return;
  // realloc to size 0 is not portable, so an empty body frees its block itself.
  if (size_ == 0) {
    std::free(data_);
    data_ = nullptr;
    capacity_ = 0;
    return;
  }
  if (void* shrunk = std::realloc(data_, size_)) {
    data_ = static_cast<char*>(shrunk);
    capacity_ = size_;
  }
}

}  // namespace sorvane
