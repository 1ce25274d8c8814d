#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "convert.h"
#include "front/csv_markdown.h"
#include "formats/csv/csv_decode.h"
#include "formats/csv/csv_records.h"
#include "formats/csv/reader.h"
#include "model/output_budget.h"
#include "render/markdown/render_markdown.h"
#include "support/fuzz_seeds.h"

namespace {

using converter::as_bytes;
using Records = std::vector<std::vector<std::string>>;

Records read_all(std::string_view text, char sep) {
  converter::CsvRecordReader reader(text, sep);
  Records out;
  std::vector<std::string> fields;
  while (reader.next(fields)) out.push_back(fields);
  return out;
}

TEST(CsvRecords, QuotingAndLineEnds) {
  struct Case {
    const char* what;
    std::string text;
    char sep;
    Records expected;
  } cases[] = {
      {"plain", "a,b\n1,2\n", ',', {{"a", "b"}, {"1", "2"}}},
      {"CR, LF and CR LF", "a\rb\nc\r\nd", ',', {{"a"}, {"b"}, {"c"}, {"d"}}},
      {"blank lines give no record", "a\n\n\r\n\nb\n", ',', {{"a"}, {"b"}}},
      {"quoted separator and line end", "\"x,y\",\"1\n2\"\n", ',', {{"x,y", "1\n2"}}},
      {"doubled quote", "\"say \"\"hi\"\"\",z", ',', {{"say \"hi\"", "z"}}},
      {"quote inside unquoted field is literal", "ab\"c,d", ',', {{"ab\"c", "d"}}},
      {"text after a closing quote", "\"ab\"cd,e", ',', {{"abcd", "e"}}},
      {"unterminated quote runs to the end", "\"abc,def\nghi", ',', {{"abc,def\nghi"}}},
      {"empty fields", ",,\n", ',', {{"", "", ""}}},
      {"trailing separator at the end", "a,", ',', {{"a", ""}}},
      {"no trimming", " a ; b ", ';', {{" a ", " b "}}},
      {"empty quoted field", "\"\",x", ',', {{"", "x"}}},
      {"other separators are text", "a;b,c|d", '|', {{"a;b,c", "d"}}},
      {"nothing", "", ',', {}},
  };
  for (const auto& c : cases) EXPECT_EQ(read_all(c.text, c.sep), c.expected) << c.what;
}

TEST(CsvDelimiter, ChoosesByModalFieldCount) {
  struct Case {
    const char* what;
    std::string text;
    char expected;
  } cases[] = {
      {"semicolons", "a;b;c\n1;2;3\n", ';'},
      {"quoted comma", "a,b\n1,\"x,y\"\n", ','},
      {"one field per line", "a\nb\nc\n", ','},
      {"tabs beat commas on field count", "a,b\tc\td\ne,f\tg\th\n", '\t'},
      {"comma kept on a tie", "a,b;c\n", ','},
      {"pipes", "a|b\n1|2\n", '|'},
      {"ragged rows", "a;b;c\n1;2;3\n1;2;3;4\n", ';'},
      // Twenty records are sampled: the comma lines below them do not count.
      {"only the first twenty records",
       [] {
         std::string s;
         for (int i = 0; i < 20; ++i) s += "a;b\n";
         for (int i = 0; i < 30; ++i) s += "a,b,c\n";
         return s;
       }(),
       ';'},
      {"empty", "", ','},
  };
  for (const auto& c : cases) EXPECT_EQ(converter::choose_csv_delimiter(c.text), c.expected) << c.what;
}

TEST(CsvDecode, MarksUtf8AndWindows1252) {
  struct Case {
    const char* what;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"utf-8", "caf\xC3\xA9", "caf\xC3\xA9"},
      {"utf-8 with mark", "\xEF\xBB\xBF" "a,b", "a,b"},
      {"utf-16 le", std::string("\xFF\xFE" "a\0,\0\xE9\0", 8), "a,\xC3\xA9"},
      {"utf-16 be", std::string("\xFE\xFF\0a\0,\x4E\x2D", 8), "a,\xE4\xB8\xAD"},
      {"utf-16 odd byte", std::string("\xFF\xFE" "a\0b", 5), "a\xEF\xBF\xBD"},
      {"windows-1252", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"windows-1252 after a utf-8 mark", "\xEF\xBB\xBF" "\x93q\x94", "\xE2\x80\x9Cq\xE2\x80\x9D"},
      {"second utf-8 mark", "\xEF\xBB\xBF\xEF\xBB\xBF" "a\xFF", "a\xEF\xBF\xBD"},
      {"utf-16 mark after a utf-8 mark", std::string("\xEF\xBB\xBF\xFF\xFE" "a\0", 7), "a"},
  };
  for (const auto& c : cases) EXPECT_EQ(converter::decode_csv_text(as_bytes(c.bytes)), c.expected) << c.what;
}

