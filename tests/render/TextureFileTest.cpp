/*
 * Builds small textures in memory, serializes them to byte records and reads those back, checking
 * that headers, pixels, names, blend settings and key tracks survive. Records are also patched at
 * computed byte positions, cut short or rebuilt in older layouts to pin down what the reader
 * accepts and refuses. Further tests go through files on disk: packed entries, saving, reloading
 * and the load settings. Bitmaps read from current records are shared through one global database
 * looked up by CRC, so a test that needs its bytes decoded must not have a bitmap with the same
 * CRC alive in there.
 */
#include "render/TextureFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "TextureFixtures.h"
#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/Settings.h"
#include "platform/DebugSink.h"
#include "render/Texture.h"
#include "render/TextureCodecs.h"
#include "support/TempDir.h"

namespace {

// Read as little-endian 32-bit pixels, these masks put blue in byte 0, green in byte 1, red in
// byte 2 and alpha in byte 3, which is the byte order texture_fixtures::Gradient writes.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0xFF00, kBlue = 0xFF, kAlpha = 0xFF000000u;

// Square images with four-byte pixels only, since size serves as both width and height; tests with
// other shapes or masks call Create themselves. Flag 0x10 asks for a mip chain: a 16 x 16 image
// then gets five levels, 16, 8, 4, 2 and 1 pixels wide.
void MakeTexture(CTexture& texture, const std::vector<uint8_t>& pixels, uint32_t size, uint32_t flags,
                 const char* name = "tex") {
  texture.Create(pixels.data(), 4, size, size, kRed, kGreen, kBlue, kAlpha, flags, name, true);
}

// A failed save is reported through EXPECT, but the caller still gets the vector and runs on.
// Serializing also leaves the compression code that was really used on the texture's own bitmap,
// so tests look at GetBitmap()->compression after this call, not before.
std::vector<uint8_t> Serialize(CTexture& texture, int mode) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(texture.Serialize(bytes, mode));
  return bytes;
}

// The third argument of ReadData is the position of the record within its file. Zero fits records
// that stand alone; the test of old JPEG records calls ReadData directly because its stream
// positions count from the start of a packed file.
bool Read(CTexture& texture, const std::vector<uint8_t>& bytes, bool downscale = false) {
  return texture.ReadData(bytes.data(), static_cast<uint32_t>(bytes.size()), 0, downscale, true);
}

// Reads a.dataSize bytes from both bitmaps, so b must hold at least as many. The bytes are
// promoted to int before the subtraction, so the difference can go negative without wrapping.
int MaxChannelError(const CTextureBitmap& a, const CTextureBitmap& b) {
  int worst = 0;
  for (uint32_t i = 0; i < a.dataSize; ++i) worst = std::max(worst, std::abs(a.pixels[i] - b.pixels[i]));
  return worst;
}

void ExpectSameHeader(const CTextureBitmap& a, const CTextureBitmap& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.mipCount, b.mipCount);
  EXPECT_EQ(a.dataSize, b.dataSize);
  EXPECT_EQ(a.mipOffsets, b.mipOffsets);
  // Only the bits in 0x5FF have to match. Bit 9 (0x200) and everything above bit 10 may differ
  // between a built bitmap and one that was read.
  EXPECT_EQ(a.flags & 0x5FF, b.flags & 0x5FF);
}

}  // namespace

// Walks the record in order: version at byte 0, cube flag at 2, track flag at 98, CRC at 102,
// length at 110, compression code at 116, a 52-byte header at 118 and the mip offsets from 170.
// Other tests patch bytes at these positions through sums such as 2 + 4 + 96, so a change of
// layout has to be carried into them as well.
TEST(TextureFileTest, RawRecordLayoutOfMipmappedTexture) {
  CTexture texture;
  MakeTexture(texture, texture_fixtures::Noise(256, 256, 1), 256, 0x10);
  const std::vector<uint8_t> bytes = Serialize(texture, kTextureModeRaw);
  ByteReader reader(bytes.data(), bytes.size());
  EXPECT_EQ(reader.U16(), 4103);
  EXPECT_EQ(reader.U32(), 0u);  // no cube map
  reader.Skip(68 + 24);
  EXPECT_EQ(reader.U32(), 0u);  // no track
  const uint32_t crc = reader.U32();
  EXPECT_EQ(crc, texture.GetBitmap()->crc);
  EXPECT_NE(crc, 0u);
  EXPECT_EQ(reader.U32(), 0u);
  // The length counts what follows it: two u16 fields (4 bytes), the header, nine mip offsets and
  // the pixels. A 256 x 256 chain has 65536 + 16384 + ... + 1 = 87381 pixels, which at four bytes
  // each gives 349524.
  EXPECT_EQ(reader.U32(), 4u + 52 + 9 * 4 + 349524);
  EXPECT_EQ(reader.U16(), 1);
  EXPECT_EQ(reader.U16(), 0);
  reader.Skip(52);
  EXPECT_EQ(reader.U32(), 0u);
  // Level 1 starts after 256 * 256 * 4 = 262144 bytes, and level 2 after another 128 * 128 * 4 =
  // 65536, at 327680.
  EXPECT_EQ(reader.U32(), 262144u);
  EXPECT_EQ(reader.U32(), 327680u);
  EXPECT_EQ(bytes.size(), 2u + 4 + 96 + 12 + 4 + 52 + 9 * 4 + 349524);
}

