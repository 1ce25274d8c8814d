#include "extract/layout/page_sequence.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "base/text/char_class.h"
#include "base/text/utf8.h"
#include "base/text/white_space.h"

namespace morvath {
namespace {

using Baselines = std::vector<float>;

// Baselines of a sorted list within 3 of y.
std::size_t count_near(const Baselines& ys, float y) {
  const auto from = std::upper_bound(ys.begin(), ys.end(), y - 3);
  const auto to = std::lower_bound(from, ys.end(), y + 3);
  return static_cast<std::size_t>(to - from);
}

bool has_alphanumeric(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size())
    if (kolvex::is_alphanumeric(kolvex::next_utf8_char(s, i))) return true;
  return false;
}

template <typename Key>
void sort_all(std::map<Key, Baselines>& lists) {
  for (auto& [key, ys] : lists) std::sort(ys.begin(), ys.end());
}

}  // namespace

void reject_off_sequence_numbers(const std::vector<TextItem>& items, const PageNumberCandidates& candidates,
                                 RunningItemFlags& flags) {
  if (candidates.size() != items.size() || flags.rejected.size() != items.size() ||
      flags.confirmed.size() != items.size())
    return;
  auto pending = [&](std::size_t i) {
    return candidates[i] && !flags.rejected[i] && !flags.confirmed[i] && std::isfinite(items[i].y);
  };

  // Baselines not finite can never be within 3 of another and are left out.
  using SequenceKey = std::pair<std::uint32_t, std::int64_t>;  // page, value − page
  std::map<SequenceKey, Baselines> witnesses;
  // Words or figures that are no candidate.
  std::map<std::uint32_t, Baselines> text_lines;
  std::map<std::uint32_t, Baselines> pending_lines;
  std::set<std::uint32_t> numbered_pages;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TextItem& item = items[i];
    if (!std::isfinite(item.y)) continue;
    if (candidates[i]) {
      if (flags.rejected[i] && !flags.confirmed[i]) continue;
      witnesses[{item.page, std::int64_t{*candidates[i]} - std::int64_t{item.page}}].push_back(item.y);
      numbered_pages.insert(item.page);
      if (pending(i)) pending_lines[item.page].push_back(item.y);
    } else if ((item.kind.is_text() || item.kind.is_form_field()) && has_alphanumeric(item.text)) {
      text_lines[item.page].push_back(item.y);
    }
  }
  sort_all(witnesses);
  sort_all(text_lines);
  sort_all(pending_lines);

  auto numbered = [&](std::int64_t page) {
    return page >= 1 && page <= std::int64_t{UINT32_MAX} && numbered_pages.contains(static_cast<std::uint32_t>(page));
  };
  auto vouched_on = [&](std::int64_t page, std::int64_t offset, float y) {
    if (page < 1 || page > std::int64_t{UINT32_MAX}) return false;
    const auto it = witnesses.find({static_cast<std::uint32_t>(page), offset});
    return it != witnesses.end() && count_near(it->second, y) > 0;
  };

  std::vector<std::size_t> rejecting;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!pending(i)) continue;
    const TextItem& item = items[i];
    const std::int64_t page = item.page;
    const std::int64_t offset = std::int64_t{*candidates[i]} - page;
    // A skipped page still leaves a witness two pages away; without numbers
    // on nearby pages the sequence can tell nothing.
    bool judged = false;
    bool vouched = false;
    for (std::int64_t d = 1; d <= 2 && !vouched; ++d) {
      judged = judged || numbered(page - d) || numbered(page + d);
      vouched = vouched_on(page - d, offset, item.y) || vouched_on(page + d, offset, item.y);
    }
    if (vouched) continue;
    // A page number stands alone on its line: unvouched, a number beside
    // words or figures is part of their line (a table row set above the
    // body, say), whether or not nearby pages carry numbers.
    const auto text = text_lines.find(item.page);
    const bool beside_text = text != text_lines.end() && count_near(text->second, item.y) > 0;
    if (beside_text) {
      rejecting.push_back(i);
      continue;
    }
    if (!judged) continue;
    // Holds the item itself, so it is found.
    const Baselines& others = pending_lines.find(item.page)->second;
    if (count_near(others, item.y) < others.size()) rejecting.push_back(i);
  }
  // Decided on the flags as they came in, so item order does not matter.
  for (std::size_t i : rejecting) flags.rejected[i] = true;
}

}  // namespace morvath
