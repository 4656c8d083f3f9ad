#include <windows.h>

#include "platform/code_page.h"

namespace sorvane {

uint32_t runCodePage() {
  // A process without a console has console code page 0.
  static const uint32_t codePage = [] {
    const UINT console = GetConsoleCP();
    return static_cast<uint32_t>(console != 0 ? console : GetACP());
  }();
  return codePage;
}

}  // namespace sorvane
