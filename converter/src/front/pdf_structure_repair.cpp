/*
 * Scans raw PDF bytes for "/S " followed by a bare standard structure-type word, and builds a copy
 * with a slash put before each such word. The copy is built lazily. Bytes between matches are
 * appended in chunks starting at copied, and nothing is allocated until the first match. When the
 * scan ends, the rest of the input is appended after the last match.
 */
#include "front/pdf_structure_repair.h"

#include <cstring>
#include <string_view>

namespace converter {
namespace {

// The standard structure types, in the order they are tried: "H" before
// "H1" and "TOC" before "TOCI" is safe because a match needs a delimiter.
constexpr std::string_view standard_types[] = {
    "Document", "Part",    "Art",  "Sect",    "Div",   "BlockQuote", "Caption",   "TOC",   "TOCI", "Index",
    "NonStruct", "Private", "H",   "H1",      "H2",    "H3",         "H4",        "H5",    "H6",   "P",
    "L",        "LI",      "Lbl",  "LBody",   "Table", "TR",         "TH",        "TD",    "THead", "TBody",
    "TFoot",    "Span",    "Quote", "Note",   "Reference", "BibEntry", "Code",    "Link",  "Annot", "Figure",
    "Formula",  "Form",    "Ruby", "RB",      "RT",    "RP",         "Warichu",   "WT",    "WP"};
static_assert(std::size(standard_types) == 49);

// A name must end at the end of the text or at a delimiter. Thus "/S Part/" matches "Part", but
// "/S Paragraph" matches neither "P" nor "Part".
bool name_ends(std::string_view text, std::size_t end) {
  if (end == text.size()) return true;
  const char c = text[end];
  return c == '\n' || c == '\r' || c == ' ' || c == '/' || c == '>';
}

}  // namespace

std::optional<Bytes> repair_structure_types(ByteView bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::optional<Bytes> out;
  std::size_t copied = 0;
  std::size_t pos = 0;
  // At least four bytes are needed for "/S " and one byte of a word.
  while (text.size() - pos >= 4) {
    const std::size_t found = text.find("/S ", pos);
    if (found == std::string_view::npos) break;
    const std::size_t p = found + 3;
    pos = p;
    // A slash after "/S " already makes a name, so nothing is inserted.
    if (p < text.size() && text[p] == '/') continue;
    for (std::string_view name : standard_types) {
      // compare stops at the end of the text. The size test makes sure the whole name fitted
      // before the delimiter check reads past it.
      if (text.compare(p, name.size(), name) != 0 || p + name.size() > text.size() ||
          !name_ends(text, p + name.size())) {
        continue;
      }
      if (!out) {
        out.emplace();
        out->reserve(bytes.size() + bytes.size() / 64 + 16);
      }
      // For example, "/S P\n" becomes "/S /P\n". The bytes from copied up to the word are
      // appended, then "/" and the name, and scanning resumes after the name.
      out->insert(out->end(), bytes.begin() + static_cast<std::ptrdiff_t>(copied),
                  bytes.begin() + static_cast<std::ptrdiff_t>(p));
      out->push_back('/');
      out->insert(out->end(), name.begin(), name.end());
      copied = p + name.size();
      pos = copied;
      break;
    }
  }
  // The bytes after the last match complete the copy.
  if (out) out->insert(out->end(), bytes.begin() + static_cast<std::ptrdiff_t>(copied), bytes.end());
  return out;
}

}  // namespace converter
