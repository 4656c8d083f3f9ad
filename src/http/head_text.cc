/*
 * Classifies, trims, splits and converts the bytes of a response head.
 */
#include "http/head_text.h"

#include "text/utf8.h"

namespace sorvane {

bool isHeadSpace(char c) {
  // Where char is signed, 0xA0 would be negative and never equal the constant.
  const unsigned char u = static_cast<unsigned char>(c);
  return u == 0x20 || (u >= 0x09 && u <= 0x0D) || u == 0xA0;
}

std::string_view trimHead(std::string_view text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && isHeadSpace(text[begin])) ++begin;
  while (end > begin && isHeadSpace(text[end - 1])) --end;
  // Text of white space alone leaves begin == end, hence an empty view.
  return text.substr(begin, end - begin);
}

std::vector<std::string_view> headWords(std::string_view text) {
  std::vector<std::string_view> words;
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && isHeadSpace(text[pos])) ++pos;
    const size_t start = pos;
    while (pos < text.size() && !isHeadSpace(text[pos])) ++pos;
    // Trailing white space ends the text with no word begun.
    if (pos > start) words.push_back(text.substr(start, pos - start));
  }
  return words;
}

std::string headBytesAsText(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  // Bytes from 0x80 up take two bytes in UTF-8: 0xE9 becomes 0xC3 0xA9, so the text can outgrow
  // the reserve.
  for (char c : bytes) appendUtf8(text, static_cast<unsigned char>(c));
  return text;
}

}  // namespace sorvane
