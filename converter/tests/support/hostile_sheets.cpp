/*
 * Builds hostile spreadsheets in three encodings (XLSX markup, XLSB binary records, and BIFF8
 * records inside a compound file), plus one Word 97 document. Low-level writers put little-endian
 * integers and doubles into byte vectors. biff and rec12 frame records in the BIFF8 and BIFF12
 * forms. The package helpers wrap the sheet parts so that one sheet is named or listed many times
 * in its workbook. Each public maker picks a payload (long format codes, long strings, blank or
 * falsely checksummed parts, drawings) and a count of listings, then hands the parts to the
 * matching writer.
 */
#include "support/hostile_sheets.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "support/cfb_writer.h"
#include "support/doc_builder.h"
#include "support/xlsx_builder.h"
#include "support/zip_writer.h"

namespace test_support {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low 16 bits of v, low byte first: put16(b, 0x1234) appends 0x34 then 0x12.
void put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
// Copies the double's bit pattern into an integer with memcpy, then writes it as two little-endian
// words, low word first, giving the eight bytes of the value in little-endian order.
void put_f64(Bytes& b, double d) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof d);
  put32(b, static_cast<std::uint32_t>(bits));
  put32(b, static_cast<std::uint32_t>(bits >> 32));
}
void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// Writes `placeholders` '#' and then one '0': long_code(3) is "###0".
std::string long_code(std::size_t placeholders) { return std::string(placeholders, '#') + "0"; }

// An XLSX workbook of one sheet: `cells` numbers under style 1, whose format is `code`.
Bytes xlsx_with_format(const std::string& code, std::size_t cells) {
  std::string data;
  for (std::size_t i = 0; i < cells; ++i) {
    // Each cell sits on a row of its own. std::to_string prints a double with six decimals, so
    // cell 2 sits in A3 as <v>14.500000</v>.
    const std::string row = std::to_string(i + 1);
    data += "<row r=\"" + row + "\"><c r=\"A" + row + "\" s=\"1\"><v>" + std::to_string(i * 7 + 0.5) +
            "</v></c></row>";
  }
  XlsxLayout layout;
  layout.sheets.push_back(XlsxSheetLayout{"S", worksheet_part(data), "", ""});
  layout.styles = styles_part({{164, code}}, {0, 164});
  return build_xlsx(layout);
}

// BIFF8 records: a u16 type and a u16 size.
Bytes biff(std::uint16_t type, const Bytes& payload) {
  Bytes out;
  put16(out, type);
  put16(out, static_cast<std::uint32_t>(payload.size()));
  append(out, payload);
  return out;
}

// The payload is 0x0600, then `kind`, zero-padded to 16 bytes, so each such record is 20 bytes
// with its header; xls_workbook passes 0x0005 before the globals and 0x0010 before the sheet.
Bytes biff_bof(std::uint16_t kind) {
  Bytes p;
  put16(p, 0x0600);
  put16(p, kind);
  p.resize(16, 0);
  return biff(0x0809, p);
}

// A workbook stream: globals, `names` BOUNDSHEET records all naming the one
// sheet substream that follows, which holds `records`.
Bytes xls_workbook(const Bytes& globals, std::size_t names, const Bytes& records) {
  Bytes head = biff_bof(0x0005);
  append(head, globals);
  std::vector<std::size_t> slots;
  for (std::size_t i = 0; i < names; ++i) {
    // Each BOUNDSHEET payload holds a 4-byte stream offset left at 0 for now, two zero bytes, the
    // name's length, a zero flag byte and the 8-bit name. Names run S0, S1 and on, so they differ
    // while their offsets will all agree.
    Bytes p;
    put32(p, 0);
    p.push_back(0);
    p.push_back(0);
    const std::string name = "S" + std::to_string(i);
    p.push_back(static_cast<std::uint8_t>(name.size()));
    p.push_back(0);
    p.insert(p.end(), name.begin(), name.end());
    // head.size() is where this record will start, and 4 skips its type and size. With empty
    // globals the first record starts at 20, after the opening record, so its offset field sits at
    // 24.
    slots.push_back(head.size() + 4);
    append(head, biff(0x0085, p));
  }
  append(head, biff(0x000A, {}));
  // Taken after the empty record that ends the globals, `at` is where the sheet's opening record
  // will begin. Writing it into every slot, low byte first, makes all the names lead to one
  // substream.
  const auto at = static_cast<std::uint32_t>(head.size());
  for (std::size_t slot : slots) {
    for (int k = 0; k < 4; ++k) head[slot + k] = static_cast<std::uint8_t>(at >> (8 * k));
  }
  append(head, biff_bof(0x0010));
  append(head, records);
  append(head, biff(0x000A, {}));
  converter::testing::CfbWriter writer;
  writer.add_stream("Workbook", head);
  return writer.build();
}

