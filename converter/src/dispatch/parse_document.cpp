#include "dispatch/parse_document.h"

#include <cstring>
#include <string>

#include "dispatch/workbook.h"
#include "formats/csv/parse_csv.h"
#include "formats/docx/docx_reader.h"
#include "formats/epub/epub_reader.h"
#include "formats/odf/parse_odf.h"

namespace converter {
namespace {

bool begins_with_rtf(ByteView bytes) { return bytes.size() >= 5 && std::memcmp(bytes.data(), "{\\rtf", 5) == 0; }

}  // namespace

ConvertError reader_not_available(std::string_view format_label) {
  return ConvertError::unsupported(std::string(format_label) + " conversion is not available yet");
}

Result<Document> parse_document(ByteView bytes, DocumentFormat format) {
  OutputBudget budget = OutputBudget::for_input(bytes.size());
  return parse_document(bytes, format, budget);
}

// Each route is one call; readers replace their placeholder as they land.
// Delimited text has nothing to repeat: its Markdown is charged by the writer.
Result<Document> parse_document(ByteView bytes, DocumentFormat format, OutputBudget& budget) {
  switch (format) {
    case DocumentFormat::Doc:
      // RTF saved under a .doc name is read as RTF.
      if (begins_with_rtf(bytes)) return unexpected(reader_not_available("RTF"));
      return unexpected(reader_not_available("Word 97-2003 (DOC)"));
    case DocumentFormat::Docx:
      return docx_parse(bytes, budget);
    case DocumentFormat::Odt:
    case DocumentFormat::Ods:
    case DocumentFormat::Odp:
      // The office:body inside content.xml decides the kind, not the code.
      return parse_odf(bytes, budget);
    case DocumentFormat::Pdf:
      return unexpected(
          ConvertError::unsupported("PDF converts directly to Markdown; use to_markdown or to_markdown_bytes"));
    case DocumentFormat::Ppt:
      return unexpected(reader_not_available("PowerPoint 97-2003 (PPT)"));
    case DocumentFormat::Pptx:
      return unexpected(reader_not_available("PowerPoint (PPTX)"));
    case DocumentFormat::Rtf:
      return unexpected(reader_not_available("RTF"));
    case DocumentFormat::Epub:
      return epub_parse(bytes, budget);
    case DocumentFormat::Spreadsheet:
      return parse_workbook(bytes);
    case DocumentFormat::Csv:
      return parse_csv(bytes);
  }
  return unexpected(ConvertError::unsupported("unknown format code " +
                                              std::to_string(static_cast<unsigned>(format))));
}

}  // namespace converter
