#include "platform/code_page.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace sorvane {
namespace {

// The only test here that asks for the run's code page, which is chosen once.
TEST(RunCodePage, SettingChoosesTheCodePage) {
  ASSERT_EQ(setenv("SORVANE_CODEPAGE", "1252", 1), 0);
  EXPECT_EQ(runCodePage(), 1252u);
  ASSERT_EQ(setenv("SORVANE_CODEPAGE", "437", 1), 0);
  EXPECT_EQ(runCodePage(), 1252u) << "chosen once";
  unsetenv("SORVANE_CODEPAGE");
}

}  // namespace
}  // namespace sorvane
