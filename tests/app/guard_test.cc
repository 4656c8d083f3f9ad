#include "app/guard.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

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

}  // namespace
}  // namespace sorvane
