/*
 * The document tree is built from nested value types. Document holds blocks, footnotes and assets;
 * blocks hold inlines, or further blocks through vector members. The forward-declared Block and
 * Inline make these recursive vectors possible. Inline and Block derive from their variants and
 * expose variant() for std::visit and comparison. Equality is deep everywhere. Where a member is a
 * vector of a type still incomplete at its struct, the operator is declared in the struct and
 * defined after that type is complete. Images point into the assets by index, and covered table
 * slots point to their spanning cell by grid position.
 */
#pragma once
// The converter's document model: the only contract between the readers and
// the Markdown writer. Plain owned values, no identifiers, no back references.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/bytes.h"

namespace converter {

using namespace kolvex;

// These declarations let Link, ListItem, TableCell and Quote hold vectors of the recursive types
// before those types are defined.
struct Block;
struct Inline;

// ---- inline level ----

struct LinkTarget {
  enum class Kind : std::uint8_t { Url = 0, Relative = 1, Internal = 2 };
  Kind kind = Kind::Url;
  std::string value;

  // The factories keep kind and value paired, so callers never build a target with a mismatched
  // kind.
  static LinkTarget url(std::string v) { return {Kind::Url, std::move(v)}; }
  static LinkTarget relative(std::string v) { return {Kind::Relative, std::move(v)}; }
  static LinkTarget internal(std::string v) { return {Kind::Internal, std::move(v)}; }
  // Two targets are equal only when both their kind and their value match.
  bool operator==(const LinkTarget&) const = default;
};

struct ImageSource {
  enum class Kind : std::uint8_t { Url = 0, Asset = 1 };
  Kind kind = Kind::Url;
  std::string url;        // Kind::Url
  // Both url and asset take part in the defaulted equality, so each factory leaves the field its
  // kind does not use at its default.
  std::size_t asset = 0;  // Kind::Asset: index into Document::assets

  static ImageSource from_url(std::string u) { return {Kind::Url, std::move(u), 0}; }
  static ImageSource from_asset(std::size_t i) { return {Kind::Asset, {}, i}; }
  bool operator==(const ImageSource&) const = default;
};

struct Text {
  std::string text;
  bool bold = false;
  bool italic = false;
  bool strike = false;
  bool code = false;
  bool operator==(const Text&) const = default;
};

struct Link {
  LinkTarget target;
  std::vector<Inline> content;
  // This is only declared here and defined once Inline is complete, because comparing a
  // vector<Inline> needs the full type.
  bool operator==(const Link&) const;
};

struct Image {
  std::string alt;
  std::optional<ImageSource> src;
  bool operator==(const Image&) const = default;
};

struct Bookmark {
  std::string name;
  bool operator==(const Bookmark&) const = default;
};

struct FootnoteRef {
  std::string id;
  bool operator==(const FootnoteRef&) const = default;
};

struct LineBreak {
  bool operator==(const LineBreak&) const = default;
};

struct Math {
  std::string latex;
  bool operator==(const Math&) const = default;
};

struct Checkbox {
  bool checked = false;
  bool operator==(const Checkbox&) const = default;
};

using InlineVariant = std::variant<Text, Link, Image, Bookmark, FootnoteRef, LineBreak, Math, Checkbox>;

struct Inline : InlineVariant {
  using InlineVariant::InlineVariant;
  using InlineVariant::operator=;
  // Returning the base lets std::visit and std::variant's operator== work on a std::variant and
  // not on the derived type.
  const InlineVariant& variant() const { return *this; }
  InlineVariant& variant() { return *this; }
  // Values holding different alternatives are unequal; values holding the same alternative compare
  // with that type's operator==.
  bool operator==(const Inline& o) const { return variant() == o.variant(); }
};

inline bool Link::operator==(const Link& o) const { return target == o.target && content == o.content; }

enum class InlineMode : std::uint8_t { Body = 0, Heading = 1, Cell = 2 };

// ---- block level ----

enum class ListStyle : std::uint8_t {
  Bullet = 0,
  Decimal = 1,
  LowerAlpha = 2,
  UpperAlpha = 3,
  LowerRoman = 4,
  UpperRoman = 5,
};

struct ListItem {
  std::vector<Block> blocks;
  std::optional<std::string> label;  // explicit marker text replacing the numbering
  bool operator==(const ListItem&) const;
};

// One grid slot: a content cell, or a slot covered by the span of the cell at
// (origin_row, origin_col).
struct TableCell {
  std::vector<Block> content;
  std::uint32_t col_span = 1;
  std::uint32_t row_span = 1;
  bool covered = false;
  // Only covered_slot sets these two fields; a content cell keeps both at 0.
  std::size_t origin_row = 0;
  std::size_t origin_col = 0;

