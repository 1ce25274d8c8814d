#pragma once
// Script blocks that layout decisions turn on: the wide East Asian scripts
// (no spaces between words, no case) and the right-to-left ones.

namespace kolvex {

// Hangul Jamo, CJK symbols and kana, Hangul compatibility Jamo, CJK unified
// and compatibility ideographs, Hangul syllables, half- and full-width forms.
inline bool is_wide_east_asian(char32_t c) {
  // Most text is below every block: one test settles it.
  if (c < 0x1100) return false;
  return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3000 && c <= 0x30FF) || (c >= 0x3130 && c <= 0x318F) ||
         (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF);
}

// Hebrew, Arabic, Syriac, Thaana, N'Ko, Samaritan, Mandaic, Arabic Extended-A
// and the Hebrew and Arabic presentation forms.
inline bool is_right_to_left(char32_t c) {
  if (c < 0x0590) return false;
  return (c >= 0x0590 && c <= 0x085F) || (c >= 0x08A0 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
         (c >= 0xFE70 && c <= 0xFEFF);
}

// Arabic presentation forms A and B, without the byte order mark at U+FEFF.
inline bool is_arabic_presentation_form(char32_t c) {
  return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE);
}

}  // namespace kolvex
