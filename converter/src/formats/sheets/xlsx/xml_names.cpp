/*
 * Reads boolean attributes: only trimmed "true" or "1" counts as true; absence or any other text
 * counts as false.
 */
#include "formats/sheets/xlsx/xml_names.h"

#include "base/text/white_space.h"

namespace converter::xlsx {

bool attr_is_true(const XmlNode& node, std::string_view name) {
  const auto value = plain_attr(node, name);
  if (!value) return false;
  const std::string_view v = kolvex::trim_white_space(*value);
  return v == "true" || v == "1";
}

}  // namespace converter::xlsx
