#include "support/sfnt_builder.h"

namespace test_support {
namespace {

void put16(kolvex::Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}
void put32(kolvex::Bytes& out, std::uint32_t v) {
  put16(out, v >> 16);
  put16(out, v & 0xFFFF);
}
void set16(kolvex::Bytes& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v >> 8);
  out[at + 1] = static_cast<std::uint8_t>(v);
}
void pad4(kolvex::Bytes& out) {
  while (out.size() % 4 != 0) out.push_back(0);
}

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
  put16(out, 0);
  put16(out, 0);
  put16(out, 0);
  std::uint32_t offset = base + static_cast<std::uint32_t>(directory_size(tables));
  for (const auto& t : tables) {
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
  std::uint32_t offset = static_cast<std::uint32_t>(12 + 4 * fonts.size());
  for (const auto& f : fonts) {
    put32(out, offset);
    offset += static_cast<std::uint32_t>(directory_size(f) + padded_tables_size(f));
  }
  for (const auto& f : fonts) {
    const kolvex::Bytes font = make_sfnt(0x00010000, f, static_cast<std::uint32_t>(out.size()));
    out.insert(out.end(), font.begin(), font.end());
  }
  return out;
}

kolvex::Bytes make_cmap(const std::vector<CmapRecord>& records) {
  kolvex::Bytes out;
  put16(out, 0);
  put16(out, static_cast<std::uint32_t>(records.size()));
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
    put16(out, static_cast<std::uint32_t>(2 * (n - i) + 2 * glyphs_before));
    glyphs_before += segments[i].glyphs.size();
  }
  for (const auto& s : segments)
    for (std::uint16_t g : s.glyphs) put16(out, g);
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
  return make_sfnt(0x00010000, {{"cmap", make_cmap(records)}, {"head", kolvex::Bytes(54, 0)}});
}

}  // namespace test_support
