#pragma once
// What the operators of a page or a form look up by resource name, prepared
// once per resources dictionary: the fonts with the facts text showing
// needs, and the XObject directory. Also the page's content bytes.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/expected.h"
#include "base/numeric.h"
#include "content/content_geometry.h"
#include "document/pdf_error.h"
#include "fonts/font_descriptor_style.h"
#include "fonts/font_set.h"
#include "fonts/resource_fonts.h"
#include "reader/qpdf_document.h"

namespace morvath::content {

// The facts of one font resource beyond what string decoding reads.
struct FontFacts {
  const FontMetrics* metrics = nullptr;
  // A simple font's metrics by byte code, for the advances of its strings.
  std::shared_ptr<const ByteWidths> byte_widths;
  std::optional<float> type3_scale;
  std::optional<std::string> base_font;
  bool descriptor_italic = false;
  bool descriptor_bold = false;
  // The descriptor's FixedPitch flag, or a standard Courier without one.
  bool fixed_pitch = false;
  // Bit c set: the control code c of a simple font shows nothing yet moves
  // as far as a word gap, so it separates words as a space would.
  std::uint32_t blank_gap_codes = 0;
};

struct SelectedFont;

struct PreparedFonts {
  // Decoder keys, code tables, the reader's encodings, metrics, BaseFonts.
  ResourceFonts fonts;
  std::map<std::string, FontFacts, std::less<>> facts;

  // A name without an entry has no facts.
  const FontFacts& lookup(std::string_view name) const;

  // Tf operands name the same few fonts again and again: the font selected
  // by each name of a font that has facts, made once. At most one entry per
  // font, so the names a content stream makes up cost nothing here.
  std::shared_ptr<const SelectedFont> selected(std::string_view name_bytes) const;
  void remember_selected(std::string_view name_bytes, std::shared_ptr<const SelectedFont> font) const;

 private:
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  // The selected fonts point at these facts: a copy (new facts) starts
  // empty, a move (the same facts) keeps them.
  struct SelectedMemo {
    SelectedMemo() = default;
    SelectedMemo(const SelectedMemo&) {}
    SelectedMemo& operator=(const SelectedMemo&) {
      fonts.clear();
      return *this;
    }
    SelectedMemo(SelectedMemo&&) noexcept = default;
    SelectedMemo& operator=(SelectedMemo&&) noexcept = default;
    ~SelectedMemo() = default;
    std::unordered_map<std::string, std::shared_ptr<const SelectedFont>, NameHash, std::equal_to<>> fonts;
  };
  mutable SelectedMemo selected_;
};

// Each font prepared alone under its resource name, for the pages and
// forms that name the same font object the same way (pages of one document
// mostly differ by a font or two). One per extraction run: the decoders,
// style cache and cap stay the same.
class PreparedFontCache {
 public:
  static constexpr std::size_t max_entries = 4096;

  // The font alone, or null when not kept.
  const PreparedFonts* find(std::string_view name, std::uint64_t font_key) const;
  // Kept (moved from `fonts`) while there is room; null, and `fonts` left
  // as it was, when full.
  const PreparedFonts* keep(std::string name, std::uint64_t font_key, PreparedFonts&& fonts);

 private:
  std::map<std::pair<std::string, std::uint64_t>, std::unique_ptr<const PreparedFonts>> entries_;
};

// `fonts`: resource name (bytes) to font dictionary, ascending. `max_bytes`
// caps each decode of a font's streams. With `cache`, fonts met before are
// taken from it; the result is the same.
PreparedFonts prepare_resource_fonts(const reader::QpdfDocument& document, const FontSet& fonts,
                                     const DocumentDecoders& document_decoders, FontProgramStyleCache& style_cache,
                                     std::uint64_t max_bytes, PreparedFontCache* cache = nullptr);

struct XObjectEntry {
  bool is_form = false;
  reader::ObjectId object_id;
};

// Resource name (lossy UTF-8) to entry.
using XObjectDirectory = std::map<std::string, XObjectEntry, std::less<>>;

// Adds the Form and Image XObjects of `resources` given by reference; a name
// already present is replaced.
void collect_xobjects(const reader::PdfObject& resources, XObjectDirectory& directory);

// The fonts of a form's Resources: only entries that refer to a dictionary.
FontSet form_font_set(const reader::PdfObject& resources);

// The last page's XObject directory, for a run of pages whose Resources is
// one shared dictionary (thousands of pages may share thousands of forms).
struct XObjectDirectoryReuse {
  std::optional<std::uint64_t> resources_key;
  std::shared_ptr<const XObjectDirectory> directory;
};
// The page's own Resources' XObjects (inherited ones are not looked at),
// shared with the last page when `reuse` holds its directory.
std::shared_ptr<const XObjectDirectory> shared_page_xobjects(const reader::QpdfDocument& document,
                                                             std::size_t page_index, XObjectDirectoryReuse* reuse);

// The page's content streams, each decoded (stored bytes when decoding
// fails) and followed by a line feed. Nothing when they would pass
// `max_bytes` together; an error when /Contents is present but holds no
// stream. The bytes gathered, also those of a page refused for its size,
// are added to `bytes_counter`.
kolvex::Expected<std::optional<kolvex::Bytes>, PdfError> page_content_bytes(const reader::QpdfDocument& document,
                                                                            std::size_t page_index,
                                                                            std::uint64_t max_bytes,
                                                                            std::uint64_t& bytes_counter);

// What page_content_bytes adds to `bytes_counter`, without joining the
// content: for measuring pages ahead of reading them.
void count_page_content_bytes(const reader::QpdfDocument& document, std::size_t page_index, std::uint64_t max_bytes,
                              std::uint64_t& bytes_counter);

// Saturating addition for the byte counter.
inline void add_bytes(std::uint64_t& counter, std::uint64_t more) {
  counter = kolvex::saturating_add(counter, more);
}

}  // namespace morvath::content