const converter::Table& only_table(const converter::Document& doc) {
  EXPECT_EQ(doc.blocks.size(), 1u);
  return std::get<converter::Table>(doc.blocks.at(0));
}

std::string cell_text(const converter::TableCell& cell) {
  const auto& p = std::get<converter::Paragraph>(cell.content.at(0));
  return std::get<converter::Text>(p.content.at(0)).text;
}

TEST(ParseCsv, BuildsOneTable) {
  auto doc = converter::read_csv(as_bytes("name,age\nAnn,31\nBob\nCid,50\n"));
  ASSERT_TRUE(doc);
  const auto& t = only_table(*doc);
  ASSERT_EQ(t.rows.size(), 4u);
  EXPECT_EQ(t.rows[2].size(), 1u);
  EXPECT_EQ(cell_text(t.rows[3][0]), "Cid");
  EXPECT_EQ(t.header_rows, 1u);

  auto numbers = converter::read_csv(as_bytes("2019,2020\n5,7\n"));
  ASSERT_TRUE(numbers);
  EXPECT_EQ(only_table(*numbers).header_rows, 0u);

  auto empty = converter::read_csv(as_bytes(""));
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->blocks.empty());

  const auto cell = converter::csv_field_to_cell("");
  EXPECT_EQ(cell.col_span, 1u);
  EXPECT_EQ(cell.row_span, 1u);
  EXPECT_EQ(cell_text(cell), "");
}

// Through the document model each cell is charged to the output budget,
// the one limit that can end a delimited file.
TEST(ParseCsv, CellsAreChargedToTheOutputBudget) {
  converter::OutputBudget budget(1000);
  auto doc = converter::read_csv(as_bytes(std::string(2000, ',')), budget);
  ASSERT_FALSE(doc);
  const auto* limit = doc.error().get_if<converter::errors::ResourceLimit>();
  ASSERT_NE(limit, nullptr) << doc.error().debug_string();
  EXPECT_EQ(limit->limit, "max_output_bytes");
}

std::string utf16le(std::string_view ascii, bool bom) {
  std::string out = bom ? std::string("\xFF\xFE") : std::string();
  for (char c : ascii) out += c, out += '\0';
  return out;
}

std::string utf16be(std::string_view ascii) {
  std::string out("\xFE\xFF");
  for (char c : ascii) out += '\0', out += c;
  return out;
}

TEST(CsvToMarkdown, EncodingsAndSeparators) {
  const std::string expected = "| City | Population |\n| --- | --- |\n| Paris | 2100000 |\n| Rome | 2800000 |";
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"utf-8", "City,Population\nParis,2100000\nRome,2800000\n"},
      {"utf-8 with mark", "\xEF\xBB\xBF" "City,Population\r\nParis,2100000\r\nRome,2800000\r\n"},
      {"utf-16 le", utf16le("City\tPopulation\r\nParis\t2100000\r\nRome\t2800000\r\n", true)},
      {"utf-16 be", utf16be("City;Population\nParis;2100000\nRome;2800000")},
      {"pipes", "City|Population\nParis|2100000\nRome|2800000\n"},
      {"quoted", "\"City\",\"Population\"\n\"Paris\",2100000\n\"Rome\",\"2800000\"\n"},
  };
  for (const auto& c : cases) {
    converter::testing::write_fuzz_seed("csv", c.what, c.bytes);
    auto md = converter::to_markdown_bytes(as_bytes(c.bytes), converter::DocumentFormat::Csv);
    ASSERT_TRUE(md) << c.what << ": " << md.error().debug_string();
    EXPECT_EQ(*md, expected + "\n") << c.what;
  }
}

TEST(CsvToMarkdown, Windows1252AndEscaping) {
  auto md = converter::to_markdown_bytes(as_bytes("Stadt;Preis\nK\xF6ln;5 \x80\na|b;\"x;y\"\n"),
                                         converter::DocumentFormat::Csv);
  ASSERT_TRUE(md) << md.error().debug_string();
  EXPECT_EQ(*md, "| Stadt | Preis |\n| --- | --- |\n| K\xC3\xB6ln | 5 \xE2\x82\xAC |\n| a\\|b | x;y |\n");
}

