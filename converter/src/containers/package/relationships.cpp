/*
 * Reads relationships parts into a map keyed by Id and turns relationship targets into package
 * part names. parse_relationships reads through read_xml_part, so a missing or broken part gives
 * an empty map and only ResourceLimit errors come back. relationship_by_type and
 * resolve_part_target query that map. resolve_reference splits off fragment and query, applies dot
 * segments against the source part's folder and percent-decodes each segment. resolve_part_target
 * ends the chain by reading the resolved entry's bytes.
 */
#include "containers/package/relationships.h"

#include <cstdio>
#include <vector>

#include "base/text/ascii_case.h"
#include "base/text/encoding.h"
#include "base/text/utf8.h"
#include "containers/xml/namespaces.h"
#include "containers/xml/xml_parser.h"
#include "containers/xml/xml_query.h"

namespace converter {
namespace {

// A return of -1 makes percent_decode_segment keep the '%' as literal text.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A fixed set of invisible formatting code points that quoted escapes, so an error detail shows
// them rather than hiding them.
bool is_hidden_format_character(char32_t cp) {
  return cp == 0xAD || (cp >= 0x200B && cp <= 0x200F) || (cp >= 0x2028 && cp <= 0x202E) ||
         (cp >= 0x2060 && cp <= 0x2064) || cp == 0xFEFF || (cp >= 0xFFF9 && cp <= 0xFFFB);
}

// The piece in double quotes with backslash escapes, for error details.
std::string quoted(std::string_view raw) {
  // Sanitizing first gives next_utf8_char well-formed UTF-8 to walk; it moves pos past one
  // character, so [at, pos) holds that character's bytes.
  const std::string text = sanitize_utf8(raw);
  std::string out = "\"";
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t at = pos;
    const char32_t cp = next_utf8_char(text, pos);
    switch (cp) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\0': out += "\\0"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default:
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || is_hidden_format_character(cp)) {
          char buf[16];
          std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(cp));
          out += buf;
        } else {
          out.append(text, at, pos - at);
        }
    }
  }
  out += '"';
  return out;
}

}  // namespace

// Inserts "_rels" after the last slash and appends ".rels": "a/b/c.xml" gives
// "a/b/_rels/c.xml.rels", and "x.xml", with no slash, gives "_rels/x.xml.rels".
std::string relationships_part_path(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  std::string out;
  if (slash == std::string_view::npos) {
    out = "_rels/";
    out += part;
  } else {
    out = part.substr(0, slash);
    out += "/_rels/";
    out += part.substr(slash + 1);
  }
  out += ".rels";
  return out;
}

Result<Relationships> parse_relationships(Package& package, std::string_view rels_part) {
  TRY_ASSIGN(auto root, read_xml_part(package, rels_part));
  Relationships rels;
  // An absent part, which read_xml_part also reports for unreadable or malformed XML, yields an
  // empty map rather than an error.
  if (!root) return rels;
  for (const XmlNode& top : root->children) {
    if (!top.is_element()) continue;
    // Only the descendants of each element child are tested, not the child itself, and a match
    // must carry the package relationships namespace.
    for (const XmlNode& n : xml_descendants(top.children)) {
      if (!n.is_element() || n.name != "Relationship" || !n.ns || *n.ns != ns::package_relationships) continue;
      const auto id = xml_attr(n.attributes, "Id");
      const auto target = xml_attr(n.attributes, "Target");
      // Records without Id or Target are dropped; without a Type, rel_type stays empty.
      if (!id || !target) continue;
      Relationship r;
      r.target = std::string(*target);
      if (const auto type = xml_attr(n.attributes, "Type")) {
        auto folded = strict_to_transitional_namespace(*type);
        r.rel_type = folded ? std::move(*folded) : std::string(*type);
      }
      const auto mode = xml_attr(n.attributes, "TargetMode");
      r.external = mode && equals_ascii_ci(*mode, "External");
      // When an Id repeats, the last record in document order replaces the earlier ones.
      rels.insert_or_assign(std::string(*id), std::move(r));
    }
  }
  return rels;
}

const Relationship* relationship_by_type(const Relationships& relationships, std::string_view rel_type) {
  // The map iterates in byte order of the Ids, so the first match is the
  // smallest Id.
  for (const auto& [id, rel] : relationships)
    if (!rel.external && rel.rel_type == rel_type) return &rel;
  return nullptr;
}

