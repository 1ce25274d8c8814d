/*
 * Turns the compact test markup into `XmlNode` trees with a small hand-written scanner.
 * `TreeParser` walks the text with a position cursor and a stack of open elements, whose bottom is
 * an unnamed root. Tag prefixes are mapped to fixed namespace strings by `namespace_for`. Entity
 * and character references are decoded to UTF-8 with `append_code_point`. `tree` returns the first
 * element under the root, and every syntax problem is reported through `ADD_FAILURE` while a
 * partial tree is still returned.
 */
#pragma once
// Builds element trees for the math tests from compact markup: <m:f>,
// <w:ins>, <mi mathvariant="bold">x</mi>. Prefix m is the Office math
// namespace, w WordprocessingML, mml MathML, x some other namespace; no
// prefix means no namespace. Entities: &amp; &lt; &gt; &quot; &apos; and
// numeric references. Malformed markup fails the test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xml/xml_node.h"

namespace math_test {

using converter::SharedString;
using converter::XmlAttribute;
using converter::XmlNode;

// The namespace strings are created once, so every node with the same prefix shares one
// `SharedString`. An unknown prefix fails the test and yields `nullptr`, which is the same value
// used for no namespace.
inline SharedString namespace_for(std::string_view prefix) {
  static const SharedString m = std::make_shared<const std::string>(
      "http://schemas.openxmlformats.org/officeDocument/2006/math");
  static const SharedString w = std::make_shared<const std::string>(
      "http://schemas.openxmlformats.org/wordprocessingml/2006/main");
  static const SharedString mml = std::make_shared<const std::string>("http://www.w3.org/1998/Math/MathML");
  static const SharedString x = std::make_shared<const std::string>("urn:example:other");
  if (prefix == "m") return m;
  if (prefix == "w") return w;
  if (prefix == "mml") return mml;
  if (prefix == "x") return x;
  ADD_FAILURE() << "unknown prefix " << prefix;
  return nullptr;
}

// Picks the UTF-8 length from the code point range. For example, U+03B1 is below `0x800`, so it
// becomes `0xC0|(0x3B1>>6)` = `0xCE` followed by `0x80|(0x3B1&0x3F)` = `0xB1`.
inline void append_code_point(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// UTF-8 of one code point, for writing test inputs and expectations.
inline std::string u8(char32_t c) {
  std::string out;
  append_code_point(out, c);
  return out;
}

// Parses in one forward pass over `text_`. The element stack stays local to `parse_root`, and
// `pos_` is the only state shared with the private helpers.
class TreeParser {
 public:
  // Keeps only a view, so the markup must outlive the parser. `parse_tree` satisfies this by using
  // the parser within a single call.
  explicit TreeParser(std::string_view text) : text_(text) {}

  // Iterative, so that the deep trees of the depth tests parse on any stack.
  XmlNode parse_root() {
    // `open.front()` is the result root. Each start tag pushes onto the stack, and each end tag
    // pops the top and appends it to the new top.
    std::vector<XmlNode> open;
    open.push_back(XmlNode::element(""));
    while (pos_ < text_.size()) {
      // Text up to the next `<` or the end becomes one decoded text node in the current element.
      // Whitespace between tags is kept as text too.
      if (text_[pos_] != '<') {
        const std::size_t lt = text_.find('<', pos_);
        const std::size_t end = lt == std::string_view::npos ? text_.size() : lt;
        open.back().children.push_back(XmlNode::text_node(decode(text_.substr(pos_, end - pos_))));
        pos_ = end;
        continue;
      }
      // The end tag's name is not compared with the open element. A size below 2 would mean
      // popping the root itself.
      if (text_.substr(pos_, 2) == "</") {
        const std::size_t gt = text_.find('>', pos_);
        if (open.size() < 2 || gt == std::string_view::npos) {
          ADD_FAILURE() << "unexpected end tag at " << pos_;
          break;
        }
        pos_ = gt + 1;
        XmlNode done = std::move(open.back());
        open.pop_back();
        open.back().children.push_back(std::move(done));
        continue;
      }
      // Steps over `<` so that the name starts at `pos_`. After the attributes, `/` means a
      // self-closing tag: both `/>` characters are skipped and the element is attached directly
      // without being pushed.
      ++pos_;
      XmlNode element;
      split_name(read_name(), element.name, element.ns);
      // On a bad start tag, parsing stops. Elements still open are then reported as unclosed and
      // dropped, because only the root is returned.
      if (!parse_attributes(element)) break;
      if (text_[pos_] == '/') {
        pos_ += 2;
        open.back().children.push_back(std::move(element));
      } else {
        ++pos_;
        open.push_back(std::move(element));
      }
    }
    if (open.size() != 1) ADD_FAILURE() << "unclosed element";
    return std::move(open.front());
  }

 private:
  // The text before the first colon is the prefix. A name without a colon gets no namespace.
  static void split_name(std::string_view qname, std::string& local, SharedString& ns) {
    const std::size_t colon = qname.find(':');
    if (colon == std::string_view::npos) {
      local = std::string(qname);
      ns = nullptr;
    } else {
      local = std::string(qname.substr(colon + 1));
      ns = namespace_for(qname.substr(0, colon));
    }
  }

  // Each `&` runs to the next `;`. Named entities map to single characters, and `#x` and `#`
  // numbers are read in base 16 and base 10 (`&#x3B1;` gives 945). Setting `i` to the semicolon
  // lets the loop's `++i` resume after it.
  std::string decode(std::string_view raw) {
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '&') {
        out.push_back(raw[i]);
        continue;
      }
      const std::size_t semi = raw.find(';', i);
      if (semi == std::string_view::npos) {
        ADD_FAILURE() << "bad entity";
        return out;
      }
      const std::string_view entity = raw.substr(i + 1, semi - i - 1);
      if (entity == "amp") out += '&';
      else if (entity == "lt") out += '<';
      else if (entity == "gt") out += '>';
      else if (entity == "quot") out += '"';
      else if (entity == "apos") out += '\'';
      else if (entity.starts_with("#x")) append_code_point(out, std::stoul(std::string(entity.substr(2)), nullptr, 16));
      else if (entity.starts_with("#")) append_code_point(out, std::stoul(std::string(entity.substr(1))));
      else ADD_FAILURE() << "unknown entity " << entity;
      i = semi;
    }
    return out;
  }