// Delimited text goes to Markdown without the document model; every shape
// of table comes out as rendering read_csv's document writes it.
TEST(CsvToMarkdown, SameAsTheDocumentModel) {
  std::string long_rows;
  for (int i = 0; i < 60; ++i) long_rows += i == 50 ? ",\n" : "v" + std::to_string(i) + ",w\n";
  std::string blank_after_sample = "name,size\n";
  for (int i = 0; i < 49; ++i) blank_after_sample += "a" + std::to_string(i) + "," + std::to_string(i) + "\n";
  blank_after_sample += " , \n\t,\nz,1\n";
  std::string wide_ragged = std::string(5000, ',') + "x\n";
  for (int i = 0; i < 1000; ++i) wide_ragged += "a,b\n";
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"blank lines only", "\n\r\n\n"},
      {"blank fields only", " , \n\t,\n"},
      {"one row", "a,b,c\n"},
      {"header over numbers", "name,age\nAnn,31\nBob,40\n"},
      {"numbers only", "2019,2020\n5,7\n"},
      {"ragged", "a,b\n1\n1,2,3,4\n,,\n"},
      {"trailing blank records", "a,b\n1,2\n , \n,\n"},
      {"trailing no-break spaces", "a,b\n1,2\n\xC2\xA0,\xC2\xA0\n"},
      {"blank record inside", "a,b\n,\n1,2\n"},
      {"first column blank", ",b\n,2\n1,\n"},
      {"escapes", "*a*,b|c,`d`\n# e,[f](g),<h>\n_i_,\\j,&amp;\n"},
      {"quotes and line breaks", "\"a\"\"b\",\"c\nd\"\n\"  e  \",\"\n\n\"\n\"x\"y,z\n"},
      {"white space kept inside", "  a  ,\tb\t\n1 , 2\n"},
      {"long header text", std::string(70, 'h') + ",b\nx,y\n"},
      {"past the header sample", long_rows},
      {"blank rows after the sample", blank_after_sample},
      {"too wide to pad", wide_ragged},
      {"utf-16", utf16le("a\tb\r\n1\t2\r\n", true)},
      {"windows-1252", "K\xF6ln;5\nx;y\n"},
  };
  for (const auto& c : cases) {
    auto doc = converter::read_csv(as_bytes(c.bytes));
    ASSERT_TRUE(doc) << c.what;
    auto md = converter::to_markdown_bytes(as_bytes(c.bytes), converter::DocumentFormat::Csv);
    ASSERT_TRUE(md) << c.what << ": " << md.error().debug_string();
    EXPECT_EQ(*md, converter::render_markdown(*doc)) << c.what;
  }
}

// A file of more cells than a worksheet may span converts whole: only the
// output budget bounds delimited text.
TEST(CsvToMarkdown, MillionsOfCellsConvertWhole) {
  constexpr std::size_t rows = 2000001;
  std::string csv;
  csv.reserve(rows * 4);
  for (std::size_t i = 0; i < rows; ++i) csv += "1,2\n";
  auto md = converter::to_markdown_bytes(as_bytes(csv), converter::DocumentFormat::Csv);
  ASSERT_TRUE(md) << md.error().debug_string();
  EXPECT_EQ(static_cast<std::size_t>(std::count(md->begin(), md->end(), '\n')), rows + 2);
  EXPECT_TRUE(md->starts_with("|  |  |\n| --- | --- |\n| 1 | 2 |\n"));
  EXPECT_TRUE(md->ends_with("\n| 1 | 2 |\n"));
}

// Past the output budget the Markdown is refused, as the writer refuses it.
TEST(CsvToMarkdown, OutputBudgetEndsIt) {
  std::string row = std::string(200, 'x') + "," + std::string(200, 'y') + "\n";
  std::string csv;
  for (int i = 0; i < 1000; ++i) csv += row;
  converter::OutputBudget budget(10000);
  auto md = converter::csv_to_markdown(as_bytes(csv), budget);
  ASSERT_FALSE(md);
  auto doc = converter::read_csv(as_bytes(csv));
  ASSERT_TRUE(doc);
  converter::OutputBudget model_budget(10000);
  EXPECT_EQ(md.error(), converter::render_markdown(*doc, model_budget).error());
}

}  // namespace
