#include "support/doc_builder.h"

#include <algorithm>
#include <cstring>

#include "support/cfb_writer.h"

namespace converter::testing {

void put_u16(ByteVec& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put_u32(ByteVec& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

namespace {

void set_u16(ByteVec& b, std::size_t at, std::uint16_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void set_u32(ByteVec& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void append(ByteVec& to, const ByteVec& from) { to.insert(to.end(), from.begin(), from.end()); }

// Stores an fc/lcb pair in the FIB for bytes placed in the table stream.
void place(ByteVec& word, ByteVec& table, std::uint32_t fib_offset, const ByteVec& bytes) {
  if (bytes.empty()) return;
  set_u32(word, fib_offset, static_cast<std::uint32_t>(table.size()));
  set_u32(word, fib_offset + 4, static_cast<std::uint32_t>(bytes.size()));
  append(table, bytes);
}

ByteVec level_bytes(const DocLevelLayout& level) {
  ByteVec out(28, 0);
  set_u32(out, 0, level.start);
  out[4] = level.nfc;
  out[5] = level.flags;
  int k = 6;
  for (std::size_t j = 0; j < level.text.size() && k <= 14; ++j) {
    if (level.text[j] < 9) out[k++] = static_cast<std::uint8_t>(j + 1);
  }
  out[26] = level.restart_limit;
  put_u16(out, static_cast<std::uint16_t>(level.text.size()));
  append(out, utf16le(level.text));
  return out;
}

struct PageRun {
  std::uint32_t fc_start, fc_end;
  ByteVec props;  // what the entry points at, empty for none
};

// Packs runs into 512-byte pages: rgfc, then the entries, properties from
// the end of the page down.
std::vector<ByteVec> pack_pages(const std::vector<PageRun>& runs, std::size_t entry_size) {
  std::vector<ByteVec> pages;
  std::size_t i = 0;
  while (i < runs.size()) {
    std::vector<const PageRun*> in_page;
    std::size_t low = 511;
    std::vector<std::uint8_t> offsets;
    while (i < runs.size()) {
      const PageRun& r = runs[i];
      if (!in_page.empty() && r.fc_start != in_page.back()->fc_end) break;
      const std::size_t need = r.props.empty() ? 0 : r.props.size();
      const std::size_t crun = in_page.size() + 1;
      const std::size_t head = 4 * (crun + 1) + crun * entry_size;
      if (head + need + 1 > low || crun > 100) {
        if (in_page.empty()) {
          ++i;  // properties larger than a page: left out
          continue;
        }
        break;
      }
      const std::size_t at = need ? (low - need) & ~std::size_t{1} : low;
      if (need) low = at;
      offsets.push_back(need ? static_cast<std::uint8_t>(at / 2) : 0);
      in_page.push_back(&r);
      ++i;
    }
    ByteVec page(512, 0);
    const std::size_t crun = in_page.size();
    for (std::size_t j = 0; j < crun; ++j) {
      set_u32(page, 4 * j, in_page[j]->fc_start);
      page[4 * (crun + 1) + j * entry_size] = offsets[j];
      if (offsets[j]) std::memcpy(page.data() + 2 * offsets[j], in_page[j]->props.data(), in_page[j]->props.size());
    }
    set_u32(page, 4 * crun, in_page.back()->fc_end);
    page[511] = static_cast<std::uint8_t>(crun);
    pages.push_back(std::move(page));
  }
  return pages;
}

}  // namespace

ByteVec utf16le(std::u16string_view s) {
  ByteVec out;
  for (char16_t c : s) put_u16(out, c);
  return out;
}

ByteVec sprm(std::uint16_t code, std::initializer_list<std::uint8_t> operand) {
  ByteVec out;
  put_u16(out, code);
  out.insert(out.end(), operand.begin(), operand.end());
  return out;
}

ByteVec sprm_u16(std::uint16_t code, std::uint16_t operand) {
  ByteVec out;
  put_u16(out, code);
  put_u16(out, operand);
  return out;
}

ByteVec sprm_u32(std::uint16_t code, std::uint32_t operand) {
  ByteVec out;
  put_u16(out, code);
  put_u32(out, operand);
  return out;
}

ByteVec concat(std::initializer_list<ByteVec> parts) {
  ByteVec out;
  for (const ByteVec& p : parts) append(out, p);
  return out;
}

DocBuilder::DocBuilder() = default;

std::uint32_t DocBuilder::add_word_bytes(const ByteVec& bytes) {
  const auto at = static_cast<std::uint32_t>(doc_text_start + text_.size());
  append(text_, bytes);
  return at;
}

void DocBuilder::add_piece(std::uint32_t cp_count, std::uint32_t fc, bool compressed, std::uint16_t prm) {
  pieces_.push_back({cp_count, fc, compressed, prm});
}

std::uint32_t DocBuilder::add_text(std::u16string_view text, std::uint16_t prm) {
  const std::uint32_t fc = add_word_bytes(utf16le(text));
  add_piece(static_cast<std::uint32_t>(text.size()), fc, false, prm);
  return fc;
}

std::uint32_t DocBuilder::add_text8(const ByteVec& bytes, std::uint16_t prm) {
  const std::uint32_t fc = add_word_bytes(bytes);
  add_piece(static_cast<std::uint32_t>(bytes.size()), fc, true, prm);
  return fc;
}

void DocBuilder::add_prc(const ByteVec& grpprl) { prcs_.push_back(grpprl); }

void DocBuilder::add_chpx_run(std::uint32_t fc_start, std::uint32_t fc_end, const ByteVec& grpprl) {
  chpx_.push_back({fc_start, fc_end, 0, grpprl});
}

void DocBuilder::add_papx_run(std::uint32_t fc_start, std::uint32_t fc_end, std::uint16_t istd,
                              const ByteVec& grpprl) {
  papx_.push_back({fc_start, fc_end, istd, grpprl});
}

void DocBuilder::add_style(const DocStyleLayout& style) { styles_.push_back(style); }
void DocBuilder::add_list(const DocListLayout& list) { lists_.push_back(list); }
void DocBuilder::add_lfo(const DocLfoLayout& lfo) { lfos_.push_back(lfo); }

void DocBuilder::layout(ByteVec& word, ByteVec& table) const {
  word.assign(doc_text_start, 0);
  set_u16(word, 0, 0xA5EC);
  set_u16(word, 2, 0x00C1);
  set_u16(word, 6, lid);
  set_u16(word, 10, flags);
  set_u16(word, 60, lid_fe);
  set_u32(word, 24, doc_text_start);
  set_u32(word, 28, static_cast<std::uint32_t>(doc_text_start + text_.size()));
  set_u32(word, 76, ccp_text);
  set_u32(word, 80, ccp_ftn);
  set_u32(word, 96, ccp_edn);
  append(word, text_);

  // Style sheet.
  if (!styles_.empty()) {
    std::uint16_t cstd = 0;
    for (const auto& s : styles_) cstd = std::max<std::uint16_t>(cstd, static_cast<std::uint16_t>(s.istd + 1));
    ByteVec stsh;
    put_u16(stsh, 18);
    ByteVec stshi(18, 0);
    set_u16(stshi, 0, cstd);
    set_u16(stshi, 2, 10);
    append(stsh, stshi);
    for (std::uint16_t istd = 0; istd < cstd; ++istd) {
      auto it = std::find_if(styles_.begin(), styles_.end(), [&](const DocStyleLayout& s) { return s.istd == istd; });
      if (it == styles_.end()) {
        put_u16(stsh, 0);
        continue;
      }
      ByteVec std_bytes(10, 0);
      set_u16(std_bytes, 0, it->sti);
      set_u16(std_bytes, 2, static_cast<std::uint16_t>((it->paragraph ? 1 : 2) | (it->base << 4)));
      set_u16(std_bytes, 4, static_cast<std::uint16_t>(it->paragraph ? 2 : 1));
      put_u16(std_bytes, static_cast<std::uint16_t>(it->name.size()));
      append(std_bytes, utf16le(it->name));
      put_u16(std_bytes, 0);
      auto upx = [&](const ByteVec& bytes) {
        if (std_bytes.size() & 1) std_bytes.push_back(0);
        put_u16(std_bytes, static_cast<std::uint16_t>(bytes.size()));
        append(std_bytes, bytes);
      };
      if (it->paragraph) {
        ByteVec papx;
        put_u16(papx, istd);
        append(papx, it->papx);
        upx(papx);
      }
      upx(it->chpx);
      if (std_bytes.size() & 1) std_bytes.push_back(0);
      put_u16(stsh, static_cast<std::uint16_t>(std_bytes.size()));
      append(stsh, std_bytes);
    }
    place(word, table, 162, stsh);
  }

  // Piece table.
  if (has_raw_clx_) {
    place(word, table, 418, raw_clx_);
  } else if (write_clx && !pieces_.empty()) {
    ByteVec clx;
    for (const ByteVec& prc : prcs_) {
      clx.push_back(0x01);
      put_u16(clx, static_cast<std::uint16_t>(prc.size()));
      append(clx, prc);
    }
    ByteVec plc;
    std::uint32_t cp = 0;
    put_u32(plc, 0);
    for (const Piece& p : pieces_) {
      cp += p.cp_count;
      put_u32(plc, cp);
    }
    for (const Piece& p : pieces_) {
      put_u16(plc, 0);
      put_u32(plc, p.compressed ? ((p.fc * 2) | 0x40000000u) : p.fc);
      put_u16(plc, p.prm);
    }
    clx.push_back(0x02);
    put_u32(clx, static_cast<std::uint32_t>(plc.size()));
    append(clx, plc);
    place(word, table, 418, clx);
  }

  // Property runs, each kind in pages of its own after the text.
  auto bin_table = [&](const std::vector<Run>& runs, bool paragraphs, std::uint32_t fib_offset) {
    if (runs.empty()) return;
    std::vector<PageRun> page_runs;
    for (const Run& r : runs) {
      PageRun pr{r.fc_start, r.fc_end, {}};
      if (paragraphs) {
        ByteVec content;
        put_u16(content, r.istd);
        append(content, r.grpprl);
        if (content.size() & 1) {
          pr.props.push_back(static_cast<std::uint8_t>((content.size() + 1) / 2));
        } else {
          pr.props.push_back(0);
          pr.props.push_back(static_cast<std::uint8_t>(content.size() / 2));
        }
        append(pr.props, content);
      } else if (!r.grpprl.empty()) {
        pr.props.push_back(static_cast<std::uint8_t>(r.grpprl.size()));
        append(pr.props, r.grpprl);
      }
      page_runs.push_back(std::move(pr));
    }
    const auto pages = pack_pages(page_runs, paragraphs ? 13 : 1);
    word.resize((word.size() + 511) / 512 * 512, 0);
    ByteVec plc;
    std::vector<std::uint32_t> pns;
    for (const ByteVec& page : pages) {
      put_u32(plc, static_cast<std::uint32_t>(page[0] | (page[1] << 8) | (page[2] << 16) | (page[3] << 24)));
      pns.push_back(static_cast<std::uint32_t>(word.size() / 512));
      append(word, page);
    }
    const std::size_t crun = pages.back()[511];
    const ByteVec& last = pages.back();
    put_u32(plc, static_cast<std::uint32_t>(last[4 * crun] | (last[4 * crun + 1] << 8) | (last[4 * crun + 2] << 16) |
                                            (last[4 * crun + 3] << 24)));
    for (std::uint32_t pn : pns) put_u32(plc, pn);
    place(word, table, fib_offset, plc);
  };
  bin_table(chpx_, false, 250);
  bin_table(papx_, true, 258);

  // List definitions with their levels right after them.
  if (!lists_.empty()) {
    ByteVec lst;
    put_u16(lst, static_cast<std::uint16_t>(lists_.size()));
    for (const DocListLayout& l : lists_) {
      ByteVec lstf(28, 0);
      set_u32(lstf, 0, static_cast<std::uint32_t>(l.lsid));
      lstf[26] = l.levels.size() == 1 ? 1 : 0;
      append(lst, lstf);
    }
    place(word, table, 738, lst);
    for (const DocListLayout& l : lists_) {
      for (const DocLevelLayout& level : l.levels) append(table, level_bytes(level));
    }
  }
  if (!lfos_.empty()) {
    ByteVec lfo;
    put_u32(lfo, static_cast<std::uint32_t>(lfos_.size()));
    for (const DocLfoLayout& l : lfos_) {
      ByteVec rec(16, 0);
      set_u32(rec, 0, static_cast<std::uint32_t>(l.lsid));
      rec[12] = static_cast<std::uint8_t>(l.levels.size());
      append(lfo, rec);
    }
    for (const DocLfoLayout& l : lfos_) {
      put_u32(lfo, 0xFFFFFFFFu);
      for (const DocLfoLevelLayout& lv : l.levels) {
        put_u32(lfo, lv.start_at);
        lfo.push_back(static_cast<std::uint8_t>((lv.ilvl & 0x0F) | (lv.start ? 0x10 : 0) | (lv.formatting ? 0x20 : 0)));
        lfo.insert(lfo.end(), 3, 0);
        if (lv.formatting) append(lfo, level_bytes(*lv.formatting));
      }
    }
    place(word, table, 746, lfo);
  }

  auto note_plcs = [&](const std::vector<std::uint32_t>& refs, const std::vector<std::uint32_t>& texts,
                       std::uint32_t ref_at, std::uint32_t text_at) {
    if (!refs.empty()) {
      ByteVec plc;
      for (std::uint32_t cp : refs) put_u32(plc, cp);
      put_u32(plc, refs.back() + 1);
      for (std::size_t i = 0; i < refs.size(); ++i) put_u16(plc, static_cast<std::uint16_t>(i + 1));
      place(word, table, ref_at, plc);
    }
    if (!texts.empty()) {
      ByteVec plc;
      for (std::uint32_t cp : texts) put_u32(plc, cp);
      place(word, table, text_at, plc);
    }
  };
  note_plcs(footnote_refs, footnote_texts, 170, 178);
  note_plcs(endnote_refs, endnote_texts, 522, 530);
}

ByteVec DocBuilder::word_stream() const {
  ByteVec word, table;
  layout(word, table);
  return word;
}

ByteVec DocBuilder::table_stream() const {
  ByteVec word, table;
  layout(word, table);
  return table;
}

ByteVec DocBuilder::build() const {
  ByteVec word, table;
  layout(word, table);
  CfbWriter cfb;
  cfb.add_stream("WordDocument", std::move(word));
  if (write_table) cfb.add_stream((flags & 0x0200) ? "1Table" : "0Table", std::move(table));
  if (write_data && !data.empty()) cfb.add_stream("Data", data);
  return cfb.build();
}

ByteVec doc_fuzz_input(const ByteVec& word, const ByteVec& table, const ByteVec& data) {
  ByteVec out;
  put_u32(out, static_cast<std::uint32_t>(word.size()));
  put_u32(out, static_cast<std::uint32_t>(table.size()));
  append(out, word);
  append(out, table);
  append(out, data);
  return out;
}

ByteVec doc_from_fuzz_input(const std::uint8_t* bytes, std::size_t size) {
  auto length = [&](std::size_t at) -> std::size_t {
    if (size < at + 4) return 0;
    return static_cast<std::size_t>(bytes[at]) | (static_cast<std::size_t>(bytes[at + 1]) << 8) |
           (static_cast<std::size_t>(bytes[at + 2]) << 16) | (static_cast<std::size_t>(bytes[at + 3]) << 24);
  };
  std::size_t pos = std::min<std::size_t>(size, 8);
  const std::size_t word_len = std::min(length(0), size - pos);
  ByteVec word(bytes + pos, bytes + pos + word_len);
  pos += word_len;
  const std::size_t table_len = std::min(length(4), size - pos);
  ByteVec table(bytes + pos, bytes + pos + table_len);
  pos += table_len;
  ByteVec data(bytes + pos, bytes + size);
  CfbWriter cfb;
  cfb.add_stream("WordDocument", std::move(word));
  cfb.add_stream("1Table", table);
  cfb.add_stream("0Table", std::move(table));
  cfb.add_stream("Data", std::move(data));
  return cfb.build();
}

}  // namespace converter::testing
