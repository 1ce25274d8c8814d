// The content extraction of whole documents on arbitrary bytes: loading with
// repairs, the font pass, then every page interpreted and corrected, with
// links and form fields, and the second pass a page filter may ask for.
#include <cstddef>
#include <cstdint>
#include <set>

#include "document/load_with_repairs.h"
#include "pipeline/engine_services.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto document = morvath::load_pdf_with_repairs(kolvex::ByteView(data, size));
  if (!document) return 0;
  morvath::EngineServices services({std::uint64_t{1} << 22, std::uint64_t{1} << 24});
  const morvath::DocumentDecoders decoders = services.load_document_fonts(*document);
  (void)services.extract_document(*document, decoders, std::nullopt, size % 2 == 0);
  (void)services.extract_document(*document, decoders, std::set<std::uint32_t>{1}, false);
  return 0;
}
