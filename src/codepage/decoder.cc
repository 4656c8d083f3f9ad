/*
 * Tries the hand-written Unicode decoders, then the built-in tables, and the system's library
 * last.
 */
#include "codepage/decoder.h"

#include "codepage/decoder_families.h"

namespace sorvane {

std::unique_ptr<Decoder> makeDecoder(uint32_t codePage) {
  if (auto decoder = makeUnicodeDecoder(codePage)) return decoder;
  if (auto decoder = makeSingleByteDecoder(codePage)) return decoder;
  return makeSystemDecoder(codePage);
}

}  // namespace sorvane
