#include "builders/list_nesting.h"

#include <algorithm>
#include <limits>
#include <span>

namespace converter {

namespace {

constexpr std::uint64_t no_list = std::numeric_limits<std::uint64_t>::max();

struct OpenList {
  List list;
  std::uint64_t list_id = 0;
  std::uint64_t last_number = 0;
  bool open = false;
};

void emit(OpenList& open, std::vector<Block>& out) {
  if (open.open && !open.list.items.empty()) out.emplace_back(std::move(open.list));
  open = OpenList{};
}

bool joins(const OpenList& open, const PendingListItem& item) {
  if (!open.open || item.list_id != open.list_id || item.style != open.list.style) return false;
  if (item.style == ListStyle::Bullet) return true;
  return open.last_number != no_list && item.number == open.last_number + 1;
}

// Recursion is bounded by max_list_nesting; at that depth every item counts
// as being at the base level.
void nest(std::span<PendingListItem> items, unsigned depth, std::vector<Block>& out) {
  if (items.empty()) return;
  std::uint64_t base = items.front().level;
  for (const auto& it : items) base = std::min(base, it.level);
  const bool flat = depth + 1 >= max_list_nesting;

  OpenList open;
  std::size_t i = 0;
  while (i < items.size()) {
    if (!flat && items[i].level > base) {
      std::size_t j = i;
      while (j < items.size() && items[j].level > base) ++j;
      std::vector<Block> nested;
      nest(items.subspan(i, j - i), depth + 1, nested);
      if (!open.open) {
        open.open = true;
        open.list.style = ListStyle::Bullet;
        open.list.start = 1;
        open.list_id = no_list;
        open.last_number = 0;
      }
      if (open.list.items.empty()) open.list.items.emplace_back();
      auto& dest = open.list.items.back().blocks;
      dest.insert(dest.end(), std::make_move_iterator(nested.begin()), std::make_move_iterator(nested.end()));
      i = j;
      continue;
    }
    PendingListItem& item = items[i];
    if (!joins(open, item)) {
      emit(open, out);
      open.open = true;
      open.list.style = item.style;
      open.list.start = item.style == ListStyle::Bullet ? 1 : item.number;
      open.list_id = item.list_id;
    }
    ListItem li;
    li.blocks = std::move(item.blocks);
    li.label = std::move(item.label);
    open.list.items.push_back(std::move(li));
    open.last_number = item.number;
    ++i;
  }
  emit(open, out);
}

}  // namespace

std::vector<Block> nest_list_items(std::vector<PendingListItem> items) {
  std::vector<Block> out;
  nest(items, 0, out);
  return out;
}

void flush_list_items(std::vector<Block>& target, std::vector<PendingListItem>& pending) {
  if (pending.empty()) return;
  std::vector<PendingListItem> items = std::move(pending);
  pending.clear();
  nest(items, 0, target);
}

}  // namespace converter
