// Placeholder until the Windows conversion is built: no code page beyond the built-in ones.
#include "platform/system_conversion.h"

namespace sorvane {

struct CodePageToUnicode::Handle {};
struct UnicodeToCodePage::Handle {};

std::unique_ptr<CodePageToUnicode> CodePageToUnicode::open(uint32_t) { return nullptr; }
CodePageToUnicode::CodePageToUnicode(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
CodePageToUnicode::~CodePageToUnicode() = default;
ConversionResult CodePageToUnicode::convert(std::string_view, char32_t*, size_t) { return {}; }

std::unique_ptr<UnicodeToCodePage> UnicodeToCodePage::open(uint32_t) { return nullptr; }
UnicodeToCodePage::UnicodeToCodePage(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}
UnicodeToCodePage::~UnicodeToCodePage() = default;
void UnicodeToCodePage::append(std::u32string_view, std::string&) {}
void UnicodeToCodePage::finish(std::string&) {}

std::span<const uint32_t> systemCodePages() { return {}; }

}  // namespace sorvane
