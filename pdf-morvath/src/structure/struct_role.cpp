#include "structure/struct_role.h"

#include <array>
#include <cstddef>

namespace morvath::structure {

namespace {

constexpr std::array<std::string_view, 50> names = {
    "Document", "Part",  "Art",   "Sect",  "Div",       "BlockQuote", "Caption", "TOC",    "TOCI",    "Index",
    "NonStruct", "Private", "H",  "H1",    "H2",        "H3",         "H4",      "H5",     "H6",      "P",
    "L",        "LI",    "Lbl",   "LBody", "Table",     "TR",         "TH",      "TD",     "THead",   "TBody",
    "TFoot",    "Span",  "Quote", "Note",  "Reference", "BibEntry",   "Code",    "Link",   "Annot",   "Figure",
    "Formula",  "Form",  "Ruby",  "RB",    "RT",        "RP",         "Warichu", "WT",     "WP",      "Other",
};

}  // namespace

std::optional<StructRoleKind> standard_struct_role(std::string_view name) {
  // "Other" is not a standard name: it is the fallback's label only.
  for (std::size_t i = 0; i + 1 < names.size(); ++i) {
    if (names[i] == name) return static_cast<StructRoleKind>(i);
  }
  return std::nullopt;
}

std::string_view struct_role_name(StructRoleKind kind) {
  const auto i = static_cast<std::size_t>(kind);
  return i < names.size() ? names[i] : names.back();
}

}  // namespace morvath::structure
