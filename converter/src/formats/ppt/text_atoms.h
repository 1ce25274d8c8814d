#pragma once
// Text atoms of a text block (characters, 8-bit characters, style runs) and
// the text master styles of a main master.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>

#include "formats/ppt/reader_state.h"

namespace converter {

// One atom (not a container): opens, extends or styles the text block.
void ppt_handle_atom(PptReader& reader, std::uint16_t rec_type, std::span<const std::uint8_t> payload);

// A TextPFException at `pos`: its bullet tri-state and the position after
// it, or nothing when it does not fit.
std::optional<std::pair<std::uint8_t, std::size_t>> ppt_pf_exception_size(std::span<const std::uint8_t> bytes,
                                                                          std::size_t pos);

// The TextMasterStyleAtoms among the direct children of a MainMaster's
// payload, by text type.
PptTextMasterStyles ppt_parse_text_master_style(std::span<const std::uint8_t> payload);

// Closes the open text block: its paragraphs become the reader's blocks and
// pending list items (defined with the slides).
void ppt_text_block_paragraphs(PptReader& reader);

}  // namespace converter
