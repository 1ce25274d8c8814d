/*
 * Turns characters into LaTeX for math mode and for \text runs. latex_escape_math sends one
 * character first through the symbol table, then through the LaTeX special characters, then to
 * plain output. latex_escape_text escapes a whole string for text mode in a builder of its own and
 * wraps it in \text{}. greek_letter_command splits a string into runs of mathematical styled
 * letters. It writes each run as its plain letters inside one style command such as \mathbb, and
 * it escapes the other characters one by one.
 */
#include "math/latex_escape.h"

#include "math/latex_tables.h"
#include "math/math_text.h"

namespace converter {

namespace {

// C0 controls and DEL through the C1 range; both escapers write nothing for these.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool needs_backslash(char32_t c) {
  switch (c) {
    case U'#': case U'$': case U'%': case U'&': case U'_': case U'{': case U'}':
      return true;
    default:
      return false;
  }
}

// A character as a styled letter: the style and the plain character it
// stands for. Italic letters come back as plain (style Italic).
struct Classified {
  bool styled = false;
  MathStyle style = MathStyle::Italic;
  char32_t plain = 0;
};

// Mathematical Greek blocks: 25 capitals, nabla, 25 small letters, 7 symbols.
constexpr char32_t greek_symbols[] = {0x2202, 0x03F5, 0x03D1, 0x03F0, 0x03D5, 0x03F1, 0x03D6};

// pos indexes one 58-character Greek block. Index 17 is the capital theta symbol between Rho and
// Sigma, 25 is nabla, and 51 to 57 index greek_symbols.
char32_t greek_letter(char32_t pos) {
  if (pos <= 16) return 0x0391 + pos;           // Alpha..Rho
  if (pos == 17) return 0x03F4;                 // capital theta symbol
  if (pos <= 24) return 0x03A3 + (pos - 18);    // Sigma..Omega
  if (pos == 25) return 0x2207;                 // nabla
  if (pos <= 50) return 0x03B1 + (pos - 26);    // alpha..omega
  return greek_symbols[pos - 51];
}

Classified styled(MathStyle style, char32_t plain) { return {true, style, plain}; }
Classified plain(char32_t c) { return {false, MathStyle::Italic, c}; }
// Italic letters come back unstyled, so they print as ordinary math letters with no style command.
Classified styled_unless_italic(MathStyle style, char32_t letter, bool italic) {
  return italic ? plain(letter) : styled(style, letter);
}

Classified classify_letterlike(char32_t c) {
  switch (c) {
    case 0x2102: return styled(MathStyle::DoubleStruck, U'C');
    case 0x210D: return styled(MathStyle::DoubleStruck, U'H');
    case 0x2115: return styled(MathStyle::DoubleStruck, U'N');
    case 0x2119: return styled(MathStyle::DoubleStruck, U'P');
    case 0x211A: return styled(MathStyle::DoubleStruck, U'Q');
    case 0x211D: return styled(MathStyle::DoubleStruck, U'R');
    case 0x2124: return styled(MathStyle::DoubleStruck, U'Z');
    case 0x210A: return styled(MathStyle::Script, U'g');
    case 0x210B: return styled(MathStyle::Script, U'H');
    case 0x2110: return styled(MathStyle::Script, U'I');
    case 0x2112: return styled(MathStyle::Script, U'L');
    case 0x211B: return styled(MathStyle::Script, U'R');
    case 0x212C: return styled(MathStyle::Script, U'B');
    case 0x212F: return styled(MathStyle::Script, U'e');
    case 0x2130: return styled(MathStyle::Script, U'E');
    case 0x2131: return styled(MathStyle::Script, U'F');
    case 0x2133: return styled(MathStyle::Script, U'M');
    case 0x2134: return styled(MathStyle::Script, U'o');
    case 0x210C: return styled(MathStyle::Fraktur, U'H');
    case 0x2111: return styled(MathStyle::Fraktur, U'I');
    case 0x211C: return styled(MathStyle::Fraktur, U'R');
    case 0x2128: return styled(MathStyle::Fraktur, U'Z');
    case 0x212D: return styled(MathStyle::Fraktur, U'C');
    case 0x210E: return plain(U'h');
    default: return plain(c);
  }
}

Classified classify(char32_t c) {
  // Letterlike characters are tested first. Codes in that range with no case in
  // classify_letterlike come back plain as themselves.
  if (c >= 0x2102 && c <= 0x2134) return classify_letterlike(c);
  if (c >= 0x1D400 && c <= 0x1D6A3) {
    // Bold, italic, bold italic, script, bold script, fraktur, double-struck,
    // bold fraktur, four sans-serif blocks, monospace.
    static constexpr MathStyle blocks[] = {
        MathStyle::Bold,      MathStyle::Italic,    MathStyle::BoldItalic, MathStyle::Script,
        MathStyle::Script,    MathStyle::Fraktur,   MathStyle::DoubleStruck, MathStyle::Fraktur,
        MathStyle::SansSerif, MathStyle::SansSerif, MathStyle::SansSerif, MathStyle::SansSerif,
        MathStyle::Monospace,
    };
    // Each Latin block holds 52 letters, capitals first. Offset 53 is block 1 (Italic) at position
    // 1, giving B unstyled. Offset 27 is block 0 (Bold) at position 27, giving a bold b.
    const char32_t offset = c - 0x1D400;
    const char32_t pos = offset % 52;
    const char32_t letter = pos < 26 ? U'A' + pos : U'a' + (pos - 26);
    const MathStyle style = blocks[offset / 52];
    return styled_unless_italic(style, letter, style == MathStyle::Italic);
  }
  if (c >= 0x1D6A8 && c <= 0x1D7C9) {
    static constexpr MathStyle blocks[] = {
        MathStyle::Bold, MathStyle::Italic, MathStyle::BoldItalic, MathStyle::SansSerif,
        MathStyle::SansSerif,
    };
    const char32_t offset = c - 0x1D6A8;
    // Greek blocks are 58 wide. Offset 60 is block 1 (Italic) at position 2, so greek_letter(2)
    // gives 0x0393 unstyled.
    const char32_t letter = greek_letter(offset % 58);
    const MathStyle style = blocks[offset / 58];
    return styled_unless_italic(style, letter, style == MathStyle::Italic);
  }
  if (c >= 0x1D7CE && c <= 0x1D7FF) {
    static constexpr MathStyle blocks[] = {
        MathStyle::Bold, MathStyle::DoubleStruck, MathStyle::SansSerif, MathStyle::SansSerif,
        MathStyle::Monospace,
    };
    const char32_t offset = c - 0x1D7CE;
    // Digit blocks are 10 wide. Offset 23 is block 2 (SansSerif), digit 3.
    return styled(blocks[offset / 10], U'0' + offset % 10);
  }
  return plain(c);
}

}  // namespace

