/*
 * Reads the "Pictures" stream of a compound file record by record and decodes each record as a
 * picture, either directly or through a 0xF007 wrapper that holds the picture record inside. Every
 * decoded picture becomes an asset named after the record's position in the stream.
 */
#include "formats/ppt/pictures.h"

#include <string>

#include "builders/assets.h"
#include "containers/cfb/cfb_stream.h"
#include "formats/ppt/records.h"

namespace converter {
namespace {

inline constexpr std::uint16_t fbse_type = 0xF007;
// Caps how many records are read; the loop stops after this many even if more remain.
inline constexpr std::size_t max_picture_records = 100000;

}  // namespace

Result<std::vector<Asset>> ppt_read_pictures(const CompoundFile& file) {
  auto stream = read_cfb_stream(file, "Pictures");
  if (!stream) return std::vector<Asset>{};
  const std::span<const std::uint8_t> bytes(*stream);
  AssetStore store;
  std::size_t at = 0;
  std::size_t number = 0;
  while (number < max_picture_records) {
    auto rec = ppt_record_at(bytes, at);
    if (!rec) break;
    // The position advances before any skip, so a record that yields no picture cannot stall the
    // loop.
    at = rec->end();
    ++number;
    std::optional<BlipPicture> picture;
    if (rec->header.rec_type == fbse_type) {
      const auto p = rec->payload;
      if (p.size() < 34) continue;
      // The inner record starts at 36 plus the byte at offset 33. For example, byte 33 = 10 puts
      // it at 46, and the payload must then hold at least 54 bytes.
      const std::size_t h = 36 + p[33];
      if (p.size() < h + 8) continue;
      auto blip = ppt_record_at(p.subspan(0, p.size()), h);
      if (!blip) continue;
      picture = decode_blip(blip->header.ver_instance, blip->header.rec_type, blip->payload);
    } else {
      picture = decode_blip(rec->header.ver_instance, rec->header.rec_type, rec->payload);
    }
    if (!picture) continue;
    // The number counts every record read, so names skip numbers where a record gave no picture,
    // e.g. "pictures/3." plus the picture's extension.
    std::string name = "pictures/" + std::to_string(number) + "." + std::string(picture->extension);
    TRY(add_asset(store, std::string(picture->mime), std::move(name), picture->bytes()));
  }
  return std::move(store.assets);
}

}  // namespace converter
