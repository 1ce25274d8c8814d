#pragma once
// What the seed-writing tests share: the write with its checks, and the
// documents LibreOffice made for the tests, read from the source tree.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/fuzz_seeds.h"

namespace morvath::testing {

inline void write_seeds(const char* target, const NamedSeeds& seeds) {
  if (!fuzz_seeds_wanted()) GTEST_SKIP() << "KOLVEX_FUZZ_SEEDS not set";
  EXPECT_GE(seeds.size(), 5u) << target;
  EXPECT_EQ(write_fuzz_seeds(target, seeds), std::vector<std::string>{}) << target;
}

// Small documents of real office output: a list broken over a page, and
// three tables of text.
inline NamedSeeds office_document_seeds() {
  NamedSeeds out;
  for (const char* name : {"list_break.pdf", "three_tables.pdf", "lots_untagged.pdf"}) {
    std::ifstream in(std::string(KOLVEX_SOURCE_DIR) + "/pdf-morvath/tests/markdown/fixtures/" + name, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_FALSE(bytes.empty()) << name;
    out.emplace_back(std::string("office_") + name, std::move(bytes));
  }
  return out;
}

inline NamedSeeds joined(NamedSeeds a, const NamedSeeds& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace morvath::testing
