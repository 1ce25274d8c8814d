#pragma once
// Tables of documents and the Markdown each one renders to.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "render/markdown/render_markdown.h"
#include "render_builders.h"

namespace build {

struct DocumentCase {
  const char* name;
  Document doc;
  std::string expected;
};

inline void expect_rendered(const std::vector<DocumentCase>& cases) {
  for (const DocumentCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(render_markdown(c.doc), c.expected);
  }
}

}  // namespace build
