#pragma once

// The bytes of one response body. It grows in place (realloc, which large blocks
// serve by remapping pages rather than copying), never holds much more room than
// the bytes it received once trimmed, and is moved, never copied.

#include <cstddef>
#include <string_view>

namespace sorvane {

class Body {
 public:
  Body() = default;
  ~Body();
  Body(Body&& other) noexcept;
  Body& operator=(Body&& other) noexcept;
  Body(const Body&) = delete;
  Body& operator=(const Body&) = delete;

  const char* data() const { return data_; }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {data_, size_}; }

  // Room for at least `n` more bytes; returns where they go. Throws std::bad_alloc.
  char* prepare(size_t n);
  // Counts `n` bytes written at prepare()'s pointer as part of the body.
  void commit(size_t n) { size_ += n; }
  void append(std::string_view bytes);
  // Gives back the room beyond size().
  void shrinkToFit();

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace sorvane
