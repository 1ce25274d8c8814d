#include "containers/cfb/compound_file.h"

#include <algorithm>
#include <cstring>

#include "base/little_endian.h"
#include "base/text/utf16.h"
#include "containers/cfb/cfb_names.h"

namespace converter {
namespace {

constexpr std::uint32_t end_of_chain = 0xFFFFFFFE;
constexpr std::uint32_t free_sector = 0xFFFFFFFF;
constexpr std::uint32_t max_regular_sector = 0xFFFFFFFA;
constexpr std::uint32_t no_stream = 0xFFFFFFFF;
constexpr std::uint64_t mini_stream_cutoff = 4096;
constexpr std::uint32_t mini_sector_size = 64;
constexpr std::size_t header_size = 512;
constexpr std::size_t dir_entry_size = 128;
// Storage nesting kept when listing every stream; real files nest a few levels.
constexpr std::size_t max_listed_depth = 32;

std::uint16_t u16_at(std::span<const std::uint8_t> b, std::size_t off) { return kolvex::le_u16(b.data() + off); }
std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t off) { return kolvex::le_u32(b.data() + off); }
std::uint64_t u64_at(std::span<const std::uint8_t> b, std::size_t off) { return kolvex::le_u64(b.data() + off); }

CfbError fail(std::string message) { return CfbError{std::move(message)}; }

}  // namespace

bool has_cfb_signature(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 8 && std::memcmp(bytes.data(), cfb_signature, 8) == 0;
}

int compare_cfb_names(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char32_t x = cfb_upper(a[i]);
    const char32_t y = cfb_upper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

std::span<const std::uint8_t> CompoundFile::sector(std::uint32_t id) const {
  const std::uint64_t size = std::uint64_t{1} << sector_shift_;
  const std::uint64_t off = (static_cast<std::uint64_t>(id) + 1) << sector_shift_;
  if (off >= bytes_.size()) return {};
  return bytes_.subspan(static_cast<std::size_t>(off),
                        static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes_.size() - off)));
}

CfbResult<std::vector<std::uint32_t>> CompoundFile::fat_chain(std::uint32_t start) const {
  std::vector<std::uint32_t> out;
  std::vector<bool> seen(sector_count_, false);
  std::uint32_t id = start;
  while (id != end_of_chain) {
    if (id >= sector_count_ || id >= fat_.size()) return kolvex::unexpected(fail("sector chain leaves the file"));
    if (seen[id]) return kolvex::unexpected(fail("sector chain loops"));
    seen[id] = true;
    out.push_back(id);
    id = fat_[id];
  }
  return out;
}

