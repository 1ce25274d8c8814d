#pragma once
// What classification reads of the engine's options, and the kinds of PDF it
// tells apart.

#include <cstdint>
#include <string_view>

namespace morvath {

enum class PdfType : std::uint8_t { TextBased = 0, Scanned = 1, ImageBased = 2, Mixed = 3 };

// The variant's name, as the front end's messages print it.
std::string_view pdf_type_name(PdfType type);

struct ClassifyOptions {
  // The quick page selection: the scan stops at the first page that looks
  // like an image rather than text.
  bool quick = false;
  std::uint32_t min_text_ops = 3;
  float min_text_page_share = 0.6f;
};

}  // namespace morvath
