// Every byte of every built-in table against Python's own decoder for that code
// page (skipped where no python3 is installed).

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "codepage/decoder.h"
#include "support/process.h"

namespace sorvane {
namespace {

TEST(BuiltInTables, AgreeWithPythonOnEveryByte) {
  const std::string python = SORVANE_PYTHON3;
  if (python.empty()) GTEST_SKIP() << "no python3";
  const testing::ProcessResult run =
      testing::runProcess(python, {SORVANE_TABLE_GENERATOR, "--dump"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;

  std::map<uint32_t, std::unique_ptr<Decoder>> decoders;
  std::istringstream lines(run.out);
  uint32_t codePage = 0;
  int byte = 0;
  std::string value;
  size_t checked = 0;
  // Each line of the dump holds a code page and a byte, both in decimal, then the code point in
  // hexadecimal or "-" for a byte that Python does not decode.
  while (lines >> codePage >> byte >> value) {
    // A code page met for the first time gets a null entry, which is filled just below, so one
    // decoder serves all its lines. If none can be made, that fails once and the page's other
    // lines are skipped.
    const auto [entry, added] = decoders.try_emplace(codePage);
    std::unique_ptr<Decoder>& decoder = entry->second;
    if (added) {
      decoder = makeDecoder(codePage);
      EXPECT_NE(decoder, nullptr) << codePage;
    }
    if (!decoder) continue;
    std::u32string out;
    const DecodeResult r = decoder->decode(std::string(1, static_cast<char>(byte)), true, 4, out);
    if (value == "-") {
      EXPECT_TRUE(r.undecodable) << codePage << " byte " << byte << " should be undecodable";
    } else {
      const auto expected = static_cast<char32_t>(std::stoul(value, nullptr, 16));
      EXPECT_TRUE(!r.undecodable && out == std::u32string(1, expected))
          << codePage << " byte " << byte << " should be U+" << value;
    }
    ++checked;
  }
  // Lines skipped for want of a decoder are not counted, and a dump that is cut short ends the
  // loop early; either way the total falls below 7424.
  EXPECT_EQ(checked, 29u * 256u);
}

}  // namespace
}  // namespace sorvane