std::string percent_decode_segment(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Needs two characters after '%'; a bad or cut-off escape is copied as is, so "%41%zz%4" gives
    // "A%zz%4".
    if (text[i] == '%' && i + 2 < text.size()) {
      const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
      if (hi >= 0 && lo >= 0) {
        bytes += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    bytes += text[i];
  }
  return sanitize_utf8(bytes);
}

Result<PartReference> resolve_reference(std::string_view base_part, std::string_view reference) {
  PartReference result;
  if (const std::size_t hash = reference.find('#'); hash != std::string_view::npos) {
    result.fragment = percent_decode_segment(reference.substr(hash + 1));
    reference = reference.substr(0, hash);
  }
  if (const std::size_t q = reference.find('?'); q != std::string_view::npos) reference = reference.substr(0, q);
  // A reference made only of a fragment or query names the base part itself.
  if (reference.empty()) {
    result.path = std::string(base_part);
    return result;
  }
  std::vector<std::string> segments;
  // A relative reference starts from the base part's folder segments, empty ones dropped; a
  // reference starting with '/' starts at the root.
  if (reference.front() != '/') {
    const std::size_t slash = base_part.rfind('/');
    if (slash != std::string_view::npos) {
      std::string_view folder = base_part.substr(0, slash);
      while (!folder.empty()) {
        const std::size_t s = folder.find('/');
        const std::string_view piece = folder.substr(0, s);
        if (!piece.empty()) segments.emplace_back(piece);
        if (s == std::string_view::npos) break;
        folder.remove_prefix(s + 1);
      }
    }
  }
  std::string_view rest = reference;
  for (;;) {
    const std::size_t s = rest.find('/');
    const std::string_view piece = rest.substr(0, s);
    // Example: base "word/document.xml" and "../media/a%20b.png#x" start from [word]; ".." pops it
    // and the rest adds "media" and "a b.png", giving path "media/a b.png" and fragment "x".
    if (piece.empty() || piece == ".") {
      // skipped
    } else if (piece == "..") {
      if (!segments.empty()) segments.pop_back();
    } else {
      std::string decoded = percent_decode_segment(piece);
      // Checked after decoding, so "%2F" or "%2E%2E" cannot pass as one plain segment and later
      // split or climb.
      if (decoded.find_first_of("/\\") != std::string::npos)
        return unexpected(malformed_error_no_part("percent-encoded separator in package reference segment " + quoted(piece)));
      if (decoded == "." || decoded == "..")
        return unexpected(malformed_error_no_part("percent-encoded traversal in package reference segment " + quoted(piece)));
      segments.push_back(std::move(decoded));
    }
    if (s == std::string_view::npos) break;
    rest.remove_prefix(s + 1);
  }
  // Joined with no leading slash, matching how entry names are stored.
  for (std::size_t i = 0; i < segments.size(); ++i) {
    if (i) result.path += '/';
    result.path += segments[i];
  }
  return result;
}

std::string resolve_relationship_target(const Relationships& relationships, std::string_view source_part,
                                        std::string_view rel_type, std::string_view fallback) {
  const Relationship* rel = relationship_by_type(relationships, rel_type);
  const std::string_view target = rel ? std::string_view(rel->target) : fallback;
  // A target that fails to resolve falls back to the fallback name, and if that fails too the
  // fallback string comes back unresolved.
  if (auto r = resolve_reference(source_part, target)) return std::move(r->path);
  if (auto r = resolve_reference(source_part, fallback)) return std::move(r->path);
  return std::string(fallback);
}

Result<std::optional<PartTarget>> resolve_part_target(Package& package, const Relationships& relationships,
                                                      std::string_view source_part, std::string_view id) {
  const auto it = relationships.find(id);
  // Unknown Ids and external targets never touch the package.
  if (it == relationships.end() || it->second.external) return std::optional<PartTarget>();
  auto ref = resolve_reference(source_part, it->second.target);
  if (!ref) return std::optional<PartTarget>();
  auto entry = read_entry(package, ref->path);
  if (!entry) {
    // Only budget errors propagate; corrupt or unreadable entries read as absent, like missing
    // ones.
    if (entry.error().kind() == ConvertError::Kind::ResourceLimit) return unexpected(std::move(entry).error());
    return std::optional<PartTarget>();
  }
  if (!*entry) return std::optional<PartTarget>();
  return std::optional<PartTarget>(PartTarget{std::move(ref->path), std::move(**entry)});
}

}  // namespace converter
