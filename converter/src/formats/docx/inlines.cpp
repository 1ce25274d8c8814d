#include "formats/docx/inlines.h"

#include <string>

#include "formats/docx/docx_xml.h"
#include "formats/docx/drawing.h"
#include "formats/docx/on_off.h"
#include "formats/docx/run_flags.h"
#include "shared/math/omml.h"
#include "xml/xml_query.h"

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

Result<void> run_children(DocxInlineBuilder& b, const std::vector<XmlNode>& children, TextFlags flags);
Result<void> paragraph_children(DocxInlineBuilder& b, const std::vector<XmlNode>& children);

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
  instruction = trim_unicode_whitespace(instruction);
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
    b.open_fields.emplace_back();
    b.open_fields.back().checkbox = form_checkbox_state(element);
  } else if (*type == "separate") {
    if (!b.open_fields.empty()) b.open_fields.back().separated = true;
  } else if (*type == "end") {
    if (b.open_fields.empty()) return;
    OpenField field = std::move(b.open_fields.back());
    b.open_fields.pop_back();
    // A form check box shows its state; its field result is usually empty.
    if (field.checkbox && is_form_checkbox(field.instruction)) push_inline(b, Checkbox{*field.checkbox});
    emit_field(b, field.instruction, std::move(field.result));
  }
}

Result<void> run_children(DocxInlineBuilder& b, const std::vector<XmlNode>& children, TextFlags flags) {
  for (const XmlNode& c : children) {
    if (!c.is_element() || !c.ns) continue;
    const std::string& ns = *c.ns;
    if (ns == docx_ns::mc) {
      if (c.name != "AlternateContent") continue;
      if (const XmlNode* branch = select_alternate_content(c.children, docx_understood_namespaces)) {
        TRY(run_children(b, branch->children, flags));
      }
      continue;
    }
    if (ns != docx_ns::w) continue;
    const std::string& n = c.name;
    if (n == "t") {
      std::string text = clean_text(xml_text_content(c.children));
      if (!text.empty()) push_inline(b, make_text(std::move(text), flags));
    } else if (n == "tab" || n == "ptab") {
      push_inline(b, Text{" ", false, false, false, false});
    } else if (n == "br" || n == "cr") {
      push_inline(b, LineBreak{});
    } else if (n == "drawing" || n == "pict" || n == "object") {
      TRY(docx_drawing(b, c));
    } else if (n == "fldChar") {
      field_char(b, c);
    } else if (n == "instrText") {
      if (!b.open_fields.empty()) b.open_fields.back().instruction += xml_text_content(c.children);
    } else if (n == "footnoteReference" || n == "endnoteReference") {
      if (const auto id = w_attr(c, "id")) {
        push_inline(b, FootnoteRef{(n == "footnoteReference" ? "fn" : "en") + std::string(*id)});
      }
    }
  }
  return {};
}

// A hyperlink's or simple field's content, read with a builder of its own so
// that field marks inside never touch the enclosing paragraph's fields.
Result<std::pair<std::vector<Inline>, std::vector<Block>>> nested_content(DocxInlineBuilder& b,
                                                                         const XmlNode& element) {
  DocxInlineBuilder inner(b.context, b.base_flags);
  TRY(paragraph_children(inner, element.children));
  return split_pieces(finish_pieces(inner));
}

Result<void> hyperlink(DocxInlineBuilder& b, const XmlNode& element) {
  std::optional<LinkTarget> target;
  if (const auto id = r_attr(element, "id")) {
    if (const auto rel = b.context.relationships.find(*id); rel != b.context.relationships.end()) {
      target = link_target_from_relationship(rel->second.external, rel->second.target);
    }
  }
  if (!target) {
    if (const auto anchor = w_attr(element, "anchor")) target = LinkTarget::internal(std::string(*anchor));
  }
  TRY_ASSIGN(auto content, nested_content(b, element));
  if (target) {
    push_inline(b, Link{std::move(*target), std::move(content.first)});
  } else {
    for (Inline& i : content.first) push_inline(b, std::move(i));
  }
  push_blocks(b, std::move(content.second));
  return {};
}

Result<void> simple_field(DocxInlineBuilder& b, const XmlNode& element) {
  const std::string instruction(w_attr(element, "instr").value_or(""));
  TRY_ASSIGN(auto content, nested_content(b, element));
  emit_field(b, instruction, std::move(content.first));
  push_blocks(b, std::move(content.second));
  return {};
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

Result<void> paragraph_children(DocxInlineBuilder& b, const std::vector<XmlNode>& children) {
  for (const XmlNode& c : children) {
    if (!c.is_element() || !c.ns) continue;
    const std::string& ns = *c.ns;
    const std::string& n = c.name;
    if (ns == docx_ns::mc) {
      if (n != "AlternateContent") continue;
      if (const XmlNode* branch = select_alternate_content(c.children, docx_understood_namespaces)) {
        TRY(paragraph_children(b, branch->children));
      }
      continue;
    }
    if (ns == docx_ns::m) {
      if (n == "oMathPara") {
        display_math(b, c);
      } else if (n == "oMath") {
        inline_math(b, c);
      }
      continue;
    }
    if (ns != docx_ns::w) continue;
    if (n == "r") {
      TRY_ASSIGN(const TextFlags flags, docx_run_flags(b, c));
      TRY(run_children(b, c.children, flags));
    } else if (n == "hyperlink") {
      TRY(hyperlink(b, c));
    } else if (n == "fldSimple") {
      TRY(simple_field(b, c));
    } else if (n == "bookmarkStart") {
      const auto name = w_attr(c, "name");
      if (name && *name != "_GoBack") push_inline(b, Bookmark{std::string(*name)});
    } else if (n == "sdt") {
      if (const XmlNode* content = w_child(c, "sdtContent")) TRY(paragraph_children(b, content->children));
    } else if (n == "ins" || n == "moveTo" || n == "smartTag" || n == "customXml" || n == "bdo" || n == "dir") {
      TRY(paragraph_children(b, c.children));
    }
  }
  return {};
}

}  // namespace

Result<TextFlags> docx_run_flags(const DocxInlineBuilder& b, const XmlNode& run) {
  const XmlNode* rpr = w_child(run, "rPr");
  if (!rpr) return b.base_flags;
  DocxChainFlags style;
  if (const auto style_id = w_child_val(rpr, "rStyle")) {
    TRY_ASSIGN(style, docx_style_run_flags(b.context.styles, *style_id));
  }
  const TextFlags base = apply_style_toggles(style, b.base_flags);
  return merge_tristate_flags(docx_direct_run_flags(rpr->children), base);
}

Result<void> docx_paragraph_inlines(DocxInlineBuilder& b, const XmlNode& element) {
  return paragraph_children(b, element.children);
}

Result<void> docx_run_inlines(DocxInlineBuilder& b, const XmlNode& run, TextFlags flags) {
  return run_children(b, run.children, flags);
}

}  // namespace converter
