#pragma once
// Numbered and bulleted lists, and the outline numbers of headings.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "convert_error.h"
#include "formats/odf/context.h"
#include "model/document.h"
#include "containers/xml/xml_node.h"

namespace converter {

// The blocks of one text:list at nesting level `level` (0 in a text
// container). `inherited_style` is the list style of the enclosing list,
// `enclosing_numbers` the numbers of the enclosing items, outermost first.
Result<std::vector<Block>> odf_list(const XmlNode& list, OdfContext& context, std::uint64_t level,
                                    const std::string* inherited_style,
                                    std::span<const std::uint64_t> enclosing_numbers);

// The same, appending to `out`.
Result<void> odf_list_into(const XmlNode& list, OdfContext& context, std::uint64_t level,
                           const std::string* inherited_style, std::span<const std::uint64_t> enclosing_numbers,
                           std::vector<Block>& out);

// The outline number of a heading followed by one space, or nothing when its
// level is not numbered. Advances the context's outline counters.
std::optional<std::string> odf_heading_number(const XmlNode& heading, std::uint8_t level, OdfContext& context);

}  // namespace converter
