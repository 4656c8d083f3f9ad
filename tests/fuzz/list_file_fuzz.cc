// The list file from its bytes to its two lists: a code page's decoder, the line
// reader and the prefix/suffix split, fed by a file that hands out its bytes in
// small reads. The lines must be those of the whole text decoded in one go, cut
// at line feeds and trimmed; the failures must come exactly where their text is
// needed; memory must stay near the size of the file.
//
// Input: byte 0 picks the code page, byte 1 the read size and whether the file
// ends with a read error; the rest is the file.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codepage/decoder.h"
#include "codepage/single_byte_tables.h"
#include "failure/failure.h"
#include "fuzz_support.h"
#include "listfile/count_line.h"
#include "listfile/line_reader.h"
#include "listfile/list_file.h"
#include "platform/input_file.h"
#include "platform/system_conversion.h"
#include "platform/system_error.h"
#include "text/utf8.h"

namespace sorvane::fuzz {
namespace {

constexpr char kPath[] = "list.txt";

std::vector<uint32_t> everyCodePage() {
  std::vector<uint32_t> pages = {65001, 1200, 1201, 12000, 12001};
  for (const SingleByteTable& table : singleByteTables()) pages.push_back(table.codePage);
  for (uint32_t page : systemCodePages()) pages.push_back(page);
  return pages;
}

class PieceFile final : public InputFile {
 public:
  PieceFile(std::string_view bytes, size_t piece, int errorAtEnd)
      : bytes_(bytes), piece_(piece), errorAtEnd_(errorAtEnd) {}

  ReadResult read(char* buffer, size_t capacity) override {
    FUZZ_CHECK(!ended_, "read after the end of the file");
    FUZZ_CHECK(capacity > 0, "read without room");
    const size_t n = std::min({capacity, piece_, bytes_.size() - at_});
    if (n == 0) {
      ended_ = true;
      return {0, errorAtEnd_};
    }
    std::copy_n(bytes_.data() + at_, n, buffer);
    at_ += n;
    return {n, 0};
  }

