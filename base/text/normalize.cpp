#include "base/text/normalize.h"

#include <cstdint>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "base/text/utf8.h"

namespace kolvex {

std::string normalize_nfkc(std::string_view text) {
  bool ascii = true;
  for (char ch : text) ascii = ascii && static_cast<unsigned char>(ch) < 0x80;
  if (ascii) return std::string(text);  // already in every normal form
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
  if (U_FAILURE(status) || nfkc == nullptr) return sanitize_utf8(text);
  // ICU indexes with 32-bit lengths: very long texts go in pieces, each cut
  // before a character that no normalisation joins to what precedes it.
  constexpr std::size_t piece = std::size_t{1} << 28;
  std::string out;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.size();
    if (end - begin > piece) {
      const auto continuation = [&](std::size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
      end = begin + piece;
      while (end > begin + 1 && continuation(end)) --end;
      std::size_t cut = end;
      const std::size_t floor = begin + piece / 2;
      while (cut > floor && !nfkc->hasBoundaryBefore(static_cast<UChar32>(decode_utf8(text, cut).cp))) {
        --cut;
        while (cut > floor && continuation(cut)) --cut;
      }
      if (cut > floor) end = cut;
    }
    const icu::UnicodeString u =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data() + begin, static_cast<std::int32_t>(end - begin)));
    status = U_ZERO_ERROR;
    const icu::UnicodeString n = nfkc->normalize(u, status);
    if (U_FAILURE(status)) {
      u.toUTF8String(out);
    } else {
      n.toUTF8String(out);
    }
    begin = end;
  }
  return out;
}

}  // namespace kolvex