TEST(TextureFileTest, LosslessRoundTripsForEveryExactCode) {
  struct Case {
    int mode;
    uint16_t code;
  } cases[] = {{kTextureModeRaw, 0}, {kTextureModeLzo, 12288}};
  for (const Case& c : cases) {
    CTexture original;
    MakeTexture(original, texture_fixtures::Gradient(64, 64, true), 64, 0x10, "round");
    // Give the stored settings distinctive values, so that a field the record drops or swaps shows
    // up in the copy instead of matching by chance.
    original.SetBlendMode(0x200, 17, 3, true);
    original.mipBias = -0.5f;
    original.spare = 0xABCD;
    const std::vector<uint8_t> bytes = Serialize(original, c.mode);
    // The mode passed in and the code stored in the record are separate numbers, so the table
    // pairs them.
    EXPECT_EQ(original.GetBitmap()->compression, c.code);
    CTexture copy;
    ASSERT_TRUE(Read(copy, bytes)) << c.mode;
    ExpectSameHeader(*original.GetBitmap(), *copy.GetBitmap());
    EXPECT_EQ(MaxChannelError(*original.GetBitmap(), *copy.GetBitmap()), 0) << c.mode;
    EXPECT_STREQ(copy.name, "round");
    EXPECT_EQ(copy.material, original.material);
    EXPECT_EQ(copy.flags, original.flags);
    EXPECT_EQ(copy.blendParam, 3u);
    EXPECT_FLOAT_EQ(copy.mipBias, -0.5f);
    EXPECT_EQ(copy.spare, 0xABCDu);
  }
}

TEST(TextureFileTest, JpegRoundTripWithinTolerance) {
  for (bool translucent : {false, true}) {
    CTexture original;
    MakeTexture(original, texture_fixtures::Gradient(64, 64, translucent), 64, 0x10);
    const std::vector<uint8_t> bytes = Serialize(original, kTextureModeJpeg);
    EXPECT_EQ(original.GetBitmap()->compression, 4097);
    // The gradient is smooth, so the JPEG record, with its headers and lossless alpha included,
    // still has to come out smaller than the bare pixels.
    EXPECT_LT(bytes.size(), original.GetBitmap()->dataSize);
    CTexture copy;
    ASSERT_TRUE(Read(copy, bytes));
    const CTextureBitmap& a = *original.GetBitmap();
    const CTextureBitmap& b = *copy.GetBitmap();
    ExpectSameHeader(a, b);
    // Level 0 within the JPEG tolerance (the tiny levels lose more to chroma
    // subsampling); alpha is stored losslessly in every level.
    int colourError = 0;
    for (uint32_t i = 0; i < a.dataSize; ++i) {
      const int error = std::abs(a.pixels[i] - b.pixels[i]);
      // Byte 3 of each pixel is alpha under the masks MakeTexture passes, so i = 3, 7, 11 and so
      // on must match exactly, in the small levels too.
      if (i % 4 == 3) {
        ASSERT_EQ(error, 0) << i;
      } else if (i < a.level0Size) {
        colourError = std::max(colourError, error);
      }
    }
    EXPECT_LE(colourError, 8);
  }
}

// JPEG and palette modes fall back to code 0 for pixels without a fourth byte. The save itself
// must still succeed, which Serialize checks.
TEST(TextureFileTest, ThreeBytePixelsUnderJpegAndPaletteModesAreStoredRaw) {
  std::vector<uint8_t> pixels(16 * 16 * 3, 0x42);
  for (int mode : {kTextureModeJpeg, kTextureModePalette}) {
    CTexture texture;
    texture.Create(pixels.data(), 3, 16, 16, kRed, kGreen, kBlue, 0, 0, "rgb", true);
    Serialize(texture, mode);
    EXPECT_EQ(texture.GetBitmap()->compression, 0);
  }
}

TEST(TextureFileTest, PaletteRoundTripOfFewColoursIsExactUpToTheReduction) {
  std::vector<uint8_t> pixels(32 * 32 * 4);
  for (size_t i = 0; i < 32 * 32; ++i) {
    // Every seventh pixel is fully transparent. The others are opaque and change colour every 8
    // pixels: 1024 / 8 gives at most 128 opaque colours, which with the transparent one fit a
    // 256-entry palette. Pixel 8, for instance, is 0xFF010204.
    const uint32_t colour = (i % 7 == 0) ? 0x00000000u : 0xFF000000u | static_cast<uint32_t>((i / 8) % 200) * 0x010204u;
    std::memcpy(&pixels[i * 4], &colour, 4);
  }
  CTexture original;
  MakeTexture(original, pixels, 32, 0);
  const std::vector<uint8_t> bytes = Serialize(original, kTextureModePalette);
  EXPECT_EQ(original.GetBitmap()->compression, 8192);
  CTexture copy;
  ASSERT_TRUE(Read(copy, bytes));
  for (size_t i = 0; i < 32 * 32; ++i) {
    uint32_t a = 0, b = 0;
    std::memcpy(&a, original.GetBitmap()->pixels + i * 4, 4);
    std::memcpy(&b, copy.GetBitmap()->pixels + i * 4, 4);
    // The colour under zero alpha is not compared; such a pixel only has to stay transparent.
    if ((a >> 24) == 0) {
      EXPECT_EQ(b >> 24, 0u);
    } else {
      // The reduction clears the lowest bit of red, green and blue and leaves opaque alpha alone,
      // so 0xFF010204 comes back as 0xFF000204.
      EXPECT_EQ(b, a & 0xFFFEFEFEu) << i;
    }
  }
}

