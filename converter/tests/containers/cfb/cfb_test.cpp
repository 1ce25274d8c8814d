/*
 * Tests the compound-file reader: files are built in memory with CfbWriter or loaded from a
 * fixture, opened with open_compound_file or CompoundFile::open, and then queried through
 * read_cfb_stream, children, streams, find and has_stream. The damage tests patch header and
 * directory fields at their standard compound-file offsets with cfb_write_u32, then check that
 * opening or reading fails with one exact error. The sector arithmetic in those patches assumes
 * 512-byte sectors, the size the default writer produces. The last tests also save the built files
 * as fuzzer seeds.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "containers/cfb/cfb_stream.h"
#include "containers/cfb/compound_file.h"
#include "conversion_limits.h"
#include "support/cfb_writer.h"
#include "support/fuzz_seeds.h"

namespace {

using converter::CompoundFile;
using converter::ConvertError;
using converter::read_cfb_stream;
using converter::testing::cfb_find_entry_offset;
using converter::testing::cfb_read_u32;
using converter::testing::cfb_write_u32;
using converter::testing::CfbWriter;
using Bytes = std::vector<std::uint8_t>;

// Fills n bytes from CfbWriter::generated_byte with the same seed the writer was given, so a test
// can rebuild the stored content and compare it byte for byte.
Bytes generated(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = CfbWriter::generated_byte(i, seed);
  return b;
}

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

// A file with small (mini stream) and large streams at two levels.
Bytes sample_file(int version) {
  CfbWriter w(version);
  // WordDocument and CONTENTS are larger than the other streams and go into regular sectors, while
  // the short streams go into the mini stream. Data is empty, so one file covers both allocation
  // paths, a nested storage and a zero-length stream.
  w.add_stream("WordDocument", generated(9000, 1));
  w.add_stream("1Table", generated(300, 2));
  w.add_stream("\x05SummaryInformation", "summary");
  w.add_stream("ObjectPool/_123/Ole", "ole data");
  w.add_stream("ObjectPool/_123/CONTENTS", generated(5000, 3));
  w.add_stream("Data", "");
  return w.build();
}

TEST(CfbReader, ReadsStreamsOfBothVersions) {
  for (int version : {3, 4}) {
    SCOPED_TRACE(version);
    const Bytes file = sample_file(version);
    auto cf = converter::open_compound_file(file);
    ASSERT_TRUE(cf) << cf.error().debug_string();
    // Lookups ignore case, accept backslashes as separators, drop a leading slash and resolve .
    // and .. inside the path. Each of these spellings must reach the same bytes as the canonical
    // name.
    struct Case {
      const char* name;
      Bytes expected;
    } cases[] = {
        {"WordDocument", generated(9000, 1)},
        {"1Table", generated(300, 2)},
        {"\x05SummaryInformation", Bytes{'s', 'u', 'm', 'm', 'a', 'r', 'y'}},
        {"ObjectPool/_123/Ole", Bytes{'o', 'l', 'e', ' ', 'd', 'a', 't', 'a'}},
        {"objectpool\\_123\\contents", generated(5000, 3)},
        {"/ObjectPool/./_123/../_123/CONTENTS", generated(5000, 3)},
        {"worddocument", generated(9000, 1)},
        {"Data", Bytes{}},
    };
    for (const auto& c : cases) {
      auto got = read_cfb_stream(*cf, c.name);
      ASSERT_TRUE(got) << c.name << ": " << got.error().debug_string();
      EXPECT_EQ(*got, c.expected) << c.name;
    }
    // streams() lists streams only, not storages. The root's streams come first in sibling order,
    // shorter names before longer ones, and the two streams inside ObjectPool/_123 follow.
    std::vector<std::string> paths;
    for (const auto& s : cf->streams()) paths.push_back(s.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"Data", "1Table", "WordDocument", "\x05SummaryInformation",
                                               "ObjectPool/_123/Ole", "ObjectPool/_123/CONTENTS"}));
  }
}

TEST(CfbReader, ChildrenInSiblingTreeOrder) {
  CfbWriter w;
  // The expected order sorts by name length first and only then by case-insensitive text. That is
  // why the storage zz (2 characters) comes first and Workbook (8) comes before WordDocument (12).
  w.add_stream("WordDocument", "w").add_stream("Workbook", "x").add_stream("Book", "b").add_storage("zz");
  const Bytes file = w.build();
  auto cf = CompoundFile::open(file);
  ASSERT_TRUE(cf);
  std::vector<std::string> names;
  for (const auto* e : cf->children(cf->root())) names.push_back(e->name);
  EXPECT_EQ(names, (std::vector<std::string>{"zz", "Book", "Workbook", "WordDocument"}));
}

TEST(CfbReader, NamesCompareCaseInsensitivelyBeyondAscii) {
  CfbWriter w;
  // Case folding must reach beyond ASCII, so é (U+00E9) stored here has to match the query É
  // (U+00C9) below.
  w.add_stream("\xC3\xA9t\xC3\xA9", "summer");  // été
  // The name is stored in upper case, so the mixed-case query below matches only through case
  // folding.
  w.add_stream("WORDDOCUMENT", "upper");
  const Bytes file = w.build();
  auto cf = converter::open_compound_file(file);
  ASSERT_TRUE(cf);
  auto a = read_cfb_stream(*cf, "\xC3\x89T\xC3\x89");  // ÉTÉ
  ASSERT_TRUE(a);
  EXPECT_EQ(text(*a), "summer");
  auto b = read_cfb_stream(*cf, "WordDocument");
  ASSERT_TRUE(b);
  EXPECT_EQ(text(*b), "upper");
  // A shorter name sorts first whatever its letters. For equal lengths case is ignored, so Zeta
  // sorts after beta even though 'Z' is below 'b' in ASCII.
  EXPECT_LT(converter::compare_cfb_names(u"Book", u"Workbook"), 0);
  EXPECT_EQ(converter::compare_cfb_names(u"book", u"BOOK"), 0);
  EXPECT_GT(converter::compare_cfb_names(u"Zeta", u"beta"), 0);
}

TEST(CfbReader, MissingNamesAreMissingParts) {
  CfbWriter w;
  w.add_storage("WordDocument");
  w.add_stream("Sub/Inner", "x");
  const Bytes file = w.build();
  auto cf = converter::open_compound_file(file);
  ASSERT_TRUE(cf);
  // Each lookup must fail as missing_part carrying the name exactly as given. A storage is not a
  // stream, a path below a stream or above the root finds nothing, and empty or invalid UTF-8
  // names fail the same way.
  for (std::string name : {"WordDocument", "Nope", "Sub", "Sub/Inner/More", "../Sub/Inner", "", "\xFF\xFE",
                           "Sub/../../Sub/Inner"}) {
    auto got = read_cfb_stream(*cf, name);
    ASSERT_FALSE(got) << name;
    EXPECT_EQ(got.error(), ConvertError::missing_part(name)) << name;
  }
  // has_stream uses the same case-insensitive lookup as read_cfb_stream and is false when the name
  // is a storage.
  EXPECT_TRUE(cf->has_stream("sub/inner"));
  EXPECT_FALSE(cf->has_stream("Sub"));
}

// Where the FAT entry of a sector lives (first FAT sector only).
std::size_t fat_entry(const Bytes& f, std::uint32_t sector) { return (cfb_read_u32(f, 76) + 1) * 512 + 4 * sector; }

// Returns the byte offset of the named directory entry in the raw file. EXPECT rather than ASSERT
// lets the damage lambdas call it inline.
std::size_t entry_of(const Bytes& f, std::u16string_view name) {
  const std::size_t off = cfb_find_entry_offset(f, name);
  EXPECT_NE(off, std::string::npos);
  return off;
}

TEST(CfbReader, DamagedFilesFailCleanly) {
  const Bytes good = [] {
    CfbWriter w;
    w.add_stream("Big", generated(5000, 7));
    w.add_stream("Small", generated(200, 8));
    return w.build();
  }();
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    bool opens;
    const char* stream;  // read when the file opens
    std::string detail;  // the expected error detail (open or read)
  };
  // Header offsets patched here: 30 sector shift, 44 FAT sector count, 48 first directory sector,
  // 60 first mini FAT sector, 76 first FAT sector location. Directory entry offsets: 66 object
  // type, 116 start sector, 120 stream size. Cases with opens false must fail inside
  // open_compound_file; the rest open and fail only when the named stream is read.
  const std::vector<Case> cases = {
      {"truncated header", [](Bytes& f) { f.resize(300); }, false, nullptr,
       "not a readable compound file: file is shorter than its header"},
      {"bad sector shift", [](Bytes& f) { f[30] = 10; }, false, nullptr,
       "not a readable compound file: unsupported sector size"},
      {"FAT count beyond the file", [](Bytes& f) { cfb_write_u32(f, 44, 0x7FFFFFFF); }, false, nullptr,
       "not a readable compound file: FAT is larger than the file"},
      {"FAT sector beyond the file", [](Bytes& f) { cfb_write_u32(f, 76, 5000); }, false, nullptr,
       "not a readable compound file: FAT sector lies beyond the file"},
      {"directory loops",
       [](Bytes& f) {
         // Making the directory's first sector its own FAT successor creates a one-sector cycle.
         // For example, with FAT sector 0 and directory sector 3, the patch goes to (0 + 1) * 512
         // + 4 * 3 = 524.
         const std::uint32_t dir = cfb_read_u32(f, 48);
         cfb_write_u32(f, fat_entry(f, dir), dir);
       },
       false, nullptr, "not a readable compound file: directory: sector chain loops"},
      {"no root entry", [](Bytes& f) { f[(cfb_read_u32(f, 48) + 1) * 512 + 66] = 1; }, false, nullptr,
       "not a readable compound file: directory has no root entry"},
      {"stream chain loops",
       [](Bytes& f) {
         // Big's 5000 bytes take ten 512-byte sectors. Pointing the FAT entry of sector start+3
         // back at start+1 closes a cycle inside its chain, which the reader must detect instead
         // of following it forever.
         const std::uint32_t start = cfb_read_u32(f, entry_of(f, u"Big") + 116);
         cfb_write_u32(f, fat_entry(f, start + 3), start + 1);
       },
       true, "Big", "unreadable stream: sector chain loops"},
      {"stream chain leaves the file",
       [](Bytes& f) { cfb_write_u32(f, entry_of(f, u"Big") + 116, 0x00FFFFFF); }, true, "Big",
       "unreadable stream: sector chain leaves the file"},
      {"stream chain shorter than its size",
       [](Bytes& f) { cfb_write_u32(f, entry_of(f, u"Big") + 120, 0x7FFFFFFF); }, true, "Big",
       "unreadable stream: stream ends before its declared size"},
      {"mini chain loops",
       [](Bytes& f) {
         // Small's 200 bytes take four 64-byte mini sectors. Its mini-FAT entry for start+1 now
         // points back to start, so the mini chain repeats.
         const std::uint32_t mini_fat = cfb_read_u32(f, 60);
         const std::uint32_t start = cfb_read_u32(f, entry_of(f, u"Small") + 116);
         cfb_write_u32(f, (mini_fat + 1) * 512 + 4 * (start + 1), start);
       },
       true, "Small", "unreadable stream: mini sector chain loops"},
      {"mini stream container broken",
       [](Bytes& f) { cfb_write_u32(f, (cfb_read_u32(f, 48) + 1) * 512 + 116, 0x00FFFFFF); }, true, "Small",
       "unreadable stream: mini stream: sector chain leaves the file"},
      {"file cut inside the stream", [](Bytes& f) { f.erase(f.end() - 700, f.end()); }, true, "Big",
       "unreadable stream: sector lies beyond the end of the file"},
  };
  // Each case damages its own copy of the good file, so cases cannot affect each other. Open
  // failures carry no part name; read failures carry the stream name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes f = good;
    c.damage(f);
    auto cf = converter::open_compound_file(f);
    ASSERT_EQ(bool(cf), c.opens) << (cf ? "" : cf.error().debug_string());
    if (!c.opens) {
      EXPECT_EQ(cf.error(), converter::malformed_error_no_part(c.detail));
      continue;
    }
    auto got = read_cfb_stream(*cf, c.stream);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), converter::malformed_error(c.stream, c.detail));
  }
}

TEST(CfbReader, CyclicDirectoryTreesEnd) {
  CfbWriter w;
  w.add_stream("A", "a").add_stream("BB", "b").add_stream("CCC", "c").add_stream("Sub/X", "x");
  Bytes f = w.build();
  // Point every sibling link at the root's child and the storage at its parent.
  const std::uint32_t first = cfb_read_u32(f, entry_of(f, u"Root Entry") + 76);
  // Offsets 68 and 72 are the left and right sibling links and 76 is the child link. With all of
  // them aimed at the root's child, the tree contains cycles, and the walks below must still end.
  for (auto name : {u"A", u"BB", u"CCC", u"X"}) {
    cfb_write_u32(f, entry_of(f, name) + 68, first);
    cfb_write_u32(f, entry_of(f, name) + 72, first);
  }
  cfb_write_u32(f, entry_of(f, u"Sub") + 76, first);
  auto cf = CompoundFile::open(f);
  ASSERT_TRUE(cf);
  // Only bounds are checked. The walk must finish and return no more than the five entries below
  // the root and the four streams the file holds, and find must still return null for an absent
  // name.
  EXPECT_LE(cf->children(cf->root()).size(), 5u);
  EXPECT_LE(cf->streams().size(), 4u);
  EXPECT_EQ(cf->find("Missing"), nullptr);
}

TEST(CfbReader, StreamSizeCap) {
  // One file serves both sides of the cap: the declared size is patched.
  CfbWriter w(4);
  // One byte over the cap. Version 4 is used so that the large stream sits in 4096-byte sectors.
  w.add_generated_stream("Huge", converter::limits::max_entry_bytes + 1, 5);
  Bytes f = w.build();
  {
    auto cf = converter::open_compound_file(f);
    ASSERT_TRUE(cf);
    // The cap error names the stream as it was requested, here in lower case.
    auto got = read_cfb_stream(*cf, "huge");
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error(), ConvertError::resource_limit("max_entry_bytes", "huge stream exceeds the read cap"));
  }
  // Lowering the declared size to exactly the cap makes the same sectors readable. The final byte
  // confirms the read reaches offset max_entry_bytes - 1 of the generated content.
  cfb_write_u32(f, entry_of(f, u"Huge") + 120, static_cast<std::uint32_t>(converter::limits::max_entry_bytes));
  auto cf = converter::open_compound_file(f);
  ASSERT_TRUE(cf);
  auto got = read_cfb_stream(*cf, "Huge");
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), converter::limits::max_entry_bytes);
  EXPECT_EQ(got->back(), CfbWriter::generated_byte(converter::limits::max_entry_bytes - 1, 5));
}

TEST(CfbReader, DifatChainsAreFollowedAndChecked) {
  // 200 FAT sectors need DIFAT sectors beyond the header's 109 entries.
  CfbWriter w;
  // A 512-byte FAT sector maps 128 sectors, so 200 * 128 data sectors need at least 200 FAT
  // sectors. That is more than the 109 locations in the header, so the DIFAT sector count at
  // offset 72 must be non-zero.
  w.add_generated_stream("Long", 200 * 128 * 512, 9);
  Bytes f = w.build();
  ASSERT_GT(cfb_read_u32(f, 72), 0u);
  {
    auto cf = converter::open_compound_file(f);
    ASSERT_TRUE(cf);
    auto got = read_cfb_stream(*cf, "Long");
    ASSERT_TRUE(got);
    EXPECT_EQ((*got)[12345], CfbWriter::generated_byte(12345, 9));
  }
  // A DIFAT sector that points to itself.
  const std::uint32_t difat = cfb_read_u32(f, 68);
  // The last four bytes of a DIFAT sector link to the next DIFAT sector (the first one is named at
  // header offset 68). The link is set here to point at the sector itself.
  cfb_write_u32(f, (difat + 1) * 512 + 508, difat);
  // Raising the FAT count by 300 asks for more FAT locations than the chain holds. The reader
  // therefore keeps following the self-link and must report the loop rather than stop once it has
  // enough.
  cfb_write_u32(f, 44, cfb_read_u32(f, 44) + 300);
  auto cf = converter::open_compound_file(f);
  ASSERT_FALSE(cf);
  EXPECT_EQ(cf.error(), converter::malformed_error_no_part("not a readable compound file: DIFAT chain loops"));
}

TEST(OleInOoxml, TellsEncryptedPackagesFromLegacyFiles) {
  const std::string legacy = "OLE compound document where an OOXML package was expected (legacy binary format?)";
  const Bytes sig(converter::cfb_signature, converter::cfb_signature + 8);
  struct Case {
    const char* what;
    Bytes bytes;
    std::optional<ConvertError> expected;
  } cases[] = {
      {"not a compound file", Bytes{'P', 'K', 3, 4, 0, 0, 0, 0, 0}, std::nullopt},
      {"four signature bytes", Bytes(sig.begin(), sig.begin() + 4), std::nullopt},
      {"signature only", sig, converter::malformed_error_no_part(legacy)},
      {"encrypted package", CfbWriter().add_stream("EncryptionInfo", "i").add_stream("EncryptedPackage", "p").build(),
       ConvertError::encrypted()},
      {"encryption info only", CfbWriter(4).add_stream("encryptioninfo", "i").build(), ConvertError::encrypted()},
      {"storage named like the package", CfbWriter().add_storage("EncryptedPackage").build(),
       converter::malformed_error_no_part(legacy)},
      {"Word 97-2003 file", CfbWriter().add_stream("WordDocument", "w").build(),
       converter::malformed_error_no_part(legacy)},
  };
  // Bytes without the full 8-byte signature give nullopt. An EncryptionInfo stream, matched
  // case-insensitively, gives encrypted. Everything else that starts with the signature gives the
  // legacy-format error, including a bare signature that cannot be opened and a storage merely
  // named EncryptedPackage.
  for (const auto& c : cases) {
    EXPECT_EQ(converter::ole_in_ooxml_error(c.bytes), c.expected) << c.what;
  }
}

// A missing or unreadable fixture gives an empty vector rather than an error, so callers assert
// that the result is non-empty.
Bytes read_fixture(const char* name) {
  std::ifstream in(std::string(KOLVEX_SOURCE_DIR) + "/converter/tests/containers/cfb/fixtures/" + name, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// writer-note.doc: a two-paragraph text saved as Word 97-2003 by LibreOffice.
TEST(CfbReader, ReadsAnOfficeSuiteFile) {
  const Bytes file = read_fixture("writer-note.doc");
  ASSERT_FALSE(file.empty());
  auto cf = converter::open_compound_file(file);
  ASSERT_TRUE(cf) << cf.error().debug_string();
  // Every listed stream must read back at exactly the size its directory entry declares.
  for (const auto& s : cf->streams()) {
    auto got = read_cfb_stream(*cf, s.path);
    ASSERT_TRUE(got) << s.path << ": " << got.error().debug_string();
    EXPECT_EQ(got->size(), s.entry->size) << s.path;
  }
  auto word = read_cfb_stream(*cf, "WordDocument");
  ASSERT_TRUE(word);
  ASSERT_GE(word->size(), 2u);
  EXPECT_EQ((*word)[0] | ((*word)[1] << 8), 0xA5EC);  // the Word file-information magic
  EXPECT_TRUE(cf->has_stream("1Table") || cf->has_stream("0Table"));
  // A real Word 97-2003 file has no encryption streams, so it must get the legacy-format error
  // rather than encrypted.
  EXPECT_EQ(converter::ole_in_ooxml_error(file),
            converter::malformed_error_no_part(
                "OLE compound document where an OOXML package was expected (legacy binary format?)"));
  converter::testing::write_fuzz_seed("cfb", "writer-note.doc", file);
}

TEST(CfbReader, WritesFuzzSeeds) {
  using converter::testing::write_fuzz_seed;
  write_fuzz_seed("cfb", "v3", sample_file(3));
  write_fuzz_seed("cfb", "v4", sample_file(4));
  write_fuzz_seed("cfb", "encrypted", CfbWriter().add_stream("EncryptedPackage", "p").build());
  write_fuzz_seed("cfb", "nested", CfbWriter().add_stream("A/B/C/D", generated(4100, 4)).build());
}

}  // namespace
