#pragma once

#include <string>
#include <vector>

namespace sorvane {

struct CommandLine {
  // The program name: the first word cut after its last "/" or "\", as raw bytes.
  std::string programName;
  // The words after the program name, decoded to text (text/utf8.h).
  std::vector<std::string> words;
};

// Reads the process's command line. Decoding follows the system's rule for command
// lines (on POSIX, the locale's character set), never the run's code page.
CommandLine readCommandLine(int argc, char** argv);

// Whether the words arrive as bytes, so that their undecodable bytes ride in the
// text as escapes (text/utf8.h) to be written back; words that arrive as UTF-16
// hold no such bytes, and the same code points are lone surrogates there.
bool wordsCarryEscapedBytes();

}  // namespace sorvane
