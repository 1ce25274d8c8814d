#include "reader/decoded_stream_cache.h"

#include <new>
#include <utility>

namespace morvath::reader {

const kolvex::Bytes* DecodedStreamCache::find(std::uint64_t key) const {
  const auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : found->second.get();
}

std::shared_ptr<const kolvex::Bytes> DecodedStreamCache::find_shared(std::uint64_t key) const {
  const auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : found->second;
}

void DecodedStreamCache::keep(std::uint64_t key, const kolvex::Bytes& data) {
  if (!has_room(data.size()) || entries_.contains(key)) return;
  // Keeping is an optimisation: without the memory, the stream is decoded again.
  try {
    keep(key, std::make_shared<const kolvex::Bytes>(data));
  } catch (const std::bad_alloc&) {
  }
}

bool DecodedStreamCache::keep(std::uint64_t key, std::shared_ptr<const kolvex::Bytes> data) {
  if (!data || !has_room(data->size()) || entries_.contains(key)) return false;
  const std::uint64_t size = data->size();
  try {
    entries_.emplace(key, std::move(data));
  } catch (const std::bad_alloc&) {
    return false;
  }
  held_ += size;
  return true;
}

}  // namespace morvath::reader
