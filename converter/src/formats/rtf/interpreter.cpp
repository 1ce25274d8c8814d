/*
 * Interprets the token stream of an RTF body into inline runs, footnotes, picture assets and table
 * state, all held in RtfInterpreter. rtf_interpret pulls tokens from the lexer. Text and hex bytes
 * collect in `pending` until a group boundary or a control word flushes them through the current
 * font's decoder into the current destination. Each group saves a copy of RtfGroupState on a
 * stack. Closing a group restores that state and finishes the fields, footnotes, bookmark, picture
 * and math opened inside it. Control words are looked up in a fixed open-addressing table and
 * either change the group state or call the paragraph, table and math helpers.
 */
#include "formats/rtf/interpreter.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/text/utf8.h"
#include "base/text/white_space.h"
#include "builders/fields.h"
#include "conversion_limits.h"
#include "math/omml.h"

namespace converter {
namespace {

enum class Word : std::uint8_t {
  Bold, Italic, Strike, Plain, Font, Style, Unicode, Uc, Ls, Ilvl, OutlineLevel, Pard, Intbl, Itap,
  Par, Line, Space, LQuote, RQuote, LDblQuote, RDblQuote, Bullet, EmDash, EnDash,
  Cell, NestCell, Row, NestRow, Trowd, Cellx, Trhdr, Clmgf, Clmrg, Clvmgf, Clvmrg,
  Unskip, Field, FldInst, FldRslt, Chftn, Footnote, FtnAlt, BkmkStart, ListText, PnBullet, PnNumber,
  Pict, Png, Jpeg, Emf, Wmf, NoPicture, Ignored,
};

// Every control word of the body is looked up here, most of them absent:
// open addressing on a short hash costs a fraction of a std::unordered_map
// probe (a byte hash and a prime modulo).
class WordTable {
 public:
  WordTable(std::initializer_list<std::pair<std::string_view, Word>> entries) {
    for (const auto& [name, word] : entries) emplace(name, word);
  }
  // Uses linear probing. A name already present keeps its first word, and names are stored as
  // views, so they must outlive the table.
  void emplace(std::string_view name, Word word) {
    std::size_t i = hash(name);
    while (!slots_[i].name.empty()) {
      if (slots_[i].name == name) return;
      // Wrapping with a mask works only because capacity is a power of two.
      i = (i + 1) & (capacity - 1);
    }
    slots_[i] = {name, word};
  }
  // Stops at the first empty slot. The loop always ends because the table is never full.
  std::optional<Word> find(std::string_view name) const {
    for (std::size_t i = hash(name);; i = (i + 1) & (capacity - 1)) {
      const Slot& s = slots_[i];
      if (s.name.empty()) return std::nullopt;
      if (s.name == name) return s.word;
    }
  }

