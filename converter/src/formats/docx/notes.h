#pragma once
// Footnotes and endnotes parts.

#include <string>
#include <vector>

#include "convert_error.h"
#include "formats/docx/context.h"
#include "model/document.h"

namespace converter {

struct DocxNoteKind {
  std::string_view top_element;  // w:footnotes or w:endnotes
  std::string_view item_element;  // w:footnote or w:endnote
  std::string_view id_prefix;     // "fn" or "en"
  bool endnote = false;
};

inline constexpr DocxNoteKind docx_footnote_kind{"footnotes", "footnote", "fn", false};
inline constexpr DocxNoteKind docx_endnote_kind{"endnotes", "endnote", "en", true};

// Reads every note of one notes part; a missing or unreadable part adds
// nothing. `shared` supplies the styles, numbering, counters and store.
Result<void> docx_read_notes(const DocxContext& shared, const std::string& path, const DocxNoteKind& kind,
                             std::vector<Footnote>& out);

}  // namespace converter
