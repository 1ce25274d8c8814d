#include "formats/rtf/list_tables.h"

#include <optional>

#include "formats/rtf/encodings.h"
#include "formats/rtf/lexer.h"

namespace converter {
namespace {

enum class Capture : std::uint8_t { None, LevelText, LevelNumbers };

// The level text being read inside a \listlevel or \lfolevel.
struct LevelTextScratch {
  std::vector<std::uint8_t> leveltext;
  std::vector<std::uint8_t> levelnumbers;
  bool legal = false;
  Capture capture = Capture::None;

  void reset() {
    leveltext.clear();
    levelnumbers.clear();
    legal = false;
    capture = Capture::None;
  }
  // True when the word was one of the level-text words.
  bool word(const RtfToken& t) {
    if (t.name == "leveltext") {
      capture = Capture::LevelText;
    } else if (t.name == "levelnumbers") {
      capture = Capture::LevelNumbers;
    } else if (t.name == "levellegal") {
      legal = !t.param || *t.param != 0;
    } else {
      return false;
    }
    return true;
  }
  void byte(std::uint8_t b) {
    if (capture == Capture::LevelText) leveltext.push_back(b);
    if (capture == Capture::LevelNumbers) levelnumbers.push_back(b);
  }
};

RtfTemplate shared_template(std::vector<RtfTemplatePart> parts) {
  if (parts.empty()) return nullptr;
  return std::make_shared<const std::vector<RtfTemplatePart>>(std::move(parts));
}

bool is_nfc(std::string_view name) { return name == "levelnfc" || name == "levelnfcn"; }

bool is_text(const RtfToken& t) { return t.kind == RtfToken::Kind::Text || t.kind == RtfToken::Kind::HexByte; }

ByteView slice(ByteView bytes, RtfRange r) { return bytes.subspan(r.begin, r.end - r.begin); }

bool has_number(std::uint8_t style) { return style != 0 && style != rtf_no_number; }

void read_list_table(ByteView range, TextEncoding encoding, std::unordered_map<std::int32_t, RtfListDefinition>& by_id) {
  RtfLexer lx{range};
  std::size_t depth = 0;
  bool in_list = false;
  std::size_t list_depth = 0;
  std::optional<std::int32_t> list_id;
  std::size_t level_index = 0;
  bool in_level = false;
  RtfListDefinition scratch{};
  LevelTextScratch text;
  while (auto t = rtf_next_token(lx)) {
    if (t->kind == RtfToken::Kind::GroupOpen) {
      ++depth;
    } else if (t->kind == RtfToken::Kind::ControlWord) {
      if (t->name == "list") {
        scratch = RtfListDefinition{};
        in_list = true;
        list_depth = depth;
        list_id.reset();
        level_index = 0;
      } else if (t->name == "listid") {
        if (in_list)
          list_id = t->param;
        else
          in_list = false;
      } else if (t->name == "listlevel") {
        text.reset();
        in_level = true;
      } else if (!in_level) {
      } else if (is_nfc(t->name)) {
        if (level_index < 9) scratch[level_index].style = rtf_level_style(t->param);
      } else if (t->name == "levelstartat") {
        if (level_index < 9 && t->param) scratch[level_index].start = static_cast<std::uint64_t>(*t->param < 0 ? 0 : *t->param);
      } else {
        text.word(*t);
      }
    } else if (is_text(*t)) {
      text.byte(t->byte);
    } else if (t->kind == RtfToken::Kind::GroupClose) {
      text.capture = Capture::None;
      if (in_level && in_list && depth == list_depth + 1) {
        if (level_index <= 8) {
          RtfListLevel& level = scratch[level_index];
          if (has_number(level.style)) {
            level.parts = shared_template(rtf_parse_leveltext(text.leveltext, text.levelnumbers, encoding));
            level.legal = text.legal;
          } else {
            level.parts.reset();
            level.legal = false;
          }
        }
        text.reset();
        ++level_index;
        in_level = false;
      } else if (in_list && depth == list_depth) {
        if (list_id) by_id.insert_or_assign(*list_id, scratch);
        scratch = RtfListDefinition{};
        in_list = false;
        list_id.reset();
        level_index = 0;
      }
      if (depth > 0) --depth;
    }
  }
}

struct LevelTextOverride {
  std::vector<std::uint8_t> leveltext;
  std::vector<std::uint8_t> levelnumbers;
  bool legal = false;
};

struct OverrideScratch {
  std::optional<std::int32_t> ls;
  std::optional<std::int32_t> list_id;
  std::array<std::uint8_t, 9> style;
  std::array<std::optional<std::uint64_t>, 9> start;
  std::array<std::optional<LevelTextOverride>, 9> text;

