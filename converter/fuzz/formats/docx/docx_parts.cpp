// Reads arbitrary bytes as the XML parts of a Word package, so that
// mutations reach the DOCX reader rather than the archive checks. The input
// is split at NUL bytes into the main part, styles, numbering, footnotes, a
// chart and a diagram data part; the package around them is fixed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "convert.h"
#include "support/docx_builder.h"
#include "support/zip_writer.h"

using test_support::relationship;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const char* const names[] = {"word/document.xml", "word/styles.xml", "word/numbering.xml",
                                      "word/footnotes.xml", "word/charts/chart1.xml", "word/diagrams/data1.xml"};
  test_support::ZipWriter zip;
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (const char* name : names) {
    const std::size_t cut = rest.find('\0');
    zip.add(name, rest.substr(0, cut), false);
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + 1);
  }
  const std::string rels_open =
      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  zip.add("_rels/.rels", rels_open + relationship("rId1", "officeDocument", "word/document.xml") + "</Relationships>",
          false);
  zip.add("word/_rels/document.xml.rels",
          rels_open + relationship("rIdS", "styles", "styles.xml") + relationship("rIdN", "numbering", "numbering.xml") +
              relationship("rIdF", "footnotes", "footnotes.xml") + relationship("rIdC", "chart", "charts/chart1.xml") +
              relationship("rIdD", "diagramData", "diagrams/data1.xml") +
              relationship("rIdI", "image", "media/image1.png") +
              relationship("rIdL", "hyperlink", "http://example.com/", true) + "</Relationships>",
          false);
  zip.add("word/media/image1.png", "\x89PNG", false);
  auto markdown = converter::to_markdown_bytes(zip.finish(), converter::DocumentFormat::Docx);
  (void)markdown;
  return 0;
}
