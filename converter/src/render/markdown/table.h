#pragma once
// Pipe tables: every cell on one line, block boundaries inside a cell shown
// as <br>, spans written as empty cells.

#include <string>
#include <vector>

#include "model/document.h"
#include "render/markdown/render_context.h"

namespace converter {

namespace md {

// Collects the one-line pieces of a cell, parted by sep.
struct PieceSink {
  std::string& buf;
  std::string_view sep;
  std::size_t count = 0;

  struct Mark {
    std::size_t size;
  };
  // Opens a piece: writes the separator when a piece came before.
  Mark begin() {
    Mark m{buf.size()};
    if (count > 0) buf += sep;
    return m;
  }
  void commit() { ++count; }
  void rollback(Mark m) { buf.resize(m.size); }
};

// Appends the table; false (and out unchanged) when it writes nothing.
bool render_table(const Table& table, RenderState& st, std::string& out);
// Appends the one-line text of a content cell.
void render_table_cell(const std::vector<Block>& content, RenderState& st, std::string& out);
// Appends the one-line text of a cell holding one paragraph of one plain
// text, the same as render_table_cell writes for it.
void render_text_cell(std::string_view text, RenderState& st, std::string& out);
void flatten_cell_block(const Block& block, RenderState& st, PieceSink& sink);

}  // namespace md

std::string render_table_cell(const std::vector<Block>& content, const RenderContext& ctx);

}  // namespace converter
