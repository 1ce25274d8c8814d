// Our inflater beside zlib on arbitrary data. What it ends cleanly, zlib ends
// too, with the same bytes, having read as far; what zlib refuses, it never
// ends. It runs in steps, letting go of the output as its callers do; the
// first byte picks the step.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "reader/inflater.h"

namespace {

constexpr std::size_t most_output = std::size_t{8} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using morvath::reader::Inflater;
  if (size == 0) return 0;
  const std::uint64_t step = 1 + std::uint64_t{data[0]} * 997;
  const kolvex::ByteView input(data + 1, size - 1);

  static std::vector<std::uint8_t> ours;
  ours.clear();
  Inflater inflater(input);
  Inflater::Status status = Inflater::Status::More;
  while (status == Inflater::Status::More && ours.size() <= most_output) {
    status = inflater.run(ours.size() + step);
    const kolvex::ByteView fresh = inflater.output_from(ours.size());
    ours.insert(ours.end(), fresh.begin(), fresh.end());
    if (ours.size() != inflater.produced()) std::abort();
    inflater.discard_before(ours.size());
  }
  if (status == Inflater::Status::More) return 0;  // too big to compare

  static std::vector<std::uint8_t> theirs(most_output + 1024);
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return 0;
  z.next_in = const_cast<Bytef*>(input.data());
  z.avail_in = static_cast<uInt>(input.size());
  z.next_out = theirs.data();
  z.avail_out = static_cast<uInt>(theirs.size());
  const int zlib = inflate(&z, Z_FINISH);
  const std::size_t their_size = z.total_out;
  const std::size_t their_input = z.total_in;
  inflateEnd(&z);

  if (status == Inflater::Status::End) {
    if (zlib != Z_STREAM_END) std::abort();
    if (!std::equal(ours.begin(), ours.end(), theirs.begin(), theirs.begin() + static_cast<std::ptrdiff_t>(their_size)))
      std::abort();
    if (their_input != inflater.consumed_bytes()) std::abort();
  }
  if (zlib == Z_DATA_ERROR && status != Inflater::Status::Fault) std::abort();
  return 0;
}
