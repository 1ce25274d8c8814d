/*
 * Turns a document's AcroForm field tree into FormField items, or into just the set of pages that
 * would get one. FieldWalker walks the tree depth first with an explicit stack of Frames. Each
 * frame carries its node's inherited field type and the index of its nearest named ancestor's
 * NameStep, so a dotted full name is built only for a field that makes an item. A node without
 * Kids has its V read by field type and its page taken from P or from the Annots map, and it is
 * charged to the ItemBudget before its item is built. One FieldWalkState spans the whole
 * document's walk, bounding the depth, the nodes entered and the entries examined.
 */
#include "content/form_fields.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "base/numeric.h"
#include "base/text/utf8.h"
#include "content/page_box.h"

namespace morvath::content {

namespace {

using reader::ObjectKind;
using reader::PdfObject;
using Text = std::shared_ptr<const std::string>;

// None means no FT was seen on the node or above it; Other is an FT outside the three read here,
// and such fields give no value.
enum class FieldType : std::uint8_t { None, Button, Choice, Text, Other };

// Any name not listed here, the empty name included, maps to Other.
FieldType field_type_named(std::string_view name) {
  if (name == "Btn") return FieldType::Button;
  if (name == "Ch") return FieldType::Choice;
  if (name == "Tx") return FieldType::Text;
  return FieldType::Other;
}

// One step of a full name: the partial name of a node that has one, below
// the step of its nearest named ancestor (-1: none).
struct NameStep {
  // An index into names_. Steps are only appended during a walk, so an index stays valid for as
  // long as the walker lives.
  std::int64_t parent = -1;
  Text partial;
  std::uint64_t length = 0;  // bytes of the full name ending here
};

// A string of several strings joined, cut short once it passes the room
// left, since it could not be placed then anyway.
struct JoinedValues {
  // Set by any string element, empty ones too, so an array holding only an empty string still
  // counts as a value, an empty one.
  bool any_string = false;
  std::string text;
};

// One walk over one document's fields, in one of two modes: items appended to out_, or, with
// value_pages_ set, page numbers only. The text cache, the joined-array cache and the name steps
// last as long as the walker.
class FieldWalker {
 public:
  FieldWalker(const PageObjectMap& pages, const AnnotationPageMap& annotations, std::vector<TextItem>& out,
              FieldWalkState& state)
      : pages_(pages), annotations_(annotations), out_(&out), state_(state) {}
  // Notes the page of each field that would give an item, and makes none.
  FieldWalker(const PageObjectMap& pages, const AnnotationPageMap& annotations, std::set<std::uint32_t>& value_pages,
              FieldWalkState& state)
      : pages_(pages), annotations_(annotations), value_pages_(&value_pages), state_(state) {}

  // A non-empty name from the caller becomes the first step, so every full name below it starts
  // with it; an empty one gives -1, no prefix.
  std::int64_t root_name(const std::string& name) {
    if (name.empty()) return -1;
    return add_name(-1, std::make_shared<const std::string>(name));
  }

  // The entries of a Fields array, as the kids of a node above depth 0.
  void walk_entries(const PdfObject& array) {
    // The array itself is given depth -1, so its entries are entered at depth 0.
    push_frame(array, FieldType::None, -1, -1);
    run();
  }

  void walk_node(const PdfObject& node, FieldType type, std::int64_t name, std::uint32_t depth) {
    enter(node, type, name, depth);
    run();
  }

 private:
  // A container whose kids are being walked; the stack stands in for
  // recursion, so the walk order is depth first, kids in array order.
  struct Frame {
    PdfObject kids;
    std::size_t count = 0;
    std::size_t next = 0;
    FieldType type = FieldType::None;
    std::int64_t name = -1;
    std::int64_t depth = 0;
  };

  void push_frame(const PdfObject& kids, FieldType type, std::int64_t name, std::int64_t depth) {
    stack_.push_back(Frame{kids, kids.item_count(), 0, type, name, depth});
  }

  // Each pass takes one kid of the top frame. Entering a container pushes its frame, so that
  // container's first kid is read before any sibling. Every entry examined counts toward nodes,
  // whether or not it is entered, and a direct (non-reference) kid is passed over.
  void run() {
    while (!stack_.empty()) {
      Frame& top = stack_.back();
      // Once the state is full, every remaining frame is popped unread, which ends the walk.
      if (top.next >= top.count || state_.full()) {
        stack_.pop_back();
        continue;
      }
      ++state_.nodes;
      const PdfObject kid = top.kids.item(top.next++);
      const FieldType type = top.type;
      const std::int64_t name = top.name;
      const std::int64_t depth = top.depth + 1;
      if (kid.id()) enter(kid, type, name, static_cast<std::uint64_t>(depth));
    }
  }

