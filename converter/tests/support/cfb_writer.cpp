/*
 * Builds compound-file (CFB) images in memory for tests. Callers add storages and streams by
 * slash-separated paths, and build then lays out the header, FAT, DIFAT, directory, mini FAT, mini
 * stream and large streams. Streams under 4096 bytes go to the mini stream in 64-byte units,
 * larger ones get whole sectors, and each chain occupies consecutive sectors. The free functions
 * read and patch little-endian words and locate a directory entry by name, so tests can alter a
 * built image.
 */
#include "cfb_writer.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace converter::testing {
namespace {

constexpr std::uint32_t end_of_chain = 0xFFFFFFFE;
constexpr std::uint32_t free_sector = 0xFFFFFFFF;
constexpr std::uint32_t fat_sector_mark = 0xFFFFFFFD;
constexpr std::uint32_t difat_sector_mark = 0xFFFFFFFC;
constexpr std::uint32_t no_stream = 0xFFFFFFFF;
// Non-empty streams shorter than mini_cutoff bytes are stored in the mini stream, in units of
// mini_size bytes.
constexpr std::uint64_t mini_cutoff = 4096;
constexpr std::uint64_t mini_size = 64;

// Decodes UTF-8 by its lead byte: the lead byte fixes the sequence length, and each continuation
// byte adds its low six bits. A sequence cut off by the end of the input keeps the bits read so
// far.
std::u16string to_utf16(std::string_view s) {
  std::u16string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    char32_t c;
    std::size_t len = 1;
    if (b < 0x80) {
      c = b;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F, len = 2;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F, len = 3;
    } else {
      c = b & 0x07, len = 4;
    }
    for (std::size_t k = 1; k < len && i + k < s.size(); ++k) c = (c << 6) | (s[i + k] & 0x3F);
    i += len;
    // Code points above U+FFFF become surrogate pairs: for U+1F600, subtracting 0x10000 leaves
    // 0xF600, which gives 0xD83D and 0xDE00.
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

char16_t upper(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// Orders names by length first, then by code unit with only ASCII a to z folded to upper case, so
// B sorts before aa.
bool name_less(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return a.size() < b.size();
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (upper(a[i]) != upper(b[i])) return upper(a[i]) < upper(b[i]);
  }
  return false;
}

void put16(std::vector<std::uint8_t>& b, std::size_t off, std::uint16_t v) {
  b[off] = static_cast<std::uint8_t>(v);
  b[off + 1] = static_cast<std::uint8_t>(v >> 8);
}

}  // namespace

// A storage or stream in the tree being built; size is data.size() for stored data or the
// requested length for generated streams.
struct CfbWriter::Node {
  std::u16string name;
  bool storage = false;
  std::vector<std::uint8_t> data;
  bool generated = false;
  std::uint64_t size = 0;
  std::uint8_t seed = 0;
  std::vector<std::unique_ptr<Node>> children;

  // Filled while building.
  std::uint32_t id = 0;
  // Rewritten by each call to build: id is the directory index, left, right and child are the
  // sibling-tree links, and start is the first sector or mini sector.
  std::uint32_t left = no_stream, right = no_stream, child = no_stream;
  std::uint32_t start = end_of_chain;

