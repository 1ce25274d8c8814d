#pragma once
// A font's advance widths as the content interpreter measures text with
// them: per code, in glyph-space units, with the factor to text space.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

namespace morvath {

// Widths by code in one sorted array: a font's metrics are copied into each
// page that names it and searched for every shown code, and an array copies
// and searches for less than a tree. Codes usually arrive in order; one out
// of order is inserted in place, so large tables are built elsewhere and
// assigned whole.
class WidthTable {
 public:
  using value_type = std::pair<std::uint16_t, std::uint16_t>;
  using const_iterator = std::vector<value_type>::const_iterator;
  using iterator = const_iterator;

  WidthTable() = default;
  WidthTable(std::initializer_list<value_type> entries) {
    for (const auto& [code, width] : entries) insert_or_assign(code, width);
  }
  explicit WidthTable(const std::map<std::uint16_t, std::uint16_t>& sorted)
      : entries_(sorted.begin(), sorted.end()) {}

  const_iterator begin() const { return entries_.begin(); }
  const_iterator end() const { return entries_.end(); }
  std::size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  std::size_t count(std::uint16_t code) const { return find(code) == end() ? 0 : 1; }

  const_iterator find(std::uint16_t code) const {
    const auto at = lower(code);
    return at != entries_.end() && at->first == code ? at : entries_.end();
  }
  std::uint16_t at(std::uint16_t code) const {
    const auto found = find(code);
    if (found == end()) throw std::out_of_range("no width for the code");
    return found->second;
  }
  void insert_or_assign(std::uint16_t code, std::uint16_t width) { slot(code) = width; }
  // Keeps a width already there, as a map's emplace does.
  void emplace(std::uint16_t code, std::uint16_t width) {
    if (find(code) == end()) slot(code) = width;
  }
  std::uint16_t& operator[](std::uint16_t code) { return slot(code); }

  friend bool operator==(const WidthTable&, const WidthTable&) = default;

 private:
  std::vector<value_type>::const_iterator lower(std::uint16_t code) const {
    return std::lower_bound(entries_.begin(), entries_.end(), code,
                            [](const value_type& e, std::uint16_t c) { return e.first < c; });
  }
  std::uint16_t& slot(std::uint16_t code) {
    if (entries_.empty() || entries_.back().first < code) return entries_.emplace_back(code, 0).second;
    const auto at = entries_.begin() + (lower(code) - entries_.cbegin());
    if (at->first == code) return at->second;
    return entries_.insert(at, value_type{code, 0})->second;
  }

  std::vector<value_type> entries_;
};

struct FontMetrics {
  // Byte codes for a simple font, CIDs for a composite one.
  WidthTable widths;
  // Glyph space to text space: 0.001 unless a simple font's FontMatrix says otherwise.
  float scale = 0.001F;
  // For codes without an entry: DW of a composite font, 500 for the
  // standard fonts' metrics, 0 for a simple font with Widths.
  std::uint16_t default_width = 0;
  // The space glyph's width, estimated when the font gives none; word gaps
  // in TJ arrays are judged against it.
  std::uint16_t space_width = 250;
  // WMode as read (0 horizontal); 0 for simple fonts.
  std::uint8_t vertical = 0;
  // Type0: shown strings are two-byte codes.
  bool composite = false;

  friend bool operator==(const FontMetrics&, const FontMetrics&) = default;
};

}  // namespace morvath
