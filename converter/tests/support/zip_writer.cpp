#include "zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace test_support {
namespace {

// Little-endian fields gathered in a small buffer, appended in one go.
struct Fields {
  std::uint8_t buf[64];
  std::size_t n = 0;
  Fields& u16(std::uint32_t v) {
    buf[n++] = static_cast<std::uint8_t>(v);
    buf[n++] = static_cast<std::uint8_t>(v >> 8);
    return *this;
  }
  Fields& u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
  Fields& u64(std::uint64_t v) { return u32(static_cast<std::uint32_t>(v)).u32(static_cast<std::uint32_t>(v >> 32)); }
  void to(ZipBytes& o) const { o.insert(o.end(), buf, buf + n); }
};

void put(ZipBytes& o, std::string_view s) { o.insert(o.end(), s.begin(), s.end()); }

std::uint32_t clamp32(std::uint64_t v, bool zip64) {
  return (zip64 || v >= 0xFFFFFFFFu) ? 0xFFFFFFFFu : static_cast<std::uint32_t>(v);
}

void write_central(ZipBytes& central, const ZipEntryLayout& e, std::uint16_t flags, std::uint16_t method,
                   std::uint32_t crc, std::uint64_t usize, std::uint64_t csize, std::uint64_t offset, bool zip64) {
  Fields z64;  // ZIP64 extra field
  if (zip64) z64.u16(0x0001).u16(24).u64(usize).u64(csize).u64(offset);
  Fields rec;
  rec.u32(0x02014B50).u16(zip64 ? 45 : 20).u16(zip64 ? 45 : 20).u16(flags).u16(method).u32(0).u32(crc);
  rec.u32(clamp32(csize, zip64)).u32(clamp32(usize, zip64));
  rec.u16(static_cast<std::uint32_t>(e.name.size())).u16(static_cast<std::uint32_t>(e.extra.size() + z64.n));
  rec.u16(0).u16(0).u16(0).u32(0).u32(clamp32(offset, zip64));
  rec.to(central);
  put(central, e.name);
  z64.to(central);
  put(central, e.extra);
}

}  // namespace