  static TableCell covered_slot(std::size_t row, std::size_t col);
  bool operator==(const TableCell&) const;
};

using TableRow = std::vector<TableCell>;

struct Heading {
  std::vector<Inline> content;
  std::optional<std::string> anchor;
  std::uint8_t level = 1;
  bool operator==(const Heading&) const = default;
};

struct Paragraph {
  std::vector<Inline> content;
  bool operator==(const Paragraph&) const = default;
};

struct List {
  std::vector<ListItem> items;
  std::uint64_t start = 1;
  ListStyle style = ListStyle::Bullet;
  bool operator==(const List&) const = default;
};

struct Table {
  std::vector<TableRow> rows;
  std::size_t header_rows = 0;
  bool unwrap_single_cell = false;
  bool operator==(const Table&) const = default;
};

struct Quote {
  std::vector<Block> blocks;
  bool operator==(const Quote&) const;
};

struct Code {
  std::string text;
  std::optional<std::string> language;
  bool operator==(const Code&) const = default;
};

struct ThematicBreak {
  bool operator==(const ThematicBreak&) const = default;
};

struct DisplayMath {
  std::string latex;
  bool operator==(const DisplayMath&) const = default;
};

using BlockVariant = std::variant<Heading, Paragraph, List, Table, Quote, Code, ThematicBreak, DisplayMath>;

struct Block : BlockVariant {
  using BlockVariant::BlockVariant;
  using BlockVariant::operator=;
  const BlockVariant& variant() const { return *this; }
  BlockVariant& variant() { return *this; }
  bool operator==(const Block& o) const { return variant() == o.variant(); }
};

// ListItem and Quote hold vectors of Block, so their comparisons must come after Block is
// complete.
inline bool ListItem::operator==(const ListItem& o) const { return blocks == o.blocks && label == o.label; }
inline bool Quote::operator==(const Quote& o) const { return blocks == o.blocks; }
// A covered slot has both spans at 0 and empty content; the zero spans alone make it unequal to
// every content cell, whose spans are at least 1 by default.
inline TableCell TableCell::covered_slot(std::size_t row, std::size_t col) {
  TableCell c;
  c.col_span = 0;
  c.row_span = 0;
  c.covered = true;
  c.origin_row = row;
  c.origin_col = col;
  return c;
}
// This is written out member by member at a point where Block is complete, since content is a
// vector<Block>.
inline bool TableCell::operator==(const TableCell& o) const {
  return content == o.content && col_span == o.col_span && row_span == o.row_span && covered == o.covered &&
         origin_row == o.origin_row && origin_col == o.origin_col;
}

// ---- document ----

struct Footnote {
  std::string id;
  std::vector<Block> blocks;
  bool endnote = false;
  bool operator==(const Footnote&) const = default;
};

struct Asset {
  std::string mime;
  std::string name;
  SharedBytes data;  // never null once stored; compared by content
  std::size_t index = 0;
  bool operator==(const Asset& o) const {
    // Two assets match when they share one buffer (or both are null), or else when the bytes are
    // equal; a null buffer never equals a non-null one.
    const bool same_data = data == o.data || (data && o.data && *data == *o.data);
    return mime == o.mime && name == o.name && same_data && index == o.index;
  }
};

struct Document {
  std::vector<Block> blocks;
  std::vector<Footnote> footnotes;
  std::vector<Asset> assets;
};

}  // namespace converter
