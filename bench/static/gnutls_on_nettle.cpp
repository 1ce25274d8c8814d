// The few GnuTLS calls QPDF's crypto provider makes (MD5, SHA-2, RC4,
// AES-CBC, random bytes), answered by nettle. Linked only into programs
// linked fully statically: GnuTLS drags in p11-kit, libunistring and libffi,
// which have no static archives, and its constructor initialises the whole
// TLS stack at every start although a PDF needs these five primitives at
// most. Semantics follow GnuTLS: negative error codes, handles that keep
// their CBC chaining or RC4 state across calls, and block ciphers that take
// whole blocks only.

#include <gnutls/gnutls.h>
#include <gnutls/crypto.h>
#include <nettle/aes.h>
#include <nettle/arcfour.h>
#include <nettle/cbc.h>
#include <nettle/md5.h>
#include <nettle/sha2.h>
#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

struct hash_hd_st {
  gnutls_digest_algorithm_t algorithm;
  union {
    md5_ctx md5;
    sha256_ctx sha256;
    sha512_ctx sha512;  // SHA-384 too
  };
};

struct api_cipher_hd_st {
  gnutls_cipher_algorithm_t algorithm;
  arcfour_ctx rc4;
  // One handle may both encrypt and decrypt, sharing the chaining block.
  union AesKey {
    aes128_ctx k128;
    aes192_ctx k192;
    aes256_ctx k256;
  } encrypt_key, decrypt_key;
  nettle_cipher_func* encrypt_block;
  nettle_cipher_func* decrypt_block;
  std::uint8_t iv[AES_BLOCK_SIZE];
};

namespace {

// nettle's block functions under the generic signature its CBC mode takes.
template <class Ctx, void (*Block)(const Ctx*, std::size_t, std::uint8_t*, const std::uint8_t*)>
void aes_block(const void* key, std::size_t n, std::uint8_t* out, const std::uint8_t* in) {
  Block(static_cast<const Ctx*>(key), n, out, in);
}

bool is_aes(gnutls_cipher_algorithm_t algorithm) {
  return algorithm == GNUTLS_CIPHER_AES_128_CBC || algorithm == GNUTLS_CIPHER_AES_192_CBC ||
         algorithm == GNUTLS_CIPHER_AES_256_CBC;
}

// Both directions of one call: lengths checked as GnuTLS does.
int crypt(gnutls_cipher_hd_t handle, const void* in, std::size_t in_len, void* out, std::size_t out_len, bool encrypt) {
  if (handle == nullptr || out_len < in_len || (in_len > 0 && (in == nullptr || out == nullptr)))
    return GNUTLS_E_INVALID_REQUEST;
  const auto* src = static_cast<const std::uint8_t*>(in);
  auto* dst = static_cast<std::uint8_t*>(out);
  if (handle->algorithm == GNUTLS_CIPHER_ARCFOUR_128) {
    arcfour_crypt(&handle->rc4, in_len, dst, src);
    return 0;
  }
  if (in_len % AES_BLOCK_SIZE != 0) return GNUTLS_E_INVALID_REQUEST;
  if (encrypt)
    cbc_encrypt(&handle->encrypt_key, handle->encrypt_block, AES_BLOCK_SIZE, handle->iv, in_len, dst, src);
  else
    cbc_decrypt(&handle->decrypt_key, handle->decrypt_block, AES_BLOCK_SIZE, handle->iv, in_len, dst, src);
  return 0;
}

}  // namespace

size_t gnutls_cipher_get_key_size(gnutls_cipher_algorithm_t algorithm) {
  switch (algorithm) {
    case GNUTLS_CIPHER_ARCFOUR_128:
    case GNUTLS_CIPHER_AES_128_CBC:
      return AES128_KEY_SIZE;
    case GNUTLS_CIPHER_AES_192_CBC:
      return AES192_KEY_SIZE;
    case GNUTLS_CIPHER_AES_256_CBC:
      return AES256_KEY_SIZE;
    default:
      return 0;
  }
}

int gnutls_cipher_init(gnutls_cipher_hd_t* handle, gnutls_cipher_algorithm_t cipher, const gnutls_datum_t* key,
                       const gnutls_datum_t* iv) {
  if (handle == nullptr || key == nullptr || key->data == nullptr) return GNUTLS_E_INVALID_REQUEST;
  *handle = nullptr;
  if (cipher == GNUTLS_CIPHER_ARCFOUR_128) {
    // RC4 takes any key of 1 to 256 bytes (PDF uses 5 to 16).
    if (key->size < ARCFOUR_MIN_KEY_SIZE || key->size > ARCFOUR_MAX_KEY_SIZE) return GNUTLS_E_INVALID_REQUEST;
  } else if (!is_aes(cipher)) {
    return GNUTLS_E_UNWANTED_ALGORITHM;
  } else if (key->size != gnutls_cipher_get_key_size(cipher) ||
             (iv != nullptr && (iv->size != AES_BLOCK_SIZE || iv->data == nullptr))) {
    return GNUTLS_E_INVALID_REQUEST;
  }
  auto* h = new (std::nothrow) api_cipher_hd_st{};
  if (h == nullptr) return GNUTLS_E_MEMORY_ERROR;
  h->algorithm = cipher;
  switch (cipher) {
    case GNUTLS_CIPHER_ARCFOUR_128:
      arcfour_set_key(&h->rc4, key->size, key->data);
      break;
    case GNUTLS_CIPHER_AES_128_CBC:
      aes128_set_encrypt_key(&h->encrypt_key.k128, key->data);
      aes128_set_decrypt_key(&h->decrypt_key.k128, key->data);
      h->encrypt_block = aes_block<aes128_ctx, aes128_encrypt>;
      h->decrypt_block = aes_block<aes128_ctx, aes128_decrypt>;
      break;
    case GNUTLS_CIPHER_AES_192_CBC:
      aes192_set_encrypt_key(&h->encrypt_key.k192, key->data);
      aes192_set_decrypt_key(&h->decrypt_key.k192, key->data);
      h->encrypt_block = aes_block<aes192_ctx, aes192_encrypt>;
      h->decrypt_block = aes_block<aes192_ctx, aes192_decrypt>;
      break;
    default:
      aes256_set_encrypt_key(&h->encrypt_key.k256, key->data);
      aes256_set_decrypt_key(&h->decrypt_key.k256, key->data);
      h->encrypt_block = aes_block<aes256_ctx, aes256_encrypt>;
      h->decrypt_block = aes_block<aes256_ctx, aes256_decrypt>;
      break;
  }
  if (is_aes(cipher) && iv != nullptr) std::memcpy(h->iv, iv->data, AES_BLOCK_SIZE);
  *handle = h;
  return 0;
}

