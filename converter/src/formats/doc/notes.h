#pragma once
// Footnotes and endnotes: where their references stand in the text and
// which stretch of the text each one holds.

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/bytes.h"
#include "formats/doc/doc_text.h"
#include "formats/doc/fib.h"

namespace converter {

// A note by its kind and its index in that kind's table.
struct DocNoteId {
  bool endnote = false;
  std::uint32_t index = 0;

  std::string text() const { return (endnote ? "en" : "fn") + std::to_string(index); }
};

struct DocNote {
  DocNoteId id;
  std::size_t start = 0;
  std::size_t end = 0;  // cut at the end of the text
};

// Fills note_refs (text index of each reference -> note) and returns the
// notes to build, footnotes first. A note is built only when its text
// starts at or after the end of the last one built: notes are stored in
// order, and overlapping ranges would repeat one text once per note.
std::vector<DocNote> doc_collect_notes(const DocFib& fib, ByteView table, const DocText& text,
                                       std::unordered_map<std::size_t, DocNoteId>& note_refs);

}  // namespace converter
