/*
 * Converts code pages to and from Unicode through iconv. open() looks the number up in a fixed
 * table, opens a descriptor and hands it to a Handle, which closes it; an unknown number or a
 * refused pair gives null. Each object keeps one descriptor for its life, so a stateful code
 * page's shift state carries over between convert() or append() calls. An encoder's output is
 * complete only after finish(), called once the last append() is done.
 */
#include <iconv.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>

#include "platform/system_conversion.h"

namespace sorvane {

namespace {

struct SystemCharset {
  uint32_t codePage;
  const char* name;  // glibc's name for it
};

// Windows code page numbers of the character sets glibc offers. Code pages with
// a table of their own (UTF-8/16/32 and the single-byte tables) are not here.
// Left out: numbers that Windows converts only without error checking (the
// ISO-2022 family 50220..50229, UTF-7 65000) and the EBCDIC DBCS pages 509xx,
// which Windows does not convert at all.
// clang-format off
constexpr SystemCharset kCharsets[] = {
    {708, "ASMO-708"},         {858, "IBM858"},
    {870, "IBM870"},           {932, "CP932"},
    {936, "CP936"},            {949, "CP949"},
    {950, "BIG5"},             {1047, "IBM1047"},
    {1140, "IBM1140"},         {1141, "IBM1141"},
    {1142, "IBM1142"},         {1143, "IBM1143"},
    {1144, "IBM1144"},         {1145, "IBM1145"},
    {1146, "IBM1146"},         {1147, "IBM1147"},
    {1148, "IBM1148"},         {1149, "IBM1149"},
    {1361, "JOHAB"},           {10000, "MACINTOSH"},
    {10007, "MAC-CYRILLIC"},   {10017, "MACUKRAINIAN"},
    {10029, "MAC-CENTRALEUROPE"}, {10079, "MAC-IS"},
    {20106, "DIN_66003"},      {20107, "SEN_850200_B"},
    {20108, "NS_4551-1"},      {20127, "ASCII"},
    {20261, "T.61-8BIT"},      {20269, "ISO_6937"},
    {20273, "IBM273"},         {20277, "IBM277"},
    {20278, "IBM278"},         {20280, "IBM280"},
    {20284, "IBM284"},         {20285, "IBM285"},
    {20290, "IBM290"},         {20297, "IBM297"},
    {20420, "IBM420"},         {20423, "IBM423"},
    {20424, "IBM424"},         {20866, "KOI8-R"},
    {20871, "IBM871"},         {20880, "IBM880"},
    {20905, "IBM905"},         {20932, "EUC-JP"},
    {20936, "GB2312"},         {20949, "EUC-KR"},
    {21025, "IBM1025"},        {21866, "KOI8-U"},
    {28591, "ISO-8859-1"},     {28592, "ISO-8859-2"},
    {28593, "ISO-8859-3"},     {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"},     {28596, "ISO-8859-6"},
    {28597, "ISO-8859-7"},     {28598, "ISO-8859-8"},
    {28599, "ISO-8859-9"},     {28600, "ISO-8859-10"},
    {28601, "ISO-8859-11"},    {28603, "ISO-8859-13"},
    {28604, "ISO-8859-14"},    {28605, "ISO-8859-15"},
    {28606, "ISO-8859-16"},    {38598, "ISO-8859-8"},
    {51932, "EUC-JP"},         {51936, "EUC-CN"},
    {51949, "EUC-KR"},         {54936, "GB18030"},
};
// clang-format on

constexpr auto kCodePages = [] {
  std::array<uint32_t, std::size(kCharsets)> numbers{};
  for (size_t i = 0; i < numbers.size(); ++i) numbers[i] = kCharsets[i].codePage;
  return numbers;
}();

// systemCodePages() hands this array out as ascending, so a row out of order stops the build.
static_assert(std::is_sorted(kCodePages.begin(), kCodePages.end()));

// Code points in the machine's own byte order, so that they land in char32_t as is.
constexpr const char* kCodePoints =
    std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";

// Null for a number not in the table. Numbers may share a name: 20932 and 51932 both give EUC-JP.
const char* charsetOf(uint32_t codePage) {
  for (const SystemCharset& c : kCharsets) {
    if (c.codePage == codePage) return c.name;
  }
  return nullptr;
}

iconv_t openConversion(const char* to, const char* from) {
  // An unknown code page arrives as a null name; it gets iconv_open's own failure value, so
  // callers need a single test.
  if (from == nullptr || to == nullptr) return reinterpret_cast<iconv_t>(-1);
  return iconv_open(to, from);
}

bool failed(iconv_t cd) { return cd == reinterpret_cast<iconv_t>(-1); }

constexpr size_t kFailed = static_cast<size_t>(-1);

}  // namespace

struct CodePageToUnicode::Handle {
  explicit Handle(iconv_t c) : cd(c) {}
  ~Handle() { iconv_close(cd); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  iconv_t cd;
};

struct UnicodeToCodePage::Handle {
  explicit Handle(iconv_t c) : cd(c) {}
  ~Handle() { iconv_close(cd); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  iconv_t cd;
};

CodePageToUnicode::CodePageToUnicode(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
CodePageToUnicode::~CodePageToUnicode() = default;

std::unique_ptr<CodePageToUnicode> CodePageToUnicode::open(uint32_t codePage) {
  const iconv_t cd = openConversion(kCodePoints, charsetOf(codePage));
  // Tested before a Handle exists, whose destructor would otherwise close an invalid descriptor.
  if (failed(cd)) return nullptr;
  return std::unique_ptr<CodePageToUnicode>(new CodePageToUnicode(std::make_unique<Handle>(cd)));
}

ConversionResult CodePageToUnicode::convert(std::string_view input, char32_t* out, size_t room) {
  ConversionResult result;
  // A null input pointer would ask iconv to reset its state instead.
  if (input.empty()) return result;
  char* in = const_cast<char*>(input.data());
  size_t inLeft = input.size();
  char* o = reinterpret_cast<char*>(out);
  size_t outLeft = room * sizeof(char32_t);
  const size_t n = iconv(handle_->cd, &in, &inLeft, &o, &outLeft);
  // errno means something only when n is kFailed; on success it may hold an older error.
  const int code = errno;
  result.consumed = input.size() - inLeft;
  // Also right after a failure, as iconv counts down the room it used: room 8 with 12 bytes left
  // gives 8 - 3 = 5.
  result.produced = room - outLeft / sizeof(char32_t);
  // Success means the whole input was taken, so stop keeps its default kInputEnd.
  if (n != kFailed) return result;
  switch (code) {
    case E2BIG: result.stop = ConversionStop::kOutputFull; break;
    // `consumed` excludes the unfinished bytes, so they must be offered again in front of the
    // input that follows.
    case EINVAL: result.stop = ConversionStop::kIncomplete; break;
    case EILSEQ: result.stop = ConversionStop::kInvalid; break;
    default:
      result.stop = ConversionStop::kError;
      result.error = code;
      break;
  }
  return result;
}

UnicodeToCodePage::UnicodeToCodePage(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
UnicodeToCodePage::~UnicodeToCodePage() = default;

std::unique_ptr<UnicodeToCodePage> UnicodeToCodePage::open(uint32_t codePage) {
  const iconv_t cd = openConversion(charsetOf(codePage), kCodePoints);
  if (failed(cd)) return nullptr;
  return std::unique_ptr<UnicodeToCodePage>(new UnicodeToCodePage(std::make_unique<Handle>(cd)));
}

void UnicodeToCodePage::append(std::u32string_view text, std::string& out) {
  if (text.empty()) return;
  char* in = reinterpret_cast<char*>(const_cast<char32_t*>(text.data()));
  size_t inLeft = text.size() * sizeof(char32_t);
  // Room for every code page's longest character plus a shift sequence.
  size_t spare = 16;
  while (inLeft > 0) {
    const size_t start = out.size();
    // A first guess, not a bound: 3 code points get 12 + 16 = 28 bytes.
    const size_t chunk = inLeft + spare;
    out.resize(start + chunk);
    char* o = out.data() + start;
    size_t outLeft = chunk;
    const size_t before = inLeft;
    const size_t n = iconv(handle_->cd, &in, &inLeft, &o, &outLeft);
    // Saved before resize, which could change errno.
    const int code = errno;
    // Cuts off the unused tail: with 28 bytes of room and 23 left, 5 stay.
    out.resize(start + chunk - outLeft);
    if (n != kFailed) return;
    if (code == E2BIG) {
      // If some input was taken, a fresh chunk is enough. With none taken the same room would fail
      // again, so the spare doubles, from 16 to 32 and so on, until one character fits.
      if (inLeft == before) spare *= 2;
    } else if (code == EILSEQ) {
      in += sizeof(char32_t);  // a code point the code page lacks is left out
      // iconv stops at the offending code point, so pointer and count both move four bytes and the
      // loop resumes behind it.
      inLeft -= sizeof(char32_t);
    } else {
      return;  // nothing further converts; the rest is left out
    }
  }
}

void UnicodeToCodePage::finish(std::string& out) {
  char buffer[64];
  char* o = buffer;
  size_t outLeft = sizeof(buffer);
  // A null input makes iconv write the sequence back to the initial state and reset the
  // descriptor; for a stateless code page it writes nothing, and nothing is appended.
  iconv(handle_->cd, nullptr, nullptr, &o, &outLeft);
  out.append(buffer, sizeof(buffer) - outLeft);
}

std::span<const uint32_t> systemCodePages() { return kCodePages; }

}  // namespace sorvane
