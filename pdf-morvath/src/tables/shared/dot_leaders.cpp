#include "tables/shared/dot_leaders.h"

#include "base/text/white_space.h"

namespace morvath::tables {
namespace {

bool is_leader_entry(std::string_view t) {
  const std::size_t at = t.find("...");
  if (at == std::string_view::npos) return false;
  std::size_t end = at + 3;
  while (end < t.size() && t[end] == '.') ++end;
  const std::string_view rest = t.substr(end);
  if (rest.empty() || rest.front() != ' ') return false;
  if (at > 0 && t[at - 1] != ' ') return false;
  const std::string_view number = kolvex::trim_white_space(rest);
  if (number.empty()) return false;
  bool digit = false;
  for (const char ch : number) {
    if (ch >= '0' && ch <= '9') digit = true;
    else if (ch != ' ' && ch != '$' && ch != ',' && ch != '-' && ch != '.') return false;
  }
  if (!digit) return false;
  const std::string_view label = t.substr(0, at);
  return has_letter(label) || kolvex::trim_white_space(label).empty();
}

}  // namespace

bool has_dot_leaders(const CellRows& cells) {
  std::size_t non_empty = 0;
  std::size_t leaders = 0;
  for (const auto& row : cells)
    for (const std::string& cell : row) {
      const std::string_view t = kolvex::trim_white_space(cell);
      if (t.empty()) continue;
      ++non_empty;
      if (is_leader_entry(t)) ++leaders;
    }
  return non_empty >= 4 && static_cast<float>(leaders) / static_cast<float>(non_empty) >= 0.25f;
}

}  // namespace morvath::tables
