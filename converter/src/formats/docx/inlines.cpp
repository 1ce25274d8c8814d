#include "formats/docx/inlines.h"

#include <cstring>
#include <memory>
#include <string>

#include "formats/docx/child_walk.h"
#include "formats/docx/names.h"
#include "formats/docx/drawing.h"
#include "formats/docx/on_off.h"
#include "formats/docx/run_flags.h"
#include "builders/fields.h"
#include "builders/symbol_font.h"
#include "math/omml.h"
#include "base/text/utf8.h"
#include "containers/xml/xml_query.h"

namespace converter {
namespace {

Text make_text(std::string text, TextFlags f) {
  Text t;
  t.text = std::move(text);
  t.bold = f.bold == 1;
  t.italic = f.italic == 1;
  t.strike = f.strike == 1;
  t.code = f.code == 1;
  return t;
}

// The state a legacy form check box keeps in its field data: the current
// value when there is one, else the default.
std::optional<bool> form_checkbox_state(const XmlNode& fld_char) {
  const XmlNode* box = w_child(w_child(fld_char, "ffData"), "checkBox");
  if (!box) return std::nullopt;
  const std::uint8_t checked = docx_on_off(box->children, "checked");
  if (checked != on_off_unset) return checked == on_off_on;
  return docx_on_off(box->children, "default") == on_off_on;
}

bool is_form_checkbox(std::string_view instruction) {
  instruction = trim_white_space(instruction);
  constexpr std::string_view word = "FORMCHECKBOX";
  if (instruction.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char ch = instruction[i];
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (ch != word[i]) return false;
  }
  return instruction.size() == word.size() || instruction[word.size()] == ' ' || instruction[word.size()] == '\\';
}

void field_char(DocxInlineBuilder& b, const XmlNode& element) {
  const auto type = w_attr(element, "fldCharType");
  if (!type) return;
  if (*type == "begin") {
    if (b.open_fields.size() >= docx_max_open_fields) {
      ++b.uncounted_fields;
      return;
    }
    const bool dropped = !b.open_fields.empty() && (!b.open_fields.back().separated || b.open_fields.back().dropped);
    b.open_fields.emplace_back();
    b.open_fields.back().dropped = dropped;
    b.open_fields.back().checkbox = form_checkbox_state(element);
  } else if (*type == "separate") {
    if (b.uncounted_fields == 0 && !b.open_fields.empty()) b.open_fields.back().separated = true;
  } else if (*type == "end") {
    if (b.uncounted_fields > 0) {
      --b.uncounted_fields;
      return;
    }
    if (b.open_fields.empty()) return;
    OpenField field = std::move(b.open_fields.back());
    b.open_fields.pop_back();
    // A form check box shows its state; its field result is usually empty.
    if (field.checkbox && is_form_checkbox(field.instruction)) push_inline(b, Checkbox{*field.checkbox});
    emit_field(b, field.instruction, std::move(field.result));
  }
}

// True when every byte is printable ASCII or a tab, the text clean_text
// returns unchanged. Eight bytes at a time: run text is most of a document.
bool plain_ascii(std::string_view text) {
  constexpr std::uint64_t high = 0x8080808080808080ULL;
  constexpr std::uint64_t ones = 0x0101010101010101ULL;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t v;
    std::memcpy(&v, text.data() + i, 8);
    const std::uint64_t del = v ^ (0x7F * ones);
    // No byte at or above 0x80, below 0x20, or equal to 0x7F.
    if ((v & high) == 0 && ((v - 0x20 * ones) & ~v & high) == 0 && ((del - ones) & ~del & high) == 0) continue;
    break;
  }
  for (; i < text.size(); ++i) {
    const auto ch = static_cast<unsigned char>(text[i]);
    if ((ch < 0x20 && ch != '\t') || ch >= 0x7F) return false;
  }
  return true;
}

std::string run_text(std::string_view text) { return plain_ascii(text) ? std::string(text) : clean_text(text); }

// True when the run's own font for Latin text is Symbol: its codes then
// stand for the font's Greek letters and signs.
bool symbol_font_run(const XmlNode& run) {
  const XmlNode* fonts = w_child(w_child(run, "rPr"), "rFonts");
  if (!fonts) return false;
  const auto ascii = w_attr(*fonts, "ascii");
  const auto high = w_attr(*fonts, "hAnsi");
  return (ascii && is_symbol_font(*ascii)) || (high && is_symbol_font(*high));
}

// A w:sym in the Symbol font as its character; other fonts have no mapping.
std::optional<std::string> symbol_char(const XmlNode& sym) {
  const auto font = w_attr(sym, "font");
  const auto code_text = w_attr(sym, "char");
  if (!font || !code_text || !is_symbol_font(*font) || code_text->empty() || code_text->size() > 4) return std::nullopt;
  char32_t code = 0;
  for (char ch : *code_text) {
    int digit = -1;
    if (ch >= '0' && ch <= '9') digit = ch - '0';
    if (ch >= 'a' && ch <= 'f') digit = ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') digit = ch - 'A' + 10;
    if (digit < 0) return std::nullopt;
    code = code * 16 + static_cast<char32_t>(digit);
  }
  const char32_t mapped = symbol_font_char(code);
  // Controls, surrogates and codes the font has no glyph for stay out.
  if (mapped < 0x20 || (mapped >= 0x7F && mapped <= 0x9F) || (mapped >= 0xD800 && mapped <= 0xF8FF)) return std::nullopt;
  std::string out;
  append_utf8(out, mapped);
  return out;
}

// The simple run children, kept out of the walk so that its frame stays
// small: drawings re-enter the block walker from inside it.
[[gnu::noinline]] void run_leaf(DocxInlineBuilder& b, const XmlNode& c, TextFlags flags, bool symbol_font) {
  const std::string& n = c.name;
  if (n == "t") {
    // Almost every w:t holds one text node: clean it without a copy first.
    std::string text = c.children.size() == 1 && c.children[0].is_text() ? run_text(c.children[0].text())
                                                                          : run_text(xml_text_content(c.children));
    if (symbol_font) text = symbol_font_text(text);
    if (!text.empty()) push_inline(b, make_text(std::move(text), flags));
  } else if (n == "sym") {
    if (auto text = symbol_char(c)) push_inline(b, make_text(std::move(*text), flags));
  } else if (n == "tab" || n == "ptab") {
    push_inline(b, Text{" ", false, false, false, false});
  } else if (n == "br" || n == "cr") {
    push_inline(b, LineBreak{});
  } else if (n == "noBreakHyphen") {
    // A visible hyphen that only forbids a line break at it.
    push_inline(b, make_text("-", flags));
  } else if (n == "fldChar") {
    field_char(b, c);
  } else if (n == "instrText") {
    if (b.uncounted_fields == 0 && !b.open_fields.empty()) {
      b.open_fields.back().instruction += xml_text_content(c.children);
    }
  } else if (n == "footnoteReference" || n == "endnoteReference") {
    if (const auto id = w_attr(c, "id")) {
      push_inline(b, FootnoteRef{(n == "footnoteReference" ? "fn" : "en") + std::string(*id)});
    }
  }
}

// Run content; chosen markup-compatibility branches are walked in place
// with an explicit stack.
Result<void> run_children(DocxInlineBuilder& b, const std::vector<XmlNode>& children, TextFlags flags,
                          bool symbol_font) {
  DocxChildWalk walk(children);
  Result<void> status;
  while (const XmlNode* node = walk.next()) {
    const XmlNode& c = *node;
    if (!c.is_element() || !c.ns) continue;
    if (*c.ns == docx_ns::mc) {
      if (c.name != "AlternateContent") continue;
      if (const XmlNode* branch = select_alternate_content(c.children, docx_understood_namespaces)) {
        walk.enter(branch->children);
      }
      continue;
    }
    if (*c.ns != docx_ns::w) continue;
    if (c.name == "drawing" || c.name == "pict" || c.name == "object") {
      status = docx_drawing(b, c);
      if (!status) return status;
    } else {
      run_leaf(b, c, flags, symbol_font);
    }
  }
  return status;
}

std::optional<LinkTarget> hyperlink_target(const DocxInlineBuilder& b, const XmlNode& element) {
  if (const auto id = r_attr(element, "id")) {
    if (const auto rel = b.context.relationships.find(*id); rel != b.context.relationships.end()) {
      // Word keeps the fragment of an address ("page#section") in w:anchor
      // beside the relationship; without it every such link would lead to
      // the top of the page.
      std::string target = rel->second.target;
      const auto anchor = w_attr(element, "anchor");
      if (anchor && !anchor->empty() && target.find('#') == std::string::npos) {
        target += '#';
        target += *anchor;
      }
      return link_target_from_relationship(rel->second.external, std::move(target));
    }
  }
  if (const auto anchor = w_attr(element, "anchor")) return LinkTarget::internal(std::string(*anchor));
  return std::nullopt;
}

void inline_math(DocxInlineBuilder& b, const XmlNode& element) {
  LatexBuilder writer;
  omml_element_to_latex(element, writer, OmmlMode::Normal);
  std::string latex = normalize_latex(writer.latex);
  if (!latex.empty()) push_inline(b, Math{std::move(latex)});
}

void display_math(DocxInlineBuilder& b, const XmlNode& element) {
  std::vector<Block> blocks;
  for (std::string& latex : omml_to_latex(element)) blocks.push_back(DisplayMath{std::move(latex)});
  push_blocks(b, std::move(blocks));
}

// One level of the paragraph walk: a list of children walked in place, or
// the content of a hyperlink or simple field, which gets a builder of its
// own so that field marks inside never touch the enclosing fields.
struct InlineLevel {
  const std::vector<XmlNode>* children = nullptr;
  std::size_t next = 0;
  enum class Kind : std::uint8_t { InPlace, Hyperlink, Field } kind = Kind::InPlace;
  std::unique_ptr<DocxInlineBuilder> builder;  // Hyperlink and Field
  std::optional<LinkTarget> target;            // Hyperlink
  std::string instruction;                     // Field
};

// Hands a finished hyperlink or field to the builder around it.
void close_level(InlineLevel& level, DocxInlineBuilder& outer) {
  auto [inlines, blocks] = split_pieces(finish_pieces(*level.builder));
  if (level.kind == InlineLevel::Kind::Hyperlink) {
    if (level.target) {
      // Links inside stay nested until the paragraph is done.
      push_inline(outer, Link{std::move(*level.target), std::move(inlines)});
    } else {
      for (Inline& i : inlines) push_inline(outer, std::move(i));
    }
  } else {
    emit_field(outer, level.instruction, std::move(inlines));
  }
  push_blocks(outer, std::move(blocks));
}

DocxInlineBuilder& innermost(std::vector<InlineLevel>& stack, DocxInlineBuilder& root) {
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if (it->builder) return *it->builder;
  }
  return root;
}

