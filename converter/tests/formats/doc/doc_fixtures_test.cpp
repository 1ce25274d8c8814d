// Documents written by hand as flat ODF (fixtures/source) and saved as
// Word 97-2003 by LibreOffice, converted end to end; they also seed the
// fuzz target.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "containers/cfb/cfb_stream.h"
#include "convert.h"
#include "doc_test_util.h"
#include "support/fuzz_seeds.h"

namespace doc_test {
namespace {

ByteVec fixture(const std::string& name) {
  std::ifstream in(std::string(KOLVEX_SOURCE_DIR) + "/converter/tests/formats/doc/fixtures/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  ByteVec bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // The fuzz target takes the three streams.
  if (auto file = open_compound_file(bytes)) {
    auto stream = [&](const char* s) { return read_cfb_stream(*file, s).value_or(Bytes{}); };
    converter::testing::write_fuzz_seed("doc", "lo-" + name,
                                        converter::testing::doc_fuzz_input(stream("WordDocument"), stream("1Table"),
                                                                           stream("Data")));
  }
  return bytes;
}

std::string markdown(const std::string& name) {
  const ByteVec bytes = fixture(name);
  auto md = to_markdown_bytes(bytes, DocumentFormat::Doc);
  EXPECT_TRUE(md) << name << (md ? "" : md.error().debug_string());
  return md ? *md : std::string();
}

TEST(DocFixtures, HeadingsEmphasisListsLinksNotesQuotes) {
  EXPECT_EQ(markdown("features.doc"),
            "# Introduction\n"
            "\n"
            "Plain, **bold**, *italic* and ~~struck~~ words with a [link here](https://example.com/page).\n"
            "\n"
            "**Style bold** run plain\n"
            "\n"
            "A note[^1] and an endnote[^2] here.\n"
            "\n"
            "## Lists\n"
            "\n"
            "1. First\n"
            "\n"
            "2. Second\n"
            "\n"
            "   - 2.1. Inner one\n"
            "   - 2.2. Inner two\n"
            "\n"
            "3. Third\n"
            "\n"
            "Between.\n"
            "\n"
            "7. Seventh\n"
            "\n"
            "- a) Alpha\n"
            "- b) Beta\n"
            "\n"
            "- Dot\n"
            "\n"
            "  - Ring\n"
            "\n"
            "> Quoted words.\n"
            "\n"
            "The end.\n"
            "\n"
            "[^1]: Footnote text.\n"
            "\n"
            "[^2]: Endnote text.\n");
}

TEST(DocFixtures, MergedAndNestedTables) {
  const ByteVec bytes = fixture("tables.doc");
  auto doc = read_bytes(bytes);
  ASSERT_TRUE(doc) << doc.error().debug_string();
  EXPECT_EQ(describe(doc->blocks),
            "P(Before.) T1[P(H1)|P(H2)|P(H3) / P(Wide){2x1}|^|P(Tall){1x2} / P(a)|P(b)|^] P(Between.) "
            "T0[P(Left)|P(Holder) P(in1) P(in2) / P(x)|P(y)] P(After.)");
}

TEST(DocFixtures, InlinePictures) {
  auto doc = read_bytes(fixture("pictures.doc"));
  ASSERT_TRUE(doc) << doc.error().debug_string();
  EXPECT_EQ(describe(doc->blocks), "P(A PNG img:0 here.) P(A JPEG img:1 there.) P(A metafile img:2 too.)");
  ASSERT_EQ(doc->assets.size(), 3u);
  const struct {
    const char* mime;
    const char* extension;
    std::size_t size;
    std::vector<std::uint8_t> head;
  } expected[] = {
      {"image/png", ".png", 74, {0x89, 'P', 'N', 'G'}},
      {"image/jpeg", ".jpg", 633, {0xFF, 0xD8, 0xFF}},
      {"image/emf", ".emf", 152, {0x01, 0x00, 0x00, 0x00, 0x6C, 0x00, 0x00, 0x00}},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    const Asset& a = doc->assets[i];
    EXPECT_EQ(a.mime, expected[i].mime);
    EXPECT_EQ(a.name.rfind("data/pic", 0), 0u) << a.name;
    EXPECT_TRUE(a.name.ends_with(expected[i].extension)) << a.name;
    ASSERT_EQ(a.data->size(), expected[i].size) << a.name;
    EXPECT_TRUE(std::equal(expected[i].head.begin(), expected[i].head.end(), a.data->begin())) << a.name;
  }
}

}  // namespace
}  // namespace doc_test
