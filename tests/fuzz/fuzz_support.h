#pragma once

// What the fuzz targets share: a check that ends the run with a message (libFuzzer
// then saves the input), and a watch on the heap that tells how much one call had
// allocated at its peak.

#include <sanitizer/allocator_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace sorvane::fuzz {

[[noreturn]] inline void fail(const char* condition, const char* file, int line,
                              const std::string& detail) {
  std::fprintf(stderr, "\n%s:%d: check failed: %s\n  %s\n", file, line, condition, detail.c_str());
  std::abort();
}

// `text` with every byte outside printable ASCII written as \xNN, for messages.
inline std::string shown(std::string_view text) {
  std::string out;
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      out += escape;
    }
  }
  return out;
}

namespace heap {
inline bool counting = false;
inline int64_t live = 0;  // bytes allocated minus bytes freed while counting
inline int64_t peak = 0;

inline void onMalloc(const volatile void*, size_t size) {
  if (!counting) return;
  live += static_cast<int64_t>(size);
  peak = std::max(peak, live);
}

inline void onFree(const volatile void* p) {
  if (!counting || p == nullptr) return;
  live -= static_cast<int64_t>(__sanitizer_get_allocated_size(const_cast<const void*>(p)));
}
}  // namespace heap

// The most that the heap held at any moment of the steps run through count(),
// beyond what it held before; what the target itself does between the steps is
// left out. Single-threaded, as the targets are.
class HeapPeak {
 public:
  HeapPeak() {
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks(heap::onMalloc, heap::onFree) != 0;
    if (!installed) fail("hooks installed", __FILE__, __LINE__, "no room for malloc hooks");
    heap::live = heap::peak = 0;
  }
  HeapPeak(const HeapPeak&) = delete;
  HeapPeak& operator=(const HeapPeak&) = delete;

  template <typename Step>
  decltype(auto) count(Step&& step) {
    struct Stop {
      ~Stop() { heap::counting = false; }
    } stop;
    heap::counting = true;
    return step();
  }

  size_t peak() const { return static_cast<size_t>(heap::peak); }
};

}  // namespace sorvane::fuzz

#define FUZZ_CHECK(condition, detail)                                                  \
  do {                                                                                 \
    if (!(condition)) ::sorvane::fuzz::fail(#condition, __FILE__, __LINE__, (detail)); \
  } while (false)
