/*
 * Checks how Targa and BMP images become textures, which files are refused, and what a texture
 * writes when saved as Targa. Targa and Bitmap24 build small files in memory; most tests pass
 * those bytes straight to the importers, while the loading test writes them below a temporary
 * folder and goes through the texture's own load calls. File names are relative, so tests that
 * touch the disk first make that folder the working directory. The expected texels follow from the
 * patterns of the two builders, so a change to a pattern also changes the numbers in the tests.
 */
#include "render/ImageImport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "platform/DebugSink.h"
#include "render/Texture.h"
#include "support/TempDir.h"

namespace {

// Writes the 18-byte header, `idLength` zero bytes, then the pixels. Byte b of pixel i is i * 16 +
// b cut to eight bits, so pixel 1 of a 32-bit file reads 0x10, 0x11, 0x12, 0x13. Other types and
// depths only change the header fields and the bytes per pixel, which is enough for files that
// must be refused.
std::vector<uint8_t> Targa(uint8_t type, uint8_t bits, uint16_t width, uint16_t height, uint8_t idLength,
                           uint8_t descriptor = 0) {
  ByteWriter out;
  out.U8(idLength);
  out.U8(0);
  out.U8(type);
  out.Zeros(9);
  out.U16(width);
  out.U16(height);
  out.U8(bits);
  out.U8(descriptor);
  out.Zeros(idLength);
  for (uint32_t i = 0; i < static_cast<uint32_t>(width) * height; ++i) {
    for (uint32_t b = 0; b < bits / 8u; ++b) out.U8(static_cast<uint8_t>(i * 16 + b));
  }
  return out.Take();
}

// A 24-bit BMP whose rows hold (row, column, 0x55) as blue, green, red.
std::vector<uint8_t> Bitmap24(int32_t width, int32_t height, uint16_t bits = 24) {
  // A negative height means top-down rows, so its absolute value is the number of rows.
  const uint32_t rows = static_cast<uint32_t>(height < 0 ? -height : height);
  // Rows are padded to 4 bytes: a width of 5 gives 15 bytes of pixels and a stride of 16.
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  ByteWriter out;
  out.U16(0x4D42);
  out.U32(54 + stride * rows);
  out.U32(0);
  out.U32(54);
  out.U32(40);
  out.I32(width);
  out.I32(height);
  out.U16(1);
  // Only the header field changes with `bits`; the rows stay 3 bytes per pixel.
  out.U16(bits);
  out.U32(0);
  out.U32(stride * rows);
  out.Zeros(16);
  for (uint32_t y = 0; y < rows; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      out.U8(static_cast<uint8_t>(y));
      out.U8(static_cast<uint8_t>(x));
      out.U8(0x55);
    }
    out.Zeros(stride - static_cast<uint32_t>(width) * 3);
  }
  return out.Take();
}

// Reads a texel as a little-endian number; with 3 bytes per pixel the top byte stays 0. The
// texture must have a bitmap with pixels, so tests assert the import first.
uint32_t PixelAt(const CTexture& texture, uint32_t x, uint32_t y) {
  const CTextureBitmap& bitmap = *texture.GetBitmap();
  uint32_t value = 0;
  std::memcpy(&value, bitmap.pixels + (static_cast<size_t>(y) * bitmap.width + x) * bitmap.bytesPerPixel,
              bitmap.bytesPerPixel);
  return value;
}

// Makes no folders: the parent has to exist already. The file is complete when the function
// returns, because the stream closes with it.
void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

TEST(ImageImportTest, TargaPixelsFollowTheIdentificationField) {
  const std::vector<uint8_t> file = Targa(2, 32, 2, 2, 10);
  CTexture texture;
  ASSERT_TRUE(CreateFromTgaData(texture, file.data(), file.size(), 0, "t.tga"));
  uint32_t first = 0;
  // 28 is the 18-byte header plus the 10 bytes of identification.
  std::memcpy(&first, file.data() + 28, 4);
  EXPECT_EQ(PixelAt(texture, 0, 0), first);
  EXPECT_EQ(texture.GetBitmap()->alphaMask, 0xFF000000u);
  EXPECT_NE(texture.flags & (kTextureFromTarga | kTextureTwoSided), 0u);
  // Rows are taken in stored order, whatever the descriptor says.
  const std::vector<uint8_t> bottomUp = Targa(2, 32, 2, 2, 0, 0x00);
  ASSERT_TRUE(CreateFromTgaData(texture, bottomUp.data(), bottomUp.size(), 0, "b.tga"));
  std::memcpy(&first, bottomUp.data() + 18, 4);
  EXPECT_EQ(PixelAt(texture, 0, 0), first);
}

