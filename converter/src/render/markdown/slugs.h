#pragma once
// Anchor ids of headings and linked bookmarks, unique within one document.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/document.h"

namespace converter {

struct SlugHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct SlugRegistry {
  // Every slug handed out, with the next suffix to try when it comes again
  // as a base. Looked up by view, so probing builds no strings.
  std::unordered_map<std::string, std::uint64_t, SlugHash, std::equal_to<>> next_suffix;
};

// base, or base-1, base-2, ... when taken.
std::string unique_slug(SlugRegistry& reg, std::string base);

// Lower-cased letters, digits, marks and connectors of a heading's trimmed
// plain text, spaces and '-' as '-'; "section" when nothing is left.
std::string heading_slug_base(std::string_view text);
// label: text written before the heading's own (an item's label).
std::string heading_slug(SlugRegistry& reg, const std::vector<Inline>& content, std::string_view label = {});

// ASCII letters, digits and '_' with every other run as one '-', trimmed of
// '-'; "anchor" when nothing is left.
std::string bookmark_slug(std::string_view name);

}  // namespace converter
