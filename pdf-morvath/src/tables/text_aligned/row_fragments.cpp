#include "tables/text_aligned/row_fragments.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <string_view>

#include "base/numeric.h"
#include "base/text/char_class.h"
#include "tables/text_aligned/first_band.h"
#include "tables/text_aligned/heuristic_text.h"

namespace morvath::tables {
namespace {

constexpr float row_reach = 5.0f;

bool is_dash_word(std::string_view w) {
  return w == "-" || w == "\u2014" || w == "\u2013" || w == "\u2012";
}

bool is_figure_word(std::string_view w) { return only_digits_and(w, U"%()+,-."); }

}  // namespace

std::optional<std::vector<TextItem>> split_numeric_run(const TextItem& fragment) {
  if (!(fragment.width > 20.0f * fragment.font_size)) return std::nullopt;
  const std::u32string cps = to_code_points(fragment.text);
  for (std::size_t i = 1; i < cps.size(); ++i)
    if (kolvex::is_alphabetic(cps[i - 1]) && kolvex::is_alphabetic(cps[i])) return std::nullopt;
  const std::vector<std::string_view> words = words_of(fragment.text);
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < words.size();) {
    if (words[i] == "$" && i + 1 < words.size() && is_figure_word(words[i + 1])) {
      cells.push_back("$ " + std::string(words[i + 1]));
      i += 2;
    } else if (is_figure_word(words[i]) || is_dash_word(words[i])) {
      cells.emplace_back(words[i]);
      ++i;
    } else {
      return std::nullopt;
    }
  }
  if (cells.size() < 3) return std::nullopt;
  const float slot = fragment.width / static_cast<float>(cells.size());
  std::vector<TextItem> pieces;
  pieces.reserve(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    TextItem piece = fragment;
    piece.text = std::move(cells[i]);
    piece.width = 0.9f * slot;
    piece.x = fragment.x + (static_cast<float>(i) + 0.5f) * slot;
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

RowFragments build_row_fragments(std::span<const TextItem> items,
                                 const std::unordered_set<std::size_t>& protected_items) {
  std::vector<std::pair<float, std::vector<std::size_t>>> bands;
  FirstBandIndex index(row_reach);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const std::size_t band = index.band_of(items[i].y);
    if (band == bands.size()) bands.push_back({items[i].y, {}});
    bands[band].second.push_back(i);
  }
  // Sorted on copied keys: the items themselves lie scattered in memory.
  std::vector<std::pair<float, std::size_t>> keyed;
  for (auto& band : bands) {
    keyed.clear();
    for (const std::size_t i : band.second) keyed.emplace_back(items[i].x, i);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return kolvex::TotalLess{}(a.first, b.first); });
    for (std::size_t k = 0; k < keyed.size(); ++k) band.second[k] = keyed[k].second;
  }
  std::stable_sort(bands.begin(), bands.end(),
                   [](const auto& a, const auto& b) { return kolvex::TotalLess{}(b.first, a.first); });

  RowFragments out;
  out.fragments.reserve(items.size());
  out.fragment_run.reserve(items.size());
  out.run_members.reserve(items.size());
  out.run_starts.reserve(items.size() + 1);
  for (const auto& band : bands) {
    const std::vector<std::size_t>& row = band.second;
    std::size_t k = 0;
    while (k < row.size()) {
      const TextItem& first = items[row[k]];
      TextItem fragment = first;
      out.run_members.push_back(row[k]);
      // Which underline and strike values the run holds so far.
      bool underlined[2] = {!first.is_underlined, first.is_underlined};
      bool struck[2] = {!first.is_strikethrough, first.is_strikethrough};
      bool any_protected = protected_items.contains(row[k]);
      float right = first.x + first.width;
      const float size = first.font_size;
      ++k;
      for (; k < row.size(); ++k) {
        const TextItem& item = items[row[k]];
        if (!(std::fabs(item.font_size - size) <= 0.2f * size)) break;
        const bool style_differs = underlined[item.is_underlined ? 0 : 1] || struck[item.is_strikethrough ? 0 : 1];
        if (style_differs && !protected_items.empty() && (any_protected || protected_items.contains(row[k]))) break;
        const float gap = item.x - right;
        if (gap > 0.5f * size || gap < -0.5f * size || std::isnan(gap)) break;
        if (gap > 0.08f * size) fragment.text.push_back(' ');
        fragment.text += item.text;
        right = item.x + item.width;
        underlined[item.is_underlined ? 1 : 0] = true;
        struck[item.is_strikethrough ? 1 : 0] = true;
        any_protected = any_protected || protected_items.contains(row[k]);
        out.run_members.push_back(row[k]);
      }
      fragment.width = right - first.x;
      const std::size_t run_index = out.run_count();
      out.run_starts.push_back(out.run_members.size());
      if (auto pieces = split_numeric_run(fragment)) {
        for (TextItem& piece : *pieces) {
          out.fragments.push_back(std::move(piece));
          out.fragment_run.push_back(run_index);
        }
      } else {
        out.fragments.push_back(std::move(fragment));
        out.fragment_run.push_back(run_index);
      }
    }
  }
  return out;
}

}  // namespace morvath::tables
