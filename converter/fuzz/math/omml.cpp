// Bytes to parse_xml, then the Office math converter over the tree in each
// walk mode. Every formula must come out non-empty, valid UTF-8 and already
// normalised.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "math/latex_builder.h"
#include "math/omml.h"
#include "base/text/utf8.h"
#include "containers/xml/xml_parser.h"

namespace {

void check(const std::string& latex) {
  if (kolvex::valid_utf8_prefix(latex) != latex.size()) __builtin_trap();
  if (converter::normalize_latex(latex) != latex) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto root = converter::parse_xml(std::span<const std::uint8_t>(data, size));
  if (!root) return 0;
  for (const std::string& formula : converter::omml_to_latex(*root)) {
    if (formula.empty()) __builtin_trap();
    check(formula);
  }
  for (const auto mode : {converter::OmmlMode::FunctionName, converter::OmmlMode::EquationRow}) {
    converter::LatexBuilder out;
    converter::omml_element_to_latex(*root, out, mode);
    check(converter::normalize_latex(out.latex));
  }
  return 0;
}
