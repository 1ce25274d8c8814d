// The LibreOffice matrix (fixtures/matrix/, made by make_matrix.py there):
// shapes of prose and typed lists, each set in five styles, every source
// paragraph listed in order in the cell's .expect file. The Markdown is read
// back with cmark-gfm and each paragraph looked up among its blocks, in
// order: "whole" when its text lies inside one block, "exact" when that
// block holds nothing else, "own line" when a line of the block is the
// paragraph. A list item's leading mark is left out on both sides where
// CommonMark may take it into the list. The targets: every paragraph whole,
// every item on a line of its own, a CommonMark-marked item exact, and in
// the spaced styles every paragraph, heading and quote exact too.
// matrix/known_misses.tsv lists the paragraphs allowed to miss for now.
#include <gtest/gtest.h>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/fixture_markdown.h"

namespace morvath {
namespace {

const std::string matrix_dir = std::string(KOLVEX_SOURCE_DIR) + "/pdf-morvath/tests/markdown/fixtures/matrix/";

std::string fold(const std::string& s) {
  std::istringstream in(s);
  std::string word, out;
  while (in >> word) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The marks CommonMark takes into a list, and the typed bullet a writer
// may turn into one.
std::string without_mark(const std::string& s) {
  static const std::regex mark("^([0-9]{1,9}[.)]|[-*+]|\xE2\x80\xA2) ");
  return std::regex_replace(s, mark, "", std::regex_constants::format_first_only);
}

void inline_text(cmark_node* node, std::string& out) {
  for (cmark_node* c = cmark_node_first_child(node); c; c = cmark_node_next(c)) {
    switch (cmark_node_get_type(c)) {
      case CMARK_NODE_TEXT:
      case CMARK_NODE_CODE: out += cmark_node_get_literal(c); break;
      case CMARK_NODE_SOFTBREAK:
      case CMARK_NODE_LINEBREAK: out += '\n'; break;
      case CMARK_NODE_HTML_INLINE: break;
      default: inline_text(c, out);
    }
  }
}

// Paragraphs, headings, code blocks and table cells in document order, each
// with its own text only, lines kept apart by '\n'. A list item's text is
// its paragraph's.
void collect_blocks(cmark_node* node, std::vector<std::string>& blocks) {
  for (cmark_node* c = cmark_node_first_child(node); c; c = cmark_node_next(c)) {
    const cmark_node_type type = cmark_node_get_type(c);
    const bool cell = std::string_view(cmark_node_get_type_string(c)) == "table_cell";
    if (type == CMARK_NODE_PARAGRAPH || type == CMARK_NODE_HEADING || cell) {
      blocks.emplace_back();
      inline_text(c, blocks.back());
    } else if (type == CMARK_NODE_CODE_BLOCK) {
      blocks.emplace_back(cmark_node_get_literal(c));
    } else {
      collect_blocks(c, blocks);
    }
  }
}

std::vector<std::string> markdown_blocks(const std::string& md) {
  cmark_gfm_core_extensions_ensure_registered();
  const std::unique_ptr<cmark_parser, decltype(&cmark_parser_free)> parser(cmark_parser_new(CMARK_OPT_DEFAULT),
                                                                           cmark_parser_free);
  if (cmark_syntax_extension* table = cmark_find_syntax_extension("table"))
    cmark_parser_attach_syntax_extension(parser.get(), table);
  cmark_parser_feed(parser.get(), md.data(), md.size());
  const std::unique_ptr<cmark_node, decltype(&cmark_node_free)> root(cmark_parser_finish(parser.get()),
                                                                     cmark_node_free);
  std::vector<std::string> blocks;
  collect_blocks(root.get(), blocks);
  return blocks;
}

struct Expected {
  std::string kind, text;
};

enum class Fit { none, whole, own_line, exact };

// How well a paragraph sits in a block: its text, mark left out for items.
Fit fit(const Expected& want, const std::string& block) {
  const bool item = want.kind.rfind("item", 0) == 0;
  const std::string text = item ? without_mark(want.text) : want.text;
  const std::string folded = fold(block);
  if ((item ? without_mark(folded) : folded) == text) return Fit::exact;
  if (folded.find(text) == std::string::npos) return Fit::none;
  std::istringstream lines(block);
  for (std::string line; std::getline(lines, line);)
    if (item && without_mark(fold(line)) == text) return Fit::own_line;
  return Fit::whole;
}

Fit target(const std::string& style, const std::string& kind) {
  if (kind == "item_cm") return Fit::exact;
  if (kind == "item_text") return Fit::own_line;
  return style == "spaced8" || style == "spaced10" ? Fit::exact : Fit::whole;
}

const char* fit_name(Fit f) {
  switch (f) {
    case Fit::none: return "not found in order";
    case Fit::whole: return "whole";
    case Fit::own_line: return "own line";
    case Fit::exact: return "exact";
  }
  return "";
}

struct KnownMiss {
  std::string cell, prefix;
  bool seen = false;
};

// CELL<TAB>TEXT-PREFIX<TAB>reason, under a header line.
std::vector<KnownMiss> known_misses() {
  std::ifstream in(matrix_dir + "known_misses.tsv");
  EXPECT_TRUE(in) << "known_misses.tsv";
  std::vector<KnownMiss> misses;
  std::string line;
  std::getline(in, line);
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    KnownMiss m;
    if (std::getline(fields, m.cell, '\t') && std::getline(fields, m.prefix, '\t')) misses.push_back(m);
  }
  return misses;
}

TEST(LibreOfficeMatrix, ParagraphsAndItemsKeepTheirBlocks) {
  std::vector<std::string> cells;
  for (const auto& entry : std::filesystem::directory_iterator(matrix_dir))
    if (entry.path().extension() == ".expect") cells.push_back(entry.path().stem().string());
  std::sort(cells.begin(), cells.end());
  ASSERT_FALSE(cells.empty()) << "no .expect files in " << matrix_dir;
  std::vector<KnownMiss> known = known_misses();

  for (const std::string& cell : cells) {
    SCOPED_TRACE(cell);
    const std::string style = cell.substr(cell.find("__") + 2);
    std::vector<Expected> paragraphs;
    std::ifstream in(matrix_dir + cell + ".expect");
    for (std::string line; std::getline(in, line);) {
      const std::size_t tab = line.find('\t');
      if (tab != std::string::npos) paragraphs.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    const std::vector<std::string> blocks = markdown_blocks(testing::fixture_markdown("matrix/" + cell + ".pdf"));

    // In order: the best block from the last one matched on, so that a
    // paragraph merged into the one before it is still found there.
    std::size_t at = 0;
    for (const Expected& want : paragraphs) {
      std::size_t hit = blocks.size();
      Fit got = Fit::none;
      for (std::size_t k = at; k < blocks.size() && got != Fit::exact; ++k) {
        const Fit f = fit(want, blocks[k]);
        if (f > got) {
          got = f;
          hit = k;
        }
      }
      if (got != Fit::none) at = got == Fit::exact ? hit + 1 : hit;
      // A split paragraph is shown in the block that holds most of its opening.
      for (std::size_t k = 0, longest = 0; got == Fit::none && k < blocks.size(); ++k) {
        const std::string text = without_mark(want.text), block = fold(blocks[k]);
        std::size_t n = longest + 1;
        while (n <= text.size() && block.find(text.substr(0, n)) != std::string::npos) ++n;
        if (n - 1 > longest) {
          longest = n - 1;
          hit = k;
        }
      }
      const auto listed = std::find_if(known.begin(), known.end(), [&](const KnownMiss& m) {
        return m.cell == cell && want.text.rfind(m.prefix, 0) == 0;
      });
      const Fit wanted = target(style, want.kind);
      if (listed != known.end()) {
        listed->seen = true;
        if (got >= wanted) std::cout << "listed miss now passes: " << cell << ": " << want.text << "\n";
        continue;
      }
      if (got < wanted)
        ADD_FAILURE() << cell << " " << want.kind << ": " << want.text << "\n  wanted " << fit_name(wanted) << ", got "
                      << fit_name(got) << ", in block:\n  " << (hit < blocks.size() ? blocks[hit] : "(none)");
    }
  }
  for (const KnownMiss& m : known)
    if (!m.seen) std::cout << "listed miss matches no paragraph: " << m.cell << ": " << m.prefix << "\n";
}

}  // namespace
}  // namespace morvath