 private:
  std::string_view bytes_;
  size_t piece_;
  int errorAtEnd_;
  size_t at_ = 0;
  bool ended_ = false;
};

// The text of the whole file decoded in one go, and the failure met at its end.
struct Decoded {
  std::u32string text;
  std::optional<std::string> fault;
};

Decoded decodeWhole(uint32_t codePage, std::string_view bytes, int errorAtEnd) {
  Decoded whole;
  const std::unique_ptr<Decoder> decoder = makeDecoder(codePage);
  const std::string invalid =
      Failure::io(kPath, "hGetContents", IoType::kInvalidArgument, "invalid byte sequence").text();
  // A read error ends the file before the decoder learns that it has ended.
  const bool atEnd = errorAtEnd == 0;
  while (true) {
    const DecodeResult r = decoder->decode(bytes, atEnd, bytes.size() + 8, whole.text);
    bytes.remove_prefix(r.consumed);
    if (r.error != 0) {
      whole.fault = systemFailure(kPath, "hGetContents", r.error).text();
      return whole;
    }
    if (r.undecodable || (atEnd && r.consumed == 0 && !bytes.empty())) {
      whole.fault = invalid;
      return whole;
    }
    if (r.consumed == 0) break;
  }
  if (!atEnd) whole.fault = systemFailure(kPath, "hGetContents", errorAtEnd).text();
  return whole;
}

bool isTrimmed(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The lines that the reader hands out before it must fail (or all of them).
struct Lines {
  std::vector<std::string> lines;
  std::optional<std::string> fault;
};

Lines linesOf(const Decoded& whole) {
  Lines out;
  out.fault = whole.fault;
  std::u32string_view text = whole.text;
  while (!text.empty()) {
    const size_t lf = text.find(U'\n');
    // Text after the last line feed is a line only when nothing fails behind it.
    if (lf == std::u32string_view::npos && whole.fault) break;
    std::u32string_view line = text.substr(0, lf);
    text.remove_prefix(lf == std::u32string_view::npos ? text.size() : lf + 1);
    while (!line.empty() && isTrimmed(line.front())) line.remove_prefix(1);
    while (!line.empty() && isTrimmed(line.back())) line.remove_suffix(1);
    if (line.empty()) continue;
    std::string utf8;
    for (char32_t c : line) appendUtf8(utf8, c);
    out.lines.push_back(std::move(utf8));
  }
  return out;
}

void checkLine(const std::string& line, const std::string& context) {
  FUZZ_CHECK(!line.empty(), context + ": an empty line");
  const auto trimmedByte = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  FUZZ_CHECK(!trimmedByte(line.front()) && !trimmedByte(line.back()), context + ": " + shown(line));
  FUZZ_CHECK(line.find('\n') == std::string::npos, context + ": " + shown(line));
}

std::string joinedLines(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += "[" + shown(line) + "]";
  return all;
}

void checkReader(uint32_t codePage, std::string_view file, size_t piece, int errorAtEnd,
                 const Lines& expected, HeapPeak& heap) {
  const std::unique_ptr<LineReader> reader = heap.count([&] {
    return std::make_unique<LineReader>(std::make_unique<PieceFile>(file, piece, errorAtEnd),
                                        makeDecoder(codePage), kPath);
  });
  std::vector<std::string> lines;
  std::optional<std::string> fault;
  std::string line;
  try {
    while (heap.count([&] { return reader->next(line); })) {
      checkLine(line, "line reader");
      lines.push_back(line);
      FUZZ_CHECK(lines.size() <= expected.lines.size(), "more lines than the text holds");
    }
  } catch (const Failure& failure) {
    fault = failure.text();
    // The failure stays: every later call raises it again.
    bool again = false;
    try {
      heap.count([&] { return reader->next(line); });
    } catch (const Failure& repeated) {
      again = repeated.text() == failure.text();
    }
    FUZZ_CHECK(again, "the failure is not raised again");
  }
  const auto context = [&] {
    return "code page " + std::to_string(codePage) + ", reads of " + std::to_string(piece) + ": " +
           joinedLines(lines) + " / " + joinedLines(expected.lines);
  };
  FUZZ_CHECK(lines == expected.lines, context());
  FUZZ_CHECK(fault == expected.fault, context() + ": " + fault.value_or("no failure") + " / " +
                                          expected.fault.value_or("no failure"));
}

// Runs `step`; returns the text of the failure it raised, if any.
template <typename Step>
std::optional<std::string> failureOf(Step step) {
  try {
    step();
  } catch (const Failure& failure) {
    return failure.text();
  }
  return std::nullopt;
}

void checkSplit(uint32_t codePage, std::string_view file, size_t piece, int errorAtEnd,
                const Lines& expected, HeapPeak& heap) {
  const std::unique_ptr<ListFile> owned = heap.count([&] {
    return std::make_unique<ListFile>(std::make_unique<PieceFile>(file, piece, errorAtEnd),
                                      makeDecoder(codePage), kPath);
  });
  ListFile& list = *owned;
  const std::vector<std::string>& all = expected.lines;
  const int64_t k = static_cast<int64_t>(all.size());

  // What the first request must raise, if anything, and the count it reads.
  std::optional<std::string> startFailure;
  int64_t count = 0;
  if (all.empty()) {
    startFailure =
        expected.fault.value_or(Failure::pattern("(39,1)-(40,45)", "function splitURLs").text());
  } else if (const std::optional<int64_t> n = readCount(all[0])) {
    count = *n;
    // With a count of 1 or more, the prefixes and the first suffix line are read.
    if (count >= 1 && expected.fault && k - 2 < count) startFailure = expected.fault;
  } else {
    startFailure = "Prelude.read: no parse";
  }

  const LineList* prefixes = nullptr;
  const std::optional<std::string> raised = failureOf(
      [&] { prefixes = &heap.count([&]() -> const LineList& { return list.prefixes(); }); });
  FUZZ_CHECK(raised == startFailure, "first request: " + raised.value_or("no failure") + " / " +
                                         startFailure.value_or("no failure"));
  if (raised) {
    FUZZ_CHECK(failureOf([&] { heap.count([&] { list.suffixes(); }); }) == raised,
               "the failure is not raised again");
    return;
  }
  const int64_t prefixCount = count <= 0 ? 0 : std::min(count, k - 1);
  FUZZ_CHECK(list.prefixCount() == prefixCount,
             "prefix count " + std::to_string(list.prefixCount()));
  for (int64_t i = 0; i < prefixCount; ++i) {
    FUZZ_CHECK((*prefixes)[static_cast<size_t>(i)] == all[static_cast<size_t>(1 + i)], "prefix");
  }

  // Suffix line j is line 1 + count + j; asked for one at a time.
  for (size_t j = 0;; ++j) {
    bool has = false;
    const std::optional<std::string> failed =
        failureOf([&] { has = heap.count([&] { return list.hasSuffix(j); }); });
    const bool there = prefixCount > 0 && static_cast<int64_t>(1 + prefixCount + j) < k;
    const bool mustFail = prefixCount > 0 && !there && expected.fault;
    FUZZ_CHECK(failed == (mustFail ? expected.fault : std::nullopt),
               "suffix " + std::to_string(j) + ": " + failed.value_or("no failure"));
    if (failed) break;
    FUZZ_CHECK(has == there, "suffix " + std::to_string(j) + " there");
    if (!has) break;
    checkLine(std::string(list.suffix(j)), "suffix");
    FUZZ_CHECK(list.suffix(j) == all[static_cast<size_t>(1 + prefixCount) + j], "suffix text");
  }
}

void run(const uint8_t* data, size_t size) {
  static const std::vector<uint32_t> pages = everyCodePage();
  if (size < 2) return;
  const size_t pick = data[0] % pages.size();
  const uint32_t codePage = pages[pick];
  // The lines themselves (up to three bytes of UTF-8 per byte of the file) in
  // blocks that double, and the reader's fixed buffers; the system's conversions
  // keep tables of their own.
  const bool system = pick >= 5 + singleByteTables().size();
  const size_t allowed = 6 * (size - 2) + (system ? size_t{96} << 10 : size_t{48} << 10);
  const size_t piece = data[1] < 0x80 ? 1 + data[1] % 16 : size_t{64} * (data[1] & 0x7F) + 1;
  const int errorAtEnd = (data[1] & 0x40) != 0 && data[1] < 0x80 ? EIO : 0;
  const std::string_view file(reinterpret_cast<const char*>(data) + 2, size - 2);
  if (!makeDecoder(codePage)) return;  // not offered by this system's iconv
  const Lines expected = linesOf(decodeWhole(codePage, file, errorAtEnd));
  const std::unique_ptr<Decoder> warm = makeDecoder(codePage);  // a conversion module loaded once
  {
    HeapPeak heap;
    checkReader(codePage, file, piece, errorAtEnd, expected, heap);
    FUZZ_CHECK(heap.peak() <= allowed, "the line reader held " + std::to_string(heap.peak()) +
                                           " bytes for a file of " + std::to_string(file.size()));
  }
  {
    HeapPeak heap;
    checkSplit(codePage, file, piece, errorAtEnd, expected, heap);
    FUZZ_CHECK(heap.peak() <= allowed, "the split held " + std::to_string(heap.peak()) +
                                           " bytes for a file of " + std::to_string(file.size()));
  }
}

}  // namespace
}  // namespace sorvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  sorvane::fuzz::run(data, size);
  return 0;
}
