#include "extract/radix_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "base/numeric.h"
#include "extract/layout/packed_keys.h"

namespace morvath {
namespace {

struct Keyed {
  std::uint64_t key;
  std::uint32_t at;
};

std::vector<Keyed> in_position_order(const std::vector<std::uint64_t>& keys) {
  std::vector<Keyed> v;
  for (std::uint32_t i = 0; i < keys.size(); ++i) v.push_back({keys[i], i});
  return v;
}

// Integer keys of the shapes the sort meets: ties, runs, keys that differ
// in one byte only (the other passes skipped), and full 64-bit keys.
TEST(StableRadixSort, GivesTheOrderOfAStableSort) {
  std::mt19937_64 rng(5);
  const auto random_keys = [&](std::size_t n, std::uint64_t distinct, int shift) {
    std::vector<std::uint64_t> k(n);
    for (std::uint64_t& x : k) x = (rng() % distinct) << shift;
    return k;
  };
  std::vector<std::uint64_t> rising, falling;
  for (std::uint64_t i = 0; i < 3000; ++i) rising.push_back(i / 4 * 0x0101010101ull);
  falling.assign(rising.rbegin(), rising.rend());
  std::vector<std::uint64_t> wide(2000);
  for (std::uint64_t& x : wide) x = rng();
  wide[3] = 0;
  wide[9] = ~std::uint64_t{0};
  struct Case {
    std::string name;
    std::vector<std::uint64_t> keys;
  } cases[] = {
      {"empty", {}},
      {"one", {7}},
      {"two, falling", {9, 3}},
      {"small, ties", {2, 1, 2, 1, 0, 2, 1}},
      {"already sorted", rising},
      {"reversed, with runs of equal keys", falling},
      {"all equal", std::vector<std::uint64_t>(1000, 0xABCDEF)},
      {"many ties", random_keys(5000, 30, 0)},
      {"top byte only", random_keys(3000, 200, 56)},
      {"middle bytes", random_keys(3000, 1 << 20, 20)},
      {"full width", wide},
  };
  for (const Case& c : cases) {
    std::vector<Keyed> expected = in_position_order(c.keys);
    std::stable_sort(expected.begin(), expected.end(), [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
    std::vector<Keyed> got = in_position_order(c.keys);
    std::vector<Keyed> scratch;
    stable_radix_sort(std::span<Keyed>(got), scratch, [](const Keyed& k) { return k.key; });
    ASSERT_EQ(got.size(), expected.size()) << c.name;
    for (std::size_t k = 0; k < got.size(); ++k) ASSERT_EQ(got[k].at, expected[k].at) << c.name << " at " << k;
  }
}

// The scratch space is the caller's: a longer one left from an earlier
// sort is reused as it is.
TEST(StableRadixSort, ReusesALongerScratch) {
  std::vector<Keyed> scratch(5000, Keyed{1, 1});
  std::vector<Keyed> v = in_position_order({5, 3, 5, 1, 3, 0x500, 0x300});
  stable_radix_sort(std::span<Keyed>(v), scratch, [](const Keyed& k) { return k.key; });
  const std::uint32_t expected[] = {3, 1, 4, 0, 2, 6, 5};
  ASSERT_EQ(v.size(), std::size(expected));
  for (std::size_t k = 0; k < v.size(); ++k) EXPECT_EQ(v[k].at, expected[k]) << k;
  EXPECT_EQ(scratch.size(), 5000u);
}

// Float coordinates as the layout packs them: under the total order
// (-NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN), alone, and two in one
// word with the first descending and its two zeros one value.
TEST(StableRadixSort, FloatKeysSortUnderTheTotalOrder) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float odd[] = {0.0f, -0.0f, inf, -inf, nan, -nan, std::bit_cast<float>(0x7FC00123u),
                       std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
                       std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
  std::mt19937 rng(3);
  struct Point {
    float x, y;
    std::uint32_t at;
  };
  for (const std::size_t n : {std::size_t{12}, std::size_t{300}, std::size_t{20000}}) {
    std::vector<Point> points(n);
    for (std::uint32_t i = 0; i < n; ++i) {
      const auto pick = [&] {
        return rng() % 4 == 0 ? odd[rng() % std::size(odd)] : static_cast<float>(rng() % 60) * 0.5f - 10;
      };
      points[i] = {pick(), pick(), i};
    }
    const auto check = [&](const char* name, auto key, auto less) {
      std::vector<Point> expected = points;
      std::stable_sort(expected.begin(), expected.end(), less);
      std::vector<Point> got = points;
      std::vector<Point> scratch;
      stable_radix_sort(std::span<Point>(got), scratch, key);
      for (std::size_t k = 0; k < n; ++k) ASSERT_EQ(got[k].at, expected[k].at) << name << ' ' << n << " at " << k;
    };
    check("x", [](const Point& p) { return ordered_key(p.x); },
          [](const Point& a, const Point& b) { return kolvex::TotalLess{}(a.x, b.x); });
    check("y down, x up",
          [](const Point& p) { return std::uint64_t{~ordered_key(p.y + 0.0f)} << 32 | ordered_key(p.x); },
          [](const Point& a, const Point& b) {
            const float ay = a.y + 0.0f, by = b.y + 0.0f;
            if (kolvex::total_order_key(ay) != kolvex::total_order_key(by)) return kolvex::TotalLess{}(by, ay);
            return kolvex::TotalLess{}(a.x, b.x);
          });
  }
}

// Records permuted through their sorted keys land where a stable sort puts
// them, below and above the size where the keys are sorted by radix.
TEST(SortPackedKeys, PermutedRecordsTakeAStableOrder) {
  std::mt19937 rng(9);
  struct Record {
    std::uint32_t key;
    std::uint32_t at;
    double payload;
  };
  for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{100}, std::size_t{255}, std::size_t{256},
                              std::size_t{10000}}) {
    std::vector<Record> records(n);
    for (std::uint32_t i = 0; i < n; ++i) records[i] = {static_cast<std::uint32_t>(rng() % 50), i, static_cast<double>(i) * 1.5};
    std::vector<Record> expected = records;
    std::stable_sort(expected.begin(), expected.end(), [](const Record& a, const Record& b) { return a.key < b.key; });
    std::vector<Record> got = records;
    std::vector<PackedKey> keys;
    for (std::size_t i = 0; i < n; ++i) keys.push_back({got[i].key, i});
    sort_packed_keys(keys);
    permute_to_sources(got, [&](std::size_t p) -> std::size_t& { return keys[p].at; });
    for (std::size_t k = 0; k < n; ++k) {
      ASSERT_EQ(got[k].at, expected[k].at) << n << " at " << k;
      ASSERT_EQ(got[k].payload, expected[k].payload) << n << " at " << k;
    }
  }
}

}  // namespace
}  // namespace morvath
