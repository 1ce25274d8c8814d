#include <gtest/gtest.h>

#include <string>

#include "containers/xml/xml_parser.h"
#include "containers/xml/xml_query.h"

namespace {

using converter::parse_xml;

// The text of the document, or the error.
std::string text_of(const std::string& bytes) {
  auto r = parse_xml(bytes);
  if (!r) return "error: " + r.error().debug_string();
  return converter::xml_text_content(r->children);
}

std::string utf16(std::u16string_view s, bool little_endian) {
  std::string out = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (char16_t u : s) {
    const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    out += little_endian ? lo : hi;
    out += little_endian ? hi : lo;
  }
  return out;
}

TEST(XmlEncoding, ByteOrderMarks) {
  const std::u16string doc = u"<?xml version='1.0' encoding='UTF-16'?><a x='\u00E9'>\u4E2D&amp;\U0001F600</a>";
  for (bool le : {true, false}) {
    auto r = parse_xml(utf16(doc, le));
    ASSERT_TRUE(r.has_value());
    const auto* a = converter::xml_child(r->children, "", "a");
    EXPECT_EQ(a, nullptr);  // no namespace: xml_child never matches it
    ASSERT_EQ(r->children.size(), 1u);
    EXPECT_EQ(r->children[0].attributes[0].value, "\u00E9");
    EXPECT_EQ(converter::xml_text_content(r->children), "\u4E2D&\U0001F600");
  }
  EXPECT_EQ(text_of("\xEF\xBB\xBF<a>\xC3\xA9</a>"), "\u00E9");
  // A byte-order mark outranks the declaration.
  EXPECT_EQ(text_of("\xEF\xBB\xBF<?xml version='1.0' encoding='windows-1252'?><a>\xC3\xA9</a>"), "\u00E9");
}

TEST(XmlEncoding, DeclaredEncoding) {
  const std::string padding = "<!--" + std::string(300, ' ') + "-->";
  struct Case {
    std::string bytes;
    const char* text;
  } cases[] = {
      // High bytes after the first 200 bytes.
      {"<?xml version='1.0' encoding='windows-1252'?><a>" + padding + "\xE9\x80</a>", "\u00E9\u20AC"},
      // A non-ASCII byte inside the first 200 bytes must not hide the label.
      {"<?xml version='1.0' encoding='windows-1252'?><a>\xE9t\xE9</a>", "\u00E9t\u00E9"},
      {"<?xml version=\"1.0\" encoding = \"gb2312\" ?><a>\xC4\xE3\xBA\xC3</a>", "\u4F60\u597D"},
      {"<?xml version='1.0' encoding=\t' Latin1 '?><a>\xE9</a>", "\u00E9"},
      {"<?xml version='1.0' encoding='Shift_JIS'?><a>\x82\xA0</a>", "\u3042"},
      // Unknown labels, UTF-8 and UTF-16 labels in an ASCII-readable file: UTF-8.
      {"<?xml version='1.0' encoding='klingon'?><a>\xC3\xA9</a>", "\u00E9"},
      {"<?xml version='1.0' encoding='utf-8'?><a>\xC3\xA9\xFF</a>", "\u00E9\uFFFD"},
      {"<?xml version='1.0' encoding='utf-16'?><a>\xC3\xA9</a>", "\u00E9"},
      // Only the first "encoding" counts, and only within 200 bytes.
      {"<?xml version='1.0' encodingx='latin1'?><a encoding='latin1'>\xC3\xA9</a>", "\u00E9"},
      {"<?xml version='1.0'?>" + padding + "<a encoding='latin1'>\xC3\xA9</a>", "\u00E9"},
      {"<?xml version='1.0' encoding='latin1" + std::string(200, ' ') + "'?><a>\xC3\xA9</a>", "\u00E9"},
      {"<?xml version='1.0' encoding=latin1?><a>\xC3\xA9</a>", "\u00E9"},
      {"<?xml version='1.0' ENCODING='latin1'?><a>\xC3\xA9</a>", "\u00E9"},
      // The replacement encoding makes the whole part one U+FFFD.
      {"<?xml version='1.0' encoding='iso-2022-kr'?><a>x</a>", "\uFFFD"},
  };
  for (const auto& c : cases) EXPECT_EQ(text_of(c.bytes), c.text) << c.bytes.substr(0, 60);
}

}  // namespace