  OverrideScratch() { clear_levels(); }
  void clear_levels() {
    style.fill(254);
    start.fill(std::nullopt);
    text.fill(std::nullopt);
  }
};

void register_override(OverrideScratch& o, const std::unordered_map<std::int32_t, RtfListDefinition>& by_id,
                       TextEncoding encoding, std::unordered_map<std::int32_t, RtfListDefinition>& by_ls) {
  const auto ls = o.ls;
  const auto id = o.list_id;
  o.ls.reset();
  o.list_id.reset();
  if (ls && id) {
    RtfListDefinition def{};
    if (auto it = by_id.find(*id); it != by_id.end()) def = it->second;
    for (std::size_t i = 0; i < 9; ++i) {
      RtfListLevel& level = def[i];
      if (o.style[i] != 254) level.style = o.style[i];
      if (o.start[i]) level.start = *o.start[i];
      if (o.text[i] && has_number(level.style)) {
        level.parts = shared_template(rtf_parse_leveltext(o.text[i]->leveltext, o.text[i]->levelnumbers, encoding));
        level.legal = o.text[i]->legal;
      }
    }
    by_ls.insert_or_assign(*ls, std::move(def));
  }
  o.clear_levels();
}

void read_override_table(ByteView range, TextEncoding encoding,
                         const std::unordered_map<std::int32_t, RtfListDefinition>& by_id,
                         std::unordered_map<std::int32_t, RtfListDefinition>& by_ls) {
  RtfLexer lx{range};
  std::size_t depth = 0;
  bool in_override = false;
  std::size_t override_depth = 0;
  std::size_t lfo_index = 0;
  bool in_lfo = false;
  std::size_t lfo_depth = 0;
  LevelTextScratch text;
  OverrideScratch o;
  while (auto t = rtf_next_token(lx)) {
    if (t->kind == RtfToken::Kind::GroupOpen) {
      ++depth;
    } else if (t->kind == RtfToken::Kind::ControlWord) {
      if (t->name == "listoverride") {
        register_override(o, by_id, encoding, by_ls);
        in_override = true;
        override_depth = depth;
        lfo_index = 0;
      } else if (t->name == "ls" || t->name == "listid") {
        if (in_override)
          (t->name == "ls" ? o.ls : o.list_id) = t->param;
        else
          in_override = false;
      } else if (t->name == "lfolevel") {
        text.reset();
        in_lfo = true;
        lfo_depth = depth;
      } else if (!in_lfo) {
      } else if (is_nfc(t->name)) {
        if (lfo_index < 9) o.style[lfo_index] = rtf_level_style(t->param);
      } else if (t->name == "levelstartat") {
        if (lfo_index < 9 && t->param) o.start[lfo_index] = static_cast<std::uint64_t>(*t->param < 0 ? 0 : *t->param);
      } else {
        text.word(*t);
      }
    } else if (is_text(*t)) {
      text.byte(t->byte);
    } else if (t->kind == RtfToken::Kind::GroupClose) {
      text.capture = Capture::None;
      if (in_lfo && depth == lfo_depth) {
        if (lfo_index <= 8 && !text.leveltext.empty())
          o.text[lfo_index] = LevelTextOverride{text.leveltext, text.levelnumbers, text.legal};
        text.reset();
        ++lfo_index;
        in_lfo = false;
      }
      if (in_override && depth == override_depth) {
        register_override(o, by_id, encoding, by_ls);
        in_override = false;
        lfo_index = 0;
      }
      if (depth > 0) --depth;
    }
  }
  register_override(o, by_id, encoding, by_ls);
}

}  // namespace

std::uint8_t rtf_level_style(std::optional<std::int32_t> nfc) {
  if (!nfc) return 1;
  switch (*nfc) {
    case 1: return 5;
    case 2: return 4;
    case 3: return 3;
    case 4: return 2;
    case 23: return 0;
    case 255: return rtf_no_number;
    default: return 1;
  }
}

std::vector<RtfTemplatePart> rtf_parse_leveltext(const std::vector<std::uint8_t>& leveltext,
                                                 const std::vector<std::uint8_t>& levelnumbers,
                                                 TextEncoding encoding) {
  std::vector<RtfTemplatePart> parts;
  if (leveltext.empty()) return parts;
  const std::size_t count = std::min<std::size_t>(leveltext[0], leveltext.size() - 1);
  std::vector<std::uint8_t> literal;
  auto flush = [&] {
    if (literal.empty()) return;
    parts.push_back({false, 0, rtf_decode_bytes(literal, encoding)});
    literal.clear();
  };
  std::array<bool, 256> numbered{};  // positions (from 1) named by levelnumbers
  for (std::uint8_t n : levelnumbers) numbered[n] = true;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t c = leveltext[1 + i];
    if (c < 9 && numbered[i + 1]) {
      flush();
      parts.push_back({true, c, {}});
    } else {
      literal.push_back(c);
    }
  }
  flush();
  return parts;
}

std::unordered_map<std::int32_t, RtfListDefinition> rtf_read_list_tables(ByteView bytes, TextEncoding encoding) {
  return rtf_read_list_tables(bytes, rtf_collect_destinations(bytes, "listtable"),
                              rtf_collect_destinations(bytes, "listoverridetable"), encoding);
}

std::unordered_map<std::int32_t, RtfListDefinition> rtf_read_list_tables(ByteView bytes,
                                                                         std::span<const RtfRange> list_tables,
                                                                         std::span<const RtfRange> override_tables,
                                                                         TextEncoding encoding) {
  std::unordered_map<std::int32_t, RtfListDefinition> by_id;
  for (const RtfRange& r : list_tables) read_list_table(slice(bytes, r), encoding, by_id);
  std::unordered_map<std::int32_t, RtfListDefinition> by_ls;
  for (const RtfRange& r : override_tables) read_override_table(slice(bytes, r), encoding, by_id, by_ls);
  return by_ls;
}

}  // namespace converter
