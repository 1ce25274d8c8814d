// Office math in RTF: \mmath groups and their m-words rebuilt as the
// element tree the Office math converter reads.
#include <algorithm>
#include <array>
#include <string>

#include "conversion_limits.h"
#include "formats/rtf/interpreter.h"
#include "math/omml.h"

namespace converter {
namespace {

// The element names of the Office math words, sorted for the search.
constexpr std::array<std::string_view, 124> math_names = [] {
  std::array<std::string_view, 124> names = {
      "acc", "accPr", "aln", "alnScr", "argPr", "argSz", "bar", "barPr", "baseJc", "begChr", "borderBox",
      "borderBoxPr", "box", "boxPr", "brk", "brkBin", "brkBinSub", "cGp", "cGpRule", "chr", "count", "cSp",
      "ctrlPr", "d", "defJc", "deg", "degHide", "den", "diff", "dispDef", "dPr", "e", "endChr", "eqArr",
      "eqArrPr", "f", "fName", "fPr", "func", "funcPr", "groupChr", "groupChrPr", "grow", "hideBot",
      "hideLeft", "hideRight", "hideTop", "interSp", "intLim", "intraSp", "jc", "lim", "limLoc", "limLow",
      "limLowPr", "limUpp", "limUppPr", "lit", "lMargin", "m", "mathFont", "mathPr", "maxDist", "mc", "mcJc",
      "mcPr", "mcs", "mPr", "mr", "nary", "naryLim", "naryPr", "noBreak", "nor", "num", "objDist", "oMath",
      "oMathPara", "oMathParaPr", "opEmu", "phant", "phantPr", "plcHide", "pos", "postSp", "preSp", "r",
      "rad", "radPr", "rMargin", "rPr", "rSp", "rSpRule", "scr", "sepChr", "show", "shp", "smallFrac", "sPre",
      "sPrePr", "sSub", "sSubPr", "sSubSup", "sSubSupPr", "sSup", "sSupPr", "strikeBLTR", "strikeH",
      "strikeTLBR", "strikeV", "sty", "sub", "subHide", "sup", "supHide", "t", "transp", "type", "vertJc",
      "wrapIndent", "wrapRight", "zeroAsc", "zeroDesc", "zeroWid"};
  std::sort(names.begin(), names.end());
  return names;
}();

XmlNode math_element(const RtfInterpreter& st, std::string name) { return XmlNode::element(std::move(name), st.math_ns); }

// The element that takes what the innermost open group holds.
XmlNode& open_element(RtfMathBuilder& m) {
  RtfMathFrame& top = m.stack.back();
  return top.named ? top.element : m.stack[top.host].element;
}

Result<void> count_node(RtfMathBuilder& m) {
  if (++m.nodes > limits::max_xml_nodes)
    return unexpected(ConvertError::resource_limit(limits::name::max_xml_nodes, "math elements exceed the node cap"));
  return {};
}

}  // namespace

std::optional<std::string_view> rtf_math_word(std::string_view word) {
  if (word.size() < 2 || word[0] != 'm') return std::nullopt;
  const std::string_view name = word.substr(1);
  const auto it = std::lower_bound(math_names.begin(), math_names.end(), name);
  if (it == math_names.end() || *it != name) return std::nullopt;
  return *it;
}

void rtf_open_math(RtfInterpreter& st) {
  rtf_flush_text(st);
  st.group.destination = RtfDestination::Math;
  RtfMathBuilder m;
  m.mmath_depth = st.depth();
  m.stack.push_back(RtfMathFrame{st.depth(), math_element(st, "zone")});
  st.math = std::move(m);
}

Result<void> rtf_math_group_open(RtfInterpreter& st) {
  RtfMathBuilder& m = *st.math;
  TRY(count_node(m));
  const RtfMathFrame& top = m.stack.back();
  const std::size_t host = top.named ? m.stack.size() - 1 : top.host;
  m.stack.push_back(RtfMathFrame{st.depth(), {}, false, host, m.stack[host].element.children.size()});
  return {};
}

Result<void> rtf_math_word_seen(RtfInterpreter& st, std::string_view element, std::optional<std::int32_t> param) {
  rtf_flush_text(st);
  RtfMathBuilder& m = *st.math;
  RtfMathFrame& top = m.stack.back();
  if (!top.named) {
    std::vector<XmlNode>& held = m.stack[top.host].element.children;
    const auto from = held.begin() + static_cast<std::ptrdiff_t>(top.start);
    top.element = math_element(st, std::string(element));
    top.element.children.assign(std::make_move_iterator(from), std::make_move_iterator(held.end()));
    held.erase(from, held.end());
    top.named = true;
    return {};
  }
  XmlNode& inner = top.element;
  TRY(count_node(m));
  XmlNode child = math_element(st, std::string(element));
  if (param) child.children.push_back(XmlNode::text_node(std::to_string(*param)));
  inner.children.push_back(std::move(child));
  return {};
}

void rtf_math_text(RtfInterpreter& st, std::string_view text) {
  if (!st.math) return;
  open_element(*st.math).children.push_back(XmlNode::text_node(std::string(text)));
}

void rtf_close_math_elements(RtfMathBuilder& m, std::size_t depth) {
  while (m.stack.size() > 1 && m.stack.back().depth > depth) {
    RtfMathFrame done = std::move(m.stack.back());
    m.stack.pop_back();
    // An unnamed group's children already sit in its host.
    if (done.named) open_element(m).children.push_back(std::move(done.element));
  }
}

void rtf_math_to_latex(RtfInterpreter& st) {
  if (!st.math) return;
  RtfMathBuilder m = std::move(*st.math);
  st.math.reset();
  rtf_close_math_elements(m, 0);
  const XmlNode& root = m.stack.front().element;
  const XmlNode* container = &root;
  for (const XmlNode& c : root.children) {
    if (c.is_element() && c.name == "oMathPara" && c.ns && *c.ns == omml_namespace) {
      container = &c;
      break;
    }
  }
  const std::vector<std::string> formulas = omml_to_latex(*container);
  for (std::size_t i = 0; i < formulas.size(); ++i) {
    if (i > 0) st.runs.push_back(LineBreak{});
    st.runs.push_back(Math{formulas[i]});
  }
  if (container != &root) st.display_math = true;
}

}  // namespace converter
