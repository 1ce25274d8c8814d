#pragma once
// A streaming XML tokenizer with the converter's reading rules: any end tag
// closes the innermost element, comments are not checked, character data is
// delivered untrimmed and split at references, and damaged attributes are
// dropped instead of failing the tag.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace converter {

enum class XmlEventKind : std::uint8_t {
  StartTag,   // name = qualified name; attributes()
  EmptyTag,   // '<x/>': name = qualified name; attributes()
  EndTag,     // closes the innermost open element whatever its name
  Text,       // name = raw character data (never empty)
  CData,      // name = raw section content (may be empty)
  Reference,  // name = the bytes between '&' and ';'
  End,        // end of input
};

struct XmlEvent {
  XmlEventKind kind = XmlEventKind::End;
  std::string_view name;
};

struct XmlRawAttribute {
  std::string_view qname;
  std::string_view value;  // raw bytes between the quotes
};

class XmlTokenizer {
 public:
  explicit XmlTokenizer(std::string_view input) : in_(input) {}

  // Reads the next event. False on a syntax error, described by error().
  bool next(XmlEvent& event);

  // The accepted attributes of the last start or empty-element tag.
  const std::vector<XmlRawAttribute>& attributes() const { return attributes_; }
  const std::string& error() const { return error_; }
  std::size_t position() const { return pos_; }

 private:
  enum class Step : std::uint8_t { Event, Skipped, Error };
  bool fail(std::string_view what, std::size_t at);
  Step failed(std::string_view what, std::size_t at);
  Step read_one(XmlEvent& event);
  Step read_markup(XmlEvent& event);
  bool read_start_tag(XmlEvent& event);
  bool read_end_tag(XmlEvent& event);
  bool skip_doctype();
  bool skip_until(std::string_view terminator, std::size_t from, std::string_view what);
  void add_attribute(std::string_view qname, std::string_view value);

  std::string_view in_;
  std::size_t pos_ = 0;
  std::size_t open_ = 0;
  // The first '<' at or after pos_ when greater than pos_ (or the input
  // size when there is none); stale, and searched again, otherwise.
  std::size_t next_lt_ = 0;
  std::vector<XmlRawAttribute> attributes_;
  std::unordered_set<std::string_view> seen_;  // duplicate test on large tags
  std::string error_;
};

}  // namespace converter
