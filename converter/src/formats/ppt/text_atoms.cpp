#include "formats/ppt/text_atoms.h"

#include "base/text/utf16.h"
#include "formats/ppt/records.h"

namespace converter {
namespace {

std::uint64_t utf16_units(char32_t c) { return c > 0xFFFF ? 2 : 1; }

void append_text(PptReader& reader, std::u32string_view text) {
  if (!reader.text) {
    reader.text.emplace();
    reader.text->text_type = 1;
  }
  PptTextBlock& block = *reader.text;
  block.text.append(text);
  for (char32_t c : text) block.utf16_length += utf16_units(c);
}

std::u32string decode_utf16(std::span<const std::uint8_t> payload) {
  std::u32string out;
  const std::size_t units = payload.size() / 2;
  out.reserve(units);
  for (std::size_t i = 0; i < units;) {
    const auto c = kolvex::utf16_char(ppt_u16(payload, i * 2), i + 1 < units ? ppt_u16(payload, i * 2 + 2) : 0x110000);
    out.push_back(c.code_point);
    i += c.units;
  }
  return out;
}

// The optional TextCFException fields after fontStyle: (mask bit, bytes).
constexpr std::pair<unsigned, std::size_t> cf_fields[] = {{16, 2}, {21, 2}, {22, 2}, {23, 2},
                                                          {17, 2}, {18, 4}, {19, 2}};

struct CfResult {
  std::uint8_t bold = ppt_unset;
  std::uint8_t italic = ppt_unset;
  std::size_t end = 0;
};

// The TextCFException from its masks at `pos`; nothing when it runs past
// the data.
std::optional<CfResult> read_cf_exception(std::span<const std::uint8_t> b, std::size_t pos) {
  if (pos > b.size() || b.size() - pos < 4) return std::nullopt;
  const std::uint32_t masks = ppt_u32(b, pos);
  pos += 4;
  CfResult r;
  if (masks & 0xFFFFu) {
    if (b.size() - pos < 2) return std::nullopt;
    const std::uint16_t style = ppt_u16(b, pos);
    pos += 2;
    if (masks & 1u) r.bold = (style & 1u) ? ppt_on : ppt_off;
    if (masks & 2u) r.italic = (style & 2u) ? ppt_on : ppt_off;
  }
  for (const auto& [bit, size] : cf_fields) {
    if (!(masks & (1u << bit))) continue;
    if (b.size() - pos < size) return std::nullopt;
    pos += size;
  }
  r.end = pos;
  return r;
}

void read_style_runs(PptTextBlock& block, std::span<const std::uint8_t> b) {
  const std::uint64_t n = block.utf16_length;
  std::vector<PptParaRun> paras;
  std::vector<PptCharRun> chars;
  std::size_t pos = 0;
  std::uint64_t sum = 0;
  bool pf_failed = false;
  while (b.size() - pos >= 6) {
    PptParaRun run;
    run.count = ppt_u32(b, pos);
    run.indent_level = ppt_u16(b, pos + 4);
    auto pf = ppt_pf_exception_size(b, pos + 6);
    if (!pf) {
      pf_failed = true;
      break;
    }
    run.bullet = pf->first;
    pos = pf->second;
    paras.push_back(run);
    sum += run.count;
    if (run.count == 0 || sum > n) break;
  }
  if (!pf_failed) {
    std::uint64_t char_sum = 0;
    while (char_sum <= n && b.size() - pos >= 8) {
      PptCharRun run;
      run.count = ppt_u32(b, pos);
      auto cf = read_cf_exception(b, pos + 4);
      if (!cf) break;
      run.bold = cf->bold;
      run.italic = cf->italic;
      pos = cf->end;
      chars.push_back(run);
      char_sum += run.count;
      if (run.count == 0) break;
    }
  }
  block.para_runs = std::move(paras);
  block.char_runs = std::move(chars);
}

}  // namespace

std::optional<std::pair<std::uint8_t, std::size_t>> ppt_pf_exception_size(std::span<const std::uint8_t> b,
                                                                          std::size_t pos) {
  if (pos > b.size() || b.size() - pos < 4) return std::nullopt;
  const std::uint32_t masks = ppt_u32(b, pos);
  pos += 4;
  std::uint8_t bullet = ppt_unset;
  auto skip = [&](std::size_t size) {
    if (b.size() - pos < size) return false;
    pos += size;
    return true;
  };
  if (masks & 0xFu) {
    if (b.size() - pos < 2) return std::nullopt;
    if (masks & 1u) bullet = (ppt_u16(b, pos) & 1u) ? ppt_on : ppt_off;
    pos += 2;
  }
  constexpr std::pair<unsigned, std::size_t> before_tabs[] = {{7, 2},  {4, 2},  {6, 2},  {5, 4},  {11, 2}, {12, 2},
                                                              {13, 2}, {14, 2}, {8, 2},  {10, 2}, {15, 2}};
  for (const auto& [bit, size] : before_tabs) {
    if ((masks & (1u << bit)) && !skip(size)) return std::nullopt;
  }
  if (masks & (1u << 20)) {
    if (b.size() - pos < 2) return std::nullopt;
    const std::size_t count = ppt_u16(b, pos);
    if (!skip(2 + 4 * count)) return std::nullopt;
  }
  if ((masks & (1u << 16)) && !skip(2)) return std::nullopt;
  if ((masks & (7u << 17)) && !skip(2)) return std::nullopt;
  if ((masks & (1u << 21)) && !skip(2)) return std::nullopt;
  return std::pair{bullet, pos};
}

void ppt_handle_atom(PptReader& reader, std::uint16_t rec_type, std::span<const std::uint8_t> payload) {
  switch (rec_type) {
    case ppt_rec::text_header_atom:
      ppt_text_block_paragraphs(reader);
      reader.text.emplace();
      reader.text->text_type = payload.empty() ? 1 : payload[0];
      return;
    case ppt_rec::text_chars_atom:
      append_text(reader, decode_utf16(payload));
      return;
    case ppt_rec::text_bytes_atom: {
      std::u32string text(payload.begin(), payload.end());
      append_text(reader, text);
      return;
    }
    case ppt_rec::style_text_prop_atom:
      if (reader.text) read_style_runs(*reader.text, payload);
      return;
    default:
      return;
  }
}

PptTextMasterStyles ppt_parse_text_master_style(std::span<const std::uint8_t> payload) {
  PptTextMasterStyles styles;
  std::size_t at = 0;
  while (auto rec = ppt_record_at(payload, at)) {
    at = rec->end();
    if (rec->header.rec_type != ppt_rec::text_master_style_atom) continue;
    const std::uint16_t type = rec->header.instance();
    if (styles.contains(type)) continue;
    std::vector<PptMasterLevel>& levels = styles[type];
    const auto b = rec->payload;
    if (b.size() < 2) continue;
    const std::size_t count = std::min<std::size_t>(ppt_u16(b, 0), 10);
    std::size_t pos = 2;
    for (std::size_t i = 0; i < count; ++i) {
      if (type >= 5) {
        if (b.size() - pos < 2) break;
        pos += 2;
      }
      auto pf = ppt_pf_exception_size(b, pos);
      if (!pf) break;
      auto cf = read_cf_exception(b, pf->second);
      if (!cf) break;
      levels.push_back(PptMasterLevel{pf->first, cf->bold, cf->italic});
      pos = cf->end;
    }
  }
  return styles;
}

}  // namespace converter
