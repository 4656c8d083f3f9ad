/*
 * Builds a Failure through each of its factories and compares text() with the exact wording,
 * punctuation and line ends included. The end-to-end tests expect some of the same texts in the
 * program's error output, so a change of wording shows up in both places.
 */
#include "failure/failure.h"

#include <gtest/gtest.h>

namespace sorvane {
namespace {

TEST(FailureText, EachKind) {
  struct Case {
    const char* name;
    Failure failure;
    std::string text;
  };
  // An absent path vanishes together with its colon, while an empty one keeps it: ": openFile:
  // ..." against "connect: ...". An empty operation or description takes its separator or
  // parentheses along. Only the pattern text ends in a newline of its own.
  const Case cases[] = {
      {"call site", Failure::callSite("Not enough arguments!", 34, 21),
       "Not enough arguments!\nCallStack (from HasCallStack):\n"
       "  error, called at sorvane:34:21 in main:Main"},
      {"plain", Failure::plain("Prelude.read: no parse"), "Prelude.read: no parse"},
      {"pattern", Failure::pattern("(39,1)-(40,45)", "function splitURLs"),
       "sorvane:(39,1)-(40,45): Non-exhaustive patterns in function splitURLs\n"},
      {"io with everything",
       Failure::io("list.txt", "openFile", IoType::kDoesNotExist, "No such file or directory"),
       "list.txt: openFile: does not exist (No such file or directory)"},
      {"io with empty path", Failure::io("", "openFile", IoType::kDoesNotExist, "x"),
       ": openFile: does not exist (x)"},
      {"io without path", Failure::io(std::nullopt, "connect", IoType::kFailed, "refused"),
       "connect: failed (refused)"},
      {"io with empty operation", Failure::io("p", "", IoType::kTimeout, "slow"),
       "p: timeout (slow)"},
      {"io with empty description", Failure::io("p", "op", IoType::kEndOfFile, ""),
       "p: op: end of file"},
      {"user", Failure::user("https not supported"), "user error (https not supported)"},
      {"user without text", Failure::user(""), "user error"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.failure.text(), c.text) << c.name;
}

// Covers four types that no case above uses.
TEST(FailureText, TypeTexts) {
  EXPECT_EQ(typeText(IoType::kAlreadyExists), "already exists");
  EXPECT_EQ(typeText(IoType::kUnsatisfiedConstraints), "unsatisfied constraints");
  EXPECT_EQ(typeText(IoType::kUnsupportedOperation), "unsupported operation");
  EXPECT_EQ(typeText(IoType::kInterrupted), "interrupted");
}

}  // namespace
}  // namespace sorvane
