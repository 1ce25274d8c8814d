#pragma once
// Slides and notes pages: the slide lists, text blocks as headings, lists
// and paragraphs, and the assembly of the slides with their notes.

#include <cstdint>
#include <span>
#include <vector>

#include "convert_error.h"
#include "formats/ppt/walk.h"

namespace converter {

// Reads the SlidePersistAtoms of a slide or notes list and the containers
// they name; placeholder text in the list joins the slide it follows.
Result<void> ppt_read_slide_list(PptReader& reader, std::span<const std::uint8_t> list_payload,
                                 const PptPersistDirectory& directory, std::span<const std::uint8_t> stream,
                                 bool is_notes, std::uint16_t expected_type);

// Ends the open text block, flushes the list items and moves the blocks
// into a slide.
void ppt_flush_text_block(PptReader& reader);

// The document's blocks: each slide followed by its notes as quotes, the
// notes no slide claimed at the end. The last text block must have been
// flushed.
std::vector<Block> ppt_assemble_slides(PptReader&& reader);

}  // namespace converter