TEST(TextureFileTest, DownscaleDropsLevelZeroOnlyWithFourLevels) {
  for (int mode : {kTextureModeRaw, kTextureModeLzo, kTextureModeJpeg}) {
    CTexture original;
    MakeTexture(original, texture_fixtures::Gradient(16, 16, false), 16, 0x10);  // 5 levels
    const std::vector<uint8_t> bytes = Serialize(original, mode);
    CTexture small;
    ASSERT_TRUE(Read(small, bytes, true)) << mode;
    const CTextureBitmap& a = *original.GetBitmap();
    const CTextureBitmap& b = *small.GetBitmap();
    EXPECT_EQ(b.width, 8u);
    EXPECT_EQ(b.mipCount, 4u);
    EXPECT_EQ(b.log2Width, 3u);
    // What remains is the old chain without its first 16 * 16 * 4 = 1024 bytes. The offsets are
    // rebased too: the new level 1 starts at 256, right after the 8 x 8 level.
    EXPECT_EQ(b.dataSize, a.dataSize - a.level0Size);
    EXPECT_EQ(b.mipOffsets[1], 8u * 8 * 4);
    // JPEG decoding is lossy, so the byte comparison with the original's level 1 holds only for
    // the other two modes.
    if (mode != kTextureModeJpeg) {
      EXPECT_EQ(std::memcmp(b.pixels, a.GetMipPixels(1), b.dataSize), 0) << mode;
    }
  }
  // The same request on a chain of three levels is not an error; the read succeeds and keeps the
  // full image.
  CTexture three;
  MakeTexture(three, texture_fixtures::Gradient(4, 4, false), 4, 0x10);  // 3 levels
  const std::vector<uint8_t> bytes = Serialize(three, kTextureModeRaw);
  CTexture kept;
  ASSERT_TRUE(Read(kept, bytes, true));
  EXPECT_EQ(kept.GetBitmap()->width, 4u);
  EXPECT_EQ(kept.GetBitmap()->mipCount, 3u);
}

TEST(TextureFileTest, SharedBitmapsAreCountedAndLeaveTheDatabase) {
  // The database is global to the process, so the counts below hold only if it starts out empty.
  ASSERT_EQ(BitmapDatabaseSize(), 0u);
  CTexture source;
  MakeTexture(source, texture_fixtures::Noise(8, 8, 9), 8, 0);
  const std::vector<uint8_t> bytes = Serialize(source, kTextureModeRaw);
  // The capture has to exist before the first read, because the message about the first bitmap is
  // written during that read.
  platform::DebugCapture capture;
  auto first = std::make_unique<CTexture>();
  auto second = std::make_unique<CTexture>();
  ASSERT_TRUE(Read(*first, bytes));
  ASSERT_TRUE(Read(*second, bytes));
  EXPECT_TRUE(capture.Contains("CTexture: Adding First Bitmap to Bitmap Database!\n"));
  // Both textures point at one bitmap. The source still holds its own bitmap, yet the size is 1: a
  // bitmap made by Create is not entered, only those that were read.
  EXPECT_EQ(first->GetBitmap(), second->GetBitmap());
  EXPECT_EQ(first->GetBitmap()->refCount, 2u);
  EXPECT_EQ(BitmapDatabaseSize(), 1u);
  // Dropping one of the two holders lowers the count but keeps the entry; the bitmap leaves the
  // database only when the second holder goes.
  first.reset();
  EXPECT_EQ(second->GetBitmap()->refCount, 1u);
  EXPECT_FALSE(capture.Contains("Last Bitmap Removed"));
  second.reset();
  EXPECT_TRUE(capture.Contains("CTexture: Last Bitmap Removed from the Bitmap Database!\n"));
  EXPECT_EQ(BitmapDatabaseSize(), 0u);
}

TEST(TextureFileTest, KnownCrcIsNotDecodedAgain) {
  CTexture source;
  MakeTexture(source, texture_fixtures::Noise(8, 8, 2), 8, 0);
  std::vector<uint8_t> bytes = Serialize(source, kTextureModeRaw);
  CTexture first;
  ASSERT_TRUE(Read(first, bytes));
  bytes[bytes.size() - 1] ^= 0xFF;  // damaged pixels, same CRC
  CTexture second;
  ASSERT_TRUE(Read(second, bytes));
  // The first texture is still alive, so the CRC is found and its bitmap is shared. The flipped
  // byte never reaches the pixels, because the match is made on the stored CRC alone.
  EXPECT_EQ(second.GetBitmap(), first.GetBitmap());
}

