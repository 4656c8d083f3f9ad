#pragma once

#include <cstdint>

namespace sorvane {

// The Windows code page number of the run, which decodes the list file and
// encodes reports: on Windows the console input code page, or the ANSI code page
// without a console; elsewhere SORVANE_CODEPAGE when it holds a decimal number,
// else the number of the locale's character set. Chosen on the first call.
uint32_t runCodePage();

}  // namespace sorvane
