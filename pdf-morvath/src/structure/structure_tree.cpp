#include "structure/structure_tree.h"

#include <cstddef>
#include <unordered_set>
#include <utility>

#include "base/text/utf8.h"

namespace morvath::structure {

namespace {

using reader::ObjectKind;
using reader::PdfObject;

std::optional<std::string> name_text(const PdfObject& obj) {
  auto n = obj.name();
  if (!n) return std::nullopt;
  return kolvex::sanitize_utf8(*n);
}

// Entries read without following references: a reference gives nothing.
std::optional<std::string> direct_name(const PdfObject& dict, std::string_view key) {
  const PdfObject value = dict.get(key);
  if (value.id()) return std::nullopt;
  return value.name();
}

std::optional<std::int64_t> direct_integer(const PdfObject& dict, std::string_view key) {
  const PdfObject value = dict.get(key);
  if (value.id()) return std::nullopt;
  return value.integer();
}

// "Pg" counts only as a reference; a direct page dictionary gives no page.
std::optional<ObjectId> page_ref(const PdfObject& dict) { return dict.get("Pg").id(); }

bool is_dictionary_like(ObjectKind k) { return k == ObjectKind::Dictionary || k == ObjectKind::Stream; }

StructElem span(std::int64_t mcid, std::optional<ObjectId> page) {
  StructElem e;
  e.role.kind = StructRoleKind::Span;
  e.mcid_refs.push_back({mcid, page});
  return e;
}

RoleMap read_role_map(const PdfObject& root) {
  RoleMap map;
  const PdfObject rm = root.get("RoleMap");
  if (rm.kind() != ObjectKind::Dictionary) return map;
  for (auto& [key, value] : rm.entries()) {
    auto to = name_text(value);
    if (to) map[kolvex::sanitize_utf8(key)] = std::move(*to);
  }
  return map;
}

// One element being read: its kids are taken one at a time, and a child
// dictionary becomes a new frame, so the input's depth never reaches the
// call stack.
struct Frame {
  StructElem elem;
  std::optional<ObjectId> page;
  int depth = 0;
  // The pair this element holds in the path set, removed when it is done.
  std::optional<ObjectId> pair;
  // Index of the parent frame; -1 for the top-level list.
  std::ptrdiff_t parent = -1;
  std::optional<PdfObject> single_child;
  // A "K" array, read one entry at a time.
  PdfObject kids;
  std::size_t kid_count = 0;
  std::size_t next = 0;
};

class Walker {
 public:
  Walker(const RoleMap& role_map, StructLimits limits, std::vector<StructElem>& top)
      : role_map_(role_map), node_budget_(limits.node_budget), kid_budget_(limits.kid_budget), top_(top) {}

  void enter_path(ObjectId id) { path_.insert(reader::object_key(id)); }

  bool exhausted() const { return node_budget_ == 0 || stopped_; }
  bool kid_limits_reached() const { return exhausted() || kid_budget_ == 0; }
  void take_kid() { --kid_budget_; }

  // A kid of the root: a reference is followed unless it closes a cycle.
  void walk(const PdfObject& obj, std::optional<ObjectId> page) {
    if (exhausted()) return;
    const std::optional<ObjectId> pair = obj.id();
    if (pair && path_.count(reader::object_key(*pair))) return;
    if (pair) enter_path(*pair);
    const ObjectKind kind = obj.kind();
    if (kind == ObjectKind::Integer) {
      if (node_budget_ < 2) {
        stopped_ = true;
      } else {
        node_budget_ -= 2;
        top_.push_back(span(*obj.integer(), page));
      }
    } else if (is_dictionary_like(kind)) {
      start(obj, 0, page, std::nullopt, -1);
      run();
    }
    if (pair) path_.erase(reader::object_key(*pair));
  }

 private:
  std::vector<StructElem>& output(std::ptrdiff_t parent) {
    return parent < 0 ? top_ : stack_[static_cast<std::size_t>(parent)].elem.children;
  }

  // A child dictionary of the element in frame `parent`.
  void kid(const PdfObject& obj, std::optional<ObjectId> pair, int depth, std::optional<ObjectId> page,
           std::ptrdiff_t parent) {
    if (exhausted()) return;
    if (pair) {
      if (!path_.insert(reader::object_key(*pair)).second) return;
    }
    start(obj, depth, page, pair, parent);
  }

  // Reads the element's own entries and pushes its frame, or appends a bare
  // marked-content reference; anything dropped leaves the path at once.
  void start(const PdfObject& dict, int depth, std::optional<ObjectId> page, std::optional<ObjectId> pair,
             std::ptrdiff_t parent) {
    if (!push_frame(dict, depth, page, pair, parent) && pair) path_.erase(reader::object_key(*pair));
  }