int gnutls_cipher_encrypt2(gnutls_cipher_hd_t handle, const void* text, size_t textlen, void* ciphertext,
                           size_t ciphertextlen) {
  return crypt(handle, text, textlen, ciphertext, ciphertextlen, true);
}

int gnutls_cipher_decrypt2(gnutls_cipher_hd_t handle, const void* ciphertext, size_t ciphertextlen, void* text,
                           size_t textlen) {
  return crypt(handle, ciphertext, ciphertextlen, text, textlen, false);
}

void gnutls_cipher_deinit(gnutls_cipher_hd_t handle) {
  if (handle == nullptr) return;
  // Key schedules and RC4 state are secrets.
  volatile auto* bytes = reinterpret_cast<volatile unsigned char*>(handle);
  for (std::size_t i = 0; i < sizeof *handle; ++i) bytes[i] = 0;
  delete handle;
}

int gnutls_hash_init(gnutls_hash_hd_t* dig, gnutls_digest_algorithm_t algorithm) {
  if (dig == nullptr) return GNUTLS_E_INVALID_REQUEST;
  *dig = nullptr;
  if (algorithm != GNUTLS_DIG_MD5 && algorithm != GNUTLS_DIG_SHA256 && algorithm != GNUTLS_DIG_SHA384 &&
      algorithm != GNUTLS_DIG_SHA512)
    return GNUTLS_E_UNWANTED_ALGORITHM;
  auto* h = new (std::nothrow) hash_hd_st{};
  if (h == nullptr) return GNUTLS_E_MEMORY_ERROR;
  h->algorithm = algorithm;
  switch (algorithm) {
    case GNUTLS_DIG_MD5:
      md5_init(&h->md5);
      break;
    case GNUTLS_DIG_SHA256:
      sha256_init(&h->sha256);
      break;
    case GNUTLS_DIG_SHA384:
      sha384_init(&h->sha512);
      break;
    default:
      sha512_init(&h->sha512);
      break;
  }
  *dig = h;
  return 0;
}

int gnutls_hash(gnutls_hash_hd_t handle, const void* text, size_t textlen) {
  if (handle == nullptr || (textlen > 0 && text == nullptr)) return GNUTLS_E_INVALID_REQUEST;
  const auto* data = static_cast<const std::uint8_t*>(text);
  switch (handle->algorithm) {
    case GNUTLS_DIG_MD5:
      md5_update(&handle->md5, textlen, data);
      break;
    case GNUTLS_DIG_SHA256:
      sha256_update(&handle->sha256, textlen, data);
      break;
    default:
      sha512_update(&handle->sha512, textlen, data);  // SHA-384 shares the update
      break;
  }
  return 0;
}

void gnutls_hash_deinit(gnutls_hash_hd_t handle, void* digest) {
  if (handle == nullptr) return;
  if (digest != nullptr) {
    auto* out = static_cast<std::uint8_t*>(digest);
    switch (handle->algorithm) {
      case GNUTLS_DIG_MD5:
        md5_digest(&handle->md5, MD5_DIGEST_SIZE, out);
        break;
      case GNUTLS_DIG_SHA256:
        sha256_digest(&handle->sha256, SHA256_DIGEST_SIZE, out);
        break;
      case GNUTLS_DIG_SHA384:
        sha384_digest(&handle->sha512, SHA384_DIGEST_SIZE, out);
        break;
      default:
        sha512_digest(&handle->sha512, SHA512_DIGEST_SIZE, out);
        break;
    }
  }
  delete handle;
}

int gnutls_rnd(gnutls_rnd_level_t, void* data, size_t len) {
  auto* out = static_cast<unsigned char*>(data);
  while (len > 0) {
    const ssize_t n = getrandom(out, len, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return GNUTLS_E_RANDOM_FAILED;
    }
    out += n;
    len -= static_cast<std::size_t>(n);
  }
  return 0;
}

const char* gnutls_strerror(int error) {
  switch (error) {
    case 0:
      return "Success.";
    case GNUTLS_E_INVALID_REQUEST:
      return "The request is invalid.";
    case GNUTLS_E_MEMORY_ERROR:
      return "Internal error in memory allocation.";
    case GNUTLS_E_UNWANTED_ALGORITHM:
      return "An algorithm that is not enabled was negotiated.";
    case GNUTLS_E_RANDOM_FAILED:
      return "Failed to acquire random data.";
    default:
      return "An unknown error was encountered.";
  }
}
