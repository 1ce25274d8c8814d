#pragma once
// The role of a structure element after the document's role map.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvath::structure {

// The standard structure types, numbered in this order; Other carries the
// name that matched none of them.
enum class StructRoleKind : std::uint8_t {
  Document, Part, Art, Sect, Div, BlockQuote, Caption, TOC, TOCI, Index,
  NonStruct, Private, H, H1, H2, H3, H4, H5, H6, P,
  L, LI, Lbl, LBody, Table, TR, TH, TD, THead, TBody,
  TFoot, Span, Quote, Note, Reference, BibEntry, Code, Link, Annot, Figure,
  Formula, Form, Ruby, RB, RT, RP, Warichu, WT, WP, Other,
};

struct StructRole {
  StructRoleKind kind = StructRoleKind::Other;
  // The unmatched name; empty for the standard kinds.
  std::string other;

  bool operator==(const StructRole&) const = default;
  bool is(StructRoleKind k) const { return kind == k; }
};

// The standard kind spelled exactly `name` (case-sensitive), if any.
std::optional<StructRoleKind> standard_struct_role(std::string_view name);

// The standard name of a kind; "Other" for Other.
std::string_view struct_role_name(StructRoleKind kind);

}  // namespace morvath::structure