TEST(TextureFileTest, CubeMapAndKeyTrackRoundTrip) {
  CTexture original;
  MakeTexture(original, texture_fixtures::Gradient(8, 8, false), 8, 0, "cube");
  original.cubemap = std::make_unique<CCubemap>();
  std::vector<std::unique_ptr<CTexture>> faces;
  for (int i = 0; i < 6; ++i) {
    faces.push_back(std::make_unique<CTexture>());
    MakeTexture(*faces.back(), texture_fixtures::Noise(4, 4, 20 + i), 4, 0);
    original.cubemap->faces[i] = faces.back()->GetBitmap();
    // The face pointer is stored directly, so the cube map's reference is added by hand. Each face
    // bitmap then has two holders, and it outlives the face textures, which are destroyed before
    // the original because their vector is declared later.
    ++faces.back()->GetBitmap()->refCount;
  }
  // A track named "spin" with one position key and two weight keys.
  ByteWriter track;
  track.FixedString("spin", 64);
  track.F32(1.0f), track.F32(30.0f), track.F32(1.0f / 30);
  // After the 76-byte head come four counted lists with keys of 20, 24, 44 and 16 bytes. Here they
  // hold one, zero, zero and two keys, so the track measures 76 + 24 + 4 + 4 + 36 = 144 bytes.
  track.U32(1), track.Zeros(20);
  track.U32(0), track.U32(0);
  track.U32(2), track.Zeros(32);
  original.track = track.Take();
  const std::vector<uint8_t> bytes = Serialize(original, kTextureModeLzo);
  CTexture copy;
  ASSERT_TRUE(Read(copy, bytes));
  ASSERT_NE(copy.cubemap, nullptr);
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(copy.cubemap->faces[i], nullptr);
    EXPECT_EQ(copy.cubemap->faces[i]->crc, faces[i]->GetBitmap()->crc);
  }
  EXPECT_EQ(copy.track, original.track);
  // A track whose key count runs past the data is refused.
  std::vector<uint8_t> damaged = bytes;
  // The track's 64-byte name block is unique in the record, so searching for it finds the track
  // without relying on a fixed position.
  const std::vector<uint8_t> needle(original.track.begin(), original.track.begin() + 64);
  auto at = std::search(damaged.begin(), damaged.end(), needle.begin(), needle.end());
  ASSERT_NE(at, damaged.end());
  // The first key count sits 76 bytes into the track. Setting its highest byte to 0x7F turns the
  // count of 1 into 0x7F000001, far more keys than the record holds.
  const size_t countAt = static_cast<size_t>(at - damaged.begin()) + 76;
  damaged[countAt + 3] = 0x7F;
  CTexture refused;
  platform::DebugCapture capture;
  EXPECT_FALSE(Read(refused, damaged));
  // A refused read leaves nothing half loaded: the bitmap, the cube map and the track all stay
  // empty.
  EXPECT_EQ(refused.GetBitmap(), nullptr);
  EXPECT_EQ(refused.cubemap, nullptr);
  EXPECT_TRUE(refused.track.empty());
}

TEST(TextureFileTest, Version4102HasNoCubeFlag) {
  CTexture original;
  MakeTexture(original, texture_fixtures::Noise(8, 8, 5), 8, 0, "v4102");
  std::vector<uint8_t> bytes = Serialize(original, kTextureModeRaw);
  // Cut out the four bytes of the cube flag, which follow the version, then write 4102 (0x1006) in
  // little-endian order as 06 10.
  bytes.erase(bytes.begin() + 2, bytes.begin() + 6);
  bytes[0] = 4102 & 0xFF;
  bytes[1] = 4102 >> 8;
  CTexture copy;
  ASSERT_TRUE(Read(copy, bytes));
  EXPECT_STREQ(copy.name, "v4102");
  // The version in memory is the current one, whatever version the record had.
  EXPECT_EQ(copy.version, 4103);
  EXPECT_EQ(copy.GetBitmap()->crc, original.GetBitmap()->crc);
  EXPECT_EQ(std::memcmp(copy.GetBitmap()->pixels, original.GetBitmap()->pixels, 8 * 8 * 4), 0);
}

namespace {

// An older record (versions 0 and 4097-4101) around a raw payload.
std::vector<uint8_t> OlderRecord(uint16_t version, const CTextureBitmap& bitmap, uint32_t material, bool withTrack) {
  // Writes fields in the order the older readers expect, each block guarded by the versions that
  // have it. Unlike current records there is no CRC, and the bitmap header has 18 words instead of
  // 13.
  ByteWriter out;
  out.U16(version);
  out.U16(0);  // raw; ignored below 4099
  if (version == 4101) {
    out.U32(withTrack ? 1 : 0);
    // A track without keys: the 64-byte name, 12 zero bytes and four empty key lists, 92 bytes in
    // all.
    if (withTrack) {
      out.FixedString("old", 64);
      out.Zeros(12);
      for (int i = 0; i < 4; ++i) out.U32(0);
    }
  }
  if (version == 4100 || version == 4101) {
    // These three values are the material, the mip bias and the blend parameter. Version 4099
    // lacks them, so its reader has to fill in defaults.
    out.U32(material);
    out.F32(0.25f);
    out.U32(7);
  }
  if (version >= 4098) {
    out.F32(0.0f);
    out.U32(99);
    out.CString("skipped text");
  }
  out.FixedString("legacy", 68);
  for (uint32_t word : {bitmap.width, bitmap.height, bitmap.bytesPerPixel, 0u, bitmap.redMask, bitmap.greenMask,
                        bitmap.blueMask, bitmap.alphaMask, bitmap.flags, 0u, 0u, bitmap.log2Width, bitmap.log2Height,
                        bitmap.mipCount, bitmap.level0Size, bitmap.dataSize, 0u, 0u}) {
    out.U32(word);
  }
  for (uint32_t i = 0; i < bitmap.mipCount; ++i) out.U32(bitmap.mipOffsets[i]);
  out.Bytes(bitmap.pixels, bitmap.dataSize);
  return out.Take();
}

}  // namespace

