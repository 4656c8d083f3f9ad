#pragma once

// How the Windows file system turns a failed CreateDirectoryW into an attempt
// of the output phase. Internal to the Windows layer.

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace sorvane::win32 {

// The attempt that failed with Windows error `code` (a GetLastError value): its
// class, whether the call may be repeated (a sharing violation) and the system's
// message for the code.
DirectoryAttempt failedDirectoryAttempt(unsigned long code);

// The system's message for Windows error `code` in the user's default language,
// without trailing white space; "Error 0x" and the code in lower-case hexadecimal
// when the system has no message for it.
std::string systemMessage(unsigned long code);

// A message as the program's text, with every trailing white-space character removed.
std::string trimmedMessage(std::wstring_view message);

}  // namespace sorvane::win32
