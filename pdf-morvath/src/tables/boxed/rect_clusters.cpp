#include "tables/boxed/rect_clusters.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/numeric.h"

namespace morvath {
namespace {

constexpr float grow = 3.0f;
constexpr std::size_t group_cap = 2000;
constexpr std::size_t test_cap = 16384;
constexpr std::int32_t span_limit = 64;
constexpr float cell_factor = 0.015625f;
constexpr float band_factor = 0.000244140625f;
// Cell lists of small boxes past this many entries mean a crafted page of
// big overlapping boxes: the boxes spanning more than a few cells per side
// then go to a coarse grid of their own instead of every cell they cover.
constexpr std::size_t listing_budget = std::size_t{1} << 20;
constexpr std::int32_t medium_span = 4;
constexpr float coarse_factor = 0.0009765625f;
// What those boxes may spend, all together, on the cells of the small ones.
constexpr std::size_t medium_visit_budget = std::size_t{1} << 22;
constexpr std::int32_t overflow_band = std::numeric_limits<std::int32_t>::min();

class UnionFind {
 public:
  explicit UnionFind(std::size_t n) : parent_(n), rank_(n, 0), size_(n, 1) {
    for (std::size_t i = 0; i < n; ++i) parent_[i] = i;
  }

  std::size_t find(std::size_t x) {
    std::size_t root = x;
    while (parent_[root] != root) root = parent_[root];
    while (parent_[x] != root) {
      const std::size_t next = parent_[x];
      parent_[x] = root;
      x = next;
    }
    return root;
  }

  void unite(std::size_t a, std::size_t b) {
    const std::size_t ra = find(a);
    const std::size_t rb = find(b);
    if (ra == rb) return;
    const std::size_t joined = size_[ra] + size_[rb];
    if (rank_[ra] < rank_[rb]) {
      parent_[ra] = rb;
      size_[rb] = joined;
    } else if (rank_[ra] > rank_[rb]) {
      parent_[rb] = ra;
      size_[ra] = joined;
    } else {
      parent_[rb] = ra;
      size_[ra] = joined;
      ++rank_[ra];
    }
  }

  std::size_t group_size(std::size_t x) { return size_[find(x)]; }

 private:
  std::vector<std::size_t> parent_;
  std::vector<std::size_t> rank_;
  std::vector<std::size_t> size_;
};

struct Grown {
  float left, right, bottom, top;
};

Grown grown(const NormRect& r) {
  return {r.x - grow, (r.x + r.width) + grow, r.y - grow, (r.y + r.height) + grow};
}

bool touch(const Grown& a, const Grown& b) {
  return !(b.bottom > a.top || b.left > a.right || a.left > b.right || a.bottom > b.top);
}

std::int32_t cell_of(float v, float factor) {
  if (std::isnan(v)) return 0;
  const float f = std::floor(v * factor);
  if (f <= -1000000.0f) return -1000000;
  if (f >= 1000000.0f) return 1000000;
  return static_cast<std::int32_t>(f);
}

struct Span {
  std::int32_t first_col, last_col, first_row, last_row;
  std::int64_t cols() const { return std::int64_t{last_col} - first_col; }
  std::int64_t rows() const { return std::int64_t{last_row} - first_row; }
};

Span cell_span(const Grown& g) {
  return {cell_of(std::fmin(g.left, g.right), cell_factor), cell_of(std::fmax(g.left, g.right), cell_factor),
          cell_of(std::fmin(g.bottom, g.top), cell_factor), cell_of(std::fmax(g.bottom, g.top), cell_factor)};
}

std::uint64_t cell_key(std::int32_t col, std::int32_t row) {
  return (std::uint64_t{static_cast<std::uint32_t>(col)} << 32) | static_cast<std::uint32_t>(row);
}

using Index = std::map<std::int32_t, std::vector<std::size_t>>;

struct Clustering {
  std::span<const NormRect> boxes;
  std::vector<Grown> grown_boxes;
  UnionFind uf;

  bool full(std::size_t i) { return uf.group_size(i) >= group_cap; }

  void union_touching_pairs(const std::vector<std::size_t>& list) {
    std::size_t tests = 0;
    for (std::size_t p = 0; p < list.size(); ++p) {
      const std::size_t a = list[p];
      if (full(a)) continue;
      if (tests >= test_cap) return;
      for (std::size_t q = p + 1; q < list.size(); ++q) {
        const std::size_t b = list[q];
        if (full(b)) continue;
        ++tests;
        if (touch(grown_boxes[a], grown_boxes[b])) {
          uf.unite(a, b);
          if (full(a)) break;
        }
        if (tests >= test_cap) return;
      }
    }
  }

