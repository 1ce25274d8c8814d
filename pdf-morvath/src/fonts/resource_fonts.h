#pragma once
// What string decoding needs of the fonts of one set of resources (a page's,
// or a form's own), gathered once per set: decoder keys, decoders built on
// the spot, code tables, the reader's encodings, metrics and BaseFont names.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "fonts/font_set.h"
#include "fonts/shown_string.h"

namespace morvath {

struct ResourceFonts;

// Each font's ShownFont, found once the maps beside it are complete. It
// points into those maps and into the document's decoders it was found
// with: a copy of the maps is new, so a copy starts empty; a move keeps the
// maps' entries where they are, and the index with them.
class ShownFontIndex {
 public:
  ShownFontIndex() = default;
  ShownFontIndex(const ShownFontIndex&) {}
  ShownFontIndex& operator=(const ShownFontIndex&) {
    clear();
    return *this;
  }
  ShownFontIndex(ShownFontIndex&& other) noexcept
      : entries_(std::move(other.entries_)),
        decoders_(other.decoders_),
        last_(other.last_),
        longest_(other.longest_) {
    other.clear();
  }
  ShownFontIndex& operator=(ShownFontIndex&& other) noexcept {
    entries_ = std::move(other.entries_);
    decoders_ = other.decoders_;
    last_ = other.last_;
    longest_ = other.longest_;
    other.clear();
    return *this;
  }
  ~ShownFontIndex() = default;

  // The font's entries when found with `document_decoders`, else null.
  const ShownFont* find(std::string_view font_name, const DocumentDecoders& document_decoders) const;

 private:
  friend void index_shown_fonts(ResourceFonts& fonts, const DocumentDecoders& document_decoders);
  void clear() {
    entries_.clear();
    decoders_ = nullptr;
    last_ = nullptr;
    longest_ = 0;
  }

  // Found by name for every string shown: hashed, looked up by view.
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, ShownFont, NameHash, std::equal_to<>> entries_;
  const DocumentDecoders* decoders_ = nullptr;
  // The entry found last: strings come in runs of one font. A node of
  // entries_, which keeps its place while the map lives or moves.
  mutable const std::pair<const std::string, ShownFont>* last_ = nullptr;
  // No name longer than this has an entry: a made-up megabyte name shown a
  // million times is not hashed each time.
  std::size_t longest_ = 0;
};

struct ResourceFonts {
  DecoderKeys decoder_keys;
  PageDecoders page_decoders;
  SimpleEncodings simple_encodings;
  ReaderEncodings reader_encodings;
  FontMetricsMap font_metrics;
  std::map<std::string, std::string, std::less<>> base_fonts;
  // A font failed the glyph-id check of its Differences.
  bool font_check_failed = false;
  ShownFontIndex shown;
};

// Indexed, as load_resource_fonts leaves them.
ResourceFonts load_resource_fonts(const FontSet& fonts, const DocumentDecoders& document_decoders);

// (Re)builds `fonts.shown` for every name of its maps; for fonts whose maps
// were changed after loading.
void index_shown_fonts(ResourceFonts& fonts, const DocumentDecoders& document_decoders);

// decode_shown_bytes with the maps of `fonts`.
std::optional<std::string> decode_with_resource_fonts(kolvex::ByteView bytes, std::string_view font_name,
                                                      const ResourceFonts& fonts,
                                                      const DocumentDecoders& document_decoders,
                                                      DecisionCache& decision_cache);

}  // namespace morvath
