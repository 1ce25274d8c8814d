#include "reader/inflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using morvath::reader::Inflater;
using Status = Inflater::Status;

// Raw deflate data (no zlib header) from zlib at `level` and `strategy`,
// flushed fully every `flush_every` bytes when that is set.
std::string raw_deflate(const std::string& data, int level = 6, int strategy = Z_DEFAULT_STRATEGY,
                        std::size_t flush_every = 0) {
  z_stream z{};
  EXPECT_EQ(deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy), Z_OK);
  std::string out(deflateBound(&z, data.size()) + 64 + data.size() / 100, '\0');
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  std::size_t at = 0;
  do {
    const std::size_t n = flush_every ? std::min(flush_every, data.size() - at) : data.size() - at;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + at));
    z.avail_in = static_cast<uInt>(n);
    at += n;
    EXPECT_NE(deflate(&z, at == data.size() ? Z_FINISH : Z_FULL_FLUSH), Z_STREAM_ERROR);
  } while (at < data.size());
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

kolvex::ByteView view(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Inflates all of `data` in steps of `step` bytes, letting go of what each
// step has read, as a caller handing the output on would.
struct Inflated {
  Status status;
  std::string output;
  std::uint64_t consumed;
};
Inflated inflate_all(const std::string& data, std::uint64_t step = std::uint64_t{1} << 40) {
  Inflater inflater(view(data));
  Inflated r{Status::More, {}, 0};
  std::uint64_t taken = 0;
  for (;;) {
    r.status = inflater.run(taken + step);
    const kolvex::ByteView fresh = inflater.output_from(taken);
    r.output.append(reinterpret_cast<const char*>(fresh.data()), fresh.size());
    taken = inflater.produced();
    if (r.status != Status::More) break;
    inflater.discard_before(taken);
  }
  if (r.status == Status::End) r.consumed = inflater.consumed_bytes();
  return r;
}

std::string sample_text(std::size_t words, std::uint32_t seed) {
  std::string text;
  for (std::size_t i = 0; i < words; ++i) {
    seed = seed * 1103515245u + 12345u;
    text += "word" + std::to_string(seed >> 24) + (seed & 0x10000 ? "\n" : " ");
  }
  return text;
}

std::string noise(std::size_t size, std::uint32_t seed) {
  std::string s(size, '\0');
  for (char& c : s) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  return s;
}

// Whatever zlib writes, in every kind of block, comes back whole, with the
// input it took ending where the data ends; so in small steps too, with the
// output let go as it goes (matches then reach back into the kept window).
TEST(Inflater, InflatesWhatZlibWrites) {
  std::string runs;
  for (int i = 0; i < 3000; ++i) runs += std::string(static_cast<std::size_t>(i % 300 + 1), static_cast<char>('a' + i % 7));
  std::string periodic;
  for (int i = 0; i < 20000; ++i) periodic += "abcdefg"[i % (2 + i / 3000)];
  const std::string big = sample_text(600'000, 3) + noise(200'000, 9);
  struct Case {
    const char* name;
    std::string data;
    int level;
    int strategy;
    std::size_t flush_every;
  } cases[] = {
      {"empty", "", 6, Z_DEFAULT_STRATEGY, 0},
      {"one byte", "x", 6, Z_DEFAULT_STRATEGY, 0},
      {"text", sample_text(20'000, 1), 6, Z_DEFAULT_STRATEGY, 0},
      {"fixed codes", sample_text(20'000, 2), 6, Z_FIXED, 0},
      {"stored", noise(150'000, 4), 0, Z_DEFAULT_STRATEGY, 0},
      {"incompressible", noise(100'000, 5), 9, Z_DEFAULT_STRATEGY, 0},
      {"runs", runs, 9, Z_DEFAULT_STRATEGY, 0},
      {"run-length only", runs, 9, Z_RLE, 0},
      {"short periods", periodic, 9, Z_DEFAULT_STRATEGY, 0},
      {"literals only", sample_text(5'000, 6), 6, Z_HUFFMAN_ONLY, 0},
      {"flushed blocks", sample_text(20'000, 7), 6, Z_DEFAULT_STRATEGY, 777},
      {"megabytes", big, 6, Z_DEFAULT_STRATEGY, 0},
  };
  for (const Case& c : cases) {
    const std::string packed = raw_deflate(c.data, c.level, c.strategy, c.flush_every);
    for (const std::uint64_t step : {std::uint64_t{1} << 40, std::uint64_t{65536}, std::uint64_t{1000}}) {
      const Inflated r = inflate_all(packed + "tail", step);
      ASSERT_EQ(r.status, Status::End) << c.name << " step " << step;
      EXPECT_TRUE(r.output == c.data) << c.name << " step " << step;
      EXPECT_EQ(r.consumed, packed.size()) << c.name << " step " << step;
    }
  }
}

// Data zlib refuses faults, wherever it goes wrong; nothing it leaves out
// ends cleanly.
TEST(Inflater, FaultsWhereZlibRefuses) {
  const std::string packed = raw_deflate(sample_text(3'000, 11));
  struct Case {
    const char* name;
    std::string data;
  } cases[] = {
      // Final block of type 3.
      {"reserved block type", std::string("\x07", 1)},
      // Stored block whose length and complement disagree.
      {"stored lengths disagree", std::string("\x01\x05\x00\x00\x00hello", 10)},
      // Stored block longer than the data.
      {"stored block cut short", std::string("\x01\x05\x00\xFA\xFFhel", 8)},
      // Fixed codes: a match two back at the very start.
      {"distance before the start", std::string("\x03\x02\x00", 3)},
      // Dynamic header asking for 287 literal/length codes (HLIT 30).
      {"too many length codes", std::string("\xF5\x00\x00\x00", 4)},
      // Dynamic header asking for 31 distance codes (HDIST 30).
      {"too many distance codes", std::string("\x05\x1E\x00\x00", 4)},
      // Code length codes all zero: no code at all.
      {"empty code length code", std::string("\x05\x00\x00\x00\x00\x00\x00", 7)},
      {"cut in the middle", packed.substr(0, packed.size() / 2)},
      {"cut before the end", packed.substr(0, packed.size() - 1)},
      {"nothing", ""},
  };
  for (const Case& c : cases) {
    const Inflated r = inflate_all(c.data);
    EXPECT_EQ(r.status, Status::Fault) << c.name;
    // zlib refuses it too.
    z_stream z{};
    ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
    std::vector<unsigned char> out(1 << 20);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(c.data.data()));
    z.avail_in = static_cast<uInt>(c.data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_NE(inflate(&z, Z_FINISH), Z_STREAM_END) << c.name;
    inflateEnd(&z);
  }
}

}  // namespace
