#include "formats/rtf/style_sheet.h"

#include <string>
#include <vector>

#include "formats/rtf/encodings.h"
#include "formats/rtf/lexer.h"

namespace converter {
namespace {

std::uint8_t on_off(const RtfToken& t) { return (!t.param || *t.param != 0) ? flag_on : flag_off; }

ByteView slice(ByteView bytes, RtfRange r) { return bytes.subspan(r.begin, r.end - r.begin); }

}  // namespace

TextEncoding rtf_default_encoding(ByteView bytes) {
  return rtf_encoding_for_code_page(rtf_scan_destinations(bytes, {}).ansicpg.value_or(0));
}

std::unordered_map<std::int32_t, TextEncoding> rtf_read_font_table(ByteView bytes, TextEncoding default_encoding) {
  return rtf_read_font_table(bytes, rtf_collect_destinations(bytes, "fonttbl"), default_encoding);
}

std::unordered_map<std::int32_t, TextEncoding> rtf_read_font_table(ByteView bytes, std::span<const RtfRange> groups,
                                                                   TextEncoding default_encoding) {
  std::unordered_map<std::int32_t, TextEncoding> fonts;
  for (const RtfRange& r : groups) {
    RtfLexer lx{slice(bytes, r)};
    std::optional<std::int32_t> font;
    while (auto t = rtf_next_token(lx)) {
      if (t->kind != RtfToken::Kind::ControlWord) continue;
      if (t->name == "f") {
        font = t->param;
      } else if (t->name == "fcharset" && t->param && font) {
        fonts.insert_or_assign(*font, rtf_encoding_for_charset(*t->param, default_encoding));
      }
    }
  }
  return fonts;
}

std::unordered_map<std::int32_t, RtfStyle> rtf_read_style_sheet(ByteView bytes, TextEncoding default_encoding) {
  return rtf_read_style_sheet(bytes, rtf_collect_destinations(bytes, "stylesheet"), default_encoding);
}

std::unordered_map<std::int32_t, RtfStyle> rtf_read_style_sheet(ByteView bytes, std::span<const RtfRange> groups,
                                                               TextEncoding default_encoding) {
  std::unordered_map<std::int32_t, RtfStyle> styles;
  for (const RtfRange& r : groups) {
    RtfLexer lx{slice(bytes, r)};
    std::size_t depth = 0;
    std::optional<std::pair<std::int32_t, RtfStyle>> entry;
    std::vector<std::uint8_t> name;
    while (auto t = rtf_next_token(lx)) {
      switch (t->kind) {
        case RtfToken::Kind::GroupOpen:
          ++depth;
          break;
        case RtfToken::Kind::ControlWord:
          if (t->name == "s") {
            entry.emplace(t->param.value_or(0), RtfStyle{});
            name.clear();
          } else if (!entry) {
          } else if (t->name == "b") {
            entry->second.flags.bold = on_off(*t);
          } else if (t->name == "i") {
            entry->second.flags.italic = on_off(*t);
          } else if (t->name == "sbasedon") {
            entry->second.based_on = (t->param && *t->param != 222) ? t->param : std::nullopt;
          } else if (t->name == "outlinelevel" && t->param && *t->param >= 0 && *t->param <= 8) {
            entry->second.heading = static_cast<std::uint8_t>(*t->param + 1);
          }
          break;
        case RtfToken::Kind::Text:
        case RtfToken::Kind::HexByte:
          if (depth == 1 && entry) name.push_back(t->byte);
          break;
        case RtfToken::Kind::GroupClose:
          if (depth == 1 && entry) {
            std::string text = rtf_decode_bytes(name, default_encoding);
            while (!text.empty() && text.back() == ';') text.pop_back();
            entry->second.block_style = block_style_from_style_name(text);
            styles.insert_or_assign(entry->first, entry->second);
            entry.reset();
          }
          name.clear();
          if (depth > 0) --depth;
          break;
        default:
          break;
      }
    }
  }
  return styles;
}

std::unordered_map<std::int32_t, RtfResolvedStyle> rtf_resolve_styles(
    const std::unordered_map<std::int32_t, RtfStyle>& styles) {
  std::unordered_map<std::int32_t, RtfResolvedStyle> out;
  out.reserve(styles.size());
  for (const auto& [number, own] : styles) {
    RtfResolvedStyle res;
    bool have_block = false;
    // A style met again adds nothing (the nearest one already won), so a
    // cycle needs no test of its own: the step cap ends it.
    const RtfStyle* s = &own;
    for (std::size_t steps = 0; s && steps < rtf_max_style_chain; ++steps) {
      if (!res.heading && s->heading) res.heading = s->heading;
      if (res.flags.bold == flag_unset) res.flags.bold = s->flags.bold;
      if (res.flags.italic == flag_unset) res.flags.italic = s->flags.italic;
      if (res.flags.strike == flag_unset) res.flags.strike = s->flags.strike;
      if (res.flags.code == flag_unset) res.flags.code = s->flags.code;
      if (!have_block && s->block_style != BlockStyle::None) {
        res.block_style = s->block_style;
        have_block = true;
      }
      if (!s->based_on) break;
      auto it = styles.find(*s->based_on);
      s = it == styles.end() ? nullptr : &it->second;
    }
    out.emplace(number, res);
  }
  return out;
}

}  // namespace converter
