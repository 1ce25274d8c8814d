/*
 * Checks sort_keyed against std::sort, and PositionSet against std::set. Each key is paired with
 * its position before sorting, and only the positions are compared afterwards. So the sorted keys
 * and the order among equal keys must both match the comparison sort. PositionSet is driven by
 * random inserts and erases, and its next and previous answers are checked after every step.
 */
#include "extract/sweep_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace morvath::passes {
namespace {

std::vector<KeyedIndex> in_index_order(const std::vector<double>& keys) {
  std::vector<KeyedIndex> v;
  for (std::uint32_t i = 0; i < keys.size(); ++i) v.emplace_back(keys[i], i);
  return v;
}

// Keys of the shapes the fast paths take (sorted, reversed with ties) and
// of the shapes the radix pass takes, with -0 beside +0 and infinities.
TEST(SortKeyed, GivesTheOrderOfAComparisonSort) {
  const double inf = std::numeric_limits<double>::infinity();
  std::mt19937 rng(7);
  const auto random_keys = [&](std::size_t n, int distinct) {
    std::vector<double> k(n);
    // rng() % distinct lies in 0..distinct-1, and subtracting distinct / 2 centres it on zero.
    // With distinct 40 the keys run from -15 to 14.25 in steps of 0.75, so 5000 of them repeat
    // often.
    for (double& x : k) x = static_cast<double>(static_cast<int>(rng() % static_cast<unsigned>(distinct)) - distinct / 2) * 0.75;
    return k;
  };
  std::vector<double> falling;
  // Integer division gives 200, then 199 three times, and so on down to 0 twice.
  for (int i = 600; i > 0; --i) falling.push_back(i / 3);  // runs of equal keys
  std::vector<double> rising(falling.rbegin(), falling.rend());
  std::vector<double> zeros;
  // -0.0 and 0.0 compare equal and must keep their index order, while -1e-300 sorts below both.
  for (int i = 0; i < 400; ++i) zeros.push_back(i % 3 == 0 ? -0.0 : (i % 3 == 1 ? 0.0 : -1e-300));
  std::vector<double> extremes = random_keys(700, 50);
  for (std::size_t i = 0; i < extremes.size(); i += 7) extremes[i] = (i % 2) ? inf : -inf;
  struct Case {
    std::string name;
    std::vector<double> keys;
  } cases[] = {
      {"empty", {}},
      {"one", {3}},
      {"small, ties", {2, 1, 2, 1, -0.0, 0.0, 1}},
      {"rising", rising},
      {"falling with runs", falling},
      {"signed zeros", zeros},
      {"random, many ties", random_keys(5000, 40)},
      {"random, few ties", random_keys(3000, 1 << 30)},
      {"infinities", extremes},
  };
  for (const Case& c : cases) {
    std::vector<KeyedIndex> expected = in_index_order(c.keys);
    std::sort(expected.begin(), expected.end());
    std::vector<KeyedIndex> got = in_index_order(c.keys);
    std::vector<KeyedIndex> scratch;
    sort_keyed(got, scratch);
    ASSERT_EQ(got.size(), expected.size()) << c.name;
    for (std::size_t k = 0; k < got.size(); ++k) ASSERT_EQ(got[k].second, expected[k].second) << c.name << " at " << k;
  }
}

// Inserts and erases against a std::set, over one, two and three levels of
// words, asking next and previous around every change.
TEST(PositionSet, NextAndPreviousMatchAnOrderedSet) {
  std::mt19937 rng(11);
  // The sizes sit on each side of 64 and of 4096, which is 64 times 64.
  for (const std::size_t size : {std::size_t{1}, std::size_t{63}, std::size_t{64}, std::size_t{65}, std::size_t{4096},
                                 std::size_t{4097}, std::size_t{300000}}) {
    PositionSet set(size);
    std::set<std::size_t> reference;
    const auto check = [&](std::size_t p) {
      // lower_bound finds the first member at or after p, so next(p) counts p itself while
      // previous(p) looks strictly below it.
      const auto after = reference.lower_bound(p);
      const std::size_t expected_next = after == reference.end() ? PositionSet::none : *after;
      const std::size_t expected_previous = after == reference.begin() ? PositionSet::none : *std::prev(after);
      ASSERT_EQ(set.next(p), expected_next) << size << " next " << p;
      ASSERT_EQ(set.previous(p), expected_previous) << size << " previous " << p;
    };
    for (int step = 0; step < 3000; ++step) {
      const std::size_t p = rng() % size;
      // Two steps in three insert; erase is called only on a position that is present.
      if (rng() % 3 != 0) {
        set.insert(p);
        reference.insert(p);
      } else if (reference.count(p)) {
        set.erase(p);
        reference.erase(p);
      }
      check(p);
      check(p + 1);
      // p + 1 and the random query can equal size, one past the last position, where next must
      // answer none.
      check(rng() % (size + 1));
    }
    check(0);
    check(size);
  }
}

}  // namespace
}  // namespace morvath::passes
