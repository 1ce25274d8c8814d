/*
 * Builds PowerPoint binary streams byte by byte for tests: little-endian integers, record headers,
 * atoms, containers and the specific records a deck needs. build_deck lays out masters, slides and
 * notes, then the document container with its lists, then a persist directory mapping ids from 1
 * to those offsets, then one user edit. ppt_file packs the streams into a compound file, and read
 * and markdown run the reader and the renderer on the result.
 */
#include "ppt_test_util.h"

#include <gtest/gtest.h>

#include "formats/ppt/reader.h"
#include "render/markdown/render_markdown.h"
#include "support/cfb_writer.h"
#include "support/convert_error_printer.h"

namespace ppt_test {

Bytes u16le(std::uint16_t v) { return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; }
Bytes u32le(std::uint32_t v) {
  return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
          static_cast<std::uint8_t>(v >> 24)};
}
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The first 16-bit word holds the version in its low 4 bits and the instance above it; for
// example, version 0xF with instance 1 gives 0x001F. The length is truncated to 32 bits.
static Bytes header(std::uint16_t ver, std::uint16_t instance, std::uint16_t type, std::size_t len) {
  return cat({u16le(static_cast<std::uint16_t>(ver | (instance << 4))), u16le(type),
              u32le(static_cast<std::uint32_t>(len))});
}

// Version 0 marks an atom.
Bytes atom(std::uint16_t type, Bytes payload, std::uint16_t instance) {
  return cat({header(0, instance, type, payload.size()), payload});
}

// Version 0xF marks a container, whose length is the sum of its children's bytes.
Bytes container(std::uint16_t type, const std::vector<Bytes>& children, std::uint16_t instance) {
  Bytes body;
  for (const Bytes& c : children) body.insert(body.end(), c.begin(), c.end());
  return cat({header(0xF, instance, type, body.size()), body});
}

// The text type is stored as a 32-bit payload.
Bytes text_header(std::uint8_t text_type) { return atom(3999, u32le(text_type)); }

// Characters are written as UTF-16LE code units with no terminator.
Bytes text_chars(std::u16string_view text) {
  Bytes p;
  for (char16_t c : text) {
    Bytes u = u16le(static_cast<std::uint16_t>(c));
    p.insert(p.end(), u.begin(), u.end());
  }
  return atom(4000, p);
}

// Each byte of latin1 becomes one character in a type 4008 atom.
Bytes text_bytes(std::string_view latin1) { return atom(4008, Bytes(latin1.begin(), latin1.end())); }

// Layout: the character count and indent, then the bullet part, then the count again, then the
// bold part. Each part is a 32-bit 1 followed by a 16-bit flag, or a 32-bit 0 alone when unset.
Bytes style_runs(std::uint32_t count, std::optional<bool> bullet, std::optional<bool> bold, std::uint16_t indent) {
  Bytes p = cat({u32le(count), u16le(indent)});
  if (bullet) {
    p = cat({p, u32le(1), u16le(*bullet ? 1 : 0)});
  } else {
    p = cat({p, u32le(0)});
  }
  p = cat({p, u32le(count)});
  if (bold) {
    p = cat({p, u32le(1), u16le(*bold ? 1 : 0)});
  } else {
    p = cat({p, u32le(0)});
  }
  return atom(4001, p);
}

// Each tuple is one paragraph run, in the same count, indent and bullet layout as the first half
// of style_runs, with no character runs after it.
Bytes para_runs(const std::vector<std::tuple<std::uint32_t, std::uint16_t, std::optional<bool>>>& runs) {
  Bytes p;
  for (const auto& [count, indent, bullet] : runs) {
    p = cat({p, u32le(count), u16le(indent)});
    p = bullet ? cat({p, u32le(1), u16le(*bullet ? 1 : 0)}) : cat({p, u32le(0)});
  }
  return atom(4001, p);
}

// Five 32-bit fields: the persist id, two zeros, the slide id and a zero.
Bytes slide_persist(std::uint32_t persist_id, std::uint32_t slide_id) {
  return atom(1011, cat({u32le(persist_id), u32le(0), u32le(0), u32le(slide_id), u32le(0)}));
}

// The master id is the fourth of six 32-bit fields.
Bytes slide_atom(std::uint32_t master_id) {
  return atom(1007, cat({u32le(0), u32le(0), u32le(0), u32le(master_id), u32le(0), u32le(0)}));
}

// slide_ref is stored as its 32-bit two's-complement pattern, so negative references survive.
Bytes notes_atom(std::int32_t slide_ref) { return atom(1009, cat({u32le(static_cast<std::uint32_t>(slide_ref)), u32le(0)})); }

// One level holds the bullet part then the bold part, each a 1 with a flag or a 0 alone. text_type
// 5 and above get an extra 16-bit zero after the level count. text_type also becomes the style
// atom's instance.
Bytes main_master(std::uint16_t text_type, std::optional<bool> bullet, std::optional<bool> bold) {
  Bytes level;
  level = bullet ? cat({u32le(1), u16le(*bullet ? 1 : 0)}) : u32le(0);
  level = bold ? cat({level, u32le(1), u16le(*bold ? 1 : 0)}) : cat({level, u32le(0)});
  Bytes payload = cat({u16le(1), text_type >= 5 ? u16le(0) : Bytes{}, level});
  return container(1016, {atom(4003, payload, text_type)});
}

