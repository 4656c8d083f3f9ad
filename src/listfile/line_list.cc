/*
 * Packs texts end to end into blocks and finds them again from their start offsets, storing no
 * lengths. Appending records a start and opens a new block when the last one lacks room; a block
 * notes the index of its first line. Lookup goes the other way: blockOf() finds the block, and
 * lineIn() ends the line where its successor starts.
 */
#include "listfile/line_list.h"

#include <algorithm>

namespace sorvane {

namespace {

constexpr size_t kFirstBlockSize = 4096;
constexpr size_t kLargestBlockSize = size_t{1} << 20;
// Starts are 32-bit: no line starts beyond this offset of its block (a longer line
// gets a block of its own, starting at 0).
constexpr size_t kLastStart = UINT32_MAX;

}  // namespace

LineList::LineList(std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) push_back(line);
}

bool LineList::fitsLastBlock(size_t length) const {
  if (blocks_.empty()) return false;
  const Block& block = blocks_.back();
  return block.capacity - block.data.size() >= length && block.data.size() <= kLastStart;
}

void LineList::push_back(std::string_view line) {
  if (!fitsLastBlock(line.size())) {
    const size_t previous = blocks_.empty() ? 0 : blocks_.back().capacity;
    // Blocks double from 4096 bytes up to 1 MiB. A first line of 10000 bytes gets a block of just
    // that size, and the next block then has at least 20000.
    const size_t grown = std::clamp(previous * 2, kFirstBlockSize, kLargestBlockSize);
    Block& block = blocks_.emplace_back();
    block.capacity = std::max(grown, line.size());
    block.data.reserve(block.capacity);
    // Must come before the start is added, while size() is still the index of the incoming line.
    block.firstLine = size();
  }
  Block& block = blocks_.back();
  starts_.push_back(static_cast<uint32_t>(block.data.size()));
  block.data.append(line);
}

void LineList::push_back(std::string&& line) {
  if (line.size() < kLargestBlockSize || fitsLastBlock(line.size())) {
    push_back(std::string_view(line));
    return;
  }
  Block& block = blocks_.emplace_back();
  block.capacity = line.size();  // full: the next line starts a new block
  block.data = std::move(line);
  // A moved-from string has an unspecified value, so the promised emptiness needs this.
  line.clear();
  block.firstLine = size();
  starts_.push_back(0);
}

size_t LineList::blockOf(size_t index) const {
  const auto after =
      std::upper_bound(blocks_.begin(), blocks_.end(), index,
                       [](size_t i, const Block& block) { return i < block.firstLine; });
  return static_cast<size_t>(after - blocks_.begin()) - 1;
}

size_t LineList::endOfBlockLines(size_t block) const {
  return block + 1 < blocks_.size() ? blocks_[block + 1].firstLine : size();
}

std::string_view LineList::lineIn(size_t block, size_t index) const {
  const Block& b = blocks_[block];
  const size_t start = starts_[index];
  const size_t end = index + 1 < endOfBlockLines(block) ? starts_[index + 1] : b.data.size();
  return std::string_view(b.data.data() + start, end - start);
}

std::string_view LineList::operator[](size_t index) const { return lineIn(blockOf(index), index); }

std::string_view LineList::const_iterator::operator*() const {
  return list_->lineIn(block_, index_);
}

LineList::const_iterator& LineList::const_iterator::operator++() {
  ++index_;
  while (block_ < list_->blocks_.size() && index_ >= list_->endOfBlockLines(block_)) ++block_;
  return *this;
}

}  // namespace sorvane
