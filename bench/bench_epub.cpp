// EPUB reading: the XHTML walk alone on one chapter of about 8 MB (parse,
// CSS cascade, blocks), the same chapter converted end to end from a book,
// and a whole book of 40 chapters with a shared style sheet, cross-chapter
// links, tables, lists, MathML and pictures. Bytes per second count XHTML
// bytes. Each runs twice: with the allocator's default settings, where
// every conversion pays first-touch page faults for the memory it takes
// back from the system, and with a warm heap, as a long-running process
// that keeps its freed memory sees it.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <string>
#include <string_view>
#include <vector>

#include "convert.h"
#include "html/html_to_blocks.h"
#include "support/zip_writer.h"
#include "containers/xml/xml_parser.h"

namespace {

const char* const stylesheet =
    "body { font-family: serif } p { margin: 0 } .em { font-style: italic } span.strong { font-weight: 700 }\n"
    "h1, h2 { font-weight: normal } .hidden { display: none } a:hover { color: red } div.note p { color: blue }\n"
    ".strike { text-decoration: line-through } table { border-collapse: collapse } td, th { padding: 2px }\n";

// One section of a chapter: about 2.5 KB of typical book markup.
void append_section(std::string& xml, int chapter, int n) {
  const std::string id = std::to_string(n);
  xml += "<section id=\"s" + id + "\"><h2 class=\"title\">Section " + id + "</h2>\n";
  for (int p = 0; p < 4; ++p) {
    xml += "<p class=\"body\">The voyage went on for <em>many</em> days, and the <span class=\"em\">river</span> "
           "grew wide; see <a href=\"ch" +
           std::to_string((chapter + 1) % 40) + ".xhtml#s" + id +
           "\">the next part</a> or <a href=\"https://example.com/x?y=1\">the web</a>. "
           "<span class=\"strong\">Strong</span> words&#160;and <code>code</code> sit beside "
           "<span class=\"strike\">struck</span> text.<br/>A line after a break.</p>\n";
  }
  xml += "<ul><li>first item</li><li>second <b>item</b></li><li><p>third</p><ol start=\"3\"><li>a</li>"
         "<li>b</li></ol></li></ul>\n";
  xml += "<table><thead><tr><th>Name</th><th>Value</th><th>Note</th></tr></thead><tbody>"
         "<tr><td rowspan=\"2\">alpha</td><td>1</td><td>one</td></tr><tr><td>2</td><td>two</td></tr>"
         "<tr><td colspan=\"2\">wide</td><td>three</td></tr></tbody></table>\n";
  xml += "<blockquote><p>A quoted line.</p></blockquote><pre>int main() {\n  return 0;\n}</pre>\n";
  xml += "<p>Inline <math xmlns=\"http://www.w3.org/1998/Math/MathML\"><mi>x</mi><mo>=</mo><mfrac><mn>1</mn>"
         "<mi>y</mi></mfrac></math> and <img src=\"../images/p" +
         std::to_string(n % 4) + ".png\" alt=\"picture\"/>.</p>\n";
  xml += "<div class=\"hidden\"><p>never shown</p></div></section>\n";
}

std::string chapter_xhtml(int chapter, std::size_t target_bytes) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>Ch"
      "</title><link rel=\"stylesheet\" href=\"../style.css\"/><style>p.body { font-style: normal }</style></head>"
      "<body>\n";
  for (int n = 0; xml.size() < target_bytes; ++n) append_section(xml, chapter, n);
  xml += "</body></html>\n";
  return xml;
}

std::vector<std::uint8_t> book(int chapters, std::size_t chapter_bytes) {
  test_support::ZipWriter zip;
  zip.add("mimetype", "application/epub+zip", false);
  zip.add("META-INF/container.xml",
          "<?xml version=\"1.0\"?><container version=\"1.0\" "
          "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\"><rootfiles><rootfile "
          "full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/></rootfiles>"
          "</container>");
  std::string manifest;
  std::string spine;
  for (int c = 0; c < chapters; ++c) {
    const std::string n = std::to_string(c);
    manifest += "<item id=\"c" + n + "\" href=\"text/ch" + n + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
    spine += "<itemref idref=\"c" + n + "\"/>";
    zip.add("OEBPS/text/ch" + n + ".xhtml", chapter_xhtml(c, chapter_bytes));
  }
  zip.add("OEBPS/content.opf",
          "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\">"
          "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Synthetic</dc:title>"
          "</metadata><manifest>" +
              manifest + "</manifest><spine>" + spine + "</spine></package>");
  zip.add("OEBPS/style.css", stylesheet);
  for (int i = 0; i < 4; ++i) zip.add("OEBPS/images/p" + std::to_string(i) + ".png", std::string(40000, char('a' + i)));
  return zip.finish();
}

