#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <string_view>

#include "platform/command_line.h"
#include "platform/wide_text_win32.h"

namespace sorvane {

CommandLine readCommandLine(int argc, char** argv) {
  CommandLine line;
  // The name as the runtime library's narrow vector holds it, ".exe" as typed.
  if (argc > 0 && argv[0] != nullptr) {
    const std::string_view first = argv[0];
    const size_t cut = first.find_last_of("/\\");
    line.programName = std::string(cut == std::string_view::npos ? first : first.substr(cut + 1));
  }
  // The words themselves come from the wide command line, never through a code page.
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return line;
  for (int i = 1; i < count; ++i) line.words.push_back(win32::textOfWide(words[i]));
  LocalFree(words);
  return line;
}

}  // namespace sorvane
