#include "app/guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/command_line.h"

namespace sorvane {
namespace {

std::string reportedText(const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
    return failureInFlight().text();
  }
  return "(nothing thrown)";
}

// Whatever escapes the run becomes a failure with a text, none an abort.
TEST(FailureInFlight, EveryExceptionHasItsText) {
  const std::system_error systemError(
      std::make_error_code(std::errc::resource_unavailable_try_again), "thread");
  struct Case {
    const char* name;
    std::function<void()> body;
    std::string text;
  };
  const Case cases[] = {
      {"a failure as raised", [] { throw Failure::user("ErrorClosed"); },
       "user error (ErrorClosed)"},
      {"allocation", [] { throw std::bad_alloc(); }, "resource exhausted (out of memory)"},
      {"length error", [] { throw std::length_error("basic_string::_M_create"); },
       "basic_string::_M_create"},
      {"system error", [&] { throw systemError; }, systemError.what()},
      {"not an exception class", [] { throw 42; }, "unknown exception"},
  };
  for (const Case& c : cases) EXPECT_EQ(reportedText(c.body), c.text) << c.name;
}

// The guard around the whole run: a run that returns is status 0 and says
// nothing; anything that escapes it, a library error as much as a Failure, is one
// line on the error stream and status 1, never an abort.
TEST(Guarded, EveryEscapeEndsInOneReportAndStatusOne) {
  struct Case {
    const char* name;
    std::function<void()> run;
    int status;
    std::string err;
  };
  const Case cases[] = {
      {"a run that returns", [] {}, 0, ""},
      {"a failure", [] { throw Failure::user("https not supported"); }, 1,
       "sorvane: user error (https not supported)\n"},
      {"a library error", [] { throw std::length_error("basic_string::_M_create"); }, 1,
       "sorvane: basic_string::_M_create\n"},
      {"not an exception class", [] { throw 42; }, 1, "sorvane: unknown exception\n"},
      // U+DC80: an undecodable byte 0x80 of a word where words arrive as bytes, a
      // lone surrogate, which no code page shows, where they arrive as UTF-16.
      {"an escaped byte",
       [] {
         throw Failure::plain(
             "a\xED\xB2\x80"
             "b");
       },
       1,
       wordsCarryEscapedBytes() ? "sorvane: a\x80"
                                  "b\n"
                                : "sorvane: ab\n"},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    const int status = guarded("sorvane", c.run);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.err) << c.name;
    EXPECT_EQ(status, c.status) << c.name;
  }
}

}  // namespace
}  // namespace sorvane
