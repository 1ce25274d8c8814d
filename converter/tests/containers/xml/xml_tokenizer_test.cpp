#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "containers/xml/xml_tokenizer.h"

namespace {

using converter::XmlEvent;
using converter::XmlEventKind;
using converter::XmlTokenizer;

// The events of a whole input, one letter each with the event's bytes:
// S(start) E(empty) /(end) T(text) C(cdata) R(reference), and the error
// when one stops the input.
std::string events(std::string_view input) {
  XmlTokenizer tokenizer(input);
  std::string out;
  XmlEvent ev;
  for (;;) {
    if (!tokenizer.next(ev)) return out + "!" + tokenizer.error();
    if (ev.kind == XmlEventKind::End) return out;
    static constexpr char letters[] = {'S', 'E', '/', 'T', 'C', 'R'};
    out += letters[static_cast<int>(ev.kind)];
    out += '(';
    out += ev.name;
    out += ')';
  }
}

TEST(XmlTokenizer, TextSplitsAtMarkupAndReferences) {
  struct Case {
    const char* input;
    const char* expected;
  } cases[] = {
      {"plain", "T(plain)"},
      {"a&amp;b", "T(a)R(amp)T(b)"},
      {"&lt;&gt;x", "R(lt)R(gt)T(x)"},
      {"<a>x&#65;y<b/>z&amp;</a>tail", "S(a)T(x)R(#65)T(y)E(b)T(z)R(amp)/(a)T(tail)"},
      {"<a>x<!-- c -->y&amp;z<?p?>w</a>", "S(a)T(x)T(y)R(amp)T(z)T(w)/(a)"},
      {"<a>p&amp;q<![CDATA[<&>]]>r&amp;s</a>", "S(a)T(p)R(amp)T(q)C(<&>)T(r)R(amp)T(s)/(a)"},
      {"<a>1</a><b>2&amp;3</b>4", "S(a)T(1)/(a)S(b)T(2)R(amp)T(3)/(b)T(4)"},
      {"x&amp;y&amp;", "T(x)R(amp)T(y)R(amp)"},
      // Errors name the byte where the reference began.
      {"<a>x & y</a>", "S(a)T(x )!unescaped '&' in character data at byte 5"},
      {"<a>x &amp y</a>", "S(a)T(x )!unescaped '&' in character data at byte 5"},
      {"ab&c&d;", "T(ab)!unescaped '&' in character data at byte 2"},
      {"ab&cd", "T(ab)!unescaped '&' in character data at byte 2"},
      {"x&amp;y<", "T(x)R(amp)T(y)!unclosed tag at byte 7"},
  };
  for (const Case& c : cases) EXPECT_EQ(events(c.input), c.expected) << c.input;
}

TEST(XmlTokenizer, LongTextOfReferences) {
  // Every text piece once searched the rest of the run for '<': 900000
  // references never finished.
  constexpr int n = 200000;
  std::string input = "<a>";
  std::string expected = "S(a)";
  for (int k = 0; k < n; ++k) {
    input += "x&amp;";
    expected += "T(x)R(amp)";
  }
  input += "</a>";
  expected += "/(a)";
  EXPECT_EQ(events(input), expected);
}

}  // namespace
