/*
 * Finds the image behind an inline picture character. doc_inline_picture reads the character run's
 * sprm 0x6A03 as an offset into the "Data" stream and reads lcb and cbHeader there. It hands the
 * bytes after the header to find_blip, which walks OfficeArt records depth-first with an explicit
 * stack of byte ranges until decode_blip accepts one. Each decoded picture becomes an asset.
 * ctx.pictures remembers every offset tried, hit or miss, so a repeated reference reuses the asset
 * and a failed one is not decoded again.
 */
#include "formats/doc/pictures.h"

#include <algorithm>
#include <string>
#include <vector>

#include "containers/officeart/pictures.h"
#include "base/little_endian.h"

namespace converter {
namespace {

// These caps bound the walk: total records visited, and ranges open at once. Passing either ends
// the search with no picture rather than reading on.
constexpr std::size_t max_records = 10000;
constexpr std::size_t max_open_ranges = 16;

// A half-open byte range [start, end) still to be scanned at one nesting level.
struct Range {
  std::size_t start;
  std::size_t end;
};

std::optional<BlipPicture> find_blip(ByteView records) {
  std::vector<Range> stack{{0, records.size()}};
  std::size_t count = 0;
  while (!stack.empty()) {
    Range& top = stack.back();
    // records.first(top.end) keeps the header read from seeing bytes past the current range.
    const auto header = top.start < top.end ? read_officeart_header(records.first(top.end), top.start) : std::nullopt;
    // A range is dropped when it is used up, has no readable header, or holds a record longer than
    // the bytes left after its header. Popping it resumes scanning in the enclosing range.
    if (!header || header->rec_len > top.end - top.start - officeart_header_size) {
      stack.pop_back();
      continue;
    }
    const std::size_t payload = top.start + officeart_header_size;
    const std::size_t record_end = payload + header->rec_len;
    // The range is advanced past this record before any child range is pushed. Once the child is
    // popped, scanning resumes at the next sibling.
    top.start = record_end;
    if (++count > max_records || stack.size() > max_open_ranges) return std::nullopt;
    if (auto picture = decode_blip(header->ver_instance, header->rec_type, records.subspan(payload, header->rec_len))) {
      return picture;
    }
    // Children of a 0xF007 record start at payload + 36 plus the byte at payload offset 33. For
    // example, a byte of 4 gives payload + 40. A record shorter than 34 bytes leaves inner at
    // record_end, so nothing is pushed.
    if (header->rec_type == 0xF007) {
      std::size_t inner = record_end;
      if (header->rec_len >= 34) inner = payload + 36 + records[payload + 33];
      // The child range is only pushed when it still holds bytes before record_end.
      if (inner < record_end) stack.push_back({inner, record_end});
    } else if (header->is_container()) {
      stack.push_back({payload, record_end});
    }
  }
  return std::nullopt;
}

}  // namespace

Result<std::optional<Inline>> doc_inline_picture(DocContext& ctx, std::uint32_t fc) {
  const DocPropertyRun* run = doc_run_at(ctx.chpx_runs, fc);
  // Fewer than two bytes cannot hold even one sprm code.
  if (!run || run->grpprl.size() < 2) return std::optional<Inline>();
  std::optional<std::uint32_t> location;
  doc_walk_sprms(run->grpprl, [&](std::uint16_t sprm, ByteView op) {
    // When 0x6A03 appears more than once, the last one with a 4-byte operand wins.
    if (sprm == 0x6A03 && op.size() >= 4) location = kolvex::le_u32(op.data());
  });
  if (!location) return std::optional<Inline>();
  // A stored nullopt marks an offset that failed before, so it returns nothing again.
  if (auto known = ctx.pictures.find(*location); known != ctx.pictures.end()) {
    if (!known->second) return std::optional<Inline>();
    return std::optional<Inline>(Image{"", ImageSource::from_asset(*known->second)});
  }
  // The offset is marked as failed before decoding starts, so every early return below leaves that
  // mark and the offset is never retried.
  ctx.pictures[*location] = std::nullopt;
  const ByteView data = ctx.data;
  const std::uint64_t s = *location;
  if (!kolvex::fits(data, s, 6)) return std::optional<Inline>();
  const std::uint64_t lcb = *kolvex::le_u32_at(data, s);
  const std::uint64_t cb_header = *kolvex::le_u16_at(data, s + 4);
  // lcb must fit in the stream from s onward.
  if (lcb > data.size() - s) return std::optional<Inline>();
  // The records start after the header but never beyond lcb. Example: lcb 100 and cbHeader 68 give
  // 32 bytes from s + 68. A cbHeader above lcb gives an empty span.
  const std::uint64_t from = std::min(lcb, cb_header);
  auto picture = find_blip(data.subspan(s + from, lcb - from));
  if (!picture) return std::optional<Inline>();
  // The name is built from the offset, so distinct locations give distinct asset names.
  std::string name = "data/pic" + std::to_string(s) + "." + std::string(picture->extension);
  TRY_ASSIGN(const std::size_t index,
             add_asset(ctx.assets, std::string(picture->mime), std::move(name), picture->bytes()));
  ctx.pictures[*location] = index;
  return std::optional<Inline>(Image{"", ImageSource::from_asset(index)});
}

}  // namespace converter
