#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <string_view>

#include "platform/command_line.h"
#include "platform/command_line_win32.h"
#include "platform/wide_text_win32.h"

namespace sorvane {

namespace win32 {

std::string programNameOf(std::string_view first, unsigned codePage) {
  size_t start = 0;
  for (size_t i = 0; i < first.size(); ++i) {
    const char c = first[i];
    if (c == '/' || c == '\\') {
      start = i + 1;
    } else if (i + 1 < first.size() && IsDBCSLeadByteEx(codePage, static_cast<BYTE>(c))) {
      ++i;
    }
  }
  return std::string(first.substr(start));
}

}  // namespace win32

CommandLine readCommandLine(int argc, char** argv) {
  CommandLine line;
  // The name as the runtime library's narrow vector holds it, in the ANSI code
  // page, ".exe" as typed.
  if (argc > 0 && argv[0] != nullptr) line.programName = win32::programNameOf(argv[0], CP_ACP);
  // The words themselves come from the wide command line, never through a code page.
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  if (words == nullptr) return line;
  for (int i = 1; i < count; ++i) line.words.push_back(win32::textOfWide(words[i]));
  LocalFree(words);
  return line;
}

bool wordsCarryEscapedBytes() { return false; }

}  // namespace sorvane
