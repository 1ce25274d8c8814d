#include <gtest/gtest.h>

#include "convert_error.h"
#include "conversion_limits.h"
#include "base/expected.h"

namespace {

using converter::ConvertError;

TEST(ConvertError, DebugForm) {
  EXPECT_EQ(converter::malformed_error_no_part("bad").debug_string(), R"(Malformed { part: None, detail: "bad" })");
  EXPECT_EQ(converter::malformed_error("word/document.xml", "say \"hi\"\n").debug_string(),
            R"(Malformed { part: Some("word/document.xml"), detail: "say \"hi\"\n" })");
  EXPECT_EQ(ConvertError::unsupported("x").debug_string(), R"(Unsupported("x"))");
  EXPECT_EQ(ConvertError::encrypted().debug_string(), "Encrypted");
  EXPECT_EQ(ConvertError::resource_limit(converter::limits::name::max_xml_depth, "element nesting exceeds 256")
                .debug_string(),
            R"(ResourceLimit { limit: "max_xml_depth", detail: "element nesting exceeds 256" })");
  EXPECT_EQ(ConvertError::missing_part("content.xml").debug_string(), R"(MissingPart { part: "content.xml" })");
  EXPECT_EQ(ConvertError::io(std::make_error_code(std::errc::no_such_file_or_directory)).debug_string(),
            R"(Io(Os { code: 2, message: "No such file or directory" }))");
}

TEST(ConvertError, LimitValues) {
  using namespace converter::limits;
  EXPECT_EQ(max_entry_bytes, 134217728u);
  EXPECT_EQ(max_total_bytes, 536870912u);
  EXPECT_EQ(max_expansion_text_bytes, 67108864u);
  EXPECT_EQ(max_asset_total_bytes, 134217728u);
  EXPECT_EQ(max_entry_count, 100000u);
  EXPECT_EQ(max_xml_nodes, 2000000u);
  EXPECT_EQ(max_xml_depth, 256u);
  EXPECT_EQ(max_expansion, 4000000u);
  EXPECT_EQ(max_grid_slots, 4000000u);
  EXPECT_EQ(max_page_items, 1000000u);
  EXPECT_EQ(max_records, 16000000u);
  EXPECT_EQ(max_record_depth, 64u);
}

converter::Result<int> half(int v) {
  if (v % 2) return converter::unexpected(ConvertError::malformed(std::nullopt, "odd"));
  return v / 2;
}

converter::Result<int> quarter(int v) {
  TRY_ASSIGN(int h, half(v));
  TRY_ASSIGN(int q, half(h));
  return q;
}

TEST(Expected, PropagatesErrors) {
  EXPECT_EQ(*quarter(8), 2);
  auto r = quarter(6);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().kind(), ConvertError::Kind::Malformed);
  converter::Result<void> ok;
  EXPECT_TRUE(ok);
}

}  // namespace