  void union_adjacent_rects(std::size_t a, const Index& index, std::int32_t first, std::int32_t last) {
    if (full(a) || first > last) return;
    std::size_t tests = 0;
    std::unordered_set<std::size_t> seen;
    for (auto it = index.lower_bound(first); it != index.end() && it->first <= last; ++it) {
      for (const std::size_t b : it->second) {
        if (!seen.insert(b).second) continue;
        if (tests >= test_cap) return;
        if (b == a || full(b)) continue;
        ++tests;
        if (touch(grown_boxes[a], grown_boxes[b])) {
          uf.unite(a, b);
          if (full(a)) return;
        }
      }
    }
  }
};

enum class Category { Small, Medium, Wide, Tall, Huge };

Category category_of(const Span& s) {
  const bool wide_cols = s.cols() > span_limit;
  const bool tall_rows = s.rows() > span_limit;
  if (!wide_cols && !tall_rows) return Category::Small;
  if (wide_cols && !tall_rows) return Category::Wide;
  if (!wide_cols) return Category::Tall;
  return Category::Huge;
}

using kolvex::saturating_add;
using kolvex::saturating_mul;

std::size_t cell_count(const Span& s) {
  return saturating_mul(static_cast<std::size_t>(s.cols() + 1), static_cast<std::size_t>(s.rows() + 1));
}

}  // namespace

std::vector<std::vector<std::size_t>> cluster_rects(std::span<const NormRect> boxes, std::size_t min_size) {
  const std::size_t n = boxes.size();
  if (n == 0) return {};
  Clustering c{boxes, {}, UnionFind(n)};
  c.grown_boxes.reserve(n);
  for (const NormRect& b : boxes) c.grown_boxes.push_back(grown(b));

  // Classify and hash.
  std::vector<Span> spans(n);
  std::vector<Category> categories(n);
  std::unordered_map<std::uint64_t, std::vector<std::size_t>> cells;
  std::vector<std::size_t> large;
  std::size_t listings = 0;
  for (std::size_t i = 0; i < n; ++i) {
    spans[i] = cell_span(c.grown_boxes[i]);
    categories[i] = category_of(spans[i]);
    if (categories[i] == Category::Small) listings = saturating_add(listings, cell_count(spans[i]));
  }
  if (listings > listing_budget)
    for (std::size_t i = 0; i < n; ++i)
      if (categories[i] == Category::Small && (spans[i].cols() > medium_span || spans[i].rows() > medium_span))
        categories[i] = Category::Medium;
  for (std::size_t i = 0; i < n; ++i) {
    if (categories[i] != Category::Small) {
      large.push_back(i);
      continue;
    }
    for (std::int32_t col = spans[i].first_col; col <= spans[i].last_col; ++col)
      for (std::int32_t row = spans[i].first_row; row <= spans[i].last_row; ++row) cells[cell_key(col, row)].push_back(i);
  }

  // Cell scan, cells by column then row.
  std::vector<std::pair<std::int32_t, std::int32_t>> keys;
  keys.reserve(cells.size());
  for (const auto& entry : cells)
    keys.emplace_back(static_cast<std::int32_t>(entry.first >> 32), static_cast<std::int32_t>(entry.first));
  std::sort(keys.begin(), keys.end());
  std::map<std::int32_t, std::vector<std::int32_t>> occupied_rows;
  for (const auto& [col, row] : keys) {
    c.union_touching_pairs(cells[cell_key(col, row)]);
    occupied_rows[row].push_back(col);
  }

  // Large boxes against the small ones near them.
  std::size_t medium_visits = 0;
  for (const std::size_t l : large) {
    if (c.full(l) || cells.empty()) continue;
    const bool medium = categories[l] == Category::Medium;
    if (medium && medium_visits >= medium_visit_budget) continue;
    const Grown& g = c.grown_boxes[l];
    const std::int32_t c0 = cell_of(g.left, cell_factor), c1 = cell_of(g.right, cell_factor);
    const std::int32_t r0 = cell_of(g.bottom, cell_factor), r1 = cell_of(g.top, cell_factor);
    for (auto row = occupied_rows.lower_bound(r0); row != occupied_rows.end() && row->first <= r1; ++row) {
      const std::vector<std::int32_t>& cols = row->second;
      for (auto col = std::lower_bound(cols.begin(), cols.end(), c0); col != cols.end() && *col <= c1; ++col) {
        std::size_t tests = 0;
        const std::vector<std::size_t>& list = cells[cell_key(*col, row->first)];
        if (medium) medium_visits += 1 + list.size();
        for (const std::size_t s : list) {
          if (tests >= test_cap) break;
          if (c.full(s)) continue;
          ++tests;
          if (touch(g, c.grown_boxes[s])) {
            c.uf.unite(l, s);
            if (c.full(l)) break;
          }
        }
        if (c.full(l)) break;
      }
      if (c.full(l)) break;
    }
  }

  // Large boxes filed along their short side, then scanned per bucket.
  std::vector<std::size_t> wide, huge;
  std::size_t tall_count = 0;
  Index by_column, by_row, by_band;
  std::map<std::uint64_t, std::vector<std::size_t>> coarse;
  for (const std::size_t l : large) {
    const Span& s = spans[l];
    switch (categories[l]) {
      case Category::Medium: {
        // Among themselves on the coarse grid; with huge boxes in the bands
        // and with wide and tall ones across categories, as a huge box.
        const Grown& g = c.grown_boxes[l];
        const std::int32_t c0 = cell_of(std::fmin(g.left, g.right), coarse_factor);
        const std::int32_t c1 = cell_of(std::fmax(g.left, g.right), coarse_factor);
        const std::int32_t r0 = cell_of(std::fmin(g.bottom, g.top), coarse_factor);
        const std::int32_t r1 = cell_of(std::fmax(g.bottom, g.top), coarse_factor);
        for (std::int32_t col = c0; col <= c1; ++col)
          for (std::int32_t row = r0; row <= r1; ++row) coarse[cell_key(col, row)].push_back(l);
        huge.push_back(l);
        const std::int32_t b0 = cell_of(std::fmin(g.bottom, g.top), band_factor);
        const std::int32_t b1 = cell_of(std::fmax(g.bottom, g.top), band_factor);
        for (std::int32_t band = b0; band <= b1; ++band) by_band[band].push_back(l);
        break;
      }
      case Category::Wide:
        wide.push_back(l);
        for (std::int32_t row = s.first_row; row <= s.last_row; ++row) by_row[row].push_back(l);
        break;
      case Category::Tall:
        ++tall_count;
        for (std::int32_t col = s.first_col; col <= s.last_col; ++col) by_column[col].push_back(l);
        break;
      case Category::Huge: {
        huge.push_back(l);
        const Grown& g = c.grown_boxes[l];
        const std::int32_t b0 = cell_of(std::fmin(g.bottom, g.top), band_factor);
        const std::int32_t b1 = cell_of(std::fmax(g.bottom, g.top), band_factor);
        if (std::int64_t{b1} - b0 > span_limit) {
          by_band[overflow_band].push_back(l);
        } else {
          for (std::int32_t band = b0; band <= b1; ++band) by_band[band].push_back(l);
        }
        break;
      }
      case Category::Small:
        break;
    }
  }
  for (const auto& entry : coarse) c.union_touching_pairs(entry.second);
  for (const auto& entry : by_column) c.union_touching_pairs(entry.second);
  for (const auto& entry : by_row) c.union_touching_pairs(entry.second);
  for (const auto& entry : by_band) c.union_touching_pairs(entry.second);

  // Across categories, only while the pairs stay few.
  const std::size_t pairs = saturating_add(saturating_mul(tall_count, saturating_add(wide.size(), huge.size())),
                                           saturating_mul(huge.size(), wide.size()));
  if (pairs >= 1 && pairs <= test_cap) {
    for (const auto* list : {&wide, &huge})
      for (const std::size_t a : *list) {
        const Grown& g = c.grown_boxes[a];
        c.union_adjacent_rects(a, by_column, cell_of(g.left, cell_factor), cell_of(g.right, cell_factor));
      }
    for (const std::size_t a : huge) {
      const Grown& g = c.grown_boxes[a];
      c.union_adjacent_rects(a, by_row, cell_of(g.bottom, cell_factor), cell_of(g.top, cell_factor));
    }
  }

  // Collect by root.
  std::map<std::size_t, std::vector<std::size_t>> by_root;
  for (std::size_t i = 0; i < n; ++i) by_root[c.uf.find(i)].push_back(i);
  std::vector<std::vector<std::size_t>> groups;
  for (auto& entry : by_root)
    if (entry.second.size() >= min_size) groups.push_back(std::move(entry.second));
  return groups;
}

}  // namespace morvath