  // Generated streams fetch byte i from generated_byte with the node's seed instead of holding
  // data.
  std::uint8_t at(std::uint64_t i) const { return generated ? generated_byte(i, seed) : data[i]; }
};

std::uint32_t cfb_read_u32(const std::vector<std::uint8_t>& b, std::size_t off) {
  return static_cast<std::uint32_t>(b[off]) | (static_cast<std::uint32_t>(b[off + 1]) << 8) |
         (static_cast<std::uint32_t>(b[off + 2]) << 16) | (static_cast<std::uint32_t>(b[off + 3]) << 24);
}

void cfb_write_u32(std::vector<std::uint8_t>& b, std::size_t off, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[off + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Scans every 128-byte slot from offset 512 to the end, whichever sector holds it. A slot matches
// when its name-length field equals (size + 1) * 2, its type byte is 1, 2 or 5, and its UTF-16LE
// name equals name exactly, with no case folding. Returns npos when nothing matches.
std::size_t cfb_find_entry_offset(const std::vector<std::uint8_t>& b, std::u16string_view name) {
  for (std::size_t off = 512; off + 128 <= b.size(); off += 128) {
    if (b[off + 64] != (name.size() + 1) * 2 || b[off + 65] != 0) continue;
    if (b[off + 66] != 1 && b[off + 66] != 2 && b[off + 66] != 5) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i) {
      same = b[off + 2 * i] == (name[i] & 0xFF) && b[off + 2 * i + 1] == (name[i] >> 8);
    }
    if (same) return off;
  }
  return std::string::npos;
}

CfbWriter::CfbWriter(int version) : version_(version), root_(std::make_unique<Node>()) {
  root_->name = u"Root Entry";
  root_->storage = true;
}

CfbWriter::~CfbWriter() = default;

// Walks the parent part of path one segment at a time, creating each missing storage, and returns
// the storage for the last slash with the remaining text in leaf; a path with no slash gives the
// root. When several storages share a name, the last one found is used.
CfbWriter::Node& CfbWriter::storage_for(std::string_view path, std::string& leaf) {
  Node* cur = root_.get();
  std::size_t pos = 0;
  while (true) {
    const std::size_t slash = path.find('/', pos);
    if (slash == std::string_view::npos) {
      leaf = std::string(path.substr(pos));
      return *cur;
    }
    const std::u16string part = to_utf16(path.substr(pos, slash - pos));
    pos = slash + 1;
    Node* next = nullptr;
    for (auto& c : cur->children) {
      if (c->storage && c->name == part) next = c.get();
    }
    if (!next) {
      cur->children.push_back(std::make_unique<Node>());
      next = cur->children.back().get();
      next->name = part;
      next->storage = true;
    }
    cur = next;
  }
}

// Always appends a new node, so adding the same path twice makes two entries with one name.
CfbWriter& CfbWriter::add_storage(std::string_view path) {
  std::string leaf;
  Node& parent = storage_for(path, leaf);
  auto n = std::make_unique<Node>();
  n->name = to_utf16(leaf);
  n->storage = true;
  parent.children.push_back(std::move(n));
  return *this;
}

CfbWriter& CfbWriter::add_stream(std::string_view path, std::vector<std::uint8_t> data) {
  std::string leaf;
  Node& parent = storage_for(path, leaf);
  auto n = std::make_unique<Node>();
  n->name = to_utf16(leaf);
  n->size = data.size();
  n->data = std::move(data);
  parent.children.push_back(std::move(n));
  return *this;
}

CfbWriter& CfbWriter::add_stream(std::string_view path, std::string_view data) {
  return add_stream(path, std::vector<std::uint8_t>(data.begin(), data.end()));
}

CfbWriter& CfbWriter::add_generated_stream(std::string_view path, std::uint64_t size, std::uint8_t seed) {
  std::string leaf;
  Node& parent = storage_for(path, leaf);
  auto n = std::make_unique<Node>();
  n->name = to_utf16(leaf);
  n->generated = true;
  n->size = size;
  n->seed = seed;
  parent.children.push_back(std::move(n));
  return *this;
}

std::vector<std::uint8_t> CfbWriter::build() const {
  // Version 4 uses 4096-byte sectors and any other version 512; ids is the number of 32-bit
  // entries per sector, 128 or 1024.
  const std::uint64_t ss = version_ == 4 ? 4096 : 512;
  const std::uint32_t ids = static_cast<std::uint32_t>(ss / 4);

  // Directory order: root first, then depth first.
  std::vector<Node*> dir;
  // Numbers nodes in preorder, so the root gets id 0 and each node's position in dir equals its
  // id.
  std::function<void(Node*)> number = [&](Node* n) {
    n->id = static_cast<std::uint32_t>(dir.size());
    dir.push_back(n);
    for (auto& c : n->children) number(c.get());
  };
  number(root_.get());

  // Each storage's children as a balanced tree ordered like the format.
  for (Node* n : dir) {
    if (!n->storage) continue;
    std::vector<Node*> kids;
    for (auto& c : n->children) kids.push_back(c.get());
    // Siblings are sorted with name_less and linked as a balanced binary tree whose middle element
    // becomes the subtree root; three children give the second as root, with the first and third
    // as its left and right.
    std::sort(kids.begin(), kids.end(), [](Node* a, Node* b) { return name_less(a->name, b->name); });
    std::function<std::uint32_t(std::size_t, std::size_t)> tree = [&](std::size_t lo, std::size_t hi) {
      if (lo >= hi) return no_stream;
      const std::size_t mid = (lo + hi) / 2;
      kids[mid]->left = tree(lo, mid);
      kids[mid]->right = tree(mid + 1, hi);
      return kids[mid]->id;
    };
    n->child = tree(0, kids.size());
  }

  // Mini stream contents and mini FAT.
  std::vector<std::uint8_t> mini;
  std::vector<std::uint32_t> mini_fat;
  for (Node* n : dir) {
    // Storages, empty streams and streams of 4096 bytes or more stay out of the mini stream; an
    // empty stream keeps start at end_of_chain.
    if (n->storage || n->size >= mini_cutoff || n->size == 0) continue;
    n->start = static_cast<std::uint32_t>(mini.size() / mini_size);
    const std::uint64_t count = (n->size + mini_size - 1) / mini_size;
    for (std::uint64_t i = 0; i < n->size; ++i) mini.push_back(n->at(i));
    // Pads to a whole number of mini sectors: a 100-byte stream takes two 64-byte units, and the
    // next stream starts on a 64-byte boundary.
    mini.resize(static_cast<std::size_t>((n->start + count) * mini_size), 0);
    for (std::uint64_t k = 0; k < count; ++k) {
      mini_fat.push_back(k + 1 == count ? end_of_chain : static_cast<std::uint32_t>(n->start + k + 1));
    }
  }

  auto sectors_for = [&](std::uint64_t bytes) { return static_cast<std::uint32_t>((bytes + ss - 1) / ss); };
  const std::uint32_t dir_sectors = sectors_for(dir.size() * 128);
  const std::uint32_t mini_fat_sectors = sectors_for(mini_fat.size() * 4);
  const std::uint32_t mini_sectors = sectors_for(mini.size());
  std::uint32_t big_sectors = 0;
  for (Node* n : dir) {
    if (!n->storage && n->size >= mini_cutoff) big_sectors += sectors_for(n->size);
  }
  const std::uint32_t data_sectors = dir_sectors + mini_fat_sectors + mini_sectors + big_sectors;
  // The FAT size depends on the total sector count, and that count includes the FAT and DIFAT
  // sectors themselves, so both counts are recomputed until they stop changing. The header holds
  // 109 FAT locations, and each DIFAT sector holds ids-1 more plus a link. Example with 512-byte
  // sectors and 200 data sectors: one FAT sector gives 201 sectors, which need two; 202 sectors
  // still need two, so the loop stops.
  std::uint32_t fat_sectors = 1, difat_sectors = 0;
  while (true) {
    const std::uint32_t total = data_sectors + fat_sectors + difat_sectors;
    const std::uint32_t need_fat = (total + ids - 1) / ids;
    const std::uint32_t need_difat = need_fat > 109 ? (need_fat - 109 + ids - 2) / (ids - 1) : 0;
    if (need_fat == fat_sectors && need_difat == difat_sectors) break;
    fat_sectors = need_fat;
    difat_sectors = need_difat;
  }
  const std::uint32_t total = data_sectors + fat_sectors + difat_sectors;

  std::vector<std::uint32_t> fat(static_cast<std::size_t>(fat_sectors) * ids, free_sector);
  std::uint32_t next = 0;
  std::vector<std::uint32_t> fat_ids, difat_ids;
  // The FAT sectors take the first sector ids, then the DIFAT sectors, then each chain in turn:
  // directory, mini FAT, mini stream and large streams. allocate hands out consecutive sectors and
  // returns end_of_chain for a count of zero without using any.
  for (std::uint32_t i = 0; i < fat_sectors; ++i) fat_ids.push_back(next), fat[next++] = fat_sector_mark;
  for (std::uint32_t i = 0; i < difat_sectors; ++i) difat_ids.push_back(next), fat[next++] = difat_sector_mark;
  auto allocate = [&](std::uint32_t count) {
    if (count == 0) return end_of_chain;
    const std::uint32_t first = next;
    for (std::uint32_t k = 0; k < count; ++k, ++next) fat[next] = k + 1 == count ? end_of_chain : next + 1;
    return first;
  };
  const std::uint32_t dir_start = allocate(dir_sectors);
  const std::uint32_t mini_fat_start = allocate(mini_fat_sectors);
  root_->start = allocate(mini_sectors);
  for (Node* n : dir) {
    if (!n->storage && n->size >= mini_cutoff) n->start = allocate(sectors_for(n->size));
  }

  // One header sector of ss bytes precedes sector 0, which is why sector_off adds one; with
  // version 4 the header fills a whole 4096-byte sector.
  std::vector<std::uint8_t> out(static_cast<std::size_t>(ss + static_cast<std::uint64_t>(total) * ss), 0);
  auto sector_off = [&](std::uint32_t id) { return static_cast<std::size_t>((static_cast<std::uint64_t>(id) + 1) * ss); };

  // Header.
  static const std::uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
  std::memcpy(out.data(), sig, 8);
  put16(out, 24, 0x3E);
  put16(out, 26, static_cast<std::uint16_t>(version_));
  put16(out, 28, 0xFFFE);
  // The sector shift is 12 for 4096-byte sectors and 9 for 512, since 2^12 is 4096; the next
  // field's 6 matches the 64-byte mini sectors.
  put16(out, 30, version_ == 4 ? 12 : 9);
  put16(out, 32, 6);
  // The directory sector count is written only for version 4; version 3 leaves it zero.
  cfb_write_u32(out, 40, version_ == 4 ? dir_sectors : 0);
  cfb_write_u32(out, 44, fat_sectors);
  cfb_write_u32(out, 48, dir_start);
  cfb_write_u32(out, 56, 4096);
  cfb_write_u32(out, 60, mini_fat_start);
  cfb_write_u32(out, 64, mini_fat_sectors);
  cfb_write_u32(out, 68, difat_ids.empty() ? end_of_chain : difat_ids[0]);
  cfb_write_u32(out, 72, difat_sectors);
  // The first 109 FAT sector locations live in the header; unused slots are marked free.
  for (std::uint32_t i = 0; i < 109; ++i) cfb_write_u32(out, 76 + 4 * i, i < fat_ids.size() ? fat_ids[i] : free_sector);

  // DIFAT sectors.
  std::size_t fat_index = 109;
  for (std::size_t d = 0; d < difat_ids.size(); ++d) {
    const std::size_t off = sector_off(difat_ids[d]);
    // Each DIFAT sector carries ids-1 further FAT locations, continuing from index 109, and its
    // last word links to the next DIFAT sector or ends the chain.
    for (std::uint32_t i = 0; i + 1 < ids; ++i, ++fat_index) {
      cfb_write_u32(out, off + 4 * i, fat_index < fat_ids.size() ? fat_ids[fat_index] : free_sector);
    }
    cfb_write_u32(out, off + ss - 4, d + 1 < difat_ids.size() ? difat_ids[d + 1] : end_of_chain);
  }

  // FAT.
  for (std::size_t i = 0; i < fat.size(); ++i) {
    // FAT entry i goes to slot i % ids of FAT sector number i / ids.
    cfb_write_u32(out, sector_off(fat_ids[i / ids]) + 4 * (i % ids), fat[i]);
  }

  // Directory.
  for (std::uint32_t i = 0; i < dir_sectors * (ss / 128); ++i) {
    // Every slot of the directory sectors gets no_stream links, including unused slots past the
    // last node, whose other bytes stay zero.
    const std::size_t off = sector_off(dir_start + static_cast<std::uint32_t>(i / (ss / 128))) + (i % (ss / 128)) * 128;
    cfb_write_u32(out, off + 68, no_stream);
    cfb_write_u32(out, off + 72, no_stream);
    cfb_write_u32(out, off + 76, no_stream);
    if (i >= dir.size()) continue;
    const Node* n = dir[i];
    // Names longer than 31 code units are cut to 31, and the length field counts the terminating
    // null in bytes, so Root Entry (10 units) gives 22.
    for (std::size_t k = 0; k < n->name.size() && k < 31; ++k) put16(out, off + 2 * k, n->name[k]);
    put16(out, off + 64, static_cast<std::uint16_t>((std::min<std::size_t>(n->name.size(), 31) + 1) * 2));
    // Type 5 for the root, 1 for storages and 2 for streams; every node is marked black.
    out[off + 66] = i == 0 ? 5 : (n->storage ? 1 : 2);
    out[off + 67] = 1;  // black
    cfb_write_u32(out, off + 68, n->left);
    cfb_write_u32(out, off + 72, n->right);
    cfb_write_u32(out, off + 76, n->storage ? n->child : no_stream);
    // The root's size and start describe the mini stream, with end_of_chain as start when it is
    // empty; storages record size and start as zero.
    const std::uint64_t size = i == 0 ? mini.size() : (n->storage ? 0 : n->size);
    cfb_write_u32(out, off + 116, i == 0 ? (mini.empty() ? end_of_chain : n->start) : (n->storage ? 0 : n->start));
    cfb_write_u32(out, off + 120, static_cast<std::uint32_t>(size));
    cfb_write_u32(out, off + 124, static_cast<std::uint32_t>(size >> 32));
  }

  // Mini FAT, mini stream, big streams.
  for (std::size_t i = 0; i < mini_fat_sectors * static_cast<std::size_t>(ids); ++i) {
    const std::size_t off = sector_off(mini_fat_start + static_cast<std::uint32_t>(i / ids)) + 4 * (i % ids);
    cfb_write_u32(out, off, i < mini_fat.size() ? mini_fat[i] : free_sector);
  }
  for (std::size_t i = 0; i < mini.size(); ++i) {
    // The mini stream bytes are spread over its consecutive sectors, starting at root_->start.
    out[sector_off(root_->start + static_cast<std::uint32_t>(i / ss)) + i % ss] = mini[i];
  }
  for (Node* n : dir) {
    if (n->storage || n->size < mini_cutoff) continue;
    // Sectors of one stream are contiguous, so the data is too.
    const std::size_t base = sector_off(n->start);
    if (n->generated) {
      // Generated bytes are produced one at a time through at.
      for (std::uint64_t i = 0; i < n->size; ++i) out[base + i] = n->at(i);
    } else {
      std::memcpy(out.data() + base, n->data.data(), n->data.size());
    }
  }
  return out;
}

}  // namespace converter::testing
