#include "tables/text_aligned/detect_heuristic.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "base/numeric.h"
#include "tables/text_aligned/heuristic_passes.h"
#include "tables/text_aligned/row_fragments.h"
#include "tables/text_aligned/strike_regions.h"

namespace morvath {
namespace {

constexpr std::size_t min_items = 6;
constexpr float anchor_min_size = 7.2f;
// Anchors looked at per fragment; a real line holds far fewer within the
// vertical reach of one script.
constexpr std::size_t max_anchor_visits = 512;

// What the script test reads of an anchor, kept together so the scan walks
// memory in order.
struct AnchorBox {
  float y = 0;
  float x = 0;
  float width = 0;
  float size = 0;
};

struct Anchors {
  // Ascending by baseline, fragments of one baseline in fragment order.
  std::vector<AnchorBox> boxes;
  // For each place in `boxes`, the next place whose baseline differs.
  std::vector<std::size_t> next_baseline;
  float reach = 0;
  float largest = 0;
};

Anchors find_anchors(const std::vector<TextItem>& fragments) {
  Anchors a;
  for (const TextItem& f : fragments)
    if (f.font_size > anchor_min_size) {
      a.boxes.push_back({f.y, f.x, f.width, f.font_size});
      a.largest = std::max(a.largest, f.font_size);
    }
  std::stable_sort(a.boxes.begin(), a.boxes.end(),
                   [](const AnchorBox& l, const AnchorBox& r) { return kolvex::TotalLess{}(l.y, r.y); });
  a.next_baseline.assign(a.boxes.size(), a.boxes.size());
  for (std::size_t k = a.boxes.size(); k-- > 1;)
    a.next_baseline[k - 1] = a.boxes[k - 1].y == a.boxes[k].y ? a.next_baseline[k] : k;
  a.reach = 0.8f * a.largest;
  return a;
}

struct Attachment {
  // Beside some anchor that qualifies.
  bool any = false;
  // Beside one at least `large_size` big.
  bool large = false;
};

// Both tests walk the same anchors (the visit count does not depend on the
// anchor size), so one walk serves them.
Attachment attached_script(const TextItem& f, const Anchors& anchors, float large_size) {
  Attachment found;
  // No anchor is big enough to carry it.
  if (!(anchors.largest >= 1.2f * f.font_size)) return found;
  const float lo = f.y - anchors.reach;
  std::size_t k = static_cast<std::size_t>(
      std::lower_bound(anchors.boxes.begin(), anchors.boxes.end(), lo,
                       [](const AnchorBox& b, float v) { return kolvex::TotalLess{}(b.y, v); }) -
      anchors.boxes.begin());
  std::size_t visits = 0;
  while (k < anchors.boxes.size() && anchors.boxes[k].y <= f.y + anchors.reach && visits < max_anchor_visits) {
    const AnchorBox& a = anchors.boxes[k];
    // An anchor on the fragment's own baseline never qualifies, nor do the
    // others on it.
    if (a.y == f.y) {
      k = anchors.next_baseline[k];
      continue;
    }
    ++k;
    ++visits;
    const float h = a.size;
    const float d = std::fabs(f.y - a.y);
    if (!(h >= 1.2f * f.font_size && d <= 0.8f * h && h >= 0.0f && d > 0.05f * h)) continue;
    const float t = 0.6f * std::max(f.font_size, 4.0f);
    const float after = f.x - (a.x + a.width);
    const float before = a.x - (f.x + f.width);
    if (!((-t <= after && after <= t) || (-t <= before && before <= t))) continue;
    found.any = true;
    if (h >= large_size) {
      found.large = true;
      break;
    }
  }
  return found;
}

std::size_t nearest_index(const std::vector<float>& positions, float v) {
  std::size_t best = 0;
  for (std::size_t k = 1; k < positions.size(); ++k)
    if (std::fabs(v - positions[k]) < std::fabs(v - positions[best])) best = k;
  return best;
}

// A figure run split into pieces is consumed whole once one piece is placed;
// the pieces left out go to the nearest cell of their row, or their text
// would vanish.
void keep_unplaced_pieces(DetectedTable& table, const tables::RowFragments& rows,
                          const std::vector<std::size_t>& run_first) {
  if (table.row_positions.empty() || table.column_positions.empty()) return;
  std::unordered_set<std::size_t> placed(table.item_indices.begin(), table.item_indices.end());
  std::unordered_set<std::size_t> runs;
  for (const std::size_t f : table.item_indices)
    if (f < rows.fragment_run.size()) runs.insert(rows.fragment_run[f]);
  std::vector<std::size_t> pieces;
  for (const std::size_t run : runs)
    for (std::size_t f = run_first[run]; f < rows.fragments.size() && rows.fragment_run[f] == run; ++f)
      if (!placed.contains(f)) pieces.push_back(f);
  std::sort(pieces.begin(), pieces.end());
  for (const std::size_t f : pieces) {
    const TextItem& piece = rows.fragments[f];
    const std::size_t r = nearest_index(table.row_positions, piece.y);
    const std::size_t c = nearest_index(table.column_positions, piece.x);
    if (r >= table.cells.size()) continue;
    auto& row = table.cells[r];
    if (row.size() <= c) row.resize(c + 1);
    if (!row[c].empty()) row[c].push_back(' ');
    row[c] += piece.text;
  }
}

}  // namespace

std::vector<DetectedTable> detect_heuristic_tables(std::span<const TextItem> items, float body_font_size,
                                                   bool small_font_only, float page_text_width) {
  if (items.size() < min_items) return {};
  const tables::Eligibility eligibility = tables::mark_eligible_items(items, page_text_width);
  const tables::RowFragments rows = tables::build_row_fragments(items, eligibility.protected_items);
  const std::vector<TextItem>& fragments = rows.fragments;

  std::vector<bool> fragment_eligible(fragments.size(), true);
  for (std::size_t f = 0; f < fragments.size(); ++f)
    for (const std::size_t i : rows.run_items(rows.fragment_run[f]))
      if (!eligibility.eligible[i]) fragment_eligible[f] = false;

  const Anchors anchors = find_anchors(fragments);
  std::vector<bool> attached_any(fragments.size(), false);
  std::vector<bool> attached_to_large(fragments.size(), false);
  if (!anchors.boxes.empty())
    for (std::size_t f = 0; f < fragments.size(); ++f) {
      const Attachment attachment = attached_script(fragments[f], anchors, 1.15f * body_font_size);
      attached_any[f] = attachment.any;
      attached_to_large[f] = attachment.large;
    }

  // A run that gave several fragments was split into figures.
  std::vector<bool> split_piece(fragments.size(), false);
  for (std::size_t f = 0; f < fragments.size(); ++f)
    split_piece[f] = (f > 0 && rows.fragment_run[f - 1] == rows.fragment_run[f]) ||
                     (f + 1 < fragments.size() && rows.fragment_run[f + 1] == rows.fragment_run[f]);
  const tables::FragmentView view{fragments,         fragment_eligible, attached_any,
                                  attached_to_large, split_piece,       body_font_size};
  std::vector<DetectedTable> tables;
  std::unordered_set<std::size_t> used;
  tables::detect_small_print_tables(view, used, tables);
  if (!small_font_only) tables::detect_body_tables(view, used, tables);

  // Fragment indices to item indices: a merged run consumes every item it
  // joined, a split figure run all of its items.
  // Fragments are in run order, the pieces of one run side by side.
  std::vector<std::size_t> run_first(rows.run_count(), 0);
  for (std::size_t f = fragments.size(); f-- > 0;) run_first[rows.fragment_run[f]] = f;
  for (DetectedTable& table : tables) {
    keep_unplaced_pieces(table, rows, run_first);
    std::vector<std::size_t> indices;
    for (const std::size_t f : table.item_indices) {
      if (f >= rows.fragment_run.size()) continue;
      const std::span<const std::size_t> run = rows.run_items(rows.fragment_run[f]);
      indices.insert(indices.end(), run.begin(), run.end());
    }
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    table.item_indices = std::move(indices);
  }
  return tables;
}

}  // namespace morvath
