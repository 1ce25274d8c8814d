#include "front/parse_document.h"

#include <cstring>
#include <string>

#include "formats/sheets/reader.h"
#include "formats/csv/reader.h"
#include "formats/doc/reader.h"
#include "formats/docx/reader.h"
#include "formats/epub/reader.h"
#include "formats/odf/reader.h"
#include "formats/ppt/reader.h"
#include "formats/pptx/reader.h"
#include "formats/rtf/reader.h"

namespace converter {
namespace {

bool begins_with_rtf(ByteView bytes) { return bytes.size() >= 5 && std::memcmp(bytes.data(), "{\\rtf", 5) == 0; }

}  // namespace

Result<Document> parse_document(ByteView bytes, DocumentFormat format) {
  OutputBudget budget = OutputBudget::for_input(bytes.size());
  return parse_document(bytes, format, budget);
}

// Each route is one call; readers replace their placeholder as they land.
Result<Document> parse_document(ByteView bytes, DocumentFormat format, OutputBudget& budget) {
  switch (format) {
    case DocumentFormat::Doc:
      // RTF saved under a .doc name is read as RTF.
      if (begins_with_rtf(bytes)) return read_rtf(bytes, budget);
      return read_doc(bytes, budget);
    case DocumentFormat::Docx:
      return read_docx(bytes, budget);
    case DocumentFormat::Odt:
    case DocumentFormat::Ods:
    case DocumentFormat::Odp:
      // The office:body inside content.xml decides the kind, not the code.
      return read_odf(bytes, budget);
    case DocumentFormat::Pdf:
      // The PDF engine writes Markdown itself and never builds a document:
      // the bytes are not looked at.
      return unexpected(ConvertError::unsupported(
          "PDF converts directly to Markdown; use to_markdown or to_markdown_bytes"));
    case DocumentFormat::Ppt:
      return read_ppt(bytes, budget);
    case DocumentFormat::Pptx:
      return read_pptx(bytes, budget);
    case DocumentFormat::Rtf:
      return read_rtf(bytes, budget);
    case DocumentFormat::Epub:
      return read_epub(bytes, budget);
    case DocumentFormat::Spreadsheet:
      return read_spreadsheet(bytes);
    case DocumentFormat::Csv:
      return read_csv(bytes, budget);
  }
  return unexpected(ConvertError::unsupported("unknown format code " +
                                              std::to_string(static_cast<unsigned>(format))));
}

}  // namespace converter
