/*
 * Maps a WordprocessingML on/off property to off, on or unset, letting the first child of the
 * given name decide and ignoring any later ones.
 */
#include "formats/docx/on_off.h"

#include "formats/docx/names.h"

namespace converter {

std::uint8_t docx_on_off(const std::vector<XmlNode>& children, std::string_view name) {
  for (const XmlNode& c : children) {
    if (!is_w(c, name)) continue;
    const auto val = w_attr(c, "val");
    if (!val) return on_off_on;
    if (*val == "0" || *val == "off" || *val == "none" || *val == "false") return on_off_off;
    return on_off_on;
  }
  return on_off_unset;
}

}  // namespace converter
