// Standard output as the closing line reaches it. Each case starts this test
// program again with standard output on a handle of its own; the child counts
// the WriteFile calls that the runtime library makes on that handle while the
// line is written and while standard output is flushed, as at the process's end.

#include <gtest/gtest.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/standard_streams.h"
#include "platform/wide_text_win32.h"
#include "support/temp_dir.h"

namespace sorvane {
namespace {

constexpr char kChildRecord[] = "SORVANE_STANDARD_OUTPUT_CHILD";

using WriteFileCall = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);

WriteFileCall realWriteFile = nullptr;
HANDLE watched = nullptr;
std::vector<DWORD>* calls = nullptr;  // the sizes of the calls on `watched`

BOOL WINAPI countingWriteFile(HANDLE file, LPCVOID bytes, DWORD size, LPDWORD written,
                              LPOVERLAPPED overlapped) {
  if (file == watched && calls != nullptr) calls->push_back(size);
  return realWriteFile(file, bytes, size, written, overlapped);
}

// Points the entry for `function` in the import table of `module` at
// `replacement`; returns the address it held, or null when there is none.
void* redirectImport(HMODULE module, const char* function, void* replacement) {
  auto* const base = reinterpret_cast<BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* dll = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       dll->Name != 0; ++dll) {
    if (dll->OriginalFirstThunk == 0) continue;
    auto* name = reinterpret_cast<const IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
    auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
    for (; name->u1.AddressOfData != 0; ++name, ++slot) {
      if (IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal)) continue;
      const auto* byName =
          reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData);
      if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) != 0) continue;
      DWORD protection = 0;
      if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &protection)) return nullptr;
      void* const previous = reinterpret_cast<void*>(slot->u1.Function);
      slot->u1.Function = reinterpret_cast<ULONG_PTR>(replacement);
      VirtualProtect(slot, sizeof *slot, protection, &protection);
      return previous;
    }
  }
  return nullptr;
}

std::string sizes(const std::vector<DWORD>& list) {
  std::string text;
  for (const DWORD size : list) text += " " + std::to_string(size);
  return text;
}

// In the child: "device" or "file" (what the runtime library takes standard
// output for), ":", the sizes of the calls made by the write, " |", and those
// made by the flush.
TEST(StandardOutputChild, WritesTheClosingLine) {
  const char* record = std::getenv(kChildRecord);
  if (record == nullptr) GTEST_SKIP() << "runs only as the child of StandardOutput tests";
  std::fflush(stdout);
  // The runtime library's own calls go through its import table.
  const HMODULE runtime = GetModuleHandleW(L"msvcrt.dll");
  ASSERT_NE(runtime, nullptr);
  watched = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stdout)));
  realWriteFile = reinterpret_cast<WriteFileCall>(
      redirectImport(runtime, "WriteFile", reinterpret_cast<void*>(&countingWriteFile)));
  ASSERT_NE(realWriteFile, nullptr);
  std::vector<DWORD> atWrite;
  std::vector<DWORD> atFlush;
  calls = &atWrite;
  writeStandardOutput("Done!\r\n");
  calls = &atFlush;
  flushStandardOutput();
  calls = nullptr;
  redirectImport(runtime, "WriteFile", reinterpret_cast<void*>(realWriteFile));
  std::ofstream(record, std::ios::binary) << (_isatty(_fileno(stdout)) ? "device" : "file") << ":"
                                          << sizes(atWrite) << " |" << sizes(atFlush);
}

// Runs the child with `output` as its standard output and returns its record.
std::string childRecord(HANDLE output) {
  const testing::TempDir dir;
  const std::string record = dir / "record";
  SetEnvironmentVariableA(kChildRecord, record.c_str());
  SetEnvironmentVariableA("GTEST_FILTER", "StandardOutputChild.*");
  wchar_t self[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, self, static_cast<DWORD>(std::size(self)));
  std::wstring commandLine = L"\"" + std::wstring(self, length) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(self, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                      nullptr, &startup, &process);
  SetEnvironmentVariableA(kChildRecord, nullptr);
  SetEnvironmentVariableA("GTEST_FILTER", nullptr);
  if (!started) return "<CreateProcessW failed>";
  const DWORD waited = WaitForSingleObject(process.hProcess, 60000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  if (waited != WAIT_OBJECT_0) return "<child did not end>";
  return testing::exists(record) ? testing::readFile(record) : "<no record>";
}

HANDLE inheritableForWriting(const std::wstring& name, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, 0, nullptr);
}

// The NUL device stands in for a console: the runtime library takes every
// character device for one (_isatty), and keeps no buffer for standard output
// there. The line goes out with a single write of its 7 bytes.
TEST(StandardOutput, ClosingLineOnAConsoleIsOneWriteOfSevenBytes) {
  const HANDLE device = inheritableForWriting(L"NUL", OPEN_EXISTING);
  ASSERT_NE(device, INVALID_HANDLE_VALUE) << GetLastError();
  EXPECT_EQ(childRecord(device), "device: 7 |");
  CloseHandle(device);
}

// On a file the line waits in the buffer and reaches the file with the flush
// at the end, again in one write.
TEST(StandardOutput, ClosingLineOnAFileWaitsForTheFlush) {
  const testing::TempDir dir;
  const std::string path = dir / "out";
  const HANDLE file = inheritableForWriting(win32::wideOfText(path), CREATE_ALWAYS);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
  EXPECT_EQ(childRecord(file), "file: | 7");
  CloseHandle(file);
  EXPECT_NE(testing::readFile(path).find("Done!\r\n"), std::string::npos);
}

}  // namespace
}  // namespace sorvane
