#pragma once
// What a spreadsheet cell shows when its paragraphs show nothing: its typed
// value as text. Also the text size measures of table budgets.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/document.h"
#include "containers/xml/xml_node.h"

namespace converter {

// The cell's office:value-type value as text, or nothing.
std::optional<std::string> odf_value_text(const XmlNode& cell);

// A double in plain positional notation with the fewest digits that read
// back the same: 3, 0.5, -1234.25, 0.0000001; "NaN", "inf", "-inf".
std::string odf_number_text(double value);

// An ISO 8601 duration as a clock: PT1H30M is 1:30:00, PT0.5S 0:00:00.500.
// Years and months, and totals out of range, give the input unchanged.
std::string odf_duration_text(std::string_view text);

// Bytes of text a cell carries, for the duplicated-text budget.
std::uint64_t blocks_text_bytes(const std::vector<Block>& blocks);
std::uint64_t inlines_text_bytes(const std::vector<Inline>& inlines);

}  // namespace converter
