// Streams whose records overlap or name one thing many times, and the
// older record layout of PowerPoint 95.

#include <gtest/gtest.h>

#include <string>

#include "conversion_limits.h"
#include "formats/ppt/reader.h"
#include "model/output_budget.h"
#include "ppt_test_util.h"
#include "support/hostile_slides.h"

namespace {

using namespace ppt_test;

// Records read again past their budget: the limit named is the reading
// one, not the output's.
void expect_read_limit(const Bytes& file) {
  auto doc = read(file);
  ASSERT_FALSE(doc);
  const auto* limit = doc.error().get_if<converter::errors::ResourceLimit>();
  ASSERT_NE(limit, nullptr) << doc.error().debug_string();
  EXPECT_EQ(limit->limit, converter::limits::name::max_read_bytes);
  EXPECT_TRUE(limit->detail.starts_with("records read pass ")) << limit->detail;
}

TEST(PptHostile, OneMasterNamedManyTimesStylesTheSlide) {
  Stream s;
  const std::uint32_t master = s.add(main_master(1, true, true));
  const std::uint32_t slide = s.add(container(1006, {slide_atom(7), text_header(1), text_chars(u"styled")}));
  std::vector<Bytes> masters(1000, slide_persist(1, 7));
  const std::uint32_t doc =
      s.add(container(1000, {container(4080, {slide_persist(2, 256)}, 0), container(4080, masters, 1)}));
  const std::uint32_t dir = s.add(persist_directory({{1, {master, slide, doc}}}));
  const std::uint32_t edit = s.add(user_edit(0, dir, 3));
  EXPECT_EQ(markdown(ppt_file(s.bytes, current_user(edit))), "- **styled**\n");
}

// Each master reads every style atom after it: read as often as named, the
// atoms meet the reading budget long before the styles fill the memory.
TEST(PptHostile, OverlappingMastersMeetTheReadingBudget) {
  expect_read_limit(test_support::make_ppt_overlapping_masters(3000));
}

// Every slide ends in the same blank text: nothing reaches the output, but
// reading it again for each slide is bounded all the same.
TEST(PptHostile, OverlappingSlidesMeetTheReadingBudget) {
  expect_read_limit(test_support::make_ppt_overlapping_slides(400, 120000, u' '));
}

// Slides are charged as they are made and the assembly adds the rest: the
// budget ends where one charge of the whole document would.
TEST(PptHostile, SlidesChargedAsMadeAddUpToTheDocument) {
  Deck deck;
  deck.slides = {{256, {text_header(4), text_chars(u"first")}, 0, {text_header(0), text_chars(u"One")}},
                 {257, {text_header(4), text_chars(u"second")}, 0, {}}};
  deck.notes = {{257, {text_header(4), text_chars(u"about two")}}, {999, {text_header(4), text_chars(u"orphan")}}};
  BuiltDeck built = build_deck(deck);
  converter::OutputBudget budget(converter::OutputBudget::unlimited);
  auto doc = converter::read_ppt(ppt_file(built.stream, current_user(built.edit_offset)), budget);
  ASSERT_TRUE(doc);
  EXPECT_EQ(budget.used(), converter::blocks_output_bytes(doc->blocks));
}

// PowerPoint 95 wrote its containers without the mark later versions set,
// and a Current User stream that is no record: a length and the user name.
Bytes powerpoint95_stream(bool marked) {
  auto document_container = [&](std::uint16_t type, const std::vector<Bytes>& children) {
    if (marked) return container(type, children);
    Bytes payload;
    for (const Bytes& c : children) payload.insert(payload.end(), c.begin(), c.end());
    return atom(type, payload);
  };
  Bytes stream = document_container(1000, {atom(1001, Bytes(40, 0)), atom(1002, {})});
  for (const char16_t* text : {u"First slide", u"Second slide"}) {
    const Bytes slide = document_container(1006, {atom(1007, Bytes(16, 0)), text_header(0), text_chars(text)});
    stream.insert(stream.end(), slide.begin(), slide.end());
  }
  return stream;
}

// The same deck in records of 16-byte headers: the type and length of later
// versions, then a record number and flags.
Bytes powerpoint95_sixteen_byte_stream() {
  std::uint32_t number = 0;
  auto record = [&](std::uint16_t type, bool container, const std::vector<Bytes>& children) {
    Bytes payload;
    for (const Bytes& c : children) payload.insert(payload.end(), c.begin(), c.end());
    Bytes r = {static_cast<std::uint8_t>(container ? 0x0F : 0x00), 0, static_cast<std::uint8_t>(type & 0xFF),
               static_cast<std::uint8_t>(type >> 8)};
    for (std::uint32_t v : {static_cast<std::uint32_t>(payload.size()), ++number, std::uint32_t{0x10000}}) {
      const Bytes b = u32le(v);
      r.insert(r.end(), b.begin(), b.end());
    }
    r.insert(r.end(), payload.begin(), payload.end());
    return r;
  };
  auto chars = [&](std::u16string_view text) {
    Bytes b;
    for (char16_t c : text) b.push_back(static_cast<std::uint8_t>(c & 0xFF)), b.push_back(static_cast<std::uint8_t>(c >> 8));
    return record(4000, false, {b});
  };
  Bytes stream = record(1000, true, {record(1001, false, {Bytes(40, 0)}), record(1002, false, {})});
  for (const char16_t* text : {u"First slide", u"Second slide"}) {
    const Bytes slide = record(1006, true, {record(1007, false, {Bytes(16, 0)}), record(3999, false, {Bytes(4, 0)}),
                                            chars(text)});
    stream.insert(stream.end(), slide.begin(), slide.end());
  }
  return stream;
}

Bytes powerpoint95_current_user() {
  const std::string user = "Presenter";
  Bytes current = u32le(static_cast<std::uint32_t>(user.size()));
  current.insert(current.end(), user.begin(), user.end());
  return current;
}

TEST(PptHostile, PowerPoint95IsUnsupported) {
  const struct {
    const char* what;
    Bytes file;
  } cases[] = {
      {"as written", ppt_file(powerpoint95_stream(false), powerpoint95_current_user())},
      {"without its Current User", ppt_file(powerpoint95_stream(false), std::nullopt)},
      {"with marked containers", ppt_file(powerpoint95_stream(true), powerpoint95_current_user())},
      {"in 16-byte headers", ppt_file(powerpoint95_sixteen_byte_stream(), powerpoint95_current_user())},
      {"in 16-byte headers without its Current User", ppt_file(powerpoint95_sixteen_byte_stream(), std::nullopt)},
  };
  for (const auto& c : cases) {
    auto doc = read(c.file);
    ASSERT_FALSE(doc) << c.what;
    const auto* unsupported = doc.error().get_if<converter::errors::Unsupported>();
    ASSERT_NE(unsupported, nullptr) << c.what << ": " << doc.error().debug_string();
    EXPECT_NE(unsupported->message.find("PowerPoint 95"), std::string::npos) << unsupported->message;
  }
  // Marked containers and no Current User: a later version's stream, walked.
  EXPECT_EQ(markdown(ppt_file(powerpoint95_stream(true), std::nullopt)), "## First slide\n\n## Second slide\n");
}

}  // namespace
