// What reading a response head costs the heap, counted by this program's own
// operator new: a head of many short lines must cost about its longest header,
// not a string for each of its lines.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "http/fake_transport.h"
#include "http/response.h"

namespace {

// Live and peak bytes handed out by operator new while `counting` is on. Each
// block carries its size in front of it.
bool counting = false;
long long live = 0;
long long peak = 0;
constexpr size_t kFront = alignof(std::max_align_t);

void* allocate(size_t size) {
  char* block = static_cast<char*>(std::malloc(size + kFront));
  if (block == nullptr) throw std::bad_alloc();
  *reinterpret_cast<size_t*>(block) = size;
  if (counting) {
    live += static_cast<long long>(size);
    if (live > peak) peak = live;
  }
  return block + kFront;
}

void release(void* p) {
  if (p == nullptr) return;
  char* block = static_cast<char*>(p) - kFront;
  if (counting) live -= static_cast<long long>(*reinterpret_cast<size_t*>(block));
  std::free(block);
}

}  // namespace

void* operator new(size_t size) { return allocate(size); }
void* operator new[](size_t size) { return allocate(size); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, size_t) noexcept { release(p); }
void operator delete[](void* p, size_t) noexcept { release(p); }

namespace sorvane {
namespace {

// The peak of operator new's live bytes while the response in `input` is read.
long long peakWhileReading(const std::string& input) {
  auto log = std::make_shared<FakeLog>();
  Connection connection(std::make_unique<FakeTransport>(log, piecesOf(input, 0)));
  connection.setCloseAtEnd(true);
  live = peak = 0;
  counting = true;
  const ExchangeOutcome outcome = readResponse(connection, "GET / HTTP/1.1\r\n\r\n");
  counting = false;
  EXPECT_TRUE(std::holds_alternative<Body>(outcome));
  return peak;
}

TEST(HeadMemory, ManyShortLinesCostAboutTheLongestHeader) {
  struct Case {
    const char* name;
    std::string line;
    size_t longest;  // the longest header, continuations joined
  };
  const Case cases[] = {
      {"headers", "a:\n", 17},
      {"lines without a colon", "a\n", 17},
      {"continuation lines", " a\n", 20000},
  };
  for (const Case& c : cases) {
    std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nX:";
    for (int i = 0; i < 10000; ++i) head += c.line;
    const long long peak = peakWhileReading(head + "\r\nok");
    // A string kept for each line costs tens of times the head itself.
    EXPECT_LT(peak, static_cast<long long>(4 * c.longest + (8 << 10)))
        << c.name << ": " << peak << " bytes for a head of " << head.size();
  }
}

}  // namespace
}  // namespace sorvane
