/*
 * Builds one array of decoded characters from the piece table, each with its CP, plus a segment
 * record where each piece begins. CodePageDecoder works out the character of every single byte of
 * the named code page up front and decodes lead/trail pairs only when they are first met.
 * doc_decode_text walks the pieces in order, sending 8-bit pieces through the decoder and UTF-16
 * pieces through utf16_char. index_at_cp and segment_index binary-search cps and segments, which
 * works because both are only ever appended in increasing order.
 */
#include "formats/doc/doc_text.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/fresh_memory.h"
#include "base/little_endian.h"
#include "base/text/encoding.h"
#include "base/text/utf16.h"
#include "base/text/utf8.h"
#include "conversion_limits.h"

namespace converter {
namespace {

// Which bytes open a two-byte character; None for single-byte code pages.
enum class LeadBytes : std::uint8_t { None, ShiftJis, Dbcs };

// Decoding tables built once per conversion: every single byte up front,
// lead/trail pairs the first time they are met.
class CodePageDecoder {
 public:
  // An unknown label falls back to windows-1252, but the lead-byte scheme is chosen from the name
  // passed in, not from the encoding it resolved to.
  explicit CodePageDecoder(std::string_view name) {
    encoding_ = kolvex::encoding_for_label(name).value_or(kolvex::TextEncoding{"windows-1252"});
    if (name == "Shift_JIS") {
      lead_ = LeadBytes::ShiftJis;
    } else if (name == "GBK" || name == "Big5" || name == "EUC-KR") {
      lead_ = LeadBytes::Dbcs;
    }
    if (lead_ == LeadBytes::None) {
      // A single-byte code page maps every byte to exactly one character.
      std::array<std::uint8_t, 256> all{};
      for (int b = 0; b < 256; ++b) all[b] = static_cast<std::uint8_t>(b);
      // All 256 bytes are decoded in one call and read back one character per byte; if the output
      // runs short, the remaining bytes become U+FFFD.
      const std::string utf8 = kolvex::decode_to_utf8(all, encoding_);
      std::size_t pos = 0;
      int b = 0;
      while (pos < utf8.size() && b < 256) single_[b++] = kolvex::next_utf8_char(utf8, pos);
      for (; b < 256; ++b) single_[b] = 0xFFFD;
    } else {
      // Each byte is decoded alone here, because decoding all 256 together would pair lead bytes
      // with the bytes after them.
      for (int b = 0; b < 256; ++b) {
        const std::uint8_t one = static_cast<std::uint8_t>(b);
        const std::string utf8 = kolvex::decode_to_utf8(ByteView(&one, 1), encoding_);
        std::size_t pos = 0;
        single_[b] = utf8.empty() ? 0xFFFD : kolvex::next_utf8_char(utf8, pos);
      }
      // One slot for each lead << 8 | trail value, 65536 in all, filled by pair() on first use.
      pairs_.assign(65536, Pair{});
    }
  }

  bool is_lead(std::uint8_t b) const {
    switch (lead_) {
      case LeadBytes::ShiftJis: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
      case LeadBytes::Dbcs: return b >= 0x81 && b <= 0xFE;
      case LeadBytes::None: return false;
    }
    return false;
  }

  char32_t single(std::uint8_t b) const { return single_[b]; }

  // The one or two characters of a lead/trail pair.
  struct Pair {
    char32_t first = 0;
    char32_t second = 0;  // 0: none
    bool known = false;
  };
  // Decodes and caches on the first request for a pair. A pair that decodes to one character
  // leaves second at 0, and an empty decode gives U+FFFD.
  const Pair& pair(std::uint8_t lead, std::uint8_t trail) {
    Pair& p = pairs_[(lead << 8) | trail];
    if (!p.known) {
      const std::uint8_t two[2] = {lead, trail};
      const std::string utf8 = kolvex::decode_to_utf8(ByteView(two, 2), encoding_);
      std::size_t pos = 0;
      p.first = utf8.empty() ? 0xFFFD : kolvex::next_utf8_char(utf8, pos);
      if (pos < utf8.size()) p.second = kolvex::next_utf8_char(utf8, pos);
      p.known = true;
    }
    return p;
  }