TEST(TextureFileTest, OlderVersionsAreRead) {
  CTexture source;
  MakeTexture(source, texture_fixtures::Gradient(8, 8, true), 8, 0x10);
  for (uint16_t version : {4099, 4100, 4101}) {
    const std::vector<uint8_t> bytes = OlderRecord(version, *source.GetBitmap(), 0x200, version == 4101);
    CTexture copy;
    ASSERT_TRUE(Read(copy, bytes)) << version;
    EXPECT_STREQ(copy.name, "legacy");
    EXPECT_EQ(copy.version, 4103);
    // Records this old carry no CRC to look up, so their bitmaps stay out of the shared database.
    EXPECT_EQ(copy.GetBitmap()->inDatabase, false);
    EXPECT_EQ(std::memcmp(copy.GetBitmap()->pixels, source.GetBitmap()->pixels, source.GetBitmap()->dataSize), 0);
    EXPECT_EQ(copy.spare, 99u);
    // Of the three versions tried, only 4101 has room for a track, and the record for it is built
    // with one.
    EXPECT_EQ(copy.track.empty(), version != 4101);
    if (version >= 4100) {
      EXPECT_EQ(copy.material & kMaterialBlendModeMask, 0x200u);
      EXPECT_EQ(copy.blendParam, 7u);
    } else {
      // No blend mode stored: mode 1 with alpha reference 30.
      EXPECT_EQ(copy.material & 0x7FF, 0x11Eu);
    }
  }
}

TEST(TextureFileTest, UnknownVersionsAndCodesAreRefused) {
  platform::DebugCapture capture;
  // The first two bytes are the little-endian version: 10 00 is 16, which belongs to no known
  // format, while 08 10 below is 4104, one above the current 4103.
  const std::vector<uint8_t> unknown = {0x10, 0x00, 0, 0, 0, 0};
  CTexture texture;
  EXPECT_FALSE(Read(texture, unknown));
  EXPECT_TRUE(capture.Contains("CTexture: Unknown Texture Data Format!\n"));
  const std::vector<uint8_t> newer = {0x08, 0x10, 0, 0};  // 4104
  EXPECT_FALSE(Read(texture, newer));
  EXPECT_TRUE(capture.Contains("Texture Version is too new for this build!"));
  // A refused record must not leave its own version number in the texture, which is used again for
  // the next read.
  EXPECT_EQ(texture.version, 4103);

  CTexture source;
  MakeTexture(source, texture_fixtures::Noise(4, 4, 8), 4, 0);
  std::vector<uint8_t> bytes = Serialize(source, kTextureModeRaw);
  // The compression code is 14 bytes past the start of the CRC at byte 102, so at 116. Changing
  // its low byte makes the code 0x0034.
  const size_t codeAt = 2 + 4 + 96 + 14;
  bytes[codeAt] = 0x34;
  bytes[0 + 2 + 4 + 96] ^= 0x55;  // a CRC the database does not know
  EXPECT_FALSE(Read(texture, bytes));
  EXPECT_TRUE(capture.Contains("CTexture: Unknown Texture Compression Format!\n"));
  EXPECT_EQ(texture.GetBitmap(), nullptr);
}

TEST(TextureFileTest, EveryTruncationAndDamagedHeaderIsRefused) {
  for (int mode : {kTextureModeRaw, kTextureModeJpeg, kTextureModePalette, kTextureModeLzo}) {
    CTexture source;
    MakeTexture(source, texture_fixtures::Gradient(8, 8, true), 8, 0x10);
    std::vector<uint8_t> bytes = Serialize(source, mode);
    bytes[2 + 4 + 96] ^= 0x5A;  // fresh CRC so every read decodes
    platform::DebugCapture capture;
    // Tries each shorter length, from an empty buffer to one byte missing, so a cut inside any
    // field or stream has to be noticed. Each length gets its own texture, so no state carries
    // over.
    for (size_t length = 0; length < bytes.size(); ++length) {
      std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length));
      CTexture texture;
      EXPECT_FALSE(Read(texture, cut)) << mode << " " << length;
      EXPECT_EQ(texture.GetBitmap(), nullptr);
    }
    // Header words that disagree with each other.
    const size_t headerAt = 2 + 4 + 96 + 16;
    for (size_t word : {0u, 2u, 8u, 10u, 11u, 12u}) {
      std::vector<uint8_t> damaged = bytes;
      damaged[headerAt + word * 4] ^= 0x01;
      CTexture texture;
      EXPECT_FALSE(Read(texture, damaged)) << mode << " word " << word;
    }
  }
}

