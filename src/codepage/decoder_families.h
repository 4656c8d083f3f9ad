#pragma once

// The decoders of the three families of code pages. Each returns null for a code
// page outside its family.

#include <cstdint>
#include <memory>

#include "codepage/decoder.h"

namespace sorvane {

// 65001 (UTF-8), 1200/1201 (UTF-16 LE/BE), 12000/12001 (UTF-32 LE/BE).
std::unique_ptr<Decoder> makeUnicodeDecoder(uint32_t codePage);

// The built-in single-byte tables (codepage/single_byte_tables.h).
std::unique_ptr<Decoder> makeSingleByteDecoder(uint32_t codePage);

// Every code page the system's conversion library offers (platform/system_conversion.h).
std::unique_ptr<Decoder> makeSystemDecoder(uint32_t codePage);

}  // namespace sorvane
