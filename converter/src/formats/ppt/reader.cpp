#include "formats/ppt/reader.h"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "containers/cfb/cfb_stream.h"
#include "containers/cfb/compound_file.h"
#include "formats/ppt/pictures.h"
#include "formats/ppt/slides.h"
#include "formats/ppt/text_atoms.h"

namespace converter {
namespace {

inline constexpr std::uint32_t encrypted_token = 0xF3D1C4DF;
inline constexpr int max_user_edits = 100;

struct PptStructure {
  PptPersistDirectory directory;
  std::span<const std::uint8_t> slide_list;
  std::optional<std::span<const std::uint8_t>> notes_list;
  std::optional<std::span<const std::uint8_t>> master_list;
};

// The persist directory from the user-edit chain, newest edit first, and the
// DocumentContainer's lists; nothing when the structure cannot be used.
std::optional<PptStructure> read_structure(std::span<const std::uint8_t> stream,
                                           std::span<const std::uint8_t> current_user) {
  if (current_user.size() < 20) return std::nullopt;
  PptStructure s;
  std::optional<std::uint32_t> doc_ref;
  std::uint64_t offset = ppt_u32(current_user, 16);
  std::unordered_set<std::uint64_t> directories_read;
  for (int edits = 0; edits < max_user_edits && offset != 0; ++edits) {
    auto edit = ppt_record_at_offset(stream, offset);
    if (!edit || edit->header.rec_type != ppt_rec::user_edit_atom) return std::nullopt;
    const auto e = edit->payload;
    if (!doc_ref && e.size() >= 20) {
      doc_ref = ppt_u32(e, 16);
    } else if (e.size() < 16) {
      return std::nullopt;
    }
    const std::uint64_t dir_offset = ppt_u32(e, 12);
    auto dir = ppt_record_at_offset(stream, dir_offset);
    // A directory read before adds nothing: older ids never replace newer.
    if (dir && dir->header.rec_type == ppt_rec::persist_directory_atom && dir->payload.size() >= 4 &&
        directories_read.insert(dir_offset).second) {
      const auto d = dir->payload;
      std::size_t pos = 0;
      while (d.size() - pos >= 4) {
        const std::uint32_t head = ppt_u32(d, pos);
        pos += 4;
        const std::uint32_t first = head & 0xFFFFFu;
        const std::size_t count = head >> 20;
        if ((d.size() - pos) / 4 < count) return std::nullopt;
        for (std::size_t i = 0; i < count; ++i, pos += 4) {
          s.directory.try_emplace(first + static_cast<std::uint32_t>(i), ppt_u32(d, pos));
        }
      }
    }
    const std::uint64_t previous = ppt_u32(e, 8);
    if (previous == offset) break;
    offset = previous;
  }
  if (!doc_ref || s.directory.empty()) return std::nullopt;
  auto found = s.directory.find(*doc_ref);
  if (found == s.directory.end()) return std::nullopt;
  auto doc = ppt_record_at_offset(stream, found->second);
  if (!doc || doc->header.rec_type != ppt_rec::document) return std::nullopt;
  auto find_list = [&](std::uint16_t instance) -> std::optional<std::span<const std::uint8_t>> {
    std::size_t at = 0;
    while (auto rec = ppt_record_at(doc->payload, at)) {
      if (rec->header.rec_type == ppt_rec::slide_list_with_text && rec->header.instance() == instance) {
        return rec->payload;
      }
      at = rec->end();
    }
    return std::nullopt;
  };
  auto slides = find_list(0);
  if (!slides) return std::nullopt;
  s.slide_list = *slides;
  s.notes_list = find_list(2);
  s.master_list = find_list(1);
  return s;
}

Result<std::vector<PptMasterStyles>> read_masters(const PptStructure& s, std::span<const std::uint8_t> stream,
                                                  OutputBudget& reading) {
  std::vector<PptMasterStyles> masters;
  // One parse per MainMaster, shared by every entry that names it.
  std::unordered_map<std::uint64_t, std::shared_ptr<const PptTextMasterStyles>> parsed;
  auto styles_at = [&](std::uint64_t offset) -> Result<std::shared_ptr<const PptTextMasterStyles>> {
    if (auto known = parsed.find(offset); known != parsed.end()) return known->second;
    auto rec = ppt_record_at_offset(stream, offset);
    if (!rec || rec->header.rec_type != ppt_rec::main_master) return nullptr;
    // Masters that overlap would each read the same atoms again.
    TRY(reading.charge(rec->payload.size(), "master styles"));
    auto styles = std::make_shared<const PptTextMasterStyles>(ppt_parse_text_master_style(rec->payload));
    parsed.emplace(offset, styles);
    return styles;
  };
  if (s.master_list) {
    std::size_t at = 0;
    while (auto rec = ppt_record_at(*s.master_list, at)) {
      at = rec->end();
      if (rec->header.rec_type != ppt_rec::slide_persist_atom || rec->payload.size() < 16) continue;
      auto found = s.directory.find(ppt_u32(rec->payload, 0));
      if (found == s.directory.end()) continue;
      TRY_ASSIGN(auto styles, styles_at(found->second));
      if (styles) masters.push_back(PptMasterStyles{ppt_u32(rec->payload, 12), std::move(styles)});
    }
  }
  if (!masters.empty()) return masters;
  std::vector<std::uint64_t> offsets;
  offsets.reserve(s.directory.size());
  for (const auto& [id, offset] : s.directory) offsets.push_back(offset);
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  for (std::uint64_t offset : offsets) {
    TRY_ASSIGN(auto styles, styles_at(offset));
    if (styles) masters.push_back(PptMasterStyles{0, std::move(styles)});
  }
  return masters;
}

// Whether records with headers of `header_size` bytes, each with its type
// at offset 2 and the length of what follows the header at offset 4, fill
// the bytes exactly.
bool records_fill(std::span<const std::uint8_t> bytes, std::size_t header_size) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < header_size) return false;
    const std::uint64_t length = ppt_u32(bytes, at + 4);
    if (length > bytes.size() - at - header_size) return false;
    at += header_size + static_cast<std::size_t>(length);
  }
  return !bytes.empty();
}