TEST(TextureFileTest, PackedFileEntriesAndSave) {
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd(dir.Path());
  CTexture a, b;
  MakeTexture(a, texture_fixtures::Noise(8, 8, 31), 8, 0, "first");
  MakeTexture(b, texture_fixtures::Noise(16, 16, 32), 16, 0x10, "second");
  const std::vector<uint8_t> first = Serialize(a, kTextureModeLzo);
  const std::vector<uint8_t> second = Serialize(b, kTextureModeJpeg);
  ByteWriter packed;
  packed.Zeros(8);
  // An 8-byte head is followed by two directory entries of 76 bytes, each with 68 bytes left zero,
  // an offset and a size. The first record therefore starts at 160, and offsets count from the
  // start of the file.
  const uint32_t dataStart = 8 + 2 * 76;
  packed.Zeros(68), packed.U32(dataStart), packed.U32(static_cast<uint32_t>(first.size()));
  packed.Zeros(68), packed.U32(dataStart + static_cast<uint32_t>(first.size())),
      packed.U32(static_cast<uint32_t>(second.size()));
  packed.Bytes(first.data(), first.size());
  packed.Bytes(second.data(), second.size());
  {
    std::ofstream file(dir.Path() / "Pack.bin", std::ios::binary);
    file.write(reinterpret_cast<const char*>(packed.Buffer().data()), static_cast<std::streamsize>(packed.Size()));
  }
  FileRef ref;
  // A path with a parent step is refused even though it would lead back to the existing pack file.
  ref.Set("data\\..\\pack.BIN", 1);
  platform::DebugCapture capture;
  CTexture refused;
  EXPECT_FALSE(refused.Load(&ref, true));
  // The file on disk is called Pack.bin, so this also needs the lookup to ignore case on file
  // systems that do not.
  ref.Set("pack.BIN", 1);
  EXPECT_EQ(ref.GetEntryOffset(), dataStart + first.size());
  CTexture loaded;
  ASSERT_TRUE(loaded.Load(&ref, true));
  EXPECT_STREQ(loaded.name, "second");
  EXPECT_EQ(loaded.GetBitmap()->width, 16u);
  EXPECT_EQ(loaded.source.entryIndex, 1);
  ref.Set("pack.BIN", 0);
  CTexture other;
  ASSERT_TRUE(other.Load(&ref, true));
  EXPECT_STREQ(other.name, "first");
  // A directory entry past the end of the file.
  ref.Set("pack.BIN", 1000);
  CTexture missing;
  EXPECT_FALSE(missing.Load(&ref, true));
  EXPECT_TRUE(capture.Contains("Bad File Get Size! pack.BIN"));

  // Save, then write again after the pixels were released: they are reloaded.
  ASSERT_TRUE(a.Save("saved.tex", kTextureModeRaw));
  FileRef saved;
  // Index -1 stands for a file that is one texture by itself, without a directory.
  saved.Set("saved.tex", -1);
  CTexture fromFile;
  ASSERT_TRUE(fromFile.Load(&saved, true));
  fromFile.GetBitmap()->ReleasePixels();
  ASSERT_TRUE(fromFile.Save("again.tex", kTextureModeRaw));
  // Equal sizes show that the pixels were brought back before writing; a raw record without them
  // would be shorter.
  EXPECT_EQ(std::filesystem::file_size(dir.Path() / "again.tex"), std::filesystem::file_size(dir.Path() / "saved.tex"));
  // Without a source to reload from, the save is refused.
  a.GetBitmap()->ReleasePixels();
  EXPECT_FALSE(a.Save("lost.tex", kTextureModeRaw));
  // The refusal must not leave an empty or partial file behind.
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "lost.tex"));
  EXPECT_FALSE(b.Save("no/such/folder/x.tex", kTextureModeRaw));
  EXPECT_TRUE(capture.Contains("Error Creating File: 'no/such/folder/x.tex' - Check Path and File Attributes!\n"));
}

TEST(TextureFileTest, NoTextureDataSwitchReadsHeadersOnly) {
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd(dir.Path());
  CTexture a;
  MakeTexture(a, texture_fixtures::Noise(8, 8, 77), 8, 0, "n");
  ASSERT_TRUE(a.Save("n.tex", kTextureModeRaw));
  GetTextureLoadSettings().noTextureData = 1;
  FileRef ref;
  ref.Set("n.tex", -1);
  CTexture texture;
  // EXPECT rather than ASSERT: a failure here must not return before the global switch is set
  // back, or later tests would load without pixels.
  EXPECT_TRUE(texture.Load(&ref, true));
  GetTextureLoadSettings().noTextureData = 0;
  EXPECT_EQ(texture.GetBitmap()->width, 8u);
  EXPECT_EQ(texture.GetBitmap()->pixels, nullptr);
}

TEST(TextureFileTest, TextureDetailBelowFullDropsLevelZeroOnLoad) {
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd(dir.Path());
  CTexture a;
  MakeTexture(a, texture_fixtures::Noise(16, 16, 78), 16, 0x10, "detail");
  ASSERT_TRUE(a.Save("detail.tex", kTextureModeLzo));
  CGameSettings settings;
  settings.Display().textureDetail = 0.5f;
  SetSettings(&settings);
  FileRef ref;
  ref.Set("detail.tex", -1);
  CTexture half;
  // Keep the result and clear the settings pointer before asserting. An early return would leave
  // the global pointer aimed at the destroyed local settings.
  const bool loaded = half.Load(&ref, true);
  SetSettings(nullptr);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(half.GetBitmap()->width, 8u);
  EXPECT_EQ(half.GetBitmap()->mipCount, 4u);
}

TEST(TextureFileTest, FailedJpegLevelIsStoredRaw) {
  // Wider than libjpeg can code: the save falls back to raw instead of
  // writing a record without its pixels.
  std::vector<uint8_t> pixels(65536 * 4, 0x80);
  // A single row of 65536 pixels exceeds libjpeg's usual limit of 65500 per side while needing
  // only 256 KB of memory.
  CTexture wide;
  wide.Create(pixels.data(), 4, 65536, 1, kRed, kGreen, kBlue, kAlpha, 0, "wide", true);
  platform::DebugCapture capture;
  const std::vector<uint8_t> bytes = Serialize(wide, kTextureModeJpeg);
  EXPECT_EQ(wide.GetBitmap()->compression, 0);
  EXPECT_TRUE(capture.Contains("JPEG Compression failed on image texture_jpg_data.\n"));
  EXPECT_TRUE(capture.Contains("CTexture: Compression failed, bitmap stored uncompressed.\n"));
  CTexture copy;
  ASSERT_TRUE(copy.ReadData(bytes.data(), static_cast<uint32_t>(bytes.size()), 0, false, true));
  EXPECT_EQ(copy.GetBitmap()->compression, 0);
  EXPECT_EQ(std::memcmp(copy.GetBitmap()->pixels, pixels.data(), pixels.size()), 0);
}