std::string_view math_style_command(MathStyle style) {
  switch (style) {
    case MathStyle::Italic: return "\\mathit";
    case MathStyle::Bold: return "\\mathbf";
    case MathStyle::BoldItalic: return "\\boldsymbol";
    case MathStyle::Script: return "\\mathcal";
    case MathStyle::Fraktur: return "\\mathfrak";
    case MathStyle::DoubleStruck: return "\\mathbb";
    case MathStyle::SansSerif: return "\\mathsf";
    case MathStyle::Monospace: return "\\mathtt";
  }
  return "\\mathit";
}

void latex_escape_math(LatexBuilder& builder, char32_t c) {
  // The symbol table wins over every rule below, and an empty entry means the character writes
  // nothing.
  if (const std::optional<std::string_view> symbol = symbol_command(c)) {
    if (symbol->empty()) return;
    // An entry starting with a backslash cannot start with a letter, so the space test is skipped.
    // Other entries go through the test.
    if (symbol->front() == '\\') {
      latex_push_raw(builder, *symbol);
    } else {
      latex_push(builder, *symbol);
    }
    return;
  }
  if (needs_backslash(c)) {
    // The backslash is pushed raw, which leaves the flag false, so no space separates it from the
    // escaped character and # becomes \#.
    latex_push_raw(builder, "\\");
    latex_push_char(builder, c);
  } else if (c == U'\\') {
    latex_push_raw(builder, "\\backslash");
  } else if (c == U'^') {
    latex_push(builder, "\\char`^");
  } else if (c == U'~') {
    latex_push_raw(builder, "\\sim");
  } else if (c == 0xA0) {
    // A no-break space becomes a control space. The piece ends in a space, so the flag is cleared.
    latex_push(builder, "\\ ");
  } else if (is_white_space(c)) {
    latex_push_char(builder, U' ');
  } else if (!is_control(c)) {
    latex_push_char(builder, c);
  }
}

void latex_escape_text(LatexBuilder& builder, std::string_view text) {
  // Escaping goes into a separate builder, so the flag inside the text does not reach the outer
  // builder, which only sees the closing brace.
  LatexBuilder escaped;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const char32_t c = next_utf8_char(text, pos);
    if (needs_backslash(c)) {
      latex_push_raw(escaped, "\\");
      latex_push_char(escaped, c);
    } else if (c == U'\\') {
      latex_push(escaped, "\\textbackslash{}");
    } else if (c == U'^') {
      latex_push(escaped, "\\textasciicircum{}");
    } else if (c == U'~') {
      latex_push(escaped, "\\textasciitilde{}");
    } else if (c == 0xA0) {
      // In text mode ~ is the LaTeX tie, so a no-break space maps to it.
      latex_push_char(escaped, U'~');
    } else if (is_white_space(c)) {
      latex_push_char(escaped, U' ');
    } else if (!is_control(c)) {
      latex_push_char(escaped, c);
    }
  }
  latex_push_command(builder, "\\text", escaped);
}

// Styled letters of one style gather in run until the style changes or an unstyled character
// arrives. Each such boundary flushes the run as a single command. For example, two double-struck
// R characters followed by + give one \mathbb group over both letters, then the escaped +.
void greek_letter_command(LatexBuilder& builder, std::string_view text) {
  std::optional<StyledRun> run;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const Classified ch = classify(next_utf8_char(text, pos));
    if (!ch.styled) {
      flush_styled_run(builder, run);
      latex_escape_math(builder, ch.plain);
      continue;
    }
    if (run && run->style != ch.style) flush_styled_run(builder, run);
    if (!run) run.emplace().style = ch.style;
    append_utf8(run->letters, ch.plain);
  }
  flush_styled_run(builder, run);
}

// The collected letters are plain now, so greek_letter_command escapes each one as plain math and
// does not recurse further. Resetting run afterwards lets the next styled letter start a fresh
// run.
void flush_styled_run(LatexBuilder& builder, std::optional<StyledRun>& run) {
  if (!run) return;
  LatexBuilder letters;
  greek_letter_command(letters, run->letters);
  latex_push_command(builder, math_style_command(run->style), letters);
  run.reset();
}

}  // namespace converter
