#pragma once

// A growing list of texts packed into a few large blocks, for lists of up to
// millions of short lines (one std::string per line would cost several times the
// text itself).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace sorvane {

class LineList {
 public:
  LineList() = default;
  LineList(std::initializer_list<std::string_view> lines);
  LineList(LineList&&) noexcept = default;
  LineList& operator=(LineList&&) noexcept = default;
  LineList(const LineList&) = delete;
  LineList& operator=(const LineList&) = delete;

  // Appends a copy of `line`. Views handed out earlier stay valid.
  void push_back(std::string_view line);
  // The same; a long line's buffer is taken over instead of copied, leaving `line`
  // empty. A short `line` is left as it was.
  void push_back(std::string&& line);
  void push_back(const char* line) { push_back(std::string_view(line)); }

  size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  // Line `index`; the view points into this list and lives as long as it.
  // REQUIRES: index < size().
  std::string_view operator[](size_t index) const;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;

    const_iterator() = default;
    std::string_view operator*() const;
    const_iterator& operator++();
    const_iterator operator++(int) {
      const_iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const const_iterator& other) const { return index_ == other.index_; }

   private:
    friend class LineList;
    const_iterator(const LineList* list, size_t index, size_t block)
        : list_(list), index_(index), block_(block) {}
    const LineList* list_ = nullptr;
    size_t index_ = 0;
    size_t block_ = 0;  // the block that holds line index_, kept to spare a search
  };

  const_iterator begin() const { return const_iterator(this, 0, 0); }
  const_iterator end() const { return const_iterator(this, size(), blocks_.size()); }

 private:
  struct Block {
    std::string data;  // never grows past its first capacity, so views stay valid
    size_t capacity = 0;
    size_t firstLine = 0;
  };

  bool fitsLastBlock(size_t length) const;

  size_t blockOf(size_t index) const;
  size_t endOfBlockLines(size_t block) const;
  std::string_view lineIn(size_t block, size_t index) const;

  std::deque<Block> blocks_;  // a deque: blocks never move, so neither do the texts
  // Where each line starts within its block; it ends where the next line of the
  // same block starts, or at the block's used end.
  std::vector<uint32_t> starts_;
};

}  // namespace sorvane
