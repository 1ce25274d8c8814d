// Writes the large binary workbooks of the spreadsheet speed checks:
//   kolvex-make-biff xls OUT.xls    65,536 rows by 10 columns of RK numbers,
//                                   shared strings and formula results
//   kolvex-make-biff xlsb OUT.xlsb  two sheets of 50,000 rows by 10 columns
//                                   (1,000,000 cells) under number formats
//   kolvex-make-biff xls-merged OUT     one merge of 15,624 rows by 256 columns
//                                       and a number under it
//   kolvex-make-biff xlsb-merged OUT    one merge of 2,000 by 2,000 positions
//   kolvex-make-biff xlsb-merges OUT    2 by 2 merges at every position of
//                                       1,000 by 1,000, each overlapping the next
// With --fuzz after OUT the merge workbooks are written as the inputs of the
// fuzz targets instead: the bare Workbook stream, or the XLSB parts.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/cfb_writer.h"
#include "support/zip_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low 16 bits of v little-endian, low byte first: 0x0809 becomes 09 08. It works for
// byte vectors and std::string alike.
template <class B>
void put16(B& b, std::uint32_t v) {
  b.push_back(static_cast<typename B::value_type>(v & 0xFF));
  b.push_back(static_cast<typename B::value_type>((v >> 8) & 0xFF));
}
// Low half first, so the whole value is little-endian.
template <class B>
void put32(B& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
// The double's IEEE bits are copied as an integer and written as eight little-endian bytes.
template <class B>
void put_f64(B& b, double d) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, 8);
  put32(b, static_cast<std::uint32_t>(bits));
  put32(b, static_cast<std::uint32_t>(bits >> 32));
}

