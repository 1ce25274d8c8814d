#pragma once
// Footnotes and endnotes: where their references stand in the text and
// which stretch of the text each one holds.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/bytes.h"
#include "formats/doc/doc_text.h"
#include "formats/doc/fib.h"

namespace converter {

struct DocNote {
  std::string id;  // fn0, fn1, ..., en0, ...
  std::size_t start = 0;
  std::size_t end = 0;
  bool endnote = false;
};

// Fills note_refs (text index of each reference -> note id) and returns the
// notes with text, footnotes first.
std::vector<DocNote> doc_collect_notes(const DocFib& fib, ByteView table, const DocText& text,
                                       std::unordered_map<std::size_t, std::string>& note_refs);

}  // namespace converter
