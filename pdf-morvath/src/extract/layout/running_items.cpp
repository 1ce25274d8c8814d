#include "extract/layout/running_items.h"

#include <algorithm>

#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "extract/layout/page_number_confirmation.h"
#include "extract/layout/page_sequence.h"
#include "extract/layout/running_lines.h"

namespace morvath {

std::optional<std::uint32_t> page_number_candidate(const TextItem& item) {
  if (!item.kind.is_text() && !item.kind.is_form_field()) return std::nullopt;
  const std::string_view t = kolvex::trim_white_space(item.text);
  if (t.empty() || t.size() > 4) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : t) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
  }
  // Body text lies in the band; NaN is outside it.
  if (item.y >= 100 && item.y <= 720) return std::nullopt;
  return value;
}

std::uint32_t page_value_limit(std::uint32_t total_pages) {
  const std::uint64_t product = std::uint64_t{4} * total_pages;
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(product, 100, UINT32_MAX));
}

float running_item_width(const TextItem& item) {
  if (item.width > 0) return item.width;
  return static_cast<float>(kolvex::count_code_points(item.text)) * item.font_size * 0.5f;
}

RunningItemFlags find_running_items(const std::vector<TextItem>& items, const PageNumberCandidates& candidates,
                                    std::uint32_t total_pages) {
  RunningItemFlags flags;
  flags.rejected.assign(items.size(), false);
  flags.confirmed.assign(items.size(), false);
  // A list of another length is a caller's mistake; judging it would read
  // past one of the two.
  if (items.empty() || candidates.size() != items.size()) return flags;

  const std::uint32_t limit = page_value_limit(total_pages);
  RunningLineTable table = judge_line_pieces(items, candidates, limit, flags);
  confirm_running_sequences(table, total_pages, limit, flags);
  const PageExtents extents = page_extents(items);
  confirm_same_page_pairs(items, candidates, extents, flags);
  confirm_alternating_sides(items, candidates, extents, limit, flags);
  reject_off_sequence_numbers(items, candidates, flags);
  return flags;
}

std::vector<bool> mark_running_items(const std::vector<TextItem>& items, std::uint32_t total_pages) {
  PageNumberCandidates candidates;
  candidates.reserve(items.size());
  for (const TextItem& item : items) candidates.push_back(page_number_candidate(item));
  const RunningItemFlags flags = find_running_items(items, candidates, total_pages);
  std::vector<bool> marked(items.size(), false);
  for (std::size_t i = 0; i < items.size(); ++i)
    marked[i] = flags.confirmed[i] || (candidates[i] && !flags.rejected[i]);
  return marked;
}

RunningItemTests running_item_tests() {
  RunningItemTests tests;
  tests.mark_running_items = [](const std::vector<TextItem>& items, std::uint32_t total_pages) {
    return mark_running_items(items, total_pages);
  };
  tests.is_page_number_candidate = [](const TextItem& item) { return page_number_candidate(item).has_value(); };
  return tests;
}

}  // namespace morvath
