/*
 * Checks signing, hashing and hex parsing through the platform calls. Two generated key pairs show
 * that a signature verifies only with the matching public key and the unchanged message, while
 * fixed hex text checks the digest and key parsers.
 */
#include "platform/Signature.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SignatureTest, OnlyTheSignedBytesUnderTheirKeyVerify) {
  platform::PublicKey key{};
  platform::SecretKey secret{};
  platform::PublicKey otherKey{};
  platform::SecretKey otherSecret{};
  ASSERT_TRUE(platform::MakeSigningKeys(key, secret));
  ASSERT_TRUE(platform::MakeSigningKeys(otherKey, otherSecret));
  std::string message = "[UPDATEFILES]\r\nFILE0=\\runzlm:1\r\n";
  const platform::Signature signature = platform::Sign(message.data(), message.size(), secret);
  EXPECT_TRUE(platform::VerifySignature(message.data(), message.size(), signature, key));
  EXPECT_FALSE(platform::VerifySignature(message.data(), message.size(), signature, otherKey));
  // The third byte from the end is the digit 1 before the closing CR LF, so the length stays equal
  // and only the content differs.
  message[message.size() - 3] = '2';
  EXPECT_FALSE(platform::VerifySignature(message.data(), message.size(), signature, key));
}

TEST(SignatureTest, Sha256OfAKnownText) {
  const platform::Sha256Digest digest = platform::Sha256("abc", 3);
  const std::optional<platform::Sha256Digest> expected =
      platform::Sha256FromHex("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  ASSERT_TRUE(expected.has_value());
  EXPECT_EQ(digest, *expected);
}

TEST(SignatureTest, HexKeysNeedExactlyTheirDigits) {
  struct Case {
    std::string text;
    bool valid;
  };
  // "0g" brings its text to 64 characters, so that case fails on the digit g and not on the
  // length.
  const Case cases[] = {
      {std::string(64, '0'), true},   {std::string(64, 'F'), true}, {std::string(63, '0'), false},
      {std::string(65, '0'), false},  {std::string(62, '0') + "0g", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::PublicKeyFromHex(c.text).has_value(), c.valid) << c.text;
}

}  // namespace
