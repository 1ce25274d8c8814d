#include "formats/epub/reader.h"

#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "formats/epub/epub_resolver.h"
#include "containers/package/package.h"
#include "containers/package/relationships.h"
#include "builders/assets.h"
#include "html/css.h"
#include "html/html_to_blocks.h"
#include "model/inlines.h"
#include "base/text/encoding.h"
#include "containers/xml/xml_query.h"

namespace converter {
namespace {

constexpr std::string_view kContainer = "META-INF/container.xml";

// Linked style sheets by part path, read and parsed once per book; nothing
// for a path the package lacks.
using StylesheetCache = std::map<std::string, std::optional<std::vector<CssRule>>, std::less<>>;

// The rules of the last chapter, kept for the next one when it links the same
// sheets in the same order and has no "style" element: books link the same
// sheets from every chapter.
struct CombinedRules {
  std::vector<const std::vector<CssRule>*> sheets;
  std::vector<CssRule> rules;
  bool reusable = false;
};

bool is_resource_limit(const ConvertError& e) { return e.kind() == ConvertError::Kind::ResourceLimit; }

const XmlNode* first_element(std::span<const XmlNode> nodes, std::string_view name) {
  for (const XmlNode& n : xml_descendants(nodes))
    if (n.is_element() && n.name == name) return &n;
  return nullptr;
}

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

// Style sheets of one chapter, from "style" and linked sheets in document order.
Result<const std::vector<CssRule>*> chapter_rules(const XmlNode& root, std::string_view chapter_path,
                                                  Package& package, StylesheetCache& cache, CombinedRules& combined) {
  std::vector<const std::vector<CssRule>*> sheets;
  // Rules of "style" elements; a deque keeps them in place as it grows.
  std::deque<std::vector<CssRule>> inline_sheets;
  // Explicit stack: chapters may nest as deep as the parser allows.
  std::vector<std::pair<const XmlNode*, std::size_t>> stack{{&root, 0}};
  while (!stack.empty()) {
    auto& [node, next] = stack.back();
    if (next >= node->children.size()) {
      stack.pop_back();
      continue;
    }
    const XmlNode& child = node->children[next++];
    if (!child.is_element()) continue;
    if (child.name == "style") {
      sheets.push_back(&inline_sheets.emplace_back(css_parse_stylesheet(xml_text_content(child.children))));
      continue;
    }
    if (child.name == "link") {
      // A link's children play no part.
      auto rel = xml_attr(child.attributes, "rel");
      auto href = xml_attr(child.attributes, "href");
      if (rel && href && rel_has_stylesheet(*rel)) {
        auto resolved = resolve_reference(chapter_path, *href);
        if (resolved) {
          auto it = cache.find(resolved->path);
          if (it == cache.end()) {
            auto entry = read_optional_entry(package, resolved->path);
            if (!entry) return unexpected(std::move(entry).error());
            std::optional<std::vector<CssRule>> parsed;
            if (const SharedBytes data = entry->value_or(nullptr)) {
              parsed = css_parse_stylesheet(
                  sanitize_utf8(std::string_view(reinterpret_cast<const char*>(data->data()), data->size())));
            }
            it = cache.emplace(resolved->path, std::move(parsed)).first;
          }
          if (it->second) sheets.push_back(&*it->second);
        }
      }
      continue;
    }
    stack.emplace_back(&child, 0);
  }
  if (combined.reusable && inline_sheets.empty() && combined.sheets == sheets) return &combined.rules;
  combined.rules.clear();
  for (const std::vector<CssRule>* sheet : sheets)
    combined.rules.insert(combined.rules.end(), sheet->begin(), sheet->end());
  combined.sheets = std::move(sheets);
  combined.reusable = inline_sheets.empty();
  return &combined.rules;
}

}  // namespace

Result<Document> read_epub(ByteView bytes) {
  OutputBudget budget = OutputBudget::for_input(bytes.size());
  return read_epub(bytes, budget);
}

Result<Document> read_epub(ByteView bytes, OutputBudget& budget) {
  TRY_ASSIGN(Package package, open_package(bytes));
  TRY_ASSIGN(XmlNode container, read_required_xml_part(package, kContainer));
  const XmlNode* rootfile = first_element(container.children, "rootfile");
  std::optional<std::string_view> full_path;
  if (rootfile) full_path = xml_attr(rootfile->attributes, "full-path");
  if (!full_path) return unexpected(ConvertError::malformed(std::string(kContainer), "no rootfile entry"));
  const std::string opf_path(*full_path);
  TRY_ASSIGN(XmlNode opf, read_required_xml_part(package, opf_path));

  Document document;
  if (const XmlNode* title = first_element(opf.children, "title")) {
    std::string text(trim_white_space(xml_text_content(title->children)));
    if (!text.empty()) document.blocks.push_back(Heading{{Text{std::move(text)}}, std::nullopt, 1});
  }

  std::map<std::string, std::string, std::less<>> manifest;
  for (const XmlNode& n : xml_descendants(opf.children)) {
    if (!n.is_element() || n.name != "item") continue;
    auto id = xml_attr(n.attributes, "id");
    auto href = xml_attr(n.attributes, "href");
    if (id && href) manifest[std::string(*id)] = std::string(*href);
  }

  std::vector<std::string> chapters;
  std::set<std::string, std::less<>> spine_paths;
  std::size_t spine_count = 0;
  if (!manifest.empty()) {
    for (const XmlNode& n : xml_descendants(opf.children)) {
      if (!n.is_element() || n.name != "itemref") continue;
      auto idref = xml_attr(n.attributes, "idref");
      if (!idref) continue;
      auto item = manifest.find(*idref);
      if (item == manifest.end()) continue;
      ++spine_count;
      auto resolved = resolve_reference(opf_path, item->second);
      if (!resolved) continue;
      if (!spine_paths.insert(resolved->path).second) continue;
      chapters.push_back(resolved->path);
    }
  }

  AssetStore assets;
  StylesheetCache stylesheets;
  CombinedRules combined_rules;
  std::size_t read = 0;
  for (const std::string& path : chapters) {
    auto part = read_xml_part(package, path);
    if (!part) {
      if (is_resource_limit(part.error())) return unexpected(std::move(part.error()));
      continue;
    }
    if (!*part) continue;
    const XmlNode& root = **part;
    const XmlNode* html = nullptr;
    for (const XmlNode& child : root.children)
      if (child.is_element() && child.name == "html") {
        html = &child;
        break;
      }
    if (!html) continue;
    const XmlNode* body = nullptr;
    for (const XmlNode& child : html->children)
      if (child.is_element() && child.name == "body") {
        body = &child;
        break;
      }
    if (!body) continue;
    TRY_ASSIGN(const std::vector<CssRule>* rules, chapter_rules(root, path, package, stylesheets, combined_rules));
    document.blocks.push_back(Paragraph{{Bookmark{path}}});
    EpubResolver resolver(path, package, assets, spine_paths);
    HtmlContext context;
    context.stylesheet = rules;
    context.resolver = &resolver;
    context.budget = &budget;
    TRY(html_to_blocks(context, *body, all_flags_unset));
    for (Block& b : html_finish_context(std::move(context))) document.blocks.push_back(std::move(b));
    TRY(budget.status());
    ++read;
  }
  if (spine_count != 0 && read == 0) return unexpected(malformed_error_no_part("no chapter in the book could be read"));
  document.assets = std::move(assets.assets);
  return document;
}

}  // namespace converter
