/*
 * read_doc opens the compound file and reads "WordDocument" and its FIB, rejecting a bad magic or
 * an encrypted file. It then loads the table stream, piece table, decoded text, "Data" stream,
 * both bin tables, styles, list overrides and notes into a DocContext. The main text is built into
 * blocks first, then each note's range. Every view in the context points into the local word,
 * table and data buffers, which stay alive until the document is returned.
 */
#include "formats/doc/reader.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "containers/cfb/cfb_stream.h"
#include "containers/cfb/compound_file.h"
#include "formats/doc/body.h"
#include "formats/doc/context.h"
#include "formats/doc/fib.h"
#include "formats/doc/notes.h"

namespace converter {
namespace {

// The table stream the FIB names, else the other one; empty when neither
// can be read.
Bytes read_table_stream(const CompoundFile& file, const DocFib& fib) {
  // The FIB's choice of table stream is tried first, and the other name serves as a fallback.
  const char* first = fib.which_table_1() ? "1Table" : "0Table";
  const char* second = fib.which_table_1() ? "0Table" : "1Table";
  if (auto t = read_cfb_stream(file, first)) return std::move(*t);
  if (auto t = read_cfb_stream(file, second)) return std::move(*t);
  return {};
}

}  // namespace

Result<Document> read_doc(ByteView bytes) {
  // The output budget is sized from the input length.
  OutputBudget budget = OutputBudget::for_input(bytes.size());
  return read_doc(bytes, budget);
}

Result<Document> read_doc(ByteView bytes, OutputBudget& budget) {
  TRY_ASSIGN(const CompoundFile file, open_ole2_file(bytes));
  TRY_ASSIGN(const Bytes word, read_cfb_stream(file, "WordDocument"));
  const auto fib = doc_read_fib(word);
  if (!fib) return unexpected(malformed_error("WordDocument", "invalid FIB magic"));
  if (fib->encrypted()) return unexpected(ConvertError::encrypted());

  // An unreadable table stream gives an empty buffer here instead of an error.
  const Bytes table = read_table_stream(file, *fib);
  TRY_ASSIGN(DocPieceTable pieces, doc_read_piece_table(*fib, table));

  DocContext ctx;
  ctx.budget = &budget;
  TRY_ASSIGN(ctx.text, doc_decode_text(pieces.pieces, word, doc_code_page(*fib), fib->text_total));
  Bytes data;
  if (auto d = read_cfb_stream(file, "Data")) data = std::move(*d);
  ctx.data = data;
  ctx.chpx_runs = doc_read_bin_table(*fib, table, fib::plcf_bte_chpx, false, data);
  ctx.papx_runs = doc_read_bin_table(*fib, table, fib::plcf_bte_papx, true, data);
  ctx.styles = doc_read_style_sheet(*fib, table);
  ctx.list_overrides = doc_read_list_overrides(*fib, table);
  // Notes are collected from the decoded text before the runs are sorted. They also fill
  // ctx.note_refs, which block building uses.
  const std::vector<DocNote> notes = doc_collect_notes(*fib, table, ctx.text, ctx.note_refs);
  // doc_run_at needs sorted runs, so sorting comes after all reading and before any lookups.
  doc_sort_runs(ctx.chpx_runs);
  doc_sort_runs(ctx.papx_runs);
  ctx.prcs = std::move(pieces.prcs);
  ctx.pieces = std::move(pieces.pieces);

  Document doc;
  // The main text ends at CP ccp_text, converted to an index into the decoded text.
  const std::size_t main_end = ctx.text.index_at_cp(fib->ccp_text);
  TRY_ASSIGN(doc.blocks, doc_build_blocks(ctx, 0, main_end));
  for (const DocNote& note : notes) {
    TRY_ASSIGN(std::vector<Block> blocks, doc_build_blocks(ctx, note.start, note.end));
    doc.footnotes.push_back(Footnote{note.id.text(), std::move(blocks), note.id.endnote});
  }
  // An exhausted budget fails the whole conversion even after every block was built.
  TRY(budget.status());
  doc.assets = std::move(ctx.assets.assets);
  return doc;
}

}  // namespace converter
