#pragma once
// EPUB books built in memory for the reader's tests and fuzz seeds.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/zip_writer.h"

namespace epub_test {

inline const std::string container_xml =
    "<?xml version=\"1.0\"?><container version=\"1.0\" xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">"
    "<rootfiles><rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>"
    "</rootfiles></container>";

// A package document with that title, manifest items and spine itemrefs.
inline std::string package_document(std::string_view title, std::string_view manifest, std::string_view spine) {
  return "<?xml version=\"1.0\"?><package xmlns=\"http://www.idpf.org/2007/opf\" version=\"3.0\">"
         "<metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" +
         std::string(title) + "</dc:title></metadata><manifest>" + std::string(manifest) + "</manifest><spine>" +
         std::string(spine) + "</spine></package>";
}

// An XHTML chapter around a body, with extra head content.
inline std::string chapter(std::string_view body, std::string_view head = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>t"
         "</title>" +
         std::string(head) + "</head><body>" + std::string(body) + "</body></html>";
}

// A book: container, package document at OEBPS/content.opf, and parts.
struct Book {
  std::string container = container_xml;
  std::string opf;
  std::vector<test_support::ZipEntryLayout> parts;

  Book& add(std::string name, std::string data) {
    parts.push_back(test_support::zip_entry(std::move(name), std::move(data)));
    return *this;
  }
  Book& add(test_support::ZipEntryLayout entry) {
    parts.push_back(std::move(entry));
    return *this;
  }
  test_support::ZipBytes build() const {
    test_support::ZipWriter zip;
    zip.add("mimetype", "application/epub+zip", false);
    zip.add("META-INF/container.xml", container);
    if (!opf.empty()) zip.add("OEBPS/content.opf", opf);
    for (const auto& p : parts) zip.add(p);
    return zip.finish();
  }
};

// A book whose chapters are OEBPS/text/ch<N>.xhtml, one manifest item and
// one itemref each, in order.
inline Book simple_book(const std::vector<std::string>& chapters, std::string_view title = "Book") {
  std::string manifest, spine;
  Book book;
  for (std::size_t i = 0; i < chapters.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    manifest += "<item id=\"c" + n + "\" href=\"text/ch" + n + ".xhtml\" media-type=\"application/xhtml+xml\"/>";
    spine += "<itemref idref=\"c" + n + "\"/>";
    book.add("OEBPS/text/ch" + n + ".xhtml", chapters[i]);
  }
  book.opf = package_document(title, manifest, spine);
  return book;
}

}  // namespace epub_test