// Every paragraph child but a run: none of them re-enters the block walker,
// so their working data stays out of the walk's frame. Children to be walked
// in place, and hyperlink and field content, become levels of the stack.
[[gnu::noinline]] void paragraph_child(std::vector<InlineLevel>& stack, DocxInlineBuilder& b, const XmlNode& c) {
  const std::string& ns = *c.ns;
  const std::string& n = c.name;
  if (ns == docx_ns::mc) {
    if (n != "AlternateContent") return;
    if (const XmlNode* branch = select_alternate_content(c.children, docx_understood_namespaces)) {
      stack.emplace_back().children = &branch->children;
    }
  } else if (ns == docx_ns::m) {
    if (n == "oMathPara") {
      display_math(b, c);
    } else if (n == "oMath") {
      inline_math(b, c);
    }
  } else if (ns == docx_ns::w) {
    if (n == "hyperlink" || n == "fldSimple") {
      InlineLevel level;
      level.children = &c.children;
      level.builder = std::make_unique<DocxInlineBuilder>(b.context, b.base_flags);
      if (n == "hyperlink") {
        level.kind = InlineLevel::Kind::Hyperlink;
        level.target = hyperlink_target(b, c);
      } else {
        level.kind = InlineLevel::Kind::Field;
        level.instruction = std::string(w_attr(c, "instr").value_or(""));
      }
      stack.push_back(std::move(level));
    } else if (n == "sdt") {
      if (const XmlNode* content = w_child(c, "sdtContent")) stack.emplace_back().children = &content->children;
    } else if (n == "ins" || n == "moveTo" || n == "smartTag" || n == "customXml" || n == "bdo" || n == "dir") {
      stack.emplace_back().children = &c.children;
    } else if (n == "bookmarkStart") {
      const auto name = w_attr(c, "name");
      if (name && *name != "_GoBack") push_inline(b, Bookmark{std::string(*name)});
    }
  }
}

