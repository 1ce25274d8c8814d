#pragma once
// Builds XLSB packages in memory: BIFF12 records, wide strings, and the
// workbook, shared-string, style and sheet parts with their relationships.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/zip_writer.h"

namespace xlsb_test {

inline void put8(std::string& b, std::uint32_t v) { b.push_back(static_cast<char>(v & 0xFF)); }
inline void put16(std::string& b, std::uint32_t v) {
  put8(b, v);
  put8(b, v >> 8);
}
inline void put32(std::string& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
inline void put_f64(std::string& b, double d) {
  std::uint64_t bits = 0;
  __builtin_memcpy(&bits, &d, 8);
  put32(b, static_cast<std::uint32_t>(bits));
  put32(b, static_cast<std::uint32_t>(bits >> 32));
}
inline std::string wide(std::u16string_view s) {
  std::string b;
  put32(b, static_cast<std::uint32_t>(s.size()));
  for (char16_t u : s) put16(b, u);
  return b;
}
inline std::string wide(std::string_view ascii) {
  std::string b;
  put32(b, static_cast<std::uint32_t>(ascii.size()));
  for (char c : ascii) put16(b, static_cast<unsigned char>(c));
  return b;
}

inline std::string rec(std::uint32_t type, std::string_view payload) {
  std::string b;
  if (type < 0x80) {
    put8(b, type);
  } else {
    put8(b, (type & 0x7F) | 0x80);
    put8(b, type >> 7);
  }
  std::uint32_t size = static_cast<std::uint32_t>(payload.size());
  do {
    std::uint8_t byte = size & 0x7F;
    size >>= 7;
    if (size) byte |= 0x80;
    put8(b, byte);
  } while (size);
  b.append(payload);
  return b;
}

inline std::string row_hdr(std::uint32_t row, bool hidden = false) {
  std::string p;
  put32(p, row);
  p.append(7, '\0');
  put8(p, hidden ? 0x10 : 0);
  p.append(5, '\0');
  return rec(0, p);
}
inline std::string cell(std::uint32_t col, std::uint32_t style = 0) {
  std::string p;
  put32(p, col);
  put32(p, style);
  return p;
}
inline std::string real(std::uint32_t col, double v, std::uint32_t style = 0) {
  std::string p = cell(col, style);
  put_f64(p, v);
  return rec(5, p);
}
inline std::string rk(std::uint32_t col, std::uint32_t v, std::uint32_t style = 0) {
  std::string p = cell(col, style);
  put32(p, v);
  return rec(2, p);
}
inline std::string text(std::uint32_t col, std::string_view s, std::uint32_t style = 0) {
  return rec(6, cell(col, style) + wide(s));
}
inline std::string isst(std::uint32_t col, std::uint32_t index, std::uint32_t style = 0) {
  std::string p = cell(col, style);
  put32(p, index);
  return rec(7, p);
}
inline std::string byte_cell(std::uint32_t type, std::uint32_t col, std::uint8_t v) {
  std::string p = cell(col);
  put8(p, v);
  return rec(type, p);
}

struct Sheet {
  std::string name;
  std::uint32_t state = 0;
  std::string records;
  bool no_relationship = false;
  int same_as = -1;  // lists an earlier sheet's part instead
};

struct Workbook {
  std::vector<Sheet> sheets;
  std::string shared_strings;  // records; empty: no part
  std::string styles;          // records; empty: no part
  bool date1904 = false;
  std::string extra_sheet_rels;  // for sheet 1
  std::vector<std::pair<std::string, std::string>> extra_parts;
};

inline std::string sst(const std::vector<std::string>& strings) {
  std::string out;
  for (const auto& s : strings) out += rec(19, std::string(1, '\0') + wide(s));
  return out;
}
inline std::string styles(const std::vector<std::pair<std::uint16_t, std::string>>& formats,
                          const std::vector<std::uint16_t>& cell_xfs) {
  std::string out;
  for (const auto& [id, code] : formats) {
    std::string p;
    put16(p, id);
    out += rec(44, p + wide(code));
  }
  // A cell-style XF outside the list is no cell format.
  std::string style_xf(16, '\0');
  out += rec(47, style_xf);
  out += rec(617, "");
  for (std::uint16_t id : cell_xfs) {
    std::string p;
    put16(p, 0);
    put16(p, id);
    p.append(12, '\0');
    out += rec(47, p);
  }
  out += rec(618, "");
  return out;
}

inline test_support::ZipBytes build(const Workbook& wb) {
  const std::string rels_ns = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string book = rec(131, "");
  std::string prop;
  put8(prop, wb.date1904 ? 1 : 0);
  prop.append(11, '\0');
  book += rec(153, prop);
  std::string rels =
      "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (std::size_t i = 0; i < wb.sheets.size(); ++i) {
    const Sheet& s = wb.sheets[i];
    const std::string id = "rId" + std::to_string(s.same_as >= 0 ? s.same_as + 1 : static_cast<int>(i + 1));
    std::string p;
    put32(p, s.state);
    put32(p, static_cast<std::uint32_t>(i + 1));
    if (s.no_relationship) {
      put32(p, 0xFFFFFFFF);
    } else {
      p += wide(id);
    }
    p += wide(s.name);
    book += rec(156, p);
    if (s.same_as >= 0) continue;
    rels += "<Relationship Id=\"" + id + "\" Type=\"" + rels_ns + "/worksheet\" Target=\"worksheets/sheet" +
            std::to_string(i + 1) + ".bin\"/>";
  }
  if (!wb.shared_strings.empty()) {
    rels += "<Relationship Id=\"rS\" Type=\"" + rels_ns + "/sharedStrings\" Target=\"sharedStrings.bin\"/>";
  }
  if (!wb.styles.empty()) rels += "<Relationship Id=\"rY\" Type=\"" + rels_ns + "/styles\" Target=\"styles.bin\"/>";
  rels += "</Relationships>";
  book += rec(132, "");

  test_support::ZipWriter zip;
  zip.add("_rels/.rels",
          "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"r1\" Type=\"" + rels_ns + "/officeDocument\" Target=\"xl/workbook.bin\"/></Relationships>");
  zip.add("xl/workbook.bin", book);
  zip.add("xl/_rels/workbook.bin.rels", rels);
  if (!wb.shared_strings.empty()) zip.add("xl/sharedStrings.bin", wb.shared_strings);
  if (!wb.styles.empty()) zip.add("xl/styles.bin", wb.styles);
  for (std::size_t i = 0; i < wb.sheets.size(); ++i) {
    if (wb.sheets[i].same_as >= 0) continue;
    zip.add("xl/worksheets/sheet" + std::to_string(i + 1) + ".bin", wb.sheets[i].records);
  }
  if (!wb.extra_sheet_rels.empty()) zip.add("xl/worksheets/_rels/sheet1.bin.rels", wb.extra_sheet_rels);
  for (const auto& [name, data] : wb.extra_parts) zip.add(name, data);
  return zip.finish();
}

}  // namespace xlsb_test