// A BIFF record is a 16-bit type, a 16-bit payload length and the payload.
void record(Bytes& out, std::uint16_t type, const Bytes& payload) {
  put16(out, type);
  put16(out, static_cast<std::uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
}

// The row, column and XF index that begin each cell record built here.
Bytes cell(std::uint16_t row, std::uint16_t col, std::uint16_t xf) {
  Bytes p;
  put16(p, row);
  put16(p, col);
  put16(p, xf);
  return p;
}

// The BOF that opens a BIFF8 workbook's globals.
Bytes workbook_globals_start() {
  Bytes globals;
  Bytes bof;
  put16(bof, 0x0600);
  put16(bof, 0x0005);
  bof.resize(16, 0);
  record(globals, 0x0809, bof);
  return globals;
}

// Lists the one sheet, ends the globals and opens the sheet's substream
// right after them (the sheet entry's offset is patched to that point).
void open_only_sheet(Bytes& globals, const std::string& name) {
  Bytes sheet_entry;
  put32(sheet_entry, 0);
  sheet_entry.push_back(0);
  sheet_entry.push_back(0);
  sheet_entry.push_back(static_cast<std::uint8_t>(name.size()));
  sheet_entry.push_back(0);
  for (char c : name) sheet_entry.push_back(static_cast<std::uint8_t>(c));
  // The sheet entry's offset is the first field of its payload, which follows the 4-byte record
  // header.
  const std::size_t offset_at = globals.size() + 4;
  record(globals, 0x0085, sheet_entry);
  record(globals, 0x000A, {});
  // The offset is where the sheet's BOF will start, right after the globals' end record, and is
  // patched in little-endian.
  const auto offset = static_cast<std::uint32_t>(globals.size());
  for (int k = 0; k < 4; ++k) globals[offset_at + k] = static_cast<std::uint8_t>(offset >> (8 * k));
  Bytes sheet_bof;
  put16(sheet_bof, 0x0600);
  put16(sheet_bof, 0x0010);
  sheet_bof.resize(16, 0);
  record(globals, 0x0809, sheet_bof);
}

Bytes make_xls() {
  constexpr int rows = 65536;
  Bytes globals = workbook_globals_start();
  // Format 164: its id, the code's length, a zero flag byte, then the code one byte per character.
  Bytes fmt;
  put16(fmt, 164);
  const std::string code = "#,##0.00";
  put16(fmt, static_cast<std::uint32_t>(code.size()));
  fmt.push_back(0);
  for (char c : code) fmt.push_back(static_cast<std::uint8_t>(c));
  record(globals, 0x041E, fmt);
  // These XF indexes 0 to 3 carry format ids 0, 164, 14 and 10; cells choose a format by XF index.
  for (std::uint16_t id : {0, 164, 14, 10}) {
    Bytes xf;
    put16(xf, 0);
    put16(xf, id);
    xf.resize(20, 0);
    record(globals, 0x00E0, xf);
  }
  // Two 32-bit counts and 1000 strings, each with a 16-bit length and a zero flag byte; for i =
  // 13, 13 * 7919 % 100000 = 2947 gives "item 2947".
  Bytes sst;
  put32(sst, 1000);
  put32(sst, 1000);
  for (int i = 0; i < 1000; ++i) {
    const std::string s = "item " + std::to_string(i * 7919 % 100000);
    put16(sst, static_cast<std::uint32_t>(s.size()));
    sst.push_back(0);
    sst.insert(sst.end(), s.begin(), s.end());
  }
  record(globals, 0x00FC, sst);
  // Cell records are appended to the same buffer, which becomes the whole Workbook stream.
  open_only_sheet(globals, "Big");
  for (int r = 0; r < rows; ++r) {
    const auto row = static_cast<std::uint16_t>(r);
    // At most 65535 * 7919 = 518,971,665, which fits 32 bits.
    const std::uint32_t k = static_cast<std::uint32_t>(r) * 7919u;
    for (std::uint16_t c = 0; c < 10; ++c) {
      if (c % 3 == 0) {  // RK integer, some divided by 100
        Bytes p = cell(row, c, c == 3 ? 1 : 0);
        // The integer is shifted left by 2 with bit 1 set; column 6 also sets bit 0. For row 1,
        // column 0: 7919 << 2 | 2 = 31678.
        put32(p, ((k + c) % 1000000) << 2 | 2u | (c == 6 ? 1u : 0u));
        record(globals, 0x027E, p);
      } else if (c % 3 == 1) {
        Bytes p = cell(row, c, 0);
        // Columns 1, 4 and 7 get a value below 1000, the number of strings in the table above.
        put32(p, (k / (c + 1)) % 1000);
        record(globals, 0x00FD, p);
      } else {  // a formula with a cached number
        // Column 2 uses XF 2 (format 14) and columns 5 and 8 use XF 3 (format 10). The cached
        // double is followed by flags, four zero bytes and a three-byte formula.
        Bytes p = cell(row, c, c == 2 ? 2 : 3);
        put_f64(p, c == 2 ? 36526.0 + k % 9000 : (k % 997) / 997.0);
        put16(p, 0);
        put32(p, 0);
        put16(p, 3);
        p.insert(p.end(), {0x1E, 0x01, 0x00});
        record(globals, 0x0006, p);
      }
    }
  }
  record(globals, 0x000A, {});
  // The stream is stored under the name Workbook in a compound file.
  converter::testing::CfbWriter writer;
  writer.add_stream("Workbook", std::move(globals));
  return writer.build();
}

void rec12(std::string& out, std::uint32_t type, const std::string& payload) {
  // Types below 0x80 take one byte. Larger ones take the low 7 bits with the high bit set, then
  // type >> 7: 153 becomes 0x99 0x01.
  if (type < 0x80) {
    out.push_back(static_cast<char>(type));
  } else {
    out.push_back(static_cast<char>((type & 0x7F) | 0x80));
    out.push_back(static_cast<char>(type >> 7));
  }
  std::uint32_t size = static_cast<std::uint32_t>(payload.size());
  // The size is written in 7-bit groups, low first, with the high bit marking more: 300 becomes
  // 0xAC 0x02, and 0 becomes one zero byte.
  do {
    char b = static_cast<char>(size & 0x7F);
    size >>= 7;
    if (size) b = static_cast<char>(b | 0x80);
    out.push_back(b);
  } while (size);
  out += payload;
}

// A 32-bit character count, then each byte as one 16-bit unit, so only single-byte text comes out
// as itself.
std::string wide(const std::string& s) {
  std::string b;
  put32(b, static_cast<std::uint32_t>(s.size()));
  for (char c : s) put16(b, static_cast<unsigned char>(c));
  return b;
}

std::string xlsb_sheet(int rows, int seed) {
  std::string out;
  // Reserved at an estimated 200 bytes per row, since each row has ten cell records.
  out.reserve(static_cast<std::size_t>(rows) * 200);
  for (int r = 0; r < rows; ++r) {
    std::string hdr;
    put32(hdr, static_cast<std::uint32_t>(r));
    // The row record holds the row index followed by 13 zero bytes.
    hdr.append(13, '\0');
    rec12(out, 0, hdr);
    const long k = static_cast<long>(r) * 7919 + seed;
    for (std::uint32_t c = 0; c < 10; ++c) {
      std::string p;
      // Each cell payload begins with its column and then the style index c % 4, matching the four
      // XFs written in make_xlsb.
      put32(p, c);
      switch (c % 4) {
        case 0:
          put32(p, 0);
          // The value stays below 1000, the count of shared strings make_xlsb writes.
          put32(p, static_cast<std::uint32_t>((k + c) % 1000));
          rec12(out, 7, p);
          break;
        case 1:
          put32(p, 1);
          put_f64(p, static_cast<double>(k % 1000000) + 0.25);
          rec12(out, 5, p);
          break;
        case 2:
          put32(p, 2);
          // Shifted left by 2 with bit 1 set, as in the XLS RK cells.
          put32(p, static_cast<std::uint32_t>(36526 + k % 9000) << 2 | 2u);
          rec12(out, 2, p);
          break;
        default:
          put32(p, 3);
          put_f64(p, static_cast<double>(k % 997) / 997.0);
          p.append(2, '\0');
          rec12(out, 9, p);
      }
    }
  }
  return out;
}

std::string make_xlsb() {
  const std::string ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string book;
  // The workbook part holds a 12-byte record of zeros, then one entry per sheet whose relationship
  // id, rId1 or rId2, matches the relationship built alongside it.
  rec12(book, 153, std::string(12, '\0'));
  std::string rels =
      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (int i = 1; i <= 2; ++i) {
    std::string p;
    put32(p, 0);
    put32(p, static_cast<std::uint32_t>(i));
    p += wide("rId" + std::to_string(i)) + wide("Sheet" + std::to_string(i));
    rec12(book, 156, p);
    rels += "<Relationship Id=\"rId" + std::to_string(i) + "\" Type=\"" + ns + "/worksheet\" Target=\"worksheets/sheet" +
            std::to_string(i) + ".bin\"/>";
  }
  rels += "<Relationship Id=\"rS\" Type=\"" + ns + "/sharedStrings\" Target=\"sharedStrings.bin\"/>";
  rels += "<Relationship Id=\"rY\" Type=\"" + ns + "/styles\" Target=\"styles.bin\"/></Relationships>";
  std::string strings;
  // Each string record is a zero flag byte and a wide string; i * 7919 is not reduced here, unlike
  // in the XLS table.
  for (int i = 0; i < 1000; ++i) rec12(strings, 19, std::string(1, '\0') + wide("item " + std::to_string(i * 7919)));
  std::string styles;
  std::string fmt;
  put16(fmt, 164);
  rec12(styles, 44, fmt + wide("#,##0.00"));
  rec12(styles, 617, "");
  // Format 164, then four XFs bracketed by records 617 and 618.
  for (std::uint16_t id : {0, 164, 14, 10}) {
    std::string xf;
    put16(xf, 0);
    put16(xf, id);
    xf.append(12, '\0');
    rec12(styles, 47, xf);
  }
  rec12(styles, 618, "");
  test_support::ZipWriter zip;
  zip.add("_rels/.rels",
          "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"r1\" Type=\"" + ns + "/officeDocument\" Target=\"xl/workbook.bin\"/></Relationships>");
  zip.add("xl/workbook.bin", book);
  zip.add("xl/_rels/workbook.bin.rels", rels);
  zip.add("xl/sharedStrings.bin", strings);
  zip.add("xl/styles.bin", styles);
  // Two sheets of 50,000 rows by 10 columns make 1,000,000 cells; the seeds 1 and 2 make their
  // values differ.
  zip.add("xl/worksheets/sheet1.bin", xlsb_sheet(50000, 1));
  zip.add("xl/worksheets/sheet2.bin", xlsb_sheet(50000, 2));
  return zip.finish_string();
}

// A sheet of one number at A1 under a merge, and one under the merge that
// keeps its rows, as a Workbook stream.
Bytes xls_merged_stream() {
  Bytes globals = workbook_globals_start();
  Bytes xf;
  xf.resize(20, 0);
  record(globals, 0x00E0, xf);
  open_only_sheet(globals, "M");
  Bytes rk = cell(0, 0, 0);
  // A1 holds 7, in the same shifted integer form as the RK cells.
  put32(rk, 7u << 2 | 2u);
  record(globals, 0x027E, rk);
  Bytes merge;
  // One range: rows 0 to 15623 by columns 0 to 255, which is 15,624 * 256 = 3,999,744 positions.
  put16(merge, 1);
  put16(merge, 0);
  put16(merge, 15623);
  put16(merge, 0);
  put16(merge, 255);
  record(globals, 0x00E5, merge);
  // Row 15624 is the first row below the merge.
  Bytes below = cell(15624, 0, 0);
  put32(below, 8u << 2 | 2u);
  record(globals, 0x027E, below);
  record(globals, 0x000A, {});
  return globals;
}

// strings stays empty for the merge workbooks, and xlsb_package adds no shared strings part.
struct XlsbParts {
  std::string workbook, styles, strings, sheet;
};

// One sheet with a number at A1 under the given merges.
XlsbParts xlsb_merged_parts(bool overlapping) {
  XlsbParts parts;
  rec12(parts.workbook, 153, std::string(12, '\0'));
  std::string entry;
  put32(entry, 0);
  put32(entry, 1);
  entry += wide("rId1") + wide("M");
  rec12(parts.workbook, 156, entry);
  rec12(parts.styles, 617, "");
  std::string xf;
  xf.append(16, '\0');
  rec12(parts.styles, 47, xf);
  rec12(parts.styles, 618, "");
  std::string hdr;
  hdr.append(17, '\0');
  rec12(parts.sheet, 0, hdr);
  std::string number;
  put32(number, 0);
  put32(number, 0);
  put32(number, 7u << 2 | 2u);
  rec12(parts.sheet, 2, number);
  const auto merge = [&](std::uint32_t r1, std::uint32_t r2, std::uint32_t c1, std::uint32_t c2) {
    std::string p;
    put32(p, r1);
    put32(p, r2);
    put32(p, c1);
    put32(p, c2);
    rec12(parts.sheet, 176, p);
  };
  if (!overlapping) {
    // Rows and columns 0 to 1999: 2000 * 2000 = 4,000,000 positions.
    merge(0, 1999, 0, 1999);
  } else {
    // There are 1,000,000 merges of 2 by 2, each sharing a row or column with its neighbours,
    // together covering 1001 by 1001 positions.
    for (std::uint32_t r = 0; r < 1000; ++r) {
      for (std::uint32_t c = 0; c < 1000; ++c) merge(r, r + 1, c, c + 1);
    }
  }
  return parts;
}

std::string xlsb_package(const XlsbParts& parts) {
  const std::string ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  const std::string head =
      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  test_support::ZipWriter zip;
  zip.add("_rels/.rels", head + "<Relationship Id=\"r1\" Type=\"" + ns +
                             "/officeDocument\" Target=\"xl/workbook.bin\"/></Relationships>");
  zip.add("xl/workbook.bin", parts.workbook);
  zip.add("xl/_rels/workbook.bin.rels",
          head + "<Relationship Id=\"rId1\" Type=\"" + ns + "/worksheet\" Target=\"worksheets/sheet1.bin\"/>" +
              "<Relationship Id=\"rY\" Type=\"" + ns + "/styles\" Target=\"styles.bin\"/></Relationships>");
  zip.add("xl/styles.bin", parts.styles);
  zip.add("xl/worksheets/sheet1.bin", parts.sheet);
  return zip.finish_string();
}

// The split the XLSB fuzz target undoes.
std::string xlsb_fuzz_input(const XlsbParts& parts) {
  // The parts are joined in a fixed order (workbook, styles, strings, sheet), so none of them may
  // contain this separator.
  const std::string cut = "\n--part--\n";
  return parts.workbook + cut + parts.styles + cut + parts.strings + cut + parts.sheet;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc >= 3 ? argv[1] : "";
  // --fuzz is recognised only as the fourth argument, and the check below accepts it only with the
  // merge kinds.
  const bool fuzz = argc == 4 && std::strcmp(argv[3], "--fuzz") == 0;
  const bool merges = kind == "xls-merged" || kind == "xlsb-merged" || kind == "xlsb-merges";
  if ((kind != "xls" && kind != "xlsb" && !merges) || argc > 4 || (argc == 4 && !(fuzz && merges))) {
    std::fprintf(stderr, "usage: kolvex-make-biff xls|xlsb|xls-merged|xlsb-merged|xlsb-merges OUT [--fuzz]\n");
    return 2;
  }
  // If the file cannot be opened, the writes do nothing and the final stream check returns 1.
  std::ofstream out(argv[2], std::ios::binary);
  if (kind == "xls-merged") {
    Bytes bytes = xls_merged_stream();
    // Without --fuzz the bare stream is wrapped into a compound file; with it, the bare stream is
    // written.
    if (!fuzz) {
      converter::testing::CfbWriter writer;
      writer.add_stream("Workbook", std::move(bytes));
      bytes = writer.build();
    }
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  } else if (merges) {
    // xlsb-merges selects the overlapping 2 by 2 merges, and xlsb-merged the single large merge.
    const XlsbParts parts = xlsb_merged_parts(kind == "xlsb-merges");
    const std::string bytes = fuzz ? xlsb_fuzz_input(parts) : xlsb_package(parts);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  } else if (kind == "xls") {
    const Bytes bytes = make_xls();
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  } else {
    const std::string bytes = make_xlsb();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  return out ? 0 : 1;
}
