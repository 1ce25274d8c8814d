/*
 * Locates footnotes and endnotes. For each kind it reads the reference PLC and the text PLC,
 * records the text index of each reference in note_refs, and turns each note's CP range, shifted
 * by the kind's story base, into a range of decoded characters. Footnotes are handled first, and
 * built_end carries over between the kinds, so the ordering rule spans both.
 */
#include "formats/doc/notes.h"

#include <algorithm>

namespace converter {

std::vector<DocNote> doc_collect_notes(const DocFib& fib, ByteView table, const DocText& text,
                                       std::unordered_map<std::size_t, DocNoteId>& note_refs) {
  struct Kind {
    std::uint32_t ref_plc;
    std::uint32_t text_plc;
    std::uint64_t base;
    bool endnote;
  };
  const Kind kinds[] = {{fib::plcffnd_ref, fib::plcffnd_txt, fib.footnote_base, false},
                        {fib::plcfend_ref, fib::plcfend_txt, fib.endnote_base, true}};
  std::vector<DocNote> notes;
  std::size_t built_end = 0;
  for (const Kind& kind : kinds) {
    const DocPlcCps refs = doc_read_plc_cps(fib, table, kind.ref_plc, 2);
    const DocPlcCps texts = doc_read_plc_cps(fib, table, kind.text_plc, 0);
    for (std::size_t i = 0; i < refs.count; ++i) {
      const DocNoteId id{kind.endnote, static_cast<std::uint32_t>(i)};
      // A second reference at the same index replaces the first.
      note_refs[text.index_at_cp(refs.cps[i])] = id;
      // A reference with no text entry is still recorded but builds no note.
      if (i + 1 >= texts.cps.size()) continue;
      const std::size_t start = text.index_at_cp(std::uint64_t{texts.cps[i]} + kind.base);
      const std::size_t end =
          std::min(text.index_at_cp(std::uint64_t{texts.cps[i + 1]} + kind.base), text.size());
      if (start >= end || start < built_end) continue;
      notes.push_back({id, start, end});
      built_end = end;
    }
  }
  return notes;
}

}  // namespace converter
