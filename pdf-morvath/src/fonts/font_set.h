#pragma once
// The fonts of one set of resources (a page's, or a Form XObject's own):
// resource name (bytes) to font dictionary, iterated in ascending byte order.

#include <map>
#include <string>

#include "reader/pdf_object.h"

namespace morvath {

using FontSet = std::map<std::string, reader::PdfObject, std::less<>>;

}  // namespace morvath
