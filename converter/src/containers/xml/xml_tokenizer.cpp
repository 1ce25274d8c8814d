/*
 * Splits an XML byte string into events without building a tree. next loops over read_one, which
 * returns Skipped for comments, processing instructions and DOCTYPE, so callers see only events or
 * errors; read_markup dispatches on the byte after '<'. State is the cursor pos_, the count of
 * open elements open_, the cached next '<', and attributes_ with seen_, both reset at each start
 * tag. Event names and attribute values are views into the input, so the input must outlive them,
 * and attributes() describes only the latest start or empty tag.
 */
#include "containers/xml/xml_tokenizer.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace converter {
namespace {

// Byte classes of the tag scanning loops, looked up instead of compared.
constexpr std::uint8_t space_byte = 1;     // XML white space
constexpr std::uint8_t name_stop = 2;      // ends a tag name or unquoted value
constexpr std::uint8_t attr_name_stop = 4; // ends an attribute name

// Built at compile time. Bytes not listed get class 0 and so never end a name.
constexpr std::array<std::uint8_t, 256> byte_classes = [] {
  std::array<std::uint8_t, 256> t{};
  // White space carries all three classes, so it ends a tag name, an attribute name and an
  // unquoted value alike.
  for (const unsigned char c : {' ', '\t', '\n', '\r'}) t[c] = space_byte | name_stop | attr_name_stop;
  t['>'] = name_stop | attr_name_stop;
  t['/'] = name_stop | attr_name_stop;
  // '=' ends only attribute names; a tag name such as "a=b" runs through it.
  t['='] = attr_name_stop;
  return t;
}();

inline bool has_class(char c, std::uint8_t cls) { return (byte_classes[static_cast<unsigned char>(c)] & cls) != 0; }
inline bool is_space(char c) { return has_class(c, space_byte); }

}  // namespace

bool XmlTokenizer::fail(std::string_view what, std::size_t at) {
  // Builds a message such as "unclosed tag at byte 12" and returns false, so callers can return
  // its result directly.
  error_.assign(what);
  error_ += " at byte ";
  error_ += std::to_string(at);
  return false;
}

bool XmlTokenizer::next(XmlEvent& event) {
  for (;;) {
    const Step step = read_one(event);
    if (step != Step::Skipped) return step == Step::Event;
  }
}

XmlTokenizer::Step XmlTokenizer::read_one(XmlEvent& event) {
  const std::size_t n = in_.size();
  // At the end of input End is returned, on this call and on every later one.
  if (pos_ >= n) {
    event.kind = XmlEventKind::End;
    event.name = {};
    return Step::Event;
  }
  const char* s = in_.data();
  const char c = s[pos_];
  if (c == '<') return read_markup(event);
  if (c == '&') {
    // A reference runs to the next ';'; meeting '&', '<' or the end first is
    // an error.
    std::size_t p = pos_ + 1;
    while (p < n && s[p] != ';' && s[p] != '&' && s[p] != '<') ++p;
    if (p >= n || s[p] != ';') return failed("unescaped '&' in character data", pos_);
    event.kind = XmlEventKind::Reference;
    // For "&amp;" at byte 0, p stops at 4, name is "amp" and pos_ moves to 5.
    event.name = in_.substr(pos_ + 1, p - pos_ - 1);
    pos_ = p + 1;
    return Step::Event;
  }
  // Character data up to the next '<' or '&'. The next '<' is kept between
  // calls: text split by many references is then read once, not searched to
  // its end again for every piece.
  if (next_lt_ <= pos_) {
    const void* lt = std::memchr(s + pos_, '<', n - pos_);
    next_lt_ = lt ? static_cast<std::size_t>(static_cast<const char*>(lt) - s) : n;
  }
  std::size_t end = next_lt_;
  // A '&' before that '<' ends the text sooner. The cached '<' stays valid because pos_ is still
  // below it.
  if (const void* amp = std::memchr(s + pos_, '&', end - pos_)) end = static_cast<std::size_t>(static_cast<const char*>(amp) - s);
  event.kind = XmlEventKind::Text;
  event.name = in_.substr(pos_, end - pos_);
  pos_ = end;
  return Step::Event;
}

