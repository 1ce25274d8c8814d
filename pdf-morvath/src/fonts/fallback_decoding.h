#pragma once
// Decoding of one shown string through a font's candidate maps: the primary,
// secondary and tertiary maps are read and compared by plausibility, and the
// primary-or-secondary choice is remembered for the page.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/bytes.h"
#include "fonts/code_table.h"
#include "fonts/fallback_decision.h"
#include "fonts/font_decoder.h"
#include "fonts/unicode_cmap.h"

namespace morvath {

// Font resource name (UTF-8) to decoder key, for the resources in force.
using DecoderKeys = std::map<std::string, DecoderKey, std::less<>>;

// The string read with one map. A code fails when it has no mapping free of
// U+FFFD (a pass-through map lets most unmapped two-byte codes stand for
// themselves); when more than half the codes fail the text is empty. One-byte
// maps keep the Latin-1 character of a failed byte of 0x20 or above; two-byte
// maps ignore a last odd byte.
std::string decode_with_map(const UnicodeCMap& map, kolvex::ByteView bytes);

// One byte of a one-byte font: primary map, tertiary map, code table, then
// the byte itself (control bytes give nothing; C1 bytes follow windows_c1).
std::optional<std::string> decode_single_byte_code(const FontDecoder& decoder, const CodeTable* table,
                                                   bool windows_c1, std::uint8_t code);

// The decoder's reading of a shown string, or none. font_name selects the
// code table in simple_encodings and the decision record by decoder key
// (key 0 for a name without one); a string of a font with a secondary map
// may create or update that record.
std::optional<std::string> decode_with_fallbacks(const FontDecoder& decoder, kolvex::ByteView bytes,
                                                 std::string_view font_name, bool windows_c1,
                                                 const SimpleEncodings& simple_encodings,
                                                 const DecoderKeys& decoder_keys, DecisionCache& decision_cache);

// The same with the font's code table (or none) and decoder key found.
std::optional<std::string> decode_with_fallbacks(const FontDecoder& decoder, kolvex::ByteView bytes,
                                                 const CodeTable* table, DecoderKey key, bool windows_c1,
                                                 DecisionCache& decision_cache);

}  // namespace morvath
