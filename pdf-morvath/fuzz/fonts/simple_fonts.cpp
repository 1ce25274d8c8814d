// The font tables of the first pages of arbitrary bytes: Differences and the
// glyph-id check, widths of simple, composite and standard fonts, and the
// reader encoding with a decode; then the input itself as a glyph name.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "fonts/font_set.h"
#include "fonts/font_widths.h"
#include "fonts/glyph_names.h"
#include "fonts/page_font_encodings.h"
#include "fonts/reader_encoding.h"
#include "reader/qpdf_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  (void)morvath::glyph_name_to_unicode(text.substr(0, 64));

  auto document = morvath::reader::QpdfDocument::load(
      morvath::reader::Source::borrowed(kolvex::ByteView(data, size)), std::nullopt);
  if (!document) return 0;
  const morvath::DocumentDecoders decoders;
  const std::size_t pages = std::min<std::size_t>(document->page_count(), 4);
  for (std::size_t i = 0; i < pages; ++i) {
    morvath::FontSet fonts;
    for (auto& [name, font] : document->page(i).get("Resources").get("Font").entries()) {
      fonts.insert_or_assign(name, std::move(font));
    }
    (void)morvath::load_page_font_encodings(fonts, decoders);
    (void)morvath::load_font_metrics(fonts);
    for (const auto& [name, font] : fonts) {
      if (const auto encoding = morvath::reader_encoding_for_font(font)) {
        (void)morvath::decode_with_reader_encoding(*encoding, text.substr(0, 256));
      }
    }
  }
  return 0;
}
