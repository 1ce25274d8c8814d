/*
 * Three passes mark page-number candidates as confirmed, together with the page-extent and side
 * helpers they share. The first pass confirms numbers in running lines whose values advance with
 * the pages. The second confirms a number paired with its neighbour value at the same height
 * across its own page. The third confirms a number whose value-minus-page offset recurs on the
 * opposite side of an adjacent page and of a further page. Every pass only sets `flags.confirmed`;
 * none clears it or changes `rejected`.
 */
#include "extract/layout/page_number_confirmation.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

#include "base/numeric.h"
#include "base/text/white_space.h"
#include "extract/layout/witness_index.h"

namespace morvath {
namespace {

PageSide opposite(PageSide side) { return side == PageSide::Left ? PageSide::Right : PageSide::Left; }

// Lets a value step of twice the page step count as steady, e.g. pages 4 to 5 with values 8 to 10.
// The step saturates rather than wraps.
std::uint32_t step_twice(std::uint32_t step) {
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{2} * step, UINT32_MAX));
}

// Candidate indices by page, each page's in item order.
std::map<std::uint32_t, std::vector<std::size_t>> candidates_by_page(const std::vector<TextItem>& items,
                                                                     const PageNumberCandidates& candidates) {
  std::map<std::uint32_t, std::vector<std::size_t>> pages;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (candidates[i]) pages[items[i].page].push_back(i);
  return pages;
}

// Each occurrence's slot pairs an item index (first) with its value (second). A slot is confirmed
// for every occurrence, outliers included, only if no value exceeds `value_limit` and the values
// pass the distinctness and steadiness tests below.
void judge_slot(const std::vector<const RunningLineOccurrence*>& occurrences, std::size_t slot,
                std::uint32_t value_limit, RunningItemFlags& flags) {
  const std::size_t n = occurrences.size();
  // Occurrences are in page order and on distinct pages.
  std::vector<std::uint32_t> values;
  values.reserve(n);
  for (const RunningLineOccurrence* o : occurrences) values.push_back(o->edge_candidates[slot].second);
  if (std::any_of(values.begin(), values.end(), [&](std::uint32_t v) { return v > value_limit; })) return;

  std::uint64_t steady = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    // A falling value gives 0, which never equals a page gap of at least 1, so a decrease never
    // counts as steady.
    const std::uint32_t d = values[i + 1] < values[i] ? 0 : values[i + 1] - values[i];
    const std::uint32_t p = occurrences[i + 1]->page - occurrences[i]->page;
    if (d == p || d == step_twice(p)) ++steady;
  }
  std::vector<std::uint32_t> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  const auto distinct = static_cast<std::uint64_t>(std::unique(sorted.begin(), sorted.end()) - sorted.begin());
  // Needs at least 80% distinct values and 80% steady steps. With n = 5, 4 distinct values pass
  // (20 ≥ 20), but all 4 steps must be steady (5·3 = 15 < 16).
  if (5 * distinct < 4 * std::uint64_t{n} || 5 * steady < 4 * (std::uint64_t{n} - 1)) return;
  for (const RunningLineOccurrence* o : occurrences) flags.confirmed[o->edge_candidates[slot].first] = true;
}

}  // namespace

// The first non-blank item on a page seeds its extent. fmin and fmax then skip NaN, so a NaN seed
// is replaced by the next real coordinate.
PageExtents page_extents(const std::vector<TextItem>& items) {
  PageExtents extents;
  for (const TextItem& item : items) {
    if (kolvex::is_blank(item.text)) continue;
    const float right = item.x + running_item_width(item);
    const auto [it, fresh] = extents.try_emplace(item.page, PageExtent{item.x, right});
    if (fresh) continue;
    it->second.left = std::fmin(it->second.left, item.x);
    it->second.right = std::fmax(it->second.right, right);
  }
  return extents;
}

PageSide page_side_of_item(std::size_t index, const PageExtents& extents, const std::vector<TextItem>& items) {
  const TextItem& item = items[index];
  const auto it = extents.find(item.page);
  if (it == extents.end()) return PageSide::Undecided;
  const PageExtent& e = it->second;
  // Needs an extent at least 26 font sizes wide. With extent 0 to 520 and size 10, the quarter is
  // 130: a centre at 100 is Left and one at 450 is Right.
  if (26 * item.font_size > e.right - e.left) return PageSide::Undecided;
  const float quarter = 0.25f * (e.right - e.left);
  const float centre = item.x + 0.5f * running_item_width(item);
  if (e.left + quarter >= centre) return PageSide::Left;
  if (centre >= e.right - quarter) return PageSide::Right;
  return PageSide::Undecided;
}

