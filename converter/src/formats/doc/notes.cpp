#include "formats/doc/notes.h"

namespace converter {

std::vector<DocNote> doc_collect_notes(const DocFib& fib, ByteView table, const DocText& text,
                                       std::unordered_map<std::size_t, std::string>& note_refs) {
  struct Kind {
    const char* prefix;
    std::uint32_t ref_plc;
    std::uint32_t text_plc;
    std::uint64_t base;
    bool endnote;
  };
  const Kind kinds[] = {{"fn", fib::plcffnd_ref, fib::plcffnd_txt, fib.footnote_base, false},
                        {"en", fib::plcfend_ref, fib::plcfend_txt, fib.endnote_base, true}};
  std::vector<DocNote> notes;
  for (const Kind& kind : kinds) {
    const DocPlcCps refs = doc_read_plc_cps(fib, table, kind.ref_plc, 2);
    const DocPlcCps texts = doc_read_plc_cps(fib, table, kind.text_plc, 0);
    for (std::size_t i = 0; i < refs.count; ++i) {
      std::string id = kind.prefix + std::to_string(i);
      if (i + 1 < texts.cps.size()) {
        const std::size_t start = text.index_at_cp(std::uint64_t{texts.cps[i]} + kind.base);
        const std::size_t end = text.index_at_cp(std::uint64_t{texts.cps[i + 1]} + kind.base);
        notes.push_back({id, start, end, kind.endnote});
      }
      note_refs[text.index_at_cp(refs.cps[i])] = std::move(id);
    }
  }
  return notes;
}

}  // namespace converter
