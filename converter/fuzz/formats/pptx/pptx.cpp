// The PPTX road: package, presentation, slides, layouts and masters, text
// bodies, tables and the writer. An input that starts like a ZIP archive is
// read as it is; any other input is split at "\n--part--\n" lines into the
// parts of a one-slide presentation, packed into a stored archive first, so
// that mutations reach the XML readers instead of failing checksums.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "formats/pptx/reader.h"
#include "render/markdown/render_markdown.h"
#include "support/zip_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::uint8_t> packed;
  converter::ByteView bytes(data, size);
  if (!input.starts_with("PK")) {
    static constexpr std::string_view names[] = {
        "ppt/presentation.xml",       "ppt/_rels/presentation.xml.rels",         "ppt/slides/slide1.xml",
        "ppt/slides/_rels/slide1.xml.rels", "ppt/slideLayouts/slideLayout1.xml",
        "ppt/slideLayouts/_rels/slideLayout1.xml.rels", "ppt/slideMasters/slideMaster1.xml",
        "ppt/notesSlides/notesSlide1.xml", "ppt/charts/chart1.xml"};
    packed = test_support::zip_split_parts(input, names);
    bytes = converter::ByteView(packed);
  }
  auto doc = converter::read_pptx(bytes);
  if (doc) (void)converter::render_markdown(*doc);
  return 0;
}