[[gnu::noinline]] void close_top(std::vector<InlineLevel>& stack, DocxInlineBuilder& root) {
  InlineLevel done = std::move(stack.back());
  stack.pop_back();
  if (done.builder) close_level(done, innermost(stack, root));
}

Result<void> walk_run(DocxInlineBuilder& b, const XmlNode& run) {
  auto flags = docx_run_flags(b, run);
  if (!flags) return unexpected(std::move(flags).error());
  return run_children(b, run.children, *flags, symbol_font_run(run));
}

Result<void> paragraph_children(DocxInlineBuilder& root, const std::vector<XmlNode>& children) {
  // Nested levels only; the paragraph's own children need no allocation.
  std::vector<InlineLevel> stack;
  std::size_t own_next = 0;
  Result<void> status;
  for (;;) {
    const XmlNode* node = nullptr;
    if (stack.empty()) {
      if (own_next == children.size()) break;
      node = &children[own_next++];
    } else {
      InlineLevel& top = stack.back();
      if (top.next == top.children->size()) {
        close_top(stack, root);
        continue;
      }
      node = &(*top.children)[top.next++];
    }
    const XmlNode& c = *node;
    if (!c.is_element() || !c.ns) continue;
    if (c.name == "r" && *c.ns == docx_ns::w) {
      status = walk_run(innermost(stack, root), c);
      if (!status) return status;
    } else {
      paragraph_child(stack, innermost(stack, root), c);
    }
  }
  return status;
}

}  // namespace

Result<TextFlags> docx_run_flags(const DocxInlineBuilder& b, const XmlNode& run) {
  const XmlNode* rpr = w_child(run, "rPr");
  if (!rpr) return b.base_flags;
  DocxChainFlags style;
  if (const auto style_id = w_child_val(rpr, "rStyle")) {
    TRY_ASSIGN(const DocxResolvedStyle* resolved, b.context.style_chains.resolve(*style_id));
    style = resolved->toggles;
  }
  const TextFlags base = apply_style_toggles(style, b.base_flags);
  return merge_tristate_flags(docx_direct_run_flags(rpr->children), base);
}

Result<void> docx_paragraph_inlines(DocxInlineBuilder& b, const XmlNode& element) {
  return paragraph_children(b, element.children);
}

Result<void> docx_run_inlines(DocxInlineBuilder& b, const XmlNode& run, TextFlags flags) {
  return run_children(b, run.children, flags, symbol_font_run(run));
}

}  // namespace converter
