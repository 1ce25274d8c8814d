#pragma once
// Documents whose style inheritance chains are as long as the document:
// a reader that walks each chain per paragraph or run is quadratic.

#include <cstddef>

#include "support/zip_writer.h"

namespace test_support {

// n paragraph styles S0..S(n-1), each based on the one before, and n
// paragraphs, the i-th on Si. Every style toggles italic; S0 is also bold
// and sets a list instance whose level style is outside the chain; none is
// a heading or a quote, so every question walks a chain to its root. Full
// size n = 20000 (took two minutes; 8,000 took 20 s).
ZipBytes make_docx_style_chain(std::size_t n);

// The same chain of n character styles C0..C(n-1), and one paragraph of n
// runs, the i-th on Ci. Full size n = 20000 (took 17 s).
ZipBytes make_docx_run_style_chain(std::size_t n);

// An OpenDocument text whose n paragraph styles P0..P(n-1) each have the
// one before as parent (P0 is named "Quotations" and is bold), and n
// paragraphs, the i-th on Pi. Full size n = 20000 (took 64 s).
ZipBytes make_odf_style_chain(std::size_t n);

}  // namespace test_support
