#pragma once
// Builds PowerPoint 97-2003 record streams and compound files in memory for
// the reader's tests.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "convert_error.h"
#include "model/document.h"

namespace ppt_test {

using Bytes = std::vector<std::uint8_t>;

Bytes u16le(std::uint16_t v);
Bytes u32le(std::uint32_t v);
Bytes cat(std::initializer_list<Bytes> parts);

Bytes atom(std::uint16_t type, Bytes payload, std::uint16_t instance = 0);
Bytes container(std::uint16_t type, const std::vector<Bytes>& children, std::uint16_t instance = 0);

Bytes text_header(std::uint8_t text_type);
Bytes text_chars(std::u16string_view text);
Bytes text_bytes(std::string_view latin1);
// One paragraph run and one character run over `count` units: bullet on or
// off (nothing for unset), bold on or off (nothing for unset).
Bytes style_runs(std::uint32_t count, std::optional<bool> bullet, std::optional<bool> bold,
                 std::uint16_t indent = 0);
// Several paragraph runs (count, indent, bullet) and no character runs.
Bytes para_runs(const std::vector<std::tuple<std::uint32_t, std::uint16_t, std::optional<bool>>>& runs);

Bytes slide_persist(std::uint32_t persist_id, std::uint32_t slide_id);
Bytes slide_atom(std::uint32_t master_id);
Bytes notes_atom(std::int32_t slide_ref);
// A master whose text type has one level with that bullet and bold.
Bytes main_master(std::uint16_t text_type, std::optional<bool> bullet, std::optional<bool> bold);

// A stream under construction: records appended at known offsets.
struct Stream {
  Bytes bytes;
  std::uint32_t add(const Bytes& record) {
    const auto at = static_cast<std::uint32_t>(bytes.size());
    bytes.insert(bytes.end(), record.begin(), record.end());
    return at;
  }
};

Bytes persist_directory(const std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>& entries);
Bytes user_edit(std::uint32_t last_edit, std::uint32_t directory_offset, std::optional<std::uint32_t> doc_ref);
Bytes current_user(std::uint32_t edit_offset, std::uint32_t token = 0xE391C05F);

// A compound file with the streams given (absent ones left out).
Bytes ppt_file(const Bytes& document, std::optional<Bytes> current_user_stream, std::optional<Bytes> pictures = {});

// A complete presentation: each slide a (slide id, texts in its container,
// master id) with the DocumentContainer's slide list, notes (slide id
// referred to, text) and masters (id, record).
struct Deck {
  struct Slide {
    std::uint32_t slide_id = 256;
    std::vector<Bytes> records;  // inside the slide container
    std::uint32_t master_id = 0;
    std::vector<Bytes> list_records;  // after its SlidePersistAtom in the list
  };
  struct Notes {
    std::int32_t slide_ref = 256;
    std::vector<Bytes> records;
  };
  std::vector<Slide> slides;
  std::vector<Notes> notes;
  std::vector<std::pair<std::uint32_t, Bytes>> masters;
};
struct BuiltDeck {
  Bytes stream;
  std::uint32_t edit_offset = 0;
};
BuiltDeck build_deck(const Deck& deck);

kolvex::Expected<converter::Document, converter::ConvertError> read(const Bytes& file);
std::string markdown(const Bytes& file);

}  // namespace ppt_test