  bool push_frame(const PdfObject& dict, int depth, std::optional<ObjectId> page, std::optional<ObjectId> pair,
                  std::ptrdiff_t parent) {
    if (depth >= max_struct_depth) return false;
    const std::optional<std::string> type = direct_name(dict, "Type");
    if (type == "MCR") {
      const auto mcid = direct_integer(dict, "MCID");
      if (!mcid) return false;
      if (node_budget_ < 2) {
        stopped_ = true;
        return false;
      }
      node_budget_ -= 2;
      if (auto pg = page_ref(dict)) page = pg;
      output(parent).push_back(span(*mcid, page));
      return false;
    }
    if (type == "OBJR") return false;
    const std::optional<std::string> s = name_text(dict.get("S"));
    if (!s || node_budget_ == 0) return false;
    const std::uint64_t before = node_budget_--;

    Frame f;
    f.elem.role = map_struct_role(*s, role_map_);
    f.page = page;
    if (auto pg = page_ref(dict)) f.page = pg;
    f.depth = depth;
    f.pair = pair;
    f.parent = parent;
    const PdfObject k = dict.get("K");
    switch (k.kind()) {
      case ObjectKind::Integer:
        // The element took the last unit: its own reference has none left.
        if (before != 1) {
          --node_budget_;
          f.elem.mcid_refs.push_back({*k.integer(), f.page});
        }
        break;
      case ObjectKind::Dictionary:
        if (direct_name(k, "Type") == "MCR") {
          const auto mcid = direct_integer(k, "MCID");
          if (mcid && before != 1) {
            --node_budget_;
            const auto pg = page_ref(k);
            f.elem.mcid_refs.push_back({*mcid, pg ? pg : f.page});
          }
        } else {
          f.single_child = k;
        }
        break;
      case ObjectKind::Array:
        f.kid_count = k.item_count();
        f.kids = k;
        break;
      default:
        break;
    }
    stack_.push_back(std::move(f));
    return true;
  }

  // The next child dictionary of the top frame, taking the references met
  // before it; nothing when the frame has no more kids.
  std::optional<PdfObject> next_child(Frame& f) {
    if (f.single_child) {
      std::optional<PdfObject> child = std::move(f.single_child);
      f.single_child.reset();
      return child;
    }
    while (f.next < f.kid_count) {
      if (kid_limits_reached()) {
        f.next = f.kid_count;
        break;
      }
      --kid_budget_;
      const PdfObject entry = f.kids.item(f.next++);
      const ObjectKind kind = entry.kind();
      if (kind == ObjectKind::Integer) {
        --node_budget_;
        f.elem.mcid_refs.push_back({*entry.integer(), f.page});
      } else if (kind == ObjectKind::Dictionary) {
        const auto type = direct_name(entry, "Type");
        if (type == "MCR") {
          if (const auto mcid = direct_integer(entry, "MCID")) {
            --node_budget_;
            const auto pg = page_ref(entry);
            f.elem.mcid_refs.push_back({*mcid, pg ? pg : f.page});
          }
        } else if (type != "OBJR") {
          return entry;
        }
      } else if (kind == ObjectKind::Stream) {
        return entry;
      }
    }
    return std::nullopt;
  }

  void run() {
    while (!stack_.empty()) {
      const std::size_t top = stack_.size() - 1;
      std::optional<PdfObject> child = next_child(stack_[top]);
      if (child) {
        const Frame& f = stack_[top];
        kid(*child, child->id(), f.depth + 1, f.page, static_cast<std::ptrdiff_t>(top));
        continue;
      }
      Frame done = std::move(stack_.back());
      stack_.pop_back();
      if (done.pair) path_.erase(reader::object_key(*done.pair));
      output(done.parent).push_back(std::move(done.elem));
    }
  }

  const RoleMap& role_map_;
  std::uint64_t node_budget_;
  std::uint64_t kid_budget_;
  bool stopped_ = false;
  std::unordered_set<std::uint64_t> path_;
  std::vector<Frame> stack_;
  std::vector<StructElem>& top_;
};

}  // namespace

StructRole map_struct_role(std::string_view name, const RoleMap& role_map) {
  std::string current(name);
  for (int lookups = 0; lookups < 8; ++lookups) {
    if (auto kind = standard_struct_role(current)) return {*kind, {}};
    if (role_map.empty()) break;
    const auto found = role_map.find(current);
    if (found == role_map.end()) break;
    current = found->second;
    // Eight mappings without a standard name: a loop or a chain too long.
    if (lookups == 7) return {StructRoleKind::Other, std::string(name)};
  }
  return {StructRoleKind::Other, std::move(current)};
}

std::vector<StructElem> read_structure_tree(const reader::QpdfDocument& doc, StructLimits limits) {
  std::vector<StructElem> top;
  const PdfObject entry = doc.catalog().get("StructTreeRoot");
  if (entry.kind() != ObjectKind::Dictionary) return top;
  const RoleMap role_map = read_role_map(entry);
  Walker walker(role_map, limits, top);
  if (auto id = entry.id()) walker.enter_path(*id);
  const std::optional<ObjectId> page = page_ref(entry);
  const PdfObject k = entry.get("K");
  if (k.is_null()) return top;
  if (k.kind() == ObjectKind::Array && !k.id()) {
    const std::size_t n = k.item_count();
    for (std::size_t i = 0; i < n; ++i) {
      if (walker.kid_limits_reached()) break;
      walker.take_kid();
      walker.walk(k.item(i), page);
    }
  } else {
    walker.walk(k, page);
  }
  return top;
}

}  // namespace morvath::structure