// For example, 20 pages need ⌈6⌉ = 6 occurrences, while 5 pages give 2, which is raised to 4.
std::uint64_t min_running_pages(std::uint32_t total_pages) {
  return std::max<std::uint64_t>(4, (std::uint64_t{30} * total_pages + 99) / 100);
}

void confirm_running_sequences(const RunningLineTable& table, std::uint32_t total_pages, std::uint32_t value_limit,
                               RunningItemFlags& flags) {
  const std::uint64_t needed = min_running_pages(total_pages);
  // A key is judged only if it has enough occurrences and no two share a page. Its baselines must
  // also span less than 3, and every occurrence must carry the same number of number slots. Each
  // slot is then judged on its own.
  for (const auto& [key, list] : table) {
    if (list.size() < needed) continue;
    std::vector<const RunningLineOccurrence*> occurrences;
    occurrences.reserve(list.size());
    for (const RunningLineOccurrence& o : list) occurrences.push_back(&o);
    std::stable_sort(occurrences.begin(), occurrences.end(),
                     [](const RunningLineOccurrence* a, const RunningLineOccurrence* b) { return a->page < b->page; });
    const auto same_page = std::adjacent_find(occurrences.begin(), occurrences.end(),
                                              [](const auto* a, const auto* b) { return a->page == b->page; });
    if (same_page != occurrences.end()) continue;

    float low = occurrences.front()->y;
    float high = low;
    for (const RunningLineOccurrence* o : occurrences) {
      low = std::fmin(low, o->y);
      high = std::fmax(high, o->y);
    }
    if (high - low >= 3) continue;

    const std::size_t slots = occurrences.front()->edge_candidates.size();
    if (std::any_of(occurrences.begin(), occurrences.end(),
                    [&](const RunningLineOccurrence* o) { return o->edge_candidates.size() != slots; }))
      continue;
    for (std::size_t slot = 0; slot < slots; ++slot) judge_slot(occurrences, slot, value_limit, flags);
  }
}

void confirm_same_page_pairs(const std::vector<TextItem>& items, const PageNumberCandidates& candidates,
                             const PageExtents& extents, RunningItemFlags& flags) {
  for (const auto& [page, indices] : candidates_by_page(items, candidates)) {
    const auto extent = extents.find(page);
    if (extent == extents.end()) continue;
    const float left = extent->second.left;
    const float right = extent->second.right;
    const float width = right - left;
    // Also skips a NaN width, since the comparison fails on NaN.
    if (!(width > 0)) continue;
    const float left_quarter = left + 0.25f * width;
    const float right_quarter = right - 0.25f * width;
    // Font sizes must stay under width/40 here, a stricter bound than the 26 sizes of
    // `page_side_of_item`.
    const float size_limit = width / 40;

    auto side_of = [&](std::size_t i) -> PageSide {
      const TextItem& item = items[i];
      if (item.font_size >= size_limit) return PageSide::Undecided;
      const float centre = item.x + 0.5f * running_item_width(item);
      if (left_quarter >= centre) return PageSide::Left;
      if (centre >= right_quarter) return PageSide::Right;
      return PageSide::Undecided;
    };

    // Baselines by (value, side). A baseline that is not finite can never
    // be within 3 of another, so it is left out.
    std::map<std::pair<std::uint32_t, PageSide>, std::vector<float>> table;
    // Witnesses are candidates that are not rejected, or already confirmed. The table is built
    // before the loop below, so confirmations made on this page do not become witnesses for it.
    for (std::size_t i : indices) {
      if (flags.rejected[i] && !flags.confirmed[i]) continue;
      const PageSide side = side_of(i);
      if (side == PageSide::Undecided || !std::isfinite(items[i].y)) continue;
      table[{*candidates[i], side}].push_back(items[i].y);
    }
    for (auto& [key, ys] : table) std::sort(ys.begin(), ys.end(), kolvex::TotalLess{});

    for (std::size_t i : indices) {
      if (!flags.rejected[i] || flags.confirmed[i]) continue;
      const PageSide side = side_of(i);
      const float y = items[i].y;
      if (side == PageSide::Undecided || !std::isfinite(y)) continue;
      const float low = y - 3;
      const float high = y + 3;
      auto matches = [&](std::uint32_t value) {
        const auto it = table.find({value, opposite(side)});
        if (it == table.end()) return false;
        // upper_bound gives the first baseline above `low`; a match needs it below `high`. For
        // example, a left item valued 12 at y 700 is confirmed by a right item valued 13 at y
        // 701.5.
        const auto above = std::upper_bound(it->second.begin(), it->second.end(), low);
        return above != it->second.end() && *above < high;
      };
      const std::uint32_t v = *candidates[i];
      // The checks on `v` keep `v - 1` and `v + 1` from wrapping.
      if ((v > 0 && matches(v - 1)) || (v < UINT32_MAX && matches(v + 1))) flags.confirmed[i] = true;
    }
  }
}

