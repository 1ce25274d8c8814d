// The stream preamble: user edits, the persist directory, the document's
// lists, masters, notes, encryption, pictures and the fallback walk.

#include <gtest/gtest.h>

#include <string>

#include "ppt_test_util.h"
#include "support/cfb_writer.h"
#include "support/fuzz_seeds.h"

namespace {

using namespace ppt_test;

// Builds the deck's stream, writes the stream plus the edit offset as a fuzz seed, and wraps the
// stream in a compound file whose Current User points at the last edit.
Bytes deck_file(const Deck& deck) {
  BuiltDeck built = build_deck(deck);
  // The fuzz target reads the edit offset from the seed's last four bytes.
  converter::testing::write_fuzz_seed("ppt", "deck-" + std::to_string(built.stream.size()),
                                      cat({built.stream, u32le(built.edit_offset)}));
  return ppt_file(built.stream, current_user(built.edit_offset));
}

// Text of header type 4. The tests below render it as a plain paragraph, while type 0 becomes a
// heading.
std::vector<Bytes> body(std::u16string_view text) { return {text_header(4), text_chars(text)}; }

TEST(PptPreamble, SlidesInListOrderWithTheirNotes) {
  Deck deck;
  deck.slides = {{256, body(u"first"), 0, {text_header(0), text_chars(u"One")}},
                 {257, body(u"second"), 0, {text_header(0), text_chars(u"Two")}}};
  deck.notes = {{999, body(u"orphan")}, {257, body(u"about two")}};
  // Text placed in the slide list after a slide's persist atom becomes that slide's heading. Each
  // slide's notes follow it as a quote, and notes whose slide_ref matches no slide (999) come
  // last, even though they are listed first.
  EXPECT_EQ(markdown(deck_file(deck)), "## One\n\nfirst\n\n## Two\n\nsecond\n\n> about two\n\n> orphan\n");
}

TEST(PptPreamble, MasterStylesGiveBulletsAndBold) {
  Deck deck;
  // Master 0x80000001 sets bullet and bold for text type 1, and master 7 turns bullets off without
  // setting bold. The third slide's own style runs, with no bullet and no bold, override its
  // master.
  deck.masters = {{0x80000001u, main_master(1, true, true)}, {7, main_master(1, false, std::nullopt)}};
  deck.slides = {{256, {text_header(1), text_chars(u"styled")}, 0x80000001u, {}},
                 {257, {text_header(1), text_chars(u"plain")}, 7, {}},
                 {258, {text_header(1), text_chars(u"own"), style_runs(4, false, false)}, 0x80000001u, {}}};
  EXPECT_EQ(markdown(deck_file(deck)), "- **styled**\n\nplain\n\nown\n");
}

TEST(PptPreamble, BoldTitleMasterGivesPlainHeading) {
  Deck deck;
  // A master that bolds text type 0 still yields a heading with no bold markers.
  deck.masters = {{5, main_master(0, std::nullopt, true)}};
  deck.slides = {{256, {text_header(0), text_chars(u"Title")}, 5, {}}};
  EXPECT_EQ(markdown(deck_file(deck)), "## Title\n");
}

TEST(PptPreamble, NewerEditRedirectsASlide) {
  Deck deck;
  deck.slides = {{256, body(u"old text"), 0, {}}};
  BuiltDeck built = build_deck(deck);
  // Appends to the stream built so far, so the earlier offsets stay valid.
  Stream s{built.stream};
  const std::uint32_t replacement = s.add(container(1006, {slide_atom(0), text_header(4), text_chars(u"new text")}));
  // With no masters, build_deck gives the first slide persist id 2, so this directory entry
  // replaces that slide's offset.
  const std::uint32_t dir = s.add(persist_directory({{2, {replacement}}}));
  // The newer atom is 16 bytes long: the document reference comes from the older one.
  const std::uint32_t edit = s.add(user_edit(built.edit_offset, dir, std::nullopt));
  // Only the replacement's text appears, because the newer directory wins for id 2.
  EXPECT_EQ(markdown(ppt_file(s.bytes, current_user(edit))), "new text\n");
}

TEST(PptPreamble, EditPointingAtItselfEndsTheChain) {
  Deck deck;
  deck.slides = {{256, body(u"kept"), 0, {}}};
  BuiltDeck built = build_deck(deck);
  // Rewrite offsetLastEdit of the only edit to its own offset.
  Bytes stream = built.stream;
  const Bytes self = u32le(built.edit_offset);
  // The edit's 8-byte record header plus two 4-byte fields puts offsetLastEdit at byte 16 of the
  // record, matching user_edit's payload layout.
  std::copy(self.begin(), self.end(), stream.begin() + built.edit_offset + 8 + 8);
  // Reading stops instead of following the loop, and the slide still comes through.
  EXPECT_EQ(markdown(ppt_file(stream, current_user(built.edit_offset))), "kept\n");
}

TEST(PptPreamble, EncryptionIsReported) {
  Deck deck;
  deck.slides = {{256, body(u"secret"), 0, {}}};
  BuiltDeck built = build_deck(deck);
  // A Current User token other than the default makes read fail with the Encrypted kind.
  auto by_token = read(ppt_file(built.stream, current_user(built.edit_offset, 0xF3D1C4DF)));
  ASSERT_FALSE(by_token);
  EXPECT_EQ(by_token.error().kind(), converter::ConvertError::Kind::Encrypted);

  // With the default token, a container of type 12052 added inside the slide also makes read
  // report Encrypted.
  deck.slides[0].records.push_back(container(12052, {atom(1, {0})}));
  BuiltDeck marked = build_deck(deck);
  auto by_container = read(ppt_file(marked.stream, current_user(marked.edit_offset)));
  ASSERT_FALSE(by_container);
  EXPECT_EQ(by_container.error().kind(), converter::ConvertError::Kind::Encrypted);
}

TEST(PptPreamble, WithoutCurrentUserTheWholeStreamIsWalked) {
  Deck deck;
  deck.slides = {{256, body(u"slide text"), 0, {}}};
  deck.notes = {{256, body(u"the notes")}};
  deck.masters = {{1, container(1016, {text_header(4), text_chars(u"master text")})}};
  BuiltDeck built = build_deck(deck);
  // Without Current User, the reader walks every record: slide and notes text appear, but the
  // master's text does not.
  EXPECT_EQ(markdown(ppt_file(built.stream, std::nullopt)), "slide text\n\n> the notes\n");
  // A stream too short to hold the edit offset counts as absent too.
  EXPECT_EQ(markdown(ppt_file(built.stream, Bytes(12, 0))), "slide text\n\n> the notes\n");
}

TEST(PptPreamble, DamagedStructureFallsBackToTheWalk) {
  Deck deck;
  deck.slides = {{256, body(u"text"), 0, {}}};
  BuiltDeck built = build_deck(deck);
  Stream s{built.stream};
  // A directory entry that claims more offsets than its atom holds.
  const std::uint32_t dir = s.add(atom(6002, cat({u32le(2 | (3u << 20)), u32le(0)})));
  const std::uint32_t edit = s.add(user_edit(0, dir, 1));
  // The broken preamble gives way to the record walk, which still finds the slide text.
  EXPECT_EQ(markdown(ppt_file(s.bytes, current_user(edit))), "text\n");
}

TEST(PptPreamble, ContainerErrors) {
  // 600 bytes of x are not a compound file, so the error is Malformed with no part named.
  auto not_ole = read(Bytes(600, 'x'));
  ASSERT_FALSE(not_ole);
  const auto* malformed = not_ole.error().get_if<converter::errors::Malformed>();
  ASSERT_NE(malformed, nullptr);
  EXPECT_FALSE(malformed->part);
  EXPECT_TRUE(malformed->detail.starts_with("not an OLE2 compound file: ")) << malformed->detail;

  converter::testing::CfbWriter writer;
  // A compound file with Current User but no PowerPoint Document stream reports that stream as the
  // missing part.
  writer.add_stream("Current User", current_user(0));
  auto no_stream = read(writer.build());
  ASSERT_FALSE(no_stream);
  EXPECT_EQ(no_stream.error(), converter::ConvertError::missing_part("PowerPoint Document"));
}

Bytes png_blip(std::uint8_t tag) {
  // After the 17 leading bytes, the data starts with the PNG signature and ends in the tag, so
  // each asset's bytes can be told apart.
  Bytes payload(17, tag);  // UID and tag byte
  const Bytes data = {0x89, 'P', 'N', 'G', tag};
  payload.insert(payload.end(), data.begin(), data.end());
  return atom(0xF01E, payload, 0x6E0);
}

Bytes fbse(const Bytes& blip) {
  // The entry's 36 header bytes are all zero, and the blip follows directly.
  Bytes payload(36, 0);  // cbName (byte 33) is 0
  payload.insert(payload.end(), blip.begin(), blip.end());
  return atom(0xF007, payload, 6);
}

TEST(PptPreamble, PicturesBecomeAssets) {
  Deck deck;
  deck.slides = {{256, body(u"pictures"), 0, {}}};
  BuiltDeck built = build_deck(deck);
  // The stream holds an entry wrapping picture 1, an unknown atom, a bare blip with tag 2, and an
  // entry wrapping picture 3. Names count every top-level record from 1 but skip the unknown atom
  // as an asset, giving 1, 3 and 4. The second asset carries the bare blip's data.
  const Bytes pictures = cat({fbse(png_blip(1)), atom(0x1234, {1, 2, 3}), png_blip(2), fbse(png_blip(3))});
  auto doc = read(ppt_file(built.stream, current_user(built.edit_offset), pictures));
  ASSERT_TRUE(doc);
  ASSERT_EQ(doc->assets.size(), 3u);
  EXPECT_EQ(doc->assets[0].name, "pictures/1.png");
  EXPECT_EQ(doc->assets[1].name, "pictures/3.png");
  EXPECT_EQ(doc->assets[2].name, "pictures/4.png");
  EXPECT_EQ(doc->assets[2].mime, "image/png");
  EXPECT_EQ(*doc->assets[1].data, (Bytes{0x89, 'P', 'N', 'G', 2}));

  // Without a Pictures stream there are no assets.
  auto without = read(ppt_file(built.stream, current_user(built.edit_offset)));
  ASSERT_TRUE(without);
  EXPECT_TRUE(without->assets.empty());
}

// One container named by every entry of the slide list is walked once: the
// record budget counts records, not the text they hold.
TEST(PptPreamble, OneContainerNamedManyTimesIsWalkedOnce) {
  Stream s;
  // 512 × 1024 UTF-16 units make about 1 MiB of text in one slide.
  const std::u16string big(512 * 1024, u'x');
  const std::uint32_t slide = s.add(container(1006, {slide_atom(0), text_header(4), text_chars(big)}));
  std::vector<Bytes> list;
  list.reserve(100000);
  // 100000 list entries all name persist id 2, the single slide.
  for (int i = 0; i < 100000; ++i) list.push_back(slide_persist(2, 256));
  const std::uint32_t doc = s.add(container(1000, {container(4080, list)}));
  // In this directory, persist id 1 is the document and id 2 is the slide.
  const std::uint32_t dir = s.add(persist_directory({{1, {doc, slide}}}));
  const std::uint32_t edit = s.add(user_edit(0, dir, 1));
  auto result = read(ppt_file(s.bytes, current_user(edit)));
  ASSERT_TRUE(result);
  // A single block results, so the slide is converted once, not once per entry.
  ASSERT_EQ(result->blocks.size(), 1u);
}

}  // namespace
