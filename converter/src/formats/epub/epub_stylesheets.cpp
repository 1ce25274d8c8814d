/*
 * Gathers a chapter's style sheets and builds the rule index its elements are styled against.
 * epub_sheet_items lists "style" rules and stylesheet links in document order. epub_linked_sheets
 * turns each link into a cached parsed sheet or null. epub_chapter_index merges these, reusing the
 * previous chapter's linked index when the sheet list matches.
 */
#include "formats/epub/epub_stylesheets.h"

#include <unordered_set>
#include <utility>

#include "containers/package/relationships.h"
#include "base/text/encoding.h"
#include "containers/xml/xml_query.h"
#include "base/text/utf8.h"

namespace converter {
namespace {

// Tokens are split on ASCII whitespace and compared ASCII case-insensitively, so "Alternate
// StyleSheet" matches and "stylesheets" does not. Tokens of other lengths are skipped without a
// copy.
bool rel_has_stylesheet(std::string_view rel) {
  std::size_t pos = 0;
  while (pos < rel.size()) {
    while (pos < rel.size() && (rel[pos] == ' ' || rel[pos] == '\t' || rel[pos] == '\n' || rel[pos] == '\r' ||
                                rel[pos] == '\f'))
      ++pos;
    std::size_t end = pos;
    while (end < rel.size() && rel[end] != ' ' && rel[end] != '\t' && rel[end] != '\n' && rel[end] != '\r' &&
           rel[end] != '\f')
      ++end;
    std::string_view token = rel.substr(pos, end - pos);
    if (token.size() == 10) {
      std::string lower(token);
      for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (lower == "stylesheet") return true;
    }
    pos = end;
  }
  return false;
}

}  // namespace

std::vector<EpubSheetItem> epub_sheet_items(const XmlNode& root) {
  std::vector<EpubSheetItem> items;
  // Explicit stack: chapters may nest as deep as the parser allows.
  std::vector<std::pair<const XmlNode*, std::size_t>> stack{{&root, 0}};
  while (!stack.empty()) {
    // The bindings are taken afresh each pass because emplace_back below can move the stack's
    // entries.
    auto& [node, next] = stack.back();
    if (next >= node->children.size()) {
      stack.pop_back();
      continue;
    }
    const XmlNode& child = node->children[next++];
    if (!child.is_element()) continue;
    // Style and link elements are not descended into; all other elements are, so these two count
    // anywhere in the chapter.
    if (child.name == "style") {
      items.push_back({std::string(), css_parse_stylesheet(xml_text_content(child.children))});
      continue;
    }
    if (child.name == "link") {
      // A link's children play no part.
      auto rel = xml_attr(child.attributes, "rel");
      auto href = xml_attr(child.attributes, "href");
      if (rel && href && rel_has_stylesheet(*rel)) items.push_back({std::string(*href), std::nullopt});
      continue;
    }
    stack.emplace_back(&child, 0);
  }
  return items;
}

Result<std::vector<const CssSheet*>> epub_linked_sheets(const std::vector<EpubSheetItem>& items,
                                                        std::string_view chapter_path, Package& package,
                                                        EpubStylesheetCache& cache) {
  std::vector<const CssSheet*> sheets;
  for (const EpubSheetItem& item : items) {
    if (item.rules) continue;
    const CssSheet* sheet = nullptr;
    // An unresolvable href or an absent entry yields null. Absence is cached as an empty optional,
    // so each path is read once; read errors are passed up.
    if (auto resolved = resolve_reference(chapter_path, item.href)) {
      auto it = cache.find(resolved->path);
      if (it == cache.end()) {
        auto entry = read_optional_entry(package, resolved->path);
        if (!entry) return unexpected(std::move(entry).error());
        std::optional<CssSheet> parsed;
        if (const SharedBytes data = entry->value_or(nullptr)) {
          parsed = css_parse_stylesheet(
              kolvex::sanitize_utf8(std::string_view(reinterpret_cast<const char*>(data->data()), data->size())));
        }
        it = cache.emplace(resolved->path, std::move(parsed)).first;
      }
      // Pointers into the cache stay valid as it grows, since std::map nodes do not move.
      if (it->second) sheet = &*it->second;
    }
    sheets.push_back(sheet);
  }
  return sheets;
}

const CssIndex* epub_chapter_index(const std::vector<EpubSheetItem>& items, const std::vector<const CssSheet*>& linked,
                                   EpubLinkedIndex& shared, std::optional<CssIndex>& own) {
  // A sheet linked again counts where it was last linked: each of its rules
  // there outranks the same rule earlier.
  std::vector<bool> kept(linked.size(), false);
  std::unordered_set<const CssSheet*> seen;
  // Walks backwards so each sheet's last link is kept: links A, B, A give kept false, true, true
  // and sheets B, A. Nulls are never kept.
  for (std::size_t i = linked.size(); i-- > 0;)
    if (linked[i] && seen.insert(linked[i]).second) kept[i] = true;
  std::vector<const CssSheet*> sheets;
  for (std::size_t i = 0; i < linked.size(); ++i)
    if (kept[i]) sheets.push_back(linked[i]);
  // Sheets compare by address, so chapters linking the same cached sheets reuse the index.
  if (!shared.built || shared.sheets != sheets) {
    shared.index = CssIndex();
    for (const CssSheet* sheet : sheets) shared.index.add_sheet(*sheet);
    shared.sheets = std::move(sheets);
    shared.built = true;
  }
  // own is cleared each call, so the returned pointer is good only until the next call.
  own.reset();
  std::uint64_t before = 0;
  std::size_t link = 0;
  for (const EpubSheetItem& item : items) {
    if (item.rules) {
      if (!own) own.emplace(&shared.index);
      // A style element's rules go after the kept linked rules that precede it: between links A (3
      // rules) and B (5 rules), before is 3.
      own->add_sheet_after(*item.rules, before);
    } else {
      // link counts link items only, so linked must hold one entry per link item, in order.
      if (kept[link]) before += linked[link]->size();
      ++link;
    }
  }
  return own ? &*own : &shared.index;
}

}  // namespace converter
