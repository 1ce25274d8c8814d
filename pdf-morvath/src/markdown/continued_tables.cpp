#include "markdown/continued_tables.h"

#include <algorithm>
#include <string>
#include <vector>

namespace morvath::markdown {
namespace {

std::vector<std::string_view> split_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    std::string_view line = text.substr(start, end - start);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// A written table: its lines up to the first blank one, then its notes.
struct TableText {
  std::vector<std::string_view> rows;
  std::vector<std::string_view> notes;
};

TableText split_table(std::string_view text) {
  TableText out;
  const std::vector<std::string_view> lines = split_lines(text);
  std::size_t i = 0;
  for (; i < lines.size() && !lines[i].empty(); ++i) out.rows.push_back(lines[i]);
  for (; i < lines.size(); ++i)
    if (!lines[i].empty()) out.notes.push_back(lines[i]);
  return out;
}

}  // namespace

std::size_t markdown_table_columns(std::string_view markdown) {
  const std::vector<std::string_view> lines = split_lines(markdown);
  if (lines.size() < 2 || lines[1].find("---") == std::string_view::npos) return 0;
  const auto bars = static_cast<std::size_t>(std::count(lines[1].begin(), lines[1].end(), '|'));
  return bars == 0 ? 0 : bars - 1;
}

void join_continued_tables(PageBlocks& table_blocks, const std::set<std::uint32_t>& text_before,
                           const std::set<std::uint32_t>& text_after) {
  std::vector<std::uint32_t> pages;
  for (const auto& [page, blocks] : table_blocks) pages.push_back(page);
  std::sort(pages.begin(), pages.end());
  const auto single_table_columns = [&](std::uint32_t page) -> std::size_t {
    const std::vector<PageBlock>& blocks = table_blocks.at(page);
    return blocks.size() == 1 ? markdown_table_columns(blocks.front().markdown) : 0;
  };
  std::size_t i = 0;
  while (i < pages.size()) {
    const std::uint32_t first = pages[i];
    const std::size_t columns = single_table_columns(first);
    std::size_t j = i + 1;
    if (columns > 0) {
      std::uint32_t prev = first;
      while (j < pages.size() && prev < UINT32_MAX && pages[j] == prev + 1 && !text_after.contains(prev) &&
             !text_before.contains(pages[j]) && single_table_columns(pages[j]) == columns)
        prev = pages[j++];
    }
    if (columns == 0 || j == i + 1) {
      ++i;
      continue;
    }
    PageBlock& block = table_blocks.at(first).front();
    std::string joined;
    {
      const TableText head = split_table(block.markdown);
      std::vector<std::string_view> rows = head.rows;
      std::vector<std::string_view> notes = head.notes;
      std::vector<TableText> continuations;
      continuations.reserve(j - i - 1);
      for (std::size_t q = i + 1; q < j; ++q) continuations.push_back(split_table(table_blocks.at(pages[q]).front().markdown));
      for (const TableText& next : continuations) {
        // The separator always goes; the first line only when it repeats
        // the header, else it is the continuation's first data row.
        for (std::size_t r = 0; r < next.rows.size(); ++r) {
          if (r == 1 || (r == 0 && !head.rows.empty() && next.rows[0] == head.rows[0])) continue;
          rows.push_back(next.rows[r]);
        }
        notes.insert(notes.end(), next.notes.begin(), next.notes.end());
      }
      for (const std::string_view row : rows) {
        joined += row;
        joined += '\n';
      }
      if (!notes.empty()) joined += '\n';
      for (const std::string_view note : notes) {
        joined += note;
        joined += '\n';
      }
    }
    block.markdown = std::move(joined);
    for (std::size_t q = i + 1; q < j; ++q) table_blocks.erase(pages[q]);
    i = j;
  }
}

}  // namespace morvath::markdown
