#pragma once
// Builds Excel 97-2003 workbook streams record by record, and compound
// files holding them, for the BIFF reader tests and fuzz seeds.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/cfb_writer.h"

namespace biff_test {

using Bytes = std::vector<std::uint8_t>;

inline void put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}
inline void put64(Bytes& b, std::uint64_t v) {
  put32(b, static_cast<std::uint32_t>(v));
  put32(b, static_cast<std::uint32_t>(v >> 32));
}
inline void put_f64(Bytes& b, double d) {
  std::uint64_t bits = 0;
  static_assert(sizeof bits == sizeof d);
  __builtin_memcpy(&bits, &d, sizeof d);
  put64(b, bits);
}
inline void put_bytes(Bytes& b, std::string_view s) { b.insert(b.end(), s.begin(), s.end()); }

inline Bytes record(std::uint16_t type, const Bytes& payload) {
  Bytes out;
  out.reserve(4 + payload.size());
  put16(out, type);
  put16(out, static_cast<std::uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

// A BIFF8 string: u16 count (or u8), flags 0 (8-bit characters).
inline Bytes xl_string(std::string_view latin1, bool eight_bit_count = false) {
  Bytes b;
  if (eight_bit_count) {
    b.push_back(static_cast<std::uint8_t>(latin1.size()));
  } else {
    put16(b, static_cast<std::uint32_t>(latin1.size()));
  }
  b.push_back(0);
  put_bytes(b, latin1);
  return b;
}

// A BIFF8 string of 16-bit units.
inline Bytes xl_string16(const std::u16string& units) {
  Bytes b;
  put16(b, static_cast<std::uint32_t>(units.size()));
  b.push_back(1);
  for (char16_t u : units) put16(b, u);
  return b;
}

inline Bytes bof(std::uint16_t sheet_type, std::uint16_t version = 0x0600) {
  Bytes p;
  put16(p, version);
  put16(p, sheet_type);
  put32(p, 0);
  put32(p, 0);
  put32(p, 0);
  return record(0x0809, p);
}
inline Bytes eof() { return record(0x000A, {}); }

inline Bytes cell_header(std::uint16_t row, std::uint16_t col, std::uint16_t xf = 0) {
  Bytes p;
  put16(p, row);
  put16(p, col);
  put16(p, xf);
  return p;
}

inline Bytes number(std::uint16_t row, std::uint16_t col, double v, std::uint16_t xf = 0) {
  Bytes p = cell_header(row, col, xf);
  put_f64(p, v);
  return record(0x0203, p);
}
inline Bytes rk(std::uint16_t row, std::uint16_t col, std::uint32_t value, std::uint16_t xf = 0) {
  Bytes p = cell_header(row, col, xf);
  put32(p, value);
  return record(0x027E, p);
}
inline Bytes label(std::uint16_t row, std::uint16_t col, std::string_view text, std::uint16_t xf = 0) {
  Bytes p = cell_header(row, col, xf);
  const Bytes s = xl_string(text);
  p.insert(p.end(), s.begin(), s.end());
  return record(0x0204, p);
}
inline Bytes label_sst(std::uint16_t row, std::uint16_t col, std::uint32_t index, std::uint16_t xf = 0) {
  Bytes p = cell_header(row, col, xf);
  put32(p, index);
  return record(0x00FD, p);
}
inline Bytes xf(std::uint16_t ifmt) {
  Bytes p;
  put16(p, 0);
  put16(p, ifmt);
  p.resize(20, 0);
  return record(0x00E0, p);
}
inline Bytes format(std::uint16_t ifmt, std::string_view code) {
  Bytes p;
  put16(p, ifmt);
  const Bytes s = xl_string(code);
  p.insert(p.end(), s.begin(), s.end());
  return record(0x041E, p);
}
inline Bytes sst(const std::vector<std::string>& strings) {
  Bytes p;
  put32(p, static_cast<std::uint32_t>(strings.size()));
  put32(p, static_cast<std::uint32_t>(strings.size()));
  for (const auto& s : strings) {
    const Bytes x = xl_string(s);
    p.insert(p.end(), x.begin(), x.end());
  }
  return record(0x00FC, p);
}

struct Sheet {
  std::string name;
  std::uint8_t state = 0;  // 0 visible, 1 hidden, 2 very hidden
  std::uint16_t type = 0x0010;
  Bytes records;           // between the sheet's BOF and EOF
  std::uint8_t boundsheet_type = 0;
  int same_as = -1;        // names an earlier sheet's substream instead
};

// A workbook stream: BOF, the globals records, one BOUNDSHEET per sheet,
// EOF, then each sheet's substream.
inline Bytes workbook_stream(const Bytes& globals, const std::vector<Sheet>& sheets, std::uint16_t version = 0x0600) {
  Bytes head = bof(0x0005, version);
  head.insert(head.end(), globals.begin(), globals.end());
  std::vector<std::size_t> offset_slots;
  for (const Sheet& s : sheets) {
    Bytes p;
    put32(p, 0);
    p.push_back(s.state);
    p.push_back(s.boundsheet_type);
    if (version == 0x0600) {
      const Bytes n = xl_string(s.name, true);
      p.insert(p.end(), n.begin(), n.end());
    } else {
      p.push_back(static_cast<std::uint8_t>(s.name.size()));
      put_bytes(p, s.name);
    }
    offset_slots.push_back(head.size() + 4);
    const Bytes r = record(0x0085, p);
    head.insert(head.end(), r.begin(), r.end());
  }
  const Bytes e = eof();
  head.insert(head.end(), e.begin(), e.end());
  std::vector<std::uint32_t> offsets;
  for (std::size_t i = 0; i < sheets.size(); ++i) {
    auto at = static_cast<std::uint32_t>(head.size());
    if (sheets[i].same_as >= 0) at = offsets[static_cast<std::size_t>(sheets[i].same_as)];
    offsets.push_back(at);
    for (int k = 0; k < 4; ++k) head[offset_slots[i] + k] = static_cast<std::uint8_t>(at >> (8 * k));
    if (sheets[i].same_as >= 0) continue;
    const Bytes b = bof(sheets[i].type, version);
    head.insert(head.end(), b.begin(), b.end());
    head.insert(head.end(), sheets[i].records.begin(), sheets[i].records.end());
    head.insert(head.end(), e.begin(), e.end());
  }
  return head;
}

inline Bytes compound_file(const Bytes& stream, std::string_view name = "Workbook") {
  converter::testing::CfbWriter writer;
  writer.add_stream(name, stream);
  return writer.build();
}

inline Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace biff_test