XmlTokenizer::Step XmlTokenizer::failed(std::string_view what, std::size_t at) {
  fail(what, at);
  return Step::Error;
}

bool XmlTokenizer::skip_until(std::string_view terminator, std::size_t from, std::string_view what) {
  const std::size_t at = in_.find(terminator, from);
  if (at == std::string_view::npos) return fail(what, pos_);
  pos_ = at + terminator.size();
  return true;
}

XmlTokenizer::Step XmlTokenizer::read_markup(XmlEvent& event) {
  const std::size_t n = in_.size();
  const char* s = in_.data();
  const std::size_t p = pos_ + 1;
  if (p >= n) return failed("unclosed tag", pos_);
  const char c = s[p];
  if (c == '/') return read_end_tag(event) ? Step::Event : Step::Error;
  if (c == '?') {
    return skip_until("?>", p + 1, "unclosed processing instruction") ? Step::Skipped : Step::Error;
  }
  if (c == '!') {
    const std::string_view rest = in_.substr(p + 1);
    if (rest.starts_with("--")) {
      return skip_until("-->", p + 3, "unclosed comment") ? Step::Skipped : Step::Error;
    }
    if (rest.starts_with("[CDATA[")) {
      // p is the '!', so p + 8 is the first byte after "<![CDATA[": for a section at byte 0, the
      // content starts at byte 9.
      const std::size_t start = p + 8;
      const std::size_t at = in_.find("]]>", start);
      if (at == std::string_view::npos) return failed("unclosed CDATA section", pos_);
      event.kind = XmlEventKind::CData;
      event.name = in_.substr(start, at - start);
      pos_ = at + 3;
      return Step::Event;
    }
    // Matches "DOCTYPE" in any case, since OR-ing 0x20 lowers an ASCII letter.
    if (rest.size() >= 7 && (rest[0] | 0x20) == 'd' && (rest[1] | 0x20) == 'o' && (rest[2] | 0x20) == 'c' &&
        (rest[3] | 0x20) == 't' && (rest[4] | 0x20) == 'y' && (rest[5] | 0x20) == 'p' && (rest[6] | 0x20) == 'e') {
      return skip_doctype() ? Step::Skipped : Step::Error;
    }
    return failed("invalid markup declaration", pos_);
  }
  return read_start_tag(event) ? Step::Event : Step::Error;
}

bool XmlTokenizer::skip_doctype() {
  // '<!DOCTYPE' up to its '>', passing over an internal subset with its
  // quoted literals and comments.
  const std::size_t n = in_.size();
  const char* s = in_.data();
  // Starts past the nine bytes of "<!DOCTYPE".
  std::size_t p = pos_ + 9;
  int brackets = 0;
  while (p < n) {
    const char c = s[p];
    // A quoted literal is skipped whole, so a '>' or bracket inside it ends nothing. An unclosed
    // quote fails the declaration.
    if (c == '"' || c == '\'') {
      const void* q = std::memchr(s + p + 1, c, n - p - 1);
      if (!q) break;
      p = static_cast<std::size_t>(static_cast<const char*>(q) - s) + 1;
      continue;
    }
    if (c == '<' && in_.substr(p).starts_with("<!--")) {
      const std::size_t at = in_.find("-->", p + 4);
      if (at == std::string_view::npos) break;
      p = at + 3;
      continue;
    }
    // Brackets track the internal subset. Only a '>' outside it closes the declaration, and a
    // stray ']' never takes the count below zero.
    if (c == '[') ++brackets;
    if (c == ']' && brackets > 0) --brackets;
    if (c == '>' && brackets == 0) {
      pos_ = p + 1;
      return true;
    }
    ++p;
  }
  return fail("unclosed document type declaration", pos_);
}

