#include "fonts/font_program_tables.h"

#include <memory>
#include <utility>

#include "fonts/sfnt/reader_tables.h"

namespace morvath {
namespace {

class TablesCollector final : public reader::QpdfDocument::PartCollector {
 public:
  TablesCollector(kolvex::Bytes& buffer, std::uint64_t expected_size) : tables_(buffer, expected_size) {}
  void write(kolvex::ByteView piece) override { tables_.write(piece); }
  std::optional<kolvex::Bytes> finish() override { return tables_.finish(); }
  bool complete() const override { return tables_.complete(); }

 private:
  sfnt::ReaderTablesCollector tables_;
};

std::unique_ptr<reader::QpdfDocument::PartCollector> collect_tables(kolvex::Bytes& buffer,
                                                                    std::uint64_t expected_size) {
  return std::make_unique<TablesCollector>(buffer, expected_size);
}

}  // namespace

kolvex::Expected<kolvex::SharedBytes, reader::DecodeFailure> font_program_tables(
    const reader::QpdfDocument& document, reader::ObjectId id, std::uint64_t max_bytes, bool stored_on_failure) {
  return document.decode_part_shared(id, max_bytes, &collect_tables, stored_on_failure);
}

kolvex::SharedBytes font_program_tables_or_null(const reader::QpdfDocument& document, reader::ObjectId id,
                                                std::uint64_t max_bytes, bool stored_on_failure) {
  if (document.object(id).kind() != reader::ObjectKind::Stream) return nullptr;
  auto bytes = font_program_tables(document, id, max_bytes, stored_on_failure);
  if (!bytes) return nullptr;
  return std::move(bytes).value();
}

}  // namespace morvath
