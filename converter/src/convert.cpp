#include "convert.h"

#include "front/parse_document.h"
#include "render/markdown/render_markdown.h"

namespace converter {

Result<std::string> to_markdown_bytes(ByteView bytes, DocumentFormat format) {
  TRY_ASSIGN(const Document document, parse_document(bytes, format));
  return render_markdown(document);
}

}  // namespace converter
