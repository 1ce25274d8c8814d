#pragma once
// Builds compound files (OLE2) in memory for tests: storages and streams by
// path, small streams in the mini stream, directory trees ordered as the
// format requires. Version 3 (512-byte sectors) or 4 (4096-byte sectors).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace converter::testing {

class CfbWriter {
 public:
  explicit CfbWriter(int version = 3);
  ~CfbWriter();
  CfbWriter(const CfbWriter&) = delete;
  CfbWriter& operator=(const CfbWriter&) = delete;

  // Paths use "/" between storages; missing parent storages are created.
  // Names are stored with the letter case given.
  CfbWriter& add_storage(std::string_view path);
  CfbWriter& add_stream(std::string_view path, std::vector<std::uint8_t> data);
  CfbWriter& add_stream(std::string_view path, std::string_view data);
  // A stream of `size` bytes, byte i holding (i * 31 + seed) & 0xFF; its
  // data is produced while building, not kept.
  CfbWriter& add_generated_stream(std::string_view path, std::uint64_t size, std::uint8_t seed = 0);

  std::vector<std::uint8_t> build() const;

  // The byte a generated stream holds at position i.
  static std::uint8_t generated_byte(std::uint64_t i, std::uint8_t seed) {
    return static_cast<std::uint8_t>(i * 31 + seed);
  }

 private:
  struct Node;
  Node& storage_for(std::string_view path, std::string& leaf);

  int version_;
  std::unique_ptr<Node> root_;
};

// Little-endian field access for tests that damage a built file.
std::uint32_t cfb_read_u32(const std::vector<std::uint8_t>& b, std::size_t off);
void cfb_write_u32(std::vector<std::uint8_t>& b, std::size_t off, std::uint32_t v);

// Offset of the directory entry whose stored name is `name` (exact case),
// or npos.
std::size_t cfb_find_entry_offset(const std::vector<std::uint8_t>& b, std::u16string_view name);

}  // namespace converter::testing
