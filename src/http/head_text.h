#pragma once

// Helpers for the bytes of a response head. Each byte is one character with the
// same code (0 to 255); nothing in a head is decoded.

#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

// White space of a head: 0x20, 0x09 to 0x0D and 0xA0.
bool isHeadSpace(char c);

// `text` without head white space at either end; points into `text`.
std::string_view trimHead(std::string_view text);

// The runs of non-white-space bytes of `text`, in order; the views point into `text`.
std::vector<std::string_view> headWords(std::string_view text);

// The head bytes as UTF-8 text, each byte taken as the code point of its value.
std::string headBytesAsText(std::string_view bytes);

}  // namespace sorvane
