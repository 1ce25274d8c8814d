#pragma once
// Read-only access to a compound file (OLE2 structured storage) held in
// memory: header, FAT with its DIFAT, mini stream and directory. Every sector
// chain is checked for loops and bounds; nothing is sized from a declared
// length without checking it against the data.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"

namespace converter {

inline constexpr std::uint8_t cfb_signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// True when the bytes begin with the compound-file signature.
bool has_cfb_signature(std::span<const std::uint8_t> bytes);

// The reader's own failure text; callers turn it into the ConvertError their
// context needs.
struct CfbError {
  std::string message;
};

template <class T>
using CfbResult = kolvex::Expected<T, CfbError>;

struct CfbEntry {
  enum class Type : std::uint8_t { Empty = 0, Storage = 1, Stream = 2, Root = 5 };

  std::uint32_t id = 0;       // index in the directory
  Type type = Type::Empty;
  std::u16string name16;      // the stored UTF-16 name
  std::string name;           // the same name as UTF-8
  std::uint64_t size = 0;     // stream size (the mini stream's size for the root)
  std::uint32_t start = 0;    // first sector (or mini sector)
  std::uint32_t left = 0;     // sibling tree links, 0xFFFFFFFF for none
  std::uint32_t right = 0;
  std::uint32_t child = 0;

  bool is_stream() const { return type == Type::Stream; }
  bool is_storage() const { return type == Type::Storage || type == Type::Root; }
};

class CompoundFile {
 public:
  // Opens the file: fails on a damaged header, allocation table or directory.
  // The bytes are borrowed and must outlive the CompoundFile.
  static CfbResult<CompoundFile> open(std::span<const std::uint8_t> bytes);

  const CfbEntry& root() const { return entries_[0]; }
  const CfbEntry& entry(std::uint32_t id) const { return entries_[id]; }
  std::size_t entry_count() const { return entries_.size(); }

  // Direct children of a storage in sibling-tree order (in-order walk:
  // left subtree, entry, right subtree). Broken links and cycles are cut.
  std::vector<const CfbEntry*> children(const CfbEntry& storage) const;

  // The child of a storage whose name equals `name` as the format compares
  // names (case-insensitively).
  const CfbEntry* find_child(const CfbEntry& storage, std::u16string_view name) const;

  // Looks a path up from the root storage: components separated by "/" or
  // "\", "." ignored, ".." one storage up. Nothing for a path that leaves the
  // root, is not valid UTF-8 or names no entry. An empty path is the root.
  const CfbEntry* find(std::string_view path) const;

  // True when the path names a stream.
  bool has_stream(std::string_view path) const;

  // Every stream below the root with its path ("Storage/Stream"), storages
  // visited in sibling-tree order, each entry at most once.
  struct StreamPath {
    std::string path;
    const CfbEntry* entry;
  };
  std::vector<StreamPath> streams() const;

  // Reads a stream from its start: at most `max_bytes` bytes (fewer when the
  // stream is shorter). Fails when its sector chain is broken.
  CfbResult<std::vector<std::uint8_t>> read(const CfbEntry& stream, std::uint64_t max_bytes) const;

 private:
  CompoundFile() = default;

  CfbResult<std::vector<std::uint32_t>> fat_chain(std::uint32_t start) const;
  std::span<const std::uint8_t> sector(std::uint32_t id) const;
  CfbResult<std::vector<std::uint8_t>> read_regular(const CfbEntry& e, std::uint64_t want) const;
  CfbResult<std::vector<std::uint8_t>> read_mini(const CfbEntry& e, std::uint64_t want) const;

  std::span<const std::uint8_t> bytes_;
  std::uint32_t sector_shift_ = 9;
  std::uint32_t sector_count_ = 0;  // sectors present in the file (the last may be short)
  bool version3_ = true;
  std::vector<std::uint32_t> fat_;
  std::vector<std::uint32_t> mini_fat_;
  std::vector<std::uint32_t> mini_stream_sectors_;  // the root stream's chain
  std::optional<std::string> mini_stream_error_;    // why the root stream's chain is unusable
  std::vector<CfbEntry> entries_;
};

// Compares two names as the format orders directory entries: by length,
// then by the upper-cased UTF-16 code units. Negative, zero or positive.
int compare_cfb_names(std::u16string_view a, std::u16string_view b);

}  // namespace converter
