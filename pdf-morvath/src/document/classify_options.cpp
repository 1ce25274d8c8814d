#include "document/classify_options.h"

namespace morvath {

std::string_view pdf_type_name(PdfType type) {
  switch (type) {
    case PdfType::TextBased: return "TextBased";
    case PdfType::Scanned: return "Scanned";
    case PdfType::ImageBased: return "ImageBased";
    case PdfType::Mixed: return "Mixed";
  }
  return "TextBased";
}

}  // namespace morvath
