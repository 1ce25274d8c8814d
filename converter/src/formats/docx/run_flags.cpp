/*
 * Computes bold, italic and strike for runs. Style chains record whether each toggle is switched
 * on an odd or even number of times, which then flips the document defaults, while a run's own
 * properties stay three-state.
 */
#include "formats/docx/run_flags.h"

#include <string>

#include "formats/docx/names.h"
#include "formats/docx/on_off.h"

namespace converter {

ConvertError style_cycle_error(std::string_view style_id) {
  return ConvertError::malformed(std::nullopt, "style inheritance cycle at " + std::string(style_id));
}

DocxChainFlags docx_style_toggles(const XmlNode& style) {
  DocxChainFlags flags;
  if (const XmlNode* rpr = w_child(style, "rPr")) {
    flags.bold = docx_on_off(rpr->children, "b") == on_off_on;
    flags.italic = docx_on_off(rpr->children, "i") == on_off_on;
    flags.strike =
        docx_on_off(rpr->children, "strike") == on_off_on || docx_on_off(rpr->children, "dstrike") == on_off_on;
  }
  return flags;
}

TextFlags apply_style_toggles(DocxChainFlags toggles, TextFlags base) {
  TextFlags out = base;
  // Each toggle is XORed into the base: a default bold of 1 with a chain toggle of true gives 0.
  out.bold = static_cast<std::uint8_t>((toggles.bold ? 1 : 0) ^ base.bold) & 1;
  out.italic = static_cast<std::uint8_t>((toggles.italic ? 1 : 0) ^ base.italic) & 1;
  out.strike = static_cast<std::uint8_t>((toggles.strike ? 1 : 0) ^ base.strike) & 1;
  return out;
}

TextFlags docx_direct_run_flags(const std::vector<XmlNode>& rpr) {
  TextFlags f;
  f.bold = docx_on_off(rpr, "b");
  f.italic = docx_on_off(rpr, "i");
  const std::uint8_t strike = docx_on_off(rpr, "strike");
  const std::uint8_t dstrike = docx_on_off(rpr, "dstrike");
  // A strike that is on wins; otherwise a set dstrike decides. So strike off with dstrike on gives
  // on, and strike off with dstrike unset gives off.
  if (strike == on_off_unset && dstrike == on_off_unset) {
    f.strike = on_off_unset;
  } else if (strike == on_off_on || dstrike == on_off_unset) {
    f.strike = strike == on_off_on ? on_off_on : on_off_off;
  } else {
    f.strike = dstrike;
  }
  f.code = on_off_unset;
  return f;
}

TextFlags docx_default_flags(const DocxStyleMap& styles) {
  TextFlags f;
  f.bold = styles.run_defaults.bold ? 1 : 0;
  f.italic = styles.run_defaults.italic ? 1 : 0;
  f.strike = styles.run_defaults.strike ? 1 : 0;
  f.code = 0;
  return f;
}

}  // namespace converter
