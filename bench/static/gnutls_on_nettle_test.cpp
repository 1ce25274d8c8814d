// Known answers for the GnuTLS calls the fully static programs answer with
// nettle: the published test vectors of each primitive, state kept across
// calls as QPDF relies on, and the requests GnuTLS refuses.

#include <gnutls/gnutls.h>
#include <gnutls/crypto.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes from_hex(std::string_view hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

Bytes from_text(std::string_view text) { return Bytes(text.begin(), text.end()); }

std::string to_hex(const Bytes& bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (auto b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

gnutls_datum_t datum(Bytes& bytes) { return {bytes.data(), static_cast<unsigned>(bytes.size())}; }

// Hashes `text` fed in pieces of `piece` bytes (0: one call).
std::string digest(gnutls_digest_algorithm_t algorithm, std::string_view text, std::size_t piece, std::size_t size) {
  gnutls_hash_hd_t h = nullptr;
  EXPECT_EQ(gnutls_hash_init(&h, algorithm), 0);
  if (piece == 0) piece = text.size() + 1;
  for (std::size_t at = 0; at < text.size(); at += piece) {
    const auto part = text.substr(at, piece);
    EXPECT_EQ(gnutls_hash(h, part.data(), part.size()), 0);
  }
  Bytes out(64, 0);
  gnutls_hash_deinit(h, out.data());
  out.resize(size);
  return to_hex(out);
}

TEST(StaticCryptoHash, KnownDigestsWholeAndInPieces) {
  const std::string long_text(1000, 'a');
  struct Case {
    gnutls_digest_algorithm_t algorithm;
    std::size_t size;
    std::string text;
    std::string expected;
  } cases[] = {
      {GNUTLS_DIG_MD5, 16, "", "d41d8cd98f00b204e9800998ecf8427e"},
      {GNUTLS_DIG_MD5, 16, "abc", "900150983cd24fb0d6963f7d28e17f72"},
      {GNUTLS_DIG_MD5, 16, "The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
      {GNUTLS_DIG_SHA256, 32, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {GNUTLS_DIG_SHA256, 32, "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {GNUTLS_DIG_SHA384, 48, "abc",
       "cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7"},
      {GNUTLS_DIG_SHA512, 64, "abc",
       "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d4423643ce80"
       "e2a9ac94fa54ca49f"},
  };
  for (const auto& c : cases) {
    for (std::size_t piece : {0, 1, 7, 64}) {
      EXPECT_EQ(digest(c.algorithm, c.text, piece, c.size), c.expected) << c.text << " in pieces of " << piece;
    }
  }
  // Long input across many blocks: pieces agree with one call.
  for (auto algorithm : {GNUTLS_DIG_MD5, GNUTLS_DIG_SHA256, GNUTLS_DIG_SHA384, GNUTLS_DIG_SHA512})
    EXPECT_EQ(digest(algorithm, long_text, 0, 64), digest(algorithm, long_text, 129, 64));
}

TEST(StaticCryptoHash, RefusesWhatItCannotDo) {
  gnutls_hash_hd_t h = nullptr;
  EXPECT_LT(gnutls_hash_init(&h, GNUTLS_DIG_SHA1), 0);
  EXPECT_EQ(h, nullptr);
  EXPECT_LT(gnutls_hash_init(nullptr, GNUTLS_DIG_MD5), 0);
  EXPECT_LT(gnutls_hash(nullptr, "x", 1), 0);
  gnutls_hash_deinit(nullptr, nullptr);
  // A digest may be dropped unread.
  ASSERT_EQ(gnutls_hash_init(&h, GNUTLS_DIG_SHA256), 0);
  gnutls_hash_deinit(h, nullptr);
}

// Runs `pieces` of input through one handle, each its own call.
std::string run_cipher(gnutls_cipher_algorithm_t algorithm, Bytes key, Bytes iv, const std::vector<Bytes>& pieces,
                       bool encrypt) {
  gnutls_cipher_hd_t h = nullptr;
  auto k = datum(key);
  auto v = datum(iv);
  EXPECT_EQ(gnutls_cipher_init(&h, algorithm, &k, iv.empty() ? nullptr : &v), 0);
  if (h == nullptr) return "init failed";
  Bytes out;
  for (const auto& piece : pieces) {
    Bytes part(piece.size());
    const int rc = encrypt ? gnutls_cipher_encrypt2(h, piece.data(), piece.size(), part.data(), part.size())
                           : gnutls_cipher_decrypt2(h, piece.data(), piece.size(), part.data(), part.size());
    EXPECT_EQ(rc, 0);
    out.insert(out.end(), part.begin(), part.end());
  }
  gnutls_cipher_deinit(h);
  return to_hex(out);
}

TEST(StaticCryptoCipher, KnownAnswersWithStateAcrossCalls) {
  const auto iv = from_hex("000102030405060708090a0b0c0d0e0f");
  const auto p1 = from_hex("6bc1bee22e409f96e93d7e117393172a");
  const auto p2 = from_hex("ae2d8a571e03ac9c9eb76fac45af8e51");
  Bytes p12 = p1;
  p12.insert(p12.end(), p2.begin(), p2.end());
  struct Case {
    const char* name;
    gnutls_cipher_algorithm_t algorithm;
    Bytes key;
    Bytes iv;
    std::vector<Bytes> plain;
    std::string cipher;
  } cases[] = {
      {"rc4 Key", GNUTLS_CIPHER_ARCFOUR_128, from_text("Key"), {}, {from_text("Plaintext")}, "bbf316e8d940af0ad3"},
      {"rc4 Wiki", GNUTLS_CIPHER_ARCFOUR_128, from_text("Wiki"), {}, {from_text("pedia")}, "1021bf0420"},
      {"rc4 Secret in pieces", GNUTLS_CIPHER_ARCFOUR_128, from_text("Secret"), {},
       {from_text("Attack"), from_text(" at "), from_text("dawn")}, "45a01f645fc35b383552544b9bf5"},
      {"aes-128 one call", GNUTLS_CIPHER_AES_128_CBC, from_hex("2b7e151628aed2a6abf7158809cf4f3c"), iv, {p12},
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
      {"aes-128 block by block", GNUTLS_CIPHER_AES_128_CBC, from_hex("2b7e151628aed2a6abf7158809cf4f3c"), iv, {p1, p2},
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"},
      {"aes-192", GNUTLS_CIPHER_AES_192_CBC, from_hex("8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b"), iv, {p1, p2},
       "4f021db243bc633d7178183a9fa071e8b4d9ada9ad7dedf4e5e738763f69145a"},
      {"aes-256", GNUTLS_CIPHER_AES_256_CBC,
       from_hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"), iv, {p1, p2},
       "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run_cipher(c.algorithm, c.key, c.iv, c.plain, true), c.cipher) << c.name;
    // And back: the cipher text, cut where the plain text was.
    const auto whole = from_hex(c.cipher);
    std::vector<Bytes> cut;
    std::size_t at = 0;
    for (const auto& piece : c.plain) {
      cut.emplace_back(whole.begin() + static_cast<std::ptrdiff_t>(at),
                       whole.begin() + static_cast<std::ptrdiff_t>(at + piece.size()));
      at += piece.size();
    }
    std::string plain;
    for (const auto& piece : c.plain) plain += to_hex(piece);
    EXPECT_EQ(run_cipher(c.algorithm, c.key, c.iv, cut, false), plain) << c.name;
  }
}

TEST(StaticCryptoCipher, AesWithoutIvStartsFromZeroes) {
  // CBC from a zero block is the plain block cipher on the first block.
  const auto key = from_hex("000102030405060708090a0b0c0d0e0f");
  EXPECT_EQ(run_cipher(GNUTLS_CIPHER_AES_128_CBC, key, {}, {from_hex("00112233445566778899aabbccddeeff")}, true),
            "69c4e0d86a7b0430d8cdb78070b4c55a");
  EXPECT_EQ(run_cipher(GNUTLS_CIPHER_AES_128_CBC, key, Bytes(16, 0), {from_hex("00112233445566778899aabbccddeeff")},
                       true),
            "69c4e0d86a7b0430d8cdb78070b4c55a");
}

TEST(StaticCryptoCipher, RefusesBadRequests) {
  auto key16 = Bytes(16, 1);
  auto key15 = Bytes(15, 1);
  auto key257 = Bytes(257, 1);
  Bytes empty_key;
  auto iv16 = Bytes(16, 0);
  auto iv8 = Bytes(8, 0);
  auto d16 = datum(key16);
  auto d15 = datum(key15);
  auto d257 = datum(key257);
  gnutls_datum_t d0{key16.data(), 0};
  auto v16 = datum(iv16);
  auto v8 = datum(iv8);
  struct Case {
    const char* name;
    gnutls_cipher_algorithm_t algorithm;
    const gnutls_datum_t* key;
    const gnutls_datum_t* iv;
  } cases[] = {
      {"rc4 empty key", GNUTLS_CIPHER_ARCFOUR_128, &d0, nullptr},
      {"rc4 key over 256 bytes", GNUTLS_CIPHER_ARCFOUR_128, &d257, nullptr},
      {"aes-128 short key", GNUTLS_CIPHER_AES_128_CBC, &d15, &v16},
      {"aes-256 with a 128-bit key", GNUTLS_CIPHER_AES_256_CBC, &d16, &v16},
      {"aes short iv", GNUTLS_CIPHER_AES_128_CBC, &d16, &v8},
      {"no key", GNUTLS_CIPHER_AES_128_CBC, nullptr, &v16},
      {"unsupported cipher", GNUTLS_CIPHER_AES_128_GCM, &d16, &v16},
  };
  for (const auto& c : cases) {
    gnutls_cipher_hd_t h = nullptr;
    EXPECT_LT(gnutls_cipher_init(&h, c.algorithm, c.key, c.iv), 0) << c.name;
    EXPECT_EQ(h, nullptr) << c.name;
  }

  gnutls_cipher_hd_t h = nullptr;
  ASSERT_EQ(gnutls_cipher_init(&h, GNUTLS_CIPHER_AES_128_CBC, &d16, &v16), 0);
  Bytes in(24, 0), out(32, 0);
  EXPECT_EQ(gnutls_cipher_encrypt2(h, in.data(), 24, out.data(), 32), GNUTLS_E_INVALID_REQUEST) << "part of a block";
  EXPECT_EQ(gnutls_cipher_decrypt2(h, in.data(), 16, out.data(), 8), GNUTLS_E_INVALID_REQUEST) << "output too small";
  EXPECT_EQ(gnutls_cipher_encrypt2(nullptr, in.data(), 16, out.data(), 16), GNUTLS_E_INVALID_REQUEST) << "no handle";
  gnutls_cipher_deinit(h);
  gnutls_cipher_deinit(nullptr);

  EXPECT_EQ(gnutls_cipher_get_key_size(GNUTLS_CIPHER_AES_128_CBC), 16u);
  EXPECT_EQ(gnutls_cipher_get_key_size(GNUTLS_CIPHER_AES_192_CBC), 24u);
  EXPECT_EQ(gnutls_cipher_get_key_size(GNUTLS_CIPHER_AES_256_CBC), 32u);
}

TEST(StaticCryptoRandom, FillsTheWholeBuffer) {
  // Two draws of 4 KiB agreeing, or one staying zero past its first bytes,
  // would mean a short or missing fill.
  Bytes a(4096, 0), b(4096, 0);
  ASSERT_EQ(gnutls_rnd(GNUTLS_RND_KEY, a.data(), a.size()), 0);
  ASSERT_EQ(gnutls_rnd(GNUTLS_RND_KEY, b.data(), b.size()), 0);
  EXPECT_NE(a, b);
  EXPECT_NE(Bytes(a.end() - 64, a.end()), Bytes(64, 0));
  EXPECT_EQ(gnutls_rnd(GNUTLS_RND_KEY, nullptr, 0), 0);
  EXPECT_STRNE(gnutls_strerror(GNUTLS_E_INVALID_REQUEST), "");
  EXPECT_STRNE(gnutls_strerror(-12345), "");
}

}  // namespace
