#include "fonts/cid_widths.h"

#include <vector>

namespace morvath {
namespace {

constexpr std::uint32_t cid_space = 65536;

// Coverage as a difference array: each run costs O(1) however long it is,
// so a W array of many wide runs stays linear.
class CidCoverage {
 public:
  CidCoverage() : delta_(cid_space + 1, 0) {}

  // Adds count CIDs from first on, wrapping at 65536.
  void add_run(std::uint16_t first, std::uint64_t count) {
    if (count == 0) return;
    if (count >= cid_space) {
      mark(0, cid_space);
      return;
    }
    const std::uint32_t end = first + static_cast<std::uint32_t>(count);
    if (end <= cid_space) {
      mark(first, end);
    } else {
      mark(first, cid_space);
      mark(0, end - cid_space);
    }
  }

  // Whether the member at index count / 2 of the sorted distinct CIDs is at
  // least threshold; false for an empty set.
  bool median_at_least(std::uint32_t threshold) const {
    std::uint32_t depth = 0;  // wraps harmlessly: only zero or not matters
    std::uint32_t total = 0;
    for (std::uint32_t cid = 0; cid < cid_space; ++cid) {
      depth += delta_[cid];
      if (depth != 0) ++total;
    }
    if (total == 0) return false;
    const std::uint32_t wanted = total / 2;
    depth = 0;
    std::uint32_t seen = 0;
    for (std::uint32_t cid = 0; cid < cid_space; ++cid) {
      depth += delta_[cid];
      if (depth == 0) continue;
      if (seen == wanted) return cid >= threshold;
      ++seen;
    }
    return false;
  }

 private:
  void mark(std::uint32_t begin, std::uint32_t end) {
    delta_[begin] += 1;
    delta_[end] -= 1;
  }

  std::vector<std::uint32_t> delta_;
};

std::uint16_t low16(std::int64_t v) { return static_cast<std::uint16_t>(static_cast<std::uint64_t>(v)); }

}  // namespace

bool cid_widths_look_unicode(std::span<const WArrayElement> w) {
  using Kind = WArrayElement::Kind;
  CidCoverage cids;
  std::size_t i = 0;
  while (i < w.size()) {
    if (w[i].kind != Kind::Integer) {
      ++i;
      continue;
    }
    const std::uint16_t first = low16(w[i].value);
    if (i + 1 == w.size()) {
      cids.add_run(first, 1);
      break;
    }
    const WArrayElement& next = w[i + 1];
    if (next.kind == Kind::Array) {
      cids.add_run(first, next.value < 0 ? 0 : static_cast<std::uint64_t>(next.value));
      i += 2;
    } else if (i + 2 == w.size()) {
      ++i;
    } else {
      if (next.kind == Kind::Integer) {
        const std::uint16_t last = low16(next.value);
        if (last >= first) cids.add_run(first, std::uint64_t{last} - first + 1);
      }
      i += 3;
    }
  }
  // Once all 65536 CIDs are in, further runs change nothing, so collecting
  // every run gives the same set as stopping when the set is full.
  return cids.median_at_least(65);
}

bool descendant_widths_look_unicode(const reader::PdfObject& descendant) {
  using reader::ObjectKind;
  const reader::PdfObject w = descendant.get("W");
  if (w.kind() != ObjectKind::Array || w.id()) return false;
  std::vector<WArrayElement> elements;
  elements.reserve(w.item_count());
  for (std::size_t i = 0, n = w.item_count(); i < n; ++i) {
    const reader::PdfObject item = w.item(i);
    WArrayElement element;
    switch (item.kind()) {
      case ObjectKind::Integer:
        element = {WArrayElement::Kind::Integer, *item.integer()};
        break;
      case ObjectKind::Array:
        element = {WArrayElement::Kind::Array, static_cast<std::int64_t>(item.item_count())};
        break;
      default:
        break;
    }
    elements.push_back(element);
  }
  return cid_widths_look_unicode(elements);
}

}  // namespace morvath
