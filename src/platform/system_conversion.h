#pragma once

// Conversion between the bytes of a code page and Unicode code points by the
// system's conversion library, for the code pages without a table of their own.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace sorvane {

enum class ConversionStop {
  kInputEnd,    // every byte of the input was converted
  kOutputFull,  // the room for code points is used up
  kIncomplete,  // the input ends inside a character
  kInvalid,     // the bytes at `consumed` do not convert
  kError,       // the conversion itself failed (`error`)
};

struct ConversionResult {
  size_t consumed = 0;  // bytes converted
  size_t produced = 0;  // code points written
  ConversionStop stop = ConversionStop::kInputEnd;
  int error = 0;  // when stop is kError, the runtime library's error number (errno) for it
};

// Bytes of one code page to code points. Keeps the shift state of a stateful
// code page from one call to the next.
class CodePageToUnicode {
 public:
  // The conversion for the Windows code page `codePage`, or null when the
  // system offers none for it.
  static std::unique_ptr<CodePageToUnicode> open(uint32_t codePage);

  ~CodePageToUnicode();
  CodePageToUnicode(const CodePageToUnicode&) = delete;
  CodePageToUnicode& operator=(const CodePageToUnicode&) = delete;

  // Converts from the start of `input`, writing at most `room` code points to `out`.
  ConversionResult convert(std::string_view input, char32_t* out, size_t room);

 private:
  struct Handle;
  explicit CodePageToUnicode(std::unique_ptr<Handle> handle);
  std::unique_ptr<Handle> handle_;
};

// Code points to the bytes of one code page.
class UnicodeToCodePage {
 public:
  // The conversion for the Windows code page `codePage`, or null when the
  // system offers none for it.
  static std::unique_ptr<UnicodeToCodePage> open(uint32_t codePage);

  ~UnicodeToCodePage();
  UnicodeToCodePage(const UnicodeToCodePage&) = delete;
  UnicodeToCodePage& operator=(const UnicodeToCodePage&) = delete;

  // Appends `text` in the code page to `out`, leaving out every code point that
  // the code page cannot represent. Never fails.
  void append(std::u32string_view text, std::string& out);

  // Appends the bytes that return a stateful code page to its initial state.
  void finish(std::string& out);

 private:
  struct Handle;
  explicit UnicodeToCodePage(std::unique_ptr<Handle> handle);
  std::unique_ptr<Handle> handle_;
};

// The Windows code pages the system conversion is asked for, ascending: those it
// has, less the ones decoded by hand. Whether the system really offers one shows
// only when it is opened.
std::span<const uint32_t> systemCodePages();

}  // namespace sorvane
