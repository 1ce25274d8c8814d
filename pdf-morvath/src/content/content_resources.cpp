#include "content/content_resources.h"

#include <new>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

#include "base/text/utf8.h"
#include "fonts/fallback_decoding.h"
#include "fonts/font_name_style.h"
#include "fonts/page_font_set.h"
#include "fonts/type3_fonts.h"

namespace morvath::content {

using reader::ObjectId;
using reader::ObjectKind;
using reader::PdfObject;

namespace {

// The one-byte decoder a font's strings are read with, if any.
const FontDecoder* one_byte_decoder(std::string_view name, const ResourceFonts& fonts,
                                    const DocumentDecoders& document_decoders) {
  const FontDecoder* decoder = nullptr;
  if (const auto own = fonts.page_decoders.find(name); own != fonts.page_decoders.end()) {
    decoder = &own->second;
  } else if (const auto key = fonts.decoder_keys.find(name); key != fonts.decoder_keys.end()) {
    if (const auto found = document_decoders.find(key->second); found != document_decoders.end())
      decoder = &found->second;
  }
  return decoder != nullptr && decoder->primary.code_width == 1 ? decoder : nullptr;
}

// Some producers draw word spaces with a control code that the font's map
// leaves out, so the decoder drops it; its width is all that is left of the
// space. Fonts without such a map are not judged: their control codes are
// as likely letters.
std::uint32_t find_blank_gap_codes(std::string_view name, const ResourceFonts& fonts, const FontMetrics& metrics,
                                   const DocumentDecoders& document_decoders) {
  if (metrics.composite) return 0;
  const FontDecoder* decoder = one_byte_decoder(name, fonts, document_decoders);
  if (decoder == nullptr) return 0;
  const auto table_it = fonts.simple_encodings.find(name);
  const CodeTable* table = table_it == fonts.simple_encodings.end() ? nullptr : &table_it->second;
  std::uint32_t mask = 0;
  for (auto it = metrics.widths.begin(); it != metrics.widths.end() && it->first < 0x20; ++it) {
    // A tenth of the font size at least, as a word gap between glyphs.
    if (!(static_cast<float>(it->second) * metrics.scale >= 0.1F)) continue;
    const auto code = static_cast<std::uint8_t>(it->first);
    if (!decode_single_byte_code(*decoder, table, false, code)) mask |= std::uint32_t{1} << code;
  }
  return mask;
}

}  // namespace

const FontFacts& PreparedFonts::lookup(std::string_view name) const {
  static const FontFacts none;
  const auto found = facts.find(name);
  return found == facts.end() ? none : found->second;
}

std::shared_ptr<const SelectedFont> PreparedFonts::selected(std::string_view name_bytes) const {
  const auto found = selected_.fonts.find(name_bytes);
  return found == selected_.fonts.end() ? nullptr : found->second;
}

void PreparedFonts::remember_selected(std::string_view name_bytes, std::shared_ptr<const SelectedFont> font) const {
  // Two raw names may read as one font's name; each font keeps its first.
  if (selected_.fonts.size() >= facts.size()) return;
  try {
    selected_.fonts.try_emplace(std::string(name_bytes), std::move(font));
  } catch (const std::bad_alloc&) {
    // Only a shortcut: the font is selected again next time.
  }
}

namespace {

constexpr std::int64_t fixed_pitch_flag = 1;

// The font's own descriptor, else its first descendant's.
PdfObject descriptor_of(const PdfObject& font) {
  const PdfObject own = font.get("FontDescriptor");
  if (own.kind() == ObjectKind::Dictionary) return own;
  const PdfObject descendants = font.get("DescendantFonts");
  if (descendants.kind() != ObjectKind::Array || descendants.item_count() == 0) return own;
  return descendants.item(0).get("FontDescriptor");
}

bool is_fixed_pitch(const PdfObject& font, const std::optional<std::string>& base_font) {
  const PdfObject descriptor = descriptor_of(font);
  if (descriptor.kind() == ObjectKind::Dictionary) {
    const auto flags = descriptor.get("Flags").integer();
    return flags && (*flags & fixed_pitch_flag) != 0;
  }
  return base_font && std::string_view(*base_font).starts_with("Courier");
}


PreparedFonts prepare_fonts(const reader::QpdfDocument& document, const FontSet& fonts,
                            const DocumentDecoders& document_decoders, FontProgramStyleCache& style_cache,
                            std::uint64_t max_bytes) {
  PreparedFonts out;
  out.fonts = load_resource_fonts(fonts, document_decoders);
  const Type3SizeScales type3 = load_type3_font(fonts);
  const FontNameStyle name_style = [](std::string_view name) {
    return FontStyle{font_name_is_italic(name), font_name_is_bold(name)};
  };
  for (const auto& [raw_name, font] : fonts) {
    const std::string name = kolvex::sanitize_utf8(raw_name);
    FontFacts facts;
    if (const auto m = out.fonts.font_metrics.find(name); m != out.fonts.font_metrics.end()) {
      facts.metrics = &m->second;
      if (!m->second.composite) facts.byte_widths = std::make_shared<const ByteWidths>(byte_widths(m->second));
      facts.blank_gap_codes = find_blank_gap_codes(name, out.fonts, m->second, document_decoders);
    }
    if (const auto t = type3.find(name); t != type3.end()) facts.type3_scale = t->second;
    if (const auto b = out.fonts.base_fonts.find(name); b != out.fonts.base_fonts.end()) facts.base_font = b->second;
    const FontStyle style = font_descriptor_style(document, font, style_cache, name_style, max_bytes);
    facts.descriptor_italic = style.italic;
    facts.descriptor_bold = style.bold;
    facts.fixed_pitch = is_fixed_pitch(font, facts.base_font);
    out.facts.insert_or_assign(name, std::move(facts));
  }
  return out;
}

template <typename Map>
void assign_all(Map& to, const Map& from) {
  for (const auto& [key, value] : from) to.insert_or_assign(key, value);
}

// Adds one font prepared alone. Every entry is keyed by the font's own
// name, so with distinct names the merge equals preparing them together.
void merge_font(PreparedFonts& out, const PreparedFonts& one) {
  assign_all(out.fonts.decoder_keys, one.fonts.decoder_keys);
  assign_all(out.fonts.page_decoders, one.fonts.page_decoders);
  assign_all(out.fonts.simple_encodings, one.fonts.simple_encodings);
  assign_all(out.fonts.reader_encodings, one.fonts.reader_encodings);
  assign_all(out.fonts.font_metrics, one.fonts.font_metrics);
  assign_all(out.fonts.base_fonts, one.fonts.base_fonts);
  out.fonts.font_check_failed = out.fonts.font_check_failed || one.fonts.font_check_failed;
  assign_all(out.facts, one.facts);
}

}  // namespace

const PreparedFonts* PreparedFontCache::find(std::string_view name, std::uint64_t font_key) const {
  const auto found = entries_.find(std::pair<std::string, std::uint64_t>(name, font_key));
  return found == entries_.end() ? nullptr : found->second.get();
}

const PreparedFonts* PreparedFontCache::keep(std::string name, std::uint64_t font_key, PreparedFonts&& fonts) {
  if (entries_.size() >= max_entries) return nullptr;
  auto [at, added] = entries_.try_emplace({std::move(name), font_key}, nullptr);
  if (added) at->second = std::make_unique<const PreparedFonts>(std::move(fonts));
  return at->second.get();
}

PreparedFonts prepare_resource_fonts(const reader::QpdfDocument& document, const FontSet& fonts,
                                     const DocumentDecoders& document_decoders, FontProgramStyleCache& style_cache,
                                     std::uint64_t max_bytes, PreparedFontCache* cache) {
  if (cache == nullptr) return prepare_fonts(document, fonts, document_decoders, style_cache, max_bytes);
  // Two raw names that read the same, or a font written in place: the
  // fonts are prepared together.
  std::set<std::string, std::less<>> names;
  for (const auto& [raw_name, font] : fonts) {
    if (!font.id() || !names.insert(kolvex::sanitize_utf8(raw_name)).second)
      return prepare_fonts(document, fonts, document_decoders, style_cache, max_bytes);
  }
  PreparedFonts out;
  for (const auto& [raw_name, font] : fonts) {
    const std::uint64_t key = reader::object_key(*font.id());
    const PreparedFonts* one = cache->find(raw_name, key);
    if (one == nullptr) {
      PreparedFonts alone =
          prepare_fonts(document, FontSet{{raw_name, font}}, document_decoders, style_cache, max_bytes);
      // Moved whole: the facts keep pointing at its metrics.
      one = cache->keep(raw_name, key, std::move(alone));
      if (one == nullptr) {
        merge_font(out, alone);
        continue;
      }
    }
    merge_font(out, *one);
  }
  // The facts point at the metrics of this set.
  for (auto& [name, facts] : out.facts) {
    if (facts.metrics == nullptr) continue;
    const auto m = out.fonts.font_metrics.find(name);
    facts.metrics = m == out.fonts.font_metrics.end() ? nullptr : &m->second;
  }
  index_shown_fonts(out.fonts, document_decoders);
  return out;
}

void collect_xobjects(const PdfObject& resources, XObjectDirectory& directory) {
  const PdfObject xobjects = resources.get("XObject");
  if (xobjects.kind() != ObjectKind::Dictionary) return;
  for (const auto& [key, value] : xobjects.entries()) {
    const auto id = value.id();
    if (!id || value.kind() != ObjectKind::Stream) continue;
    const auto subtype = value.get("Subtype").name();
    if (!subtype || (*subtype != "Form" && *subtype != "Image")) continue;
    directory.insert_or_assign(kolvex::sanitize_utf8(key), XObjectEntry{*subtype == "Form", *id});
  }
}

FontSet form_font_set(const PdfObject& resources) {
  FontSet set;
  const PdfObject font_dict = resources.get("Font");
  if (font_dict.kind() != ObjectKind::Dictionary) return set;
  for (auto& [name, value] : font_dict.entries())
    if (value.id() && value.kind() == ObjectKind::Dictionary) set.try_emplace(name, std::move(value));
  return set;
}

std::shared_ptr<const XObjectDirectory> shared_page_xobjects(const reader::QpdfDocument& document,
                                                             std::size_t page_index, XObjectDirectoryReuse* reuse) {
  const PdfObject resources = document.page(page_index).get("Resources");
  std::optional<std::uint64_t> key;
  if (const auto id = resources.id()) key = reader::object_key(*id);
  if (reuse != nullptr && key && reuse->resources_key == key && reuse->directory) return reuse->directory;
  auto directory = std::make_shared<XObjectDirectory>();
  if (resources.kind() == ObjectKind::Dictionary) collect_xobjects(resources, *directory);
  if (reuse != nullptr) *reuse = {key, directory};
  return directory;
}

namespace {

// The decoded pieces of a page's content, in order, each to be followed by
// a line feed, and their total with those line feeds.
struct ContentPieces {
  std::unordered_map<std::uint64_t, kolvex::SharedBytes> decoded;
  std::vector<const kolvex::Bytes*> pieces;
  std::uint64_t total = 0;
};

// page_content_bytes up to the joining of the pieces.
kolvex::Expected<std::optional<ContentPieces>, PdfError> gather_page_content(const reader::QpdfDocument& document,
                                                                             std::size_t page_index,
                                                                             std::uint64_t max_bytes,
                                                                             std::uint64_t& bytes_counter) {
  const PdfObject contents = document.page(page_index).get("Contents");
  const std::vector<ObjectId> ids = document.page_content_ids(page_index);
  if (ids.empty()) {
    const bool blank = contents.is_null() || (contents.kind() == ObjectKind::Array && contents.item_count() == 0);
    if (blank) return std::optional<ContentPieces>(ContentPieces());
    return kolvex::unexpected(PdfError(pdf_errors::Parse{"the page's content is neither a stream nor an array of streams"}));
  }
  // A stream listed many times is decoded once. The pieces are joined once
  // their total is known, into one buffer: the decoded data stays shared
  // with the document, which may be asked for it again.
  ContentPieces gathered;
  std::unordered_map<std::uint64_t, kolvex::SharedBytes>& decoded = gathered.decoded;
  gathered.pieces.reserve(ids.size());
  std::uint64_t& total = gathered.total;
  for (const ObjectId id : ids) {
    const std::uint64_t room = max_bytes - total;
    auto known = decoded.find(reader::object_key(id));
    if (known == decoded.end()) {
      kolvex::SharedBytes bytes;
      if (auto d = document.decode_shared(id, room)) {
        bytes = std::move(*d);
      } else if (d.error() == reader::DecodeFailure::TooLarge) {
        add_bytes(bytes_counter, total);
        return std::optional<ContentPieces>();
      } else if (auto stored = document.stored_stream(id, room == UINT64_MAX ? room : room + 1)) {
        bytes = std::make_shared<const kolvex::Bytes>(std::move(*stored));
      } else {
        bytes = std::make_shared<const kolvex::Bytes>();
      }
      known = decoded.emplace(reader::object_key(id), std::move(bytes)).first;
    }
    const kolvex::Bytes& bytes = *known->second;
    if (bytes.size() >= room) {
      add_bytes(bytes_counter, total);
      return std::optional<ContentPieces>();
    }
    gathered.pieces.push_back(&bytes);
    total += bytes.size() + 1;
  }
  add_bytes(bytes_counter, total);
  return std::optional<ContentPieces>(std::move(gathered));
}

}  // namespace

kolvex::Expected<std::optional<kolvex::Bytes>, PdfError> page_content_bytes(const reader::QpdfDocument& document,
                                                                            std::size_t page_index,
                                                                            std::uint64_t max_bytes,
                                                                            std::uint64_t& bytes_counter) {
  auto gathered = gather_page_content(document, page_index, max_bytes, bytes_counter);
  if (!gathered) return kolvex::unexpected(std::move(gathered).error());
  if (!*gathered) return std::optional<kolvex::Bytes>();
  kolvex::Bytes content;
  content.reserve(static_cast<std::size_t>((*gathered)->total));
  for (const kolvex::Bytes* piece : (*gathered)->pieces) {
    content.insert(content.end(), piece->begin(), piece->end());
    content.push_back('\n');
  }
  return std::optional<kolvex::Bytes>(std::move(content));
}

void count_page_content_bytes(const reader::QpdfDocument& document, std::size_t page_index, std::uint64_t max_bytes,
                              std::uint64_t& bytes_counter) {
  (void)gather_page_content(document, page_index, max_bytes, bytes_counter);
}

}  // namespace morvath::content
