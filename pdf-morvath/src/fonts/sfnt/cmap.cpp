#include "fonts/sfnt/cmap.h"

#include <algorithm>
#include <cstdint>

#include "fonts/sfnt/big_endian.h"

namespace morvath::sfnt {
namespace {

constexpr std::uint32_t tag_cmap = make_tag('c', 'm', 'a', 'p');

std::uint16_t u16_or_0(kolvex::ByteView d, std::uint64_t at) { return read_u16(d, at).value_or(0); }
std::uint32_t u32_or_0(kolvex::ByteView d, std::uint64_t at) { return read_u32(d, at).value_or(0); }

std::uint32_t format0_glyph(kolvex::ByteView d, std::uint32_t code) {
  if (code > 0xFF || !fits(d, 6, 256)) return 0;
  return d[6 + code];
}

// High-byte mapping: 256 keys choose a sub-header for each lead byte.
constexpr std::uint64_t format2_headers = 6 + 512;

std::uint32_t format2_glyph(kolvex::ByteView d, std::uint32_t code) {
  if (code > 0xFFFF || !fits(d, 6, 512)) return 0;
  std::uint32_t header = 0, low = code;
  if (code <= 0xFF) {
    if (u16_or_0(d, 6 + 2 * code) != 0) return 0;  // a lead byte alone
  } else {
    header = u16_or_0(d, 6 + 2 * (code >> 8)) / 8;
    if (header == 0) return 0;
    low = code & 0xFF;
  }
  const std::uint64_t at = format2_headers + 8ull * header;
  if (!fits(d, at, 8)) return 0;
  const std::uint32_t first = u16_or_0(d, at);
  const std::uint32_t count = u16_or_0(d, at + 2);
  const std::uint16_t delta = u16_or_0(d, at + 4);
  const std::uint16_t range_offset = u16_or_0(d, at + 6);
  if (low < first || low - first >= count) return 0;
  const std::uint16_t g = u16_or_0(d, at + 6 + range_offset + 2ull * (low - first));
  return g == 0 ? 0 : static_cast<std::uint16_t>(g + delta);
}

struct Format4 {
  std::uint32_t segments = 0;
  bool valid = false;
  std::uint64_t end_codes() const { return 14; }
  std::uint64_t start_codes() const { return 16 + 2ull * segments; }
  std::uint64_t deltas() const { return 16 + 4ull * segments; }
  std::uint64_t range_offsets() const { return 16 + 6ull * segments; }
};

Format4 format4_layout(kolvex::ByteView d) {
  Format4 f;
  const auto seg_x2 = read_u16(d, 6);
  if (!seg_x2) return f;
  f.segments = *seg_x2 / 2;
  f.valid = fits(d, 0, 16 + 8ull * f.segments);
  return f;
}

std::uint32_t format4_glyph(kolvex::ByteView d, std::uint32_t code) {
  const Format4 f = format4_layout(d);
  if (!f.valid || code > 0xFFFF) return 0;
  // The first segment whose end code is at or above the code.
  std::uint32_t lo = 0, hi = f.segments;
  while (lo < hi) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    if (u16_or_0(d, f.end_codes() + 2ull * mid) < code) lo = mid + 1;
    else hi = mid;
  }
  if (lo == f.segments) return 0;
  const std::uint32_t start = u16_or_0(d, f.start_codes() + 2ull * lo);
  if (start > code) return 0;
  const std::uint16_t delta = u16_or_0(d, f.deltas() + 2ull * lo);
  const std::uint64_t range_at = f.range_offsets() + 2ull * lo;
  const std::uint16_t range_offset = u16_or_0(d, range_at);
  if (range_offset == 0) return static_cast<std::uint16_t>(code + delta);
  const std::uint16_t g = u16_or_0(d, range_at + range_offset + 2ull * (code - start));
  return g == 0 ? 0 : static_cast<std::uint16_t>(g + delta);
}

bool format4_maps_any(kolvex::ByteView d) {
  const Format4 f = format4_layout(d);
  if (!f.valid) return false;
  for (std::uint32_t i = 0; i < f.segments; ++i) {
    const std::uint16_t end = u16_or_0(d, f.end_codes() + 2ull * i);
    const std::uint16_t start = u16_or_0(d, f.start_codes() + 2ull * i);
    if (start == 0xFFFF && end == 0xFFFF) return false;
    if (end >= start) return true;
  }
  return false;
}

// Trimmed arrays: a first code, a count and one glyph per code.
struct TrimmedArray {
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  std::uint64_t glyphs = 0;
  bool valid = false;
};

TrimmedArray trimmed_layout(const CmapSubtable& s) {
  TrimmedArray t;
  if (s.format == 6) {
    t.first = u16_or_0(s.data, 6);
    t.count = u16_or_0(s.data, 8);
    t.glyphs = 10;
  } else {
    t.first = u32_or_0(s.data, 12);
    t.count = u32_or_0(s.data, 16);
    t.glyphs = 20;
  }
  t.valid = fits(s.data, 0, t.glyphs + 2ull * t.count);
  return t;
}

std::uint32_t trimmed_glyph(const CmapSubtable& s, std::uint32_t code) {
  const TrimmedArray t = trimmed_layout(s);
  if (!t.valid || code < t.first || code - t.first >= t.count) return 0;
  return u16_or_0(s.data, t.glyphs + 2ull * (code - t.first));
}

// Formats 12 and 13: groups of (first code, last code, glyph).
struct Groups {
  std::uint32_t count = 0;
  bool valid = false;
};

Groups group_layout(kolvex::ByteView d) {
  Groups g;
  g.count = u32_or_0(d, 12);
  g.valid = fits(d, 16, 12ull * g.count);
  return g;
}

// Groups are sorted by first code; bisect for the last one starting at or
// below the code: one past its index, 0 for none. Never decreases as the
// code grows, whatever the order the groups are stored in.
std::uint32_t group_after(const CmapSubtable& s, const Groups& groups, std::uint32_t code) {
  std::uint32_t lo = 0, hi = groups.count;
  while (lo < hi) {
    const std::uint32_t mid = lo + (hi - lo) / 2;
    if (u32_or_0(s.data, 16 + 12ull * mid) <= code) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

std::uint32_t grouped_glyph(const CmapSubtable& s, std::uint32_t code) {
  const Groups groups = group_layout(s.data);
  if (!groups.valid) return 0;
  const std::uint32_t lo = group_after(s, groups, code);
  if (lo == 0) return 0;
  const std::uint64_t at = 16 + 12ull * (lo - 1);
  const std::uint32_t first = u32_or_0(s.data, at);
  const std::uint32_t last = u32_or_0(s.data, at + 4);
  const std::uint32_t glyph = u32_or_0(s.data, at + 8);
  if (code > last) return 0;
  return s.format == 12 ? glyph + (code - first) : glyph;
}

bool grouped_maps_any(const CmapSubtable& s) {
  const Groups groups = group_layout(s.data);
  if (!groups.valid) return false;
  for (std::uint32_t i = 0; i < groups.count; ++i) {
    const std::uint64_t at = 16 + 12ull * i;
    const std::uint32_t first = u32_or_0(s.data, at);
    const std::uint32_t last = u32_or_0(s.data, at + 4);
    const std::uint32_t glyph = u32_or_0(s.data, at + 8);
    if (first > last) continue;
    // Format 12 counts glyphs up from the first; only a lone code can land on 0 alone.
    if (glyph != 0 || (s.format == 12 && last > first)) return true;
  }
  return false;
}

using RangeVisitor = std::function<bool(std::uint32_t, std::uint32_t)>;

void format2_ranges(kolvex::ByteView d, const RangeVisitor& visit) {
  if (!fits(d, 6, 512)) return;
  for (std::uint32_t lead = 0; lead <= 0xFF; ++lead) {
    const std::uint32_t header = u16_or_0(d, 6 + 2 * lead) / 8;
    const std::uint64_t at = format2_headers + 8ull * header;
    if (!fits(d, at, 8)) continue;
    const std::uint32_t first = u16_or_0(d, at);
    const std::uint32_t count = u16_or_0(d, at + 2);
    if (count == 0 || first > 0xFF) continue;
    if (header == 0) {
      // Sub-header 0 holds the one-byte codes: this lead byte is one when it lies in its range.
      if (lead >= first && lead - first < count && !visit(lead, lead)) return;
      continue;
    }
    const std::uint32_t last = std::min<std::uint32_t>(first + count - 1, 0xFF);
    if (!visit(lead << 8 | first, lead << 8 | last)) return;
  }
}

void format4_ranges(kolvex::ByteView d, const RangeVisitor& visit) {
  const Format4 f = format4_layout(d);
  if (!f.valid) return;
  for (std::uint32_t i = 0; i < f.segments; ++i) {
    const std::uint32_t end = u16_or_0(d, f.end_codes() + 2ull * i);
    const std::uint32_t start = u16_or_0(d, f.start_codes() + 2ull * i);
    if (start <= end && !visit(start, end)) return;
  }
}

void trimmed_ranges(const CmapSubtable& s, const RangeVisitor& visit) {
  const TrimmedArray t = trimmed_layout(s);
  if (!t.valid || t.count == 0) return;
  // A format 10 array may run past 2^32; its codes stop there.
  const std::uint32_t span = std::min<std::uint32_t>(t.count - 1, std::uint32_t{0xFFFFFFFF} - t.first);
  visit(t.first, t.first + span);
}

void grouped_ranges(const CmapSubtable& s, const RangeVisitor& visit) {
  const Groups groups = group_layout(s.data);
  if (!groups.valid) return;
  for (std::uint32_t i = 0; i < groups.count; ++i) {
    const std::uint64_t at = 16 + 12ull * i;
    const std::uint32_t first = u32_or_0(s.data, at);
    const std::uint32_t last = u32_or_0(s.data, at + 4);
    if (first <= last && !visit(first, last)) return;
  }
}

}  // namespace

std::optional<std::vector<CmapSubtable>> read_cmap(const FontFile& font) {
  const auto table = font.table(tag_cmap);
  if (!table) return std::nullopt;
  const auto count = read_u16(*table, 2);
  if (!count || !fits(*table, 4, 8ull * *count)) return std::nullopt;
  std::vector<CmapSubtable> subtables;
  subtables.reserve(*count);
  for (std::uint32_t i = 0; i < *count; ++i) {
    const std::uint64_t at = 4 + 8ull * i;
    const std::uint32_t offset = *read_u32(*table, at + 4);
    const auto format = read_u16(*table, offset);
    if (!format) continue;
    subtables.push_back({*read_u16(*table, at), *read_u16(*table, at + 2), *format, table->subspan(offset)});
  }
  return subtables;
}

std::uint32_t cmap_glyph(const CmapSubtable& subtable, std::uint32_t code) {
  switch (subtable.format) {
    case 0: return format0_glyph(subtable.data, code);
    case 2: return format2_glyph(subtable.data, code);
    case 4: return format4_glyph(subtable.data, code);
    case 6: case 10: return trimmed_glyph(subtable, code);
    case 12: case 13: return grouped_glyph(subtable, code);
    default: return 0;
  }
}

bool cmap_maps_any_code(const CmapSubtable& subtable) {
  switch (subtable.format) {
    case 0:
      for (std::uint32_t code = 0; code <= 0xFF; ++code)
        if (format0_glyph(subtable.data, code) != 0) return true;
      return false;
    case 2:
      // Every one- and two-byte code: bounded, and the sub-headers may overlap.
      for (std::uint32_t code = 0; code <= 0xFFFF; ++code)
        if (format2_glyph(subtable.data, code) != 0) return true;
      return false;
    case 4:
      return format4_maps_any(subtable.data);
    case 6: case 10: {
      const TrimmedArray t = trimmed_layout(subtable);
      if (!t.valid) return false;
      for (std::uint32_t k = 0; k < t.count; ++k)
        if (u16_or_0(subtable.data, t.glyphs + 2ull * k) != 0) return true;
      return false;
    }
    case 12: case 13:
      return grouped_maps_any(subtable);
    default:
      return false;
  }
}

std::optional<CmapGroupRun> cmap_group_run(const CmapSubtable& subtable, std::uint32_t code) {
  if (subtable.format != 12) return std::nullopt;
  const Groups groups = group_layout(subtable.data);
  if (!groups.valid) return std::nullopt;
  const std::uint32_t found = group_after(subtable, groups, code);
  // The last code the lookup still takes to the same group, bisected.
  std::uint64_t lo = code, hi = 0xFFFFFFFF;
  while (lo < hi) {
    const std::uint64_t mid = lo + (hi - lo + 1) / 2;
    if (group_after(subtable, groups, static_cast<std::uint32_t>(mid)) == found) lo = mid;
    else hi = mid - 1;
  }
  CmapGroupRun run;
  run.last_code = static_cast<std::uint32_t>(lo);
  if (found != 0) {
    const std::uint64_t at = 16 + 12ull * (found - 1);
    run.found = true;
    run.first = u32_or_0(subtable.data, at);
    run.last = u32_or_0(subtable.data, at + 4);
    run.glyph = u32_or_0(subtable.data, at + 8);
  }
  return run;
}

void for_each_cmap_range(const CmapSubtable& subtable, const RangeVisitor& visit) {
  switch (subtable.format) {
    case 0:
      for (std::uint32_t code = 0; code <= 0xFF; ++code)
        if (format0_glyph(subtable.data, code) != 0 && !visit(code, code)) return;
      return;
    case 2: return format2_ranges(subtable.data, visit);
    case 4: return format4_ranges(subtable.data, visit);
    case 6: case 10: return trimmed_ranges(subtable, visit);
    case 12: case 13: return grouped_ranges(subtable, visit);
    default: return;
  }
}

}  // namespace morvath::sfnt
