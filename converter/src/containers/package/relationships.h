#pragma once
// Package relationships (Id, Type, Target, TargetMode) and the resolution of
// part references against the part that holds them.

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "convert_error.h"
#include "base/bytes.h"
#include "containers/package/package.h"

namespace converter {

struct Relationship {
  std::string target;    // as written: neither resolved nor percent-decoded
  std::string rel_type;  // Strict types folded to the transitional form
  bool external = false; // TargetMode is "External", any letter case
  bool operator==(const Relationship&) const = default;
};

// Id (exact) to relationship. Keys iterate in byte order, which is what
// relationship_by_type relies on; nothing else may rely on the order.
using Relationships = std::map<std::string, Relationship, std::less<>>;

// A resolved reference: a package part name and the decoded fragment.
struct PartReference {
  std::string path;
  std::optional<std::string> fragment;
  bool operator==(const PartReference&) const = default;
};

// A part reached through a relationship, with its bytes.
struct PartTarget {
  std::string path;
  SharedBytes bytes;
};

// "word/document.xml" -> "word/_rels/document.xml.rels"; "" -> "_rels/.rels".
std::string relationships_part_path(std::string_view part);

// The relationships of a relationships part. A missing, unreadable or
// malformed part gives none; only ResourceLimit errors are returned.
Result<Relationships> parse_relationships(Package& package, std::string_view rels_part);

// The internal relationship of that type with the smallest Id (byte order).
const Relationship* relationship_by_type(const Relationships& relationships, std::string_view rel_type);

// Decodes %XX escapes of one segment; the bytes are then read as UTF-8 with
// U+FFFD for ill-formed sequences.
std::string percent_decode_segment(std::string_view text);

// Resolves a reference against the part that contains it: fragment and query
// split off, dot segments applied (never above the package root), segments
// percent-decoded. Encoded separators and encoded dot segments are Malformed.
Result<PartReference> resolve_reference(std::string_view base_part, std::string_view reference);

// The part named by the relationship of that type, or by the fallback name,
// resolved against the source part. Never fails.
std::string resolve_relationship_target(const Relationships& relationships, std::string_view source_part,
                                        std::string_view rel_type, std::string_view fallback);

// The internal part that relationship Id names, with its bytes. An unknown
// Id, an external target, an unresolvable target or a missing or unreadable
// part give nothing; only ResourceLimit errors are returned.
Result<std::optional<PartTarget>> resolve_part_target(Package& package, const Relationships& relationships,
                                                      std::string_view source_part, std::string_view id);

}  // namespace converter
