/*
 * Turns OfficeArt BLIP record payloads into picture bytes with a MIME type and extension, and
 * inflates compressed metafiles in a capped raw DEFLATE loop. decode_blip takes the instance from
 * the high 12 bits of ver_instance and skips the leading ids that the instance calls for. For JPEG
 * and PNG it returns a slice of the payload. For EMF and WMF it reads the metafile header, then
 * either slices the body or passes it to inflate_raw_capped, bounded by the declared size.
 * InflateStream ties zlib's init and end to one object, so every return path releases the stream.
 */
#include "containers/officeart/pictures.h"

#include <algorithm>
#include <climits>

#include <zlib.h>

#include "base/little_endian.h"

namespace converter {
namespace {

// Callers must have checked that four (or two, for read_u16) bytes exist at `at`; neither helper
// checks bounds.
std::uint32_t read_u32(std::span<const std::uint8_t> b, std::size_t at) { return kolvex::le_u32(b.data() + at); }
std::uint16_t read_u16(std::span<const std::uint8_t> b, std::size_t at) { return kolvex::le_u16(b.data() + at); }

constexpr std::uint16_t blip_emf = 0xF01A;
constexpr std::uint16_t blip_wmf = 0xF01B;
constexpr std::uint16_t blip_jpeg = 0xF01D;
constexpr std::uint16_t blip_png = 0xF01E;

constexpr std::size_t metafile_header_size = 34;
// An inflated metafile never grows beyond its declared size nor this.
constexpr std::uint64_t max_metafile_bytes = 134217728;
// Offset of the compression byte inside the metafile header, counted from the end of the ids.
constexpr std::size_t metafile_compression_at = 32;

class InflateStream {
 public:
  // A negative window size tells zlib the input is bare DEFLATE data with no zlib header or
  // trailer. A failed init leaves ok_ false, so the destructor skips inflateEnd.
  InflateStream() { ok_ = inflateInit2(&z_, -MAX_WBITS) == Z_OK; }
  ~InflateStream() {
    if (ok_) inflateEnd(&z_);
  }
  // Copying is deleted so inflateEnd runs exactly once for each stream that was set up.
  InflateStream(const InflateStream&) = delete;
  InflateStream& operator=(const InflateStream&) = delete;
  bool ok() const { return ok_; }
  z_stream& z() { return z_; }

