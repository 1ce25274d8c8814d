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

// Fails with Malformed "style inheritance cycle at {id}" on a basedOn loop;
// an unknown id gives all off.
Result<DocxChainFlags> docx_style_run_flags(const DocxStyleMap& styles, std::string_view style_id);

// Each toggle flips the base value; code is kept.
TextFlags apply_style_toggles(DocxChainFlags toggles, TextFlags base);

// The run's own w:rPr: three-state bold, italic, strike; code unset.
TextFlags docx_direct_run_flags(const std::vector<XmlNode>& rpr_children);

// The document defaults as settled flags (code off).
TextFlags docx_default_flags(const DocxStyleMap& styles);

// The first style id that a basedOn walk from style_id meets twice (empty
// when the chain ends).
std::string_view docx_repeated_style(const DocxStyleMap& styles, std::string_view style_id);

// The style chain error shared by every style walk.
ConvertError style_cycle_error(std::string_view style_id);

}  // namespace converter
