// Markdown writer throughput on a large synthetic document: paragraphs with
// emphasis and links, lists, tables and headings.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

#include "model/document.h"
#include "render/markdown/render_markdown.h"

namespace {

using namespace converter;

Inline text(std::string s, bool bold = false, bool italic = false, bool code = false) {
  Text t;
  t.text = std::move(s);
  t.bold = bold;
  t.italic = italic;
  t.code = code;
  return t;
}

Block one_text_paragraph(std::string s) {
  Paragraph p;
  p.content.push_back(text(std::move(s)));
  return p;
}

Block paragraph(std::size_t k) {
  Paragraph p;
  std::string lead = "The quarterly report (section ";
  lead += std::to_string(k);
  lead += ") covers revenue, costs and the outlook for next year; figures are in thousands. ";
  p.content.push_back(text(std::move(lead)));
  p.content.push_back(text("Important:", true));
  p.content.push_back(text(" margins improved by 3.5% while "));
  p.content.push_back(text("operating expenses", false, true));
  p.content.push_back(text(" stayed flat, see "));
  Link link;
  std::string target = "https://example.com/reports/q";
  target += std::to_string(k % 4 + 1);
  link.target = LinkTarget::url(std::move(target));
  link.content.push_back(text("the full tables"));
  p.content.push_back(std::move(link));
  p.content.push_back(text(" and the note on "));
  p.content.push_back(text("net_income_adj", false, false, true));
  p.content.push_back(text(". A * B and x_y stay as written; 5 - 3 = 2 & R&D [draft]."));
  return p;
}

Block list_block(std::size_t k) {
  List l;
  l.style = k % 2 ? ListStyle::Decimal : ListStyle::Bullet;
  for (int i = 0; i < 6; ++i) {
    ListItem item;
    Paragraph p;
    std::string lead = "Item ";
    lead += std::to_string(i);
    lead += " of the checklist with ";
    p.content.push_back(text(std::move(lead)));
    p.content.push_back(text("bold part", true));
    p.content.push_back(text(" and a tail of ordinary words."));
    item.blocks.push_back(std::move(p));
    if (i == 2) {
      List nested;
      for (int n = 0; n < 2; ++n) {
        ListItem sub;
        sub.blocks.push_back(one_text_paragraph("nested detail line"));
        nested.items.push_back(std::move(sub));
      }
      item.blocks.push_back(std::move(nested));
    }
    l.items.push_back(std::move(item));
  }
  return l;
}

Block table_block() {
  Table t;
  t.header_rows = 1;
  for (int r = 0; r < 8; ++r) {
    TableRow row;
    for (int c = 0; c < 5; ++c) {
      TableCell cell;
      std::string s = r == 0 ? "Column " : "";
      s += std::to_string(r == 0 ? c : r * 1000 + c);
      if (r != 0) s += ".25 | kUSD";
      cell.content.push_back(one_text_paragraph(std::move(s)));
      row.push_back(std::move(cell));
    }
    t.rows.push_back(std::move(row));
  }
  return t;
}

Document make_document(std::size_t sections) {
  Document d;
  for (std::size_t s = 0; s < sections; ++s) {
    Heading h;
    h.level = 2;
    std::string title = "Section ";
    title += std::to_string(s);
    title += ": Results & Outlook";
    h.content.push_back(text(std::move(title)));
    d.blocks.push_back(std::move(h));
    for (std::size_t k = 0; k < 6; ++k) d.blocks.push_back(paragraph(s * 6 + k));
    d.blocks.push_back(list_block(s));
    d.blocks.push_back(table_block());
  }
  return d;
}

void BM_RenderMarkdown(benchmark::State& state) {
  const Document doc = make_document(static_cast<std::size_t>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out = render_markdown(doc);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.counters["output_MB"] = static_cast<double>(bytes) / 1e6;
}

// About 2.4 KB of Markdown per section: 24000 sections write over 55 MB.
BENCHMARK(BM_RenderMarkdown)->Arg(24000)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
