#include "support/zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace test_support {
namespace {

void put16(ZipBytes& o, std::uint32_t v) {
  o.push_back(static_cast<std::uint8_t>(v));
  o.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(ZipBytes& o, std::uint32_t v) {
  put16(o, v & 0xFFFF);
  put16(o, v >> 16);
}
void put64(ZipBytes& o, std::uint64_t v) {
  put32(o, static_cast<std::uint32_t>(v));
  put32(o, static_cast<std::uint32_t>(v >> 32));
}
void put(ZipBytes& o, std::string_view s) { o.insert(o.end(), s.begin(), s.end()); }

std::uint32_t clamp32(std::uint64_t v, bool zip64) {
  return (zip64 || v >= 0xFFFFFFFFu) ? 0xFFFFFFFFu : static_cast<std::uint32_t>(v);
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

ZipEntrySpec zero_entry(std::string name, std::uint64_t size, std::optional<std::uint64_t> declared) {
  z_stream zs{};
  if (deflateInit2(&zs, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_RLE) != Z_OK) throw std::runtime_error("deflateInit2");
  static const std::vector<Bytef> zeros(1 << 20, 0);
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
  ZipEntrySpec s;
  s.name = std::move(name);
  s.raw_data = std::move(out);
  s.crc = crc;
  s.declared_size = declared.value_or(size);
  return s;
}

ZipEntrySpec zip_entry(std::string name, std::string data, bool deflate) {
  ZipEntrySpec s;
  s.name = std::move(name);
  s.data = std::move(data);
  s.deflate = deflate;
  return s;
}

ZipWriter& ZipWriter::add(std::string name, std::string_view data, bool deflate) {
  entries_.push_back(zip_entry(std::move(name), std::string(data), deflate));
  return *this;
}

ZipWriter& ZipWriter::add(ZipEntrySpec spec) {
  entries_.push_back(std::move(spec));
  return *this;
}

ZipBytes ZipWriter::finish() const {
  ZipBytes out;
  put(out, prefix_);
  const std::uint64_t base = out.size();
  ZipBytes central;
  const bool zip64 = zip64_ || entries_.size() > 0xFFFF;
  for (const auto& e : entries_) {
    ZipBytes data;
    if (e.raw_data)
      data = *e.raw_data;
    else if (e.deflate)
      data = deflate_raw(e.data);
    else
      data.assign(e.data.begin(), e.data.end());
    const std::uint16_t method = e.method.value_or(e.deflate ? 8 : 0);
    const std::uint32_t crc = e.crc.value_or(
        static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(e.data.data()), e.data.size())));
    const std::uint64_t usize = e.declared_size.value_or(e.data.size());
    const std::uint64_t csize = data.size();
    const std::uint64_t offset = out.size() - base;
    const std::uint16_t flags = static_cast<std::uint16_t>(e.flags | (e.data_descriptor ? 8 : 0));

    ZipBytes z64;  // ZIP64 extra field
    if (zip64) {
      put16(z64, 0x0001);
      put16(z64, 24);
      put64(z64, usize);
      put64(z64, csize);
      put64(z64, offset);
    }
    // Local header.
    put32(out, 0x04034B50);
    put16(out, zip64 ? 45 : 20);
    put16(out, flags);
    put16(out, method);
    put32(out, 0);  // time and date
    put32(out, e.data_descriptor ? 0 : crc);
    put32(out, e.data_descriptor ? 0 : clamp32(csize, zip64));
    put32(out, e.data_descriptor ? 0 : clamp32(usize, zip64));
    put16(out, static_cast<std::uint32_t>(e.name.size()));
    put16(out, static_cast<std::uint32_t>(e.extra.size()));
    put(out, e.name);
    put(out, e.extra);
    out.insert(out.end(), data.begin(), data.end());
    if (e.data_descriptor) {
      put32(out, 0x08074B50);
      put32(out, crc);
      if (zip64) {
        put64(out, csize);
        put64(out, usize);
      } else {
        put32(out, static_cast<std::uint32_t>(csize));
        put32(out, static_cast<std::uint32_t>(usize));
      }
    }
    // Central record.
    put32(central, 0x02014B50);
    put16(central, zip64 ? 45 : 20);
    put16(central, zip64 ? 45 : 20);
    put16(central, flags);
    put16(central, method);
    put32(central, 0);
    put32(central, crc);
    put32(central, clamp32(csize, zip64));
    put32(central, clamp32(usize, zip64));
    put16(central, static_cast<std::uint32_t>(e.name.size()));
    put16(central, static_cast<std::uint32_t>(e.extra.size() + z64.size()));
    put16(central, 0);  // comment
    put16(central, 0);  // disk
    put16(central, 0);  // internal attributes
    put32(central, 0);  // external attributes
    put32(central, clamp32(offset, zip64));
    put(central, e.name);
    central.insert(central.end(), z64.begin(), z64.end());
    put(central, e.extra);
  }
  const std::uint64_t cd_offset = out.size() - base;
  out.insert(out.end(), central.begin(), central.end());
  const std::uint64_t count = entries_.size();
  if (zip64) {
    const std::uint64_t rec = out.size() - base;
    put32(out, 0x06064B50);
    put64(out, 44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, count);
    put64(out, count);
    put64(out, central.size());
    put64(out, cd_offset);
    put32(out, 0x07064B50);
    put32(out, 0);
    put64(out, rec);
    put32(out, 1);
  }
  put32(out, 0x06054B50);
  put16(out, 0);
  put16(out, 0);
  put16(out, zip64 ? 0xFFFF : static_cast<std::uint32_t>(count));
  put16(out, zip64 ? 0xFFFF : static_cast<std::uint32_t>(count));
  put32(out, zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(central.size()));
  put32(out, zip64 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(cd_offset));
  put16(out, static_cast<std::uint32_t>(comment_.size()));
  put(out, comment_);
  return out;
}

std::string ZipWriter::finish_string() const {
  const ZipBytes b = finish();
  return std::string(b.begin(), b.end());
}

}  // namespace test_support
