#include "fonts/document_fonts.h"

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "fontfile/builtin_encoding.h"
#include "fonts/builtin_encoding_map.h"
#include "fonts/cid_font_map.h"
#include "fonts/cid_to_gid.h"
#include "fonts/cid_widths.h"
#include "fonts/composite_font_parts.h"
#include "fonts/decoder_selection.h"
#include "fonts/font_program_tables.h"
#include "fonts/glyph_names.h"
#include "fonts/page_font_set.h"
#include "fonts/truetype_map.h"
#include "fonts/type0_font_info.h"

namespace morvath {
namespace {

using reader::ObjectKind;
using reader::PdfObject;

// The decoded content, or the stored bytes when the filters fail (or the
// decode passes the cap).
kolvex::SharedBytes decoded_or_stored(const reader::QpdfDocument& document, const PdfObject& stream,
                                      std::uint64_t max_bytes) {
  if (stream.kind() != ObjectKind::Stream) return nullptr;
  const auto id = stream.id();
  if (!id) return nullptr;
  auto bytes = document.decode_or_stored_shared(*id, max_bytes);
  if (!bytes) return nullptr;
  return std::move(bytes).value();
}

std::optional<PdfObject> dictionary(const PdfObject& object) {
  if (object.kind() != ObjectKind::Dictionary) return std::nullopt;
  return object;
}

void referenced_tounicode(const PdfObject& font, const reader::QpdfDocument& document, DocumentDecoders& decoders,
                          std::uint64_t max_bytes) {
  const PdfObject tounicode = font.get("ToUnicode");
  const auto id = tounicode.id();
  if (!id || decoders.contains(id->number)) return;
  const auto bytes = decoded_or_stored(document, tounicode, max_bytes);
  if (!bytes) return;
  if (auto decoder = build_document_font_decoder(*bytes, font, document, max_bytes))
    decoders.emplace(id->number, std::move(*decoder));
}

void identity_font(const PdfObject& font, const reader::QpdfDocument& document, DocumentDecoders& decoders,
                   std::uint64_t max_bytes) {
  if (font.has_key("ToUnicode")) return;
  const PdfObject encoding = font.get("Encoding");
  if (encoding.id()) return;  // the name must be given directly
  const auto name = encoding.name();
  if (name != "Identity-H" && name != "Identity-V") return;
  const PdfObject descendants = font.get("DescendantFonts");
  if (descendants.kind() != ObjectKind::Array || descendants.item_count() == 0) return;
  const PdfObject first = descendants.item(0);
  const auto descendant = dictionary(first);
  if (!descendant) return;
  const auto descriptor = dictionary(descendant->get("FontDescriptor"));
  if (!descriptor) return;
  const std::optional<reader::ObjectId> program = font_program_ref(*descriptor);
  std::uint32_t key = 0;
  if (program) {
    key = program->number;
  } else if (const auto id = first.id()) {
    key = id->number;
  }
  if (key == 0 || decoders.contains(key)) return;
  if (program) {
    if (const auto bytes = font_program_tables_or_null(document, *program, max_bytes, true)) {
      if (auto map = program_glyph_cmap(*bytes, glyph_name_to_unicode)) {
        // The program's map is keyed by glyph; a CIDToGIDMap stream says
        // which glyph each CID shows.
        if (const auto array = read_cid_to_gid_map(*descendant, document, max_bytes)) {
          if (auto by_cid = rekey_glyph_cmap_by_cid(*map, *array)) map = std::move(by_cid);
        }
        decoders.emplace(key, FontDecoder{std::move(*map), std::nullopt, std::nullopt});
        return;
      }
    }
  }
  if (auto map = cid_ordering_cmap(*descendant, max_bytes)) {
    decoders.emplace(key, FontDecoder{std::move(*map), std::nullopt, std::nullopt});
    return;
  }
  if (descendant_widths_look_unicode(*descendant)) {
    UnicodeCMap pass_through = empty_unicode_cmap();
    pass_through.code_width = 2;
    pass_through.pass_through = true;
    decoders.emplace(key, FontDecoder{std::move(pass_through), std::nullopt, std::nullopt});
  }
}

// A composite font shown through a predefined or embedded Encoding CMap and
// no ToUnicode: its collection's UCS2 map reads the CIDs, which otherwise
// would all come out as replacement characters.
void predefined_cmap_font(const PdfObject& font, const reader::QpdfDocument& document, DocumentDecoders& decoders,
                          std::uint64_t max_bytes) {
  const auto key = type0_font_info(font);
  if (!key || decoders.contains(*key) || font.has_key("ToUnicode")) return;
  const PdfObject encoding = font.get("Encoding");
  const auto name = encoding.name();
  if (encoding.kind() != ObjectKind::Stream && (!name || is_identity_encoding_name(*name))) return;
  if (auto map = build_predefined_cid_map(font, document, max_bytes))
    decoders.emplace(*key, FontDecoder{std::move(*map), std::nullopt, std::nullopt});
}

void embedded_simple_font(const PdfObject& font, const reader::QpdfDocument& document, DocumentDecoders& decoders,
                          std::uint64_t max_bytes) {
  if (font.has_key("ToUnicode")) return;
  const ObjectKind encoding = font.get("Encoding").kind();
  // A name, an encoding dictionary or a reference leaves the font to its encoding.
  if (font.has_key("Encoding") && (encoding == ObjectKind::Name || encoding == ObjectKind::Dictionary ||
                                   font.get("Encoding").id()))
    return;
  const auto subtype = font.get("Subtype").name();
  if (!subtype || *subtype == "Type0") return;
  const auto descriptor = dictionary(font.get("FontDescriptor"));
  if (!descriptor) return;
  const auto program = font_program_ref(*descriptor);
  if (!program || decoders.contains(program->number)) return;
  // No fall-back to the stored bytes here: a program that does not decode is skipped.
  const auto bytes = font_program_tables_or_null(document, *program, max_bytes, false);
  if (!bytes) return;
  if (auto map = truetype_unicode_table(*bytes, glyph_name_to_unicode))
    decoders.emplace(program->number, FontDecoder{std::move(*map), std::nullopt, std::nullopt});
}

// A Type 1 program that carries its font's encoding: its glyph names read
// the codes, which otherwise fall to Latin-1 and lose the ligatures and
// every symbol placed below the printable range.
void program_encoding_font(const PdfObject& font, const reader::QpdfDocument& document, DocumentDecoders& decoders,
                           std::uint64_t max_bytes) {
  const auto builtin = builtin_encoding_font(font);
  if (!builtin || decoders.contains(builtin->key)) return;
  const auto bytes = decoded_stream(document, document.object(builtin->program), max_bytes);
  if (!bytes) return;
  const auto names = fontfile::builtin_encoding_glyph_names(*bytes);
  if (!names) return;
  if (auto map = builtin_encoding_cmap(*names, font, glyph_name_to_unicode))
    decoders.emplace(builtin->key, FontDecoder{std::move(*map), std::nullopt, std::nullopt});
}

}  // namespace

void load_document_fonts(const FontSet& fonts, const reader::QpdfDocument& document, DocumentDecoders& decoders,
                         std::uint64_t max_bytes) {
  for (const auto& [name, font] : fonts) referenced_tounicode(font, document, decoders, max_bytes);
  for (const auto& [name, font] : fonts) identity_font(font, document, decoders, max_bytes);
  for (const auto& [name, font] : fonts) predefined_cmap_font(font, document, decoders, max_bytes);
  for (const auto& [name, font] : fonts) embedded_simple_font(font, document, decoders, max_bytes);
  for (const auto& [name, font] : fonts) program_encoding_font(font, document, decoders, max_bytes);
}

void collect_resource_fonts(const PdfObject& resources, const reader::QpdfDocument& document,
                            DocumentDecoders& decoders, std::unordered_set<std::uint64_t>& visited,
                            std::uint64_t max_bytes) {
  // Pre-order without recursion: each frame is one XObject dictionary's
  // entries and the next one to look at.
  struct Frame {
    std::vector<std::pair<std::string, PdfObject>> entries;
    std::size_t next = 0;
  };
  std::vector<Frame> stack;
  const auto push = [&](const PdfObject& r) {
    const PdfObject xobjects = r.get("XObject");
    if (xobjects.kind() != ObjectKind::Dictionary) return;
    // A shared XObject dictionary walked before has every entry visited:
    // its entries are not copied again. Tagged apart from the forms' keys.
    constexpr std::uint64_t dictionary_bit = std::uint64_t{1} << 63;
    if (const auto id = xobjects.id(); id && !visited.insert(reader::object_key(*id) | dictionary_bit).second) return;
    stack.push_back({xobjects.entries(), 0});
  };
  push(resources);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.entries.size()) {
      stack.pop_back();
      continue;
    }
    const PdfObject value = std::move(frame.entries[frame.next++].second);
    const auto id = value.id();
    if (!id || !visited.insert(reader::object_key(*id)).second) continue;
    if (value.kind() != ObjectKind::Stream || value.get("Subtype").name() != "Form") continue;
    const PdfObject form_resources = value.get("Resources");
    if (form_resources.kind() != ObjectKind::Dictionary || form_resources.id()) continue;
    FontSet fonts;
    add_font_entries(form_resources.get("Font"), fonts);
    load_document_fonts(fonts, document, decoders, max_bytes);
    push(form_resources);  // `frame` may dangle from here on
  }
}

DocumentDecoders document_font_pass(const reader::QpdfDocument& document, std::uint64_t max_bytes) {
  DocumentDecoders decoders;
  // A form's second walk cannot add a decoder, so forms are walked once per document.
  std::unordered_set<std::uint64_t> visited;
  // Pages sharing their resources dictionaries: the first of them did all
  // that any could. Inherited ones are often written inside their
  // page-tree node, without an id of their own.
  std::set<std::vector<std::uintptr_t>> done;
  for (std::size_t p = 0, n = document.page_count(); p < n; ++p) {
    const std::vector<PdfObject> page_resources = document.page_resources(p);
    std::vector<std::uintptr_t> objects;
    for (const PdfObject& resources : page_resources)
      if (const std::uintptr_t object = resources.identity()) objects.push_back(object);
    if (!objects.empty() && objects.size() == page_resources.size() && !done.insert(std::move(objects)).second)
      continue;
    FontSet fonts;
    for (const PdfObject& resources : page_resources) add_font_entries(resources.get("Font"), fonts);
    load_document_fonts(fonts, document, decoders, max_bytes);
    for (const PdfObject& resources : page_resources)
      collect_resource_fonts(resources, document, decoders, visited, max_bytes);
  }
  return decoders;
}

}  // namespace morvath