// BIFF12 records: a 1- or 2-byte type and a 7-bit size.
void rec12(std::string& out, std::uint32_t type, std::string_view payload) {
  // Types below 0x80 take one byte. Larger ones put their low 7 bits with the high bit set, then
  // the rest: 617 gives 0xE9, then 0x04.
  if (type < 0x80) {
    out.push_back(static_cast<char>(type));
  } else {
    out.push_back(static_cast<char>((type & 0x7F) | 0x80));
    out.push_back(static_cast<char>(type >> 7));
  }
  std::uint32_t size = static_cast<std::uint32_t>(payload.size());
  // The size goes out in 7-bit groups, low group first, with the high bit set while more follow:
  // 300 becomes 0xAC 0x02. A size of 0 still writes a single 0x00, because the do loop always runs
  // once.
  do {
    std::uint8_t byte = size & 0x7F;
    size >>= 7;
    if (size) byte |= 0x80;
    out.push_back(static_cast<char>(byte));
  } while (size);
  out.append(payload);
}
void p32(std::string& b, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b.push_back(static_cast<char>(v >> (8 * k)));
}
// Writes a u32 character count, then each ASCII character followed by a zero byte (ASCII in
// UTF-16LE form), so wide("rId1") is 4 + 8 bytes.
std::string wide(std::string_view ascii) {
  std::string b;
  p32(b, static_cast<std::uint32_t>(ascii.size()));
  for (char c : ascii) {
    b.push_back(c);
    b.push_back('\0');
  }
  return b;
}

// A sheet part of `cells` BrtCellReal numbers under style `style`, ten to a row.
std::string xlsb_sheet(std::size_t cells, std::uint32_t style) {
  std::string sheet;
  rec12(sheet, 129, "");  // BrtBeginSheet
  rec12(sheet, 145, "");  // BrtBeginSheetData
  for (std::size_t i = 0; i < cells; ++i) {
    // Every tenth cell first opens a 16-byte row record (type 0): the row index i / 10, then 12
    // zero bytes.
    if (i % 10 == 0) {
      std::string row;
      p32(row, static_cast<std::uint32_t>(i / 10));
      row.append(12, '\0');
      rec12(sheet, 0, row);
    }
    // A 16-byte cell record (type 5): column i % 10, the style index, then the double. Cell 23
    // holds 23 * 7 + 0.5 = 161.5 in row 2, column 3.
    std::string p;
    p32(p, static_cast<std::uint32_t>(i % 10));
    p32(p, style);
    Bytes d;
    put_f64(d, static_cast<double>(i) * 7 + 0.5);
    p.append(d.begin(), d.end());
    rec12(sheet, 5, p);
  }
  // These end records close the sheet data and the sheet, in reverse order of the two begin
  // records.
  rec12(sheet, 146, "");
  rec12(sheet, 130, "");
  return sheet;
}

// An XLSB package whose workbook lists sheet1.bin `listings` times; the
// sheet's entries (its part first) are `sheet_parts`.
Bytes xlsb_package_of(std::size_t listings, std::vector<ZipEntryLayout> sheet_parts, const std::string& styles,
                      const std::string& strings = {}) {
  const std::string rels_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string book;
  rec12(book, 131, "");
  rec12(book, 153, std::string(12, '\0'));
  // Every listing names relationship rId1, hence the same sheet1.bin, under sheet id i + 1 and a
  // name S<i> of its own.
  for (std::size_t i = 0; i < listings; ++i) {
    std::string p;
    p32(p, 0);
    p32(p, static_cast<std::uint32_t>(i + 1));
    p += wide("rId1");
    p += wide("S" + std::to_string(i));
    rec12(book, 156, p);
  }
  rec12(book, 132, "");
  std::string rels =
      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"" + rels_ns + "/worksheet\" Target=\"worksheets/sheet1.bin\"/>";
  // Styles and shared strings are optional: an empty string leaves out both the relationship and
  // the part, and a non-empty one adds both, with ids rY and rS.
  if (!styles.empty()) rels += "<Relationship Id=\"rY\" Type=\"" + rels_ns + "/styles\" Target=\"styles.bin\"/>";
  if (!strings.empty()) {
    rels += "<Relationship Id=\"rS\" Type=\"" + rels_ns + "/sharedStrings\" Target=\"sharedStrings.bin\"/>";
  }
  rels += "</Relationships>";
  ZipWriter zip;
  zip.add("_rels/.rels",
          "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"r1\" Type=\"" + rels_ns + "/officeDocument\" Target=\"xl/workbook.bin\"/></Relationships>");
  zip.add("xl/workbook.bin", book);
  zip.add("xl/_rels/workbook.bin.rels", rels);
  if (!styles.empty()) zip.add("xl/styles.bin", styles);
  if (!strings.empty()) zip.add("xl/sharedStrings.bin", strings);
  // The sheet entries go in last, in the caller's order; they are moved out of the by-value
  // vector.
  for (ZipEntryLayout& part : sheet_parts) zip.add(std::move(part));
  return zip.finish();
}

