// One page's interpretation with the fuzz input as its content, in a fixed
// document with fonts (with and without widths), an image, a form drawing
// text and the image, and a form that draws itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "content/page_interpreter.h"
#include "reader/qpdf_document.h"
#include "support/content_pdf.h"

namespace {

std::string build() {
  using morvath::testing::ContentPdf;
  using morvath::testing::ref;
  ContentPdf pdf;
  const std::string fonts = ContentPdf::fonts_entry(pdf.wide_font(), pdf.bare_font());
  const int image = pdf.add_image();
  const int form = pdf.add_form("q 1 0 0 1 5 5 cm BT /F1 9 Tf (form) Tj [(a) -900 (b)] TJ ET /Im Do Q",
                                fonts + "/XObject<</Im " + ref(image) + ">>", "/Matrix[1 0 0 1 10 10]");
  const int self = pdf.reserve();
  pdf.set_form(self, "BT /F2 8 Tf (s) ' ET 0.5 0 0 0.5 0 0 cm /Me Do", fonts + "/XObject<</Me " + ref(self) + ">>");
  return pdf.finish("BT /F1 10 Tf (page) Tj ET",
                    "/Im " + ref(image) + "/Fm " + ref(form) + "/Me " + ref(self));
}

const morvath::reader::QpdfDocument& document() {
  static const std::string pdf = build();
  static const auto doc = std::make_unique<morvath::reader::QpdfDocument>(
      std::move(morvath::reader::QpdfDocument::load(morvath::reader::Source::borrowed(kolvex::as_bytes(pdf)),
                                                    std::nullopt))
          .value());
  return *doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const morvath::DocumentDecoders decoders;
  morvath::FontProgramStyleCache styles;
  std::uint64_t bytes = 0;
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  const auto page = morvath::content::interpret_page_bytes(document(), 0, content, decoders, styles, false,
                                                           std::uint64_t{1} << 24, bytes);
  for (const morvath::TextItem& item : page.content.items)
    if (item.page != 1) std::abort();
  if (bytes < size) std::abort();
  return 0;
}
