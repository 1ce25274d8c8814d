#include "fonts/predefined_cmap.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "fonts/bcmap_files.h"
#include "fonts/bcmap_fixture.h"

namespace morvath {
namespace {

using testing::BcmapBytes;
using testing::BcmapFolder;

constexpr std::uint64_t cap = std::uint64_t{1} << 27;

std::string b(std::initializer_list<int> bytes) { return testing::bytes_of(bytes); }

std::string ucs2_file(std::uint16_t code, char letter) {
  return BcmapBytes().tag(4, 1).num(1).num(code).raw(b({0, letter})).str();
}

TEST(BcmapFiles, PlainNames) {
  struct Case {
    std::string name;
    bool plain;
  } cases[] = {{"Adobe-Japan1-UCS2.bcmap", true}, {"", false},          {"a/b", false},
               {"..", false},                     {"../../x.bcmap", false}, {"a\\b", false},
               {std::string("a\0b", 3), false},   {"x..y", false},      {".hidden", true}};
  for (const auto& c : cases) EXPECT_EQ(is_plain_bcmap_name(c.name), c.plain) << c.name;
}

TEST(BcmapFiles, ReadsOnlyRegularFilesWithinTheCap) {
  BcmapFolder folder;
  folder.write("Small.bcmap", "12345");
  EXPECT_EQ(read_bcmap_file("Small.bcmap", 5), kolvex::Bytes({'1', '2', '3', '4', '5'}));
  EXPECT_FALSE(read_bcmap_file("Small.bcmap", 4));
  EXPECT_FALSE(read_bcmap_file("Missing.bcmap", cap));

  // A FIFO must not block the read; a directory is not a file.
  ASSERT_EQ(::mkfifo((folder.path() / "Fifo.bcmap").c_str(), 0600), 0);
  EXPECT_FALSE(read_bcmap_file("Fifo.bcmap", cap));
  std::filesystem::create_directory(folder.path() / "Dir.bcmap");
  EXPECT_FALSE(read_bcmap_file("Dir.bcmap", cap));

  // A name climbing out of the folder reads nothing, even where a file waits.
  std::filesystem::create_directory(folder.path() / "inner");
  ::setenv("PDF_MORVATH_BCMAPS_DIR", (folder.path() / "inner").c_str(), 1);
  EXPECT_FALSE(read_bcmap_file("../Small.bcmap", cap));
  EXPECT_FALSE(read_bcmap_file("..", cap));
  EXPECT_FALSE(read_bcmap_file("", cap));
}

TEST(BcmapFiles, TheVariableWinsWhenItNamesADirectory) {
  BcmapFolder folder;
  EXPECT_EQ(bcmap_folder(), folder.path().string());
  // An existing directory lacking the file: nothing, wherever else it is.
  EXPECT_FALSE(read_bcmap_file("Adobe-Japan1-UCS2.bcmap", cap));
  // A variable naming no directory falls back to the build's folder (or none).
  ::setenv("PDF_MORVATH_BCMAPS_DIR", (folder.path() / "absent").c_str(), 1);
  EXPECT_NE(bcmap_folder(), (folder.path() / "absent").string());
}

TEST(NamedUcs2CMap, LoadsAndChains) {
  BcmapFolder folder;
  folder.write("A-UCS2.bcmap", BcmapBytes().usecmap("B-UCS2").tag(4, 1).num(1).num(1).raw(b({0, 'a'})).str());
  folder.write("B-UCS2.bcmap", BcmapBytes().usecmap("C-UCS2").tag(4, 1).num(2).num(1).raw(b({0, 'X'}))
                                   .num(2).raw(b({0, 'b'})).str());
  folder.write("C-UCS2.bcmap", ucs2_file(3, 'c'));
  folder.write("Empty-UCS2.bcmap", b({0}));
  folder.write("Bad-UCS2.bcmap", b({0, 0x81}));
  folder.write("Loop-UCS2.bcmap", BcmapBytes().usecmap("Loop2-UCS2").tag(4, 1).num(1).num(1).raw(b({0, 'l'})).str());
  folder.write("Loop2-UCS2.bcmap", BcmapBytes().usecmap("Loop-UCS2").tag(4, 1).num(1).num(2).raw(b({0, 'm'})).str());
  folder.write("Self-UCS2.bcmap", BcmapBytes().usecmap("Self-UCS2").tag(4, 1).num(1).num(1).raw(b({0, 's'})).str());
  folder.write("OverEmpty-UCS2.bcmap", BcmapBytes().usecmap("Empty-UCS2").tag(4, 1).num(1).num(1).raw(b({0, 'o'})).str());
  folder.write("Plain-H.bcmap", ucs2_file(1, 'p'));

  const auto chained = load_named_ucs2_cmap("A-UCS2", cap);
  ASSERT_TRUE(chained);
  EXPECT_EQ(cmap_lookup(*chained, 1), "a");
  EXPECT_EQ(cmap_lookup(*chained, 2), "b");
  EXPECT_EQ(cmap_lookup(*chained, 3), "c");
  EXPECT_EQ(chained->code_width, 2);

  const auto loop = load_named_ucs2_cmap("Loop-UCS2", cap);
  ASSERT_TRUE(loop);
  EXPECT_EQ(cmap_lookup(*loop, 1), "l");
  EXPECT_EQ(cmap_lookup(*loop, 2), "m");
  EXPECT_EQ(cmap_lookup(load_named_ucs2_cmap("Self-UCS2", cap).value(), 1), "s");
  EXPECT_EQ(load_named_ucs2_cmap("OverEmpty-UCS2", cap)->size(), 1u);

  for (const char* name : {"Empty-UCS2", "Bad-UCS2", "Missing-UCS2", "Plain-H", "", "UCS2"})
    EXPECT_FALSE(load_named_ucs2_cmap(name, cap)) << name;
}

TEST(PredefinedCMap, Records) {
  BcmapFolder folder;
  folder.write("Seq-H.bcmap", BcmapBytes().tag(2, 0, true).num(3).num(5).num(100).num(9).num(101).num(9).num(102).str());
  folder.write("Range-H.bcmap", BcmapBytes().tag(3, 1).num(3).num(0xFFFE).num(3).num(1).num(0x20).num(3).num(0xFFFE)
                                    .num(0x40).num(0).num(7).str());
  folder.write("Wide-H.bcmap", BcmapBytes().tag(0, 3).num(1).num(0).num(0xFFFFFFFF).num(0).tag(2, 0).num(1).num(1).num(2).str());
  folder.write("One.bcmap", b({0}));
  folder.write("Empty.bcmap", "");
  folder.write("Cut-H.bcmap", BcmapBytes().tag(2, 0).num(2).num(1).num(2).str());
  folder.write("Skip-H.bcmap", BcmapBytes().tag(4, 0).num(1).num(1).num(2).num(3).tag(6, 0).num(1).num(1).num(2).num(3)
                                   .tag(2, 1).num(1).num(0x8140).num(633).str());

  const auto seq = load_predefined_cmap("Seq-H", cap);
  ASSERT_TRUE(seq);
  EXPECT_EQ(seq->code_to_cid.get(5), 100);
  EXPECT_EQ(seq->code_to_cid.get(6), 101);
  EXPECT_EQ(seq->code_to_cid.get(7), 102);
  EXPECT_EQ(seq->code_to_cid.get(9), std::nullopt);
  EXPECT_EQ(seq->code_width, 1);
  EXPECT_FALSE(seq->identity);

  const auto range = load_predefined_cmap("Range-H", cap);
  ASSERT_TRUE(range);
  EXPECT_EQ(range->code_to_cid.get(0xFFFE), std::nullopt);  // wraps to end 1: nothing
  EXPECT_EQ(range->code_to_cid.get(0x20), 0xFFFE);
  EXPECT_EQ(range->code_to_cid.get(0x21), 0xFFFF);
  EXPECT_EQ(range->code_to_cid.get(0x23), 0xFFFF);
  EXPECT_EQ(range->code_to_cid.get(0x24), std::nullopt);
  EXPECT_EQ(range->code_to_cid.get(0x40), 7);
  EXPECT_EQ(range->code_width, 2);

  const auto wide = load_predefined_cmap("Wide-H", cap);
  ASSERT_TRUE(wide);
  EXPECT_EQ(wide->code_width, 4);
  EXPECT_EQ(wide->code_to_cid.get(1), 2);

  const auto one = load_predefined_cmap("One", cap);
  ASSERT_TRUE(one);
  EXPECT_TRUE(one->code_to_cid.empty());
  EXPECT_EQ(one->code_width, 1);

  const auto skip = load_predefined_cmap("Skip-H", cap);
  ASSERT_TRUE(skip);
  EXPECT_EQ(skip->code_to_cid.size(), 1u);
  EXPECT_EQ(skip->code_to_cid.get(0x8140), 633);

  EXPECT_FALSE(load_predefined_cmap("Empty", cap));
  EXPECT_FALSE(load_predefined_cmap("Cut-H", cap));
  EXPECT_FALSE(load_predefined_cmap("Missing-H", cap));
  EXPECT_FALSE(load_predefined_cmap("../Seq-H", cap));
}

TEST(PredefinedCMap, UsecmapChainsAndLoops) {
  BcmapFolder folder;
  folder.write("Base-H.bcmap", BcmapBytes().tag(3, 1).num(1).num(0x100).num(0xFF).num(1).str());
  folder.write("Mid-V.bcmap", BcmapBytes().usecmap("Base-H").tag(2, 1).num(1).num(0x101).num(900).str());
  folder.write("Top-V.bcmap", BcmapBytes().usecmap("Mid-V").tag(2, 0).num(1).num(0x05).num(7).str());
  folder.write("Ring1.bcmap", BcmapBytes().usecmap("Ring2").tag(2, 0).num(1).num(1).num(11).str());
  folder.write("Ring2.bcmap", BcmapBytes().usecmap("Ring1").tag(2, 0).num(2).num(1).num(21).num(2).num(22).str());
  folder.write("Dangling.bcmap", BcmapBytes().usecmap("Nowhere").tag(2, 0).num(1).num(1).num(3).str());

  const auto top = load_predefined_cmap("Top-V", cap);
  ASSERT_TRUE(top);
  EXPECT_EQ(top->code_to_cid.get(0x100), 1);
  EXPECT_EQ(top->code_to_cid.get(0x101), 900);
  EXPECT_EQ(top->code_to_cid.get(0x102), 3);
  EXPECT_EQ(top->code_to_cid.get(0x05), 7);
  EXPECT_EQ(top->code_width, 2);

  const auto ring = load_predefined_cmap("Ring1", cap);
  ASSERT_TRUE(ring);
  EXPECT_EQ(ring->code_to_cid.get(1), 11);
  EXPECT_EQ(ring->code_to_cid.get(2), 22);

  const auto dangling = load_predefined_cmap("Dangling", cap);
  ASSERT_TRUE(dangling);
  EXPECT_EQ(dangling->code_to_cid.size(), 1u);
}

TEST(PredefinedCMap, HugeRangeCountsAreCheap) {
  BcmapFolder folder;
  BcmapBytes many;
  many.tag(3, 1).num(20000);
  for (int i = 0; i < 20000; ++i) many.num(0).num(0xFFFF).num(static_cast<std::uint64_t>(i));
  folder.write("Many-H.bcmap", many.str());
  const auto map = load_predefined_cmap("Many-H", cap);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->code_to_cid.size(), 65536u);
  EXPECT_EQ(map->code_to_cid.get(0), 19999);
}

}  // namespace
}  // namespace morvath
