#include "support/hostile_slides.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "support/cfb_writer.h"
#include "support/zip_writer.h"

namespace test_support {
namespace {

constexpr std::uint16_t container_version = 0x0F;

void put16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void header(Bytes& b, std::uint16_t version, std::uint16_t instance, std::uint16_t type, std::uint32_t length) {
  put16(b, static_cast<std::uint16_t>(version | (instance << 4)));
  put16(b, type);
  put32(b, length);
}

void atom(Bytes& b, std::uint16_t type, const Bytes& payload, std::uint16_t instance = 0) {
  header(b, 0, instance, type, static_cast<std::uint32_t>(payload.size()));
  b.insert(b.end(), payload.begin(), payload.end());
}

void container(Bytes& b, std::uint16_t type, const Bytes& children, std::uint16_t instance = 0) {
  header(b, container_version, instance, type, static_cast<std::uint32_t>(children.size()));
  b.insert(b.end(), children.begin(), children.end());
}

Bytes slide_persist(std::uint32_t persist_id, std::uint32_t slide_id) {
  Bytes p;
  put32(p, persist_id);
  put32(p, 0);
  put32(p, 0);
  put32(p, slide_id);
  put32(p, 0);
  Bytes b;
  atom(b, 1011, p);
  return b;
}

Bytes text_atoms(std::u16string_view text) {
  Bytes b;
  atom(b, 3999, {1});
  Bytes chars;
  for (char16_t c : text) put16(chars, c);
  atom(b, 4000, chars);
  return b;
}

// One TextMasterStyleAtom level: no paragraph and no character fields.
Bytes master_style_level(std::uint16_t text_type) {
  Bytes p;
  put16(p, 1);
  if (text_type >= 5) put16(p, 0);
  put32(p, 0);
  put32(p, 0);
  return p;
}

// Appends the document, the persist directory and the user edit, and
// wraps the stream in a compound file.
// Persist ids count from 1 over the offsets given, the document's last.
Bytes finish_ppt(Bytes stream, const std::vector<std::uint32_t>& offsets, const Bytes& lists) {
  const auto doc_offset = static_cast<std::uint32_t>(stream.size());
  container(stream, 1000, lists);
  std::vector<std::uint32_t> all = offsets;
  all.push_back(doc_offset);
  const auto dir_offset = static_cast<std::uint32_t>(stream.size());
  Bytes dir;
  for (std::size_t first = 0; first < all.size(); first += 4095) {
    const std::size_t count = std::min<std::size_t>(4095, all.size() - first);
    put32(dir, static_cast<std::uint32_t>((first + 1) | (count << 20)));
    for (std::size_t i = 0; i < count; ++i) put32(dir, all[first + i]);
  }
  atom(stream, 6002, dir);
  const auto edit_offset = static_cast<std::uint32_t>(stream.size());
  Bytes edit;
  put32(edit, 0);
  put32(edit, 0);
  put32(edit, 0);
  put32(edit, dir_offset);
  put32(edit, static_cast<std::uint32_t>(all.size()));
  atom(stream, 4085, edit);
  Bytes user;
  put32(user, 0x14);
  put32(user, 0);
  put32(user, 0);
  put32(user, 0xE391C05F);
  put32(user, edit_offset);
  converter::testing::CfbWriter cfb;
  cfb.add_stream("PowerPoint Document", std::move(stream));
  cfb.add_stream("Current User", std::move(user));
  return cfb.build();
}

std::string repeat(std::string_view piece, std::size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

const char* const pptx_namespaces =
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

std::string pptx_rels(const std::string& body) {
  return "<?xml version=\"1.0\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
         body + "</Relationships>";
}

std::string pptx_rel(const std::string& id, const std::string& kind, const std::string& target) {
  return "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
         kind + "\" Target=\"" + target + "\"/>";
}

// A presentation listing slides/slide1.xml `listings` times, with the
// entries before it in the archive.
void add_pptx_listing_one_slide(ZipWriter& zip, std::size_t listings) {
  std::string list;
  for (std::size_t i = 0; i < listings; ++i) list += "<p:sldId id=\"" + std::to_string(256 + i) + "\" r:id=\"rId1\"/>";
  zip.add("_rels/.rels", pptx_rels(pptx_rel("rId1", "officeDocument", "ppt/presentation.xml")));
  zip.add("ppt/presentation.xml", std::string("<?xml version=\"1.0\"?><p:presentation ") + pptx_namespaces +
                                      "><p:sldIdLst>" + list + "</p:sldIdLst></p:presentation>");
  zip.add("ppt/_rels/presentation.xml.rels", pptx_rels(pptx_rel("rId1", "slide", "slides/slide1.xml")));
}

}  // namespace

Bytes make_ppt_shared_master(std::size_t n) {
  Bytes stream;
  Bytes styles;
  for (std::uint16_t type = 0; type < 4096; ++type) atom(styles, 4003, master_style_level(type), type);
  const auto master_offset = static_cast<std::uint32_t>(stream.size());
  container(stream, 1016, styles);
  const auto slide_offset = static_cast<std::uint32_t>(stream.size());
  Bytes slide;
  Bytes slide_atom;
  for (int i = 0; i < 3; ++i) put32(slide_atom, 0);
  put32(slide_atom, 7);
  atom(slide, 1007, slide_atom);
  const Bytes text = text_atoms(u"shared");
  slide.insert(slide.end(), text.begin(), text.end());
  container(stream, 1006, slide);
  // Persist ids: 1 the master, 2 the slide, 3 the document.
  Bytes masters;
  for (std::size_t i = 0; i < n; ++i) {
    const Bytes entry = slide_persist(1, 7);
    masters.insert(masters.end(), entry.begin(), entry.end());
  }
  Bytes lists;
  container(lists, 4080, slide_persist(2, 256), 0);
  container(lists, 4080, masters, 1);
  return finish_ppt(std::move(stream), {master_offset, slide_offset}, lists);
}

Bytes make_ppt_overlapping_masters(std::size_t n) {
  // Each atom ends in the header of a master whose data starts at the next
  // atom and runs to the end of the row.
  std::vector<Bytes> levels(n);
  std::size_t row = 0;
  for (std::size_t i = 0; i < n; ++i) {
    levels[i] = master_style_level(static_cast<std::uint16_t>(i % 4096));
    row += 8 + levels[i].size() + 8;
  }
  Bytes stream;
  std::vector<std::uint32_t> offsets;
  for (std::size_t i = 0; i < n; ++i) {
    const auto type = static_cast<std::uint16_t>(i % 4096);
    header(stream, 0, type, 4003, static_cast<std::uint32_t>(levels[i].size() + 8));
    stream.insert(stream.end(), levels[i].begin(), levels[i].end());
    offsets.push_back(static_cast<std::uint32_t>(stream.size()));
    header(stream, container_version, 0, 1016, static_cast<std::uint32_t>(row - (stream.size() + 8)));
  }
  // The last master holds nothing: it ends where the row does.
  const auto slide_offset = static_cast<std::uint32_t>(stream.size());
  Bytes slide = text_atoms(u"ok");
  container(stream, 1006, slide);
  offsets.push_back(slide_offset);
  Bytes lists;
  container(lists, 4080, slide_persist(static_cast<std::uint32_t>(offsets.size()), 256), 0);
  return finish_ppt(std::move(stream), offsets, lists);
}

Bytes make_ppt_overlapping_slides(std::size_t n, std::size_t text_units, char16_t letter) {
  // Slide i is a header, then an atom whose data covers the headers of the
  // slides after it; all of them end in the same text.
  Bytes text;
  std::u16string words;
  for (std::size_t i = 0; i < text_units; ++i) words.push_back(i % 64 == 63 ? u'\r' : i % 8 == 7 ? u' ' : letter);
  text = text_atoms(words);
  const std::size_t text_start = 16 * n;
  const std::size_t end = text_start + text.size();
  Bytes stream;
  std::vector<std::uint32_t> offsets;
  for (std::size_t i = 0; i < n; ++i) {
    offsets.push_back(static_cast<std::uint32_t>(stream.size()));
    header(stream, container_version, 0, 1006, static_cast<std::uint32_t>(end - (stream.size() + 8)));
    header(stream, 0, 0, 0x0FA0 + 0x100, static_cast<std::uint32_t>(text_start - (stream.size() + 8)));
  }
  stream.insert(stream.end(), text.begin(), text.end());
  Bytes list;
  for (std::size_t i = 0; i < n; ++i) {
    const Bytes entry = slide_persist(static_cast<std::uint32_t>(i + 1), static_cast<std::uint32_t>(256 + i));
    list.insert(list.end(), entry.begin(), entry.end());
  }
  Bytes lists;
  container(lists, 4080, list, 0);
  return finish_ppt(std::move(stream), offsets, lists);
}

Bytes make_pptx_nested_notes(std::size_t depth, std::size_t listings) {
  const std::string ns = pptx_namespaces;
  // No shape names a placeholder, so each search for one ran to the end.
  std::string notes = "<?xml version=\"1.0\"?><p:notes " + ns + "><p:cSld><p:spTree>" +
                      repeat("<p:sp><p:txBody><a:p><a:r><a:t>n</a:t></a:r></a:p></p:txBody>", depth) +
                      repeat("</p:sp>", depth) + "</p:spTree></p:cSld></p:notes>";
  std::string slide = "<?xml version=\"1.0\"?><p:sld " + ns +
                      "><p:cSld><p:spTree><p:sp><p:txBody><a:p><a:r><a:t>slide</a:t></a:r></a:p></p:txBody></p:sp>"
                      "</p:spTree></p:cSld></p:sld>";
  ZipWriter zip;
  add_pptx_listing_one_slide(zip, listings);
  zip.add("ppt/slides/slide1.xml", slide);
  zip.add("ppt/slides/_rels/slide1.xml.rels",
          pptx_rels(pptx_rel("rId1", "notesSlide", "../notesSlides/notesSlide1.xml")));
  zip.add("ppt/notesSlides/notesSlide1.xml", notes);
  return zip.finish();
}

Bytes make_pptx_slide_declared_small(std::size_t xml_bytes, std::size_t listings,
                                     std::optional<std::uint64_t> declared) {
  const std::string shape = "<p:sp><p:spPr/></p:sp>";
  const std::string slide = "<?xml version=\"1.0\"?><p:sld " + std::string(pptx_namespaces) +
                            "><p:cSld><p:spTree>" + repeat(shape, xml_bytes / shape.size()) +
                            "</p:spTree></p:cSld></p:sld>";
  ZipWriter zip;
  add_pptx_listing_one_slide(zip, listings);
  ZipEntryLayout entry = zip_entry("ppt/slides/slide1.xml", slide);
  entry.declared_size = declared;
  zip.add(std::move(entry));
  return zip.finish();
}

Bytes make_pptx_slide_failing_checksum(std::uint64_t white_space, std::size_t listings) {
  ZipWriter zip;
  add_pptx_listing_one_slide(zip, listings);
  ZipEntryLayout slide = filled_entry("ppt/slides/slide1.xml", white_space, ' ', 10);
  slide.crc = ~*slide.crc;
  zip.add(std::move(slide));
  return zip.finish();
}

Bytes make_pptx_white_space_slide_rels(std::uint64_t white_space, std::size_t listings) {
  ZipWriter zip;
  add_pptx_listing_one_slide(zip, listings);
  zip.add("ppt/slides/slide1.xml", std::string("<?xml version=\"1.0\"?><p:sld ") + pptx_namespaces +
                                       "><p:cSld><p:spTree><p:sp><p:txBody><a:p><a:r><a:t>slide</a:t></a:r></a:p>"
                                       "</p:txBody></p:sp></p:spTree></p:cSld></p:sld>");
  zip.add(filled_entry("ppt/slides/_rels/slide1.xml.rels", white_space, ' '));
  return zip.finish();
}

Bytes make_rtf_huge_uc(std::size_t bytes) {
  return bytes_of("{\\rtf1 before{\\uc2000000000\\u8364 " + repeat("abcdefgh", bytes / 8) + "}\\u8364?after}");
}

Bytes make_rtf_nested_links(std::size_t depth, std::size_t runs) {
  std::string rtf = "{\\rtf1 ";
  for (std::size_t i = 0; i < depth; ++i) rtf += "{\\field{\\*\\fldinst HYPERLINK \"https://example.com/\"}{\\fldrslt ";
  rtf += repeat("\\b a\\b0 b", runs / 2);
  for (std::size_t i = 0; i < depth; ++i) rtf += "}}";
  return bytes_of(rtf + "}");
}

Bytes make_rtf_nested_math(std::size_t depth, std::size_t pieces) {
  std::string rtf = "{\\rtf1 {\\mmath{\\*\\moMathPara{\\moMath{\\mr{\\mt ";
  rtf += repeat("{", depth);
  rtf += repeat("x{}", pieces);
  rtf += repeat("}", depth);
  return bytes_of(rtf + "}}}}}}}");
}

}  // namespace test_support
