#include "formats/ppt/slides.h"

#include <string>
#include <utility>

#include "formats/ppt/text_atoms.h"
#include "model/inlines.h"

namespace converter {
namespace {

struct BuiltParagraph {
  std::vector<Inline> inlines;
  std::uint16_t indent_level = 0;
  std::uint8_t bullet = ppt_unset;
};

// Walks runs that each cover a count of UTF-16 units.
template <class Run>
class RunCursor {
 public:
  explicit RunCursor(const std::vector<Run>* runs) : runs_(runs) {}
  // The run covering the next character (of `units` units), then consumed.
  const Run* take(std::uint64_t units) {
    if (!runs_) return nullptr;
    while (index_ < runs_->size()) {
      if (!loaded_) {
        left_ = (*runs_)[index_].count;
        loaded_ = true;
      }
      if (left_ > 0) break;
      ++index_;
      loaded_ = false;
    }
    if (index_ >= runs_->size()) return nullptr;
    left_ -= std::min(left_, units);
    return &(*runs_)[index_];
  }

 private:
  const std::vector<Run>* runs_;
  std::size_t index_ = 0;
  std::uint64_t left_ = 0;
  bool loaded_ = false;
};

const std::vector<PptMasterLevel>* master_levels(const PptReader& reader, std::uint8_t text_type) {
  if (reader.master_index >= reader.masters.size()) return nullptr;
  const auto& levels = reader.masters[reader.master_index].levels;
  if (!levels) return nullptr;
  auto found = levels->find(text_type);
  return found == levels->end() ? nullptr : &found->second;
}

const PptMasterLevel* master_level(const std::vector<PptMasterLevel>* levels, std::size_t level) {
  return levels && level < levels->size() ? &(*levels)[level] : nullptr;
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::vector<BuiltParagraph> split_paragraphs(const PptTextBlock& block, const std::vector<PptMasterLevel>* levels) {
  std::vector<BuiltParagraph> paragraphs;
  BuiltParagraph current;
  std::string run_text;
  bool run_bold = false;
  bool run_italic = false;
  auto flush_run = [&] {
    std::string cleaned = clean_text(run_text);
    run_text.clear();
    if (!cleaned.empty()) current.inlines.push_back(Text{std::move(cleaned), run_bold, run_italic, false, false});
  };
  RunCursor<PptParaRun> paras(block.para_runs ? &*block.para_runs : nullptr);
  RunCursor<PptCharRun> chars(&block.char_runs);
  const PptParaRun* para = nullptr;
  for (char32_t c : block.text) {
    const std::uint64_t units = c > 0xFFFF ? 2 : 1;
    para = paras.take(units);
    const PptCharRun* run = chars.take(units);
    const std::uint16_t indent = para ? para->indent_level : 0;
    const std::uint8_t bullet = para ? para->bullet : ppt_unset;
    if (c == 0x0D) {
      flush_run();
      current.indent_level = indent;
      current.bullet = bullet;
      paragraphs.push_back(std::move(current));
      current = BuiltParagraph{};
      continue;
    }
    if (c == 0x0B) {
      flush_run();
      current.inlines.push_back(LineBreak{});
      continue;
    }
    const PptMasterLevel* master = master_level(levels, indent);
    auto effective = [&](std::uint8_t own, std::uint8_t PptMasterLevel::*field) {
      if (own != ppt_unset) return own == ppt_on;
      if (master && master->*field != ppt_unset) return master->*field == ppt_on;
      return false;
    };
    const bool bold = effective(run ? run->bold : ppt_unset, &PptMasterLevel::bold);
    const bool italic = effective(run ? run->italic : ppt_unset, &PptMasterLevel::italic);
    if (bold != run_bold || italic != run_italic) {
      flush_run();
      run_bold = bold;
      run_italic = italic;
    }
    append_utf8(run_text, c);
  }
  flush_run();
  if (!current.inlines.empty()) {
    current.indent_level = para ? para->indent_level : 0;
    current.bullet = para ? para->bullet : ppt_unset;
    paragraphs.push_back(std::move(current));
  }
  return paragraphs;
}

std::optional<std::size_t> master_for_slide(PptReader& reader, const PptPersistDirectory& directory,
                                            std::span<const std::uint8_t> stream, std::uint32_t persist_id) {
  auto found = directory.find(persist_id);
  if (found == directory.end()) return std::nullopt;
  if (auto known = reader.slide_master.find(found->second); known != reader.slide_master.end()) {
    return known->second;
  }
  std::size_t index = 0;
  auto rec = ppt_record_at_offset(stream, found->second);
  if (rec && rec->header.rec_type == ppt_rec::slide) {
    if (auto atom = ppt_first_child(rec->payload, ppt_rec::slide_atom); atom && atom->payload.size() >= 16) {
      auto master = reader.master_by_id.find(ppt_u32(atom->payload, 12));
      if (master != reader.master_by_id.end()) index = master->second;
    }
  }
  reader.slide_master.emplace(found->second, index);
  return index;
}

}  // namespace

void ppt_set_masters(PptReader& reader, std::vector<PptMasterStyles> masters) {
  reader.masters = std::move(masters);
  reader.master_by_id.clear();
  for (std::size_t i = 0; i < reader.masters.size(); ++i) reader.master_by_id.try_emplace(reader.masters[i].master_id, i);
}

void ppt_move_blocks_to_slide(PptReader& reader, bool linked, std::int32_t slide_id, bool is_notes) {
  if (reader.blocks.empty()) return;
  if (reader.output) {
    const std::uint64_t bytes = blocks_output_bytes(reader.blocks);
    if (!reader.output->add(bytes, "slide text")) {
      reader.blocks.clear();
      return;
    }
    reader.output_charged += bytes;
  }
  reader.slides.push_back(PptSlide{std::move(reader.blocks), linked, slide_id, is_notes});
  reader.blocks.clear();
}

Result<void> ppt_output_status(const PptReader& reader) {
  if (reader.output && reader.output->exhausted()) return reader.output->status();
  return {};
}

void ppt_text_block_paragraphs(PptReader& reader) {
  if (!reader.text) return;
  PptTextBlock block = std::move(*reader.text);
  reader.text.reset();
  if (block.text.empty()) return;
  ++reader.block_count;
  const std::vector<PptMasterLevel>* levels = master_levels(reader, block.text_type);
  const bool title = block.text_type == 0 || block.text_type == 6;
  for (BuiltParagraph& p : split_paragraphs(block, levels)) {
    if (inlines_blank(p.inlines)) {
      flush_list_items(reader.blocks, reader.pending_items);
      continue;
    }
    const PptMasterLevel* master = master_level(levels, p.indent_level);
    if (title) {
      flush_list_items(reader.blocks, reader.pending_items);
      TextFlags mask{};
      if (master) {
        mask.bold = master->bold == ppt_on ? flag_on : flag_off;
        mask.italic = master->italic == ppt_on ? flag_on : flag_off;
      }
      clear_emphasis(p.inlines, mask);
      std::string anchor = inlines_plain_text(p.inlines);
      reader.blocks.push_back(Heading{std::move(p.inlines), std::move(anchor), 2});
      continue;
    }
    std::uint8_t bullet = p.bullet;
    if (bullet == ppt_unset && master) bullet = master->bullet;
    if (bullet != ppt_off && bullet != ppt_unset) {
      PendingListItem item;
      item.blocks.push_back(Paragraph{std::move(p.inlines)});
      item.list_id = reader.block_count;
      item.style = ListStyle::Bullet;
      item.level = p.indent_level;
      item.number = 0;
      reader.pending_items.push_back(std::move(item));
    } else {
      flush_list_items(reader.blocks, reader.pending_items);
      reader.blocks.push_back(Paragraph{std::move(p.inlines)});
    }
  }
}

Result<void> ppt_read_slide_list(PptReader& reader, std::span<const std::uint8_t> list,
                                 const PptPersistDirectory& directory, std::span<const std::uint8_t> stream,
                                 bool is_notes, std::uint16_t expected_type) {
  PptPersistRef pending;
  auto finish_pending = [&]() -> Result<void> {
    TRY_ASSIGN(const PptPersistOutcome outcome,
               ppt_read_persist_object(reader, pending, directory, stream, expected_type, is_notes));
    ppt_text_block_paragraphs(reader);
    flush_list_items(reader.blocks, reader.pending_items);
    ppt_move_blocks_to_slide(reader, outcome.linked, outcome.slide_id, reader.in_notes);
    return {};
  };
  std::size_t at = 0;
  while (auto rec = ppt_record_at(list, at)) {
    at = rec->end();
    if (rec->header.rec_type == ppt_rec::slide_persist_atom) {
      TRY(finish_pending());
      TRY(ppt_output_status(reader));
      reader.in_notes = is_notes;
      const auto b = rec->payload;
      if (b.size() < 4) {
        pending = PptPersistRef{};
        if (!is_notes) reader.master_index = 0;
        continue;
      }
      pending = PptPersistRef{true, ppt_u32(b, 0), b.size() >= 16 ? static_cast<std::int32_t>(ppt_u32(b, 12)) : 0};
      if (!is_notes) reader.master_index = master_for_slide(reader, directory, stream, pending.persist_id).value_or(0);
      continue;
    }
    TRY(ppt_count_record(reader));
    if (!rec->header.is_container()) {
      TRY(ppt_read_atom(reader, rec->header.rec_type, rec->payload));
      continue;
    }
    TRY_ASSIGN(const bool handled, ppt_handle_container(reader, *rec, 1));
    if (!handled) TRY(ppt_walk_records(reader, rec->payload, 1));
  }
  TRY(finish_pending());
  return ppt_output_status(reader);
}

void ppt_flush_text_block(PptReader& reader) {
  ppt_text_block_paragraphs(reader);
  flush_list_items(reader.blocks, reader.pending_items);
  ppt_move_blocks_to_slide(reader, false, 0, reader.in_notes);
}

std::vector<Block> ppt_assemble_slides(PptReader&& reader) {
  std::vector<PptSlide*> notes;
  std::vector<PptSlide*> slides;
  for (PptSlide& s : reader.slides) (s.is_notes ? notes : slides).push_back(&s);
  std::vector<bool> used(notes.size(), false);
  // Notes by slide id, in order, so that each slide finds its own at once.
  std::unordered_map<std::int32_t, std::vector<std::size_t>> notes_by_id;
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (notes[i]->linked) notes_by_id[notes[i]->slide_id].push_back(i);
  }
  std::vector<Block> out;
  for (PptSlide* slide : slides) {
    for (Block& b : slide->blocks) out.push_back(std::move(b));
    if (!slide->linked) continue;
    auto found = notes_by_id.find(slide->slide_id);
    if (found == notes_by_id.end()) continue;
    for (std::size_t i : found->second) {
      if (used[i]) continue;
      used[i] = true;
      out.push_back(Quote{std::move(notes[i]->blocks)});
    }
    notes_by_id.erase(found);
  }
  for (std::size_t i = 0; i < notes.size(); ++i) {
    if (!used[i]) out.push_back(Quote{std::move(notes[i]->blocks)});
  }
  return out;
}

}  // namespace converter
