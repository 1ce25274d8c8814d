#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "base/numeric.h"
#include "tables/text_aligned/first_band.h"
#include "tables/text_aligned/heuristic_grid.h"
#include "tables/text_aligned/heuristic_passes.h"
#include "tables/text_aligned/heuristic_text.h"

namespace morvath::tables {
namespace {

using Candidate = std::pair<std::size_t, const TextItem*>;

// Fragment indices sorted by baseline, for windows found by bisection.
std::vector<std::size_t> order_by_y(const std::vector<TextItem>& fragments) {
  std::vector<std::size_t> order(fragments.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return kolvex::TotalLess{}(fragments[a].y, fragments[b].y); });
  return order;
}

void add_header_row(DetectedTable& table, const std::vector<TextItem>& fragments,
                    const std::vector<std::size_t>& by_y, float body_font_size) {
  const auto& rows = table.row_positions;
  const auto& columns = table.column_positions;
  const float top = rows.front();
  float window = 30.0f;
  if (rows.size() > 1) {
    const float pitch = (rows.front() - rows.back()) / static_cast<float>(rows.size() - 1);
    window = std::min(40.0f, std::max(10.0f, 2.0f * pitch));
  }
  std::vector<std::size_t> window_items;
  for (auto it = std::upper_bound(by_y.begin(), by_y.end(), top,
                                  [&](float v, std::size_t i) { return kolvex::TotalLess{}(v, fragments[i].y); });
       it != by_y.end() && fragments[*it].y <= top + window; ++it)
    window_items.push_back(*it);
  std::sort(window_items.begin(), window_items.end());
  std::vector<Candidate> header;
  for (const std::size_t i : window_items) {
    const TextItem& f = fragments[i];
    if (!f.is_strikethrough && f.font_size > 0.9f * body_font_size && top < f.y && f.y <= top + window)
      header.emplace_back(i, &f);
  }
  if (header.empty()) return;
  std::stable_sort(header.begin(), header.end(),
                   [](const Candidate& a, const Candidate& b) { return kolvex::TotalLess{}(b.second->y, a.second->y); });
  FirstBandIndex bands(5.0f);
  std::vector<std::vector<Candidate>> members;
  std::vector<float> band_y;
  for (const Candidate& c : header) {
    const std::size_t b = bands.band_of(c.second->y);
    if (b == members.size()) {
      members.emplace_back();
      band_y.push_back(c.second->y);
    }
    members[b].push_back(c);
  }
  const std::vector<Candidate>& kept = members.back();
  float reach = 50.0f;
  if (columns.size() > 1) {
    float smallest = std::fabs(columns[1] - columns[0]);
    for (std::size_t i = 2; i < columns.size(); ++i) smallest = std::min(smallest, std::fabs(columns[i] - columns[i - 1]));
    reach = std::min(50.0f, std::max(25.0f, 0.5f * smallest));
  }
  std::vector<std::string> cells(columns.size());
  std::vector<std::size_t> noted;
  for (const Candidate& c : kept) {
    std::size_t best = 0;
    for (std::size_t k = 1; k < columns.size(); ++k)
      if (std::fabs(c.second->x - columns[k]) < std::fabs(c.second->x - columns[best])) best = k;
    const std::string_view text = trim_cell(c.second->text);
    if (!(std::fabs(c.second->x - columns[best]) < reach) || text.empty()) continue;
    if (!cells[best].empty()) cells[best].push_back(' ');
    cells[best].append(text);
    noted.push_back(c.first);
  }
  const auto filled = std::count_if(cells.begin(), cells.end(), [](const std::string& s) { return !s.empty(); });
  if (filled < 2 || noted.size() < 2) return;
  table.row_positions.insert(table.row_positions.begin(), band_y.back());
  table.cells.insert(table.cells.begin(), std::move(cells));
  table.item_indices.insert(table.item_indices.end(), noted.begin(), noted.end());
}

bool numeric_cell(std::string_view t) {
  std::size_t count = 0;
  std::size_t chars = 0;
  for (const char32_t c : to_code_points(t)) {
    ++chars;
    if (is_digit_char(c) || std::u32string_view(U",.-+%\u20ac$\u00a3\u00a5()").find(c) != std::u32string_view::npos)
      ++count;
  }
  return static_cast<float>(count) >= 0.6f * static_cast<float>(chars);
}

// `in_band`: the small candidates (positions in `small`, ascending) that lie
// in the table's band.
void add_label_column(DetectedTable& table, float lo, float hi, const std::vector<Candidate>& small,
                      const std::vector<std::size_t>& in_band, const std::unordered_set<std::size_t>& used) {
  const std::size_t columns = table.column_positions.size();
  if (columns < 2 || columns > 3 || table.row_positions.size() < 5 || table.cells.empty()) return;
  std::size_t filled = 0;
  std::size_t numeric = 0;
  for (const auto& row : table.cells)
    for (const std::string& cell : row) {
      const std::string_view t = trim_cell(cell);
      if (t.empty()) continue;
      ++filled;
      if (numeric_cell(t)) ++numeric;
    }
  if (filled == 0 || static_cast<float>(numeric) / static_cast<float>(filled) < 0.7f) return;
  const std::unordered_set<std::size_t> in_table(table.item_indices.begin(), table.item_indices.end());
  const float first_column = table.column_positions.front();
  // Labels by row: candidates sorted by y let each row bisect its window.
  std::vector<std::size_t> by_y;
  for (const std::size_t k : in_band) {
    const TextItem& f = *small[k].second;
    if (used.contains(small[k].first) || in_table.contains(small[k].first)) continue;
    if (!(f.x < first_column - 10.0f) || !(lo <= f.y && f.y <= hi)) continue;
    by_y.push_back(k);
  }
  std::stable_sort(by_y.begin(), by_y.end(), [&](std::size_t a, std::size_t b) {
    return kolvex::TotalLess{}(small[a].second->y, small[b].second->y);
  });
  std::vector<std::vector<Candidate>> labels(table.row_positions.size());
  std::size_t rows_with = 0;
  for (std::size_t r = 0; r < table.row_positions.size(); ++r) {
    const float y = table.row_positions[r];
    auto it = std::upper_bound(by_y.begin(), by_y.end(), y - 5.0f, [&](float v, std::size_t k) {
      return kolvex::TotalLess{}(v, small[k].second->y);
    });
    std::vector<std::size_t> picked;
    for (; it != by_y.end() && small[*it].second->y < y + 5.0f; ++it)
      if (std::fabs(small[*it].second->y - y) < 5.0f) picked.push_back(*it);
    std::sort(picked.begin(), picked.end());  // back to candidate order
    for (const std::size_t k : picked) labels[r].push_back(small[k]);
    std::stable_sort(labels[r].begin(), labels[r].end(), [](const Candidate& a, const Candidate& b) {
      return kolvex::TotalLess{}(a.second->x, b.second->x);
    });
    if (!labels[r].empty()) ++rows_with;
  }
  if (rows_with < 2 * table.row_positions.size() / 5) return;
  float least = 0;
  bool any = false;
  for (const auto& row : labels)
    for (const Candidate& c : row)
      if (!any || kolvex::TotalLess{}(c.second->x, least)) {
        least = c.second->x;
        any = true;
      }
  table.column_positions.insert(table.column_positions.begin(), least);
  for (std::size_t r = 0; r < table.cells.size(); ++r) {
    std::string text;
    if (r < labels.size())
      for (const Candidate& c : labels[r]) {
        if (!text.empty()) text.push_back(' ');
        text += c.second->text;
      }
    table.cells[r].insert(table.cells[r].begin(), std::move(text));
  }
  for (const auto& row : labels)
    for (const Candidate& c : row) table.item_indices.push_back(c.first);
}

}  // namespace