  // Only spaces and newlines separate attributes; tabs and carriage returns are not skipped.
  void skip_spaces() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n')) ++pos_;
  }

  // A name ends at whitespace, `/`, `>` or `=`, so `read_name` works for both tag names and
  // attribute names.
  std::string_view read_name() {
    const std::size_t start = pos_;
    while (pos_ < text_.size() && std::string_view(" \n/>=").find(text_[pos_]) == std::string_view::npos) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  // Reads attributes up to the "/" or ">" that ends the start tag.
  bool parse_attributes(XmlNode& element) {
    for (;;) {
      skip_spaces();
      if (pos_ >= text_.size()) {
        ADD_FAILURE() << "unterminated start tag";
        return false;
      }
      if (text_[pos_] == '/' || text_[pos_] == '>') return true;
      XmlAttribute attribute;
      split_name(read_name(), attribute.name, attribute.ns);
      if (text_.substr(pos_, 2) != "=\"" && text_.substr(pos_, 2) != "='") {
        ADD_FAILURE() << "bad attribute at " << pos_;
        return false;
      }
      const char quote = text_[pos_ + 1];
      pos_ += 2;
      const std::size_t close = text_.find(quote, pos_);
      if (close == std::string_view::npos) {
        ADD_FAILURE() << "unterminated attribute";
        return false;
      }
      attribute.value = decode(text_.substr(pos_, close - pos_));
      pos_ = close + 1;
      element.attributes.push_back(std::move(attribute));
    }
  }

  // The markup being parsed.
  std::string_view text_;
  // Index of the next unread character.
  std::size_t pos_ = 0;
};

// The document root (an element with an empty name) holding the markup.
inline XmlNode parse_tree(std::string_view markup) { return TreeParser(markup).parse_root(); }

// The single top-level element of the markup.
inline XmlNode tree(std::string_view markup) {
  XmlNode root = parse_tree(markup);
  for (XmlNode& child : root.children) {
    if (child.is_element()) return std::move(child);
  }
  ADD_FAILURE() << "no element in " << markup;
  return XmlNode::element("");
}

}  // namespace math_test
