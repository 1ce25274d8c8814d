/*
 * Serializes sfnt font structures byte by byte, big-endian, for font-reader tests. make_sfnt
 * writes a table directory followed by the table data, each table padded to 4 bytes.
 * make_collection places several such fonts after a collection header, passing each its final file
 * position so offsets stay absolute. The cmap helpers produce the cmap header and subtables of
 * formats 0, 2, 4, 6, 10 and 12/13. The maxp, post, OS/2 and CFF helpers supply tables that
 * make_otto bundles into a minimal CFF-based font.
 */
#include "support/sfnt_builder.h"

#include <string>
#include <utility>

namespace test_support {
namespace {

// Writes the low 16 bits of v big-endian; higher bits are dropped.
void put16(kolvex::Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
void put32(kolvex::Bytes& out, std::uint32_t v) {
  put16(out, v >> 16);
  put16(out, v & 0xFFFF);
}
// Overwrites two bytes already written, to patch a length once the size is known.
void set16(kolvex::Bytes& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v >> 8);
  out[at + 1] = static_cast<std::uint8_t>(v);
}
void pad4(kolvex::Bytes& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

// A 12-byte header plus 16 bytes per table, always a multiple of 4, so the tables after it start
// aligned.
std::size_t directory_size(const std::vector<SfntTable>& tables) { return 12 + 16 * tables.size(); }

std::size_t padded_tables_size(const std::vector<SfntTable>& tables) {
  std::size_t n = 0;
  for (const auto& t : tables) n += (t.data.size() + 3) / 4 * 4;
  return n;
}

}  // namespace

kolvex::Bytes make_sfnt(std::uint32_t version, const std::vector<SfntTable>& tables, std::uint32_t base) {
  kolvex::Bytes out;
  put32(out, version);
  put16(out, static_cast<std::uint32_t>(tables.size()));
  // searchRange, entrySelector and rangeShift are left zero.
  put16(out, 0);
  put16(out, 0);
  put16(out, 0);
  // Example with base 0: tables of 5 and 54 bytes get offsets 44 and 52, the 5-byte table padded
  // to 8.
  std::uint32_t offset = base + static_cast<std::uint32_t>(directory_size(tables));
  for (const auto& t : tables) {
    // Tags shorter than four characters are padded with spaces; characters past the fourth are
    // ignored.
    for (std::size_t i = 0; i < 4; ++i) out.push_back(i < t.tag.size() ? static_cast<std::uint8_t>(t.tag[i]) : ' ');
    put32(out, 0);  // checksum, never read
    put32(out, offset);
    put32(out, static_cast<std::uint32_t>(t.data.size()));
    offset += static_cast<std::uint32_t>((t.data.size() + 3) / 4 * 4);
  }
  for (const auto& t : tables) {
    out.insert(out.end(), t.data.begin(), t.data.end());
    pad4(out);
  }
  return out;
}

kolvex::Bytes make_collection(const std::vector<std::vector<SfntTable>>& fonts) {
  kolvex::Bytes out;
  put32(out, 0x74746366);  // "ttcf"
  put16(out, 1);
  put16(out, 0);
  put32(out, static_cast<std::uint32_t>(fonts.size()));
  // The first font starts after the 12-byte header and one 4-byte offset per font; each later one
  // after the previous font's directory and padded tables, exactly what make_sfnt emits for it.
  std::uint32_t offset = static_cast<std::uint32_t>(12 + 4 * fonts.size());
  for (const auto& f : fonts) {
    put32(out, offset);
    offset += static_cast<std::uint32_t>(directory_size(f) + padded_tables_size(f));
  }
  for (const auto& f : fonts) {
    // Passing out.size() as base makes table offsets count from the collection's start; it equals
    // the offset written above for this font.
    const kolvex::Bytes font = make_sfnt(0x00010000, f, static_cast<std::uint32_t>(out.size()));
    out.insert(out.end(), font.begin(), font.end());
  }
  return out;
}

kolvex::Bytes make_cmap(const std::vector<CmapRecord>& records) {
  kolvex::Bytes out;
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(records.size()));
  // Offsets count from the cmap start, past the 4-byte header and the 8-byte records; subtables
  // follow back to back without padding.
  std::uint32_t offset = static_cast<std::uint32_t>(4 + 8 * records.size());
  for (const auto& r : records) {
    put16(out, r.platform_id);
    put16(out, r.encoding_id);
    put32(out, offset);
    offset += static_cast<std::uint32_t>(r.subtable.size());
  }
  for (const auto& r : records) out.insert(out.end(), r.subtable.begin(), r.subtable.end());
  return out;
}

kolvex::Bytes cmap_format0(const std::vector<std::uint8_t>& glyphs) {
  kolvex::Bytes out;
  put16(out, 0);
  // 262 is the 6-byte header plus the 256-entry glyph array.
  put16(out, 262);
  put16(out, 0);
  for (std::size_t code = 0; code < 256; ++code) out.push_back(code < glyphs.size() ? glyphs[code] : 0);
  return out;
}

kolvex::Bytes cmap_format4(const std::vector<Segment>& segments) {
  const std::size_t n = segments.size();
  kolvex::Bytes out;
  put16(out, 4);
  put16(out, 0);  // length, set below
  put16(out, 0);
  // segCountX2; the three search fields after it stay zero.
  put16(out, static_cast<std::uint32_t>(2 * n));
  put16(out, 0);
  put16(out, 0);
  put16(out, 0);
  for (const auto& s : segments) put16(out, s.end);
  put16(out, 0);
  for (const auto& s : segments) put16(out, s.start);
  for (const auto& s : segments) put16(out, static_cast<std::uint16_t>(s.delta));
  // Glyph arrays follow the range offsets, in segment order.
  std::size_t glyphs_before = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (segments[i].glyphs.empty()) {
      put16(out, 0);
      continue;
    }
    // idRangeOffset counts bytes from its own field: 2*(n-i) reaches the first glyph array and
    // 2*glyphs_before skips earlier segments' glyphs. With two segments of 3 glyphs each, segment
    // 0 gets 4 and segment 1 gets 2 + 6 = 8.
    put16(out, static_cast<std::uint32_t>(2 * (n - i) + 2 * glyphs_before));
    glyphs_before += segments[i].glyphs.size();
  }
  for (const auto& s : segments)
    for (std::uint16_t g : s.glyphs) put16(out, g);
  // The length at offset 2 is patched once the whole subtable is written.
  set16(out, 2, static_cast<std::uint32_t>(out.size()));
  return out;
}

