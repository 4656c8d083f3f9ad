#pragma once

// The built-in single-byte code pages: one character per byte.

#include <cstdint>
#include <span>

namespace sorvane {

// Marks a byte that its code page leaves undefined (never a character of these tables).
inline constexpr uint16_t kUndefinedByte = 0xFFFE;

struct SingleByteTable {
  uint32_t codePage;
  uint16_t chars[256];  // the character of each byte, or kUndefinedByte
};

// Every built-in table, in ascending code page order (static storage).
std::span<const SingleByteTable> singleByteTables();

// The table of `codePage`, or null when it is not built in. Points into static storage.
const SingleByteTable* findSingleByteTable(uint32_t codePage);

}  // namespace sorvane
