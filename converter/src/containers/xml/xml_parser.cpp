#include "containers/xml/xml_parser.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "conversion_limits.h"
#include "base/text/encoding.h"
#include "base/text/utf8.h"
#include "containers/xml/namespaces.h"
#include "containers/xml/xml_references.h"
#include "containers/xml/xml_tokenizer.h"
#include "base/text/white_space.h"

namespace converter {
namespace {

constexpr std::size_t label_window = 200;

bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The encoding named by an encoding="..." declaration in the first bytes.
// The declaration is ASCII, so the bytes around it need not be UTF-8.
std::optional<TextEncoding> declared_encoding(std::string_view head) {
  const std::size_t at = head.find("encoding");
  if (at == std::string_view::npos) return std::nullopt;
  std::size_t p = at + 8;
  while (p < head.size() && is_xml_space(head[p])) ++p;
  if (p >= head.size() || head[p] != '=') return std::nullopt;
  ++p;
  while (p < head.size() && is_xml_space(head[p])) ++p;
  if (p >= head.size() || (head[p] != '"' && head[p] != '\'')) return std::nullopt;
  const std::size_t close = head.find(head[p], p + 1);
  if (close == std::string_view::npos) return std::nullopt;
  return encoding_for_label(head.substr(p + 1, close - p - 1));
}

struct DecodedInput {
  std::string storage;     // holds the text when it had to be decoded
  std::string_view text;   // what the tokenizer reads
  bool valid_utf8 = false; // true when the text is known to be valid UTF-8
};

DecodedInput choose_encoding(std::span<const std::uint8_t> bytes) {
  DecodedInput d;
  const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  auto decoded = [&](std::string s) {
    d.storage = std::move(s);
    d.text = d.storage;
    d.valid_utf8 = true;
  };
  if (raw.size() >= 2 && raw[0] == '\xFF' && raw[1] == '\xFE') {
    decoded(decode_to_utf8(bytes.subspan(2), TextEncoding{"UTF-16LE"}));
  } else if (raw.size() >= 2 && raw[0] == '\xFE' && raw[1] == '\xFF') {
    decoded(decode_to_utf8(bytes.subspan(2), TextEncoding{"UTF-16BE"}));
  } else if (raw.size() >= 3 && raw.starts_with("\xEF\xBB\xBF")) {
    d.text = raw.substr(3);
  } else {
    const auto enc = declared_encoding(raw.substr(0, std::min(raw.size(), label_window)));
    // A UTF-16 label read as ASCII is false: such a text is not UTF-16.
    if (enc && enc->name != "UTF-8" && enc->name != "UTF-16LE" && enc->name != "UTF-16BE")
      decoded(decode_to_utf8(bytes, *enc));
    else
      d.text = raw;
  }
  // Tokens end at ASCII delimiters, which never fall inside a UTF-8
  // sequence: when the whole text is valid, so is every token, and one check
  // here spares one per name, value and text run.
  if (!d.valid_utf8) d.valid_utf8 = is_valid_utf8(d.text);
  return d;
}

// Interns namespace URIs: one shared string per distinct URI per parse.
class NamespaceInterner {
 public:
  SharedString intern_namespace(std::string_view raw) {
    auto it = map_.find(raw);
    if (it != map_.end()) return it->second;
    std::string text = sanitize_utf8(raw);
    if (auto folded = strict_to_transitional_namespace(text)) text = std::move(*folded);
    auto shared = std::make_shared<const std::string>(std::move(text));
    map_.emplace(std::string(raw), shared);
    return shared;
  }

 private:
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  std::unordered_map<std::string, SharedString, Hash, std::equal_to<>> map_;
};

// Prefix bindings in scope, innermost first per prefix. The default
// namespace is the empty prefix; a null URI is an empty declaration.
class NamespaceScope {
 public:
  void bind(std::string_view prefix, SharedString uri) {
    auto [it, inserted] = innermost_.try_emplace(prefix, -1);
    bindings_.push_back({prefix, std::move(uri), it->second});
    it->second = static_cast<std::int32_t>(bindings_.size() - 1);
  }
  std::size_t mark() const { return bindings_.size(); }
  void pop_to(std::size_t mark) {
    while (bindings_.size() > mark) {
      innermost_[bindings_.back().prefix] = bindings_.back().prev;
      bindings_.pop_back();
    }
  }
  // The URI bound to a prefix, or null when undeclared or declared empty.
  const SharedString* lookup(std::string_view prefix) const {
    if (bindings_.size() <= scan_limit) {
      // The usual few bindings: a scan from the innermost beats hashing.
      for (std::size_t i = bindings_.size(); i-- > 0;) {
        if (bindings_[i].prefix == prefix) return bindings_[i].uri ? &bindings_[i].uri : nullptr;
      }
      return nullptr;
    }
    auto it = innermost_.find(prefix);
    if (it == innermost_.end() || it->second < 0) return nullptr;
    const SharedString& uri = bindings_[static_cast<std::size_t>(it->second)].uri;
    return uri ? &uri : nullptr;
  }

