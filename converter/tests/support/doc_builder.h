#pragma once
// Builds Word 97-2003 (.doc) files in memory for tests, fuzz seeds and
// benchmarks: a FIB, text pieces, property runs packed into formatted disk
// pages, a style sheet, list tables, note tables and a Data stream, wrapped
// in a compound file.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace converter::testing {

using ByteVec = std::vector<std::uint8_t>;

void put_u16(ByteVec& b, std::uint16_t v);
void put_u32(ByteVec& b, std::uint32_t v);
ByteVec utf16le(std::u16string_view s);
// A sprm with its operand bytes.
ByteVec sprm(std::uint16_t code, std::initializer_list<std::uint8_t> operand);
ByteVec sprm_u16(std::uint16_t code, std::uint16_t operand);
ByteVec sprm_u32(std::uint16_t code, std::uint32_t operand);
ByteVec concat(std::initializer_list<ByteVec> parts);

struct DocStyleLayout {
  std::uint16_t istd = 0;
  std::uint16_t sti = 0x0FFE;  // user style
  bool paragraph = true;
  std::uint16_t base = 0x0FFF;
  std::u16string name;
  ByteVec papx;  // paragraph style: its grpprl (the istd is added)
  ByteVec chpx;
};

struct DocLevelLayout {
  std::uint32_t start = 1;
  std::uint8_t nfc = 0;  // 0 decimal, 23 bullet, 255 none
  std::uint8_t flags = 0;  // 0x04 legal, 0x08 no restart
  std::uint8_t restart_limit = 0;
  // Number text: units below 9 are placeholders of that level.
  std::u16string text;
};

struct DocListLayout {
  std::int32_t lsid = 1;
  std::vector<DocLevelLayout> levels;  // 1 (simple list) or 9
};

struct DocLfoLevelLayout {
  std::uint32_t start_at = 0;
  std::uint8_t ilvl = 0;
  bool start = false;
  std::optional<DocLevelLayout> formatting;
};

struct DocLfoLayout {
  std::int32_t lsid = 1;
  std::vector<DocLfoLevelLayout> levels;
};

class DocBuilder {
 public:
  DocBuilder();

  // The FIB fields tests set directly.
  std::uint16_t lid = 0x0409;
  std::uint16_t lid_fe = 0;
  std::uint16_t flags = 0x0200;  // the table stream is 1Table
  std::uint32_t ccp_text = 0;
  std::uint32_t ccp_ftn = 0;
  std::uint32_t ccp_edn = 0;
  bool write_clx = true;
  bool write_table = true;

  // Bytes appended to "WordDocument" after the FIB; returns their offset.
  std::uint32_t add_word_bytes(const ByteVec& bytes);
  // A piece of cp_count positions at byte offset fc.
  void add_piece(std::uint32_t cp_count, std::uint32_t fc, bool compressed, std::uint16_t prm = 0);
  // UTF-16 text as one more piece; returns the fc of its first character.
  std::uint32_t add_text(std::u16string_view text, std::uint16_t prm = 0);
  // 8-bit text as one more piece; returns its fc.
  std::uint32_t add_text8(const ByteVec& bytes, std::uint16_t prm = 0);
  void add_prc(const ByteVec& grpprl);
  // Replaces the Clx with raw bytes.
  void set_raw_clx(ByteVec clx) { raw_clx_ = std::move(clx); has_raw_clx_ = true; }

  void add_chpx_run(std::uint32_t fc_start, std::uint32_t fc_end, const ByteVec& grpprl);
  void add_papx_run(std::uint32_t fc_start, std::uint32_t fc_end, std::uint16_t istd, const ByteVec& grpprl);

  void add_style(const DocStyleLayout& style);
  void add_list(const DocListLayout& list);
  void add_lfo(const DocLfoLayout& lfo);

  // Note tables: reference CPs and text CPs (n + 1 of them).
  std::vector<std::uint32_t> footnote_refs, footnote_texts, endnote_refs, endnote_texts;

  ByteVec data;  // the "Data" stream; empty: none
  bool write_data = true;

  // The streams, then the compound file.
  ByteVec word_stream() const;
  ByteVec table_stream() const;
  ByteVec build() const;

 private:
  struct Run {
    std::uint32_t fc_start, fc_end;
    std::uint16_t istd;
    ByteVec grpprl;
  };
  struct Piece {
    std::uint32_t cp_count, fc;
    bool compressed;
    std::uint16_t prm;
  };
  void layout(ByteVec& word, ByteVec& table) const;

  ByteVec text_;  // bytes after the FIB
  std::vector<Piece> pieces_;
  std::vector<ByteVec> prcs_;
  std::vector<Run> chpx_, papx_;
  std::vector<DocStyleLayout> styles_;
  std::vector<DocListLayout> lists_;
  std::vector<DocLfoLayout> lfos_;
  ByteVec raw_clx_;
  bool has_raw_clx_ = false;
};

// The fuzz target's input: the lengths of "WordDocument" and of the table
// stream (32 bits each), then the two streams, then the "Data" stream.
ByteVec doc_fuzz_input(const ByteVec& word, const ByteVec& table, const ByteVec& data);
// The compound file such an input stands for; lengths past the end are cut.
ByteVec doc_from_fuzz_input(const std::uint8_t* bytes, std::size_t size);

// Where the text after the FIB starts.
inline constexpr std::uint32_t doc_text_start = 1024;

}  // namespace converter::testing
