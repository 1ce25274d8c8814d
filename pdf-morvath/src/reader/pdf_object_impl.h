#pragma once
// What a PdfObject holds: QPDF's handle and the document it reads from.
// Only reader/ sources include this.

// QPDF 11 asks its users to say they no longer use its old PointerHolder.
#ifndef POINTERHOLDER_TRANSITION
#define POINTERHOLDER_TRANSITION 4
#endif
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include "reader/pdf_object.h"

namespace morvath::reader {

struct PdfObject::Impl {
  QPDF* qpdf = nullptr;
  QPDFObjectHandle handle;
};

// Warnings pile up inside QPDF even when suppressed; nobody reads them.
inline void drain_qpdf_warnings(QPDF& qpdf) noexcept {
  try {
    (void)qpdf.getWarnings();
  } catch (...) {
  }
}

}  // namespace morvath::reader
