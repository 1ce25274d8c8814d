#pragma once
// The text of one shown string: the font's decoders first, then its code
// table, byte-order marks and UTF-8, the reader's encoding, and the bytes
// themselves, with symbol-font and C1 finishing.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "fonts/code_table.h"
#include "fonts/fallback_decision.h"
#include "fonts/fallback_decoding.h"
#include "fonts/font_decoder.h"
#include "fonts/font_metrics.h"
#include "fonts/reader_encoding.h"
#include "reader/pdf_object.h"

namespace morvath {

// Font resource name to a decoder built for that font where it is used.
using PageDecoders = std::map<std::string, FontDecoder, std::less<>>;
using ReaderEncodings = std::map<std::string, ReaderEncoding, std::less<>>;
using FontMetricsMap = std::map<std::string, FontMetrics, std::less<>>;

// Whether C1 bytes are read through Windows-1252: not for composite fonts,
// nor for TeX, math, symbol, dingbat and emoji fonts.
bool reads_windows_c1(std::string_view font_name, std::optional<std::string_view> base_font,
                      const FontMetricsMap& font_metrics);

// What reading a font's strings looks up by the font's resource name, found
// once for a set of resources rather than again for every string. Points
// into the maps it was found in.
struct ShownFont {
  const FontDecoder* page_decoder = nullptr;
  // The decoder key, and the document's decoder under it.
  std::optional<DecoderKey> key;
  const FontDecoder* document_decoder = nullptr;
  const CodeTable* table = nullptr;
  const ReaderEncoding* reader_encoding = nullptr;
  std::optional<std::string_view> base_font;
  bool composite = false;
  bool windows_c1 = true;
  // The TeX math-symbol font, whose codes read as other characters.
  bool math_symbols = false;
};

ShownFont find_shown_font(std::string_view font_name, std::optional<std::string_view> base_font,
                          const DocumentDecoders& document_decoders, const DecoderKeys& decoder_keys,
                          const PageDecoders& page_decoders, const SimpleEncodings& simple_encodings,
                          const ReaderEncodings& reader_encodings, const FontMetricsMap& font_metrics);

// decode_shown_bytes with the font's entries already found.
std::optional<std::string> decode_shown_font_bytes(kolvex::ByteView bytes, const ShownFont& font,
                                                   DecisionCache& decision_cache);

// No text when the operand is not a string, or when the reader's encoding
// refuses a string the font's own decoder could not read.
std::optional<std::string> decode_shown_string(const reader::PdfObject& operand, std::string_view font_name,
                                               std::optional<std::string_view> base_font,
                                               const DocumentDecoders& document_decoders,
                                               const DecoderKeys& decoder_keys, const PageDecoders& page_decoders,
                                               const SimpleEncodings& simple_encodings,
                                               const ReaderEncodings& reader_encodings, DecisionCache& decision_cache,
                                               const FontMetricsMap& font_metrics);

// The same for a string's bytes, for callers that read content themselves.
std::optional<std::string> decode_shown_bytes(kolvex::ByteView bytes, std::string_view font_name,
                                              std::optional<std::string_view> base_font,
                                              const DocumentDecoders& document_decoders,
                                              const DecoderKeys& decoder_keys, const PageDecoders& page_decoders,
                                              const SimpleEncodings& simple_encodings,
                                              const ReaderEncodings& reader_encodings, DecisionCache& decision_cache,
                                              const FontMetricsMap& font_metrics);

}  // namespace morvath
