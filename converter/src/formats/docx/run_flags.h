#pragma once
// Bold, italic and strike of DOCX runs: toggle properties resolved through
// style chains, document defaults and direct formatting.

#include <string_view>
#include <vector>

#include "convert_error.h"
#include "formats/docx/styles.h"
#include "model/inlines.h"
#include "containers/xml/xml_node.h"

namespace converter {

// How often (odd or even) a style chain switches each toggle on.
struct DocxChainFlags {
  bool bold = false;
  bool italic = false;
  bool strike = false;
};

// The toggles that one style's own w:rPr switches on.
DocxChainFlags docx_style_toggles(const XmlNode& style);

// Each toggle flips the base value; code is kept.
TextFlags apply_style_toggles(DocxChainFlags toggles, TextFlags base);

// The run's own w:rPr: three-state bold, italic, strike; code unset.
TextFlags docx_direct_run_flags(const std::vector<XmlNode>& rpr_children);

// The document defaults as settled flags (code off).
TextFlags docx_default_flags(const DocxStyleMap& styles);

// The style chain error shared by every style walk.
ConvertError style_cycle_error(std::string_view style_id);

}  // namespace converter