Bytes xlsb_package(std::size_t listings, const std::string& sheet, const std::string& styles,
                   const std::string& strings = {}) {
  return xlsb_package_of(listings, {zip_entry("xl/worksheets/sheet1.bin", sheet)}, styles, strings);
}

// An XLSX package whose workbook lists worksheets/s.xml `listings` times;
// the sheet's entries (its part first) are `sheet_parts`.
Bytes xlsx_package_of(std::size_t listings, std::vector<ZipEntryLayout> sheet_parts, const std::string& strings = {}) {
  const std::string rels_ns(office_rels_ns);
  std::string sheets;
  // Every <sheet> names rId1, which the workbook relationships point at worksheets/s.xml, so all
  // `listings` names share one part.
  for (std::size_t i = 0; i < listings; ++i) sheets += "<sheet name=\"S" + std::to_string(i) + "\" r:id=\"rId1\"/>";
  ZipWriter zip;
  zip.add("_rels/.rels",
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"r1\" Type=\"" + rels_ns +
              "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  zip.add("xl/workbook.xml", "<workbook xmlns=\"" + std::string(spreadsheetml_ns) + "\" xmlns:r=\"" + rels_ns +
                                 "\"><sheets>" + sheets + "</sheets></workbook>");
  std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"" + rels_ns + "/worksheet\" Target=\"worksheets/s.xml\"/>";
  if (!strings.empty()) {
    rels += "<Relationship Id=\"rS\" Type=\"" + rels_ns + "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
    zip.add("xl/sharedStrings.xml", strings);
  }
  zip.add("xl/_rels/workbook.xml.rels", rels + "</Relationships>");
  for (ZipEntryLayout& part : sheet_parts) zip.add(std::move(part));
  return zip.finish();
}

ZipEntryLayout failing_checksum(std::string name, std::uint64_t white_space) {
  // filled_entry receives `white_space` spaces and 10 as the declared size. Inverting every bit of
  // the stored checksum makes it differ from whatever filled_entry stored, so the check fails for
  // any amount of data.
  ZipEntryLayout part = filled_entry(std::move(name), white_space, ' ', 10);
  part.crc = ~*part.crc;
  return part;
}

// Sheet relationships naming ../drawings/vmlDrawing1.vml as the legacy drawing.
std::string vml_drawing_rels() {
  // The target is relative to the sheet's folder, so it resolves to xl/drawings/vmlDrawing1.vml,
  // the path the drawing makers add.
  return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rV\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/vmlDrawing\" "
         "Target=\"../drawings/vmlDrawing1.vml\"/></Relationships>";
}

// An OfficeArt shape container anchored at (row, col).
Bytes drawing_shape(std::uint16_t row, std::uint16_t col) {
  // The inner record's header has version 0, type 0xF010 and length 18. Its body is 0, col, 0, row
  // and ten zero bytes, exactly 18 bytes. In the outer header, 0x000F marks an OfficeArt
  // container, whose length is the inner record's 26 bytes.
  Bytes anchor;
  put16(anchor, 0x0000);
  put16(anchor, 0xF010);
  put32(anchor, 18);
  put16(anchor, 0);
  put16(anchor, col);
  put16(anchor, 0);
  put16(anchor, row);
  anchor.resize(anchor.size() + 10, 0);
  Bytes shape;
  put16(shape, 0x000F);
  put16(shape, 0xF004);
  put32(shape, static_cast<std::uint32_t>(anchor.size()));
  append(shape, anchor);
  return shape;
}

