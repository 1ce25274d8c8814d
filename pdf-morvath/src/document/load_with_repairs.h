#pragma once
// The loading sequence of the front end: the input as it is, then its
// repaired copies in a fixed order until one loads.

#include "base/bytes.h"
#include "document/load.h"

namespace morvath {

// `bytes` is borrowed: a document loaded from it reads from it and must not
// outlive it. A repaired copy that loads is owned by its document.
// The error is the input's own, unless a copy failed for encryption.
LoadResult load_pdf_with_repairs(kolvex::ByteView bytes);

}  // namespace morvath
