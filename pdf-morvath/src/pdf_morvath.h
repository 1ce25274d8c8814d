#pragma once
// The PDF engine as the converter sees it: loading with repairs, the load
// error, the document pipeline and the records that drive it and carry its
// answer.

#include "document/load_with_repairs.h"       // IWYU pragma: export
#include "document/pdf_error.h"               // IWYU pragma: export
#include "pipeline/engine_services.h"        // IWYU pragma: export
#include "pipeline/options.h"                 // IWYU pragma: export
#include "pipeline/process_pdf.h"             // IWYU pragma: export
