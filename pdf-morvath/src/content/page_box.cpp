#include "content/page_box.h"

#include <cmath>
#include <limits>
#include <optional>

#include "base/numeric.h"

namespace morvath::content {

namespace {

// Links followed before the lookup gives up.
constexpr int max_parent_links = 31;

}  // namespace

std::vector<float> array_numbers(const reader::PdfObject& array) {
  std::vector<float> out;
  const std::size_t n = array.item_count();
  for (std::size_t i = 0; i < n; ++i) {
    if (const auto v = array.item(i).number()) out.push_back(kolvex::narrow_to_float(*v));
  }
  return out;
}

PageNumbers PageAttributeCache::numbers(const reader::PdfObject& node, std::string_view key,
                                        const reader::PdfObject& value) {
  // A referenced array is keyed by itself; an inline one by its holder.
  std::optional<std::pair<std::uint64_t, std::string>> slot;
  if (const auto id = value.id()) {
    slot.emplace(reader::object_key(*id), std::string());
  } else if (const auto holder = node.id()) {
    slot.emplace(reader::object_key(*holder), std::string(key));
  }
  if (slot) {
    if (const auto found = by_holder_.find(*slot); found != by_holder_.end()) return found->second;
  }
  auto read = std::make_shared<const std::vector<float>>(array_numbers(value));
  if (slot) by_holder_.emplace(std::move(*slot), read);
  return read;
}

namespace {

// The lookup from `node`, reached over `links` links.
PageNumbers climb(reader::PdfObject node, std::string_view key, PageAttributeCache& cache, int links) {
  for (;; ++links) {
    if (node.kind() != reader::ObjectKind::Dictionary) return nullptr;
    const reader::PdfObject value = node.get(key);
    if (value.kind() == reader::ObjectKind::Array) {
      PageNumbers numbers = cache.numbers(node, key, value);
      if (numbers->size() > 3) return numbers;
    }
    if (links == max_parent_links) return nullptr;
    reader::PdfObject parent = node.get("Parent");
    if (!parent.id()) return nullptr;
    node = std::move(parent);
  }
}

}  // namespace

PageNumbers PageAttributeCache::inherited(const reader::PdfObject& parent, reader::ObjectId id, std::string_view key) {
  std::pair<std::uint64_t, std::string> slot{reader::object_key(id), std::string(key)};
  if (const auto found = by_parent_.find(slot); found != by_parent_.end()) return found->second;
  PageNumbers numbers = climb(parent, key, *this, 1);
  by_parent_.emplace(std::move(slot), numbers);
  return numbers;
}

namespace {

// The lookup on a page dictionary; its /Parent is read once for all the
// lookups of the page.
PageNumbers own_or_inherited(const reader::PdfObject& page, std::string_view key, PageAttributeCache& cache,
                             std::optional<reader::PdfObject>& parent) {
  if (const reader::PdfObject value = page.get(key); value.kind() == reader::ObjectKind::Array) {
    PageNumbers numbers = cache.numbers(page, key, value);
    if (numbers->size() > 3) return numbers;
  }
  if (!parent) parent = page.get("Parent");
  const auto id = parent->id();
  if (!id) return nullptr;
  return cache.inherited(*parent, *id, key);
}

}  // namespace

PageNumbers get_inherited_page_attribute(const reader::PdfObject& page, std::string_view key,
                                         PageAttributeCache& cache) {
  if (page.kind() != reader::ObjectKind::Dictionary) return nullptr;
  std::optional<reader::PdfObject> parent;
  return own_or_inherited(page, key, cache, parent);
}

std::optional<PageBox> find_page_box(const reader::QpdfDocument& doc, std::size_t page_index,
                                     PageAttributeCache& cache) {
  const reader::PdfObject page = doc.page(page_index);
  if (page.kind() != reader::ObjectKind::Dictionary) return std::nullopt;
  std::optional<reader::PdfObject> parent;
  PageNumbers b = own_or_inherited(page, "CropBox", cache, parent);
  if (!b) b = own_or_inherited(page, "MediaBox", cache, parent);
  if (!b) return std::nullopt;
  const std::vector<float>& v = *b;
  return PageBox{std::fmin(v[0], v[2]), std::fmin(v[1], v[3]), std::fmax(v[0], v[2]), std::fmax(v[1], v[3])};
}

}  // namespace morvath::content
