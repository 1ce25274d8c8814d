// Reading every entry of a ~100 MB package built in memory.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "containers/package/package.h"
#include "support/zip_writer.h"

namespace {

// XML-like entries of varied sizes (text compresses about 4:1), plus a few
// stored pictures of noise: about 100 MB of decompressed content.
struct Archive {
  std::vector<std::uint8_t> bytes;
  std::vector<std::string> names;
  std::uint64_t content = 0;
};

Archive make_archive() {
  Archive a;
  test_support::ZipWriter zip;
  unsigned seed = 7;
  auto next = [&] { return seed = seed * 1664525 + 1013904223; };
  auto add = [&](std::string name, std::string data, bool deflated) {
    a.names.push_back(name);
    a.content += data.size();
    zip.add(test_support::zip_entry(std::move(name), std::move(data), deflated));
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
    add("word/part" + std::to_string(i) + ".xml", std::move(text), true);
  }
  for (int i = 0; i < 5; ++i) {
    std::string noise(1u << 20, '\0');
    for (auto& c : noise) c = static_cast<char>(next() >> 24);
    add("word/media/image" + std::to_string(i) + ".png", std::move(noise), false);
  }
  a.bytes = zip.finish();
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
