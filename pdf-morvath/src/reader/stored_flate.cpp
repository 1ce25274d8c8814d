/*
 * Inflates a zlib stream in stages: two header bytes are checked, then the body is inflated as raw
 * deflate into piece_bytes pieces handed to the next pipeline. This goes on until the stream ends,
 * enough_ says stop, or an irregularity leaves the data to QPDF's filter.
 */
#include "reader/stored_flate.h"

#include <utility>

namespace morvath::reader {

bool plain_zlib_header(unsigned char first, unsigned char second) {
  const unsigned method = first & 0x0F;
  const unsigned window_bits = (first >> 4) + 8;
  const bool preset_dictionary = (second & 0x20) != 0;
  // The two bytes read as one big-endian number must be a multiple of 31; 0x78 0x9C gives 30876 =
  // 31 × 996, with method 8 and window bits 7 + 8 = 15.
  const bool checked = ((unsigned{first} << 8) | second) % 31 == 0;
  return method == Z_DEFLATED && window_bits == 15 && !preset_dictionary && checked;
}

StoredFlate::StoredFlate(Pipeline& next, std::function<bool()> enough)
    : Pipeline("stored flate", &next), next_(next), enough_(std::move(enough)) {}

StoredFlate::~StoredFlate() {
  // Only a successful inflateInit2 sets started_, so a stream rejected in the header has nothing
  // to release.
  if (started_) inflateEnd(&z_);
}

void StoredFlate::write(unsigned char const* data, size_t len) {
  // Header bytes may arrive split across writes; header_seen_ carries the count between calls.
  while (len > 0 && state_ == State::Header) {
    header_byte(*data);
    ++data;
    --len;
  }
  if (len == 0) return;
  if (state_ == State::Body) {
    inflate_body(data, len);
  } else if (state_ == State::Ended) {
    // QPDF's filter reads the check bytes, then ignores whatever follows.
    trailing_ += len;
  }
}

void StoredFlate::header_byte(unsigned char b) {
  header_[header_seen_++] = b;
  if (header_seen_ < 2) return;
  if (!plain_zlib_header(header_[0], header_[1])) {
    state_ = State::Irregular;
    return;
  }
  try {
    // The 64 KB output buffer is allocated only after the header passes; if allocation fails, the
    // stream falls back to QPDF's filter.
    piece_ = std::make_unique_for_overwrite<unsigned char[]>(piece_bytes);
  } catch (...) {
    state_ = State::Irregular;
    return;
  }
  // Raw deflate after the header checked above: the same decoding, minus the sum.
  if (inflateInit2(&z_, -15) != Z_OK) {
    state_ = State::Irregular;
    return;
  }
  started_ = true;
  state_ = State::Body;
}

void StoredFlate::inflate_body(unsigned char const* data, size_t len) {
  // zlib counts input in 32 bits; QPDF's filter feeds it the same way.
  while (len > 0 && state_ == State::Body) {
    // Chunks stay within 0x40000000 bytes so each fits in the 32-bit avail_in.
    const auto chunk = static_cast<uInt>(len > 0x40000000 ? 0x40000000 : len);
    z_.next_in = const_cast<unsigned char*>(data);
    z_.avail_in = chunk;
    data += chunk;
    len -= chunk;
    for (bool done = false; !done;) {
      z_.next_out = piece_.get();
      z_.avail_out = static_cast<uInt>(piece_bytes);
      const int err = inflate(&z_, Z_SYNC_FLUSH);
      if (err == Z_BUF_ERROR) break;
      if (err != Z_OK && err != Z_STREAM_END) {
        // QPDF's filter fails here, before handing on this output.
        state_ = State::Irregular;
        return;
      }
      if (err == Z_STREAM_END) done = true;
      // Input spent with output room left means zlib needs more input; a full buffer loops for
      // another piece.
      if (z_.avail_in == 0 && z_.avail_out > 0) done = true;
      const std::size_t ready = piece_bytes - z_.avail_out;
      if (ready > 0) next_.write(piece_.get(), ready);
      // enough_ is asked only after the piece is handed on, so the collector sees it first.
      if (err != Z_STREAM_END && enough_ && enough_()) {
        state_ = State::Enough;
        return;
      }
      if (err == Z_STREAM_END) {
        state_ = State::Ended;
        // This chunk's unused input plus the bytes not yet fed count as trailing; clean() needs
        // four of them for the check sum.
        trailing_ = z_.avail_in + len;
        return;
      }
    }
  }
}

}  // namespace morvath::reader