kolvex::Bytes cmap_format6(std::uint16_t first, const std::vector<std::uint16_t>& glyphs) {
  kolvex::Bytes out;
  put16(out, 6);
  put16(out, static_cast<std::uint32_t>(10 + 2 * glyphs.size()));
  put16(out, 0);
  put16(out, first);
  put16(out, static_cast<std::uint32_t>(glyphs.size()));
  for (std::uint16_t g : glyphs) put16(out, g);
  return out;
}

kolvex::Bytes cmap_format10(std::uint32_t first, const std::vector<std::uint16_t>& glyphs) {
  kolvex::Bytes out;
  put16(out, 10);
  put16(out, 0);
  // Format 10 has a 16-bit reserved field, then a 32-bit length: 20 header bytes plus two per
  // glyph.
  put32(out, static_cast<std::uint32_t>(20 + 2 * glyphs.size()));
  put32(out, 0);
  put32(out, first);
  put32(out, static_cast<std::uint32_t>(glyphs.size()));
  for (std::uint16_t g : glyphs) put16(out, g);
  return out;
}

kolvex::Bytes cmap_groups(std::uint16_t format, const std::vector<Group>& groups) {
  kolvex::Bytes out;
  put16(out, format);
  put16(out, 0);
  // A 16-byte header plus 12 bytes per group.
  put32(out, static_cast<std::uint32_t>(16 + 12 * groups.size()));
  put32(out, 0);
  put32(out, static_cast<std::uint32_t>(groups.size()));
  for (const auto& g : groups) {
    put32(out, g.first);
    put32(out, g.last);
    put32(out, g.glyph);
  }
  return out;
}

kolvex::Bytes cmap_header_only(std::uint16_t format) {
  kolvex::Bytes out;
  put16(out, format);
  put16(out, 0);
  put32(out, 16);
  put32(out, 0);
  put32(out, 1);
  return out;
}

kolvex::Bytes make_font_with_cmap(const std::vector<CmapRecord>& records) {
  // The head table is 54 zero bytes; only cmap carries content.
  return make_sfnt(0x00010000, {{"cmap", make_cmap(records)}, {"head", kolvex::Bytes(54, 0)}});
}

