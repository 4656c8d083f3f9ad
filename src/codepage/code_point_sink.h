#pragma once

// Writing decoded code points straight into the end of a std::u32string.

#include <cstddef>
#include <string>

namespace sorvane {

// Opens room for `room` code points at the end of `out`; finish() gives back what
// was not written. `out` must not be touched in between.
class CodePointSink {
 public:
  CodePointSink(std::u32string& out, size_t room) : out_(out), base_(out.size()) {
    out_.resize(base_ + room);
    next_ = out_.data() + base_;
    end_ = next_ + room;
  }
  CodePointSink(const CodePointSink&) = delete;
  CodePointSink& operator=(const CodePointSink&) = delete;

  bool full() const { return next_ == end_; }
  size_t room() const { return static_cast<size_t>(end_ - next_); }
  char32_t* next() { return next_; }
  void put(char32_t c) { *next_++ = c; }
  void advance(size_t count) { next_ += count; }
  void finish() { out_.resize(static_cast<size_t>(next_ - out_.data())); }

 private:
  std::u32string& out_;
  size_t base_;
  char32_t* next_;
  char32_t* end_;
};

}  // namespace sorvane
