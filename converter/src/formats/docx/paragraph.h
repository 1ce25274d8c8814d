#pragma once
// What one w:p is (heading, list entry, quote or code, plain) and its
// content.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "convert_error.h"
#include "formats/docx/context.h"
#include "formats/docx/inline_builder.h"
#include "model/document.h"
#include "builders/block_style.h"
#include "containers/xml/xml_node.h"

namespace converter {

struct DocxParagraphKind {
  enum class Tag : std::uint8_t { Heading, ListEntry, Styled, Plain };
  Tag tag = Tag::Plain;
  std::optional<std::string> label;  // Heading, ListEntry
  TextFlags base_flags{};            // the runs' base; a heading clears it from its text
  std::uint8_t level = 0;            // Heading
  std::uint64_t list_id = 0;         // ListEntry
  ListStyle style = ListStyle::Bullet;  // ListEntry
  std::uint64_t list_level = 0;      // ListEntry, unclamped
  std::uint64_t number = 0;          // ListEntry
  BlockStyle block_style = BlockStyle::None;  // Styled
};

struct DocxParagraph {
  DocxParagraphKind kind;
  std::vector<ParagraphPiece> pieces;
};

// Advances the list counters for numbered paragraphs, also for headings.
Result<DocxParagraph> docx_paragraph(const XmlNode& p, DocxContext& context);

}  // namespace converter