kolvex::Bytes cmap_format2(const std::vector<std::uint8_t>& keys, const std::vector<SubHeader>& headers) {
  kolvex::Bytes out;
  put16(out, 2);
  put16(out, 0);  // length, set below
  put16(out, 0);
  // Each key stores eight times the sub-header index, the byte offset of that 8-byte sub-header.
  for (std::size_t lead = 0; lead < 256; ++lead) put16(out, 8u * (lead < keys.size() ? keys[lead] : 0));
  // Each sub-header's idRangeOffset counts from its own field to its glyphs.
  const std::size_t headers_at = out.size();
  std::size_t glyphs_at = headers_at + 8 * headers.size();
  for (std::size_t i = 0; i < headers.size(); ++i) {
    put16(out, headers[i].first);
    put16(out, static_cast<std::uint32_t>(headers[i].glyphs.size()));
    put16(out, 0);
    // Example with two sub-headers: they start at 518 and the glyphs at 534. Sub-header 0's field
    // at 524 gets 10; if it holds 2 glyphs, sub-header 1's field at 532 gets 538 - 532 = 6.
    put16(out, static_cast<std::uint32_t>(glyphs_at - (headers_at + 8 * i + 6)));
    glyphs_at += 2 * headers[i].glyphs.size();
  }
  for (const auto& h : headers)
    for (std::uint16_t g : h.glyphs) put16(out, g);
  set16(out, 2, static_cast<std::uint32_t>(out.size()));
  return out;
}

kolvex::Bytes maxp_table(std::uint16_t glyph_count) {
  kolvex::Bytes out;
  // Version 0.5 holds only version and numGlyphs, 6 bytes in all.
  put32(out, 0x00005000);
  put16(out, glyph_count);
  return out;
}

kolvex::Bytes post_table(std::uint32_t version, double italic_angle) {
  kolvex::Bytes out;
  put32(out, version);
  // italicAngle is 16.16 fixed point: -12.5 becomes -819200, cast through int32 so negatives keep
  // their two's-complement bits.
  put32(out, static_cast<std::uint32_t>(static_cast<std::int32_t>(italic_angle * 65536.0)));
  while (out.size() < 32) out.push_back(0);
  return out;
}

