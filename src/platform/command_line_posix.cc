/*
 * Turns argv into the program name and the decoded words; an empty argv leaves both empty.
 */
#include <string_view>

#include "platform/command_line.h"
#include "platform/locale_posix.h"

namespace sorvane {

CommandLine readCommandLine(int argc, char** argv) {
  CommandLine line;
  if (argc > 0 && argv[0] != nullptr) {
    const std::string_view first = argv[0];
    // bin/tool gives tool; a word that ends in a separator gives an empty name.
    const size_t cut = first.find_last_of("/\\");
    line.programName = std::string(cut == std::string_view::npos ? first : first.substr(cut + 1));
  }
  for (int i = 1; i < argc; ++i) line.words.push_back(posix::decodeLocaleBytes(argv[i]));
  return line;
}

bool wordsCarryEscapedBytes() { return true; }

}  // namespace sorvane
