#pragma once

// What the end-to-end tests expect where the program's platform has texts of its
// own. The program under test is this machine's build, or the Windows build run
// under Wine (SORVANE_TARGET=windows, see support/process.h); every expectation
// that differs between the two is made here.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace sorvane::testing {

// True when the program under test is the Windows build.
bool targetIsWindows();

// The name that begins every report. The tests start this machine's build as
// "sorvane"; under Wine the narrow argv[0] of the Windows build is the Windows path
// of the executable, so its name keeps ".exe".
std::string expectedProgramName();

// A report as the error stream receives it: the program name, ": " and `text`.
std::string report(std::string_view text);

// The system's message in the report of a directory that cannot be created because
// a file holds its name: strerror(EEXIST) here, FormatMessageW's text for
// ERROR_ALREADY_EXISTS (183) in Wine. The runtime library's texts for the other
// error numbers that the tests meet (ENOENT, EISDIR) read the same in glibc and in
// the Windows C runtime.
std::string expectedDirectoryExistsMessage();

// The system's message in the report of a directory that cannot be created because
// no such path can be: strerror(ENOENT) here, FormatMessageW's text for
// ERROR_PATH_NOT_FOUND (3) in Wine.
std::string expectedPathNotFoundMessage();

// The type and text in the report of a list file word that names a directory: this
// machine's open refuses it as a directory, the Windows C runtime's open as access
// denied (EACCES).
std::string expectedDirectoryOpenFailure();

// Whether a peer's reset reaches the program as a failed receive. Windows fails the
// receive with WSAECONNRESET; Wine ends the stream instead when the reset came
// before the receive asked for bytes, and the Windows transport waits for readiness
// before it asks. The cases that need the reset are left out there.
bool resetFailsTheReceive();

// The environment that makes the program decode its list file and encode its
// reports in `codePage`: SORVANE_CODEPAGE for this machine's build; for the Windows
// build, which reads no setting, the ANSI code page that Wine derives from the
// locale (scripts/wine-run), which can be only 1252 or 65001. Nothing when the
// program cannot be given that code page.
std::optional<std::map<std::string, std::string>> codePageEnvironment(uint32_t codePage);

}  // namespace sorvane::testing
