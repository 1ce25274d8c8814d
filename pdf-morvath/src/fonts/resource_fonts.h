#pragma once
// What string decoding needs of the fonts of one set of resources (a page's,
// or a form's own), gathered once per set: decoder keys, decoders built on
// the spot, code tables, the reader's encodings, metrics and BaseFont names.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "fonts/font_set.h"
#include "fonts/shown_string.h"

namespace morvath {

struct ResourceFonts {
  DecoderKeys decoder_keys;
  PageDecoders page_decoders;
  SimpleEncodings simple_encodings;
  ReaderEncodings reader_encodings;
  FontMetricsMap font_metrics;
  std::map<std::string, std::string, std::less<>> base_fonts;
  // A font failed the glyph-id check of its Differences.
  bool font_check_failed = false;
};

ResourceFonts load_resource_fonts(const FontSet& fonts, const DocumentDecoders& document_decoders);

// decode_shown_bytes with the maps of `fonts`.
std::optional<std::string> decode_with_resource_fonts(kolvex::ByteView bytes, std::string_view font_name,
                                                      const ResourceFonts& fonts,
                                                      const DocumentDecoders& document_decoders,
                                                      DecisionCache& decision_cache);

}  // namespace morvath