  // The visited set makes a node reached twice, through a loop or through shared Kids, be entered
  // only once, so it makes one item. The set is checked before the dictionary test, so a reference
  // to a non-dictionary is marked too.
  void enter(const PdfObject& node, FieldType inherited, std::int64_t parent_name, std::uint64_t depth) {
    const auto id = node.id();
    if (!id || depth > max_field_depth || state_.full()) return;
    if (!state_.visited.insert(reader::object_key(*id)).second) return;
    if (node.kind() != ObjectKind::Dictionary) return;

    const Text partial = text_of(node.get("T"), ObjectKind::String);
    // A node whose T is missing or empty adds no step, and its kids keep the parent's name.
    const std::int64_t name = (partial && !partial->empty()) ? add_name(parent_name, partial) : parent_name;
    FieldType type = inherited;
    // A node's own FT overrides the inherited one and is passed on to its kids.
    if (const Text ft = text_of(node.get("FT"), ObjectKind::Name)) type = field_type_named(*ft);

    const PdfObject kids = node.get("Kids");
    // A node with a Kids array is treated as a container even when it has its own V; only a node
    // without one makes an item.
    if (kids.kind() == ObjectKind::Array) {
      push_frame(kids, type, name, static_cast<std::int64_t>(depth));
      return;
    }
    add_item(node, *id, type, name);
  }

  // The full-name length is kept per step so an item's cost is known before its name is built.
  // Example: a parent "addr" (length 4) and a partial "zip" give 4 + 1 + 3 = 8, the bytes of
  // "addr.zip".
  std::int64_t add_name(std::int64_t parent, Text partial) {
    const std::uint64_t above = parent < 0 ? 0 : names_[static_cast<std::size_t>(parent)].length;
    const std::uint64_t length = above + (above > 0 ? 1 : 0) + partial->size();
    names_.push_back(NameStep{parent, std::move(partial), length});
    return static_cast<std::int64_t>(names_.size() - 1);
  }

  // Follows the parent indexes up to the top, then joins the partial names from the top down with
  // dots.
  std::string full_name(std::int64_t step) const {
    std::vector<const std::string*> parts;
    for (std::int64_t s = step; s >= 0; s = names_[static_cast<std::size_t>(s)].parent) {
      parts.push_back(names_[static_cast<std::size_t>(s)].partial.get());
    }
    std::string out;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
      if (!out.empty()) out += '.';
      out += **it;
    }
    return out;
  }

  // A name's or string's text; an indirect one is read once per walk.
  Text text_of(const PdfObject& value, ObjectKind kind) {
    if (value.kind() != kind) return nullptr;
    const auto id = value.id();
    // Only indirect values are cached, keyed by object key; a direct value is read again each time
    // it is met.
    if (id) {
      if (const auto found = texts_.find(reader::object_key(*id)); found != texts_.end()) return found->second;
    }
    const auto bytes = kind == ObjectKind::Name ? value.name() : value.string_bytes();
    // Bytes that cannot be read give an empty text; either way the text is made valid UTF-8.
    Text text = std::make_shared<const std::string>(kolvex::sanitize_utf8(bytes.value_or(std::string())));
    if (id) texts_.emplace(reader::object_key(*id), text);
    return text;
  }

  // Text an item may still hold.
  std::uint64_t room() const {
    // Only whether there is a value matters: its first string tells.
    if (value_pages_ != nullptr) return 0;
    // Without a budget the joined text has no bound.
    if (state_.items == nullptr) return UINT64_MAX;
    const ItemBudget& items = *state_.items;
    return items.max_bytes > items.bytes ? items.max_bytes - items.bytes : 0;
  }

  // Joins string elements in array order with ", " and skips anything else. The limit is checked
  // before each append, so the text can pass it by up to one string. Example: ("a") 5 ("b") gives
  // "a, b". With room 0, the loop stops after the first non-empty string. An indirect array's
  // result is cached with the room of its first use.
  std::shared_ptr<const JoinedValues> joined_values(const PdfObject& array) {
    const auto id = array.id();
    if (id) {
      if (const auto found = joined_.find(reader::object_key(*id)); found != joined_.end()) return found->second;
    }
    auto joined = std::make_shared<JoinedValues>();
    const std::uint64_t limit = room();
    const std::size_t n = array.item_count();
    for (std::size_t i = 0; i < n && joined->text.size() <= limit; ++i) {
      const Text text = text_of(array.item(i), ObjectKind::String);
      if (!text) continue;
      if (joined->any_string) joined->text += ", ";
      joined->any_string = true;
      joined->text += *text;
    }
    std::shared_ptr<const JoinedValues> result = std::move(joined);
    if (id) joined_.emplace(reader::object_key(*id), result);
    return result;
  }

