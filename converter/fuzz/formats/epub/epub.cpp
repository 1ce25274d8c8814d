// The EPUB road: package, container, package document, spine, chapters with
// their style sheets and pictures, and the writer. An input that starts like
// a ZIP archive is read as it is; any other input is split at
// "\n--part--\n" lines into the parts of a book (container, package
// document, two chapters, a style sheet, a picture), which are packed into a
// stored archive first, so that mutations reach the readers instead of
// failing the archive's checksums.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/epub/reader.h"
#include "render/markdown/render_markdown.h"
#include "support/zip_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::uint8_t> packed;
  converter::ByteView bytes(data, size);
  if (!input.starts_with("PK")) {
    static constexpr std::string_view names[] = {"META-INF/container.xml", "OEBPS/content.opf",
                                                 "OEBPS/text/ch1.xhtml",   "OEBPS/text/ch2.xhtml",
                                                 "OEBPS/style.css",        "OEBPS/images/a.png"};
    packed = test_support::zip_split_parts(input, names);
    bytes = converter::ByteView(packed);
  }
  auto doc = converter::read_epub(bytes);
  if (doc) (void)converter::render_markdown(*doc);
  return 0;
}
