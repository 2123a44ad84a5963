// Hashing and random ids for the store, on OpenSSL's digests and random source.
#include "ServiceSecrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace vs {

namespace {

// Random bytes from OpenSSL's source, drawn a block at a time: one draw costs about as much
// for a few bytes as for a block, and salts and ids are wanted a few bytes at a time.
class RandomPool {
 public:
  void fill(unsigned char* out, std::size_t bytes) {
    while (bytes > 0) {
      if (m_used == sizeof m_block) refill();
      const std::size_t take = std::min(bytes, sizeof m_block - m_used);
      std::memcpy(out, m_block + m_used, take);
      // What was handed out is not kept.
      OPENSSL_cleanse(m_block + m_used, take);
      m_used += take;
      out += take;
      bytes -= take;
    }
  }

 private:
  void refill() {
    if (RAND_bytes(m_block, sizeof m_block) != 1) {
      // OpenSSL's source failed (it should not): the system's own still gives good bytes.
      std::random_device source;
      for (auto& byte : m_block) byte = static_cast<unsigned char>(source() & 0xffu);
    }
    m_used = 0;
  }

  unsigned char m_block[512];
  std::size_t m_used = sizeof m_block;
};

}  // namespace

std::string randomHex(std::size_t bytes) {
  static const char kHex[] = "0123456789abcdef";
  thread_local RandomPool pool;
  std::vector<unsigned char> raw(bytes);
  pool.fill(raw.data(), bytes);
  std::string text;
  text.reserve(bytes * 2);
  for (const unsigned char value : raw) {
    text += kHex[value >> 4];
    text += kHex[value & 0x0f];
  }
  return text;
}

std::string hashSecret(const std::string& salt, const std::string& secret) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // The digest is looked up once and a context kept per thread: both cost more than hashing
  // a secret.
  static EVP_MD* const kSha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  thread_local const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                                     &EVP_MD_CTX_free);
  if (kSha256 == nullptr || !context) return std::string();
  const bool ok = EVP_DigestInit_ex(context.get(), kSha256, nullptr) == 1 &&
                  EVP_DigestUpdate(context.get(), salt.data(), salt.size()) == 1 &&
                  EVP_DigestUpdate(context.get(), secret.data(), secret.size()) == 1 &&
                  EVP_DigestFinal_ex(context.get(), digest, &length) == 1;
  if (!ok) return std::string();
  static const char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(length * 2);
  for (unsigned int i = 0; i < length; ++i) {
    text += kHex[digest[i] >> 4];
    text += kHex[digest[i] & 0x0f];
  }
  return text;
}

bool sameHash(const std::string& a, const std::string& b) {
  return !a.empty() && a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace vs
