/*
 * Builds download file names: number 7 with suffix a.jpg becomes 007_a.jpg.
 */
#include "names/numbered_names.h"

namespace sorvane {

std::string padNumber(int64_t n) {
  std::string digits = std::to_string(n);
  // The subtraction cannot wrap, as it runs only below three digits.
  if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
  return digits;
}

std::string fileName(int64_t n, std::string_view suffix) {
  std::string name = padNumber(n);
  name.reserve(name.size() + 1 + suffix.size());
  name += '_';
  name += suffix;
  return name;
}

}  // namespace sorvane
