/*
 * Builds fuzz seeds and writes them to disk. write_fuzz_seeds stores named byte strings under the
 * folder that KOLVEX_FUZZ_SEEDS names. SeedBytes encodes numbers in the exact byte layout that
 * FuzzBytes decodes, and closest_text maps a wanted text to an index into a fixed list.
 * small_document_seeds builds whole documents from the shared builders and three built here.
 * content_stream_seeds reopens those documents to take out decoded page content, then adds
 * hand-written streams.
 */
#include "support/fuzz_seeds.h"

#include <zlib.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "reader/qpdf_document.h"
#include "support/content_pdf.h"
#include "support/crafted_pages_pdf.h"
#include "support/document_shapes.h"
#include "support/page_kinds_pdf.h"
#include "support/pdf_writer.h"

namespace morvath::testing {

// A variable that is set but empty counts as unset, which matches the early return in
// write_fuzz_seeds.
bool fuzz_seeds_wanted() {
  const char* root = std::getenv("KOLVEX_FUZZ_SEEDS");
  return root != nullptr && *root != '\0';
}

std::vector<std::string> write_fuzz_seeds(std::string_view target, const NamedSeeds& seeds) {
  std::vector<std::string> refused;
  const char* root = std::getenv("KOLVEX_FUZZ_SEEDS");
  if (!root || !*root) return refused;
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::path(root) / std::string(target);
  // With an error code this call does not throw, and it succeeds without complaint when the folder
  // already exists.
  std::filesystem::create_directories(dir, ec);
  for (const auto& [name, bytes] : seeds) {
    // Refused seeds are reported by name and skipped, while the rest are still written, so one
    // oversized output does not stop the others.
    if (bytes.empty() || bytes.size() > max_fuzz_seed_bytes) {
      refused.push_back(name);
      continue;
    }
    // The built- prefix keeps these files apart from committed seeds in the same folder, and a
    // later run truncates its own earlier file of the same name.
    std::ofstream out(dir / ("built-" + name), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  return refused;
}

SeedBytes& SeedBytes::byte(unsigned value) {
  // Only the low eight bits are kept, so callers may pass shifted words, as flagged_number does;
  // 0x1FF becomes 0xFF.
  bytes_.push_back(static_cast<char>(value & 0xFF));
  return *this;
}

SeedBytes& SeedBytes::raw(std::string_view bytes) {
  bytes_ += bytes;
  return *this;
}

// Takes the one-byte form only when FuzzBytes::number would give back exactly `value`: steps must
// be whole, lie in [0, raw_from), and times scale give value again. Example: 12 at scale 0.5 gives
// steps 24, read back as 24 × 0.5 = 12. A NaN fails every comparison and goes raw, and 0xFF is at
// or above any raw_from up to 255, so the reader takes it as a raw tag.
SeedBytes& SeedBytes::number(float value, float scale, unsigned raw_from) {
  const float steps = value / scale;
  if (steps >= 0 && steps < static_cast<float>(raw_from) && steps == std::floor(steps) &&
      static_cast<float>(static_cast<unsigned>(steps)) * scale == value)
    return byte(static_cast<unsigned>(steps));
  byte(0xFF);
  // FuzzBytes copies the four bytes as they lie in memory.
  char bits[4];
  std::memcpy(bits, &value, 4);
  return raw(std::string_view(bits, 4));
}

// Mirrors FuzzBytes::flagged_number, where an even byte b reads as (b >> 1) × step + offset, so
// steps must be whole and below 128. Example: step 2, offset 10 and value 16 give steps 3 and the
// byte 6, read back as 3 × 2 + 10 = 16.
SeedBytes& SeedBytes::flagged_number(float value, float step, float offset) {
  const float steps = (value - offset) / step;
  if (steps >= 0 && steps < 128 && steps == std::floor(steps) &&
      static_cast<float>(static_cast<unsigned>(steps)) * step + offset == value)
    return byte(static_cast<unsigned>(steps) << 1);
  // Any odd byte marks a raw float. The bytes go high first because the reader shifts each new
  // byte in from the right.
  byte(1);
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (int shift = 24; shift >= 0; shift -= 8) byte(bits >> shift);
  return *this;
}

namespace {

// Kinds that closest_text compares are 0 for empty, 1 for only spaces and tabs, 2 for only digits
// and number signs, 3 for a non-ASCII first byte, 4 for a capital first, 5 for a small letter
// first, and 6 for anything else. The checks run in this order, so a run of spaces is 1 although
// space is in the number set, and "(560)" is 2.
int text_kind(std::string_view text) {
  if (text.empty()) return 0;
  if (text.find_first_not_of(" \t") == std::string_view::npos) return 1;
  if (text.find_first_not_of("0123456789.,/%()$-+ ") == std::string_view::npos) return 2;
  const unsigned char first = static_cast<unsigned char>(text.front());
  if (first >= 0x80) return 3;
  if (first >= 'A' && first <= 'Z') return 4;
  if (first >= 'a' && first <= 'z') return 5;
  return 6;
}

}  // namespace

// Each text scores its length gap plus 1000 when its kind differs, and ties keep the earliest
// index. Example: "Ada" against {"Total", "12", "North"} scores 2, 1001 and 2, which gives 0. An
// empty list gives 0.
std::size_t closest_text(std::string_view text, const std::vector<std::string_view>& texts) {
  std::size_t best = 0;
  std::size_t best_score = SIZE_MAX;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (texts[i] == text) return i;
    const std::size_t length_gap =
        texts[i].size() > text.size() ? texts[i].size() - text.size() : text.size() - texts[i].size();
    const std::size_t score = length_gap + (text_kind(texts[i]) == text_kind(text) ? 0 : 1000);
    if (score < best_score) {
      best_score = score;
      best = i;
    }
  }
  return best;
}

std::string raw_deflate(const std::string& data, int level, int strategy) {
  z_stream z{};
  // Window bits of -15 ask zlib for raw deflate with no header or trailer. If setup fails, the
  // result is empty.
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy) != Z_OK) return {};
  // deflateBound is the most the output can need, so the single Z_FINISH call finishes in one
  // pass; the buffer is then cut to total_out.
  std::string out(deflateBound(&z, static_cast<uLong>(data.size())), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

namespace {

// One page whose content marks its text with MCIDs, under a structure tree
// of a heading, a paragraph and a two-by-two table.
std::string tagged_table_pdf() {
  PdfWriter w;
  // These are reserved first so that objects made earlier can refer to them; set fills them in
  // later.
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int page = w.reserve();
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica/Encoding/WinAnsiEncoding>>");
  // The MCIDs 0 to 5 match, in order, the entries of the parent tree array below. The page-number
  // artifact has no MCID and no element.
  const int content =
      w.add_stream("",
                   "/H1 <</MCID 0>> BDC BT /F1 18 Tf 72 720 Td (Harbour survey) Tj ET EMC\n"
                   "/P <</MCID 1>> BDC BT /F1 10 Tf 72 690 Td (The tides were read twice a day.) Tj ET EMC\n"
                   "/TD <</MCID 2>> BDC BT /F1 10 Tf 72 650 Td (Month) Tj ET EMC\n"
                   "/TD <</MCID 3>> BDC BT /F1 10 Tf 200 650 Td (Height) Tj ET EMC\n"
                   "/TD <</MCID 4>> BDC BT /F1 10 Tf 72 635 Td (May) Tj ET EMC\n"
                   "/TD <</MCID 5>> BDC BT /F1 10 Tf 200 635 Td (3.2) Tj ET EMC\n"
                   "/Artifact BMC BT /F1 8 Tf 300 40 Td (1) Tj ET EMC");
  // StructParents 0 is the key under which the ParentTree's Nums holds this page's array.
  w.set(page, "<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/StructParents 0/Contents " + ref(content) +
                  "/Resources<</Font<</F1 " + ref(font) + ">>>>>>");
  w.set(tree, "<</Type/Pages/Kids[" + ref(page) + "]/Count 1>>");
  const int root = w.reserve();
  const int doc = w.reserve();
  // Each cell is a leaf whose /K is a bare MCID, and its /Pg names the page that the MCID lives
  // on.
  const auto cell = [&](const char* role, int mcid, int parent) {
    return w.add(std::string("<</Type/StructElem/S/") + role + "/P " + ref(parent) + "/Pg " + ref(page) + "/K " +
                 std::to_string(mcid) + ">>");
  };
  // These are reserved before the cells because each cell names its row as /P while each row lists
  // its cells in /K.
  const int table = w.reserve();
  const int row1 = w.reserve();
  const int row2 = w.reserve();
  const int h1 = cell("H1", 0, doc);
  const int p = cell("P", 1, doc);
  const int c0 = cell("TH", 2, row1), c1 = cell("TH", 3, row1), c2 = cell("TD", 4, row2), c3 = cell("TD", 5, row2);
  w.set(row1, "<</Type/StructElem/S/TR/P " + ref(table) + "/K[" + ref(c0) + " " + ref(c1) + "]>>");
  w.set(row2, "<</Type/StructElem/S/TR/P " + ref(table) + "/K[" + ref(c2) + " " + ref(c3) + "]>>");
  w.set(table, "<</Type/StructElem/S/Table/P " + ref(doc) + "/K[" + ref(row1) + " " + ref(row2) + "]>>");
  w.set(doc,
        "<</Type/StructElem/S/Document/P " + ref(root) + "/K[" + ref(h1) + " " + ref(p) + " " + ref(table) + "]>>");
  // Entry i is the element owning MCID i, so this order must follow the MCIDs in the content
  // stream.
  const int parents =
      w.add("[" + ref(h1) + " " + ref(p) + " " + ref(c0) + " " + ref(c1) + " " + ref(c2) + " " + ref(c3) + "]");
  w.set(root, "<</Type/StructTreeRoot/K " + ref(doc) + "/ParentTree<</Nums[0 " + ref(parents) + "]>>>>");
  w.set(catalog,
        "<</Type/Catalog/Pages " + ref(tree) + "/MarkInfo<</Marked true>>/StructTreeRoot " + ref(root) + "/Lang(en)>>");
  return w.finish(catalog);
}

// Two pages with text, a link and form fields: a text field under a named
// parent, a checkbox, a choice and a field whose parent chain loops.
std::string form_fields_pdf() {
  PdfWriter w;
  const int catalog = w.reserve();
  const int tree = w.reserve();
  const int page1 = w.reserve();
  const int page2 = w.reserve();
  const int font = w.add("<</Type/Font/Subtype/Type1/BaseFont/Helvetica>>");
  const int content = w.add_stream("", "BT /F1 12 Tf 72 720 Td (Name:) Tj 0 -40 Td (Agreed:) Tj ET");
  // The parent has no widget of its own; with its kid's partial name, the full field name is
  // person.name.
  const int parent = w.reserve();
  const int name = w.add("<</Type/Annot/Subtype/Widget/T(name)/V(Ada Lovelace)/Rect[150 710 300 730]/P " + ref(page1) +
                         "/Parent " + ref(parent) + ">>");
  w.set(parent, "<</T(person)/FT/Tx/Kids[" + ref(name) + "]>>");
  const int check =
      w.add("<</Type/Annot/Subtype/Widget/FT/Btn/T(agree)/V/Yes/AS/Yes/Rect[150 670 165 685]/P " + ref(page1) + ">>");
  const int choice =
      w.add("<</Type/Annot/Subtype/Widget/FT/Ch/T(colour)/V(Blue)/Opt[(Red)(Blue)]/Rect[72 600 200 620]/P " +
            ref(page2) + ">>");
  // Each of these is the other's parent and kid, so a walk up or down from loop_a never ends by
  // itself.
  const int loop_a = w.reserve();
  const int loop_b = w.reserve();
  w.set(loop_a, "<</T(a)/FT/Tx/V(x)/Parent " + ref(loop_b) + "/Kids[" + ref(loop_b) + "]>>");
  w.set(loop_b, "<</T(b)/Parent " + ref(loop_a) + "/Kids[" + ref(loop_a) + "]>>");
  const int link = w.add("<</Type/Annot/Subtype/Link/Rect[72 500 200 512]/A<</S/URI/URI(https://example.org/)>>>>");
  const std::string resources = "/Resources<</Font<</F1 " + ref(font) + ">>>>";
  w.set(page1, "<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/Contents " + ref(content) + resources +
                   "/Annots[" + ref(name) + " " + ref(check) + "]>>");
  w.set(page2, "<</Type/Page/Parent " + ref(tree) + "/MediaBox[0 0 612 792]/CropBox[10 10 600 780]/Rotate 90" +
                   resources + "/Annots[" + ref(choice) + " " + ref(link) + "]>>");
  w.set(tree, "<</Type/Pages/Kids[" + ref(page1) + " " + ref(page2) + "]/Count 2>>");
  // Only tops of field trees are listed: the parent rather than its kid, and loop_a rather than
  // loop_b.
  w.set(catalog, "<</Type/Catalog/Pages " + ref(tree) + "/AcroForm<</Fields[" + ref(parent) + " " + ref(check) + " " +
                     ref(choice) + " " + ref(loop_a) + "]>>>>");
  return w.finish(catalog);
}

// A page of text set out in columns, a rule under the header row and a
// two-column paragraph, as a report's table page is.
std::string text_table_pdf() {
  std::string content = "BT /F1 14 Tf 72 740 Td (Quarterly figures) Tj ET\n";
  // Rows go at y 700, 684, 668, 652 and 636, and columns at x 72, 192 and 312. "(560)" sits in a
  // literal string unescaped because its parentheses balance.
  const char* rows[][3] = {{"Region", "2024", "2025"},
                           {"North", "1,200", "1,340"},
                           {"South", "980", "1,020"},
                           {"East", "(560)", "610"},
                           {"Total", "2,740", "2,970"}};
  int y = 700;
  for (const auto& row : rows) {
    for (int c = 0; c < 3; ++c)
      content +=
          "BT /F1 10 Tf " + std::to_string(72 + c * 120) + " " + std::to_string(y) + " Td (" + row[c] + ") Tj ET\n";
    y -= 16;
  }
  // The rule at y 694 lies between the header row at 700 and the first data row at 684.
  content += "0.5 w 72 694 m 400 694 l S\n";
  // Each ' moves to the next line, 12 down, before showing, so the two paragraphs run side by side
  // from x 72 and 320.
  content += "BT /F1 10 Tf 72 560 Td 12 TL (The north grew faster than) ' (the south in both years.) ' ET\n";
  content += "BT /F1 10 Tf 320 560 Td 12 TL (Figures are in thousands) ' (of tonnes landed.) ' ET\n";
  return content_pdf(content);
}

}  // namespace

// Every name ends in .pdf, which content_stream_seeds removes by dropping the last four
// characters.
NamedSeeds small_document_seeds() {
  using K = PageKind;
  return {
      {"text_pages.pdf", text_pdf(3)},
      {"cut_eof.pdf", truncated_eof_pdf(2)},
      {"deep_tree.pdf", deep_page_tree_pdf(40)},
      {"inflating.pdf", inflating_pdf(8192)},
      {"chained_forms.pdf", chained_forms_pdf(6)},
      {"many_operators.pdf", many_operators_pdf(300)},
      {"inline_images.pdf", inline_images_without_end_pdf(4)},
      {"nested_marked.pdf", nested_marked_content_pdf(30)},
      {"long_font_name.pdf", long_font_name_pdf(300, 20)},
      {"repeated_stream.pdf", repeated_stream_pdf(300, 6)},
      {"form_drawn_string.pdf", big_form_drawn_pdf(3000, 6, true)},
      {"form_drawn_padding.pdf", big_form_drawn_pdf(3000, 6, false)},
      {"stream_every_page.pdf", big_stream_every_page_pdf(3000, 4)},
      {"rtl_string.pdf", one_long_string_pdf(300, "05D0")},
      {"arabic_string.pdf", one_long_string_pdf(120, "0628")},
      {"cut_tj.pdf", cut_tj_array_pdf(60)},
      {"form_every_page.pdf", form_on_every_page_pdf(6, 3, 3)},
      {"big_boxes.pdf", big_boxes_pdf(40, 30)},
      {"box_field.pdf", box_field_numbers_pdf(60)},
      {"two_columns.pdf", two_column_lines_pdf(2, 24)},
      {"rule_grid.pdf", filled_rule_grid_pdf(6, 300)},
      {"parent_chain.pdf", parent_chain_pdf(3, 30)},
      {"shared_resources.pdf", shared_resources_pdf(4, 12)},
      {"font_bomb.pdf", font_bomb_pdf(2, 1 << 16)},
      {"wide_cmaps.pdf", wide_cmap_fonts_pdf(3)},
      {"many_pages.pdf", many_pages_pdf(40)},
      {"own_content_pages.pdf", own_content_pages_pdf(12)},
      {"form_drawn_often.pdf", form_drawn_on_every_page_pdf(3, 20)},
      {"operators_shared.pdf", operators_on_every_page_pdf(3, 120)},
      {"operators_own.pdf", operators_on_pages_of_their_own_pdf(3, 120)},
      {"page_kinds.pdf", page_kinds_pdf({K::Text, K::Scan, K::OcredScan, K::Vector, K::Empty},
                                        "<</Title(Harbour notes)/Author(A. Writer)>>")},
      {"page_kinds_info_inline.pdf", page_kinds_pdf({K::Vector, K::Text}, "<</Title(Inline)>>", false)},
      {"tagged_table.pdf", tagged_table_pdf()},
      {"form_fields.pdf", form_fields_pdf()},
      {"text_table.pdf", text_table_pdf()},
  };
}

NamedSeeds content_stream_seeds() {
  NamedSeeds out;
  // The range-for keeps the returned vector alive for the whole loop, so each pdf string outlives
  // the document loaded from it.
  for (const auto& [name, pdf] : small_document_seeds()) {
    auto doc = reader::QpdfDocument::load(reader::Source::borrowed(kolvex::as_bytes(pdf)), std::nullopt);
    if (!doc || doc->page_count() == 0) continue;
    int part = 0;
    // Takes at most two non-empty decoded streams of the first page, numbered by the streams kept.
    // For example, text_pages.pdf gives text_pages_0.
    for (const auto& id : doc->page_content_ids(0)) {
      const auto data = doc->decode_stream(id, max_fuzz_seed_bytes);
      if (!data || data->empty()) continue;
      out.emplace_back(name.substr(0, name.size() - 4) + "_" + std::to_string(part++),
                       std::string(data->begin(), data->end()));
      if (part == 2) break;
    }
  }
  // These cover TJ arrays with spacing, text state operators, rotated matrices and render modes,
  // hex and escaped strings, marked content, calls to a missing XObject, inline images, rules,
  // boxes, paths and clips, broken tokens, comments, and BX/EX with unbalanced q and Q.
  const NamedSeeds written = {
      {"tj_arrays",
       "BT /F1 10 Tf 1 0 0 1 72 700 Tm [(Wo) 120 (rd) -250 (s) -3000 (far)] TJ\n"
       "/F2 9 Tf 2 Tz 1.5 Tc 0.5 Tw 3 Ts 110 Tz [<0041> 40 <00420043>] TJ\n"
       "0 -12 Td (next) ' 1 2 (spaced) \" T* 12 TL (line) ' ET"},
      {"text_matrices",
       "BT /F1 12 Tf 0 1 -1 0 300 300 Tm (up) Tj -1 0 0 -1 400 400 Tm (down) Tj "
       "0.7 0.7 -0.7 0.7 100 100 Tm (slant) Tj 3 Tr (hidden) Tj 7 Tr (clip) Tj ET"},
      {"rtl_and_wide",
       "BT /F1 10 Tf 500 700 Td <D7A9D79CD795D79D> Tj -40 0 Td <05D005D1> Tj "
       "/F2 10 Tf (\\(\\)\\n\\101\\0\\\n) Tj <4E2D 6587> Tj ET"},
      {"marked",
       "/P <</MCID 0>> BDC BT /F1 10 Tf 72 700 Td (tagged) Tj ET EMC "
       "/Span <</ActualText (fi)>> BDC BT /F1 10 Tf (\\014) Tj ET EMC "
       "/Artifact <</Type/Pagination>> BDC BT /F1 8 Tf 300 30 Td (3) Tj ET EMC /OC /L1 BDC EMC EMC"},
      {"forms_and_images",
       "q 1 0 0 1 20 20 cm /Fm Do Q q 100 0 0 50 72 400 cm /Im Do Q q 0.5 0 0 0.5 0 0 cm /Me Do Q "
       "/Missing Do q 1 0 0 1 5 5 cm /Fm Do /Fm Do Q"},
      {"inline_image",
       "q 20 0 0 20 72 600 cm BI /W 4 /H 2 /CS /G /BPC 8 /F /AHx ID 00ff00ff00ff00ff> EI Q "
       "BI /W 2 /H 2 /IM true ID \xff\x01 EI BT /F1 9 Tf (after) Tj ET"},
      {"rule_grid",
       "0 g 72 600 300 0.3 re f 72 620 300 0.3 re f 72 640 300 0.3 re f "
       "72 600 0.3 40 re f 222 600 0.3 40 re f 372 600 0.3 40 re f "
       "BT /F1 9 Tf 80 625 Td (Name) Tj 150 0 Td (Total) Tj ET "
       "BT /F1 9 Tf 80 605 Td (Ada) Tj 150 0 Td (12) Tj ET"},
      {"boxes",
       "0.5 w 72 500 80 20 re S 152 500 80 20 re S 72 480 80 20 re S 152 480 80 20 re S "
       "0.9 g 72 300 400 100 re f 1 0 0 RG 72 200 m 300 200 l 300 250 l h S "
       "BT /F1 9 Tf 76 505 Td (Key) Tj 80 0 Td (Value) Tj ET"},
      {"paths_and_clips",
       "q 0 0 612 792 re W n 1 w [3 2] 0 d 1 J 1 j 10 M 72 72 m 100 150 200 150 300 72 c "
       "400 72 500 100 v 520 200 550 220 y h B* Q q 100 100 50 50 re W* n "
       "BT /F1 10 Tf 110 110 Td (clipped) Tj ET Q 0.2 0.4 0.6 rg 0 0 0 1 k /CS0 cs 0.5 scn "
       "/GS1 gs sh /Sh1 d0 d1"},
      {"underline_strike",
       "BT /F1 10 Tf 72 700 Td (under) Tj ET 72 698 25 0.5 re f "
       "BT /F1 10 Tf 72 680 Td (struck) Tj ET 72 683 30 0.5 re f"},
      {"bad_tokens",
       "BT /F1 10 Tf [(a) (b) 1 2 [ nested ] ] TJ <<\x2F>> ) ] } { 1.2.3 -.5 +7 .e5 /# /a#20b "
       "(unterminated ET Q Q Q"},
      {"comments", "% a comment\rBT /F1 10 Tf % more\n(text % not a comment) Tj ET %% end"},
      {"compatibility", "BX /Unknown 1 2 3 sh EX q q q Q Q Q Q Q BT BT ET ET 1 0 0 1 0 0 cm"},
  };
  out.insert(out.end(), written.begin(), written.end());
  return out;
}

}  // namespace morvath::testing