TEST(TextureFileTest, JpegRoundTripForEveryByteLayout) {
  struct Layout {
    uint32_t red, green, blue, alpha;
  } layouts[] = {{0xFF, 0xFF00, 0xFF0000, 0xFF000000u},
                 {0xFF000000u, 0xFF0000, 0xFF00, 0xFF},
                 {0xFF00, 0xFF0000, 0xFF000000u, 0xFF}};
  const std::vector<uint8_t> argb = texture_fixtures::Gradient(32, 32, true);
  for (const Layout& layout : layouts) {
    // The same picture in this layout.
    std::vector<uint8_t> pixels(argb.size());
    for (size_t i = 0; i < argb.size(); i += 4) {
      // Moves a channel value to the byte its mask selects; only the four single-byte masks used
      // in the table are handled. Gradient stores blue, green, red and alpha in that order, hence
      // the indices i + 2, i + 1, i and i + 3.
      auto place = [](uint32_t value, uint32_t mask) { return value << (mask == 0xFF ? 0 : mask == 0xFF00 ? 8 : mask == 0xFF0000 ? 16 : 24); };
      const uint32_t pixel = place(argb[i + 2], layout.red) | place(argb[i + 1], layout.green) |
                             place(argb[i], layout.blue) | place(argb[i + 3], layout.alpha);
      std::memcpy(&pixels[i], &pixel, 4);
    }
    CTexture original;
    original.Create(pixels.data(), 4, 32, 32, layout.red, layout.green, layout.blue, layout.alpha, 0, "l", true);
    const std::vector<uint8_t> bytes = Serialize(original, kTextureModeJpeg);
    ASSERT_EQ(original.GetBitmap()->compression, 4097);
    CTexture copy;
    ASSERT_TRUE(Read(copy, bytes));
    for (uint32_t i = 0; i < 32 * 32; ++i) {
      uint32_t a = 0, b = 0;
      std::memcpy(&a, original.GetBitmap()->pixels + i * 4, 4);
      std::memcpy(&b, copy.GetBitmap()->pixels + i * 4, 4);
      // Alpha has to be exact wherever its byte lies; the colours may be off by up to 12 from JPEG
      // coding.
      EXPECT_EQ(a & layout.alpha, b & layout.alpha);
      for (uint32_t mask : {layout.red, layout.green, layout.blue}) {
        const int shift = mask == 0xFF ? 0 : mask == 0xFF00 ? 8 : mask == 0xFF0000 ? 16 : 24;
        ASSERT_NEAR(static_cast<int>((a & mask) >> shift), static_cast<int>((b & mask) >> shift), 12) << i;
      }
    }
  }
}

TEST(TextureFileTest, OldJpegRecordsAddressStreamsByFilePosition) {
  for (bool translucent : {false, true}) {
    CTexture source;
    MakeTexture(source, texture_fixtures::Gradient(16, 16, translucent), 16, 0x10);
    const std::vector<uint8_t> current = Serialize(source, kTextureModeJpeg);
    const CTextureBitmap& bitmap = *source.GetBitmap();
    ByteReader record(current.data(), current.size());
    // Byte 110 holds the record length, which counts from byte 114. The payload starts after the
    // 52-byte header, at 170, and ends at 114 + length.
    record.Seek(2 + 4 + 96 + 8);
    const uint32_t length = record.U32();
    const size_t payloadAt = 2 + 4 + 96 + 16 + 52;
    std::vector<uint8_t> payload(current.begin() + static_cast<ptrdiff_t>(payloadAt),
                                 current.begin() + static_cast<ptrdiff_t>(2 + 4 + 96 + 12 + length));
    // The payload opens with one u32 offset per mip level. A translucent image then has a u32
    // length and its alpha data, followed by one stream position per level and the JPEG streams.
    // For the opaque 16 x 16 image with five levels, the positions start at 20 and the streams at
    // 40.
    size_t positionsAt = bitmap.mipCount * 4;
    if (translucent) {
      uint32_t alphaLength = 0;
      std::memcpy(&alphaLength, payload.data() + positionsAt, 4);
      positionsAt += 4 + alphaLength;
    }
    // A version 4098 record, as it would lie at byte 1000 of a packed file.
    const uint32_t entryOffset = 1000;
    ByteWriter old;
    old.U16(4098);
    old.U16(4097);  // ignored below 4099: the code is 4096
    old.F32(0.0f);
    old.U32(0);
    old.CString("");
    old.FixedString("oldjpeg", 68);
    for (uint32_t word : {bitmap.width, bitmap.height, 4u, 0u, kRed, kGreen, kBlue, kAlpha, bitmap.flags, 0u, 0u,
                          bitmap.log2Width, bitmap.log2Height, bitmap.mipCount, bitmap.level0Size, bitmap.dataSize,
                          0u, 0u}) {
      old.U32(word);
    }
    // Current records count stream positions from the end of the position table, old ones from the
    // start of the whole file. The sum must be taken here, while old.Size() is exactly the header
    // written before the payload.
    const uint32_t streamsAt =
        entryOffset + static_cast<uint32_t>(old.Size() + positionsAt + bitmap.mipCount * 4);
    for (uint32_t i = 0; i < bitmap.mipCount; ++i) {
      uint32_t relative = 0;
      std::memcpy(&relative, payload.data() + positionsAt + i * 4, 4);
      const uint32_t absolute = streamsAt + relative;
      std::memcpy(payload.data() + positionsAt + i * 4, &absolute, 4);
    }
    old.Bytes(payload.data(), payload.size());
    const std::vector<uint8_t> bytes = old.Take();
    CTexture copy;
    // The reader gets only the record's bytes, so it needs the entry offset of 1000 to turn file
    // positions back into positions within the buffer.
    ASSERT_TRUE(copy.ReadData(bytes.data(), static_cast<uint32_t>(bytes.size()), entryOffset, false, true));
    EXPECT_EQ(copy.GetBitmap()->compression, 4096);
    for (uint32_t i = 0; i < bitmap.level0Size; ++i) {
      ASSERT_NEAR(copy.GetBitmap()->pixels[i], bitmap.pixels[i], 20) << i;
    }
    // Positions before the entry are refused, not read from elsewhere.
    CTexture wrongEntry;
    EXPECT_FALSE(wrongEntry.ReadData(bytes.data(), static_cast<uint32_t>(bytes.size()), entryOffset + 5000,
                                     false, true));
  }
}

