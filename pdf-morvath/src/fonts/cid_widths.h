#pragma once
// Whether a descendant CID font's W array lists mostly CIDs at 65 or above,
// which suggests its CIDs are Unicode values. The object reader hands the
// array over as element kinds, so the test needs no document.

#include <cstdint>
#include <span>

#include "reader/pdf_object.h"

namespace morvath {

struct WArrayElement {
  enum class Kind : std::uint8_t { Integer, Array, Other };
  Kind kind = Kind::Other;
  // The integer's value, or the array's element count; unused for Other.
  std::int64_t value = 0;
};

// Takes the W entry's elements when it is an array given directly; a missing
// or indirect W never reaches here (the answer is false).
bool cid_widths_look_unicode(std::span<const WArrayElement> w);

// The test on a descendant CID font's W entry; an indirect W never counts.
bool descendant_widths_look_unicode(const reader::PdfObject& descendant);

}  // namespace morvath