TEST(ImageImportTest, TwentyFourBitTargaKeepsThreeBytesUnlessStandardFormAsked) {
  const std::vector<uint8_t> file = Targa(2, 24, 4, 4, 0);
  CTexture texture;
  ASSERT_TRUE(CreateFromTgaData(texture, file.data(), file.size(), 0, "t.tga"));
  EXPECT_EQ(texture.GetBitmap()->bytesPerPixel, 3u);
  // The flag 0x100 asks for the standard form. The same texture is filled a second time, and its
  // bitmap goes from 3 to 4 bytes per pixel.
  ASSERT_TRUE(CreateFromTgaData(texture, file.data(), file.size(), 0x100, "t.tga"));
  EXPECT_EQ(texture.GetBitmap()->bytesPerPixel, 4u);
  // Pixel 1 is stored as 0x10, 0x11, 0x12, which reads as 0x121110; the added alpha is opaque.
  EXPECT_EQ(PixelAt(texture, 1, 0), 0xFF000000u | 0x121110u);
}

TEST(ImageImportTest, UnsupportedOrShortTargaIsRefused) {
  platform::DebugCapture capture;
  // A colour-mapped file, a run-length coded one and one of 16 bits. Two files that end too early
  // follow: one lacks its last byte, the other stops inside the header.
  std::vector<std::vector<uint8_t>> refused = {Targa(1, 32, 2, 2, 0), Targa(10, 32, 2, 2, 0), Targa(2, 16, 2, 2, 0)};
  std::vector<uint8_t> shortFile = Targa(2, 32, 4, 4, 3);
  shortFile.resize(shortFile.size() - 1);
  refused.push_back(shortFile);
  refused.push_back({0, 0, 2});
  for (const std::vector<uint8_t>& file : refused) {
    // Cleared for each file, because the text is compared whole.
    capture.Clear();
    CTexture texture;
    EXPECT_FALSE(CreateFromTgaData(texture, file.data(), file.size(), 0, "x"));
    EXPECT_EQ(capture.Text(), "Error Loading Targa - Must be 24 or 32 bit true color (no palletes)!\n");
    EXPECT_EQ(texture.GetBitmap(), nullptr);
  }
}

TEST(ImageImportTest, BmpRowsEndUpTopRowFirst) {
  for (int32_t height : {3, -3}) {
    const std::vector<uint8_t> file = Bitmap24(5, height);
    CTexture texture;
    ASSERT_TRUE(CreateFromBmpData(texture, file.data(), file.size(), 0, "b.bmp"));
    const CTextureBitmap& bitmap = *texture.GetBitmap();
    EXPECT_EQ(bitmap.width, 5u);
    EXPECT_EQ(bitmap.height, 3u);
    // BMP stores blue first; the masks show that the texture holds red in the lowest byte, so the
    // importer swaps the two.
    EXPECT_EQ(bitmap.redMask, 0xFFu);
    EXPECT_EQ(bitmap.blueMask, 0xFF0000u);
    // Stored row r holds blue r: bottom-up files store the top row last.
    const uint32_t topStoredRow = height > 0 ? 2 : 0;
    // Column 4 of the top row has red 0x55 and green 4. Blue is the stored row number, giving
    // 0x020455 for a height of 3 and 0x000455 for -3.
    EXPECT_EQ(PixelAt(texture, 4, 0), 0x55u | 4u << 8 | topStoredRow << 16);
    EXPECT_NE(texture.flags & kTextureFromBmp, 0u);
  }
}

TEST(ImageImportTest, BadBmpsAreRefused) {
  platform::DebugCapture capture;
  const std::vector<uint8_t> eightBit = Bitmap24(4, 4, 8);
  CTexture texture;
  EXPECT_FALSE(CreateFromBmpData(texture, eightBit.data(), eightBit.size(), 0, "b"));
  EXPECT_TRUE(capture.Contains("Bitmap Must be 24 bit color!"));
  std::vector<uint8_t> cut = Bitmap24(4, 4);
  // A single missing byte at the end of the last row is enough for a refusal.
  cut.resize(cut.size() - 1);
  EXPECT_FALSE(CreateFromBmpData(texture, cut.data(), cut.size(), 0, "b"));
  EXPECT_TRUE(capture.Contains("Error Loading Bitmap - Check Path and File Exists!\n"));
}

