// Presentations saved by LibreOffice Impress from fixtures/source, converted
// end to end through the format switch; they also seed the fuzzers.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "containers/cfb/cfb_stream.h"
#include "containers/cfb/compound_file.h"
#include "containers/officeart/pictures.h"
#include "convert.h"
#include "support/fuzz_seeds.h"

namespace {

// Reads a fixture relative to the formats test directory under KOLVEX_SOURCE_DIR. A missing file
// fails the expectation and yields no bytes.
std::vector<std::uint8_t> fixture(const std::string& path) {
  std::ifstream in(std::string(KOLVEX_SOURCE_DIR) + "/converter/tests/formats/" + path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A gzip member written with -n: a 10-byte header, raw Deflate, 8 bytes.
std::vector<std::uint8_t> gunzip(const std::vector<std::uint8_t>& gz) {
  // Fewer than 18 bytes cannot hold both the header and the trailer, so nothing is returned.
  if (gz.size() < 18) return {};
  // Skips the 10-byte header and drops the 8-byte trailer without checking it. Inflated output is
  // capped at 1 << 24 bytes, which is 16 MiB.
  auto out = converter::inflate_raw_capped(std::span<const std::uint8_t>(gz).subspan(10, gz.size() - 18), 1 << 24);
  EXPECT_TRUE(out);
  return out ? *out : std::vector<std::uint8_t>{};
}

// The binary conversion carries no links, numbering or table, and nothing from the Figures slide
// but its heading. The table cells come out as separate paragraphs.
constexpr const char* binary_markdown =
    "## Quarterly Review\n\n- Revenue grew\n\n  - Mostly abroad\n\n- Costs **fell** and *slowly*\n\n"
    "See the figures slide and the report.\n\n> Speaker reminder about revenue\n\n## Numbered steps\n\n"
    "- Collect data\n\n  - Check sources\n\n- Write summary\n\nRegion\n\nSales\n\nNorth\n\n120\n\nSouth\n\n95\n\n"
    "## Figures\n\n## Hidden backup\n\nOnly for questions\n";

// The package conversion keeps the internal link as an anchor to slide-3 and the external link. It
// also keeps numbered steps with a lettered sub-item, and both tables, the chart's with an empty
// first header cell.
constexpr const char* package_markdown =
    "## Quarterly Review\n\n- Revenue grew\n\n  - Mostly abroad\n\n- Costs **fell** and *slowly*\n\n"
    "See the [figures slide](#slide-3) and [the report](https://example.com/report).\n\n"
    "> Speaker reminder about revenue\n\n## Numbered steps\n\n1. Collect data\n\n   - a) Check sources\n\n"
    "2. Write summary\n\n| Region | Sales |\n| --- | --- |\n| North | 120 |\n| South | 95 |\n\n"
    "<a id=\"slide-3\"></a>\n\n## Figures\n\nRed square\n\n|  | Units |\n| --- | --- |\n| Apples | 7 |\n"
    "| Pears | 3 |\n\n## Hidden backup\n\nOnly for questions\n";

TEST(PresentationFixtures, LibreOfficeFilesConvert) {
  const struct {
    const char* path;
    bool gzipped;
    converter::DocumentFormat format;
    const char* markdown;
  } cases[] = {
      {"ppt/fixtures/features.ppt.gz", true, converter::DocumentFormat::Ppt, binary_markdown},
      {"pptx/fixtures/features.pptx", false, converter::DocumentFormat::Pptx, package_markdown},
      {"pptx/fixtures/features.pptm", false, converter::DocumentFormat::Pptx, package_markdown},
      {"pptx/fixtures/features.ppsx", false, converter::DocumentFormat::Pptx, package_markdown},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes = fixture(c.path);
    if (c.gzipped) bytes = gunzip(bytes);
    auto md = converter::to_markdown_bytes(bytes, c.format);
    ASSERT_TRUE(md) << c.path << ": " << md.error().debug_string();
    EXPECT_EQ(*md, c.markdown) << c.path;
    if (c.format == converter::DocumentFormat::Pptx) {
      // substr(14) drops the "pptx/fixtures/" prefix, leaving the file name, such as
      // features.pptm, as the seed name.
      converter::testing::write_fuzz_seed("pptx", std::string(c.path).substr(14), bytes);
    } else if (auto file = converter::CompoundFile::open(bytes)) {
      if (auto stream = converter::read_cfb_stream(*file, "PowerPoint Document")) {
        converter::testing::write_fuzz_seed("ppt", "features", *stream);
      }
    }
  }
}

}  // namespace