Bytes checkbox_obj() {
  // The sub-records each take a u16 type and a u16 size. Type 0x15 carries 18 bytes (0x000B, then
  // 16 zeros). Type 0x12 carries 8 bytes (1, then 6 zeros). A type 0 of size 0 ends the list.
  Bytes p;
  put16(p, 0x15);
  put16(p, 18);
  put16(p, 0x000B);
  p.resize(p.size() + 16, 0);
  put16(p, 0x12);
  put16(p, 8);
  put16(p, 1);
  p.resize(p.size() + 6, 0);
  put16(p, 0);
  put16(p, 0);
  return biff(0x005D, p);
}

}  // namespace

Bytes long_sst(std::size_t chars) {
  // The header holds total and unique string counts of 1, the character count as a u16, and a zero
  // flag byte for 8-bit characters; then come at most 8,000 'x'.
  Bytes head;
  put32(head, 1);
  put32(head, 1);
  put16(head, static_cast<std::uint32_t>(chars));
  head.push_back(0);
  const std::size_t first = std::min<std::size_t>(chars, 8000);
  head.resize(head.size() + first, 'x');
  Bytes out = biff(0x00FC, head);
  // The rest goes into CONTINUE records, each a zero flag byte and up to 8,000 'y'. For 20,000
  // characters: 8,000 'x' in the SST, then pieces of 8,000 and 4,000 'y'.
  for (std::size_t done = first; done < chars; done += 8000) {
    Bytes piece{0};
    piece.resize(1 + std::min<std::size_t>(8000, chars - done), 'y');
    append(out, biff(0x003C, piece));
  }
  return out;
}

std::vector<std::uint8_t> make_xlsx_long_number_format(std::size_t placeholders, std::size_t cells) {
  return xlsx_with_format(long_code(placeholders), cells);
}

std::vector<std::uint8_t> make_xlsb_long_number_format(std::size_t placeholders, std::size_t cells) {
  std::string styles;
  {
    std::string p;
    p.push_back(static_cast<char>(164));
    p.push_back('\0');
    rec12(styles, 44, p + wide(long_code(placeholders)));  // BrtFmt
    rec12(styles, 617, "");                               // BrtBeginCellXFs
    // Two 16-byte cell formats carry their format id at bytes 2 and 3. Index 0 uses format 0 and
    // index 1 uses 164, the index xlsb_sheet gives every cell.
    for (std::uint32_t id : {0u, 164u}) {
      std::string xf;
      xf.append(2, '\0');
      xf.push_back(static_cast<char>(id & 0xFF));
      xf.push_back(static_cast<char>(id >> 8));
      xf.append(12, '\0');
      rec12(styles, 47, xf);
    }
    rec12(styles, 618, "");
  }
  return xlsb_package(1, xlsb_sheet(cells, 1), styles);
}

std::vector<std::uint8_t> make_xls_long_number_format(std::size_t placeholders, std::size_t cells) {
  Bytes globals;
  {
    const std::string code = long_code(placeholders);
    Bytes p;
    // The FORMAT payload is id 164, the code's length as a u16, a zero flag byte for 8-bit
    // characters, then the code.
    put16(p, 164);
    put16(p, static_cast<std::uint32_t>(code.size()));
    p.push_back(0);
    p.insert(p.end(), code.begin(), code.end());
    append(globals, biff(0x041E, p));
    // Two 20-byte records carry a format id in their second word, 0 then 164, so style index 1
    // leads to the long code.
    for (std::uint16_t id : {std::uint16_t{0}, std::uint16_t{164}}) {
      Bytes xf;
      put16(xf, 0);
      put16(xf, id);
      xf.resize(20, 0);
      append(globals, biff(0x00E0, xf));
    }
  }
  Bytes records;
  for (std::size_t i = 0; i < cells; ++i) {
    Bytes p;
    // Four cells to a row under style 1: cell 5 is row 1, column 1, value 35.5.
    put16(p, static_cast<std::uint32_t>(i / 4));
    put16(p, static_cast<std::uint32_t>(i % 4));
    put16(p, 1);
    put_f64(p, static_cast<double>(i) * 7 + 0.5);
    append(records, biff(0x0203, p));
  }
  return xls_workbook(globals, 1, records);
}