void detect_small_print_tables(const FragmentView& view, std::unordered_set<std::size_t>& used,
                               std::vector<DetectedTable>& out) {
  std::vector<Candidate> small;
  for (std::size_t i = 0; i < view.fragments.size(); ++i) {
    const TextItem& f = view.fragments[i];
    if (view.eligible[i] && f.font_size >= 6.0f && f.font_size <= 0.9f * view.body_font_size)
      small.emplace_back(i, &f);
  }
  if (small.size() < 6) return;
  std::vector<float> ys;
  for (const Candidate& c : small)
    if (!view.attached_any[c.first]) ys.push_back(c.second->y);
  if (ys.empty()) return;
  std::stable_sort(ys.begin(), ys.end(), kolvex::TotalLess{});
  std::vector<std::pair<float, float>> bands;
  std::size_t start = 0;
  while (start < ys.size()) {
    std::size_t end = start + 1;
    while (end < ys.size() && ys[end] - ys[end - 1] <= 30.0f) ++end;
    if (end - start >= 4) bands.emplace_back(ys[start] - 5.0f, ys[end - 1] + 5.0f);
    start = end;
  }
  const std::vector<std::size_t> by_y = order_by_y(view.fragments);
  std::vector<std::size_t> small_by_y(small.size());
  for (std::size_t k = 0; k < small.size(); ++k) small_by_y[k] = k;
  std::stable_sort(small_by_y.begin(), small_by_y.end(), [&](std::size_t a, std::size_t b) {
    return kolvex::TotalLess{}(small[a].second->y, small[b].second->y);
  });
  for (const auto& [lo, hi] : bands) {
    std::vector<std::size_t> in_band;
    for (auto it = std::lower_bound(small_by_y.begin(), small_by_y.end(), lo,
                                    [&](std::size_t k, float v) { return kolvex::TotalLess{}(small[k].second->y, v); });
         it != small_by_y.end() && small[*it].second->y <= hi; ++it)
      if (lo <= small[*it].second->y) in_band.push_back(*it);
    std::sort(in_band.begin(), in_band.end());
    std::vector<GridEntry> members;
    for (const std::size_t k : in_band)
      members.push_back({small[k].first, small[k].second, view.split_piece[small[k].first]});
    if (members.size() < 6) continue;
    std::optional<DetectedTable> table = build_heuristic_grid(members, false, view.attached_any);
    if (!table) continue;
    if (!table->row_positions.empty() && !table->column_positions.empty())
      add_header_row(*table, view.fragments, by_y, view.body_font_size);
    add_label_column(*table, lo, hi, small, in_band, used);
    used.insert(table->item_indices.begin(), table->item_indices.end());
    out.push_back(std::move(*table));
  }
}

}  // namespace morvath::tables