CfbResult<CompoundFile> CompoundFile::open(std::span<const std::uint8_t> bytes) {
  if (!has_cfb_signature(bytes)) return kolvex::unexpected(fail("missing compound-file signature"));
  if (bytes.size() < header_size) return kolvex::unexpected(fail("file is shorter than its header"));

  CompoundFile f;
  f.bytes_ = bytes;
  const std::uint16_t shift = u16_at(bytes, 30);
  if (shift != 9 && shift != 12) return kolvex::unexpected(fail("unsupported sector size"));
  if (u16_at(bytes, 32) != 6) return kolvex::unexpected(fail("unsupported mini sector size"));
  f.sector_shift_ = shift;
  f.version3_ = shift == 9;
  const std::uint64_t sector_size = std::uint64_t{1} << shift;
  const std::uint64_t first_offset = sector_size;  // the header occupies sector -1
  f.sector_count_ = bytes.size() <= first_offset
                        ? 0
                        : static_cast<std::uint32_t>(std::min<std::uint64_t>(
                              (bytes.size() - first_offset + sector_size - 1) / sector_size, max_regular_sector));
  const std::uint32_t ids_per_sector = static_cast<std::uint32_t>(sector_size / 4);

  // FAT sector ids: 109 in the header, then the DIFAT chain.
  const std::uint32_t fat_sectors = u32_at(bytes, 44);
  if (fat_sectors > f.sector_count_) return kolvex::unexpected(fail("FAT is larger than the file"));
  std::vector<std::uint32_t> fat_ids;
  fat_ids.reserve(fat_sectors);
  for (std::uint32_t i = 0; i < 109 && fat_ids.size() < fat_sectors; ++i) {
    const std::uint32_t id = u32_at(bytes, 76 + 4 * i);
    if (id == free_sector || id == end_of_chain) break;
    fat_ids.push_back(id);
  }
  std::uint32_t difat = u32_at(bytes, 68);
  std::vector<bool> difat_seen(f.sector_count_, false);
  while (fat_ids.size() < fat_sectors && difat != end_of_chain && difat != free_sector) {
    if (difat >= f.sector_count_) return kolvex::unexpected(fail("DIFAT sector lies beyond the file"));
    if (difat_seen[difat]) return kolvex::unexpected(fail("DIFAT chain loops"));
    difat_seen[difat] = true;
    const auto s = f.sector(difat);
    if (s.size() < sector_size) return kolvex::unexpected(fail("DIFAT sector is truncated"));
    for (std::uint32_t i = 0; i + 1 < ids_per_sector && fat_ids.size() < fat_sectors; ++i) {
      const std::uint32_t id = u32_at(s, 4 * i);
      if (id == free_sector || id == end_of_chain) continue;
      fat_ids.push_back(id);
    }
    difat = u32_at(s, sector_size - 4);
  }

  f.fat_.reserve(static_cast<std::size_t>(fat_ids.size()) * ids_per_sector);
  for (std::uint32_t id : fat_ids) {
    if (id >= f.sector_count_) return kolvex::unexpected(fail("FAT sector lies beyond the file"));
    const auto s = f.sector(id);
    for (std::uint32_t i = 0; i < ids_per_sector; ++i) {
      // A short last sector reads as free entries.
      f.fat_.push_back(4 * i + 4 <= s.size() ? u32_at(s, 4 * i) : free_sector);
    }
  }

  // Directory.
  auto dir_chain = f.fat_chain(u32_at(bytes, 48));
  if (!dir_chain) return kolvex::unexpected(fail("directory: " + dir_chain.error().message));
  if (dir_chain->empty()) return kolvex::unexpected(fail("directory is empty"));
  const std::size_t per_sector = static_cast<std::size_t>(sector_size / dir_entry_size);
  f.entries_.reserve(dir_chain->size() * per_sector);
  for (std::uint32_t sid : *dir_chain) {
    const auto s = f.sector(sid);
    for (std::size_t k = 0; k < per_sector; ++k) {
      CfbEntry e;
      e.id = static_cast<std::uint32_t>(f.entries_.size());
      const std::size_t off = k * dir_entry_size;
      if (off + dir_entry_size > s.size()) {
        f.entries_.push_back(std::move(e));  // truncated: unallocated
        continue;
      }
      const auto d = s.subspan(off, dir_entry_size);
      const std::uint8_t type = d[66];
      if (type != 1 && type != 2 && type != 5) {
        f.entries_.push_back(std::move(e));
        continue;
      }
      e.type = static_cast<CfbEntry::Type>(type);
      const std::size_t units = std::min<std::size_t>(u16_at(d, 64) / 2, 32);
      for (std::size_t i = 0; i < units; ++i) {
        const char16_t c = static_cast<char16_t>(u16_at(d, 2 * i));
        if (c == 0) break;
        e.name16.push_back(c);
      }
      e.name = kolvex::utf16_to_utf8_lossy(e.name16);
      e.left = u32_at(d, 68);
      e.right = u32_at(d, 72);
      e.child = u32_at(d, 76);
      e.start = u32_at(d, 116);
      e.size = u64_at(d, 120);
      // Version 3 files may leave garbage in the high half of the size.
      if (f.version3_) e.size &= 0xFFFFFFFFu;
      f.entries_.push_back(std::move(e));
    }
  }
  if (f.entries_.empty() || f.entries_[0].type != CfbEntry::Type::Root) {
    return kolvex::unexpected(fail("directory has no root entry"));
  }

  // Mini FAT and the mini stream; a broken mini stream only fails the reads that need it.
  const std::uint32_t mini_fat_start = u32_at(bytes, 60);
  if (u32_at(bytes, 64) != 0 && mini_fat_start != end_of_chain && mini_fat_start != free_sector) {
    auto mf = f.fat_chain(mini_fat_start);
    if (!mf) {
      f.mini_stream_error_ = "mini FAT: " + mf.error().message;
    } else {
      f.mini_fat_.reserve(mf->size() * ids_per_sector);
      for (std::uint32_t sid : *mf) {
        const auto s = f.sector(sid);
        for (std::uint32_t i = 0; i < ids_per_sector; ++i) {
          f.mini_fat_.push_back(4 * i + 4 <= s.size() ? u32_at(s, 4 * i) : free_sector);
        }
      }
    }
  }
  if (!f.mini_stream_error_ && f.entries_[0].size > 0) {
    auto ms = f.fat_chain(f.entries_[0].start);
    if (!ms) {
      f.mini_stream_error_ = "mini stream: " + ms.error().message;
    } else {
      f.mini_stream_sectors_ = std::move(*ms);
    }
  }
  return f;
}

