// Writes seed inputs for the parse_xml fuzzer when KOLVEX_FUZZ_SEEDS is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/fuzz_seeds.h"

namespace {

// Only writes files; with the variable unset or empty the test is skipped, so normal runs do
// nothing.
TEST(XmlFuzzSeeds, Write) {
  const char* root = std::getenv("KOLVEX_FUZZ_SEEDS");
  if (!root || !*root) GTEST_SKIP() << "KOLVEX_FUZZ_SEEDS not set";
  // Seeds for parser paths: a namespaced document with references, AlternateContent, a DOCTYPE
  // with CDATA and comments, a declared single-byte encoding, UTF-16LE with a byte-order mark,
  // mismatched end tags, and damaged attributes.
  const std::string seeds[] = {
      "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\n"
      "<w:document xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main' "
      "xmlns:r='http://purl.oclc.org/ooxml/officeDocument/relationships'><w:body><w:p><w:r><w:t xml:space='preserve'>"
      "Hello &amp; &#x41;&nbsp;</w:t></w:r></w:p></w:body></w:document>",
      "<mc:AlternateContent xmlns:mc='http://schemas.openxmlformats.org/markup-compatibility/2006' "
      "xmlns:wps='http://schemas.microsoft.com/office/word/2010/wordprocessingShape'>"
      "<mc:Choice Requires='wps zz'><a/></mc:Choice><mc:Fallback><b/></mc:Fallback></mc:AlternateContent>",
      "<!DOCTYPE html [<!ENTITY e 'x'>]><html xmlns='http://www.w3.org/1999/xhtml'><p a='1&#10;2' b=\"&lt;\">"
      "<![CDATA[<raw>]]><!-- c -- c --></p></html>",
      "<?xml version='1.0' encoding='windows-1252'?><a>\xE9\x80</a>",
      "\xFF\xFE<\0a\0>\0\xE9\0<\0/\0a\0>\0",
      "<a><b></a></c>",
      "<x:a xmlns:x='urn:x' x:y='1' x:y='2' z w=v/>",
  };
  // Files are numbered by position, seed0.xml upwards, so reordering the list renames them.
  int i = 0;
  for (const auto& s : seeds) converter::testing::write_fuzz_seed("parse_xml", "seed" + std::to_string(i++) + ".xml", s);
}

}  // namespace
