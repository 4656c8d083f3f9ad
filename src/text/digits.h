#pragma once

namespace sorvane {

// The value of `c` as an ASCII digit of `base` (up to 16, letters in either case), or -1.
constexpr int digitValue(char32_t c, int base) {
  int value = base;
  if (c >= '0' && c <= '9') value = static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') value = static_cast<int>(c - 'a') + 10;
  if (c >= 'A' && c <= 'F') value = static_cast<int>(c - 'A') + 10;
  return value < base ? value : -1;
}

}  // namespace sorvane