bool XmlTokenizer::read_end_tag(XmlEvent& event) {
  const std::size_t n = in_.size();
  const char* s = in_.data();
  const std::size_t start = pos_ + 2;
  const void* gt = std::memchr(s + start, '>', n - start);
  if (!gt) return fail("unclosed end tag", pos_);
  const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(gt) - s);
  // Checked after the '>' is found, so an unclosed end tag reports that error instead.
  if (open_ == 0) return fail("end tag without an open element", pos_);
  // The name ends at the first white space and the rest up to '>' is ignored. It is never compared
  // with the open element's name.
  std::size_t name_end = start;
  while (name_end < end && !is_space(s[name_end])) ++name_end;
  --open_;
  event.kind = XmlEventKind::EndTag;
  event.name = in_.substr(start, name_end - start);
  pos_ = end + 1;
  return true;
}

void XmlTokenizer::add_attribute(std::string_view qname, std::string_view value) {
  // A qualified name already used on this tag is dropped.
  if (attributes_.size() < 16) {
    for (const auto& a : attributes_)
      if (a.qname == qname) return;
  } else {
    // From 16 attributes on, seen_ is filled once from the accepted names and then used as a set,
    // so large tags avoid a linear scan for each attribute.
    if (seen_.empty())
      for (const auto& a : attributes_) seen_.insert(a.qname);
    if (!seen_.insert(qname).second) return;
  }
  attributes_.push_back({qname, value});
}

bool XmlTokenizer::read_start_tag(XmlEvent& event) {
  const std::size_t n = in_.size();
  const char* s = in_.data();
  const std::size_t tag_start = pos_;
  std::size_t p = pos_ + 1;
  const std::size_t name_start = p;
  while (p < n && !has_class(s[p], name_stop)) ++p;
  if (p == name_start) return fail("invalid tag name", tag_start);
  const std::string_view qname = in_.substr(name_start, p - name_start);
  // seen_ is cleared only when it was filled, so small tags never touch it.
  attributes_.clear();
  if (!seen_.empty()) seen_.clear();
  for (;;) {
    while (p < n && is_space(s[p])) ++p;
    if (p >= n) return fail("unclosed tag", tag_start);
    char c = s[p];
    if (c == '>') {
      // Only start tags count as open. An empty tag gets no EndTag, so it leaves open_ unchanged.
      ++open_;
      event.kind = XmlEventKind::StartTag;
      event.name = qname;
      pos_ = p + 1;
      return true;
    }
    if (c == '/') {
      if (p + 1 < n && s[p + 1] == '>') {
        event.kind = XmlEventKind::EmptyTag;
        event.name = qname;
        pos_ = p + 2;
        return true;
      }
      ++p;  // a stray '/' is passed over
      continue;
    }
    // The name runs through a '/' unless that '/' starts "/>": "a/b" is one name, while "a/>" ends
    // at the '/'.
    const std::size_t an_start = p;
    while (p < n && !(has_class(s[p], attr_name_stop) && (s[p] != '/' || (p + 1 < n && s[p + 1] == '>')))) ++p;
    const std::string_view an = in_.substr(an_start, p - an_start);
    while (p < n && is_space(s[p])) ++p;
    if (p >= n) return fail("unclosed tag", tag_start);
    if (s[p] != '=') continue;  // no value: the attribute is dropped
    ++p;
    while (p < n && is_space(s[p])) ++p;
    if (p >= n) return fail("unclosed tag", tag_start);
    c = s[p];
    if (c == '"' || c == '\'') {
      const void* q = std::memchr(s + p + 1, c, n - p - 1);
      if (!q) return fail("unclosed attribute value", p);
      const std::size_t qend = static_cast<std::size_t>(static_cast<const char*>(q) - s);
      // An empty name, as in ="x", drops the value; add_attribute filters duplicate names.
      if (!an.empty()) add_attribute(an, in_.substr(p + 1, qend - p - 1));
      p = qend + 1;
      continue;
    }
    // An unquoted value is dropped with its attribute.
    while (p < n && !(has_class(s[p], name_stop) && (s[p] != '/' || (p + 1 < n && s[p + 1] == '>')))) ++p;
  }
}

}  // namespace converter