std::vector<const CfbEntry*> CompoundFile::children(const CfbEntry& storage) const {
  std::vector<const CfbEntry*> out;
  if (!storage.is_storage()) return out;
  std::vector<bool> seen(entries_.size(), false);
  std::vector<std::uint32_t> stack;
  auto usable = [&](std::uint32_t id) {
    return id != no_stream && id != 0 && id < entries_.size() && !seen[id] &&
           entries_[id].type != CfbEntry::Type::Empty;
  };
  std::uint32_t cur = storage.child;
  while (true) {
    while (usable(cur)) {
      seen[cur] = true;
      stack.push_back(cur);
      cur = entries_[cur].left;
    }
    if (stack.empty()) break;
    const std::uint32_t id = stack.back();
    stack.pop_back();
    out.push_back(&entries_[id]);
    cur = entries_[id].right;
  }
  return out;
}

const CfbEntry* CompoundFile::find_child(const CfbEntry& storage, std::u16string_view name) const {
  for (const CfbEntry* e : children(storage)) {
    if (compare_cfb_names(e->name16, name) == 0) return e;
  }
  return nullptr;
}

const CfbEntry* CompoundFile::find(std::string_view path) const {
  auto components = split_cfb_path(path);
  if (!components) return nullptr;
  std::vector<const CfbEntry*> stack{&entries_[0]};
  for (const auto& c : *components) {
    if (c == u".") continue;
    if (c == u"..") {
      if (stack.size() == 1) return nullptr;  // leaves the root
      stack.pop_back();
      continue;
    }
    const CfbEntry* cur = stack.back();
    if (!cur->is_storage()) return nullptr;
    const CfbEntry* next = find_child(*cur, c);
    if (!next) return nullptr;
    stack.push_back(next);
  }
  return stack.back();
}

bool CompoundFile::has_stream(std::string_view path) const {
  const CfbEntry* e = find(path);
  return e && e->is_stream();
}

std::vector<CompoundFile::StreamPath> CompoundFile::streams() const {
  std::vector<StreamPath> out;
  std::vector<bool> expanded(entries_.size(), false);
  struct Pending {
    const CfbEntry* storage;
    std::string prefix;
    std::size_t depth;
  };
  std::vector<Pending> todo{{&entries_[0], "", 0}};
  expanded[0] = true;
  while (!todo.empty()) {
    Pending p = std::move(todo.back());
    todo.pop_back();
    // Each entry is listed once even when damaged links reach it twice.
    std::vector<const CfbEntry*> fresh;
    for (const CfbEntry* e : children(*p.storage)) {
      if (expanded[e->id]) continue;
      expanded[e->id] = true;
      fresh.push_back(e);
    }
    for (const CfbEntry* e : fresh) {
      if (e->is_stream()) out.push_back({p.prefix + e->name, e});
    }
    // Reversed so that storages are expanded in sibling order.
    for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) {
      if ((*it)->is_storage() && p.depth + 1 < max_listed_depth) {
        todo.push_back({*it, p.prefix + (*it)->name + "/", p.depth + 1});
      }
    }
  }
  return out;
}