  // The value of a terminal field, or none.
  Text field_value(const PdfObject& node, FieldType type) {
    const PdfObject v = node.get("V");
    switch (type) {
      case FieldType::Button: {
        const Text name = text_of(v, ObjectKind::Name);
        // An Off state is no value. The state name "1" is given as "Yes"; any other state name is
        // given as itself.
        if (!name || *name == "Off") return nullptr;
        if (*name == "1") return std::make_shared<const std::string>("Yes");
        return name;
      }
      case FieldType::Text:
      case FieldType::Choice: {
        if (v.kind() == ObjectKind::String) {
          Text text = text_of(v, ObjectKind::String);
          // An empty string counts as no value.
          return text->empty() ? nullptr : text;
        }
        if (v.kind() == ObjectKind::Array) {
          auto joined = joined_values(v);
          if (!joined->any_string) return nullptr;
          // An aliasing shared_ptr: it points at the joined text and keeps the cached JoinedValues
          // alive with it.
          return Text(joined, &joined->text);
        }
        return nullptr;
      }
      case FieldType::None:
      case FieldType::Other:
        return nullptr;
    }
    return nullptr;
  }

  // The page of P comes first, looked up by the page object's key; failing that, the page whose
  // Annots lists this node; failing both, page 1.
  std::uint32_t field_page(const PdfObject& node, reader::ObjectId id) const {
    std::optional<std::uint32_t> from_p;
    if (const auto p = node.get("P").id()) {
      if (const auto found = pages_.find(reader::object_key(*p)); found != pages_.end()) from_p = found->second;
    }
    return resolve_field_page(from_p, annotations_, id).value_or(1);
  }

  void add_item(const PdfObject& node, reader::ObjectId id, FieldType type, std::int64_t name) {
    const Text value = field_value(node, type);
    if (!value) return;
    const std::uint32_t page = field_page(node, id);
    // The page filter is applied before any charge, so fields on filtered-out pages cost nothing.
    if (state_.pages != nullptr && !state_.pages->contains(page)) return;
    // Page-only mode stops here, before the budget is charged or the name is built.
    if (value_pages_ != nullptr) {
      value_pages_->insert(page);
      return;
    }
    const std::uint64_t name_length = name < 0 ? 0 : names_[static_cast<std::size_t>(name)].length;
    // The cost is the item's final text length: name, ": " and value, or the value alone for an
    // unnamed field. Example: the name "a.b" (3) with the value "Yes" gives 3 + 2 + 3 = 8.
    const std::uint64_t length = (name_length > 0 ? name_length + 2 : 0) + value->size();
    // After a refusal the budget is exhausted, so full() ends the walk at the next check.
    if (state_.items != nullptr && !state_.items->charge(length)) return;

    TextItem item;
    item.kind = ItemKind::form_field();
    if (name_length > 0) {
      item.text = full_name(name);
      item.text += ": ";
    }
    item.text += *value;
    const PdfObject rect = node.get("Rect");
    // Rect corners may come in either order, so the item takes the lower-left corner and absolute
    // sizes. Example: [200 700 100 680] gives x 100, y 680, width 100, height 20. A corner that is
    // not a number reads as 0, and with fewer than four entries the item keeps its default
    // placement.
    if (rect.kind() == ObjectKind::Array && rect.item_count() >= 4) {
      float r[4];
      for (std::size_t i = 0; i < 4; ++i) r[i] = kolvex::narrow_to_float(rect.item(i).number().value_or(0.0));
      item.x = std::fmin(r[0], r[2]);
      item.y = std::fmin(r[1], r[3]);
      item.width = std::fabs(r[2] - r[0]);
      item.height = std::fabs(r[3] - r[1]);
    }
    item.page = page;
    out_->push_back(std::move(item));
  }

