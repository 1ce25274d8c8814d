#include "fonts/glyph_unicode_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <set>
#include <utility>
#include <vector>

#include "fonts/sfnt/font_tables.h"
#include "fonts/sfnt/glyph_names.h"

namespace morvath {
namespace {

constexpr std::uint32_t max_scalar = 0x10FFFF;
constexpr std::uint32_t surrogate_first = 0xD800;
constexpr std::uint32_t surrogate_last = 0xDFFF;
constexpr std::size_t max_glyphs = 0xFFFF;  // glyph 0 never gets an entry
// Glyph lookups for one table: nearly four times every scalar value. Each
// subtable is visited at most once per code, but a program may hold any
// number of distinct subtables, each covering the whole range.
constexpr std::uint64_t max_lookups = 1u << 22;

bool is_scalar(std::uint32_t c) { return c <= max_scalar && (c < surrogate_first || c > surrogate_last); }

// Disjoint code ranges already walked in one subtable.
class CodeRanges {
 public:
  // Adds [first, last] and returns the parts of it that were not yet in.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> add(std::uint32_t first, std::uint32_t last) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> fresh;
    auto it = ranges_.upper_bound(first);
    if (it != ranges_.begin() && std::prev(it)->second >= first) --it;
    std::uint32_t lo = first, hi = last, next = first;
    bool covered = false;
    while (it != ranges_.end() && it->first <= last) {
      if (it->first > next) fresh.emplace_back(next, it->first - 1);
      if (it->second >= last) covered = true;
      else next = it->second + 1;
      lo = std::min(lo, it->first);
      hi = std::max(hi, it->second);
      it = ranges_.erase(it);
      if (covered) break;
    }
    if (!covered) fresh.emplace_back(next, last);
    ranges_.emplace(lo, hi);
    return fresh;
  }

 private:
  std::map<std::uint32_t, std::uint32_t> ranges_;
};

class CmapWalk {
 public:
  explicit CmapWalk(GlyphTable& table) : table_(table) {}

  // False once the lookup budget is spent or every glyph has its code point.
  bool walk(const sfnt::CmapSubtable& s) {
    // Records may share one subtable: the second walk would find nothing new.
    const auto key = std::make_pair(s.data.data(), s.format);
    if (!walked_.insert(key).second) return true;
    CodeRanges seen;
    bool going = true;
    sfnt::for_each_cmap_range(s, [&](std::uint32_t first, std::uint32_t last) {
      if (first > max_scalar) return true;
      last = std::min(last, max_scalar);
      for (const auto& [lo, hi] : seen.add(first, last)) {
        if (s.format != 13) {
          going = visit_all(s, lo, hi);
          if (!going) break;
          continue;
        }
        // Every code of a format 13 group has the group's one glyph: its first scalar value decides.
        const std::uint32_t c = first_scalar(lo);
        if (c > hi) continue;
        going = look_up(s, c);
        break;
      }
      return going;
    });
    return going;
  }

 private:
  bool look_up(const sfnt::CmapSubtable& s, std::uint32_t code) {
    if (++lookups_ > max_lookups) return false;
    if (!is_scalar(code)) return table_.size() < max_glyphs;
    const std::uint32_t glyph = sfnt::cmap_glyph(s, code);
    if (glyph != 0 && glyph <= 0xFFFF && table_.emplace(static_cast<std::uint16_t>(glyph), code).second)
      present_[glyph / 64] |= std::uint64_t{1} << (glyph % 64);
    return table_.size() < max_glyphs;
  }

  // Counts `n` codes that would each have been looked up for nothing.
  bool pass_over(std::uint64_t n) {
    lookups_ += n;
    return lookups_ <= max_lookups;
  }

  static std::uint32_t first_scalar(std::uint32_t c) {
    return c >= surrogate_first && c <= surrogate_last ? surrogate_last + 1 : c;
  }

  bool visit_all(const sfnt::CmapSubtable& s, std::uint32_t lo, std::uint32_t hi) {
    if (s.format == 12) {
      // The surrogates are never looked up: the codes either side of them.
      if (lo < surrogate_first && !visit_groups(s, lo, std::min(hi, surrogate_first - 1))) return false;
      if (hi > surrogate_last) return visit_groups(s, std::max(lo, surrogate_last + 1), hi);
      return true;
    }
    for (std::uint32_t c = first_scalar(lo); c <= hi; c = first_scalar(c + 1))
      if (!look_up(s, c)) return false;
    return true;
  }