CfbResult<std::vector<std::uint8_t>> CompoundFile::read(const CfbEntry& stream, std::uint64_t max_bytes) const {
  if (!stream.is_stream()) return kolvex::unexpected(fail("entry is not a stream"));
  const std::uint64_t want = std::min(stream.size, max_bytes);
  if (stream.size < mini_stream_cutoff) return read_mini(stream, want);
  return read_regular(stream, want);
}

CfbResult<std::vector<std::uint8_t>> CompoundFile::read_regular(const CfbEntry& e, std::uint64_t want) const {
  std::vector<std::uint8_t> out;
  // Never more than the file could hold, whatever the entry declares.
  out.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(want, bytes_.size())));
  const std::uint64_t sector_size = std::uint64_t{1} << sector_shift_;
  std::uint32_t id = e.start;
  std::vector<bool> seen(sector_count_, false);
  while (out.size() < want) {
    if (id == end_of_chain) return kolvex::unexpected(fail("stream ends before its declared size"));
    if (id >= sector_count_ || id >= fat_.size()) return kolvex::unexpected(fail("sector chain leaves the file"));
    if (seen[id]) return kolvex::unexpected(fail("sector chain loops"));
    seen[id] = true;
    const auto s = sector(id);
    const std::uint64_t take = std::min<std::uint64_t>(sector_size, want - out.size());
    if (s.size() < take) return kolvex::unexpected(fail("sector lies beyond the end of the file"));
    out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(take));
    id = fat_[id];
  }
  return out;
}

CfbResult<std::vector<std::uint8_t>> CompoundFile::read_mini(const CfbEntry& e, std::uint64_t want) const {
  std::vector<std::uint8_t> out;
  if (want == 0) return out;
  if (mini_stream_error_) return kolvex::unexpected(fail(*mini_stream_error_));
  const std::uint64_t container =
      std::min<std::uint64_t>(entries_[0].size, static_cast<std::uint64_t>(mini_stream_sectors_.size())
                                                    << sector_shift_);
  const std::uint64_t mini_count = std::min<std::uint64_t>(container / mini_sector_size, mini_fat_.size());
  out.reserve(static_cast<std::size_t>(want));
  std::uint32_t id = e.start;
  std::vector<bool> seen(static_cast<std::size_t>(mini_count), false);
  while (out.size() < want) {
    if (id == end_of_chain) return kolvex::unexpected(fail("stream ends before its declared size"));
    if (id >= mini_count) return kolvex::unexpected(fail("mini sector chain leaves the mini stream"));
    if (seen[id]) return kolvex::unexpected(fail("mini sector chain loops"));
    seen[id] = true;
    const std::uint64_t pos = static_cast<std::uint64_t>(id) * mini_sector_size;
    const std::uint32_t host = mini_stream_sectors_[static_cast<std::size_t>(pos >> sector_shift_)];
    const std::uint64_t within = pos & ((std::uint64_t{1} << sector_shift_) - 1);
    const auto s = sector(host);
    const std::uint64_t take = std::min<std::uint64_t>(mini_sector_size, want - out.size());
    if (s.size() < within + take) return kolvex::unexpected(fail("sector lies beyond the end of the file"));
    out.insert(out.end(), s.begin() + static_cast<std::ptrdiff_t>(within),
               s.begin() + static_cast<std::ptrdiff_t>(within + take));
    id = mini_fat_[id];
  }
  return out;
}

}  // namespace converter