Bytes persist_directory(const std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>>& entries) {
  Bytes p;
  for (const auto& [first, offsets] : entries) {
    // Each entry's first id sits in the low 20 bits and its offset count above; for example, first
    // id 1 with 3 offsets encodes as 0x300001. The offsets map to consecutive ids from the first.
    p = cat({p, u32le(first | (static_cast<std::uint32_t>(offsets.size()) << 20))});
    for (std::uint32_t o : offsets) p = cat({p, u32le(o)});
  }
  return atom(6002, p);
}

Bytes user_edit(std::uint32_t last_edit, std::uint32_t directory_offset, std::optional<std::uint32_t> doc_ref) {
  // Two zeros, then the previous edit's offset (0 in build_deck) and the directory's offset.
  // doc_ref adds three more fields, making the payload 28 bytes instead of 16.
  Bytes p = cat({u32le(0), u32le(0), u32le(last_edit), u32le(directory_offset)});
  if (doc_ref) p = cat({p, u32le(*doc_ref), u32le(0), u32le(0)});
  return atom(4085, p);
}

Bytes current_user(std::uint32_t edit_offset, std::uint32_t token) {
  // The fields are 20, the token, the edit offset, two 16-bit zeros and a 32-bit zero.
  return atom(4086, cat({u32le(20), u32le(token), u32le(edit_offset), u16le(0), u16le(0), u32le(0)}));
}

// Current User and Pictures are added only when given, so tests can leave either one out.
Bytes ppt_file(const Bytes& document, std::optional<Bytes> current_user_stream, std::optional<Bytes> pictures) {
  converter::testing::CfbWriter writer;
  writer.add_stream("PowerPoint Document", document);
  if (current_user_stream) writer.add_stream("Current User", *current_user_stream);
  if (pictures) writer.add_stream("Pictures", *pictures);
  return writer.build();
}

BuiltDeck build_deck(const Deck& deck) {
  Stream s;
  s.add(atom(1001, Bytes(8, 0)));  // something before the first container
  std::vector<std::pair<std::uint32_t, std::vector<std::uint32_t>>> dir;
  std::uint32_t next_id = 2;  // id 1 is the document
  std::vector<Bytes> slide_list;
  std::vector<Bytes> notes_list;
  std::vector<Bytes> master_list;
  std::vector<std::uint32_t> offsets;
  // Persist ids are handed out to masters, then slides, then notes, starting at 2. This is the
  // same order in which offsets are collected, so offsets[i] belongs to id i + 2.
  for (const auto& [id, rec] : deck.masters) {
    offsets.push_back(s.add(rec));
    master_list.push_back(slide_persist(next_id++, id));
  }
  for (const Deck::Slide& slide : deck.slides) {
    std::vector<Bytes> children{slide_atom(slide.master_id)};
    children.insert(children.end(), slide.records.begin(), slide.records.end());
    offsets.push_back(s.add(container(1006, children)));
    slide_list.push_back(slide_persist(next_id++, slide.slide_id));
    // Extra list records follow the slide's persist atom in the slide list.
    slide_list.insert(slide_list.end(), slide.list_records.begin(), slide.list_records.end());
  }
  for (const Deck::Notes& notes : deck.notes) {
    std::vector<Bytes> children{notes_atom(notes.slide_ref)};
    children.insert(children.end(), notes.records.begin(), notes.records.end());
    offsets.push_back(s.add(container(1008, children)));
    // Notes entries carry slide id 0, so each notes container is tied to a slide only through the
    // slide_ref in its notes_atom.
    notes_list.push_back(slide_persist(next_id++, 0));
  }
  std::vector<Bytes> doc_children{atom(1001, Bytes(40, 0))};
  // The master list is instance 1, the slides 0 and the notes 2. The slide list is always written,
  // even when empty, and the others only when they have entries.
  if (!master_list.empty()) doc_children.push_back(container(4080, master_list, 1));
  doc_children.push_back(container(4080, slide_list, 0));
  if (!notes_list.empty()) doc_children.push_back(container(4080, notes_list, 2));
  const std::uint32_t doc_offset = s.add(container(1000, doc_children));
  // The document offset comes first so it gets id 1, followed by every other offset in id order.
  std::vector<std::uint32_t> all{doc_offset};
  all.insert(all.end(), offsets.begin(), offsets.end());
  const std::uint32_t dir_offset = s.add(persist_directory({{1, all}}));
  // A single edit with no earlier edit and document reference 1.
  const std::uint32_t edit = s.add(user_edit(0, dir_offset, 1));
  // The edit's offset is returned so callers can pass it to current_user.
  return {s.bytes, edit};
}

kolvex::Expected<converter::Document, converter::ConvertError> read(const Bytes& file) {
  return converter::read_ppt(file);
}

std::string markdown(const Bytes& file) {
  auto doc = read(file);
  // On failure, the error's debug string becomes the test message and an empty string is returned.
  EXPECT_TRUE(doc) << (doc ? std::string() : doc.error().debug_string());
  if (!doc) return {};
  return converter::render_markdown(*doc);
}

}  // namespace ppt_test
