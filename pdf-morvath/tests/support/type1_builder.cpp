#include "support/type1_builder.h"

#include <cstdint>
#include <set>

namespace morvath::testing {
namespace {

// The Type 1 encryption: eexec with key 55665, charstrings with 4330.
std::string encrypt(const std::string& plain, std::uint16_t key) {
  std::string out;
  out.reserve(plain.size());
  std::uint16_t r = key;
  for (const char ch : plain) {
    const auto c = static_cast<std::uint8_t>(static_cast<std::uint8_t>(ch) ^ (r >> 8));
    out.push_back(static_cast<char>(c));
    r = static_cast<std::uint16_t>((c + r) * 52845u + 22719u);
  }
  return out;
}

// "0 500 hsbw endchar" after four lenIV bytes.
std::string empty_glyph() {
  const std::string plain("\0\0\0\0\x8b\xf8\x88\x0d\x0e", 9);
  return encrypt(plain, 4330);
}

}  // namespace

std::string type1_program(const std::vector<std::pair<int, std::string>>& encoding) {
  std::string clear =
      "%!PS-AdobeFont-1.0: KolvexTest 001.000\n"
      "11 dict begin\n"
      "/FontName /KolvexTest def\n"
      "/PaintType 0 def\n"
      "/FontType 1 def\n"
      "/FontMatrix [0.001 0 0 0.001 0 0] readonly def\n"
      "/FontBBox {0 0 500 700} readonly def\n"
      "/Encoding 256 array\n"
      "0 1 255 {1 index exch /.notdef put} for\n";
  std::set<std::string> names{".notdef"};
  for (const auto& [code, name] : encoding) {
    clear += "dup " + std::to_string(code) + " /" + name + " put\n";
    names.insert(name);
  }
  clear += "readonly def\ncurrentdict end\ncurrentfile eexec\n";

  const std::string glyph = empty_glyph();
  std::string priv(4, '\0');
  priv +=
      "dup /Private 8 dict dup begin\n"
      "/RD {string currentfile exch readstring pop} executeonly def\n"
      "/ND {noaccess def} executeonly def\n"
      "/NP {noaccess put} executeonly def\n"
      "/MinFeature {16 16} def\n"
      "/password 5839 def\n"
      "/BlueValues [] def\n"
      "2 index /CharStrings " + std::to_string(names.size()) + " dict dup begin\n";
  for (const std::string& name : names) {
    priv += "/" + name + " " + std::to_string(glyph.size()) + " RD " + glyph + " ND\n";
  }
  priv +=
      "end\nend\nreadonly put\nnoaccess put\n"
      "dup /FontName get exch definefont pop\n"
      "mark currentfile closefile\n";
  std::string program = clear + encrypt(priv, 55665);
  program += "\n";
  for (int i = 0; i < 8; ++i) program += std::string(64, '0') + "\n";
  program += "cleartomark\n";
  return program;
}

}  // namespace morvath::testing
