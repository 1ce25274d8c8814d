/*
 * Turns PDF bytes into Markdown through the engine and maps the engine's errors onto ConvertError.
 * pdf_to_markdown first tests the header, and on failure describes what the bytes look like
 * instead. When the bytes mention a structure tree, it repairs bare structure-type words. It then
 * loads the document and runs the engine under limits tied to the converter's own. The final
 * Markdown is charged to a budget sized from the input, and markdown_from_pdf_result turns blank
 * output into an "OCR is required" error.
 */
#include "front/pdf_front_door.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>

#include "base/text/white_space.h"
#include "conversion_limits.h"
#include "front/pdf_sniff.h"
#include "front/pdf_structure_repair.h"
#include "model/output_budget.h"

namespace converter {
namespace {

// Fifteen is the length of "/StructTreeRoot", so shorter inputs cannot contain it.
constexpr std::size_t struct_tree_marker_min = 15;

bool mentions_struct_tree(ByteView bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return text.find("/StructTreeRoot") != std::string_view::npos;
}

// The converter's own name of an engine limit: the error holds a view of it.
std::string_view limit_name(std::string_view engine_name) {
  namespace n = limits::name;
  // Any engine name not in this list is reported as max_total_bytes.
  for (const std::string_view known :
       {n::max_entry_count, n::max_entry_bytes, n::max_total_bytes, n::max_xml_nodes, n::max_xml_depth,
        n::max_expansion, n::max_expansion_text_bytes, n::max_records, n::max_record_depth,
        n::max_asset_total_bytes, n::max_grid_slots, n::max_output_bytes, n::max_page_items})
    if (engine_name == known) return known;
  return n::max_total_bytes;
}

}  // namespace

ConvertError convert_pdf_error(const morvath::PdfError& error) {
  namespace e = morvath::pdf_errors;
  // Each engine error alternative maps to one converter error kind. Any alternative not named is
  // reported as "not a PDF" with its reason.
  return std::visit(
      [](const auto& v) -> ConvertError {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, e::Io>) {
          return ConvertError::io(v.code);
        } else if constexpr (std::is_same_v<T, e::Parse>) {
          return ConvertError::malformed(std::nullopt, v.message);
        } else if constexpr (std::is_same_v<T, e::Encrypted>) {
          return ConvertError::encrypted();
        } else if constexpr (std::is_same_v<T, e::InvalidStructure>) {
          return ConvertError::malformed(std::nullopt, "invalid PDF structure");
        } else if constexpr (std::is_same_v<T, e::ResourceLimit>) {
          return ConvertError::resource_limit(limit_name(v.limit), v.detail);
        } else {
          return ConvertError::malformed(std::nullopt, "not a PDF: " + v.reason);
        }
      },
      error);
}

Result<std::string> markdown_from_pdf_result(morvath::PdfResult result) {
  if (result.markdown_text && !kolvex::is_blank(*result.markdown_text)) {
    std::string text = std::move(*result.markdown_text);
    // The text is not blank here and so not empty, which makes back() valid.
    if (text.back() != '\n') text.push_back('\n');
    return text;
  }
  // The message names the engine's PDF type and its page count.
  return unexpected(ConvertError::unsupported("PDF has no extractable text (" +
                                              std::string(morvath::pdf_type_name(result.pdf_type)) + ", " +
                                              std::to_string(result.page_count) + " pages): OCR is required"));
}

Result<std::string> pdf_to_markdown(ByteView bytes) {
  const auto start = std::chrono::steady_clock::now();
  // Empty input gets its own reason instead of being sniffed.
  if (bytes.empty()) return unexpected(convert_pdf_error(morvath::pdf_errors::NotPdf{"file is empty"}));
  if (!has_pdf_header(bytes)) return unexpected(convert_pdf_error(morvath::pdf_errors::NotPdf{sniff_non_pdf(bytes)}));
  OutputBudget output = OutputBudget::for_input(bytes.size());

  // Declared before the document, which may read from it until the end.
  std::optional<Bytes> repaired;
  // When no repair is needed, repaired stays empty and the original bytes are loaded.
  if (bytes.size() >= struct_tree_marker_min && mentions_struct_tree(bytes)) {
    repaired = repair_structure_types(bytes);
    if (repaired) bytes = *repaired;
  }
  auto document = morvath::load_pdf_with_repairs(bytes);
  if (!document) return unexpected(convert_pdf_error(morvath::map_load_error(std::move(document).error())));

  // A page count above the 32-bit range is clamped to its maximum.
  const auto pages = static_cast<std::uint32_t>(
      std::min<std::size_t>(document->page_count(), std::numeric_limits<std::uint32_t>::max()));
  // The engine charges the budget as it goes, its items and its Markdown,
  // and stops past it.
  constexpr std::uint64_t max_document_bytes = 4 * limits::max_total_bytes;
  morvath::EngineServices services({limits::max_entry_bytes, max_document_bytes, output.limit()});
  auto result = morvath::process_pdf(
      std::move(*document), pages, morvath::PdfOptions{}, start,
      {.max_decoded_bytes = limits::max_entry_bytes, .max_document_bytes = max_document_bytes}, services);
  if (!result) return unexpected(convert_pdf_error(result.error()));
  // The final text is charged to this call's budget. Going past it returns the budget's error
  // before the text is checked for content.
  if (result->markdown_text)
    if (auto charged = output.charge(result->markdown_text->size(), "PDF Markdown"); !charged)
      return unexpected(std::move(charged).error());
  return markdown_from_pdf_result(std::move(*result));
}

}  // namespace converter
