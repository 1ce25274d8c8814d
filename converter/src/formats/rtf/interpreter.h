#pragma once
// The RTF body: one pass over the tokens with a stack of group states,
// building the paragraphs, tables, lists, notes, pictures and math.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/bytes.h"
#include "base/text/encoding.h"
#include "builders/assets.h"
#include "builders/block_style.h"
#include "builders/grid_tables.h"
#include "builders/list_nesting.h"
#include "containers/xml/xml_node.h"
#include "convert_error.h"
#include "formats/rtf/encodings.h"
#include "formats/rtf/lexer.h"
#include "formats/rtf/list_tables.h"
#include "formats/rtf/style_sheet.h"
#include "model/document.h"
#include "model/inlines.h"
#include "model/output_budget.h"

namespace converter {

// Real files nest fewer than 20 groups; the limit keeps the group stack,
// the math tree and every walk over it shallow.
inline constexpr std::size_t rtf_max_group_depth = 256;
// Table builders exist for depths 1 to 9: \itap stops at 8, and a cell of
// depth 8 may still finish a table one level deeper.
inline constexpr std::uint32_t rtf_max_itap = 8;

// What the passes before the body read.
struct RtfTables {
  TextEncoding default_encoding;
  std::unordered_map<std::int32_t, TextEncoding> fonts;
  std::unordered_map<std::int32_t, RtfResolvedStyle> styles;
  std::unordered_map<std::int32_t, RtfListDefinition> lists;
};

enum class RtfDestination : std::uint8_t { Normal, ListText, FieldInstruction, Bookmark, Picture, Math };
enum class RtfFlow : std::uint8_t { Body, Footnote };

// What "{" saves and "}" restores.
struct RtfGroupState {
  std::optional<std::int32_t> font;
  std::optional<std::int32_t> ls;
  std::uint32_t itap = 1;
  std::uint32_t ilvl = 0;
  bool bold = false;
  bool italic = false;
  bool strike = false;
  bool code = false;
  TextFlags style_flags{};
  std::uint32_t uc = 1;
  std::optional<std::uint8_t> heading;
  bool in_table = false;
  bool skip = false;
  bool math_picture = false;  // inside \mmathPict: the equation's stand-in, never read
  BlockStyle block_style = BlockStyle::None;
  RtfFlow flow = RtfFlow::Body;
  RtfDestination destination = RtfDestination::Normal;
  std::uint8_t pn = 255;  // 255 none, 0 bullet, 1 numbered
};

struct RtfMerge {
  bool hmerge_first = false;
  bool hmerge_continue = false;
  bool vmerge_first = false;
  bool vmerge_continue = false;
};

struct RtfTableBuilder {
  std::vector<GridRow> rows;
  std::vector<std::pair<std::int64_t, RtfMerge>> cell_defs;
  std::vector<GridCell> cells;
  std::size_t next_def = 0;
  RtfMerge pending_merge;
  bool header = false;
};

// Index d - 1 holds nesting depth d.
struct RtfTableStack {
  std::vector<RtfTableBuilder> builders;
  std::vector<std::vector<Block>> cell_blocks;
  std::vector<BlockStyleGrouper> cell_groups;
};

struct RtfFieldFrame {
  std::string instruction;
  std::size_t depth = 0;
  std::size_t run_start = 0;
};

struct RtfFootnoteFrame {
  std::size_t depth = 0;
  std::size_t run_start = 0;
  bool endnote = false;
};

struct RtfPicture {
  std::vector<std::uint8_t> hex;
  std::optional<RtfRange> binary;
  std::size_t depth = 0;
  std::string mime;  // empty: the picture is dropped
  std::string extension;
};

// One open math group. A group without an element name of its own puts its
// children straight into the nearest named group below it (its host), from
// `start` on, so that closing it moves nothing; a name that comes later
// takes them out again.
struct RtfMathFrame {
  std::size_t depth = 0;
  XmlNode element;
  bool named = true;
  std::size_t host = 0;
  std::size_t start = 0;
};

struct RtfMathBuilder {
  std::vector<RtfMathFrame> stack;  // the first is the root
  std::size_t mmath_depth = 0;
  std::uint64_t nodes = 0;
};

struct RtfCounterSlot {
  std::uint64_t number = 0;
  bool started = false;
};
using RtfCounters = std::unordered_map<std::int32_t, std::array<RtfCounterSlot, 9>>;

// The list key of old-style \pn numbering.
inline constexpr std::int32_t rtf_pn_key = 2147483647;

struct RtfInterpreter {
  RtfInterpreter(ByteView input, const RtfTables& tables, OutputBudget& budget);

