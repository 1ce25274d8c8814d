#include "content/shared_pages.h"

#include <algorithm>
#include <utility>

namespace morvath::content {
namespace {

using reader::ObjectKind;
using reader::PdfObject;

// Entries a key reads from dictionaries written in place; past them the
// page is not compared (a forecast may only be left out).
constexpr std::size_t max_key_entries = 256;

class KeyWriter {
 public:
  void id(const PdfObject& object) {
    const auto id = object.id();
    text_ += std::to_string(id ? reader::object_key(*id) : 0) + ';';
  }
  void name(const std::string& name) { text_ += std::to_string(name.size()) + ':' + name + '='; }
  void mark(char c) { text_ += c; }
  bool spend() { return ++entries_ <= max_key_entries; }
  std::string take() { return std::move(text_); }

 private:
  std::string text_;
  std::size_t entries_ = 0;
};

// A font or XObject dictionary of a resources dictionary, its entries by
// id; false when an entry the page may use has none (`fonts`: a font
// written in place) or when there are too many to compare.
bool write_named(KeyWriter& key, const PdfObject& dictionary, bool fonts) {
  if (dictionary.kind() != ObjectKind::Dictionary) {
    key.mark('-');
    return true;
  }
  if (dictionary.id()) {
    key.id(dictionary);
    return true;
  }
  key.mark('{');
  for (const auto& [name, value] : dictionary.entries()) {
    if (!key.spend()) return false;
    // XObjects without an id are never drawn; fonts in place are used.
    if (!value.id()) {
      if (fonts && value.kind() == ObjectKind::Dictionary) return false;
      continue;
    }
    key.name(name);
    key.id(value);
  }
  key.mark('}');
  return true;
}

bool write_resources(KeyWriter& key, const PdfObject& resources, bool with_xobjects) {
  if (resources.kind() != ObjectKind::Dictionary) {
    key.mark('-');
    return true;
  }
  if (resources.id()) {
    key.id(resources);
    return true;
  }
  key.mark('(');
  if (!write_named(key, resources.get("Font"), true)) return false;
  if (with_xobjects && !write_named(key, resources.get("XObject"), false)) return false;
  key.mark(')');
  return true;
}

}  // namespace

std::optional<std::string> page_resource_key(const reader::QpdfDocument& document, std::size_t page_index) {
  KeyWriter key;
  // The page's own dictionary gives its XObjects and its first fonts; the
  // nearest ancestor's with one, the rest of its fonts.
  const PdfObject own = document.page(page_index).get("Resources");
  if (!write_resources(key, own, true)) return std::nullopt;
  key.mark('|');
  const std::vector<PdfObject> chain = document.page_resources(page_index);
  const std::size_t first_inherited = own.kind() == ObjectKind::Dictionary ? 1 : 0;
  for (std::size_t i = first_inherited; i < chain.size(); ++i)
    if (!write_resources(key, chain[i], false)) return std::nullopt;
  return key.take();
}

SharedContentPages::Group* SharedContentPages::group(const reader::QpdfDocument& document, std::size_t index,
                                                     const std::optional<std::set<std::uint32_t>>& page_filter,
                                                     const std::vector<std::uint64_t>& keys) {
  if (!built_) {
    for (std::size_t later = index + 1; later < document.page_count(); ++later) {
      if (page_filter && !page_filter->contains(static_cast<std::uint32_t>(later + 1))) continue;
      std::vector<std::uint64_t> content;
      for (const reader::ObjectId id : document.page_content_ids(later)) content.push_back(reader::object_key(id));
      if (!content.empty()) pages_[std::move(content)].pages.push_back(later);
    }
    built_ = true;
  }
  const auto found = pages_.find(keys);
  return found == pages_.end() ? nullptr : &found->second;
}

namespace {

std::size_t count_after(const std::vector<std::size_t>& pages, std::size_t index) {
  return static_cast<std::size_t>(pages.end() - std::upper_bound(pages.begin(), pages.end(), index));
}

}  // namespace

std::size_t SharedContentPages::after(const reader::QpdfDocument& document, std::size_t index,
                                      const std::optional<std::set<std::uint32_t>>& page_filter,
                                      const std::vector<std::uint64_t>& keys) {
  const Group* pages = group(document, index, page_filter, keys);
  return pages != nullptr ? count_after(pages->pages, index) : 0;
}

std::size_t SharedContentPages::same_items_after(const reader::QpdfDocument& document, std::size_t index,
                                                 const std::optional<std::set<std::uint32_t>>& page_filter,
                                                 const std::vector<std::uint64_t>& keys) {
  Group* pages = group(document, index, page_filter, keys);
  if (pages == nullptr) return 0;
  const std::optional<std::string> own = page_resource_key(document, index);
  if (!own) return 0;
  if (!pages->keyed) {
    for (const std::size_t later : pages->pages)
      if (auto key = page_resource_key(document, later)) pages->by_resources[std::move(*key)].push_back(later);
    pages->keyed = true;
  }
  const auto found = pages->by_resources.find(*own);
  return found != pages->by_resources.end() ? count_after(found->second, index) : 0;
}

}  // namespace morvath::content
