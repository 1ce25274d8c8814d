// Reading every entry of a ~100 MB package built in memory.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "package/package.h"

namespace {

void put16(std::vector<std::uint8_t>& o, std::uint32_t v) {
  o.push_back(static_cast<std::uint8_t>(v));
  o.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& o, std::uint32_t v) {
  put16(o, v & 0xFFFF);
  put16(o, v >> 16);
}

std::vector<std::uint8_t> deflate_raw(const std::string& data) {
  z_stream zs{};
  deflateInit2(&zs, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::vector<std::uint8_t> out(deflateBound(&zs, static_cast<uLong>(data.size())));
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  zs.avail_in = static_cast<uInt>(data.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(zs.total_out);
  deflateEnd(&zs);
  return out;
}

// XML-like entries of varied sizes (text compresses about 4:1), plus a few
// stored pictures of noise: about 100 MB of decompressed content.
struct Archive {
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> names;
  std::uint64_t content = 0;
};

Archive make_archive() {
  Archive a;
  std::vector<std::uint8_t> central;
  unsigned seed = 7;
  auto next = [&] { return seed = seed * 1664525 + 1013904223; };
  auto add = [&](std::string name, const std::string& data, bool deflated) {
    const auto crc = static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(data.data()), data.size()));
    std::vector<std::uint8_t> stored = deflated ? deflate_raw(data) : std::vector<std::uint8_t>(data.begin(), data.end());
    const auto offset = static_cast<std::uint32_t>(a.bytes.size());
    put32(a.bytes, 0x04034B50);
    put16(a.bytes, 20);
    put16(a.bytes, 0);
    put16(a.bytes, deflated ? 8 : 0);
    put32(a.bytes, 0);
    put32(a.bytes, crc);
    put32(a.bytes, static_cast<std::uint32_t>(stored.size()));
    put32(a.bytes, static_cast<std::uint32_t>(data.size()));
    put16(a.bytes, static_cast<std::uint32_t>(name.size()));
    put16(a.bytes, 0);
    a.bytes.insert(a.bytes.end(), name.begin(), name.end());
    a.bytes.insert(a.bytes.end(), stored.begin(), stored.end());
    put32(central, 0x02014B50);
    put16(central, 20);
    put16(central, 20);
    put16(central, 0);
    put16(central, deflated ? 8 : 0);
    put32(central, 0);
    put32(central, crc);
    put32(central, static_cast<std::uint32_t>(stored.size()));
    put32(central, static_cast<std::uint32_t>(data.size()));
    put16(central, static_cast<std::uint32_t>(name.size()));
    for (int i = 0; i < 4; ++i) put16(central, 0);
    put32(central, 0);
    put32(central, offset);
    central.insert(central.end(), name.begin(), name.end());
    a.names.push_back(std::move(name));
    a.content += data.size();
  };
  const char* words[] = {"<w:p>", "<w:r>", "<w:t>", "text", "converter", "</w:t>", "</w:r>", "</w:p>", " ", "data"};
  for (int i = 0; a.content < (95u << 20); ++i) {
    const std::size_t size = (i % 10 == 0) ? (8u << 20) : (64u << 10) + next() % (512u << 10);
    std::string text;
    text.reserve(size + 16);
    while (text.size() < size) {
      text += words[next() % std::size(words)];
      if (next() % 16 == 0) text += std::to_string(next());
    }
    add("word/part" + std::to_string(i) + ".xml", text, true);
  }
  for (int i = 0; i < 5; ++i) {
    std::string noise(1u << 20, '\0');
    for (auto& c : noise) c = static_cast<char>(next() >> 24);
    add("word/media/image" + std::to_string(i) + ".png", noise, false);
  }
  const auto cd_offset = static_cast<std::uint32_t>(a.bytes.size());
  a.bytes.insert(a.bytes.end(), central.begin(), central.end());
  put32(a.bytes, 0x06054B50);
  put32(a.bytes, 0);
  put16(a.bytes, static_cast<std::uint32_t>(a.names.size()));
  put16(a.bytes, static_cast<std::uint32_t>(a.names.size()));
  put32(a.bytes, static_cast<std::uint32_t>(central.size()));
  put32(a.bytes, cd_offset);
  put16(a.bytes, 0);
  return a;
}

void BM_ReadEveryEntry(benchmark::State& state) {
  const Archive archive = make_archive();
  for (auto _ : state) {
    auto package = converter::open_package(archive.bytes);
    if (!package) {
      state.SkipWithError(package.error().debug_string().c_str());
      return;
    }
    for (const auto& name : archive.names) {
      auto entry = converter::read_entry(*package, name);
      if (!entry || !*entry) {
        state.SkipWithError("entry not read");
        return;
      }
      benchmark::DoNotOptimize(entry);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * archive.content));
  state.counters["archive_MB"] = static_cast<double>(archive.bytes.size()) / 1e6;
  state.counters["content_MB"] = static_cast<double>(archive.content) / 1e6;
}
BENCHMARK(BM_ReadEveryEntry)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The same inflation through zlib alone, as the yardstick.
void BM_ZlibInflateOnly(benchmark::State& state) {
  const Archive archive = make_archive();
  auto package = converter::open_package(archive.bytes);
  std::vector<std::uint8_t> out(16u << 20);
  for (auto _ : state) {
    // Walk the local headers in order.
    std::size_t p = 0;
    while (p + 30 <= archive.bytes.size() && archive.bytes[p] == 'P' && archive.bytes[p + 2] == 3) {
      const std::uint8_t* h = archive.bytes.data() + p;
      const std::uint32_t csize = h[18] | (h[19] << 8) | (h[20] << 16) | (std::uint32_t{h[21]} << 24);
      const std::size_t data = p + 30 + (h[26] | (h[27] << 8)) + (h[28] | (h[29] << 8));
      if (h[8] == 8) {
        z_stream zs{};
        inflateInit2(&zs, -MAX_WBITS);
        zs.next_in = const_cast<Bytef*>(archive.bytes.data() + data);
        zs.avail_in = csize;
        zs.next_out = out.data();
        zs.avail_out = static_cast<uInt>(out.size());
        inflate(&zs, Z_FINISH);
        benchmark::DoNotOptimize(crc32_z(0, out.data(), zs.total_out));
        inflateEnd(&zs);
      }
      p = data + csize;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * archive.content));
}
BENCHMARK(BM_ZlibInflateOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