std::vector<std::uint8_t> make_xlsx_long_text_format(std::size_t placeholders, std::size_t cells) {
  std::string data;
  for (std::size_t i = 0; i < cells; ++i) {
    const std::string row = std::to_string(i + 1);
    // Column A holds the row number as a plain value. Column B, under style 1, shows shared string
    // 0, the only one, which is empty, so the '@' format meets empty text.
    data += "<row r=\"" + row + "\"><c r=\"A" + row + "\"><v>" + row + "</v></c><c r=\"B" + row +
            "\" s=\"1\" t=\"s\"><v>0</v></c></row>";
  }
  XlsxLayout layout;
  layout.sheets.push_back(XlsxSheetLayout{"S", worksheet_part(data), "", ""});
  layout.shared_strings = shared_strings_part({""});
  layout.styles = styles_part({{164, std::string(placeholders, '@')}}, {0, 164});
  return build_xlsx(layout);
}

std::vector<std::uint8_t> make_xlsx_many_general_keywords(std::size_t repeats) {
  std::string code;
  // Each repeat adds nine characters: repeats 2 gives "_ General_ General".
  for (std::size_t i = 0; i < repeats; ++i) code += "_ General";
  return xlsx_with_format(code, 1);
}

std::vector<std::uint8_t> make_xls_sheet_named_many_times(std::size_t names) {
  constexpr std::size_t label = 65534;
  Bytes records = biff(0x00EC, drawing_shape(0, 0));
  append(records, checkbox_obj());
  // The label's length of 65,534 goes in bytes 10 and 11 of this 18-byte record, low byte first,
  // after the shape and checkbox records.
  Bytes txo(18, 0);
  txo[10] = label & 0xFF;
  txo[11] = label >> 8;
  append(records, biff(0x01B6, txo));
  // The label text follows in CONTINUE records, each a zero flag byte and up to 8,000 'L': eight
  // full pieces and one of 1,534, since 8 * 8,000 + 1,534 = 65,534.
  for (std::size_t done = 0; done < label;) {
    const std::size_t take = std::min<std::size_t>(8000, label - done);
    Bytes chars{0};
    chars.resize(1 + take, 'L');
    append(records, biff(0x003C, chars));
    done += take;
  }
  append(records, biff(0x003C, Bytes(16, 0)));
  return xls_workbook({}, names, records);
}

std::vector<std::uint8_t> make_xls_drawing_named_many_times(std::size_t names) {
  Bytes shape = drawing_shape(0, 0);
  // The shape's headers declare 26 bytes, but its record is zero-padded to 8,000. With 64 CONTINUE
  // records of 8,000 zeros, the drawing holds 520,000 bytes of record data.
  shape.resize(8000, 0);
  Bytes records = biff(0x00EC, shape);
  for (int k = 0; k < 64; ++k) append(records, biff(0x003C, Bytes(8000, 0)));
  return xls_workbook({}, names, records);
}

std::vector<std::uint8_t> make_xls_number_sheet_named_many_times(std::size_t names, std::size_t cells) {
  Bytes records;
  // Ten cells to a row under style 0: cell i sits at row i / 10, column i % 10.
  for (std::size_t i = 0; i < cells; ++i) {
    Bytes p;
    put16(p, static_cast<std::uint32_t>(i / 10));
    put16(p, static_cast<std::uint32_t>(i % 10));
    put16(p, 0);
    put_f64(p, static_cast<double>(i) * 7 + 0.5);
    append(records, biff(0x0203, p));
  }
  return xls_workbook({}, names, records);
}

std::vector<std::uint8_t> make_xlsb_sheet_listed_many_times(std::size_t listings, std::size_t cells) {
  // The empty styles string leaves the styles part out, and the cells use style 0.
  return xlsb_package(listings, xlsb_sheet(cells, 0), "");
}

std::vector<std::uint8_t> make_xls_long_text_sheet_named_many_times(std::size_t names, std::size_t chars) {
  Bytes cell;
  // The cell payload is row 0, column 0, style 0 and a u32 index 0 into the string table that
  // long_sst puts in the globals.
  put16(cell, 0);
  put16(cell, 0);
  put16(cell, 0);
  put32(cell, 0);
  return xls_workbook(long_sst(chars), names, biff(0x00FD, cell));
}

std::vector<std::uint8_t> make_xlsb_long_text_sheet_listed_many_times(std::size_t listings, std::size_t chars) {
  // The BrtSSTItem payload is one zero flag byte, then `chars` 'x' as a wide string.
  std::string item(1, '\0');
  item += wide(std::string(chars, 'x'));
  std::string strings;
  rec12(strings, 19, item);  // BrtSSTItem
  std::string sheet;
  rec12(sheet, 129, "");
  rec12(sheet, 145, "");
  rec12(sheet, 0, std::string(16, '\0'));  // row 0
  std::string cell(12, '\0');              // column 0, style 0, string 0
  rec12(sheet, 7, cell);                   // BrtCellIsst
  rec12(sheet, 146, "");
  rec12(sheet, 130, "");
  return xlsb_package(listings, sheet, "", strings);
}

