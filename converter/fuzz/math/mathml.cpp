// Bytes to parse_xml, then the MathML converter over the tree. The result
// must be valid UTF-8, and normalising must be idempotent.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "math/latex_builder.h"
#include "math/mathml.h"
#include "base/text/utf8.h"
#include "containers/xml/xml_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto root = converter::parse_xml(std::span<const std::uint8_t>(data, size));
  if (!root) return 0;
  converter::LatexBuilder builder;
  converter::mathml_to_latex(*root, builder);
  const std::string latex = converter::normalize_latex(builder.latex);
  if (kolvex::valid_utf8_prefix(latex) != latex.size()) __builtin_trap();
  if (converter::normalize_latex(latex) != latex) __builtin_trap();
  return 0;
}