 private:
  static constexpr std::size_t capacity = 512;  // over three times the words
  struct Slot {
    std::string_view name;
    Word word = Word::Ignored;
  };
  static std::size_t hash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    // Folds the high bits down before masking, so the low nine bits depend on the whole hash.
    return (h ^ (h >> 15)) & (capacity - 1);
  }
  std::array<Slot, capacity> slots_{};
};

const WordTable& words() {
  // Built once on first use; the initialisation of a function-local static is thread-safe in C++.
  static const WordTable table = [] {
    WordTable t = {
        {"b", Word::Bold}, {"i", Word::Italic}, {"strike", Word::Strike}, {"striked", Word::Strike},
        {"plain", Word::Plain}, {"f", Word::Font}, {"s", Word::Style}, {"u", Word::Unicode}, {"uc", Word::Uc},
        {"ls", Word::Ls}, {"ilvl", Word::Ilvl}, {"outlinelevel", Word::OutlineLevel}, {"pard", Word::Pard},
        {"intbl", Word::Intbl}, {"itap", Word::Itap}, {"par", Word::Par}, {"sect", Word::Par},
        {"line", Word::Line}, {"lbr", Word::Line}, {"column", Word::Line}, {"page", Word::Line},
        {"tab", Word::Space}, {"enspace", Word::Space}, {"emspace", Word::Space}, {"qmspace", Word::Space},
        {"lquote", Word::LQuote}, {"rquote", Word::RQuote}, {"ldblquote", Word::LDblQuote},
        {"rdblquote", Word::RDblQuote}, {"bullet", Word::Bullet}, {"emdash", Word::EmDash},
        {"endash", Word::EnDash}, {"cell", Word::Cell}, {"nestcell", Word::NestCell}, {"row", Word::Row},
        {"nestrow", Word::NestRow}, {"trowd", Word::Trowd}, {"cellx", Word::Cellx}, {"trhdr", Word::Trhdr},
        {"clmgf", Word::Clmgf}, {"clmrg", Word::Clmrg}, {"clvmgf", Word::Clvmgf}, {"clvmrg", Word::Clvmrg},
        {"nesttableprops", Word::Unskip}, {"shppict", Word::Unskip}, {"shptxt", Word::Unskip},
        {"result", Word::Unskip}, {"field", Word::Field}, {"fldinst", Word::FldInst},
        {"fldrslt", Word::FldRslt}, {"chftn", Word::Chftn}, {"footnote", Word::Footnote},
        {"ftnalt", Word::FtnAlt}, {"bkmkstart", Word::BkmkStart}, {"listtext", Word::ListText},
        {"pntext", Word::ListText}, {"pnlvlblt", Word::PnBullet}, {"pnlvlbody", Word::PnNumber},
        {"pndec", Word::PnNumber}, {"pict", Word::Pict}, {"pngblip", Word::Png}, {"jpegblip", Word::Jpeg},
        {"emfblip", Word::Emf}, {"wmetafile", Word::Wmf}, {"macpict", Word::NoPicture},
        {"wbitmap", Word::NoPicture}, {"dibitmap", Word::NoPicture},
    };
    // Destinations whose whole content is skipped. emplace keeps earlier entries, so a name here
    // cannot override a word listed above.
    for (std::string_view name :
         {"fonttbl", "colortbl", "stylesheet", "info", "object", "header", "footer", "headerl", "headerr",
          "headerf", "footerl", "footerr", "footerf", "ftnsep", "ftnsepc", "aftnsep", "aftnsepc", "xmlnstbl",
          "themedata", "colorschememapping", "datastore", "latentstyles", "listtable", "listoverridetable",
          "rsidtbl", "generator", "filetbl", "revtbl", "datafield", "bkmkend", "annotation", "atnid",
          "atnauthor", "template", "defchp", "defpap", "panose", "falt", "objdata", "blipuid", "nonshppict",
          "wgrffmtfilter", "pgdsctbl", "docvar", "sp", "sn", "sv", "shpinst", "background", "userprops",
          "operator", "author", "title", "subject", "keywords", "doccomm", "creatim", "revtim", "printim"})
      t.emplace(name, Word::Ignored);
    return t;
  }();
  return table;
}

// A control word with no parameter or a nonzero one turns the property on; \b0 turns it off.
bool on(const RtfToken& t) { return !t.param || *t.param != 0; }

bool skipped_normal(const RtfInterpreter& st) {
  return st.group.skip && st.group.destination == RtfDestination::Normal;
}

// True when the item is a fallback character of a \uN and is dropped.
bool take_fallback(RtfInterpreter& st) {
  if (st.fallback_skip == 0) return false;
  --st.fallback_skip;
  return true;
}

void push_unicode(RtfInterpreter& st, char32_t cp) {
  if (skipped_normal(st)) return;
  if (take_fallback(st)) return;
  rtf_flush_text(st);
  std::string text;
  append_utf8(text, cp);
  rtf_append_text(st, text);
}

// Negative values, values past U+10FFFF and lone surrogates are dropped without output.
void emit_code_point(RtfInterpreter& st, std::int64_t cp) {
  if (cp < 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return;
  std::string text;
  append_utf8(text, static_cast<char32_t>(cp));
  rtf_append_text(st, text);
}

void unicode_word(RtfInterpreter& st, std::optional<std::int32_t> param) {
  if (skipped_normal(st)) return;
  rtf_flush_text(st);
  st.fallback_skip = 0;
  if (!param) return;
  const std::uint16_t unit = static_cast<std::uint16_t>(static_cast<std::uint32_t>(*param) & 0xFFFF);
  const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
  const bool high = unit >= 0xD800 && unit <= 0xDBFF;
  if (st.pending_high) {
    const std::uint16_t h = *st.pending_high;
    st.pending_high.reset();
    if (low) {
      emit_code_point(st, 0x10000 + (std::int64_t{h} - 0xD800) * 1024 + (unit - 0xDC00));
      st.fallback_skip = st.group.uc;
      return;
    }
  } else if (high) {
    st.pending_high = unit;
    st.fallback_skip = st.group.uc;
    return;
  }
  emit_code_point(st, *param < 0 ? std::int64_t{*param} + 65536 : *param);
  st.fallback_skip = st.group.uc;
}

// Moves runs[start..end) out and truncates the runs there; a start past the end yields nothing.
std::vector<Inline> take_runs_from(RtfInterpreter& st, std::size_t start) {
  if (start > st.runs.size()) start = st.runs.size();
  std::vector<Inline> out(std::make_move_iterator(st.runs.begin() + static_cast<std::ptrdiff_t>(start)),
                          std::make_move_iterator(st.runs.end()));
  st.runs.resize(start);
  return out;
}

// Non-hex characters such as line breaks are skipped, and a final unpaired digit is dropped: "4
// 1a" gives the single byte 0x41.
std::vector<std::uint8_t> hex_to_bytes(const std::vector<std::uint8_t>& hex) {
  std::vector<std::uint8_t> out;
  out.reserve(hex.size() / 2);
  int high = -1;
  for (std::uint8_t c : hex) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    if (v < 0) continue;
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<std::uint8_t>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

// A picture with no recognised kind, or with no data, is dropped. \bin data, when present, is used
// instead of the hex text.
Result<void> close_picture(RtfInterpreter& st) {
  RtfPicture pic = std::move(*st.picture);
  st.picture.reset();
  if (pic.mime.empty()) return {};
  std::vector<std::uint8_t> decoded;
  std::span<const std::uint8_t> data;
  if (pic.binary) {
    data = st.input.subspan(pic.binary->begin, pic.binary->end - pic.binary->begin);
  } else {
    decoded = hex_to_bytes(pic.hex);
    data = decoded;
  }
  if (data.empty()) return {};
  // Named from the asset count before adding: a third asset in PNG becomes "pict/2.png".
  std::string name = "pict/" + std::to_string(st.assets.assets.size()) + "." + pic.extension;
  TRY_ASSIGN(std::size_t index, add_asset(st.assets, std::move(pic.mime), std::move(name), data));
  st.runs.push_back(Image{{}, ImageSource::from_asset(index)});
  return {};
}

Result<void> group_open(RtfInterpreter& st) {
  // Pending bytes are flushed while the outer group's font still applies.
  rtf_flush_text(st);
  if (st.stack.size() >= rtf_max_group_depth)
    return unexpected(ConvertError::resource_limit(limits::name::max_xml_depth, "group nesting exceeds 256"));
  // The new group starts as a copy of its parent's state.
  st.stack.push_back(st.group);
  if (st.math && st.group.destination == RtfDestination::Math) TRY(rtf_math_group_open(st));
  return {};
}

Result<void> group_close(RtfInterpreter& st) {
  // Text is flushed with the inner group's font before the outer state is restored.
  rtf_flush_text(st);
  if (!st.stack.empty()) {
    st.group = st.stack.back();
    st.stack.pop_back();
  }
  const std::size_t depth = st.depth();
  // Fields opened deeper than the restored depth are finished innermost first. Runs added since
  // the field opened are replaced by what parse_field_instruction makes of them and the
  // instruction.
  while (!st.fields.empty() && st.fields.back().depth > depth) {
    RtfFieldFrame frame = std::move(st.fields.back());
    st.fields.pop_back();
    for (Inline& in : parse_field_instruction(frame.instruction, take_runs_from(st, frame.run_start))) {
      st.runs.push_back(std::move(in));
    }
  }
  // A footnote's runs are removed from the text, and a FootnoteRef takes their place. Ids run
  // "rtf0", "rtf1", … by footnote count. Blank footnotes vanish without a reference.
  while (!st.footnote_frames.empty() && st.footnote_frames.back().depth > depth) {
    const RtfFootnoteFrame frame = st.footnote_frames.back();
    st.footnote_frames.pop_back();
    std::vector<Inline> content = take_runs_from(st, frame.run_start);
    flatten_links(content);
    if (inlines_blank(content)) continue;
    std::string id = "rtf" + std::to_string(st.footnotes.size());
    st.runs.push_back(FootnoteRef{id});
    std::vector<Block> blocks;
    blocks.push_back(Paragraph{std::move(content)});
    st.footnotes.push_back(Footnote{std::move(id), std::move(blocks), frame.endnote});
  }
  // Bookmark text collects while the destination is Bookmark and is emitted once a group close
  // leaves that destination.
  if (st.group.destination != RtfDestination::Bookmark && !st.bookmark.empty()) {
    const std::string name(trim_white_space(st.bookmark));
    st.bookmark.clear();
    if (!name.empty()) st.runs.push_back(Bookmark{name});
  }
  // A picture is finished once the group where \pict appeared has closed.
  if (st.picture && depth < st.picture->depth) TRY(close_picture(st));
  // Leaving the \mmath group converts the collected math; closing a group inside it only closes
  // the elements deeper than the new depth.
  if (st.math) {
    if (depth < st.math->mmath_depth)
      rtf_math_to_latex(st);
    else
      rtf_close_math_elements(*st.math, depth);
  }
  return {};
}

// \itap 0 counts as the top-level table, and nested cells and rows address at least depth 2.
std::size_t table_depth(const RtfGroupState& g) { return g.itap < 1 ? 1 : g.itap; }
std::size_t nested_depth(const RtfGroupState& g) { return g.itap < 2 ? 2 : g.itap; }

// Kind words outside a picture destination do nothing. NoPicture sets an empty mime type, which
// makes close_picture drop the picture.
void set_picture_kind(RtfInterpreter& st, const char* mime, const char* extension) {
  if (st.group.destination != RtfDestination::Picture || !st.picture) return;
  st.picture->mime = mime;
  st.picture->extension = extension;
}

Result<void> control_word(RtfInterpreter& st, const RtfToken& t) {
  // \mmathPict turns the group into skipped normal text. It also marks the group so a later
  // \shppict cannot unskip it.
  if (st.math && st.group.destination == RtfDestination::Math) {
    if (t.name == "mmathPict") {
      rtf_flush_text(st);
      st.group.destination = RtfDestination::Normal;
      st.group.skip = true;
      st.group.math_picture = true;
      return {};
    }
    if (auto element = rtf_math_word(t.name)) return rtf_math_word_seen(st, *element, t.param);
  }
  // \mmath opens math only in an unskipped group and only when no math is already open.
  if (!st.math && t.name == "mmath") {
    if (!st.group.skip) rtf_open_math(st);
    return {};
  }
  const std::optional<Word> word = words().find(t.name);
  // Unknown words are ignored without flushing pending text.
  if (!word) return {};
  RtfGroupState& g = st.group;
  // Table words take effect only in unskipped body text.
  const bool body_table = !g.skip && g.flow == RtfFlow::Body;
  switch (*word) {
    // Character words bypass the flush below, because push_unicode flushes itself after honouring
    // skip and fallback counts.
    case Word::Unicode:
      unicode_word(st, t.param);
      return {};
    case Word::Space:
      push_unicode(st, ' ');
      return {};
    case Word::LQuote: push_unicode(st, 0x2018); return {};
    case Word::RQuote: push_unicode(st, 0x2019); return {};
    case Word::LDblQuote: push_unicode(st, 0x201C); return {};
    case Word::RDblQuote: push_unicode(st, 0x201D); return {};
    case Word::Bullet: push_unicode(st, 0x2022); return {};
    case Word::EmDash: push_unicode(st, 0x2014); return {};
    case Word::EnDash: push_unicode(st, 0x2013); return {};
    default:
      break;
  }
  // Pending text is flushed before any property changes, so it keeps the formatting it was typed
  // in.
  rtf_flush_text(st);
  switch (*word) {
    case Word::Bold: g.bold = on(t); break;
    case Word::Italic: g.italic = on(t); break;
    case Word::Strike: g.strike = on(t); break;
    // \plain clears the emphasis flags but leaves the font unchanged.
    case Word::Plain: g.bold = g.italic = g.strike = g.code = false; break;
    case Word::Font: g.font = t.param; break;
    // A stylesheet entry sets the heading and block style; flags the style sets override the
    // current ones, and the result is remembered in style_flags.
    case Word::Style: {
      if (!t.param) break;
      const auto s = st.tables.styles.find(*t.param);
      if (s == st.tables.styles.end()) break;
      g.heading = s->second.heading;
      g.block_style = s->second.block_style;
      const TextFlags current{static_cast<std::uint8_t>(g.bold), static_cast<std::uint8_t>(g.italic),
                              static_cast<std::uint8_t>(g.strike), static_cast<std::uint8_t>(g.code)};
      const TextFlags merged = merge_tristate_flags(s->second.flags, current);
      g.bold = merged.bold == flag_on;
      g.italic = merged.italic == flag_on;
      g.strike = merged.strike == flag_on;
      g.code = merged.code == flag_on;
      g.style_flags = {static_cast<std::uint8_t>(g.bold), static_cast<std::uint8_t>(g.italic),
                       static_cast<std::uint8_t>(g.strike), static_cast<std::uint8_t>(g.code)};
      break;
    }
    case Word::Uc: g.uc = t.param ? static_cast<std::uint32_t>(*t.param < 0 ? 0 : *t.param) : 1; break;
    case Word::Ls: g.ls = t.param; break;
    case Word::Ilvl: g.ilvl = t.param ? static_cast<std::uint32_t>(std::clamp(*t.param, 0, 8)) : 0; break;
    case Word::OutlineLevel:
      // \outlinelevel 0 to 8 becomes heading 1 to 9; other values are ignored.
      if (t.param && *t.param >= 0 && *t.param <= 8) g.heading = static_cast<std::uint8_t>(*t.param + 1);
      break;
    case Word::Pard:
      // \pard resets only paragraph properties: table membership, list and heading state and block
      // style. Character properties stay.
      g.in_table = false;
      g.itap = 1;
      g.ilvl = 0;
      g.ls.reset();
      g.pn = 255;
      g.heading.reset();
      g.block_style = BlockStyle::None;
      g.style_flags = {};
      break;
    case Word::Intbl: g.in_table = true; break;
    case Word::Itap:
      // A missing parameter means 1, and values are clamped to 0..rtf_max_itap. Any depth of 2 or
      // more also marks the paragraph as in a table.
      g.itap = t.param ? static_cast<std::uint32_t>(std::clamp<std::int32_t>(*t.param, 0, static_cast<std::int32_t>(rtf_max_itap))) : 1;
      if (g.itap >= 2) g.in_table = true;
      break;
    case Word::Par:
      if (g.skip) break;
      // In body text \par ends the paragraph; in a footnote it becomes a line break inside the
      // footnote's runs.
      if (g.flow == RtfFlow::Body) return rtf_flush_paragraph(st);
      st.runs.push_back(LineBreak{});
      break;
    case Word::Line:
      if (!g.skip) st.runs.push_back(LineBreak{});
      break;
    case Word::Cell: if (body_table) return rtf_finish_cell(st, 1); break;
    case Word::NestCell: if (body_table) return rtf_finish_cell(st, nested_depth(g)); break;
    case Word::Row: if (body_table) return rtf_finish_row(st, 1); break;
    case Word::NestRow: if (body_table) return rtf_finish_row(st, nested_depth(g)); break;
    case Word::Trowd:
      if (body_table) {
        // \trowd clears the pending row definition of the table at the current depth.
        RtfTableBuilder& b = rtf_table_builder(st.table_stack, table_depth(g));
        b.cell_defs.clear();
        b.pending_merge = {};
        b.header = false;
      }
      break;
    case Word::Cellx:
      if (body_table) rtf_add_cell_cellx(st.table_stack, table_depth(g), t.param.value_or(0));
      break;
    case Word::Trhdr: if (body_table) rtf_table_builder(st.table_stack, table_depth(g)).header = true; break;
    case Word::Clmgf: if (body_table) rtf_table_builder(st.table_stack, table_depth(g)).pending_merge.hmerge_first = true; break;
    case Word::Clmrg: if (body_table) rtf_table_builder(st.table_stack, table_depth(g)).pending_merge.hmerge_continue = true; break;
    case Word::Clvmgf: if (body_table) rtf_table_builder(st.table_stack, table_depth(g)).pending_merge.vmerge_first = true; break;
    case Word::Clvmrg: if (body_table) rtf_table_builder(st.table_stack, table_depth(g)).pending_merge.vmerge_continue = true; break;
    case Word::Unskip:
      // The stand-in picture of an equation sits in \shppict too; the
      // equation itself is already read.
      if (!g.math_picture) g.skip = false;
      break;
    case Word::Field:
      // A field is a group of its own: a second \field in the same group
      // opens nothing, or each of a million would re-read the runs of the
      // ones inside it when the group closes.
      if (!g.skip && (st.fields.empty() || st.fields.back().depth != st.depth()))
        st.fields.push_back({{}, st.depth(), st.runs.size()});
      break;
    case Word::FldInst:
      // With no field open, the destination stays as it was and the skip flag drops the
      // instruction text. With a field open, the FieldInstruction destination collects it despite
      // the skip.
      if (!st.fields.empty()) g.destination = RtfDestination::FieldInstruction;
      g.skip = true;
      break;
    case Word::FldRslt: g.destination = RtfDestination::Normal; break;
    case Word::Chftn: break;
    case Word::Footnote:
      // The flow change makes \par a line break inside the note, and clearing skip undoes the \*
      // that may precede \footnote.
      g.flow = RtfFlow::Footnote;
      g.destination = RtfDestination::Normal;
      g.skip = false;
      // The frame records the group depth and run position that group_close uses to cut the note's
      // runs out.
      st.footnote_frames.push_back({st.depth(), st.runs.size(), false});
      break;
    case Word::FtnAlt:
      if (!st.footnote_frames.empty()) st.footnote_frames.back().endnote = true;
      break;
    case Word::BkmkStart:
      // Clears the skip from \* so the bookmark name reaches the Bookmark destination.
      g.destination = RtfDestination::Bookmark;
      g.skip = false;
      break;
    case Word::ListText:
      g.destination = RtfDestination::ListText;
      // Text of \listtext or \pntext goes to list_text, created on first use, rather than into the
      // runs.
      if (!st.list_text) st.list_text.emplace();
      break;
    case Word::PnBullet: g.pn = 0; break;
    case Word::PnNumber: g.pn = 1; break;
    case Word::Pict:
      // The picture remembers its group depth: only bytes at that depth are data, and the group's
      // close finishes it.
      if (!g.skip) {
        g.destination = RtfDestination::Picture;
        st.picture.emplace();
        st.picture->depth = st.depth();
      }
      break;
    case Word::Png: set_picture_kind(st, "image/png", "png"); break;
    case Word::Jpeg: set_picture_kind(st, "image/jpeg", "jpg"); break;
    case Word::Emf: set_picture_kind(st, "image/emf", "emf"); break;
    case Word::Wmf: set_picture_kind(st, "image/wmf", "wmf"); break;
    case Word::NoPicture: set_picture_kind(st, "", ""); break;
    // The whole group's content is dropped as skipped normal text.
    case Word::Ignored:
      g.skip = true;
      g.destination = RtfDestination::Normal;
      break;
    default:
      break;
  }
  return {};
}

void control_symbol(RtfInterpreter& st, std::uint8_t c) {
  switch (c) {
    // \* marks the group as skipped until a word such as \footnote or \bkmkstart clears it.
    case '*': st.group.skip = true; break;
    case '\\': case '{': case '}': push_unicode(st, c); break;
    // \_ is emitted as a plain hyphen and \~ as U+00A0; other control symbols produce nothing
    // here.
    case '_': push_unicode(st, '-'); break;
    case '~': push_unicode(st, 0xA0); break;
    default: break;
  }
}

void text_byte(RtfInterpreter& st, std::uint8_t b) {
  const RtfGroupState& g = st.group;
  // Hex data of nested groups inside \pict is not collected.
  if (g.destination == RtfDestination::Picture) {
    if (st.picture && st.depth() == st.picture->depth) st.picture->hex.push_back(b);
    return;
  }
  if (g.skip && g.destination == RtfDestination::Normal) return;
  if (take_fallback(st)) return;
  st.pending.push_back(b);
}

// The ordinary text after a Text token, taken at once when every byte of it
// would go the same way as that token's.
void text_run(RtfInterpreter& st) {
  const RtfGroupState& g = st.group;
  std::vector<std::uint8_t>* sink = nullptr;
  // The run's bytes go to the same place text_byte sent the first byte; a skipped group has no
  // sink, but its run is still consumed.
  if (g.destination == RtfDestination::Picture) {
    if (st.picture && st.depth() == st.picture->depth) sink = &st.picture->hex;
  } else if (g.skip && g.destination == RtfDestination::Normal) {
  } else if (st.fallback_skip == 0) {
    sink = &st.pending;
  } else {
    // Fallback characters are counted one by one; the run is not even
    // measured, or a long \uc count would rescan it at every byte.
    return;
  }
  // Reads straight from the input at the lexer's position; bytes for which rtf_skipped_byte holds
  // are left out.
  const std::size_t begin = st.lexer.pos;
  const std::size_t end = rtf_text_run_end(st.input, begin);
  if (end == begin) return;
  if (sink) {
    for (std::size_t i = begin; i < end; ++i) {
      const std::uint8_t c = st.input[i];
      if (!rtf_skipped_byte(c)) sink->push_back(c);
    }
  }
  // The lexer resumes after the run, so these bytes are never tokenised one by one.
  st.lexer.pos = end;
}

}  // namespace

RtfInterpreter::RtfInterpreter(ByteView input_, const RtfTables& tables_, OutputBudget& budget_)
    : input(input_), tables(tables_), budget(budget_), lexer{input_},
      math_ns(std::make_shared<const std::string>(omml_namespace)) {}

// Leaves st.runs empty and flattens links in what it returns.
std::vector<Inline> rtf_take_runs(RtfInterpreter& st) {
  std::vector<Inline> runs = std::exchange(st.runs, {});
  flatten_links(runs);
  return runs;
}

void rtf_flush_text(RtfInterpreter& st) {
  if (st.pending.empty()) return;
  // The current font's encoding is used when the font table has it; otherwise the document default
  // applies.
  TextEncoding encoding = st.tables.default_encoding;
  if (st.group.font) {
    if (auto it = st.tables.fonts.find(*st.group.font); it != st.tables.fonts.end()) encoding = it->second;
  }
  const std::string text = st.decoders.decode(st.pending, encoding);
  st.pending.clear();
  rtf_append_text(st, text);
}

// Text that cleans to empty is dropped; the rest is routed by destination, and only Normal text
// checks the skip flag.
void rtf_append_text(RtfInterpreter& st, std::string_view raw) {
  std::string text = clean_text(raw);
  if (text.empty()) return;
  const RtfGroupState& g = st.group;
  switch (g.destination) {
    case RtfDestination::Normal:
      if (!g.skip) st.runs.push_back(Text{std::move(text), g.bold, g.italic, g.strike, g.code});
      break;
    case RtfDestination::ListText:
      if (st.list_text) *st.list_text += text;
      break;
    case RtfDestination::FieldInstruction:
      if (!st.fields.empty()) st.fields.back().instruction += text;
      break;
    case RtfDestination::Bookmark:
      st.bookmark += text;
      break;
    case RtfDestination::Picture:
      break;
    case RtfDestination::Math:
      rtf_math_text(st, text);
      break;
  }
}

Result<void> rtf_interpret(RtfInterpreter& st) {
  while (auto t = rtf_next_token(st.lexer)) {
    switch (t->kind) {
      case RtfToken::Kind::Text:
        // The first byte of a text run comes as a token; text_run then takes the rest in one pass.
        text_byte(st, t->byte);
        text_run(st);
        break;
      case RtfToken::Kind::HexByte:
        text_byte(st, t->byte);
        break;
      case RtfToken::Kind::GroupOpen:
        TRY(group_open(st));
        break;
      case RtfToken::Kind::GroupClose:
        TRY(group_close(st));
        break;
      case RtfToken::Kind::ControlWord:
        TRY(control_word(st, *t));
        break;
      case RtfToken::Kind::ControlSymbol:
        control_symbol(st, t->byte);
        break;
      case RtfToken::Kind::Binary:
        // \bin data is recorded as a range into the input, not copied; only the last \bin in the
        // picture group counts.
        if (st.group.destination == RtfDestination::Picture && st.picture && st.depth() == st.picture->depth)
          st.picture->binary = RtfRange{t->offset, t->offset + t->length};
        break;
    }
  }
  // At the end of input, pending text is flushed and open math is converted before the last
  // paragraph is flushed.
  rtf_flush_text(st);
  rtf_math_to_latex(st);
  return rtf_flush_paragraph(st);
}

}  // namespace converter
