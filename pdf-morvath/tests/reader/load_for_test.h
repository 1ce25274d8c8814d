#pragma once
// A document the tests wrote, loaded from bytes it owns; a load failure is a
// test failure.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "reader/qpdf_document.h"

namespace morvath::testing {

inline reader::QpdfDocument load_for_test(const std::string& pdf) {
  auto doc = reader::QpdfDocument::load(
      reader::Source::shared(std::make_shared<const kolvex::Bytes>(pdf.begin(), pdf.end())), std::nullopt);
  EXPECT_TRUE(doc) << (doc ? "" : doc.error().message);
  return std::move(doc).value();
}

}  // namespace morvath::testing
