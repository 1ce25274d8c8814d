// Every document fixture of the converter's tests, converted through the
// front door and read back by a CommonMark reader: no indented code block
// (the writer fences code), no list the document model does not hold, and
// the model's headings, code, quotes and rules as blocks of their kind.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "commonmark_reader.h"
#include "containers/officeart/pictures.h"
#include "convert.h"
#include "front/parse_document.h"
#include "render/markdown/blocks.h"
#include "render/markdown/footnotes.h"

namespace {

using namespace converter;

std::vector<std::uint8_t> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A gzip member written with -n: a 10-byte header, raw Deflate, 8 bytes.
std::vector<std::uint8_t> gunzip(const std::vector<std::uint8_t>& gz) {
  if (gz.size() < 18) return {};
  auto out = inflate_raw_capped(std::span<const std::uint8_t>(gz).subspan(10, gz.size() - 18), 1 << 26);
  return out ? *out : std::vector<std::uint8_t>{};
}

void count_lists(const std::vector<Block>& blocks, std::size_t lists_around, std::vector<std::size_t>& at_depth) {
  for (const Block& block : blocks) {
    if (const auto* list = std::get_if<List>(&block)) {
      if (at_depth.size() <= lists_around) at_depth.resize(lists_around + 1);
      ++at_depth[lists_around];
      for (const ListItem& item : list->items) count_lists(item.blocks, lists_around + 1, at_depth);
    } else if (const auto* quote = std::get_if<Quote>(&block)) {
      count_lists(quote->blocks, lists_around, at_depth);
    } else if (const auto* table = std::get_if<Table>(&block)) {
      for (const TableRow& row : table->rows)
        for (const TableCell& cell : row) count_lists(cell.content, lists_around, at_depth);
    }
  }
}

// The blocks the writer writes as blocks of their own kind: headings that
// show text, code, quotes that show something and rules. Table cells are
// written as cell text, except a single cell that is unwrapped.
struct BlockKinds {
  std::size_t headings = 0;
  std::size_t code = 0;
  std::size_t quotes = 0;
  std::size_t rules = 0;
};

void count_kinds(const std::vector<Block>& blocks, BlockKinds& kinds) {
  const RenderContext ctx;
  for (const Block& block : blocks) {
    if (std::holds_alternative<Heading>(block)) {
      if (render_block(block, ctx)) ++kinds.headings;
    } else if (std::holds_alternative<Code>(block)) {
      ++kinds.code;
    } else if (std::holds_alternative<ThematicBreak>(block)) {
      ++kinds.rules;
    } else if (const auto* quote = std::get_if<Quote>(&block)) {
      if (render_block(block, ctx)) ++kinds.quotes;
      count_kinds(quote->blocks, kinds);
    } else if (const auto* list = std::get_if<List>(&block)) {
      for (const ListItem& item : list->items) count_kinds(item.blocks, kinds);
    } else if (const auto* table = std::get_if<Table>(&block)) {
      if (table->unwrap_single_cell && table->rows.size() == 1 && table->rows[0].size() == 1 &&
          !table->rows[0][0].covered)
        count_kinds(table->rows[0][0].content, kinds);
    }
  }
}

std::vector<std::filesystem::path> fixture_documents() {
  std::vector<std::filesystem::path> out;
  const std::filesystem::path root = std::filesystem::path(KOLVEX_SOURCE_DIR) / "converter" / "tests";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string path = entry.path().generic_string();
    if (path.find("/fixtures/") != std::string::npos) out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

TEST(FixturesReadBack, NoIndentedCodeAndNoListTheModelLacks) {
  std::size_t converted = 0;
  for (const std::filesystem::path& path : fixture_documents()) {
    std::vector<std::uint8_t> bytes = read_file(path);
    std::string name = path.filename().string();
    if (name.ends_with(".gz")) {
      bytes = gunzip(bytes);
      name.resize(name.size() - 3);
    }
    std::optional<DocumentFormat> format = detect_format(bytes);
    if (!format) format = format_from_extension(name);
    if (!format) continue;  // the fixtures' sources and scripts
    SCOPED_TRACE(path.string());
    const auto markdown = to_markdown_bytes(bytes, *format);
    if (!markdown) continue;  // the encrypted and broken ones
    ++converted;
    const commonmark::BlockCensus census = commonmark::block_census(*markdown);
    EXPECT_EQ(census.indented_code, 0u) << commonmark::block_outline(*markdown);
    if (*format == DocumentFormat::Pdf) continue;  // the engine writes Markdown without the model
    auto document = parse_document(bytes, *format);
    ASSERT_TRUE(document);
    std::vector<std::size_t> model_lists;
    count_lists(document->blocks, 0, model_lists);
    for (const Footnote& note : document->footnotes) count_lists(note.blocks, 0, model_lists);
    // Lists in a row of the same kind read as one, so the reader may see fewer.
    for (std::size_t d = 0; d < census.lists_at_depth.size(); ++d)
      EXPECT_LE(census.lists_at_depth[d], d < model_lists.size() ? model_lists[d] : 0u)
          << "lists inside " << d << " others\n" << commonmark::block_outline(*markdown);
    // A heading, code block, quote or rule of the model reads back as one,
    // never as paragraph text, wherever it stands (first in a labelled item).
    BlockKinds kinds;
    count_kinds(document->blocks, kinds);
    for (const auto& [id, note] : md::footnote_content(document->footnotes)) count_kinds(note->blocks, kinds);
    EXPECT_EQ(census.headings, kinds.headings) << commonmark::block_outline(*markdown);
    EXPECT_EQ(census.fenced_code, kinds.code) << commonmark::block_outline(*markdown);
    EXPECT_EQ(census.quotes, kinds.quotes) << commonmark::block_outline(*markdown);
    EXPECT_EQ(census.thematic_breaks, kinds.rules) << commonmark::block_outline(*markdown);
  }
  EXPECT_GE(converted, 35u);
}

}  // namespace