// A stream that begins with a document record of 16-byte headers: the type
// and length of later versions followed by 8 bytes more. Its children fill
// its payload in that layout and not in the 8-byte one.
bool sixteen_byte_headers(std::span<const std::uint8_t> stream) {
  constexpr std::size_t older_header = 16;
  constexpr std::size_t header = 8;
  if (stream.size() < older_header || ppt_u16(stream, 2) != ppt_rec::document) return false;
  const std::uint64_t length = ppt_u32(stream, 4);
  if (length > stream.size() - older_header) return false;
  const auto children = stream.subspan(older_header, static_cast<std::size_t>(length));
  const auto read_later = stream.subspan(header, static_cast<std::size_t>(length));
  return records_fill(children, older_header) && !records_fill(read_later, header);
}

// PowerPoint 95 wrote a "Current User" stream that is no record but a
// length and the user's name, shorter than the record of later versions,
// and records of another layout: 16-byte headers, or containers without
// the mark of later versions. Read as later records, none of the slide text
// below its document record would be found.
bool older_record_layout(std::span<const std::uint8_t> stream, std::span<const std::uint8_t> current_user) {
  constexpr std::size_t current_user_record = 28;
  if (current_user.size() >= 4 && current_user.size() < current_user_record &&
      std::uint64_t{ppt_u32(current_user, 0)} + 4 == current_user.size()) {
    return true;
  }
  if (sixteen_byte_headers(stream)) return true;
  std::size_t at = 0;
  while (auto rec = ppt_record_at(stream, at)) {
    if (rec->header.rec_type == ppt_rec::document) return !rec->header.is_container();
    at = rec->end();
  }
  return false;
}

}  // namespace

Result<Document> read_ppt(ByteView bytes) {
  OutputBudget budget = OutputBudget::for_input(bytes.size());
  return read_ppt(bytes, budget);
}

Result<Document> read_ppt(ByteView bytes, OutputBudget& budget) {
  TRY_ASSIGN(const CompoundFile file, open_ole2_file(bytes));
  TRY_ASSIGN(const std::vector<std::uint8_t> stream_bytes, read_cfb_stream(file, "PowerPoint Document"));
  const std::span<const std::uint8_t> stream(stream_bytes);
  // "Current User" is optional: any failure to read it counts as absent.
  std::vector<std::uint8_t> current_user;
  if (auto read = read_cfb_stream(file, "Current User")) current_user = std::move(*read);
  if (current_user.size() >= 16 && ppt_u32(current_user, 12) == encrypted_token) {
    return unexpected(ConvertError::encrypted());
  }

  OutputBudget reading = OutputBudget::reading_for_input(bytes.size());
  PptReader reader;
  reader.output = &budget;
  reader.reading = &reading;
  bool walked = false;
  if (auto structure = read_structure(stream, current_user)) {
    TRY_ASSIGN(std::vector<PptMasterStyles> masters, read_masters(*structure, stream, reading));
    ppt_set_masters(reader, std::move(masters));
    TRY(ppt_read_slide_list(reader, structure->slide_list, structure->directory, stream, false, ppt_rec::slide));
    if (structure->notes_list) {
      TRY(ppt_read_slide_list(reader, *structure->notes_list, structure->directory, stream, true, ppt_rec::notes));
    }
    walked = true;
  }
  if (!walked) {
    if (older_record_layout(stream, current_user)) {
      return unexpected(ConvertError::unsupported(
          "PowerPoint 95 and earlier presentations (the older record layout) are not supported"));
    }
    reader = PptReader{};
    reader.output = &budget;
    reader.reading = &reading;
    reader.read_notes = true;
    TRY(ppt_walk_records(reader, stream));
  }
  if (reader.encrypted) return unexpected(ConvertError::encrypted());
  // The last text block is charged here, before the status is asked.
  ppt_flush_text_block(reader);
  TRY(ppt_output_status(reader));
  TRY_ASSIGN(std::vector<Asset> assets, ppt_read_pictures(file));
  const std::uint64_t charged = reader.output_charged;
  Document doc;
  doc.blocks = ppt_assemble_slides(std::move(reader));
  // The slides were charged as they were made; what assembly adds is not.
  const std::uint64_t total = blocks_output_bytes(doc.blocks);
  TRY(budget.charge(total > charged ? total - charged : 0, "slide text"));
  doc.assets = std::move(assets);
  return doc;
}

}  // namespace converter
