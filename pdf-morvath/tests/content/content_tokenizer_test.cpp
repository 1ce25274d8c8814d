#include "content/content_tokenizer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/content_comments.h"

namespace morvath::content {
namespace {

std::uint64_t count(const std::string& s) { return count_operators(kolvex::as_bytes(s)); }

std::string repeat(const std::string& piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

TEST(ContentPrescan, CountsOperatorsAsTheLimitCountsThem) {
  struct Case {
    const char* name;
    std::string content;
    std::uint64_t expected;
  } cases[] = {
      {"empty", "", 0},
      {"values are not operators", "true false null 1 -2.5 .5 /Name [1 2] <<>> <414243>", 0},
      {"string with escaped and nested parentheses", "(a \\) b (c) Tj d) Tj", 1},
      {"digits end a keyword", "d0", 1},
      {"d0 then more", "1 0 d0 q Q", 3},
      {"inline image data skipped", "q BI /W 1 ID abc Tj x EI Q", 3},
      {"BI followed directly by a name is lexed as content", "BI/W 1 ID abc EI", 4},
      {"comment to the end", "q % Tj Tj", 1},
      {"comment ends at the line end", "q % Tj\nQ", 2},
      {"unterminated hex ends the scan", "q <41 Tj Tj", 1},
      {"keywords with quotes and stars", "T* ' \" f* W*", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(count(c.content), c.expected) << c.name;
}

TEST(ContentPrescan, RefusesPastOneMillionOperators) {
  const std::string exactly = repeat("n\n", 1'000'000);
  TokenizeOutcome ok = tokenize_content(kolvex::as_bytes(exactly));
  ASSERT_EQ(ok.kind, TokenizeOutcome::Kind::Operations);
  EXPECT_EQ(ok.operations.size(), 1'000'000U);
  const std::string more = exactly + "n";
  EXPECT_EQ(tokenize_content(kolvex::as_bytes(more)).kind, TokenizeOutcome::Kind::TooManyOperators);
  // Values never count.
  EXPECT_EQ(tokenize_content(kolvex::as_bytes(repeat("true false null ", 700'000))).kind,
            TokenizeOutcome::Kind::Operations);
}

// A TJ number may cut its array only below the least cut and after a
// string since the last cut: those are counted, not every element.
TEST(ContentPrescan, CountsTheCutsTjArraysMayMake) {
  struct Case {
    const char* name;
    std::string content;
    std::uint64_t expected;
  } cases[] = {
      {"gaps after strings", "[(a)-9999(b)-321<63>-400] TJ", 3},
      {"kerning is no cut", "[(a)-320(b)-100(c)120(d)] TJ", 0},
      {"a gap without a string before it", "[-9999 -9999(a)-9999 -9999] TJ", 1},
      {"real numbers", "[(a)-320.5(b)-319.9] TJ", 1},
      {"outside arrays", "(a) -9999 Tj", 0},
      {"an operator ends the array", "[(a) Tj -9999] TJ", 0},
      {"strings in parentheses stay strings", "[(a [-9999] b)-5] TJ", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(scan_content(kolvex::as_bytes(c.content)).tj_cuts, c.expected) << c.name;
}

// One TJ array cut into more items than a page may hold is refused before
// its operands are built; one cut exactly that often is parsed.
TEST(ContentPrescan, RefusesPastTheItemsOfAPage) {
  const std::string exactly = "[" + repeat("(a)-9999", max_page_items) + "] TJ";
  const TokenizeOutcome ok = tokenize_content(kolvex::as_bytes(exactly));
  ASSERT_EQ(ok.kind, TokenizeOutcome::Kind::Operations);
  EXPECT_EQ(ok.operations.size(), 1U);
  const std::string more = "[" + repeat("(a)-9999", max_page_items + 1) + "] TJ";
  EXPECT_EQ(tokenize_content(kolvex::as_bytes(more)).kind, TokenizeOutcome::Kind::TooManyItems);
  // Past both limits the operator limit rules: the page is one without content.
  EXPECT_EQ(tokenize_content(kolvex::as_bytes(more + repeat(" n", max_content_operators))).kind,
            TokenizeOutcome::Kind::TooManyOperators);
  // Elements that cut nothing are no items.
  const std::string kerned = "[" + repeat("(a)-9", max_page_items + 1) + "] TJ";
  EXPECT_EQ(tokenize_content(kolvex::as_bytes(kerned)).kind, TokenizeOutcome::Kind::Operations);
}

// Data up to twice the limit skips the pre-scan: the densest operators
// there are still within the limit, and one byte more is counted again.
TEST(ContentPrescan, OperatorLimitAtTwiceItsBytes) {
  for (const std::string pair : {"q ", "q[", "q(", "q/", "q1", "q<", "q]"}) {
    const std::string dense = repeat(pair, max_content_operators);
    for (const std::string& content : {dense, dense + "q"}) {
      const auto data = kolvex::as_bytes(content);
      const bool over = count_operators(data) > max_content_operators;
      const TokenizeOutcome got = tokenize_content(data);
      EXPECT_EQ(got.kind, over ? TokenizeOutcome::Kind::TooManyOperators : TokenizeOutcome::Kind::Operations)
          << pair << " " << content.size();
      if (content.size() <= 2 * max_content_operators) { EXPECT_FALSE(over) << pair; }
    }
  }
}

TEST(ContentPrescan, ManyInlineImagesWithoutEndStayLinear) {
  const std::string content = repeat("BI /W 1 ID xx\n", 100'000);
  // Without an EI the scan goes on after BI: BI, ID and the data count.
  EXPECT_EQ(count(content), 300'000U);
  const OperationList list = parse_content(kolvex::as_bytes(content));
  EXPECT_EQ(list.size(), 1U);
}

// Renders an operation list as text, for compact expectations.
std::string render_operand(const OperationList& list, const Operand& o) {
  switch (o.kind) {
    case OperandKind::Null: return "null";
    case OperandKind::Boolean: return o.boolean ? "true" : "false";
    case OperandKind::Integer: return std::to_string(o.integer);
    case OperandKind::Real: {
      std::string s = std::to_string(o.real);
      return "r" + s.substr(0, s.find_last_not_of('0') + 1);
    }
    case OperandKind::Name: return "/" + std::string(list.bytes(o));
    case OperandKind::String: return "(" + std::string(list.bytes(o)) + ")";
    case OperandKind::Array:
    case OperandKind::Dictionary: {
      std::string s = o.kind == OperandKind::Array ? "[" : "<<";
      for (std::uint32_t i = 0; i < o.count; ++i) {
        if (i) s += " ";
        s += render_operand(list, list.children(o)[i]);
      }
      return s + (o.kind == OperandKind::Array ? "]" : ">>");
    }
  }
  return "?";
}

std::string render_list(const OperationList& list);

// The parse of `content`; a list that keeps the data, whose strings stay
// views of it, must read the same.
std::string render(const std::string& content) {
  const std::string out = render_list(parse_content(kolvex::as_bytes(content)));
  const auto* first = reinterpret_cast<const std::uint8_t*>(content.data());
  TokenizeOutcome kept = tokenize_content(kolvex::Bytes(first, first + content.size()));
  if (kept.kind == TokenizeOutcome::Kind::Operations) {
    EXPECT_EQ(render_list(kept.operations), out) << content.substr(0, 80);
  }
  return out;
}

TEST(ContentParser, ReadsOperandsTolerantly) {
  struct Case {
    const char* name;
    std::string content;
    std::string expected;
  } cases[] = {
      {"numbers", "1 -2 +3 4.5 -.5 6. 0 0 cm", "1 -2 3 r4.5 r-0.5 r6. 0 0 cm;"},
      {"huge integer becomes a real", "1" + std::string(40, '0') + " w", "rinf w;"},
      {"literal escapes", "(a\\(b\\)\\n\\101\\\\\\q) Tj", "(a(b)\nA\\q) Tj;"},
      {"escaped line end is dropped", "(ab\\\ncd) Tj", "(abcd) Tj;"},
      {"nested parentheses", "(a(b)c) Tj", "(a(b)c) Tj;"},
      {"hex strings, odd digit padded", "<41 42 4> Tj", "(AB@) Tj;"},
      {"names with hex escapes", "/A#42C Tf", "/ABC Tf;"},
      {"arrays nest", "[(a) -120 [1 2]] TJ", "[(a) -120 [1 2]] TJ;"},
      {"dictionaries keep name keys", "/P <</MCID 3 /ActualText (x) 5 6>> BDC", "/P <</MCID 3 /ActualText (x)>> BDC;"},
      {"booleans and null", "true false null d0", "true false null d0;"},
      {"bad token drops operands", "1 2 ) 3 Td", "3 Td;"},
      {"bad number drops operands", "1 1.2.3 4 w", "4 w;"},
      {"integers at the edges", "-0 007 123456789012345 1234567890123456 9223372036854775807 w",
       "0 7 123456789012345 1234567890123456 9223372036854775807 w;"},
      {"signs and points alone are bad numbers", "1 - 2 . 3 +-5 4 --5 5 w", "5 w;"},
      {"letters end no number", "1 12abc 2 1.5e3 3 w", "3 w;"},
      {"stray close of a dictionary", "1 >> 2 w", "2 w;"},
      {"operator inside an array ends it", "[(a) Tj (b) Tj", "Tj;(b) Tj;"},
      {"unterminated string", "q (abc", "q;"},
      {"unterminated array", "q [1 2", "q;"},
      {"comments", "q % Q\n Q", "q;Q;"},
      {"inline image skipped to EI", "q BI /W 1 /H 1 ID \x01 EI\xffQ EI Q", "q;BI;Q;"},
      {"inline image at the end", "BI /W 1 ID data EI", "BI;"},
      {"inline image without EI runs to the end", "BI /W 1 ID data Q", "BI;"},
  };
  for (const Case& c : cases) EXPECT_EQ(render(c.content), c.expected) << c.name;
}

// Literal strings are copied in runs between parentheses and backslashes;
// stops found ahead for one string must not mislead the next.
TEST(ContentParser, LiteralStringsCopiedInRuns) {
  const std::string a(300'000, 'a');
  const std::string b(300'000, 'b');
  struct Case {
    const char* name;
    std::string content;
    std::string expected;
  } cases[] = {
      {"parenthesis right after the opening", "(()) Tj", "(()) Tj;"},
      {"escape right after the opening", "(\\(x) Tj", "((x) Tj;"},
      {"escaped parenthesis before a later string's", "(a\\(b) Tj (c(d)e) Tj", "(a(b) Tj;(c(d)e) Tj;"},
      {"escaped backslash then a closing parenthesis", "(a\\\\) (b) Tj", "(a\\) (b) Tj;"},
      {"backslash as the last byte", "q (ab\\", "q;"},
      {"backslash before the closing parenthesis at the end", "(ab\\)", ""},
      {"octal escapes between runs", "(x\\101y\\7z) Tj", "(xAy\az) Tj;"},
      {"no parenthesis or backslash after the string", "(abc) Tj 1 2 Td", "(abc) Tj;1 2 Td;"},
      {"parentheses only inside a later hex string", "(a) Tj <28> Tj", "(a) Tj;(() Tj;"},
      {"comment then string", "% (x\n(y) Tj", "(y) Tj;"},
      {"long runs around an escape", "(" + a + "\\)" + b + ") Tj", "(" + a + ")" + b + ") Tj;"},
      {"long nested string", "(" + a + "(" + b + ")) Tj", "(" + a + "(" + b + ")) Tj;"},
      {"long unterminated string", "q (" + a, "q;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render(c.content), c.expected) << c.name;
    // The pre-scan reads strings the same way: it counts the operators the parse finds.
    const auto data = kolvex::as_bytes(c.content);
    EXPECT_EQ(count_operators(data), parse_content(data).size()) << c.name;
  }
}

// Runs of white space are passed over eight bytes at a time while they
// repeat one byte; what ends a run must still be read.
TEST(ContentParser, WhiteRunsPassedInBulk) {
  struct Case {
    const char* name;
    std::string content;
    std::string expected;
  } cases[] = {
      {"spaces then newlines then tabs", "q" + std::string(100, ' ') + "\n\n\n" + std::string(17, '\t') + "Q", "q;Q;"},
      {"a run to the end of the data", "q" + std::string(64, ' '), "q;"},
      {"zero bytes", std::string(33, '\0') + "1 w" + std::string(9, '\0'), "1 w;"},
      {"a run ending in a string", std::string(16, ' ') + "(a) Tj", "(a) Tj;"},
      {"a run ending one byte into a word", std::string(15, ' ') + "q" + std::string(8, ' ') + "Q", "q;Q;"},
      {"mixed white bytes", std::string(40, ' ') + "\r\n\f" + std::string(40, '\r') + "12 Tz", "12 Tz;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render(c.content), c.expected) << c.name;
    const auto data = kolvex::as_bytes(c.content);
    EXPECT_EQ(count_operators(data), parse_content(data).size()) << c.name;
  }
}

TEST(ContentPrescan, StringsHideOperators) {
  struct Case {
    const char* name;
    std::string content;
    std::uint64_t expected;
  } cases[] = {
      {"escaped closing parenthesis", "(a\\) Tj) Tj", 1},
      {"nested parentheses", "(a (Tj) Tj) Tj", 1},
      {"escaped backslash ends the string", "(a\\\\) Tj (b) Tj", 2},
      {"escaped opening parenthesis", "(a\\( Tj) Tj", 1},
      {"string after a string with an escape", "(\\)) Tj (\\() Tj q", 3},
      {"unterminated after an escape", "q (a\\) Tj", 1},
      {"backslash as the last byte", "q (a\\", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(count(c.content), c.expected) << c.name;
}

std::string render_list(const OperationList& list) {
  std::string out;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Operation& op = list[i];
    for (std::uint32_t k = 0; k < op.operand_count; ++k) out += render_operand(list, list.operand(op, k)) + " ";
    out += std::string(list.name(op)) + ";";
  }
  return out;
}

// The pre-scan's counts only size the list: under- or over-estimates, and
// containers opened again after closing, give the same operations.
TEST(ContentParser, SizingFromThePrescanChangesNothing) {
  struct Case {
    const char* name;
    std::string content;
    std::string expected;
  } cases[] = {
      {"arrays one after another", "[(a) 1 [2]] TJ [(b)] TJ [] TJ", "[(a) 1 [2]] TJ;[(b)] TJ;[] TJ;"},
      {"dictionary then array at the same depth", "/P <</K [1 2]>> BDC [3] TJ",
       "/P <</K [1 2]>> BDC;[3] TJ;"},
      {"bad token inside a container, then a fresh one", "[1 ) [2] TJ", "[2] TJ;"},
      {"operator ends open containers, the next opens again", "[[1 Tj [4 5] TJ", "Tj;[4 5] TJ;"},
      {"keywords the pre-scan does not count", "1 @x 2 w", "1 @x;2 w;"},
      {"numbers the pre-scan splits", "1.2.3 4 w", "4 w;"},
      {"hex and literal strings", "<4142> (c\\051d) Tj", "(AB) (c)d) Tj;"},
  };
  for (const Case& c : cases) {
    const auto data = kolvex::as_bytes(c.content);
    EXPECT_EQ(render_list(parse_content(data)), c.expected) << c.name;
    EXPECT_EQ(render_list(parse_content(data, scan_content(data))), c.expected) << c.name;
    ContentCounts wrong;
    wrong.operators = 1'000'000'000;
    wrong.operands = 1'000'000'000;
    wrong.text_bytes = 1'000'000'000;
    EXPECT_EQ(render_list(parse_content(data, wrong)), c.expected) << c.name;
  }
}

// Lists built one after another in the storage of the one before, growing
// and shrinking: each reads as it does parsed alone.
TEST(ContentParser, ListsBuiltInSpentStorage) {
  const std::vector<std::string> contents = {
      "BT /F1 12 Tf (a) Tj ET",
      repeat("[(ab) -50 (c\\051d) [1 [2]]] TJ /P <</MCID 4 /K [1 2]>> BDC <4142> Tj EMC 1 2 3 4 re f\n", 3000),
      "q (abc",
      "",
      repeat("1 0 0 1 0 0 cm /Im1 Do BI /W 1 ID x EI Q\n", 500),
      repeat("(x) Tj\n", 20'000),
      "1 2 ) 3 Td",
  };
  TokenizeOutcome last;
  for (std::size_t round = 0; round < 2; ++round) {
    for (const std::string& content : contents) {
      const auto data = kolvex::as_bytes(content);
      TokenizeOutcome next = tokenize_content(data, std::move(last.operations));
      ASSERT_EQ(next.kind, TokenizeOutcome::Kind::Operations);
      EXPECT_EQ(render_list(next.operations), render_list(parse_content(data))) << content.substr(0, 40);
      last = std::move(next);
    }
  }
  // Past the operator limit: no list, whatever storage it was offered.
  const std::string many = repeat("q ", max_content_operators + 1);
  EXPECT_EQ(tokenize_content(kolvex::as_bytes(many), std::move(last.operations)).kind,
            TokenizeOutcome::Kind::TooManyOperators);
}

TEST(ContentPrescan, EstimatesCoverTheParse) {
  const std::string content = "/F1 12 Tf [(ab) -50 (cd)] TJ <414243> Tj /P <</MCID 0>> BDC EMC true null 1 2 re";
  const auto data = kolvex::as_bytes(content);
  const ContentCounts counts = scan_content(data);
  EXPECT_EQ(counts.operators, count_operators(data));
  EXPECT_EQ(counts.operators, 6U);
  // Every operand lands in the pool once, containers included.
  EXPECT_GE(counts.operands, 15U);
  EXPECT_GE(counts.text_bytes, std::string_view("F1TfabcdTJABCTjPMCIDBDCEMCre").size());
}

TEST(ContentParser, DeepNestingIsIterative) {
  const std::string content = std::string(200'000, '[') + "1" + std::string(200'000, ']') + " TJ";
  const OperationList list = parse_content(kolvex::as_bytes(content));
  ASSERT_EQ(list.size(), 1U);
  EXPECT_EQ(list[0].operand_count, 1U);
}

TEST(ContentComments, RemovedOutsideStrings) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  } cases[] = {
      {"no comment", "q Q", "q Q"},
      {"comment after an operator", "(50%) Tj % note\nQ", "(50%) Tj  \nQ"},
      {"escaped parenthesis keeps the string open", "(a\\) %b) Tj", "(a\\) %b) Tj"},
      {"dictionary opener stays in hex mode", "<</A %x>> %y\r", "<</A %x>>  \r"},
      {"comment at the end", "q %", "q  "},
      {"hex string", "<25> % c", "<25>  "},
  };
  for (const Case& c : cases) EXPECT_EQ(strip_content_comments(c.in), c.out) << c.name;
}

}  // namespace
}  // namespace morvath::content