kolvex::Bytes post_format2(double italic_angle, const std::vector<std::uint16_t>& indices,
                           const std::vector<std::string>& strings) {
  kolvex::Bytes out = post_table(0x00020000, italic_angle);
  put16(out, static_cast<std::uint32_t>(indices.size()));
  for (std::uint16_t i : indices) put16(out, i);
  for (const auto& s : strings) {
    // Each name is a Pascal string: one length byte, then the characters.
    out.push_back(static_cast<std::uint8_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
  }
  return out;
}

kolvex::Bytes post_format2_names(const std::vector<std::string>& names) {
  std::vector<std::uint16_t> indices;
  // Indices from 258 address the strings in order, so glyph i is named names[i].
  for (std::size_t i = 0; i < names.size(); ++i) indices.push_back(static_cast<std::uint16_t>(258 + i));
  return post_format2(0, indices, names);
}

kolvex::Bytes os2_bytes(std::uint16_t fs_selection, std::size_t length) {
  kolvex::Bytes out(length, 0);
  // Tables shorter than 64 bytes stay all zero.
  if (length >= 64) set16(out, 62, fs_selection);
  return out;
}

namespace {

// A CFF INDEX with 4-byte offsets.
kolvex::Bytes cff_index(const std::vector<std::string>& items, std::uint8_t offset_size = 4) {
  kolvex::Bytes out;
  put16(out, static_cast<std::uint32_t>(items.size()));
  // An empty INDEX is only its 2-byte zero count, with no offset size or offsets.
  if (items.empty()) return out;
  out.push_back(offset_size);
  std::uint32_t offset = 1;
  auto put_offset = [&](std::uint32_t v) {
    for (int shift = 8 * (offset_size - 1); shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
  };
  put_offset(offset);
  // Offsets start at 1 and each adds its item's size: items "ab" and "c" give 1, 3, 4.
  for (const auto& item : items) put_offset(offset += static_cast<std::uint32_t>(item.size()));
  for (const auto& item : items) out.insert(out.end(), item.begin(), item.end());
  return out;
}

// A DICT integer in its five-byte form, so that sizes do not depend on values.
std::string dict_int(std::uint32_t v) {
  // Byte 29 introduces a 32-bit integer operand, written big-endian.
  return {char(29), char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

}  // namespace

kolvex::Bytes bare_cff_names(const std::vector<std::string>& names, std::uint8_t offset_size) {
  kolvex::Bytes out{1, 0, 4, 4};
  const kolvex::Bytes index = cff_index(names, offset_size);
  out.insert(out.end(), index.begin(), index.end());
  return out;
}

kolvex::Bytes cff_font(const std::string& name, const std::vector<std::string>& glyph_names) {
  const kolvex::Bytes header{1, 0, 4, 4};
  const kolvex::Bytes names = cff_index({name});
  const kolvex::Bytes strings = cff_index(glyph_names);
  const kolvex::Bytes global_subrs = cff_index({});
  kolvex::Bytes charset{0};
  // The format 0 charset lists the glyphs after .notdef; SIDs from 391 are the custom strings of
  // the String INDEX, in order.
  for (std::size_t i = 0; i < glyph_names.size(); ++i) put16(charset, static_cast<std::uint32_t>(391 + i));
  // One charstring for .notdef plus one per name, each the single endchar byte.
  const kolvex::Bytes charstrings = cff_index(std::vector<std::string>(glyph_names.size() + 1, std::string(1, '\x0E')));
  const std::string private_dict = {char(139), char(20)};  // defaultWidthX 0
  auto top_dict = [&](std::size_t charset_at, std::size_t charstrings_at, std::size_t private_at) {
    // Operators 15, 17 and 18 take the charset offset, the CharStrings offset, and the Private
    // DICT's size and offset.
    return dict_int(static_cast<std::uint32_t>(charset_at)) + char(15) +
           dict_int(static_cast<std::uint32_t>(charstrings_at)) + char(17) +
           dict_int(static_cast<std::uint32_t>(private_dict.size())) +
           dict_int(static_cast<std::uint32_t>(private_at)) + char(18);
  };
  // Five-byte operands: the Top DICT's size does not depend on the offsets it holds.
  const std::size_t top_size = cff_index({top_dict(0, 0, 0)}).size();
  // The parts after the Top DICT follow in the order charset, CharStrings, Private, so each offset
  // adds the sizes of the parts before it.
  const std::size_t charset_at = header.size() + names.size() + top_size + strings.size() + global_subrs.size();
  const std::size_t charstrings_at = charset_at + charset.size();
  const std::size_t private_at = charstrings_at + charstrings.size();
  const std::string top = top_dict(charset_at, charstrings_at, private_at);
  kolvex::Bytes out = header;
  for (const kolvex::Bytes& part : {names, cff_index({top}), strings, global_subrs, charset, charstrings})
    out.insert(out.end(), part.begin(), part.end());
  out.insert(out.end(), private_dict.begin(), private_dict.end());
  return out;
}

kolvex::Bytes make_otto(const std::vector<std::string>& glyph_names, std::vector<SfntTable> extra) {
  kolvex::Bytes head(54, 0);
  // head gets majorVersion 1 and unitsPerEm 1000; every other field is zero.
  set16(head, 0, 1);
  set16(head, 18, 1000);  // unitsPerEm
  kolvex::Bytes hhea(36, 0);
  set16(hhea, 0, 1);
  set16(hhea, 34, 1);  // numberOfHMetrics
  // maxp counts .notdef plus one glyph per name, matching the CharStrings INDEX; the 4-byte hmtx
  // holds the one metric that numberOfHMetrics declares.
  std::vector<SfntTable> tables = {{"CFF ", cff_font("Test", glyph_names)},
                                   {"head", head},
                                   {"hhea", hhea},
                                   {"hmtx", kolvex::Bytes(4, 0)},
                                   {"maxp", maxp_table(static_cast<std::uint16_t>(glyph_names.size() + 1))}};
  for (auto& t : extra) {
    // An extra table replaces any default with the same tag and is appended after the rest.
    std::erase_if(tables, [&](const SfntTable& have) { return have.tag == t.tag; });
    tables.push_back(std::move(t));
  }
  return make_sfnt(0x4F54544F, tables);
}

}  // namespace test_support
