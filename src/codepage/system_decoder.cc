#include <algorithm>

#include "codepage/code_point_sink.h"
#include "codepage/decoder_families.h"
#include "platform/system_conversion.h"

namespace sorvane {

namespace {

class SystemDecoder final : public Decoder {
 public:
  explicit SystemDecoder(std::unique_ptr<CodePageToUnicode> conversion)
      : conversion_(std::move(conversion)) {}

  DecodeResult decode(std::string_view input, bool atEnd, size_t maxChars,
                      std::u32string& out) override {
    // A byte gives at most one code point in the code pages offered; the spare
    // room keeps a character of two code points from never fitting.
    CodePointSink sink(out, std::min(maxChars, input.size() + 4));
    const ConversionResult converted = conversion_->convert(input, sink.next(), sink.room());
    sink.advance(converted.produced);
    sink.finish();
    DecodeResult result;
    result.consumed = converted.consumed;
    switch (converted.stop) {
      case ConversionStop::kInputEnd:
      case ConversionStop::kOutputFull: break;
      case ConversionStop::kIncomplete: result.undecodable = atEnd; break;
      case ConversionStop::kInvalid: result.undecodable = true; break;
      case ConversionStop::kError: result.error = converted.error; break;
    }
    return result;
  }

 private:
  std::unique_ptr<CodePageToUnicode> conversion_;
};

}  // namespace

std::unique_ptr<Decoder> makeSystemDecoder(uint32_t codePage) {
  auto conversion = CodePageToUnicode::open(codePage);
  if (!conversion) return nullptr;
  return std::make_unique<SystemDecoder>(std::move(conversion));
}

}  // namespace sorvane
