#include "support/hostile_epub.h"

#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace test_support {
namespace {

const char* const container_xml =
    "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
    "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
    "</rootfiles></container>";

std::string package_document(std::string_view manifest, std::string_view spine) {
  return "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\">"
         "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>Hostile</dc:title></metadata>"
         "<manifest>" +
         std::string(manifest) + "</manifest><spine>" + std::string(spine) + "</spine></package>";
}

std::string chapter(std::string_view body, std::string_view head = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t"
         "</title>" +
         std::string(head) + "</head><body>" + std::string(body) + "</body></html>";
}

std::string repeat(std::string_view piece, std::size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

// The archive's first entries: the media type and the container.
ZipWriter book_start() {
  ZipWriter zip;
  zip.add("mimetype", "application/epub+zip", false);
  zip.add("META-INF/container.xml", container_xml);
  return zip;
}

// Chapters OEBPS/text/ch<N>.xhtml, one manifest item and itemref each.
ZipBytes book_of_chapters(const std::vector<std::string>& chapters, std::string_view extra_manifest = "",
                          std::vector<ZipEntryLayout> extra_parts = {}) {
  std::string manifest(extra_manifest), spine;
  ZipWriter zip = book_start();
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    manifest += "<item id=\"c" + n + "\" href=\"text/ch" + n + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
    spine += "<itemref idref=\"c" + n + "\"/>";
  }
  zip.add("OEBPS/content.opf", package_document(manifest, spine));
  for (std::size_t i = 0; i < chapters.size(); ++i)
    zip.add("OEBPS/text/ch" + std::to_string(i + 1) + ".xhtml", chapters[i]);
  for (ZipEntryLayout& part : extra_parts) zip.add(std::move(part));
  return zip.finish();
}

const char* const linked_sheet = "<link rel=\"stylesheet\" href=\"../style.css\"/>";
const char* const sheet_item = "<item id=\"css\" href=\"style.css\" media-type=\"text/css\"/>";

// Rules in a short cycle (so that the sheet compresses to almost nothing):
// one in eight matches the paragraphs the generators write.
std::string cycled_rules(std::size_t n) {
  static constexpr std::string_view cycle[] = {
      ".k{font-weight:bold}",  "p.q{font-style:italic}", "span{display:none}", ".z{text-decoration:line-through}",
      "em.k{font-style:normal}", "div{font-weight:bold}",  ".y{display:none}",  "h1.k{font-weight:normal}",
  };
  std::string out;
  for (std::size_t i = 0; i < n; ++i) out += cycle[i % std::size(cycle)];
  return out;
}

}  // namespace

ZipBytes make_epub_css_selectors(std::size_t selectors, std::size_t elements) {
  return book_of_chapters({chapter(repeat("<p class=\"k\">x</p>", elements), linked_sheet)}, sheet_item,
                          {zip_entry("OEBPS/style.css", cycled_rules(selectors))});
}

ZipBytes make_epub_long_class_list(std::size_t tokens, std::size_t rules) {
  const std::string body = "<p class=\"" + repeat("t ", tokens) + "\">x</p>";
  return book_of_chapters({chapter(body, linked_sheet)}, sheet_item,
                          {zip_entry("OEBPS/style.css", repeat(".u{font-weight:bold}", rules))});
}

ZipBytes make_epub_style_chapters(std::size_t chapters, std::size_t selectors) {
  const std::vector<std::string> texts(
      chapters, chapter("<p class=\"k\">x</p>", std::string(linked_sheet) + "<style>p{font-style:italic}</style>"));
  return book_of_chapters(texts, sheet_item, {zip_entry("OEBPS/style.css", cycled_rules(selectors))});
}

ZipBytes make_epub_repeated_spine(std::size_t n) {
  // Ids and a link to one, whose targets depend on the name the chapter is
  // reached under, around markup that takes walking but shows nothing.
  const std::string text = chapter("<h1 id=\"top\">Chapter</h1>" + repeat("<span><b> </b></span>", 220) +
                                   "<p><a href=\"#top\">top</a></p>");
  std::string manifest, spine;
  manifest.reserve(n * 80);
  spine.reserve(n * 30);
  for (std::size_t i = 0; i < n; ++i) {
    const std::string id = std::to_string(i);
    manifest += "<item id=\"c" + id + "\" href=\"c" + id + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
    spine += "<itemref idref=\"c" + id + "\"/>";
  }
  ZipWriter zip = book_start();
  zip.add("OEBPS/content.opf", package_document(manifest, spine));
  const std::size_t stored = 3;  // the index of the chapter's entry
  for (std::size_t i = 0; i < n; ++i) {
    const std::string name = "OEBPS/c" + std::to_string(i) + ".xhtml";
    if (i == 0) {
      zip.add(name, text);
    } else {
      zip.add(zip_alias(name, stored));
    }
  }
  return zip.finish();
}

ZipBytes make_epub_many_paragraphs(std::size_t chapters, std::size_t paragraphs) {
  return book_of_chapters(std::vector<std::string>(chapters, chapter(repeat("<p>x</p>", paragraphs))));
}

}  // namespace test_support