class NoReferences final : public converter::HtmlResolver {
 public:
  std::optional<converter::LinkTarget> resolve_link(std::string_view href) override {
    return converter::LinkTarget::relative(std::string(href));
  }
  converter::Result<std::optional<converter::ImageSource>> resolve_image(std::string_view) override {
    return std::optional<converter::ImageSource>();
  }
  std::string anchor_name(std::string_view id) override { return std::string(id); }
};

constexpr std::size_t big_chapter = std::size_t{8} << 20;

// Parse and walk only: the reader's own share of the work.
void run_walk(benchmark::State& state) {
  static const std::string xml = chapter_xhtml(0, big_chapter);
  std::string css = stylesheet;
  css += "p.body { font-style: normal }";
  const converter::CssIndex rules(converter::css_parse_stylesheet(css));
  for (auto _ : state) {
    auto root = converter::parse_xml(xml);
    if (!root) {
      state.SkipWithError(root.error().debug_string().c_str());
      break;
    }
    const converter::XmlNode* html = nullptr;
    for (const converter::XmlNode& n : root->children)
      if (n.is_element()) html = &n;
    NoReferences resolver;
    converter::HtmlContext context;
    context.stylesheet = &rules;
    context.resolver = &resolver;
    auto walked = converter::html_to_blocks(context, *html, converter::all_flags_unset);
    if (!walked) state.SkipWithError(walked.error().debug_string().c_str());
    auto blocks = converter::html_finish_context(std::move(context));
    benchmark::DoNotOptimize(blocks);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}

// One book to Markdown.
void run_book(benchmark::State& state, const std::vector<std::uint8_t>& bytes, std::size_t xhtml_bytes) {
  for (auto _ : state) {
    auto markdown = converter::to_markdown_bytes(bytes, converter::DocumentFormat::Epub);
    if (!markdown) state.SkipWithError(markdown.error().debug_string().c_str());
    benchmark::DoNotOptimize(markdown);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xhtml_bytes));
}

// The large chapter as a one-chapter book.
void run_one_chapter(benchmark::State& state) {
  static const auto bytes = book(1, big_chapter);
  static const std::size_t xhtml = chapter_xhtml(0, big_chapter).size();
  run_book(state, bytes, xhtml);
}

// 40 chapters of about 100 KB.
void run_whole_book(benchmark::State& state) {
  static const auto bytes = book(40, 100000);
  static const std::size_t xhtml = [] {
    std::size_t n = 0;
    for (int c = 0; c < 40; ++c) n += chapter_xhtml(c, 100000).size();
    return n;
  }();
  run_book(state, bytes, xhtml);
}

void warm_heap() {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
}

void BM_EpubXhtmlWalk(benchmark::State& state) { run_walk(state); }
void BM_EpubOneLargeChapter(benchmark::State& state) { run_one_chapter(state); }
void BM_EpubWholeBook(benchmark::State& state) { run_whole_book(state); }
void BM_EpubXhtmlWalkWarmHeap(benchmark::State& state) {
  warm_heap();
  run_walk(state);
}
void BM_EpubOneLargeChapterWarmHeap(benchmark::State& state) {
  warm_heap();
  run_one_chapter(state);
}
void BM_EpubWholeBookWarmHeap(benchmark::State& state) {
  warm_heap();
  run_whole_book(state);
}

// Registration order matters: the warm-heap settings stay once made.
BENCHMARK(BM_EpubXhtmlWalk)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_EpubOneLargeChapter)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_EpubWholeBook)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_EpubXhtmlWalkWarmHeap)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_EpubOneLargeChapterWarmHeap)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_EpubWholeBookWarmHeap)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
