#pragma once
// One positioned piece of page content: shown text, an image placeholder, a
// link or a form field. Page space: points, y growing upwards.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "extract/shared_text.h"

namespace morvath {

// Where an item comes from; only a link carries a payload, its target URI,
// held apart: a document has millions of items and few links.
class ItemKind {
 public:
  enum class Tag : std::uint8_t { Text, Image, Link, FormField };

  static ItemKind text() { return ItemKind(Tag::Text, {}); }
  static ItemKind image() { return ItemKind(Tag::Image, {}); }
  static ItemKind link(std::string uri) { return ItemKind(Tag::Link, std::move(uri)); }
  static ItemKind form_field() { return ItemKind(Tag::FormField, {}); }

  ItemKind() = default;
  ItemKind(const ItemKind& other)
      : tag_(other.tag_), uri_(other.uri_ ? std::make_unique<std::string>(*other.uri_) : nullptr) {}
  ItemKind(ItemKind&&) noexcept = default;
  ItemKind& operator=(const ItemKind& other) {
    if (this != &other) *this = ItemKind(other);
    return *this;
  }
  ItemKind& operator=(ItemKind&&) noexcept = default;
  ~ItemKind() = default;

  Tag tag() const { return tag_; }
  bool is_text() const { return tag_ == Tag::Text; }
  bool is_image() const { return tag_ == Tag::Image; }
  bool is_link() const { return tag_ == Tag::Link; }
  bool is_form_field() const { return tag_ == Tag::FormField; }
  // Empty unless a link.
  const std::string& uri() const {
    static const std::string none;
    return uri_ ? *uri_ : none;
  }

  friend bool operator==(const ItemKind& a, const ItemKind& b) { return a.tag_ == b.tag_ && a.uri() == b.uri(); }

 private:
  ItemKind(Tag tag, std::string uri)
      : tag_(tag), uri_(uri.empty() ? nullptr : std::make_unique<std::string>(std::move(uri))) {}

  Tag tag_ = Tag::Text;
  std::unique_ptr<std::string> uri_;
};

struct TextItem {
  // Innermost marked-content id when shown; none outside marked content and
  // for items of form runs, links and fields.
  std::optional<std::int64_t> mcid;
  std::string text;
  // The font resource name of the last Tf; empty for other kinds. Shared
  // with the text state that showed it, so long names are stored once.
  SharedText font;
  ItemKind kind;
  // Text: the origin of the string on the raised baseline; others: the
  // left and bottom edges of the box.
  float x = 0;
  float y = 0;
  // Never negative for text; 0 when the font has no widths.
  float width = 0;
  // Text: the advance of its first word (from its first visible character
  // to the white space after it) as drawn; negative where not measured.
  float first_word_width = -1;
  // Text: the font size.
  float height = 0;
  float font_size = 0;
  std::uint32_t page = 0;  // 1-based
  // One bit each, so that the flags share the bytes after `page`: a page
  // holds up to a million items.
  bool is_bold : 1 = false;
  bool is_italic : 1 = false;
  bool is_underlined : 1 = false;
  bool is_strikethrough : 1 = false;
  // A space shown as a string of its own lies between this text and the
  // next item on that side of its baseline: a word break whatever the gap.
  bool space_drawn_left : 1 = false;
  bool space_drawn_right : 1 = false;
};

}  // namespace morvath