TEST(TextureFileTest, OddSizesKeepTheirWholeLevelZero) {
  // 6 x 5 with mipmaps but no power-of-two request: level 0 is the whole image
  // in every code, the smaller levels stay inside their stored sizes.
  const std::vector<uint8_t> pixels = texture_fixtures::Gradient(6, 5, true);
  for (int mode : {kTextureModeRaw, kTextureModeJpeg, kTextureModePalette, kTextureModeLzo}) {
    CTexture original;
    original.Create(pixels.data(), 4, 6, 5, kRed, kGreen, kBlue, kAlpha, 0x10, "odd", true);
    // The chain follows the smaller side: 5, 2, 1 makes three levels.
    ASSERT_EQ(original.GetBitmap()->mipCount, 3u);
    EXPECT_EQ(original.GetBitmap()->GetMipWidth(0), 6u);
    const std::vector<uint8_t> bytes = Serialize(original, mode);
    CTexture copy;
    ASSERT_TRUE(Read(copy, bytes)) << mode;
    EXPECT_EQ(copy.GetBitmap()->width, 6u);
    for (uint32_t i = 0; i < 6 * 5 * 4; i += 4) {
      // Alpha is exact in raw, JPEG and LZO form, while a palette entry may stand for several
      // nearby alpha values.
      EXPECT_NEAR(copy.GetBitmap()->pixels[i + 3], original.GetBitmap()->pixels[i + 3], mode == kTextureModePalette ? 16 : 0);
    }
  }
}

// A bitmap header holds at most one level per halving of its smaller side
// plus level 0: a 64 x 16 bitmap has five, and a sixth is a damaged header,
// whichever side is the smaller.
TEST(TextureHeaderTest, TheMipCountStopsAtTheSmallerSidesLevels) {
  struct Case {
    uint32_t width, height, mipCount;
    bool consistent;
  };
  // 64 x 16 allows log2(16) + 1 = 5 levels; the swapped sizes show that the limit does not depend
  // on which side is smaller. Zero levels are refused as well.
  const Case cases[] = {
      {64, 16, 0, false}, {64, 16, 1, true}, {64, 16, 5, true}, {64, 16, 6, false},
      {16, 64, 5, true},  {16, 64, 6, false}, {1, 1, 1, true},  {1, 1, 2, false},
  };
  for (const Case& c : cases) {
    for (const bool withSize : {false, true}) {
      BitmapHeader header;
      header.width = c.width;
      header.height = c.height;
      header.bytesPerPixel = 4;
      header.log2Width = static_cast<uint32_t>(std::log2(c.width));
      header.log2Height = static_cast<uint32_t>(std::log2(c.height));
      header.mipCount = c.mipCount;
      header.level0Size = c.width * c.height * 4;
      // Each level takes a quarter of the one before: 4096 + 1024 + 256 + 64 + 16 = 5456 for 64 x
      // 16 with five levels. Without withSize the data size keeps its default, and the verdict
      // must be the same, so the level count alone decides these cases.
      for (uint32_t i = 0; withSize && i < c.mipCount; ++i) header.dataSize += header.level0Size >> (2 * i);
      EXPECT_EQ(header.IsConsistent(), c.consistent)
          << c.width << " x " << c.height << ", " << c.mipCount << " levels, data size " << header.dataSize;
    }
  }
}

// A key track: 76 bytes, then four lists of keys of 20, 24, 44 and 16 bytes,
// each a u32 count and its keys. Two keys in one list measure exactly; a
// count of three over the same bytes runs past the track and is refused.
TEST(TextureHeaderTest, AKeyTrackMeasuresWhenItsKeysFillTheRestExactly) {
  const size_t keySizes[4] = {20, 24, 44, 16};
  for (size_t list = 0; list < 4; ++list) {
    for (const uint32_t claimed : {2u, 3u}) {
      ByteWriter out;
      for (int i = 0; i < 19; ++i) out.U32(0);
      for (size_t k = 0; k < 4; ++k) {
        out.U32(k == list ? claimed : 0);
        // Two keys' worth of bytes is written whatever the count claims. With three 20-byte keys
        // claimed, 60 bytes are needed, but only 40 and the three later counts (12 bytes) remain.
        for (size_t b = 0; k == list && b < 2 * keySizes[k]; ++b) out.U8(0x11);
      }
      const ByteReader reader(out.Buffer().data(), out.Buffer().size());
      // MeasureKeyTrack returns the track's length in bytes, or 0 for a track it refuses.
      const size_t expected = claimed == 2 ? out.Buffer().size() : 0;
      EXPECT_EQ(MeasureKeyTrack(reader), expected) << keySizes[list] << "-byte keys, " << claimed << " claimed";
    }
  }
}
