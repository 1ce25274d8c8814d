#include "reader/decoded_stream_cache.h"

#include <new>

namespace morvath::reader {

const kolvex::Bytes* DecodedStreamCache::find(std::uint64_t key) const {
  const auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : &found->second;
}

void DecodedStreamCache::keep(std::uint64_t key, const kolvex::Bytes& data) {
  if (data.size() > budget_ - held_ || entries_.contains(key)) return;
  // Keeping is an optimisation: without the memory, the stream is decoded again.
  try {
    entries_.emplace(key, data);
  } catch (const std::bad_alloc&) {
    return;
  }
  held_ += data.size();
}

}  // namespace morvath::reader
