/*
 * Decodes code pages in which each byte is one table lookup, and finds the table for a code page
 * number. A decoder refers to its table without copying it, which works because the tables are in
 * static storage.
 */
#include <algorithm>

#include "codepage/code_point_sink.h"
#include "codepage/decoder_families.h"
#include "codepage/single_byte_tables.h"

namespace sorvane {

namespace {

class SingleByteDecoder final : public Decoder {
 public:
  explicit SingleByteDecoder(const SingleByteTable& table) : table_(table) {}

  DecodeResult decode(std::string_view input, bool /*atEnd*/, size_t maxChars,
                      std::u32string& out) override {
    const auto* p = reinterpret_cast<const unsigned char*>(input.data());
    // One byte gives one code point, so this bounds both input and output. An undefined byte just
    // past the limit is left for the next call to report.
    const size_t n = std::min(input.size(), maxChars);
    CodePointSink sink(out, n);
    DecodeResult result;
    size_t i = 0;
    for (; i < n; ++i) {
      const uint16_t c = table_.chars[p[i]];
      if (c == kUndefinedByte) {
        result.undecodable = true;
        break;
      }
      sink.put(c);
    }
    sink.finish();
    // After a break, i is the index of the undefined byte, which stays unconsumed.
    result.consumed = i;
    return result;
  }

 private:
  const SingleByteTable& table_;
};

}  // namespace

const SingleByteTable* findSingleByteTable(uint32_t codePage) {
  const std::span<const SingleByteTable> tables = singleByteTables();
  // Binary search, which depends on the tables being in ascending code page order.
  const auto it = std::lower_bound(
      tables.begin(), tables.end(), codePage,
      [](const SingleByteTable& t, uint32_t number) { return t.codePage < number; });
  // The search yields the first number not below the wanted one, so equality still has to be
  // checked.
  return it != tables.end() && it->codePage == codePage ? &*it : nullptr;
}

std::unique_ptr<Decoder> makeSingleByteDecoder(uint32_t codePage) {
  const SingleByteTable* table = findSingleByteTable(codePage);
  if (table == nullptr) return nullptr;
  return std::make_unique<SingleByteDecoder>(*table);
}

}  // namespace sorvane
