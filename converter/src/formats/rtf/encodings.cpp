/*
 * Maps RTF code pages and font character sets to text encodings, and decodes byte runs. split_bom
 * strips a UTF-8, UTF-16LE or UTF-16BE byte-order mark and names the encoding it implies; both
 * decoders use it, so a mark always wins over the fallback. RtfDecoders keeps one TextDecoder per
 * encoding for its own lifetime. It returns all-ASCII input unchanged unless the encoding is
 * UTF-16.
 */
#include "formats/rtf/encodings.h"

namespace converter {
namespace {

// Dereferences without a check, so every label passed here must be one encoding_for_label knows.
TextEncoding named(std::string_view label) { return *encoding_for_label(label); }

struct BomSplit {
  std::span<const std::uint8_t> rest;
  std::string_view encoding;  // empty: the fallback
};

// The three-byte UTF-8 mark is tested first; an empty encoding means no mark was found and the
// bytes stay whole.
BomSplit split_bom(std::span<const std::uint8_t> b) {
  if (b.size() >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return {b.subspan(3), "UTF-8"};
  if (b.size() >= 2 && b[0] == 0xFF && b[1] == 0xFE) return {b.subspan(2), "UTF-16LE"};
  if (b.size() >= 2 && b[0] == 0xFE && b[1] == 0xFF) return {b.subspan(2), "UTF-16BE"};
  return {b, {}};
}

bool all_ascii(std::span<const std::uint8_t> b) {
  for (std::uint8_t c : b)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

TextEncoding rtf_encoding_for_code_page(std::int32_t cp) {
  switch (cp) {
    case 874: return named("windows-874");
    case 932: return named("Shift_JIS");
    case 936: return named("GBK");
    case 949: return named("EUC-KR");
    case 950: return named("Big5");
    default: break;
  }
  // Code pages 1250 to 1258 map to the label built from the number, e.g. 1251 gives
  // "windows-1251"; any other value gets windows-1252.
  if (cp >= 1250 && cp <= 1258) return named("windows-" + std::to_string(cp));
  return named("windows-1252");
}

TextEncoding rtf_encoding_for_charset(std::int32_t charset, TextEncoding fallback) {
  switch (charset) {
    case 128: return named("Shift_JIS");
    case 129: return named("EUC-KR");
    case 134: return named("GBK");
    case 136: return named("Big5");
    case 161: return named("windows-1253");
    case 162: return named("windows-1254");
    case 163: return named("windows-1258");
    case 177: return named("windows-1255");
    case 178: case 179: case 180: return named("windows-1256");
    case 186: return named("windows-1257");
    case 204: return named("windows-1251");
    case 222: return named("windows-874");
    case 238: return named("windows-1250");
    default: return fallback;
  }
}

std::string rtf_decode_bytes(std::span<const std::uint8_t> bytes, TextEncoding fallback) {
  const BomSplit s = split_bom(bytes);
  return decode_to_utf8(s.rest, s.encoding.empty() ? fallback : named(s.encoding));
}

RtfDecoders::RtfDecoders() = default;
RtfDecoders::~RtfDecoders() = default;

// Decoders are held by unique_ptr, so a returned reference stays valid when the vector grows.
TextDecoder& RtfDecoders::decoder_for(TextEncoding encoding) {
  for (auto& d : decoders_)
    if (d->encoding() == encoding) return *d;
  decoders_.push_back(std::make_unique<TextDecoder>(encoding));
  return *decoders_.back();
}

std::string RtfDecoders::decode(std::span<const std::uint8_t> bytes, TextEncoding fallback) {
  const BomSplit s = split_bom(bytes);
  const TextEncoding enc = s.encoding.empty() ? fallback : named(s.encoding);
  // ASCII reads the same in every encoding reachable here but UTF-16.
  if (enc.name != "UTF-16LE" && enc.name != "UTF-16BE" && all_ascii(s.rest))
    return std::string(reinterpret_cast<const char*>(s.rest.data()), s.rest.size());
  // Non-ASCII text, and anything in UTF-16, goes through the decoder kept for that encoding.
  return decoder_for(enc).decode(s.rest);
}

}  // namespace converter