  // A format 12 range code by code would take a million lookups for a
  // group mapping all of Unicode to glyphs past 0xFFFF or to glyphs already
  // named: runs that can give nothing are passed over whole, counted as the
  // lookups they stand for, so the table comes out as it would code by code.
  bool visit_groups(const sfnt::CmapSubtable& s, std::uint32_t lo, std::uint32_t hi) {
    for (std::uint64_t c = lo; c <= hi;) {
      const auto run = sfnt::cmap_group_run(s, static_cast<std::uint32_t>(c));
      if (!run) return visit_codes(s, static_cast<std::uint32_t>(c), hi);
      const std::uint64_t run_end = std::min<std::uint64_t>(hi, run->last_code);
      if (!run->found || c > run->last) {
        if (!pass_over(run_end - c + 1)) return false;
        c = run_end + 1;
        continue;
      }
      const std::uint64_t mapped_end = std::min<std::uint64_t>(run_end, run->last);
      while (c <= mapped_end) {
        const std::uint32_t glyph = run->glyph + static_cast<std::uint32_t>(c - run->first);
        std::uint64_t idle = 0;
        if (glyph == 0) {
          idle = 1;
        } else if (glyph > 0xFFFF) {
          idle = (std::uint64_t{1} << 32) - glyph;
        } else if (is_present(glyph)) {
          idle = next_absent(glyph) - glyph;
        }
        if (idle == 0) {
          if (!look_up(s, static_cast<std::uint32_t>(c))) return false;
          ++c;
          continue;
        }
        idle = std::min(idle, mapped_end - c + 1);
        if (!pass_over(idle)) return false;
        c += idle;
      }
    }
    return true;
  }

  bool visit_codes(const sfnt::CmapSubtable& s, std::uint32_t lo, std::uint32_t hi) {
    for (std::uint64_t c = lo; c <= hi; ++c)
      if (!look_up(s, static_cast<std::uint32_t>(c))) return false;
    return true;
  }

  bool is_present(std::uint32_t glyph) const { return (present_[glyph / 64] >> (glyph % 64)) & 1; }

  // The first glyph after `glyph` without a code point yet; 0x10000 when none.
  std::uint32_t next_absent(std::uint32_t glyph) const {
    std::uint32_t g = glyph + 1;
    while (g <= 0xFFFF) {
      const std::uint64_t free_bits = ~present_[g / 64] >> (g % 64);
      if (free_bits != 0) return std::min<std::uint32_t>(g + static_cast<std::uint32_t>(std::countr_zero(free_bits)), 0x10000);
      g = (g / 64 + 1) * 64;
    }
    return 0x10000;
  }

  GlyphTable& table_;
  std::set<std::pair<const std::uint8_t*, std::uint16_t>> walked_;
  std::uint64_t lookups_ = 0;
  // The glyphs the table holds, as bits.
  std::array<std::uint64_t, 1024> present_{};
};

}  // namespace

bool is_unicode_record(const sfnt::CmapSubtable& s) {
  if (s.platform_id == 0) return true;
  if (s.platform_id != 3) return false;
  if (s.encoding_id == 0 || s.encoding_id == 1) return true;
  return s.encoding_id == 10 && (s.format == 12 || s.format == 13);
}

void record_glyph_codepoint(const sfnt::CmapSubtable& subtable, GlyphTable& table, std::uint32_t code_point) {
  if (!is_scalar(code_point)) return;
  const std::uint32_t glyph = sfnt::cmap_glyph(subtable, code_point);
  if (glyph == 0 || glyph > 0xFFFF) return;
  table.emplace(static_cast<std::uint16_t>(glyph), code_point);
}

std::optional<GlyphTable> glyph_unicode_table(const sfnt::FontFile& program,
                                              const GlyphNameLookup& glyph_name_to_unicode) {
  GlyphTable table;
  if (const auto subtables = sfnt::read_cmap(program)) {
    CmapWalk walk(table);
    for (const sfnt::CmapSubtable& s : *subtables)
      if (is_unicode_record(s) && !walk.walk(s)) break;
  }
  if (!table.empty()) return table;

  const std::uint32_t glyphs = sfnt::glyph_count(program).value_or(0);
  sfnt::GlyphNames names(program, glyphs);
  for (std::uint32_t g = 0; g < glyphs; ++g) {
    const auto name = names.name(g);
    if (!name) continue;
    if (const auto cp = glyph_name_to_unicode(*name)) table.emplace(static_cast<std::uint16_t>(g), *cp);
  }
  if (table.empty()) return std::nullopt;
  return table;
}

}  // namespace morvath