void confirm_alternating_sides(const std::vector<TextItem>& items, const PageNumberCandidates& candidates,
                               const PageExtents& extents, std::uint32_t value_limit, RunningItemFlags& flags) {
  using SideKey = std::pair<PageSide, std::int64_t>;
  using PageKey = std::tuple<std::uint32_t, PageSide, std::int64_t>;
  const std::vector<bool> confirmed_before = flags.confirmed;

  std::map<PageKey, std::vector<WitnessIndex::Point>> by_page;
  std::map<SideKey, std::vector<WitnessIndex::Point>> by_side;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!candidates[i]) continue;
    const std::uint32_t v = *candidates[i];
    if (v > value_limit || (flags.rejected[i] && !confirmed_before[i])) continue;
    const PageSide side = page_side_of_item(i, extents, items);
    if (side == PageSide::Undecided) continue;
    const TextItem& item = items[i];
    // The offset is value minus page, held in 64 bits so it may be negative. Items of one
    // numbering share it: page 7 showing 9 and page 6 showing 8 both give 2.
    const std::int64_t offset = std::int64_t{v} - std::int64_t{item.page};
    const WitnessIndex::Point point{item.y, item.font_size, item.page};
    by_page[{item.page, side, offset}].push_back(point);
    by_side[{side, offset}].push_back(point);
  }
  if (by_page.empty() || by_side.empty()) return;

  // Built on first use: most lists are never searched.
  std::map<PageKey, WitnessIndex> page_index;
  std::map<SideKey, WitnessIndex> side_index;
  // Builds a WitnessIndex for a key on first lookup and returns null where the key has no list.
  // Pointers stay valid as the map grows.
  auto index_of = [](auto& cache, const auto& lists, const auto& key) -> const WitnessIndex* {
    const auto list = lists.find(key);
    if (list == lists.end()) return nullptr;
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, WitnessIndex(list->second)).first;
    return &it->second;
  };

  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!candidates[i] || !flags.rejected[i] || flags.confirmed[i]) continue;
    const std::uint32_t v = *candidates[i];
    if (v > value_limit) continue;
    const PageSide side = page_side_of_item(i, extents, items);
    if (side == PageSide::Undecided) continue;
    const TextItem& c = items[i];
    const std::uint32_t page = c.page;
    const std::int64_t offset = std::int64_t{v} - std::int64_t{page};
    const PageSide other = opposite(side);
    const WitnessIndex* witnesses = index_of(side_index, by_side, SideKey{other, offset});
    if (!witnesses) continue;

    const float y = c.y;
    const float size = c.font_size;
    auto size_from = [&](float s) { return size - s < 1.0f; };
    auto size_to = [&](float s) { return size - s > -1.0f; };
    auto partner_on = [&](std::uint32_t p) {
      const WitnessIndex* list = index_of(page_index, by_page, PageKey{p, other, offset});
      return list && list->any_in([&](float b) { return y - b < 3; }, [&](float b) { return y - b > -3; },
                                  size_from, size_to, {});
    };
    // A partner must lie on the opposite side of page − 1 (tried first) or page + 1. It must have
    // the same offset, a baseline within 3 and a font size within 1.
    std::uint32_t partner = 0;
    if (page > 0 && partner_on(page - 1))
      partner = page - 1;
    else if (page < UINT32_MAX && partner_on(page + 1))
      partner = page + 1;
    else
      continue;

    const float low = y - 3;
    const float high = y + 3;
    // The candidate's page and its partner are handed to the index here, so the final witness, on
    // the opposite side with the same offset, height and size, comes from a third page. For
    // example, page 7 right at y 40 is partnered by page 6 left and confirmed by page 4 left at y
    // 41.
    if (witnesses->any_in([&](float b) { return b > low; }, [&](float b) { return b < high; }, size_from, size_to,
                          {page, partner}))
      flags.confirmed[i] = true;
  }
}

}  // namespace morvath
