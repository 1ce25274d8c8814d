#pragma once
// The walk over a tree of records, with its record and depth limits, and the
// reading of a slide or notes container named by a persist id.

#include <cstddef>
#include <cstdint>
#include <span>
#include <unordered_map>

#include "convert_error.h"
#include "formats/ppt/records.h"
#include "formats/ppt/reader_state.h"

namespace converter {

// Persist id to byte offset in the "PowerPoint Document" stream.
using PptPersistDirectory = std::unordered_map<std::uint32_t, std::uint64_t>;

struct PptPersistRef {
  bool present = false;
  std::uint32_t persist_id = 0;
  std::int32_t slide_id = 0;
};

// Walks the records of `bytes` depth first. `outer_depth` is the number of
// record ranges already open around them in an enclosing walk: a walk
// started inside a walk continues its depth, so the nesting limit holds
// across both.
Result<void> ppt_walk_records(PptReader& reader, std::span<const std::uint8_t> bytes, std::size_t outer_depth = 0);

// One atom; the bytes of the text and style atoms, which are read, are
// charged to the reading budget first.
Result<void> ppt_read_atom(PptReader& reader, std::uint16_t rec_type, std::span<const std::uint8_t> payload);

// Counts one record against max_records.
Result<void> ppt_count_record(PptReader& reader);

// What the walk does with a container met at `depth` open ranges, when the
// caller does not push it itself: false when the caller should descend.
// Skipped kinds, the encryption mark and notes pages are handled here.
Result<bool> ppt_handle_container(PptReader& reader, const PptRecord& record, std::size_t depth);

// Reads the container a persist reference names (once per document) and
// gives (linked, slide id).
Result<PptPersistOutcome> ppt_read_persist_object(PptReader& reader, const PptPersistRef& ref,
                                                  const PptPersistDirectory& directory,
                                                  std::span<const std::uint8_t> stream, std::uint16_t expected_type,
                                                  bool is_notes);

// The container record at a directory offset when it fits in the stream.
std::optional<PptRecord> ppt_record_at_offset(std::span<const std::uint8_t> stream, std::uint64_t offset);

}  // namespace converter
