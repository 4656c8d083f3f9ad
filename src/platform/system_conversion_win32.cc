// The code pages without a decoder of the program's own, converted by
// MultiByteToWideChar and WideCharToMultiByte.
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include "platform/system_conversion.h"

namespace sorvane {

namespace {

// CP_ACP, CP_OEMCP, CP_MACCP and CP_THREAD_ACP stand for whichever code page is
// current; they name no code page of their own.
bool isCodePageAlias(uint32_t codePage) { return codePage <= CP_THREAD_ACP; }

// The length in bytes of the code page's longest character, or 0 when the
// system has no conversion for it.
size_t longestCharacter(uint32_t codePage) {
  if (isCodePageAlias(codePage)) return 0;
  CPINFO info;
  if (!GetCPInfo(codePage, &info)) return 0;
  return std::max<size_t>(info.MaxCharSize, 1);
}

bool isHighSurrogate(wchar_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(wchar_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The error numbers of the runtime library that failure reports go by, for the
// errors of the conversion calls. Besides running out of memory they fail only
// on their arguments: a flag or a code page they do not take.
int errorNumberOf(DWORD error) {
  switch (error) {
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    default: return EINVAL;
  }
}

int intLength(size_t length) { return static_cast<int>(std::min<size_t>(length, INT_MAX)); }

// The code pages decoded by the program itself: UTF-8, UTF-16, UTF-32 and the
// built-in single-byte tables. The system conversion is never asked for them.
constexpr uint32_t kDecodedByHand[] = {
    37,   437,  500,  737,  775,  850,  852,  855,   857,   860,   861,  862,
    863,  864,  865,  866,  869,  874,  875,  1026,  1200,  1201,  1250, 1251,
    1252, 1253, 1254, 1255, 1256, 1257, 1258, 12000, 12001, 65001,
};

static_assert(std::is_sorted(std::begin(kDecodedByHand), std::end(kDecodedByHand)));

struct Decoding {
  UINT codePage;
  size_t longest;              // bytes of the code page's longest character
  std::vector<wchar_t> trial;  // the output of the latest conversion
  std::vector<wchar_t> kept;   // the output for the longest part found so far
  size_t keptUnits = 0;
};

struct Encoding {
  UINT codePage;
  // Whether WideCharToMultiByte takes WC_NO_BEST_FIT_CHARS and says when it put
  // in the default character. The code pages that refuse these arguments are
  // checked by converting the bytes back instead.
  bool tellsDefault;
  std::wstring wide;
  std::wstring back;
};

enum class Outcome {
  kFits,            // converts, and its code points fit into the room
  kTooMany,         // converts, into more code points than the room holds
  kUntranslatable,  // does not convert
  kFailed,          // the call failed otherwise
};

struct Trial {
  Outcome outcome;
  size_t units = 0;       // UTF-16 units written
  size_t codePoints = 0;  // code points they make; 0 when unknown
  DWORD error = 0;
};

size_t codePointsOf(const wchar_t* units, size_t count) {
  size_t pairs = 0;
  for (size_t i = 0; i + 1 < count; ++i) {
    if (isHighSurrogate(units[i]) && isLowSurrogate(units[i + 1])) {
      ++pairs;
      ++i;
    }
  }
  return count - pairs;
}

// Converts the first `length` bytes into h.trial, which holds two units for
// each code point of the room: any part that fits, fits there.
Trial tryPart(Decoding& h, const char* bytes, size_t length, size_t room) {
  const int units = MultiByteToWideChar(h.codePage, MB_ERR_INVALID_CHARS, bytes, intLength(length),
                                        h.trial.data(), intLength(h.trial.size()));
  if (units <= 0) {
    const DWORD error = GetLastError();
    if (error == ERROR_INSUFFICIENT_BUFFER) return {Outcome::kTooMany};
    if (error == ERROR_NO_UNICODE_TRANSLATION) return {Outcome::kUntranslatable};
    return {Outcome::kFailed, 0, 0, error};
  }
  const size_t count = static_cast<size_t>(units);
  const size_t codePoints = codePointsOf(h.trial.data(), count);
  return {codePoints <= room ? Outcome::kFits : Outcome::kTooMany, count, codePoints};
}

// The search for the longest leading part of the bytes that converts and whose
// code points fit into the room. A part converts only when it ends where a
// character ends and holds no bytes that fail; so the parts that convert and fit
// are the character ends up to some limit, and as no character is longer than
// `longest` bytes, any `longest` lengths in a row hold one character end. The
// search keeps `lo`, the longest part known to convert and fit, and `hi`, a
// length from which on every part fails. It guesses from the code points counted
// so far, which in the usual case finds the part at once, and halves the range
// when guesses stop narrowing it.
class PartSearch {
 public:
  PartSearch(Decoding& h, std::string_view bytes, size_t room)
      : h_(h), bytes_(bytes.data()), room_(room), hi_(bytes.size() + 1) {}

  // False when a conversion failed otherwise than by bytes that do not convert
  // or by too many characters (error()).
  bool run() {
    if (!step(hi_ - 1)) return false;  // first the whole
    int slowSteps = 0;                 // guesses in a row that did not halve the range
    while (hi_ - lo_ > 1 && loCodePoints_ < room_) {
      const size_t guess = slowSteps >= 2 ? lo_ + (hi_ - lo_) / 2 : estimate();
      const size_t width = hi_ - lo_;
      if (!step(std::clamp(guess, lo_ + 1, hi_ - 1))) return false;
      slowSteps = 2 * (hi_ - lo_) > width ? slowSteps + 1 : 0;
    }
    return true;
  }

  size_t length() const { return lo_; }
  size_t codePoints() const { return loCodePoints_; }
  DWORD error() const { return error_; }

 private:
  // The length that would give as many code points as the room holds, at the
  // density of code points per byte seen so far.
  size_t estimate() const {
    const size_t wanted = room_ - loCodePoints_;
    if (overCodePoints_ > loCodePoints_) {
      return lo_ + wanted * (overLength_ - lo_) / (overCodePoints_ - loCodePoints_);
    }
    if (loCodePoints_ > 0) return lo_ + wanted * lo_ / loCodePoints_;
    return lo_ + wanted;  // fits whatever the bytes are, a byte giving at most one code point
  }

  // Tries `guess` and, while those do not convert, the lengths below it down to
  // one character's length; when none of those ends a character, the lengths
  // above it up to the end of the character after lo_.
  bool step(size_t guess) {
    const size_t top = hi_;
    const bool wholeCharacter = guess - lo_ >= h_.longest;
    const size_t bottom = wholeCharacter ? guess - h_.longest + 1 : lo_ + 1;
    for (size_t length = guess; length >= bottom; --length) {
      const Trial trial = tryPart(h_, bytes_, length, room_);
      if (trial.outcome == Outcome::kUntranslatable) continue;
      if (!settle(length, trial)) return false;
      // Every length between this one and top failed.
      if (trial.outcome == Outcome::kFits && guess == top - 1) hi_ = length + 1;
      return true;
    }
    if (wholeCharacter) {
      hi_ = bottom;  // a character ends among the lengths tried, and fails
      return true;
    }
    // The character after lo_ ends above guess, or fails.
    hi_ = lo_ + 1;
    for (size_t length = guess + 1; length < top && length <= lo_ + h_.longest; ++length) {
      const Trial trial = tryPart(h_, bytes_, length, room_);
      if (trial.outcome == Outcome::kUntranslatable) continue;
      if (trial.outcome == Outcome::kFits) hi_ = top;
      return settle(length, trial);
    }
    return true;
  }

  bool settle(size_t length, const Trial& trial) {
    switch (trial.outcome) {
      case Outcome::kFits:
        lo_ = length;
        loCodePoints_ = trial.codePoints;
        std::swap(h_.kept, h_.trial);
        h_.keptUnits = trial.units;
        return true;
      case Outcome::kTooMany:
        hi_ = std::min(hi_, length);
        if (trial.codePoints != 0) {
          overLength_ = length;
          overCodePoints_ = trial.codePoints;
        }
        return true;
      case Outcome::kUntranslatable: return true;
      case Outcome::kFailed: error_ = trial.error; return false;
    }
    return true;
  }

  Decoding& h_;
  const char* bytes_;
  size_t room_;
  size_t lo_ = 0;
  size_t loCodePoints_ = 0;
  size_t hi_;
  size_t overLength_ = 0;  // a part that converts into more code points than fit
  size_t overCodePoints_ = 0;
  DWORD error_ = 0;
};

}  // namespace

struct CodePageToUnicode::Handle : Decoding {};
struct UnicodeToCodePage::Handle : Encoding {};

CodePageToUnicode::CodePageToUnicode(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
CodePageToUnicode::~CodePageToUnicode() = default;

std::unique_ptr<CodePageToUnicode> CodePageToUnicode::open(uint32_t codePage) {
  const size_t longest = longestCharacter(codePage);
  if (longest == 0) return nullptr;
  auto handle = std::make_unique<Handle>();
  handle->codePage = codePage;
  handle->longest = longest;
  return std::unique_ptr<CodePageToUnicode>(new CodePageToUnicode(std::move(handle)));
}

ConversionResult CodePageToUnicode::convert(std::string_view input, char32_t* out, size_t room) {
  ConversionResult result;
  if (input.empty()) return result;
  if (room == 0) {
    result.stop = ConversionStop::kOutputFull;
    return result;
  }
  Handle& h = *handle_;
  const std::string_view bytes = input.substr(0, INT_MAX);
  // A part that fits has at most one code point per byte, each of two units at most.
  const size_t units = 2 * std::min(room, bytes.size());
  if (h.trial.size() < units) {
    h.trial.resize(units);
    h.kept.resize(units);
  }
  PartSearch search(h, bytes, room);
  if (!search.run()) {
    result.stop = ConversionStop::kError;
    result.error = errorNumberOf(search.error());
    return result;
  }
  if (search.length() == 0) {
    // Not even the first character converts: a lead byte without all the bytes
    // of the longest character may yet be completed by the next block.
    const bool lead = IsDBCSLeadByteEx(h.codePage, static_cast<BYTE>(input[0]));
    result.stop =
        lead && input.size() < h.longest ? ConversionStop::kIncomplete : ConversionStop::kInvalid;
    return result;
  }
  const wchar_t* unit = h.kept.data();
  const wchar_t* const end = unit + h.keptUnits;
  char32_t* next = out;
  while (unit != end) {
    char32_t cp = static_cast<char16_t>(*unit++);
    if (isHighSurrogate(static_cast<wchar_t>(cp)) && unit != end && isLowSurrogate(*unit)) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char16_t>(*unit++) - 0xDC00);
    }
    *next++ = cp;
  }
  result.consumed = search.length();
  result.produced = static_cast<size_t>(next - out);
  // Stopping early leaves the bytes that do not convert, or that do not fit, to
  // the next call.
  if (result.consumed < input.size()) result.stop = ConversionStop::kOutputFull;
  return result;
}

UnicodeToCodePage::UnicodeToCodePage(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
UnicodeToCodePage::~UnicodeToCodePage() = default;

std::unique_ptr<UnicodeToCodePage> UnicodeToCodePage::open(uint32_t codePage) {
  if (longestCharacter(codePage) == 0) return nullptr;
  char bytes[16];
  BOOL usedDefault = FALSE;
  const bool tellsDefault = WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, L"a", 1, bytes,
                                                sizeof bytes, nullptr, &usedDefault) > 0;
  if (!tellsDefault &&
      WideCharToMultiByte(codePage, 0, L"a", 1, bytes, sizeof bytes, nullptr, nullptr) <= 0) {
    return nullptr;
  }
  auto handle = std::make_unique<Handle>();
  handle->codePage = codePage;
  handle->tellsDefault = tellsDefault;
  return std::unique_ptr<UnicodeToCodePage>(new UnicodeToCodePage(std::move(handle)));
}

namespace {

// Appends `wide` in the code page to `out` when every character of it has bytes
// of its own there, neither the default character nor a similar one.
bool appendExactly(Encoding& h, std::wstring_view wide, std::string& out) {
  const DWORD flags = h.tellsDefault ? WC_NO_BEST_FIT_CHARS : 0;
  BOOL usedDefault = FALSE;
  BOOL* tell = h.tellsDefault ? &usedDefault : nullptr;
  const int length = intLength(wide.size());
  const int size =
      WideCharToMultiByte(h.codePage, flags, wide.data(), length, nullptr, 0, nullptr, tell);
  if (size <= 0 || usedDefault) return false;
  const size_t start = out.size();
  out.resize(start + static_cast<size_t>(size));
  const int written = WideCharToMultiByte(h.codePage, flags, wide.data(), length,
                                          out.data() + start, size, nullptr, tell);
  bool exact = written > 0 && !usedDefault;
  if (exact && !h.tellsDefault) {
    const int units = MultiByteToWideChar(h.codePage, 0, out.data() + start, written, nullptr, 0);
    h.back.resize(static_cast<size_t>(std::max(units, 0)));
    exact = units > 0 &&
            MultiByteToWideChar(h.codePage, 0, out.data() + start, written, h.back.data(), units) ==
                units &&
            std::wstring_view(h.back) == wide;
  }
  out.resize(exact ? start + static_cast<size_t>(written) : start);
  return exact;
}

}  // namespace

void UnicodeToCodePage::append(std::u32string_view text, std::string& out) {
  Handle& h = *handle_;
  // Surrogate code points are no characters; no code page holds them.
  h.wide.clear();
  for (char32_t cp : text) {
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) continue;
    if (cp >= 0x10000) {
      h.wide += static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
      h.wide += static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      h.wide += static_cast<wchar_t>(cp);
    }
  }
  if (h.wide.empty() || appendExactly(h, h.wide, out)) return;
  // Something does not convert: character by character, leaving those out.
  const std::wstring_view wide = h.wide;
  for (size_t i = 0; i < wide.size();) {
    const size_t units = isHighSurrogate(wide[i]) ? 2 : 1;
    appendExactly(h, wide.substr(i, units), out);
    i += units;
  }
}

// WideCharToMultiByte ends each conversion in the code page's initial state.
void UnicodeToCodePage::finish(std::string&) {}

std::span<const uint32_t> systemCodePages() {
  static std::vector<uint32_t> codePages;
  static const bool listed = [] {
    EnumSystemCodePagesW(
        [](LPWSTR name) -> BOOL {
          const auto codePage = static_cast<uint32_t>(std::wcstoul(name, nullptr, 10));
          if (!isCodePageAlias(codePage) &&
              !std::binary_search(std::begin(kDecodedByHand), std::end(kDecodedByHand), codePage)) {
            codePages.push_back(codePage);
          }
          return TRUE;
        },
        CP_INSTALLED);
    std::sort(codePages.begin(), codePages.end());
    codePages.erase(std::unique(codePages.begin(), codePages.end()), codePages.end());
    return true;
  }();
  static_cast<void>(listed);
  return codePages;
}

}  // namespace sorvane