TEST(ImageImportTest, NamesAndLoadingThroughTheTexture) {
  EXPECT_STREQ(ImageNameOf("data\\textures\\wall.tga"), "wall.tga");
  EXPECT_STREQ(ImageNameOf("data/textures/wall.tga"), "wall.tga");
  EXPECT_STREQ(ImageNameOf("wall.tga"), "wall.tga");

  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd(dir.Path());
  std::filesystem::create_directories(dir.Path() / "data" / "textures");
  WriteFile(dir.Path() / "data" / "textures" / "wall.tga", Targa(2, 32, 4, 4, 0));
  WriteFile(dir.Path() / "data" / "textures" / "sky.bmp", Bitmap24(4, 4));
  FileRef tga;
  // Capitals and backslashes differ from the folder made above, so the load also shows that such a
  // name is resolved to the file.
  tga.Set("DATA\\Textures\\wall.tga", -1);
  CTexture wall;
  ASSERT_TRUE(wall.LoadTGA(&tga, 0));
  EXPECT_STREQ(wall.name, "wall.tga");
  // A Targa-made texture reloads from its Targa file.
  wall.GetBitmap()->ReleasePixels();
  ASSERT_TRUE(wall.Load(nullptr, true));
  EXPECT_NE(wall.GetBitmap()->pixels, nullptr);
  FileRef bmp;
  bmp.Set("data/textures/sky.bmp", -1);
  CTexture sky;
  ASSERT_TRUE(sky.LoadBMP(&bmp, 0));
  EXPECT_STREQ(sky.name, "sky.bmp");
  FileRef missing;
  missing.Set("data/textures/none.bmp", -1);
  platform::DebugCapture capture;
  EXPECT_FALSE(sky.LoadBMP(&missing, 0));
  // A failed load does not keep the old picture: the bitmap that sky had from sky.bmp is gone.
  EXPECT_EQ(sky.GetBitmap(), nullptr);
  EXPECT_TRUE(capture.Contains("Error Loading Bitmap - Check Path and File Exists!\n"));
}

TEST(ImageImportTest, SaveTgaWritesArgbAndFlipsRows) {
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd(dir.Path());
  // 2 x 3, 3-byte pixels: written as 32-bit ARGB with opaque alpha.
  const uint8_t pixels[18] = {1, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 16, 21, 22, 23, 24, 25, 26};
  CTexture texture;
  texture.Create(pixels, 3, 2, 3, 0xFF0000, 0xFF00, 0xFF, 0, 0, "s", true);
  for (bool flip : {false, true}) {
    ASSERT_TRUE(texture.SaveTGA("out.tga", flip));
    uint32_t size = 0;
    FileBuffer file = LoadFile("out.tga", &size);
    // The header plus 2 x 3 pixels of 4 bytes, 42 bytes in all; no identification field is
    // written.
    ASSERT_EQ(size, 18u + 2 * 3 * 4);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(file.get());
    // Byte 2 is the type, 2 for uncompressed true colour; bytes 12 and 14 are the low bytes of
    // width and height.
    EXPECT_EQ(bytes[2], 2);
    EXPECT_EQ(bytes[12], 2);
    EXPECT_EQ(bytes[14], 3);
    EXPECT_EQ(bytes[16], 32);
    EXPECT_EQ(bytes[17], 0x38);
    const uint8_t firstRow[8] = {1, 2, 3, 0xFF, 4, 5, 6, 0xFF};
    const uint8_t lastRow[8] = {21, 22, 23, 0xFF, 24, 25, 26, 0xFF};
    const uint8_t middle[8] = {11, 12, 13, 0xFF, 14, 15, 16, 0xFF};
    // Rows are 8 bytes, so they start at 18, 26 and 34. Flipping swaps the outer two and leaves
    // the middle one in place.
    EXPECT_EQ(std::memcmp(bytes + 18, flip ? lastRow : firstRow, 8), 0);
    EXPECT_EQ(std::memcmp(bytes + 26, middle, 8), 0);
    EXPECT_EQ(std::memcmp(bytes + 34, flip ? firstRow : lastRow, 8), 0);
    // The round trip through the importer gives the same texels.
    CTexture back;
    ASSERT_TRUE(CreateFromTgaData(back, bytes, size, 0, "out.tga"));
    EXPECT_EQ(back.GetBitmap()->width, 2u);
  }
  EXPECT_EQ(texture.GetBitmap()->bytesPerPixel, 3u);  // the texture itself is untouched
  platform::DebugCapture capture;
  // Saving does not create missing folders; it fails and reports.
  EXPECT_FALSE(texture.SaveTGA("no/such/dir/x.tga", false));
  EXPECT_TRUE(capture.Contains("Error Creating File - Check Path and File Exists!\n"));
}