 private:
  kolvex::TextEncoding encoding_;
  LeadBytes lead_ = LeadBytes::None;
  std::array<char32_t, 256> single_{};
  std::vector<Pair> pairs_;
};

// Reported under the max_entry_bytes limit name.
ConvertError text_overflow() {
  return ConvertError::resource_limit(limits::name::max_entry_bytes, "decoded text exceeds the WordDocument stream");
}

}  // namespace

// lower_bound over cps: with cps {0, 1, 3}, cp 2 gives index 2, and a cp past the last gives
// size().
std::size_t DocText::index_at_cp(std::uint64_t cp) const {
  return static_cast<std::size_t>(
      std::lower_bound(cps.begin(), cps.end(), cp, [](std::uint32_t a, std::uint64_t b) { return a < b; }) -
      cps.begin());
}

// The last segment whose start is at or before i. With starts {0, 5}, i = 5 gives 1. When two
// segments share a start (a piece that gave no characters), the later one is chosen.
std::size_t DocText::segment_index(std::size_t i) const {
  auto it = std::upper_bound(segments.begin(), segments.end(), i,
                             [](std::size_t v, const DocTextSegment& s) { return v < s.start; });
  return static_cast<std::size_t>(it - segments.begin()) - 1;
}

Result<DocText> doc_decode_text(const std::vector<DocPiece>& pieces, ByteView word, std::string_view code_page,
                                std::uint64_t text_total) {
  DocText text;
  CodePageDecoder decoder(code_page);
  // Every character costs at least one byte of the stream; more characters
  // than bytes means pieces share their bytes.
  const std::uint64_t cap = word.size();
  // Room for what the pieces can hold, found before decoding: the arrays
  // grow once instead of by doubling.
  std::uint64_t expected = 0;
  {
    std::uint64_t positions = 0;
    for (const DocPiece& piece : pieces) {
      // A piece is counted here only when decoding would also accept it. The reservation is only a
      // hint: a pair can give two characters.
      if (positions >= text_total || expected >= cap) break;
      const std::uint64_t length = piece.cp_end >= piece.cp_start ? piece.cp_end - piece.cp_start : 0;
      const std::uint64_t w = std::min(text_total - positions, length);
      const std::uint64_t bytes = piece.compressed ? w : 2 * w;
      if (!kolvex::fits(word, piece.fc, bytes)) continue;
      positions += w;
      expected += w;
    }
  }
  // Keeps the reservation bounded by the stream size even when the estimate runs past it.
  expected = std::min(expected, cap + 1);
  for (std::vector<std::uint32_t>* column : {&text.chars, &text.cps}) {
    column->reserve(expected);
    kolvex::prepare_for_filling(column->data(), column->capacity() * sizeof(std::uint32_t));
  }
  std::uint64_t counter = 0;
  // Fails once the characters equal the stream's byte count; every caller turns that into
  // text_overflow.
  auto push = [&](char32_t c) -> bool {
    if (text.chars.size() >= cap) return false;
    text.chars.push_back(static_cast<std::uint32_t>(c));
    text.cps.push_back(static_cast<std::uint32_t>(counter));
    return true;
  };
  auto open_segment = [&](const DocPiece& piece, std::uint32_t index) {
    // Records the next character index and the current counter as the piece's first CP.
    text.segments.push_back({text.chars.size(), index, static_cast<std::uint32_t>(counter), piece.fc, piece.compressed});
  };
  // counter counts positions (bytes or UTF-16 units), not characters, and stops the loop at
  // text_total.
  for (std::size_t p = 0; p < pieces.size() && counter < text_total; ++p) {
    const DocPiece& piece = pieces[p];
    const std::uint64_t length = piece.cp_end >= piece.cp_start ? piece.cp_end - piece.cp_start : 0;
    const std::uint64_t w = std::min(text_total - counter, length);
    const auto index = static_cast<std::uint32_t>(p);
    if (piece.compressed) {
      // A piece that does not fit is skipped whole and adds nothing to counter, so later CPs count
      // only decoded positions.
      if (!kolvex::fits(word, piece.fc, w)) continue;
      const std::uint8_t* bytes = word.data() + piece.fc;
      open_segment(piece, index);
      std::uint64_t k = 0;
      while (k < w) {
        const std::uint8_t b = bytes[k];
        // A lead byte in the last position of a piece is decoded alone.
        if (decoder.is_lead(b) && k + 1 < w) {
          const auto& pair = decoder.pair(b, bytes[k + 1]);
          if (!push(pair.first)) return unexpected(text_overflow());
          // Both characters of a pair get the same CP, so cps can repeat a value.
          if (pair.second && !push(pair.second)) return unexpected(text_overflow());
          counter += 2;
          k += 2;
        } else {
          if (!push(decoder.single(b))) return unexpected(text_overflow());
          counter += 1;
          k += 1;
        }
      }
      continue;
    }
    // The size test comes first so that 2 * w cannot wrap.
    if (w > word.size() / 2 || !kolvex::fits(word, piece.fc, 2 * w)) continue;
    const std::uint8_t* units = word.data() + piece.fc;
    open_segment(piece, index);
    std::uint64_t j = 0;
    while (j < w) {
      // At the end of a piece the next unit is 0x110000, a value no UTF-16 unit can hold, so a
      // surrogate pair is never joined across pieces; c.units is how many units were used.
      const auto c = kolvex::utf16_char(kolvex::le_u16(units + 2 * j),
                                        j + 1 < w ? kolvex::le_u16(units + 2 * (j + 1)) : 0x110000);
      if (!push(c.code_point)) return unexpected(text_overflow());
      counter += c.units;
      j += c.units;
    }
  }
  return text;
}

}  // namespace converter