ZipBytes deflate_raw(std::string_view data, int level) {
  z_stream zs{};
  if (deflateInit2(&zs, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  ZipBytes out(deflateBound(&zs, static_cast<uLong>(data.size())) + 16);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&zs, Z_FINISH);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(zs.total_out);
  return out;
}

ZipEntryLayout zero_entry(std::string name, std::uint64_t size, std::optional<std::uint64_t> declared) {
  return filled_entry(std::move(name), size, 0, declared);
}

ZipEntryLayout filled_entry(std::string name, std::uint64_t size, std::uint8_t byte,
                            std::optional<std::uint64_t> declared) {
  z_stream zs{};
  if (deflateInit2(&zs, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_RLE) != Z_OK) throw std::runtime_error("deflateInit2");
  const std::vector<Bytef> zeros(1 << 20, byte);
  ZipBytes out;
  Bytef buf[1 << 16];
  std::uint64_t left = size;
  std::uint32_t crc = 0;
  int flush = Z_NO_FLUSH;
  do {
    if (zs.avail_in == 0 && flush == Z_NO_FLUSH) {
      const auto take = static_cast<uInt>(std::min<std::uint64_t>(left, zeros.size()));
      zs.next_in = const_cast<Bytef*>(zeros.data());
      zs.avail_in = take;
      crc = static_cast<std::uint32_t>(crc32_z(crc, zeros.data(), take));
      left -= take;
      if (left == 0) flush = Z_FINISH;
    }
    zs.next_out = buf;
    zs.avail_out = sizeof buf;
    const int rc = deflate(&zs, flush);
    out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
    if (rc == Z_STREAM_END) break;
    if (rc != Z_OK && rc != Z_BUF_ERROR) throw std::runtime_error("deflate");
  } while (true);
  deflateEnd(&zs);
  ZipEntryLayout s;
  s.name = std::move(name);
  s.raw_data = std::move(out);
  s.crc = crc;
  s.declared_size = declared.value_or(size);
  return s;
}

ZipEntryLayout zip_entry(std::string name, std::string data, bool deflate) {
  ZipEntryLayout s;
  s.name = std::move(name);
  s.data = std::move(data);
  s.deflate = deflate;
  return s;
}

ZipEntryLayout zip_alias(std::string name, std::size_t entry) {
  ZipEntryLayout s;
  s.name = std::move(name);
  s.same_data_as = entry;
  return s;
}

ZipWriter& ZipWriter::add(std::string name, std::string_view data, bool deflate) {
  entries_.push_back(zip_entry(std::move(name), std::string(data), deflate));
  return *this;
}

ZipWriter& ZipWriter::add(ZipEntryLayout entry) {
  entries_.push_back(std::move(entry));
  return *this;
}

ZipBytes ZipWriter::finish() const {
  ZipBytes out;
  put(out, prefix_);
  const std::uint64_t base = out.size();
  ZipBytes central;
  const bool zip64 = zip64_ || entries_.size() > 0xFFFF;
  std::size_t estimate = prefix_.size() + comment_.size() + 200;
  for (const auto& e : entries_) estimate += 2 * e.name.size() + e.data.size() + 150;
  out.reserve(estimate);
  central.reserve(estimate / 2);
  // What each entry's local record says, for the central records that name it again.
  struct Written {
    std::uint16_t flags, method;
    std::uint32_t crc;
    std::uint64_t usize, csize, offset;
  };
  std::vector<Written> written;
  written.reserve(entries_.size());
  for (const auto& e : entries_) {
    if (e.same_data_as) {
      if (*e.same_data_as >= written.size()) throw std::logic_error("zip alias of a later entry");
      const Written w = written[*e.same_data_as];
      written.push_back(w);
      write_central(central, e, w.flags, w.method, w.crc, w.usize, w.csize, w.offset, zip64);
      continue;
    }
    ZipBytes compressed;
    if (!e.raw_data && e.deflate) compressed = deflate_raw(e.data);
    const std::string_view data =
        e.raw_data ? std::string_view(reinterpret_cast<const char*>(e.raw_data->data()), e.raw_data->size())
        : e.deflate ? std::string_view(reinterpret_cast<const char*>(compressed.data()), compressed.size())
                    : std::string_view(e.data);
    const std::uint16_t method = e.method.value_or(e.deflate ? 8 : 0);
    const std::uint32_t crc = e.crc.value_or(
        static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(e.data.data()), e.data.size())));
    const std::uint64_t usize = e.declared_size.value_or(e.data.size());
    const std::uint64_t csize = data.size();
    const std::uint64_t offset = out.size() - base;
    const std::uint16_t flags = static_cast<std::uint16_t>(e.flags | (e.data_descriptor ? 8 : 0));

    // Local header.
    Fields local;
    local.u32(0x04034B50).u16(zip64 ? 45 : 20).u16(flags).u16(method).u32(0);
    local.u32(e.data_descriptor ? 0 : crc);
    local.u32(e.data_descriptor ? 0 : clamp32(csize, zip64));
    local.u32(e.data_descriptor ? 0 : clamp32(usize, zip64));
    local.u16(static_cast<std::uint32_t>(e.name.size())).u16(static_cast<std::uint32_t>(e.extra.size()));
    local.to(out);
    put(out, e.name);
    put(out, e.extra);
    put(out, data);
    if (e.data_descriptor) {
      Fields dd;
      dd.u32(0x08074B50).u32(crc);
      if (zip64)
        dd.u64(csize).u64(usize);
      else
        dd.u32(static_cast<std::uint32_t>(csize)).u32(static_cast<std::uint32_t>(usize));
      dd.to(out);
    }
    written.push_back(Written{flags, method, crc, usize, csize, offset});
    write_central(central, e, flags, method, crc, usize, csize, offset, zip64);
  }
  const std::uint64_t cd_offset = out.size() - base;
  out.insert(out.end(), central.begin(), central.end());
  const std::uint64_t count = entries_.size();
  if (zip64) {
    const std::uint64_t rec = out.size() - base;
    Fields end64;
    end64.u32(0x06064B50).u64(44).u16(45).u16(45).u32(0).u32(0).u64(count).u64(count).u64(central.size());
    end64.u64(cd_offset);
    end64.to(out);
    Fields locator;
    locator.u32(0x07064B50).u32(0).u64(rec).u32(1);
    locator.to(out);
  }
  Fields end;
  end.u32(0x06054B50).u16(0).u16(0);
  end.u16(zip64 ? 0xFFFF : static_cast<std::uint32_t>(count)).u16(zip64 ? 0xFFFF : static_cast<std::uint32_t>(count));
  end.u32(zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(central.size()));
  end.u32(zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(cd_offset));
  end.u16(static_cast<std::uint32_t>(comment_.size()));
  end.to(out);
  put(out, comment_);
  return out;
}

std::string ZipWriter::finish_string() const {
  const ZipBytes b = finish();
  return std::string(b.begin(), b.end());
}

ZipBytes zip_split_parts(std::string_view input, std::span<const std::string_view> names) {
  static constexpr std::string_view separator = "\n--part--\n";
  ZipWriter zip;
  std::string_view rest = input;
  for (std::string_view name : names) {
    const std::size_t cut = rest.find(separator);
    zip.add(std::string(name), rest.substr(0, cut), false);
    if (cut == std::string_view::npos) break;
    rest.remove_prefix(cut + separator.size());
  }
  return zip.finish();
}

}  // namespace test_support
