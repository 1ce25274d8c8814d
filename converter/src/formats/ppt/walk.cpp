#include "formats/ppt/walk.h"

#include <string>
#include <vector>

#include "conversion_limits.h"
#include "formats/ppt/text_atoms.h"

namespace converter {
namespace {

ConvertError depth_error() {
  return ConvertError::resource_limit(limits::name::max_record_depth,
                                      "record nesting exceeds " + std::to_string(limits::max_record_depth));
}

// The slideIdRef of the first NotesAtom child, when it has 4 bytes.
std::optional<std::int32_t> notes_slide_ref(std::span<const std::uint8_t> payload) {
  auto atom = ppt_first_child(payload, ppt_rec::notes_atom);
  if (!atom || atom->payload.size() < 4) return std::nullopt;
  return static_cast<std::int32_t>(ppt_u32(atom->payload, 0));
}

void end_page(PptReader& reader, bool is_notes) {
  ppt_text_block_paragraphs(reader);
  flush_list_items(reader.blocks, reader.pending_items);
  ppt_move_blocks_to_slide(reader, false, 0, is_notes);
}

}  // namespace

Result<void> ppt_count_record(PptReader& reader) {
  if (++reader.record_count > limits::max_records) {
    return unexpected(ConvertError::resource_limit(
        limits::name::max_records, "record stream exceeds " + std::to_string(limits::max_records) + " records"));
  }
  return {};
}

Result<void> ppt_read_atom(PptReader& reader, std::uint16_t rec_type, std::span<const std::uint8_t> payload) {
  const bool read = rec_type == ppt_rec::text_chars_atom || rec_type == ppt_rec::text_bytes_atom ||
                    rec_type == ppt_rec::style_text_prop_atom;
  if (read && reader.reading) TRY(reader.reading->charge(payload.size(), "slide text"));
  ppt_handle_atom(reader, rec_type, payload);
  return {};
}

Result<bool> ppt_handle_container(PptReader& reader, const PptRecord& rec, std::size_t depth) {
  switch (rec.header.rec_type) {
    case ppt_rec::main_master:
    case ppt_rec::handout:
      return true;
    case ppt_rec::slide_list_with_text:
      return rec.header.instance() != 0;
    case ppt_rec::crypt_session:
      reader.encrypted = true;
      return true;
    case ppt_rec::notes: {
      if (!reader.read_notes) return true;
      if (auto ref = notes_slide_ref(rec.payload); ref && *ref < 0) return true;
      // The nested walk opens one more range below the ones open here.
      if (depth >= limits::max_record_depth) return unexpected(depth_error());
      end_page(reader, reader.in_notes);
      reader.in_notes = true;
      TRY(ppt_walk_records(reader, rec.payload, depth));
      end_page(reader, true);
      reader.in_notes = false;
      TRY(ppt_output_status(reader));
      return true;
    }
    default:
      return false;
  }
}

Result<void> ppt_walk_records(PptReader& reader, std::span<const std::uint8_t> bytes, std::size_t outer_depth) {
  struct Frame {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
  };
  if (outer_depth >= limits::max_record_depth) return unexpected(depth_error());
  std::vector<Frame> stack{{bytes, 0}};
  while (!stack.empty()) {
    Frame& top = stack.back();
    auto rec = ppt_record_at(top.bytes, top.pos);
    if (!rec) {
      stack.pop_back();
      continue;
    }
    top.pos = rec->end();
    TRY(ppt_count_record(reader));
    if (!rec->header.is_container()) {
      TRY(ppt_read_atom(reader, rec->header.rec_type, rec->payload));
      continue;
    }
    const std::size_t depth = outer_depth + stack.size();
    TRY_ASSIGN(const bool handled, ppt_handle_container(reader, *rec, depth));
    if (handled) continue;
    if (depth >= limits::max_record_depth) return unexpected(depth_error());
    stack.push_back({rec->payload, 0});
  }
  return {};
}

std::optional<PptRecord> ppt_record_at_offset(std::span<const std::uint8_t> stream, std::uint64_t offset) {
  if (offset > stream.size()) return std::nullopt;
  return ppt_record_at(stream, static_cast<std::size_t>(offset));
}

Result<PptPersistOutcome> ppt_read_persist_object(PptReader& reader, const PptPersistRef& ref,
                                                  const PptPersistDirectory& directory,
                                                  std::span<const std::uint8_t> stream, std::uint16_t expected_type,
                                                  bool is_notes) {
  if (!ref.present) return PptPersistOutcome{};
  const PptPersistOutcome unread{ref.slide_id != 0 && !is_notes, ref.slide_id};
  auto found = directory.find(ref.persist_id);
  if (found == directory.end()) return unread;
  auto rec = ppt_record_at_offset(stream, found->second);
  if (!rec || rec->header.rec_type != expected_type) return unread;
  // A container is walked once per document: a later reference keeps what
  // the first one found but adds no text again.
  if (auto seen = reader.walked.find(found->second); seen != reader.walked.end()) {
    if (is_notes) return seen->second;
    return PptPersistOutcome{ref.slide_id != 0, ref.slide_id};
  }
  PptPersistOutcome outcome{ref.slide_id != 0, ref.slide_id};
  if (is_notes) {
    if (auto slide_ref = notes_slide_ref(rec->payload)) {
      outcome = {*slide_ref != 0, *slide_ref};
    } else {
      outcome.linked = false;
    }
  }
  reader.walked.emplace(found->second, outcome);
  TRY(ppt_walk_records(reader, rec->payload));
  return outcome;
}

}  // namespace converter