 private:
  z_stream z_{};
  bool ok_ = false;
};

}  // namespace

std::optional<OfficeArtHeader> read_officeart_header(std::span<const std::uint8_t> bytes, std::size_t offset) {
  // Testing offset first keeps bytes.size() - offset from wrapping around when offset lies past
  // the end.
  if (offset > bytes.size() || bytes.size() - offset < officeart_header_size) return std::nullopt;
  OfficeArtHeader h;
  h.ver_instance = read_u16(bytes, offset);
  h.rec_type = read_u16(bytes, offset + 2);
  h.rec_len = read_u32(bytes, offset + 4);
  return h;
}

// The returned span borrows either the caller's payload or this picture's own vector, so it must
// not outlive the source it came from.
std::span<const std::uint8_t> BlipPicture::bytes() const {
  if (const auto* slice = std::get_if<std::span<const std::uint8_t>>(&data)) return *slice;
  return std::get<std::vector<std::uint8_t>>(data);
}

std::optional<std::vector<std::uint8_t>> inflate_raw_capped(std::span<const std::uint8_t> input,
                                                            std::size_t max_output) {
  std::vector<std::uint8_t> out;
  // A zero bound returns an empty buffer without setting up zlib. A metafile that declares 0 bytes
  // therefore decodes to nothing.
  if (max_output == 0) return out;
  InflateStream stream;
  if (!stream.ok()) return std::nullopt;
  z_stream& z = stream.z();

  // The declared size is not trusted for allocation: the buffer grows with
  // what the stream really produces.
  std::size_t in_pos = 0;
  while (out.size() < max_output) {
    const std::size_t produced = out.size();
    // Each round grows the buffer by about its current size, at least 16 KiB and at most 16 MiB.
    // For example, 40000 bytes produced gives 40000 more bytes of room.
    const std::size_t grow = std::clamp<std::size_t>(produced, 16 * 1024, 16 * 1024 * 1024);
    // The UINT_MAX term is needed because avail_out is a zlib uInt.
    const std::size_t room = std::min({max_output - produced, grow, std::size_t{UINT_MAX}});
    out.resize(produced + room);
    const std::size_t feed = std::min<std::size_t>(input.size() - in_pos, UINT_MAX);
    z.next_in = const_cast<Bytef*>(input.data() + in_pos);
    z.avail_in = static_cast<uInt>(feed);
    z.next_out = out.data() + produced;
    z.avail_out = static_cast<uInt>(room);
    const int rc = inflate(&z, Z_NO_FLUSH);
    const std::size_t consumed = feed - z.avail_in;
    in_pos += consumed;
    out.resize(produced + (room - z.avail_out));
    if (rc == Z_STREAM_END) return out;
    // Z_BUF_ERROR only means no progress was possible this call, so it is not fatal here. The
    // stall check below decides the outcome.
    if (rc != Z_OK && rc != Z_BUF_ERROR) return std::nullopt;
    // No progress with room left: the input ended before the stream did.
    if (consumed == 0 && out.size() == produced) return std::nullopt;
  }
  // Reached when the cap is hit. The output is cut at max_output even if the stream has more.
  return out;
}

std::optional<BlipPicture> decode_blip(std::uint16_t ver_instance, std::uint16_t rec_type,
                                       std::span<const std::uint8_t> payload) {
  const std::uint16_t instance = static_cast<std::uint16_t>(ver_instance >> 4);
  switch (rec_type) {
    case blip_jpeg:
    case blip_png: {
      // These instance values select the 33-byte prefix. Every other instance uses 17.
      const bool two_ids = instance == 0x46B || instance == 0x6E1 || instance == 0x6E3;
      const std::size_t skip = two_ids ? 33 : 17;
      if (payload.size() < skip) return std::nullopt;
      BlipPicture pic;
      pic.data = payload.subspan(skip);
      if (rec_type == blip_jpeg) {
        pic.mime = "image/jpeg";
        pic.extension = "jpg";
      } else {
        pic.mime = "image/png";
        pic.extension = "png";
      }
      return pic;
    }
    case blip_emf:
    case blip_wmf: {
      // EMF and WMF each have a single instance value that doubles the id prefix from 16 to 32
      // bytes.
      const bool two_ids = rec_type == blip_emf ? instance == 0x3D5 : instance == 0x217;
      const std::size_t ids = two_ids ? 32 : 16;
      if (payload.size() < ids + metafile_header_size) return std::nullopt;
      // The first header field bounds the inflated size. For example, a declared size of 5000
      // allows at most 5000 output bytes.
      const std::uint32_t declared = read_u32(payload, ids);
      const std::uint8_t compression = payload[ids + metafile_compression_at];
      const auto body = payload.subspan(ids + metafile_header_size);
      BlipPicture pic;
      if (compression == 0) {
        const std::size_t bound =
            static_cast<std::size_t>(std::min<std::uint64_t>(declared, max_metafile_bytes));
        // Office writes the zlib form (a 2-byte header before the deflate
        // data); the bare form is read too.
        const bool zlib_header = body.size() >= 2 && (body[0] & 0x0F) == 8 && (body[1] & 0x20) == 0 &&
                                 ((body[0] << 8) | body[1]) % 31 == 0;
        auto inflated = inflate_raw_capped(zlib_header ? body.subspan(2) : body, bound);
        if (!inflated) return std::nullopt;
        pic.data = std::move(*inflated);
      } else {
        pic.data = body;  // 0xFE: stored as it is
      }
      if (rec_type == blip_emf) {
        pic.mime = "image/emf";
        pic.extension = "emf";
      } else {
        pic.mime = "image/wmf";
        pic.extension = "wmf";
      }
      return pic;
    }
    default:
      return std::nullopt;
  }
}

}  // namespace converter
