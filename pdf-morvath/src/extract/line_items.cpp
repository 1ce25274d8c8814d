/*
 * Builds line slices that share a pool's ownership, and does copy assignment into owned storage.
 * Each size-changing call first turns a slice into the line's own vector through own(), then edits
 * that vector.
 */
#include "extract/line_items.h"

#include <algorithm>
#include <iterator>

namespace morvath {

LineItems LineItems::slice(const std::shared_ptr<std::vector<TextItem>>& pool, std::size_t offset,
                           std::size_t count) {
  LineItems items;
  // A null pool or an offset at or past the end gives an empty owned line. The count is then
  // clamped to the pool's end: a pool of 10, offset 8 and count 5 gives 2 items.
  if (!pool || offset >= pool->size()) return items;
  count = std::min(count, pool->size() - offset);
  if (count == 0) return items;
  // The aliasing constructor shares the pool's control block, so the pool lives as long as any
  // slice, while the pointer itself addresses the item at offset.
  items.store_.emplace<Slice>(Slice{std::shared_ptr<TextItem>(pool, pool->data() + offset), count});
  return items;
}

LineItems& LineItems::operator=(const LineItems& other) {
  // Self-assignment must stop here, since assigning a vector from its own range would read items
  // while replacing them.
  if (this == &other) return *this;
  // An owned vector reuses its capacity; a slice is replaced by a fresh copy and the pool is left
  // as it was.
  if (Owned* v = std::get_if<Owned>(&store_)) {
    v->assign(other.begin(), other.end());
  } else {
    store_ = Owned(other.begin(), other.end());
  }
  return *this;
}

LineItems::Owned& LineItems::own_slice() {
  Slice& s = std::get<Slice>(store_);
  // Items are moved, not copied, out of the pool; that range of the pool is left with moved-from
  // items, which no other slice covers.
  Owned items(std::make_move_iterator(s.first.get()), std::make_move_iterator(s.first.get() + s.count));
  // Replacing the Slice drops this line's share of the pool.
  store_ = std::move(items);
  return std::get<Owned>(store_);
}

LineItems::iterator LineItems::insert(const_iterator pos, TextItem item) {
  // The offset is taken before own(), because turning a slice into a vector leaves pos pointing
  // into the pool.
  const std::ptrdiff_t at = pos - cbegin();
  Owned& v = own();
  // The vector iterator from insert becomes an offset from begin, and data() plus that offset
  // gives the raw-pointer iterator this class uses.
  return v.data() + (v.insert(v.begin() + at, std::move(item)) - v.begin());
}

LineItems::iterator LineItems::erase(const_iterator pos) {
  const std::ptrdiff_t at = pos - cbegin();
  Owned& v = own();
  return v.data() + (v.erase(v.begin() + at) - v.begin());
}

LineItems::iterator LineItems::erase(const_iterator first, const_iterator last) {
  const std::ptrdiff_t from = first - cbegin();
  const std::ptrdiff_t to = last - cbegin();
  Owned& v = own();
  return v.data() + (v.erase(v.begin() + from, v.begin() + to) - v.begin());
}

void LineItems::pop_back() { own().pop_back(); }

std::vector<TextItem> LineItems::take_vector() {
  // own() first moves a slice's items into a vector, which is then moved out; the reset leaves a
  // defined empty owned state.
  std::vector<TextItem> items = std::move(own());
  store_ = Owned();
  return items;
}

}  // namespace morvath
