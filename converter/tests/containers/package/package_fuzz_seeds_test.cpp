// Writes seed archives for the package fuzzer when KOLVEX_FUZZ_SEEDS is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/fuzz_seeds.h"
#include "support/zip_writer.h"

namespace {

using test_support::ZipWriter;

TEST(PackageFuzzSeeds, Write) {
  const char* root = std::getenv("KOLVEX_FUZZ_SEEDS");
  if (!root || !*root) GTEST_SKIP() << "KOLVEX_FUZZ_SEEDS not set";

  const std::string rels =
      "<Relationships xmlns='http://schemas.openxmlformats.org/package/2006/relationships'>"
      "<Relationship Id='rId1' Type='http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
      "officeDocument' Target='word/document.xml'/>"
      "<Relationship Id='rId2' Type='x' Target='../%2e%2e/x#f' TargetMode='External'/></Relationships>";
  test_support::ZipEntryLayout described = test_support::zip_entry(
      "word/styles.xml", "<w:styles xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main'/>");
  described.data_descriptor = true;
  test_support::ZipEntryLayout encrypted = test_support::zip_entry("secret", "x");
  encrypted.flags = 1;

  const std::pair<const char*, test_support::ZipBytes> seeds[] = {
      {"docx.zip", ZipWriter()
                       .add("[Content_Types].xml", "<Types xmlns='http://schemas.openxmlformats.org/package/2006/content-types'/>")
                       .add("_rels/.rels", rels)
                       .add("word/document.xml", "<w:document xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main'><w:body/></w:document>")
                       .add(described)
                       .finish()},
      {"odt.zip", ZipWriter()
                      .add("mimetype", "application/vnd.oasis.opendocument.text", false)
                      .add("content.xml", "<office:document-content xmlns:office='urn:oasis:names:tc:opendocument:xmlns:office:1.0'/>")
                      .finish()},
      {"zip64.zip", ZipWriter().force_zip64().prefix("MZ").add("a.xml", "<a/>").add(encrypted).finish()},
      {"bomb.zip", ZipWriter().add(test_support::zero_entry("z.xml", 1 << 20, 10)).finish()},
  };
  for (const auto& [name, bytes] : seeds) converter::testing::write_fuzz_seed("package", name, bytes);
}

}  // namespace
