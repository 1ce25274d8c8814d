#pragma once
// The items of one text line, with the calls of a vector. They are either
// the line's own vector or a slice of one array shared by the lines of a
// page, so that grouping a page of many items into lines moves no item
// into fresh memory. Slices of one array never overlap: reading, sorting
// or editing a slice touches no other line. A call that changes the size
// first moves the slice's items into a vector of the line's own; a copy
// always owns its items, so copies never alias; a move keeps the slice.

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "extract/text_item.h"

namespace morvath {

class LineItems {
 public:
  using value_type = TextItem;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = TextItem&;
  using const_reference = const TextItem&;
  using pointer = TextItem*;
  using const_pointer = const TextItem*;
  using iterator = TextItem*;
  using const_iterator = const TextItem*;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  LineItems() = default;
  // Implicit, as the vector the line held before.
  LineItems(std::vector<TextItem> items) : store_(std::move(items)) {}  // NOLINT(google-explicit-constructor)
  LineItems(std::initializer_list<TextItem> items) : store_(std::vector<TextItem>(items)) {}

  // `count` items of `pool` from `offset` (clamped to the pool). The
  // caller keeps the slices of one pool apart.
  static LineItems slice(const std::shared_ptr<std::vector<TextItem>>& pool, std::size_t offset, std::size_t count);

  LineItems(const LineItems& other) : store_(std::vector<TextItem>(other.begin(), other.end())) {}
  // The moved-from items are left empty and own nothing.
  LineItems(LineItems&& other) noexcept : store_(std::move(other.store_)) { other.store_.emplace<Owned>(); }
  LineItems& operator=(const LineItems& other);
  LineItems& operator=(LineItems&& other) noexcept {
    if (this != &other) {
      store_ = std::move(other.store_);
      other.store_.emplace<Owned>();
    }
    return *this;
  }
  ~LineItems() = default;

  // Whether the items are a slice of a shared array (for tests).
  bool is_slice() const { return std::holds_alternative<Slice>(store_); }

  TextItem* data() {
    if (Slice* s = std::get_if<Slice>(&store_)) return s->first.get();
    return std::get<Owned>(store_).data();
  }
  const TextItem* data() const { return const_cast<LineItems*>(this)->data(); }
  std::size_t size() const {
    if (const Slice* s = std::get_if<Slice>(&store_)) return s->count;
    return std::get<Owned>(store_).size();
  }
  bool empty() const { return size() == 0; }

  iterator begin() { return data(); }
  iterator end() { return data() + size(); }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size(); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  TextItem& operator[](std::size_t i) { return data()[i]; }
  const TextItem& operator[](std::size_t i) const { return data()[i]; }
  TextItem& front() { return data()[0]; }
  const TextItem& front() const { return data()[0]; }
  TextItem& back() { return data()[size() - 1]; }
  const TextItem& back() const { return data()[size() - 1]; }

  // Size-changing calls. Values are taken before a slice is given up, so
  // an argument naming one of the line's own items stays valid.
  void push_back(TextItem item) { own().push_back(std::move(item)); }
  template <class... Args>
  TextItem& emplace_back(Args&&... args) {
    if (is_slice()) {
      TextItem item(std::forward<Args>(args)...);
      return own().emplace_back(std::move(item));
    }
    return std::get<Owned>(store_).emplace_back(std::forward<Args>(args)...);
  }
  iterator insert(const_iterator pos, TextItem item);
  template <class It>
  iterator insert(const_iterator pos, It first, It last) {
    const std::ptrdiff_t at = pos - cbegin();
    if (is_slice()) {
      std::vector<TextItem> added(first, last);
      Owned& v = own();
      v.insert(v.begin() + at, std::make_move_iterator(added.begin()), std::make_move_iterator(added.end()));
    } else {
      Owned& v = std::get<Owned>(store_);
      v.insert(v.begin() + at, first, last);
    }
    return begin() + at;
  }
  iterator erase(const_iterator pos);
  iterator erase(const_iterator first, const_iterator last);
  void pop_back();
  void clear() { store_ = Owned(); }
  void reserve(std::size_t n) { own().reserve(n); }
  void resize(std::size_t n) { own().resize(n); }
  void swap(LineItems& other) noexcept { store_.swap(other.store_); }

  // The items handed over as a vector (moved out of a slice); leaves this
  // empty.
  std::vector<TextItem> take_vector();

 private:
  using Owned = std::vector<TextItem>;
  struct Slice {
    // Shares the pool's ownership, points at the slice's first item.
    std::shared_ptr<TextItem> first;
    std::size_t count = 0;
  };

  // The items as the line's own vector, moved out of the pool if a slice.
  Owned& own() {
    if (Owned* v = std::get_if<Owned>(&store_)) return *v;
    return own_slice();
  }
  Owned& own_slice();

  std::variant<Owned, Slice> store_;
};

inline void swap(LineItems& a, LineItems& b) noexcept { a.swap(b); }

}  // namespace morvath
