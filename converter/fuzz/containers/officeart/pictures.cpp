// Walks OfficeArt records the way the legacy readers do and decodes every
// BLIP it meets, including compressed metafiles.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "containers/officeart/pictures.h"

namespace {

// Does nothing for an absent picture. Otherwise it traps when the decoded bytes exceed 134217728
// (2^27) bytes. When the picture holds a span, meaning a slice rather than its own buffer, it also
// traps unless the slice lies wholly inside the payload it was decoded from.
void check(const std::optional<converter::BlipPicture>& pic, std::span<const std::uint8_t> payload) {
  if (!pic) return;
  const auto bytes = pic->bytes();
  // Pictures never exceed the metafile bound, and slices stay inside the payload.
  if (bytes.size() > 134217728) __builtin_trap();
  if (std::holds_alternative<std::span<const std::uint8_t>>(pic->data) && !bytes.empty() &&
      (bytes.data() < payload.data() || bytes.data() + bytes.size() > payload.data() + payload.size())) {
    __builtin_trap();
  }
  // XOR-ing every byte into a volatile forces each one to be read, so a sanitizer reports any byte
  // that points outside live memory.
  volatile std::uint8_t sink = 0;
  for (std::uint8_t b : bytes) sink = sink ^ b;
  (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);

  struct Range {
    std::size_t begin, end, depth;
  };
  // An explicit stack of ranges replaces recursion. Depth stops nesting at 64 levels, and the
  // 10000-record count is shared across all ranges.
  std::vector<Range> stack{{0, input.size(), 0}};
  std::size_t records = 0;
  while (!stack.empty() && records < 10000) {
    Range r = stack.back();
    stack.pop_back();
    // The view ends at the range end, so a header is never read past its enclosing container.
    const auto view = input.first(r.end);
    while (r.begin < r.end && records < 10000) {
      const auto header = converter::read_officeart_header(view, r.begin);
      if (!header) break;
      ++records;
      const std::size_t start = r.begin + converter::officeart_header_size;
      // The length is clamped to the range end, and comparing against r.end - start avoids the sum
      // overflowing. Example: start 8, r.end 20, rec_len 100 gives end 20.
      const std::size_t end = header->rec_len > r.end - start ? r.end : start + header->rec_len;
      const auto payload = input.subspan(start, end - start);
      if (header->is_container() && r.depth < 64) {
        stack.push_back({start, end, r.depth + 1});
      } else if (header->rec_type == 0xF007 && payload.size() >= 36) {
        // The inner record's offset is 36 plus the byte at payload[33]. For example, payload[33] =
        // 5 puts it at 41.
        const std::size_t blip = 36 + payload[33];
        if (const auto inner = converter::read_officeart_header(payload, blip)) {
          const auto rest = payload.subspan(blip + converter::officeart_header_size);
          // The inner payload is clamped to the bytes left in the outer payload.
          const auto inner_payload = rest.first(inner->rec_len > rest.size() ? rest.size() : inner->rec_len);
          check(converter::decode_blip(inner->ver_instance, inner->rec_type, inner_payload), inner_payload);
        }
      } else {
        check(converter::decode_blip(header->ver_instance, header->rec_type, payload), payload);
      }
      r.begin = end;
    }
  }

  // The inflater alone, with a small bound taken from the input.
  if (size >= 2) {
    // The first two bytes give a big-endian bound from 0 to 65535. For example, 0x01 0x00 gives
    // 256.
    const std::size_t bound = static_cast<std::size_t>(data[0]) << 8 | data[1];
    const auto out = converter::inflate_raw_capped(input.subspan(2), bound);
    // Output longer than the requested bound traps.
    if (out && out->size() > bound) __builtin_trap();
  }
  return 0;
}
