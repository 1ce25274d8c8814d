#pragma once
// WordprocessingML on/off properties as three-state values.

#include <cstdint>
#include <string_view>
#include <vector>

#include "containers/xml/xml_node.h"

namespace converter {

inline constexpr std::uint8_t on_off_off = 0;
inline constexpr std::uint8_t on_off_on = 1;
inline constexpr std::uint8_t on_off_unset = 2;

// The first WordprocessingML child of that local name: absent gives unset,
// no "val" gives on, "0", "off", "none" and "false" give off, anything else on.
std::uint8_t docx_on_off(const std::vector<XmlNode>& children, std::string_view name);

}  // namespace converter