  const PageObjectMap& pages_;
  const AnnotationPageMap& annotations_;
  // Exactly one of out_ and value_pages_ is set, depending on which constructor was used.
  std::vector<TextItem>* out_ = nullptr;
  std::set<std::uint32_t>* value_pages_ = nullptr;
  FieldWalkState& state_;
  std::vector<Frame> stack_;
  std::vector<NameStep> names_;
  // Texts are shared by object key, so a string used by many fields is sanitized once per walk.
  std::unordered_map<std::uint64_t, Text> texts_;
  std::unordered_map<std::uint64_t, std::shared_ptr<const JoinedValues>> joined_;
};

// The AcroForm's Fields array when it has entries, else a null object.
PdfObject document_fields(const reader::QpdfDocument& doc) {
  const PdfObject root = doc.catalog();
  // The catalog must be an indirect dictionary, with an AcroForm dictionary holding a non-empty
  // Fields array; otherwise a null object is returned.
  if (!root.id() || root.kind() != ObjectKind::Dictionary) return {};
  const PdfObject form = root.get("AcroForm");
  if (form.kind() != ObjectKind::Dictionary) return {};
  PdfObject fields = form.get("Fields");
  if (fields.kind() != ObjectKind::Array || fields.item_count() == 0) return {};
  return fields;
}

}  // namespace

AnnotationPageMap map_annotations_to_pages(const reader::QpdfDocument& doc) {
  // Last page first, first entry kept: the same as last page wins, and an
  // Annots array shared by many pages is read once.
  AnnotationPageMap out;
  std::unordered_set<std::uint64_t> arrays_read;
  for (std::size_t i = doc.page_count(); i-- > 0;) {
    if (!doc.page_id(i)) continue;
    const PdfObject annots = doc.page(i).get("Annots");
    if (annots.kind() != ObjectKind::Array) continue;
    // A shared array was first read for a later page, so skipping it here keeps that later page.
    if (const auto id = annots.id(); id && !arrays_read.insert(reader::object_key(*id)).second) continue;
    const auto page = static_cast<std::uint32_t>(i + 1);
    const std::size_t n = annots.item_count();
    for (std::size_t j = 0; j < n; ++j) {
      // emplace leaves an existing key unchanged, so the first insert, from the latest page, wins.
      // Direct annotation dictionaries have no key and are not mapped.
      if (const auto annot = annots.item(j).id()) out.emplace(reader::object_key(*annot), page);
    }
  }
  return out;
}

std::vector<std::string> collect_field_values(const reader::PdfObject& array) {
  std::vector<std::string> out;
  const std::size_t n = array.item_count();
  for (std::size_t i = 0; i < n; ++i) {
    if (const auto bytes = array.item(i).string_bytes()) out.push_back(kolvex::sanitize_utf8(*bytes));
  }
  return out;
}

std::optional<std::uint32_t> resolve_field_page(std::optional<std::uint32_t> page_from_p,
                                                const AnnotationPageMap& annotations, reader::ObjectId field) {
  if (page_from_p) return page_from_p;
  if (const auto found = annotations.find(reader::object_key(field)); found != annotations.end()) {
    return found->second;
  }
  return std::nullopt;
}

void extract_form_fields(const reader::PdfObject& node, const std::optional<std::string>& inherited_type,
                         const std::string& parent_name, const PageObjectMap& pages,
                         const AnnotationPageMap& annotations, std::vector<TextItem>& out, FieldWalkState& state,
                         std::uint32_t depth) {
  FieldWalker walker(pages, annotations, out, state);
  // With no inherited type the start is None, so a field with no FT on its own path yields no
  // item.
  const FieldType type = inherited_type ? field_type_named(*inherited_type) : FieldType::None;
  walker.walk_node(node, type, walker.root_name(parent_name), depth);
}

std::vector<TextItem> collect_document_form_fields(const reader::QpdfDocument& doc, const PageObjectMap& pages,
                                                   const std::optional<std::set<std::uint32_t>>& page_filter,
                                                   ItemBudget& budget) {
  const PdfObject fields = document_fields(doc);
  if (fields.kind() != ObjectKind::Array) return {};

  const AnnotationPageMap annotations = map_annotations_to_pages(doc);
  FieldWalkState state;
  state.items = &budget;
  // Points into the caller's optional, which outlives the walk.
  if (page_filter) state.pages = &*page_filter;
  std::vector<TextItem> items;
  FieldWalker walker(pages, annotations, items, state);
  walker.walk_entries(fields);
  return items;
}

std::set<std::uint32_t> pages_with_field_values(const reader::QpdfDocument& doc) {
  const PdfObject fields = document_fields(doc);
  if (fields.kind() != ObjectKind::Array) return {};
  // This walk has no budget and no page filter, so every page with a value is reported.
  const PageObjectMap pages = structure::build_page_number_map(doc);
  const AnnotationPageMap annotations = map_annotations_to_pages(doc);
  FieldWalkState state;
  std::set<std::uint32_t> found;
  FieldWalker walker(pages, annotations, found, state);
  walker.walk_entries(fields);
  return found;
}

}  // namespace morvath::content
