#include "document/load_with_repairs.h"

#include <memory>
#include <optional>

#include "document/repair.h"

namespace morvath {

LoadResult load_pdf_with_repairs(ByteView bytes) {
  LoadResult first = load_pdf_document(reader::Source::borrowed(bytes), std::nullopt);
  if (first) return first;
  // One candidate alive at a time: a damaged file is not held six times over.
  RepairCandidates candidates(bytes);
  while (std::optional<Bytes> candidate = candidates.next()) {
    auto owned = std::make_shared<const Bytes>(std::move(*candidate));
    LoadResult loaded = load_pdf_document(reader::Source::shared(std::move(owned)), std::nullopt);
    if (loaded || reader::is_encryption_error(loaded.error())) return loaded;
  }
  return first;
}

}  // namespace morvath
