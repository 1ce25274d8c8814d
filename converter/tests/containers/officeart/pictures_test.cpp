/*
 * Tests OfficeArt picture decoding. decode_blip takes a record's version/instance word, its type
 * and its payload, and returns a MIME type, an extension and the picture bytes, or nothing when
 * the type is unsupported or the payload is too short. Bitmap bytes are views into the payload
 * past the identifiers, and metafiles are either stored or deflate-compressed behind a 34-byte
 * header. inflate_raw_capped and read_officeart_header are checked separately, and the last test
 * writes hand-built records as fuzzer seeds.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "containers/officeart/pictures.h"
#include "support/fuzz_seeds.h"
#include "support/zip_writer.h"

namespace converter {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Produces raw deflate at level 9 with no zlib header, the body a compressed metafile carries.
Bytes raw_deflate(const Bytes& data) {
  return test_support::deflate_raw(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()), 9);
}

void append(Bytes& to, const Bytes& more) {
  const std::size_t old = to.size();
  to.resize(old + more.size());
  std::copy(more.begin(), more.end(), to.begin() + static_cast<std::ptrdiff_t>(old));
}

// Writes little-endian, low byte first, so 0x12345678 becomes 78 56 34 12.
void put_u32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// A metafile BLIP payload: identifiers, the 34-byte header, then the data.
Bytes metafile(std::size_t ids, std::uint32_t declared, std::uint8_t compression, const Bytes& data) {
  // The 0x11 fill makes the identifiers and unset header bytes non-zero. The header's first four
  // bytes hold the declared uncompressed size, byte 32 the compression byte (0 selects deflate in
  // these tests) and byte 33 is set to 0xFE. With ids of 16, the data starts at 16 + 34 = 50.
  Bytes p(ids + 34, 0x11);
  put_u32(p, ids, declared);
  p[ids + 32] = compression;
  p[ids + 33] = 0xFE;
  append(p, data);
  return p;
}

// Builds bytes that vary along the buffer, so a wrong offset or a truncated copy fails the
// comparisons.
Bytes pattern(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + i / 13);
  return b;
}

// Puts the instance in the upper 12 bits and leaves the 4 version bits zero, so word(0x6E0) is
// 0x6E00.
std::uint16_t word(std::uint16_t instance) { return static_cast<std::uint16_t>(instance << 4); }

TEST(Pictures, BitmapRecords) {
  struct Case {
    const char* name;
    std::uint16_t instance, type;
    std::size_t payload;
    std::optional<std::size_t> picture;  // bytes left for the picture
    const char* mime;
  };
  // The header is 16 bytes per identifier plus one byte. One identifier needs 17 bytes (17 leaves
  // 0, 16 fails) and two need 33 (40 leaves 7, 32 fails). DIB, PICT, TIFF and non-BLIP types give
  // no picture.
  const Case cases[] = {
      {"png, one id, 17 bytes", 0x6E0, 0xF01E, 17, 0, "image/png"},
      {"png, one id, 16 bytes", 0x6E0, 0xF01E, 16, std::nullopt, ""},
      {"png, two ids", 0x6E1, 0xF01E, 40, 7, "image/png"},
      {"png, two ids, short", 0x6E1, 0xF01E, 32, std::nullopt, ""},
      {"jpeg, one id", 0x46A, 0xF01D, 20, 3, "image/jpeg"},
      {"jpeg, two ids", 0x46B, 0xF01D, 40, 7, "image/jpeg"},
      {"jpeg, instance 0x6E3", 0x6E3, 0xF01D, 40, 7, "image/jpeg"},
      {"dib", 0x7A8, 0xF01F, 100, std::nullopt, ""},
      {"pict", 0x542, 0xF01C, 100, std::nullopt, ""},
      {"tiff", 0x6E4, 0xF029, 100, std::nullopt, ""},
      {"not a blip", 0, 0xF007, 100, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    const Bytes payload = pattern(c.payload);
    const auto pic = decode_blip(static_cast<std::uint16_t>(word(c.instance) | 0x0), c.type, payload);
    ASSERT_EQ(pic.has_value(), c.picture.has_value()) << c.name;
    if (!pic) continue;
    EXPECT_EQ(pic->mime, c.mime) << c.name;
    const auto got = pic->bytes();
    ASSERT_EQ(got.size(), *c.picture) << c.name;
    // Not copied: the picture is the end of the payload.
    if (!got.empty()) {
      EXPECT_EQ(got.data(), payload.data() + payload.size() - got.size()) << c.name;
    }
  }
}

TEST(Pictures, VersionBitsDoNotChangeTheInstance) {
  const Bytes payload = pattern(40);
  // Version bits set to 3 must leave the instance at 0x6E1, so two identifiers are still skipped
  // and 40 - 33 = 7 bytes remain.
  const auto pic = decode_blip(static_cast<std::uint16_t>(word(0x6E1) | 0x3), 0xF01E, payload);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->bytes().size(), 7u);
  EXPECT_EQ(pic->extension, "png");
}

TEST(Pictures, StoredMetafiles) {
  const Bytes data = pattern(30);
  // The compression byte 0xFE means stored, so the declared 1000 is ignored and the picture is
  // everything after offset 50.
  const Bytes emf = metafile(16, 1000, 0xFE, data);
  auto pic = decode_blip(word(0x3D4), 0xF01A, emf);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->mime, "image/emf");
  EXPECT_EQ(pic->extension, "emf");
  EXPECT_EQ(Bytes(pic->bytes().begin(), pic->bytes().end()), Bytes(emf.begin() + 50, emf.end()));

  // WMF instance 0x217 has two identifiers, so the header starts at 32 and the data at 66.
  // Compression byte 0x01 is also treated as stored.
  const Bytes wmf = metafile(32, 0, 0x01, data);
  pic = decode_blip(word(0x217), 0xF01B, wmf);
  ASSERT_TRUE(pic);
  EXPECT_EQ(pic->extension, "wmf");
  EXPECT_EQ(Bytes(pic->bytes().begin(), pic->bytes().end()), data);

  // One identifier for the other instance: the header starts at 16.
  pic = decode_blip(word(0x216), 0xF01B, wmf);
  ASSERT_TRUE(pic);
  // With the header read at 16, the second identifier's 16 bytes become part of the picture (30 +
  // 16 = 46). The compression byte read at 48 is fill, so the data stays stored.
  EXPECT_EQ(pic->bytes().size(), data.size() + 16);

  // EMF instance 0x3D5 has two identifiers, so 32 + 34 = 66 bytes is the minimum, and exactly 66
  // yields an empty picture.
  EXPECT_FALSE(decode_blip(word(0x3D5), 0xF01A, Bytes(65)));
  ASSERT_TRUE(decode_blip(word(0x3D5), 0xF01A, Bytes(66)));
  EXPECT_TRUE(decode_blip(word(0x3D5), 0xF01A, Bytes(66))->bytes().empty());
}

TEST(Pictures, CompressedMetafiles) {
  const Bytes data = pattern(5000);
  const Bytes packed = raw_deflate(data);
  struct Case {
    const char* name;
    std::uint32_t declared;
    Bytes body;
    std::optional<std::size_t> produced;
  };
  Bytes truncated(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packed.size() / 2));
  Bytes corrupt = packed;
  corrupt[0] = 0xFF;  // a reserved block type
  Bytes with_zlib_header = packed;
  // 0x78 0x9C is a standard zlib header, and the decoder must still inflate the data behind it.
  with_zlib_header.insert(with_zlib_header.begin(), {0x78, 0x9C});
  Bytes corrupt_tail = packed;
  corrupt_tail.resize(corrupt_tail.size() / 2);
  // The first half of the stream is followed by 64 bytes of 0xFF, enough valid data for the first
  // 100 output bytes and garbage after that.
  corrupt_tail.insert(corrupt_tail.end(), 64, 0xFF);
  // The declared size bounds the output and inflation stops once it is reached, so damage past
  // that point is never seen. A stream that ends or breaks before the bound gives no picture.
  const Case cases[] = {
      {"declared size exact", 5000, packed, 5000},
      {"declared size larger", 1u << 30, packed, 5000},
      {"declared size smaller stops early", 10, packed, 10},
      {"declared size zero", 0, packed, 0},
      {"truncated stream", 5000, truncated, std::nullopt},
      {"truncated but bound reached first", 50, truncated, 50},
      {"corrupt stream", 5000, corrupt, std::nullopt},
      {"zlib header before the deflate data", 5000, with_zlib_header, 5000},
      {"garbage after the bound is never read", 100, corrupt_tail, 100},
      {"empty stream", 10, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Compression byte 0 selects deflate, and every output must be a prefix of the original data.
    const auto pic = decode_blip(word(0x3D4), 0xF01A, metafile(16, c.declared, 0, c.body));
    ASSERT_EQ(pic.has_value(), c.produced.has_value()) << c.name;
    if (!pic) continue;
    const auto got = pic->bytes();
    ASSERT_EQ(got.size(), *c.produced) << c.name;
    EXPECT_TRUE(std::equal(got.begin(), got.end(), data.begin())) << c.name;
  }
}

TEST(Pictures, LargeOutputIsReadInPieces) {
  const Bytes data(3 << 20, 'x');
  // A 3 MiB output, far below the 1 GiB cap, must come back whole and byte-identical.
  const auto out = inflate_raw_capped(raw_deflate(data), 1u << 30);
  ASSERT_TRUE(out);
  EXPECT_EQ(*out, data);
}

TEST(Pictures, RecordHeaders) {
  // Little-endian header: word 0x000F (version 0xF marks a container, instance 0), type 0xF002,
  // length 0x80000010, followed by one extra byte.
  const Bytes b{0x0F, 0x00, 0x02, 0xF0, 0x10, 0x00, 0x00, 0x80, 0xAA};
  const auto h = read_officeart_header(b, 0);
  ASSERT_TRUE(h);
  EXPECT_TRUE(h->is_container());
  EXPECT_EQ(h->instance(), 0u);
  EXPECT_EQ(h->rec_type, 0xF002u);
  EXPECT_EQ(h->rec_len, 0x80000010u);
  // Only 8 bytes are needed from the offset: at 1 the header ends exactly at the buffer's end, and
  // at 2 it would overrun. The large rec_len is returned without being checked against the buffer.
  EXPECT_TRUE(read_officeart_header(b, 1));
  EXPECT_FALSE(read_officeart_header(b, 2));
  EXPECT_FALSE(read_officeart_header(b, 100));
}

// Seeds for the pictures fuzzer: OfficeArt records as a reader meets them.
TEST(Pictures, WritesFuzzSeeds) {
  const char* root = std::getenv("KOLVEX_FUZZ_SEEDS");
  // Seeds are written only when the environment names a seed directory; otherwise the test is
  // skipped.
  if (!root || !*root) GTEST_SKIP() << "KOLVEX_FUZZ_SEEDS not set";
  // Builds an 8-byte little-endian record header whose rec_len is the payload size, followed by
  // the payload.
  auto record = [](std::uint16_t ver_inst, std::uint16_t type, const Bytes& payload) {
    Bytes r(8);
    r[0] = static_cast<std::uint8_t>(ver_inst);
    r[1] = static_cast<std::uint8_t>(ver_inst >> 8);
    r[2] = static_cast<std::uint8_t>(type);
    r[3] = static_cast<std::uint8_t>(type >> 8);
    put_u32(r, 4, static_cast<std::uint32_t>(payload.size()));
    append(r, payload);
    return r;
  };
  const Bytes png = record(word(0x6E0), 0xF01E, pattern(40));
  const Bytes emf = record(word(0x3D4), 0xF01A, metafile(16, 300, 0, raw_deflate(pattern(300))));
  const Bytes wmf = record(word(0x217), 0xF01B, metafile(32, 50, 0xFE, pattern(50)));
  // An FBSE record (type 0xF007) carries 36 zero bytes and then the embedded PNG record. A
  // container of type 0xF001 holds it together with the EMF, so the fuzzer also starts from nested
  // records.
  Bytes fbse_payload(36, 0);
  append(fbse_payload, png);
  const Bytes fbse = record(0x0122, 0xF007, fbse_payload);
  Bytes container_payload = fbse;
  append(container_payload, emf);
  const Bytes container = record(0x000F, 0xF001, container_payload);
  const std::pair<const char*, Bytes> seeds[] = {
      {"png", png}, {"emf", emf}, {"wmf", wmf}, {"fbse", fbse}, {"container", container}};
  for (const auto& [name, data] : seeds) converter::testing::write_fuzz_seed("pictures", name, data);
}

}  // namespace
}  // namespace converter
