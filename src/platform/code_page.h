#pragma once

#include <cstdint>

namespace sorvane {

// The code page of the run: SORVANE_CODEPAGE when it holds a decimal number, else
// the system's (on POSIX, the Windows number of the locale's character set). Chosen
// on the first call.
uint32_t runCodePage();

}  // namespace sorvane
