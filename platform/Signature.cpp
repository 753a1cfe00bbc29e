/*
 * Puts libsodium's signing and hashing behind the header's fixed-size arrays. Verifying, hashing,
 * signing and key making first go through StartLibrary, so callers need no setup call. Streamed
 * hashing keeps the library's state inside the object: construct, Add the pieces in order, then
 * Finish once.
 */
#include "platform/Signature.h"

#include <sodium.h>

namespace platform {
namespace {

static_assert(kSignatureSize == crypto_sign_BYTES && kPublicKeySize == crypto_sign_PUBLICKEYBYTES &&
              kSecretKeySize == crypto_sign_SECRETKEYBYTES && kSha256Size == crypto_hash_sha256_BYTES);

// sodium_init gives 1 when it has already run, so repeated calls still succeed.
bool StartLibrary() { return sodium_init() >= 0; }

template <size_t N>
std::optional<std::array<uint8_t, N>> BytesFromHex(std::string_view text) {
  std::array<uint8_t, N> bytes{};
  size_t length = 0;
  // For N = 32 the text must have 64 characters. With no ignore list and no end pointer,
  // sodium_hex2bin fails on any non-hex character instead of accepting the digits before it.
  if (text.size() != 2 * N ||
      sodium_hex2bin(bytes.data(), N, text.data(), text.size(), nullptr, &length, nullptr) != 0 || length != N) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace

bool VerifySignature(const void* message, size_t size, const Signature& signature, const PublicKey& key) {
  if (!StartLibrary()) return false;
  return crypto_sign_verify_detached(signature.data(), static_cast<const unsigned char*>(message), size,
                                     key.data()) == 0;
}

Sha256Digest Sha256(const void* data, size_t size) {
  Sha256Digest digest{};
  if (StartLibrary()) crypto_hash_sha256(digest.data(), static_cast<const unsigned char*>(data), size);
  return digest;
}

// The header reserves 112 bytes so that it need not include sodium.h; a library state that outgrew
// them stops the build here.
static_assert(sizeof(crypto_hash_sha256_state) <= 112 && alignof(crypto_hash_sha256_state) <= 8);

Sha256Stream::Sha256Stream() {
  if (StartLibrary()) crypto_hash_sha256_init(reinterpret_cast<crypto_hash_sha256_state*>(state_.data()));
}

void Sha256Stream::Add(const void* data, size_t size) {
  crypto_hash_sha256_update(reinterpret_cast<crypto_hash_sha256_state*>(state_.data()),
                            static_cast<const unsigned char*>(data), size);
}

// Finalising uses up the state, so another digest needs a new stream.
Sha256Digest Sha256Stream::Finish() {
  Sha256Digest digest{};
  crypto_hash_sha256_final(reinterpret_cast<crypto_hash_sha256_state*>(state_.data()), digest.data());
  return digest;
}

bool MakeSigningKeys(PublicKey& publicKey, SecretKey& secretKey) {
  return StartLibrary() && crypto_sign_keypair(publicKey.data(), secretKey.data()) == 0;
}

Signature Sign(const void* message, size_t size, const SecretKey& key) {
  Signature signature{};
  if (StartLibrary()) {
    crypto_sign_detached(signature.data(), nullptr, static_cast<const unsigned char*>(message), size, key.data());
  }
  return signature;
}

PublicKey PublicKeyOf(const SecretKey& key) {
  PublicKey publicKey{};
  crypto_sign_ed25519_sk_to_pk(publicKey.data(), key.data());
  return publicKey;
}

std::optional<PublicKey> PublicKeyFromHex(std::string_view text) { return BytesFromHex<kPublicKeySize>(text); }
std::optional<SecretKey> SecretKeyFromHex(std::string_view text) { return BytesFromHex<kSecretKeySize>(text); }

std::string ToHex(const uint8_t* bytes, size_t size) {
  // sodium_bin2hex also writes a closing NUL: 2 bytes need 5 characters, and dropping the last
  // leaves 4.
  std::string hex(size * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), bytes, size);
  hex.pop_back();
  return hex;
}
std::optional<Sha256Digest> Sha256FromHex(std::string_view text) { return BytesFromHex<kSha256Size>(text); }

}  // namespace platform
