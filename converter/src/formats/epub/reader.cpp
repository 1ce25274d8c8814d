#include "formats/epub/reader.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "formats/epub/epub_repeats.h"
#include "formats/epub/epub_resolver.h"
#include "containers/package/package.h"
#include "containers/package/relationships.h"
#include "builders/assets.h"
#include "html/css.h"
#include "html/html_to_blocks.h"
#include "model/inlines.h"
#include "base/text/encoding.h"
#include "containers/xml/xml_query.h"
#include "formats/epub/epub_stylesheets.h"

namespace converter {
namespace {

constexpr std::string_view container_path = "META-INF/container.xml";

bool is_resource_limit(const ConvertError& e) { return e.kind() == ConvertError::Kind::ResourceLimit; }

const XmlNode* first_element(std::span<const XmlNode> nodes, std::string_view name) {
  for (const XmlNode& n : xml_descendants(nodes))
    if (n.is_element() && n.name == name) return &n;
  return nullptr;
}

// What the whole book shares while its chapters are read.
struct BookState {
  Package& package;
  OutputBudget& budget;
  const std::set<std::string, std::less<>>& spine_paths;
  AssetStore assets;
  EpubStylesheetCache stylesheets;
  EpubLinkedIndex linked;
  std::optional<CssIndex> own_rules;
};

// The body of the html root element; none leaves the chapter out.
const XmlNode* chapter_body(const XmlNode& root) {
  const XmlNode* html = nullptr;
  for (const XmlNode& child : root.children)
    if (child.is_element() && child.name == "html") {
      html = &child;
      break;
    }
  if (!html) return nullptr;
  for (const XmlNode& child : html->children)
    if (child.is_element() && child.name == "body") return &child;
  return nullptr;
}

// A walked chapter: its blocks, the sheets its links named, and (when
// walked with placeholders) the questions it asked and their answers.
struct WalkedChapter {
  std::vector<Block> blocks;
  std::vector<std::string> links;
  std::vector<const CssSheet*> sheets;
  std::vector<ReferenceCall> calls;
  std::vector<ReferenceAnswer> answers;
};

// Reads and walks one chapter; none when it is left out. With `record`, the
// blocks hold placeholders for the answers of its references.
Result<std::optional<WalkedChapter>> walk_chapter(BookState& book, const std::string& path, bool record) {
  auto part = read_xhtml_part(book.package, path);
  if (!part) {
    if (is_resource_limit(part.error())) return unexpected(std::move(part.error()));
    return std::optional<WalkedChapter>();
  }
  if (!*part) return std::optional<WalkedChapter>();
  const XmlNode& root = **part;
  const XmlNode* body = chapter_body(root);
  if (!body) return std::optional<WalkedChapter>();
  WalkedChapter walked;
  const std::vector<EpubSheetItem> items = epub_sheet_items(root);
  TRY_ASSIGN(walked.sheets, epub_linked_sheets(items, path, book.package, book.stylesheets));
  for (const EpubSheetItem& item : items)
    if (!item.rules) walked.links.push_back(item.href);
  EpubResolver resolver(path, book.package, book.assets, book.spine_paths);
  RecordingResolver recorder(resolver);
  HtmlContext context;
  context.stylesheet = epub_chapter_index(items, walked.sheets, book.linked, book.own_rules);
  context.resolver = record ? static_cast<HtmlResolver*>(&recorder) : &resolver;
  context.budget = &book.budget;
  TRY(html_to_blocks(context, *body, all_flags_unset));
  walked.blocks = html_finish_context(std::move(context));
  TRY(book.budget.status());
  walked.calls = std::move(recorder.calls);
  walked.answers = std::move(recorder.answers);
  return std::optional<WalkedChapter>(std::move(walked));
}

// What a chapter's blocks depend on besides the chapter: the sheets its
// links name and which of its references resolve.
using ChapterShape = std::pair<std::vector<const CssSheet*>, std::vector<bool>>;

// Sheets go by address: any consistent order serves the map.
struct ShapeLess {
  bool operator()(const ChapterShape& a, const ChapterShape& b) const {
    if (a.first != b.first)
      return std::lexicographical_compare(a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
                                          std::less<const CssSheet*>());
    return a.second < b.second;
  }
};

// A chapter stored once under several names.
struct StoredChapter {
  std::size_t names = 0;
  std::size_t names_left = 0;
  bool seen = false;
  bool left_out = false;  // unreadable or without a body
  bool copyable = false;  // its answers all fit placeholders
  std::vector<std::string> links;
  std::vector<ReferenceCall> calls;
  // Blocks with placeholders, one walk per shape met.
  std::map<ChapterShape, std::vector<Block>, ShapeLess> walks;
};

void append_chapter(Document& document, const std::string& path, std::vector<Block>&& blocks) {
  document.blocks.push_back(Paragraph{{Bookmark{path}}});
  document.blocks.insert(document.blocks.end(), std::make_move_iterator(blocks.begin()),
                         std::make_move_iterator(blocks.end()));
}

// One chapter the plain way; says whether it was read.
Result<bool> read_chapter(BookState& book, const std::string& path, Document& document) {
  TRY_ASSIGN(std::optional<WalkedChapter> walked, walk_chapter(book, path, false));
  if (!walked) return false;
  append_chapter(document, path, std::move(walked->blocks));
  return true;
}

// Blocks with placeholders filled in for one name; any doubt goes the plain way.
Result<bool> append_filled(BookState& book, const std::string& path, std::vector<Block>&& blocks,
                           const std::vector<ReferenceAnswer>& answers, Document& document) {
  if (!fill_placeholders(blocks, answers)) return read_chapter(book, path, document);
  append_chapter(document, path, std::move(blocks));
  return true;
}

// One name of a chapter stored under several: a copy of the blocks walked
// for an earlier name of the same shape with this name's answers, or walked
// anew (and kept for the names to come).
Result<bool> read_named_copy(BookState& book, StoredChapter& stored, const std::string& path, bool last,
                             Document& document) {
  // A chapter left out, or one whose answers placeholders cannot stand for,
  // is read under each name as it is.
  if (stored.left_out || (stored.seen && !stored.copyable)) return read_chapter(book, path, document);
  std::vector<ReferenceAnswer> answers;
  ChapterShape shape;
  if (stored.seen) {
    // What reading this name would charge, and the questions its walk would
    // ask, in the order they would come.
    TRY(charge_like_read(book.package, path));
    std::vector<EpubSheetItem> items;
    items.reserve(stored.links.size());
    for (const std::string& href : stored.links) items.push_back({href, std::nullopt});
    TRY_ASSIGN(shape.first, epub_linked_sheets(items, path, book.package, book.stylesheets));
    EpubResolver resolver(path, book.package, book.assets, book.spine_paths);
    TRY_ASSIGN(answers, replay_calls(stored.calls, resolver));
    std::optional<std::vector<bool>> flags = answer_shape(answers);
    if (!flags) return read_chapter(book, path, document);
    shape.second = std::move(*flags);
    if (auto it = stored.walks.find(shape); it != stored.walks.end()) {
      // The last name takes the blocks themselves; every name pays for its copy.
      TRY(book.budget.charge(blocks_output_bytes(it->second), "chapters stored under several names"));
      std::vector<Block> blocks = last ? std::move(it->second) : it->second;
      return append_filled(book, path, std::move(blocks), answers, document);
    }
  }
  TRY_ASSIGN(std::optional<WalkedChapter> walked, walk_chapter(book, path, true));
  if (!walked) {
    stored.left_out = !stored.seen;
    return false;
  }
  if (!stored.seen) {
    stored.seen = true;
    stored.links = std::move(walked->links);
    stored.calls = walked->calls;
    stored.copyable = answer_shape(walked->answers).has_value();
  }
  std::optional<std::vector<bool>> flags = answer_shape(walked->answers);
  if (!last && flags && walked->calls == stored.calls) {
    stored.walks.emplace(ChapterShape{std::move(walked->sheets), std::move(*flags)}, walked->blocks);
  }
  return append_filled(book, path, std::move(walked->blocks), walked->answers, document);
}

// As read_named_copy; what the names shared goes with the last of them.
Result<bool> read_stored_chapter(BookState& book, StoredChapter& stored, const std::string& path,
                                 Document& document) {
  const bool last = --stored.names_left == 0;
  auto was_read = read_named_copy(book, stored, path, last, document);
  if (last) {
    stored.walks.clear();
    stored.calls = {};
    stored.links = {};
  }
  return was_read;
}

}  // namespace

Result<Document> read_epub(ByteView bytes) {
  OutputBudget budget = OutputBudget::for_input(bytes.size());
  return read_epub(bytes, budget);
}

Result<Document> read_epub(ByteView bytes, OutputBudget& budget) {
  TRY_ASSIGN(Package package, open_package(bytes));
  TRY_ASSIGN(XmlNode container, read_required_xml_part(package, container_path));
  const XmlNode* rootfile = first_element(container.children, "rootfile");
  std::optional<std::string_view> full_path;
  if (rootfile) full_path = xml_attr(rootfile->attributes, "full-path");
  if (!full_path) return unexpected(ConvertError::malformed(std::string(container_path), "no rootfile entry"));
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

  // Names whose records share one stored chapter.
  std::map<EntryDataKey, StoredChapter> stored;
  std::vector<std::optional<EntryDataKey>> keys;
  keys.reserve(chapters.size());
  for (const std::string& path : chapters) {
    keys.push_back(entry_data_key(package, path));
    if (keys.back()) {
      StoredChapter& s = stored[*keys.back()];
      ++s.names;
      ++s.names_left;
    }
  }

  BookState book{package, budget, spine_paths, {}, {}, {}, {}};
  std::size_t read = 0;
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    StoredChapter* shared = nullptr;
    if (keys[i]) {
      auto it = stored.find(*keys[i]);
      if (it->second.names > 1) shared = &it->second;
    }
    TRY_ASSIGN(const bool was_read, shared ? read_stored_chapter(book, *shared, chapters[i], document)
                                           : read_chapter(book, chapters[i], document));
    if (was_read) ++read;
  }
  if (spine_count != 0 && read == 0) return unexpected(malformed_error_no_part("no chapter in the book could be read"));
  document.assets = std::move(book.assets.assets);
  return document;
}

}  // namespace converter
