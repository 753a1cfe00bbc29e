#pragma once
// Ed25519 detached signatures and SHA-256, for checking what the update
// server sends against the publisher's key. Signing is here too, for the
// publisher's side (and tests), so both ends use the same library.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

inline constexpr size_t kSignatureSize = 64;
inline constexpr size_t kPublicKeySize = 32;
inline constexpr size_t kSecretKeySize = 64;
inline constexpr size_t kSha256Size = 32;

using PublicKey = std::array<uint8_t, kPublicKeySize>;
using SecretKey = std::array<uint8_t, kSecretKeySize>;
using Signature = std::array<uint8_t, kSignatureSize>;
using Sha256Digest = std::array<uint8_t, kSha256Size>;

// True only when signature is the key's signature of exactly these bytes.
bool VerifySignature(const void* message, size_t size, const Signature& signature, const PublicKey& key);

Sha256Digest Sha256(const void* data, size_t size);

// The SHA-256 of bytes that arrive piece by piece, so that a file is checked
// as it is read or downloaded without holding it whole.
class Sha256Stream {
 public:
  Sha256Stream();
  void Add(const void* data, size_t size);
  Sha256Digest Finish();

 private:
  alignas(8) std::array<uint8_t, 112> state_{};
};

// A fresh key pair; false when the library cannot start.
bool MakeSigningKeys(PublicKey& publicKey, SecretKey& secretKey);
Signature Sign(const void* message, size_t size, const SecretKey& key);
// The public half of a secret key.
PublicKey PublicKeyOf(const SecretKey& key);

// Exactly 2 * N hexadecimal digits, either case.
std::optional<PublicKey> PublicKeyFromHex(std::string_view text);
std::optional<Sha256Digest> Sha256FromHex(std::string_view text);
std::optional<SecretKey> SecretKeyFromHex(std::string_view text);
std::string ToHex(const uint8_t* bytes, size_t size);

}  // namespace platform
