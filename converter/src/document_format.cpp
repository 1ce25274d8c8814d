/*
 * Maps each format code to a fixed display name with one switch; a value outside the enum, such as
 * no_format_code cast to DocumentFormat, falls through to "Unknown".
 */
#include "document_format.h"

namespace converter {

std::string_view format_name(DocumentFormat f) {
  switch (f) {
    case DocumentFormat::Doc: return "Doc";
    case DocumentFormat::Docx: return "Docx";
    case DocumentFormat::Odt: return "Odt";
    case DocumentFormat::Pdf: return "Pdf";
    case DocumentFormat::Ppt: return "Ppt";
    case DocumentFormat::Pptx: return "Pptx";
    case DocumentFormat::Rtf: return "Rtf";
    case DocumentFormat::Epub: return "Epub";
    case DocumentFormat::Spreadsheet: return "Spreadsheet";
    case DocumentFormat::Ods: return "Ods";
    case DocumentFormat::Odp: return "Odp";
    case DocumentFormat::Csv: return "Csv";
  }
  return "Unknown";
}

}  // namespace converter