  ByteView input;
  const RtfTables& tables;
  OutputBudget& budget;
  RtfLexer lexer;
  std::vector<RtfGroupState> stack;
  RtfGroupState group;
  std::vector<std::uint8_t> pending;
  std::optional<std::uint16_t> pending_high;
  std::uint32_t fallback_skip = 0;
  std::vector<Inline> runs;
  std::vector<Block> blocks;
  BlockStyleGrouper grouper;
  std::vector<PendingListItem> list_items;
  RtfTableStack table_stack;
  std::vector<RtfFieldFrame> fields;
  std::vector<RtfFootnoteFrame> footnote_frames;
  std::vector<Footnote> footnotes;
  std::string bookmark;
  std::optional<std::string> list_text;
  std::optional<RtfPicture> picture;
  std::optional<RtfMathBuilder> math;
  bool display_math = false;
  RtfCounters counters;
  AssetStore assets;
  RtfDecoders decoders;
  SharedString math_ns;

  std::size_t depth() const { return stack.size(); }
};

// Runs over the whole input; the body's last paragraph is ended.
Result<void> rtf_interpret(RtfInterpreter& st);

// Decodes the pending bytes in the current font's encoding and routes them.
void rtf_flush_text(RtfInterpreter& st);
// Routes decoded text by destination.
void rtf_append_text(RtfInterpreter& st, std::string_view text);

// Paragraph emission.
Result<void> rtf_flush_paragraph(RtfInterpreter& st);
// Takes the runs of the paragraph or cell being made, links flattened.
std::vector<Inline> rtf_take_runs(RtfInterpreter& st);
std::uint64_t rtf_next_list_number(RtfCounters& counters, std::int32_t key, std::uint32_t level, std::uint64_t start);

// Tables.
RtfTableBuilder& rtf_table_builder(RtfTableStack& stack, std::size_t d);
void rtf_add_cell_cellx(RtfTableStack& stack, std::size_t d, std::int64_t value);
void rtf_add_cell_paragraph(RtfTableStack& stack, std::size_t d, BlockStyle style, std::vector<Inline> runs);
Result<void> rtf_finish_cell(RtfInterpreter& st, std::size_t d);
Result<void> rtf_finish_row(RtfInterpreter& st, std::size_t d);
Result<std::optional<Block>> rtf_finish_table(RtfTableStack& stack, std::size_t d);
Result<void> rtf_finish_nested_table(RtfTableStack& stack, std::size_t d);
Result<void> rtf_finish_top_table(RtfInterpreter& st);
// Everything still open at the end of the input, deepest first.
Result<void> rtf_finish_open_tables(RtfInterpreter& st);

// Math.
// The element name of an Office math word ("mf" gives "f"), or nothing.
std::optional<std::string_view> rtf_math_word(std::string_view word);
void rtf_open_math(RtfInterpreter& st);
Result<void> rtf_math_group_open(RtfInterpreter& st);
Result<void> rtf_math_word_seen(RtfInterpreter& st, std::string_view element, std::optional<std::int32_t> param);
void rtf_math_text(RtfInterpreter& st, std::string_view text);
void rtf_close_math_elements(RtfMathBuilder& builder, std::size_t depth);
void rtf_math_to_latex(RtfInterpreter& st);

}  // namespace converter