std::vector<std::uint8_t> make_xlsx_long_text_sheet_listed_many_times(std::size_t listings, std::size_t chars) {
  // The sheet holds only A1, of type s, pointing at string 0, the sole entry of the shared strings
  // part.
  return xlsx_package_of(
      listings, {zip_entry("xl/worksheets/s.xml", worksheet_part("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"))},
      shared_strings_part({std::string(chars, 'x')}));
}

std::vector<std::uint8_t> make_xlsx_sheet_failing_checksum(std::uint64_t white_space, std::size_t listings) {
  return xlsx_package_of(listings, {failing_checksum("xl/worksheets/s.xml", white_space)});
}

std::vector<std::uint8_t> make_xlsb_sheet_failing_checksum(std::uint64_t white_space, std::size_t listings) {
  return xlsb_package_of(listings, {failing_checksum("xl/worksheets/sheet1.bin", white_space)}, "");
}

std::vector<std::uint8_t> make_xlsx_white_space_sheet_rels(std::uint64_t white_space, std::size_t listings) {
  // Unlike failing_checksum, this filled_entry call passes no declared size.
  return xlsx_package_of(listings, {zip_entry("xl/worksheets/s.xml", worksheet_part("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")),
                                    filled_entry("xl/worksheets/_rels/s.xml.rels", white_space, ' ')});
}

std::vector<std::uint8_t> make_xlsb_white_space_sheet_rels(std::uint64_t white_space, std::size_t listings) {
  return xlsb_package_of(listings, {zip_entry("xl/worksheets/sheet1.bin", xlsb_sheet(1, 0)),
                                    filled_entry("xl/worksheets/_rels/sheet1.bin.rels", white_space, ' ')},
                         "");
}

std::vector<std::uint8_t> make_xlsx_white_space_vml_drawing(std::uint64_t white_space, std::size_t listings) {
  // Three entries: the sheet, relationships naming the legacy drawing, and the drawing itself as
  // `white_space` spaces.
  return xlsx_package_of(
      listings, {zip_entry("xl/worksheets/s.xml", worksheet_part("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")),
                 zip_entry("xl/worksheets/_rels/s.xml.rels", vml_drawing_rels()),
                 filled_entry("xl/drawings/vmlDrawing1.vml", white_space, ' ')});
}

std::vector<std::uint8_t> make_xlsb_white_space_vml_drawing(std::uint64_t white_space, std::size_t listings) {
  return xlsb_package_of(listings,
                         {zip_entry("xl/worksheets/sheet1.bin", xlsb_sheet(1, 0)),
                          zip_entry("xl/worksheets/_rels/sheet1.bin.rels", vml_drawing_rels()),
                          filled_entry("xl/drawings/vmlDrawing1.vml", white_space, ' ')},
                         "");
}

std::vector<std::uint8_t> make_doc_wide_table_row(std::size_t cells) {
  using converter::testing::sprm;
  converter::testing::DocBuilder b;
  converter::testing::ByteVec text;
  // Each 'x' is followed by a 0x07 cell mark, and one more 0x07 ends the row: 3 cells give x 07 x
  // 07 x 07 07, seven bytes.
  for (std::size_t i = 0; i < cells; ++i) {
    text.push_back('x');
    text.push_back(0x07);
  }
  text.push_back(0x07);
  b.ccp_text = static_cast<std::uint32_t>(text.size());
  // add_text8 returns the text's file offset fc, so the text spans [fc, end).
  const std::uint32_t fc = b.add_text8(text);
  const auto end = static_cast<std::uint32_t>(fc + text.size());
  // [fc, end - 1) gets 0x2416 with value 1. The final mark alone, [end - 1, end), gets 0x2416 and
  // 0x2417, which sets it apart from the cell marks. With 3 cells that is six bytes, then one.
  b.add_papx_run(fc, end - 1, 0, sprm(0x2416, {1}));
  b.add_papx_run(end - 1, end, 0, converter::testing::concat({sprm(0x2416, {1}), sprm(0x2417, {1})}));
  return b.build();
}

}  // namespace test_support
