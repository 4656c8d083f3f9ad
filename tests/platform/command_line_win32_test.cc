// The command line as a started process sees it: each row starts this test
// program again with a command line of its own, and the child writes what
// readCommandLine gave it to a file.

#include "platform/command_line_win32.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/command_line.h"
#include "support/temp_dir.h"

namespace sorvane {
namespace {

constexpr char kChildOutput[] = "SORVANE_COMMAND_LINE_CHILD";

// In the child: the program name, then each word, each ended by a NUL.
TEST(CommandLineChild, Writes) {
  const char* output = std::getenv(kChildOutput);
  if (output == nullptr) GTEST_SKIP() << "runs only as the child of CommandLine tests";
  const CommandLine line = readCommandLine(__argc, __argv);
  std::ofstream out(output, std::ios::binary);
  out << line.programName << '\0';
  for (const std::string& word : line.words) out << word << '\0';
}

std::wstring selfPath() {
  wchar_t buffer[MAX_PATH * 4];
  const DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
  return std::wstring(buffer, n);
}

// Runs this program with `commandLine` (its first word is only what the child
// is told its name is) and returns the name and words it read.
std::vector<std::string> childView(const std::wstring& commandLine) {
  const testing::TempDir dir;
  const std::string output = dir / "words";
  SetEnvironmentVariableA(kChildOutput, output.c_str());
  SetEnvironmentVariableA("GTEST_FILTER", "CommandLineChild.Writes");
  std::wstring mutableLine = commandLine;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  // The child's own test output goes nowhere.
  startup.dwFlags = STARTF_USESTDHANDLES;
  PROCESS_INFORMATION process{};
  const std::wstring application = selfPath();
  const BOOL started = CreateProcessW(application.c_str(), mutableLine.data(), nullptr, nullptr,
                                      FALSE, 0, nullptr, nullptr, &startup, &process);
  SetEnvironmentVariableA(kChildOutput, nullptr);
  SetEnvironmentVariableA("GTEST_FILTER", nullptr);
  if (!started) return {"<CreateProcessW failed>"};
  const DWORD waited = WaitForSingleObject(process.hProcess, 60000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (waited != WAIT_OBJECT_0) return {"<child did not end>"};

  std::vector<std::string> fields;
  std::string bytes = testing::readFile(output);
  size_t start = 0;
  for (size_t nul = bytes.find('\0'); nul != std::string::npos; nul = bytes.find('\0', start)) {
    fields.push_back(bytes.substr(start, nul - start));
    start = nul + 1;
  }
  return fields;
}

struct Row {
  const char* name;
  const wchar_t* commandLine;
  std::vector<std::string> expected;  // program name, then the words
};

TEST(CommandLine, SplitAsTheSystemSplitsIt) {
  const Row rows[] = {
      {"plain words", L"sorvane list.txt out", {"sorvane", "list.txt", "out"}},
      {"full path with .exe", L"\"C:\\tools dir\\sorvane.exe\" a", {"sorvane.exe", "a"}},
      {"forward slashes", L"D:/bin/sorvane.EXE a", {"sorvane.EXE", "a"}},
      {"dot backslash", L".\\sorvane a", {"sorvane", "a"}},
      {"quoted word with blanks",
       L"sorvane \"my list.txt\" out",
       {"sorvane", "my list.txt", "out"}},
      {"escaped quote", L"sorvane a\\\"b c", {"sorvane", "a\"b", "c"}},
      {"backslashes not before a quote stay",
       L"sorvane c:\\x\\\\y z",
       {"sorvane", "c:\\x\\\\y", "z"}},
      {"backslash pair before a closing quote", L"sorvane \"e\\\\\" f", {"sorvane", "e\\", "f"}},
      {"empty word", L"sorvane \"\" out", {"sorvane", "", "out"}},
      {"no words", L"sorvane", {"sorvane"}},
      {"words outside any code page",
       L"sorvane \u00FC\u8868 \U0001F600",
       {"sorvane", "\xC3\xBC\xE8\xA1\xA8", "\xF0\x9F\x98\x80"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(childView(row.commandLine), row.expected);
  }
}

// The narrow name in the double-byte ANSI code pages, where the second byte of a
// character may have the value of "\". The rows give the code page directly, as
// Wine gives a started program the ANSI code page of the Unix locale only.
TEST(CommandLine, ProgramNameIsCutAtSeparatorCharactersOnly) {
  const struct {
    unsigned codePage;
    const char* first;
    const char* name;
  } rows[] = {
      // 83 5C is a katakana letter in 932; 81 5C a Han character in 936; A5 5C in 950.
      {932, "C:\\bin\\\x83\x5Crvane.exe", "\x83\x5Crvane.exe"},
      {932, "\x83\x5C\x83\x5C.exe", "\x83\x5C\x83\x5C.exe"},
      {932, "C:/\x83\x5C/s.exe", "s.exe"},
      {936, "D:\\\x81\x5C.exe", "\x81\x5C.exe"},
      {950, "\xA5\x5C\\\xA5\x5C", "\xA5\x5C"},
      // A lead byte at the very end trails nothing.
      {932, "a\\\x83", "\x83"},
      // In a single-byte code page every 5C is a backslash.
      {1252, "C:\\bin\\\x83\x5Crvane.exe", "rvane.exe"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(win32::programNameOf(row.first, row.codePage), row.name)
        << row.codePage << " " << row.first;
  }
}

}  // namespace
}  // namespace sorvane
