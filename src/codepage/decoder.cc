#include "codepage/decoder.h"

namespace sorvane {

std::unique_ptr<Decoder> makeDecoder(uint32_t /*codePage*/) { return nullptr; }

}  // namespace sorvane
