/*
 * Recognises a document's format from its bytes. RTF is known by its "{\rtf" prefix. Compound
 * files and ZIP packages are known by their signatures and handed to the container recognisers.
 * PDF is known by "%PDF-" anywhere in the first 1024 bytes. detect_cfb_format opens the compound
 * file and compares the root's children with four stream names.
 */
#include <algorithm>
#include <cstring>
#include <string_view>

#include "containers/cfb/compound_file.h"
#include "convert.h"
#include "front/detect_container.h"

namespace converter {
namespace {

constexpr std::uint8_t zip_signature[4] = {0x50, 0x4B, 0x03, 0x04};

bool starts_with(ByteView b, const void* sig, std::size_t n) {
  return b.size() >= n && std::memcmp(b.data(), sig, n) == 0;
}

}  // namespace

std::optional<DocumentFormat> detect_cfb_format(ByteView bytes) {
  auto file = CompoundFile::open(bytes);
  if (!file) return std::nullopt;
  struct Known {
    std::u16string_view name;
    DocumentFormat format;
  };
  static constexpr Known known[] = {
      {u"Book", DocumentFormat::Spreadsheet},
      {u"Workbook", DocumentFormat::Spreadsheet},
      {u"WordDocument", DocumentFormat::Doc},
      {u"PowerPoint Document", DocumentFormat::Ppt},
  };
  // The order of the children decides, not the order of the table: the first child matching any
  // known name wins.
  for (const CfbEntry* child : file->children(file->root())) {
    for (const auto& k : known) {
      if (compare_cfb_names(child->name16, k.name) == 0) return k.format;
    }
  }
  return std::nullopt;
}

std::optional<DocumentFormat> detect_format(ByteView bytes) {
  // Fewer than five bytes cannot hold the RTF prefix. Only an input of exactly the four ZIP
  // signature bytes is still passed on, to the ZIP recogniser.
  if (bytes.size() < 5) {
    if (bytes.size() == 4 && starts_with(bytes, zip_signature, 4)) return detect_zip_format(bytes);
    return std::nullopt;
  }
  if (starts_with(bytes, "{\\rtf", 5)) return DocumentFormat::Rtf;
  if (has_cfb_signature(bytes)) return detect_cfb_format(bytes);
  if (starts_with(bytes, zip_signature, 4)) return detect_zip_format(bytes);
  // The PDF marker may follow other bytes, but only within the first 1024.
  const std::string_view window(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 1024));
  if (window.find("%PDF-") != std::string_view::npos) return DocumentFormat::Pdf;
  return std::nullopt;
}

}  // namespace converter