 private:
  static constexpr std::size_t scan_limit = 16;
  struct Binding {
    std::string_view prefix;
    SharedString uri;
    std::int32_t prev;
  };
  std::vector<Binding> bindings_;
  std::unordered_map<std::string_view, std::int32_t> innermost_;
};

// The namespace of a qualified name's prefix by the element rules; an
// empty prefix (a name that starts with ':') is never bound.
SharedString prefix_namespace(const NamespaceScope& scope, std::string_view prefix) {
  if (prefix.empty()) return nullptr;
  const SharedString* uri = scope.lookup(prefix);
  return uri ? *uri : nullptr;
}

void append_utf8_name(std::string& out, std::string_view bytes, bool known_valid) {
  // `out` is a fresh, empty string.
  if (known_valid) {
    out.append(bytes);
  } else {
    out.reserve(bytes.size());
    append_sanitized_utf8(out, bytes);
  }
}

std::vector<std::string_view> split_unicode_whitespace(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t pos = 0, start = std::string_view::npos;
  while (pos < text.size()) {
    const std::size_t at = pos;
    const char32_t cp = next_utf8_char(text, pos);
    if (kolvex::is_white_space(cp)) {
      if (start != std::string_view::npos) tokens.push_back(text.substr(start, at - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = at;
    }
  }
  if (start != std::string_view::npos) tokens.push_back(text.substr(start));
  return tokens;
}

// Replaces each prefix of a Requires value by its namespace URI, so that the
// choice can be made after the declarations are gone.
std::string resolve_mc_requires(std::string_view value, const NamespaceScope& scope) {
  std::string out;
  for (std::string_view token : split_unicode_whitespace(value)) {
    if (!out.empty()) out += ' ';
    const std::string_view prefix = token.substr(0, token.find(':'));
    if (SharedString uri = prefix_namespace(scope, prefix))
      out += *uri;  // interned strings are already sanitised and folded
    else
      out += token;
  }
  return out;
}

// The open elements and the children of each, outermost first. Nodes sit
// in fixed blocks, so a long child list grows without moving what it
// already holds and an open element stays where it was built; each child
// list is moved once, into an exactly sized vector, when its element
// closes. Blocks stay for the whole parse and their slots are reused.
class PendingNodes {
 public:
  std::size_t size() const { return size_; }
  XmlNode& back() { return at(size_ - 1); }
  XmlNode& operator[](std::size_t i) { return at(i); }

  // Appends an empty node of the given kind and returns it.
  XmlNode& push(XmlNode::Kind kind) {
    if (size_ == blocks_.size() * block_nodes) blocks_.push_back(std::make_unique<XmlNode[]>(block_nodes));
    XmlNode& node = at(size_++);
    // A reused slot holds what was moved out of it: make it empty for sure.
    node.kind = kind;
    node.name.clear();
    node.attributes.clear();
    node.children.clear();
    node.ns.reset();
    return node;
  }

  // Drops the nodes from `start` on; their slots are reused.
  void truncate(std::size_t start) { size_ = start; }

  // Moves the nodes from `start` on into `out` and drops them here. `out`
  // may be a node held here before `start`.
  void move_into(std::size_t start, std::vector<XmlNode>& out) {
    out.reserve(out.size() + (size_ - start));
    for (std::size_t i = start; i < size_;) {
      XmlNode* block = blocks_[i / block_nodes].get();
      const std::size_t first = i % block_nodes;
      const std::size_t count = std::min(block_nodes - first, size_ - i);
      for (XmlNode* node = block + first; node != block + first + count; ++node) out.push_back(std::move(*node));
      i += count;
    }
    size_ = start;
  }

 private:
  static constexpr std::size_t block_nodes = 256;
  XmlNode& at(std::size_t i) { return blocks_[i / block_nodes][i % block_nodes]; }

  std::vector<std::unique_ptr<XmlNode[]>> blocks_;
  std::size_t size_ = 0;
};

// An open element: its node in PendingNodes, its children right after it.
struct Frame {
  std::size_t element;
  std::size_t scope_mark;
};

class TreeBuilder {
 public:
  TreeBuilder(bool valid_utf8, EntityNames names, std::size_t hook_depth, const XmlElementHook* hook)
      : valid_utf8_(valid_utf8), names_(names), hook_depth_(hook_depth), hook_(hook) {
    scope_.bind("xml", interner_.intern_namespace(ns::xml));
    scope_.bind("xmlns", interner_.intern_namespace(ns::xmlns));
  }

  Result<XmlNode> run(std::string_view text) {
    XmlTokenizer tokenizer(text);
    XmlEvent ev;
    for (;;) {
      if (!tokenizer.next(ev)) return malformed(tokenizer.error());
      switch (ev.kind) {
        case XmlEventKind::StartTag:
          if (open_.size() >= limits::max_xml_depth)
            return unexpected(ConvertError::resource_limit(
                limits::name::max_xml_depth, "element nesting exceeds " + std::to_string(limits::max_xml_depth)));
          TRY(count_node());
          TRY(xml_open_element(ev.name, tokenizer.attributes(), false));
          break;
        case XmlEventKind::EmptyTag:
          TRY(count_node());
          TRY(xml_open_element(ev.name, tokenizer.attributes(), true));
          break;
        case XmlEventKind::EndTag:
          if (!open_.empty()) close_element();
          break;
        case XmlEventKind::Text:
        case XmlEventKind::CData:
          TRY(count_node());
          append_text(text_target(), ev.name);
          break;
        case XmlEventKind::Reference: {
          TRY(count_node());
          std::string& target = text_target();
          if (valid_utf8_ || is_valid_utf8(ev.name))
            append_text_reference(target, ev.name, names_);
          else
            append_text_reference(target, sanitize_utf8(ev.name), names_);
          break;
        }
        case XmlEventKind::End: {
          while (!open_.empty()) close_element();
          XmlNode root = XmlNode::element(std::string());
          pending_.move_into(0, root.children);
          return root;
        }
      }
    }
  }

 private:
  static kolvex::Unexpected<ConvertError> malformed(std::string_view description) {
    return unexpected(malformed_error_no_part("unparseable xml: " + std::string(description)));
  }

  Result<void> count_node() {
    if (++nodes_ > limits::max_xml_nodes) [[unlikely]]
      return node_limit();
    return {};
  }
  [[gnu::cold, gnu::noinline]] static kolvex::Unexpected<ConvertError> node_limit() {
    return unexpected(ConvertError::resource_limit(
        limits::name::max_xml_nodes, "part exceeds " + std::to_string(limits::max_xml_nodes) + " xml nodes"));
  }

  std::size_t current_start() const { return open_.empty() ? 0 : open_.back().element + 1; }

  // The text of the last node when it is a Text node, else a new Text node
  // (xml_append_text).
  std::string& text_target() {
    if (pending_.size() > current_start() && pending_.back().is_text()) return pending_.back().name;
    return pending_.push(XmlNode::Kind::Text).name;
  }

  void append_text(std::string& target, std::string_view bytes) const {
    if (valid_utf8_)
      target.append(bytes);
    else
      append_sanitized_utf8(target, bytes);
  }

  void close_element() {
    const Frame f = open_.back();
    open_.pop_back();
    pending_.move_into(f.element + 1, pending_[f.element].children);
    scope_.pop_to(f.scope_mark);
    offer_to_hook(f.element);
  }

  // Hands a complete element at the hook's depth to the hook; open_ holds
  // its ancestors.
  void offer_to_hook(std::size_t index) {
    if (!hook_ || open_.size() + 1 != hook_depth_) return;
    ancestors_.clear();
    for (const Frame& frame : open_) ancestors_.push_back(&pending_[frame.element]);
    const std::size_t top = open_.empty() ? index : open_.front().element;
    if ((*hook_)(XmlStreamedElement{pending_[index], ancestors_, top})) pending_.truncate(index);
  }

  Result<void> declare(std::string_view prefix, std::string_view raw_value) {
    const std::string value = decode_attribute_value(raw_value, valid_utf8_);
    if (prefix == "xmlns") return malformed("the prefix xmlns cannot be declared");
    if (prefix == "xml" && value != ns::xml) return malformed("the prefix xml is bound to another namespace");
    if (prefix != "xml" && value == ns::xml) return malformed("the xml namespace is bound to another prefix");
    if (value == ns::xmlns) return malformed("the xmlns namespace cannot be bound");
    scope_.bind(prefix, value.empty() ? nullptr : interner_.intern_namespace(value));
    return {};
  }

  // Builds an element from its tag (xml_open_element); a start tag pushes
  // it, an empty-element tag appends it to the current children.
  Result<void> xml_open_element(std::string_view qname, const std::vector<XmlRawAttribute>& raw, bool empty) {
    const std::size_t mark = scope_.mark();
    std::size_t plain = 0;
    for (const auto& a : raw) {
      if (a.qname == "xmlns") {
        TRY(declare("", a.value));
      } else if (a.qname.starts_with("xmlns:")) {
        if (a.qname.size() > 6) TRY(declare(a.qname.substr(6), a.value));
      } else {
        ++plain;
      }
    }
    const std::size_t index = pending_.size();
    XmlNode& el = pending_.push(XmlNode::Kind::Element);
    const std::size_t colon = qname.find(':');
    if (colon == std::string_view::npos) {
      append_utf8_name(el.name, qname, valid_utf8_);
      if (const SharedString* dflt = scope_.lookup("")) el.ns = *dflt;
    } else {
      append_utf8_name(el.name, qname.substr(colon + 1), valid_utf8_);
      el.ns = prefix_namespace(scope_, qname.substr(0, colon));
    }
    el.attributes.reserve(plain);
    for (const auto& a : raw) {
      if (a.qname == "xmlns" || a.qname.starts_with("xmlns:")) continue;
      XmlAttribute& attr = el.attributes.emplace_back();
      const std::size_t c = a.qname.find(':');
      if (c == std::string_view::npos) {
        append_utf8_name(attr.name, a.qname, valid_utf8_);
      } else {
        append_utf8_name(attr.name, a.qname.substr(c + 1), valid_utf8_);
        attr.ns = prefix_namespace(scope_, a.qname.substr(0, c));
      }
      attr.value = decode_attribute_value(a.value, valid_utf8_);
    }
    if (el.name == "Choice" && el.ns && *el.ns == ns::markup_compatibility) {
      for (auto& attr : el.attributes) {
        if (attr.name == "Requires") {
          attr.value = resolve_mc_requires(attr.value, scope_);
          break;
        }
      }
    }
    if (empty) {
      scope_.pop_to(mark);
      offer_to_hook(index);
    } else
      open_.push_back(Frame{index, mark});
    return {};
  }

  bool valid_utf8_;
  EntityNames names_;
  std::size_t hook_depth_;
  const XmlElementHook* hook_;
  std::vector<const XmlNode*> ancestors_;
  NamespaceInterner interner_;
  NamespaceScope scope_;
  std::vector<Frame> open_;
  PendingNodes pending_;
  std::uint64_t nodes_ = 0;
};

}  // namespace

std::optional<std::string> strict_to_transitional_namespace(std::string_view uri) {
  if (uri.size() <= ns::strict_base.size() - 1 || !uri.starts_with(ns::strict_base)) return std::nullopt;
  const std::string_view rest = uri.substr(ns::strict_base.size());
  const std::size_t slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::string out;
  out.reserve(uri.size() + 16);
  out += ns::transitional_base;
  out += rest.substr(0, slash);
  out += "/2006/";
  out += rest.substr(slash + 1);
  return out;
}

Result<XmlNode> parse_xml(std::span<const std::uint8_t> bytes) {
  const DecodedInput input = choose_encoding(bytes);
  TreeBuilder builder(input.valid_utf8, EntityNames::Common, 0, nullptr);
  return builder.run(input.text);
}

Result<XmlNode> parse_xhtml(std::span<const std::uint8_t> bytes) {
  const DecodedInput input = choose_encoding(bytes);
  TreeBuilder builder(input.valid_utf8, EntityNames::Xhtml, 0, nullptr);
  return builder.run(input.text);
}

Result<XmlNode> parse_xml_streamed(std::span<const std::uint8_t> bytes, std::size_t depth,
                                   const XmlElementHook& hook) {
  const DecodedInput input = choose_encoding(bytes);
  TreeBuilder builder(input.valid_utf8, EntityNames::Common, depth, hook ? &hook : nullptr);
  return builder.run(input.text);
}

}  // namespace converter
