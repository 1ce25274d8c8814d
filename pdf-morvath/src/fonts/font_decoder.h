#pragma once
// A font's decoder: up to three candidate Unicode maps, compared when a
// string is decoded. Decoders are built once per document and found by key.

#include <cstdint>
#include <optional>
#include <unordered_map>

#include "fonts/unicode_cmap.h"

namespace morvath {

struct FontDecoder {
  UnicodeCMap primary;
  // The tertiary map may be present while the secondary is absent.
  std::optional<UnicodeCMap> secondary;
  std::optional<UnicodeCMap> tertiary;
};

// The object number (never the generation) of the ToUnicode stream, the
// embedded font program or the first descendant font the decoder came from.
using DecoderKey = std::uint32_t;

// One per document; an entry, once made, is never replaced. A font without a
// decoder has no entry rather than an empty one.
using DocumentDecoders = std::unordered_map<DecoderKey, FontDecoder>;

}  // namespace morvath
