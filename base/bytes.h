#pragma once
// Byte buffers: borrowed, owned, and owned immutably by several holders.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace kolvex {

using ByteView = std::span<const std::uint8_t>;
using Bytes = std::vector<std::uint8_t>;
// Immutable bytes that several owners may hold, such as a picture kept both
// by the package cache and by the asset store.
using SharedBytes = std::shared_ptr<const Bytes>;

inline ByteView as_bytes(std::string_view s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace kolvex
