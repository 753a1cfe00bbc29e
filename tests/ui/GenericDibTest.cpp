// Format detection, the BMP, TGA and TIFF readers, the BMP writer and the
// generic image's copies, stretch and pixel access.
#include <gtest/gtest.h>

#include <fstream>

#include "ImageFixtures.h"
#include "platform/DebugSink.h"
#include "support/TempDir.h"
#include "ui/image/ImageFile.h"
#include "ui/image/QMGenericDibImpl.h"

namespace {

// Pixel (x, y) of a 3 x 2 test picture as B, G, R.
std::vector<uint8_t> Picture(int bytesPerPixel) {
  std::vector<uint8_t> pixels;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      pixels.push_back(static_cast<uint8_t>(10 * x + 1));
      pixels.push_back(static_cast<uint8_t>(100 * y + 2));
      pixels.push_back(static_cast<uint8_t>(x + y + 3));
      if (bytesPerPixel == 4) pixels.push_back(static_cast<uint8_t>(x == 1 ? 0 : 200));
    }
  }
  return pixels;
}

void ExpectPicture(CDibImage& image) {
  ASSERT_TRUE(image.IsValid());
  ASSERT_EQ(image.Width(), 3);
  ASSERT_EQ(image.Height(), 2);
  ASSERT_EQ(image.BitsPerPixel(), 24);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const uint8_t* p = image.AsGeneric()->Row(y) + 3 * x;
      EXPECT_EQ(p[0], 10 * x + 1);
      EXPECT_EQ(p[1], 100 * y + 2);
      EXPECT_EQ(p[2], x + y + 3);
    }
  }
}

// R, G, B(, A) order for TIFF.
std::vector<uint8_t> SwapRedBlue(std::vector<uint8_t> pixels, int bytes) {
  for (size_t i = 0; i + 2 < pixels.size(); i += bytes) std::swap(pixels[i], pixels[i + 2]);
  return pixels;
}

}  // namespace

TEST(ImageFileTest, DetectsFormatsByTheirFirstBytes) {
  struct Case {
    std::vector<uint8_t> bytes;
    ImageFormat format;
  };
  const Case cases[] = {
      {{'B', 'M', 0}, ImageFormat::kBmp},         {{'Q', 'M', 0}, ImageFormat::kQm},
      {{'M', 'M', 0}, ImageFormat::kTiff},        {{'I', 'I', 0}, ImageFormat::kTiff},
      {{'Q', '2', 0}, ImageFormat::kQ2},          {{0, 0, 2}, ImageFormat::kTga},
      {{0, 0, 10}, ImageFormat::kTgaRunLength},   {{1, 0, 2}, ImageFormat::kUnknown},  // an image ID field
      {{0, 1, 2}, ImageFormat::kUnknown},         {{'B'}, ImageFormat::kUnknown},
  };
  for (const Case& c : cases) EXPECT_EQ(DetectImageFormat(c.bytes.data(), c.bytes.size()), c.format);
  EXPECT_FALSE(HeldImage({1, 0, 2, 0}).ref);
}

TEST(ImageFileTest, ReadsBmpTgaAndTiff) {
  ExpectPicture(*HeldImage(WriteBmp(3, 2, 24, Picture(3))).ref);
  ExpectPicture(*HeldImage(WriteBmp(3, 2, 24, Picture(3), true)).ref);
  HeldImage tga(WriteTga(3, 2, 24, Picture(3)));
  ExpectPicture(*tga.ref);
  EXPECT_EQ(tga.ref->AsGeneric()->AlphaPlane(), nullptr);
  HeldImage tga32(WriteTga(3, 2, 32, Picture(4)));
  ExpectPicture(*tga32.ref);
  ASSERT_NE(tga32.ref->AsGeneric()->AlphaPlane(), nullptr);
  EXPECT_EQ(tga32.ref->AsGeneric()->AlphaPlane()[1], 0);
  EXPECT_EQ(tga32.ref->Flags() & kDibHasAlpha, kDibHasAlpha);
  ExpectPicture(*HeldImage(WriteTga(3, 2, 24, Picture(3), true)).ref);
  for (bool big : {false, true}) {
    ExpectPicture(*HeldImage(WriteTiff(3, 2, 3, SwapRedBlue(Picture(3), 3), big)).ref);
    ExpectPicture(*HeldImage(WriteTiff(3, 2, 3, SwapRedBlue(Picture(3), 3), big, 1, true)).ref);
    HeldImage rgba(WriteTiff(3, 2, 4, SwapRedBlue(Picture(4), 4), big));
    ExpectPicture(*rgba.ref);
    EXPECT_EQ(rgba.ref->AsGeneric()->AlphaPlane()[0], 200);
  }
}

// 16-bit BMP rows without masks and 15/16-bit TGA pixels are 5-5-5; the TGA
// depth comes from the header even with a TGA 2.0 footer after the pixels,
// and the descriptor's origin bits decide the row and column order.
TEST(ImageFileTest, FiveBitChannelsAndTgaOrigins) {
  const std::vector<uint8_t> redGreenBlue = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00};
  HeldImage bmp(WriteBmp(3, 1, 16, redGreenBlue));
  ASSERT_TRUE(bmp.ref);
  EXPECT_EQ(bmp.ref->BitsPerPixel(), 15);
  EXPECT_EQ(bmp.ref->AsGeneric()->GetRgb(0, 0), 0xF80000u);
  EXPECT_EQ(bmp.ref->AsGeneric()->GetRgb(1, 0), 0x00F800u);
  EXPECT_EQ(bmp.ref->AsGeneric()->GetRgb(2, 0), 0x0000F8u);

  const char footer[] = "\0\0\0\0\0\0\0\0TRUEVISION-XFILE.";
  for (uint8_t bits : {15, 16}) {
    std::vector<uint8_t> tga = WriteTga(3, 1, 16, redGreenBlue);
    tga[16] = bits;
    tga.insert(tga.end(), footer, footer + sizeof(footer));
    HeldImage image(tga);
    ASSERT_TRUE(image.ref) << int{bits};
    EXPECT_EQ(image.ref->AsGeneric()->GetRgb(0, 0), 0xFF0000u);
    EXPECT_EQ(image.ref->AsGeneric()->GetRgb(2, 0), 0x0000FFu);
  }

  struct Origin {
    uint8_t descriptor;
    uint8_t topLeftBlue;
  };
  // Stored: (10, 20) then (30, 40); the first stored row is the bottom one
  // unless the top-origin bit is set, and its pixels run leftwards with the
  // right-origin bit.
  for (const Origin& origin : {Origin{0x00, 30}, Origin{0x20, 10}, Origin{0x10, 40}, Origin{0x30, 20}}) {
    std::vector<uint8_t> tga = WriteTga(2, 2, 24, {30, 0, 0, 40, 0, 0, 10, 0, 0, 20, 0, 0});
    tga[17] = origin.descriptor;
    for (bool runLength : {false, true}) {
      if (runLength) {
        tga = WriteTga(2, 2, 24, {30, 0, 0, 40, 0, 0, 10, 0, 0, 20, 0, 0}, true);
        tga[17] = origin.descriptor;
      }
      HeldImage image(tga);
      ASSERT_TRUE(image.ref);
      EXPECT_EQ(image.ref->AsGeneric()->Row(0)[0], origin.topLeftBlue) << int{origin.descriptor} << runLength;
    }
  }
}

// "truncated" only when bytes are missing; a layout the reader does not take
// is named as unsupported.
TEST(ImageFileTest, RefusalsNameTheirCause) {
  std::vector<uint8_t> os2 = WriteBmp(3, 2, 24, Picture(3));
  os2[14] = 12;  // a 12-byte OS/2 core header
  std::vector<uint8_t> rle8 = WriteBmp(4, 1, 8, {0, 1, 2, 3});
  rle8[30] = 1;
  std::vector<uint8_t> fields565 = WriteBmp(1, 1, 16, {0, 0});
  fields565[30] = 3;  // bit fields whose masks (before the rows at 66) the file cuts off
  fields565[10] = 66;
  std::vector<uint8_t> tga8 = WriteTga(3, 2, 24, Picture(3));
  tga8[16] = 8;
  std::vector<uint8_t> shortTable = WriteBmp(4, 1, 8, {0, 1, 2, 3});
  shortTable.resize(54 + 100);
  const struct {
    std::vector<uint8_t> file;
    const char* message;
  } cases[] = {
      {os2, "unsupported BMP: OS/2 header"},
      {std::vector<uint8_t>(os2.begin(), os2.begin() + 20), "unsupported BMP: OS/2 header"},
      {std::vector<uint8_t>(os2.begin(), os2.begin() + 16), "truncated BMP header"},
      {rle8, "unsupported BMP: compression 1"},
      {fields565, "truncated BMP bit fields"},
      {shortTable, "truncated BMP colour table"},
      {tga8, "unsupported TGA: 8 bits per pixel"},
  };
  for (const auto& c : cases) {
    platform::DebugCapture capture;
    EXPECT_FALSE(HeldImage(c.file).ref) << c.message;
    EXPECT_TRUE(capture.Contains(c.message)) << c.message;
  }
}

// An 8-bit BMP's indices go through its colour table into B, G, R.
TEST(ImageFileTest, EightBitBmpUsesItsColourTable) {
  std::vector<uint8_t> bmp = WriteBmp(3, 1, 8, {0, 2, 255});
  const uint8_t entry2[4] = {7, 8, 9, 0};
  std::copy(entry2, entry2 + 4, bmp.begin() + 54 + 8);
  bmp[54 + 4 * 255] = 200;
  HeldImage image(bmp);
  ASSERT_TRUE(image.ref);
  EXPECT_EQ(image.ref->BitsPerPixel(), 24);
  EXPECT_EQ(image.ref->AsGeneric()->GetRgb(0, 0), 0u);
  EXPECT_EQ(image.ref->AsGeneric()->GetRgb(1, 0), 0x090807u);
  EXPECT_EQ(image.ref->AsGeneric()->GetRgb(2, 0), 0x0000C8u);
}

TEST(ImageFileTest, RunLengthTgaPacketsCarryIntoTheNextRow) {
  // A 3 x 2 image stored bottom row first: literal 1, then a run of 3 that
  // starts at the second-to-last pixel of the bottom row, then literal 1.
  std::vector<uint8_t> bytes = WriteTga(3, 2, 24, std::vector<uint8_t>(18, 0));
  bytes[2] = 10;
  bytes.resize(18);
  const uint8_t packets[] = {0x00, 1, 1, 1, 0x82, 7, 7, 7, 0x00, 9, 9, 9, 0x00, 5, 5, 5};
  bytes.insert(bytes.end(), std::begin(packets), std::end(packets));
  HeldImage image(bytes);
  ASSERT_TRUE(image.ref);
  EXPECT_EQ(image.ref->AsGeneric()->Row(1)[0], 1);
  EXPECT_EQ(image.ref->AsGeneric()->Row(1)[3], 7);
  EXPECT_EQ(image.ref->AsGeneric()->Row(0)[0], 7);  // the run's third pixel opens the next row
  EXPECT_EQ(image.ref->AsGeneric()->Row(0)[3], 9);
  EXPECT_EQ(image.ref->AsGeneric()->Row(0)[6], 5);
}

TEST(ImageFileTest, TruncatedAndCorruptFilesAreRefused) {
  platform::DebugCapture capture;
  const std::vector<std::vector<uint8_t>> files = {
      WriteBmp(3, 2, 24, Picture(3)), WriteTga(3, 2, 32, Picture(4)), WriteTga(3, 2, 24, Picture(3), true),
      WriteTiff(3, 2, 3, Picture(3), false, 1), WriteTiff(3, 2, 4, Picture(4), true)};
  for (const auto& file : files) {
    for (size_t length = 0; length < file.size(); ++length) {
      HeldImage image(std::vector<uint8_t>(file.begin(), file.begin() + static_cast<ptrdiff_t>(length)));
      EXPECT_FALSE(image.ref) << length;
    }
  }
  EXPECT_FALSE(HeldImage(WriteTiff(3, 2, 3, Picture(3), false, 0, false, 5)).ref);
  EXPECT_TRUE(capture.Contains("Compressed Files Not Supproted"));
  std::vector<uint8_t> huge = WriteBmp(3, 2, 24, Picture(3));
  huge[18] = 0xFF;  // width far beyond the data
  huge[19] = 0xFF;
  EXPECT_FALSE(HeldImage(huge).ref);
  std::vector<uint8_t> qmAsGeneric = WriteQmRaw(1, 1, {0}, {0});
  QMGenericDibImpl refused(qmAsGeneric.data(), qmAsGeneric.size());
  EXPECT_FALSE(refused.IsValid());
  EXPECT_TRUE(capture.Contains("Generic dib trying to load from palettized data."));
}

TEST(ImageFileTest, SavedBmpReadsBackWithRowsReversed) {
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd(dir.Path());
  HeldImage image(WriteTga(3, 2, 24, Picture(3)));
  ASSERT_EQ(image.ref->Save("shot.bmp"), 1);
  std::ifstream in("shot.bmp", std::ios::binary);
  std::vector<uint8_t> saved((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(saved.size(), 58u + 12 * 2);
  HeldImage reread(saved);
  ASSERT_TRUE(reread.ref);
  EXPECT_EQ(std::memcmp(reread.ref->AsGeneric()->Row(0), image.ref->AsGeneric()->Row(1), 9), 0);
  EXPECT_EQ(std::memcmp(reread.ref->AsGeneric()->Row(1), image.ref->AsGeneric()->Row(0), 9), 0);
  // 15-bit images are written with bit count 16 and a size counted with 16.
  DibRef blank = CreateBlankDib(2, 2, 15);
  const std::vector<uint8_t> bmp = EncodeBmp(*blank->AsGeneric());
  uint32_t size;
  std::memcpy(&size, bmp.data() + 2, 4);
  EXPECT_EQ(size, 16u * 2 * 2 / 8 + 58);
  EXPECT_EQ(bmp[28], 16);
}

TEST(GenericDibTest, SameSizeCopiesConvertByDepthPair) {
  DibRef white16 = CreateBlankDib(1, 1, 16);
  std::memset(white16->AsGeneric()->Row(0), 0xFF, 2);
  DibRef into24 = CreateBlankDib(1, 1, 24);
  ASSERT_EQ(white16->BltTo(into24, 0, 0), 1);
  EXPECT_EQ(into24->AsGeneric()->Row(0)[0], 0xF8);
  EXPECT_EQ(into24->AsGeneric()->Row(0)[1], 0xFC);
  EXPECT_EQ(into24->AsGeneric()->Row(0)[2], 0xF8);
  // 24 over 24 with alpha 255: white over black gives 254.
  HeldImage tga(WriteTga(1, 1, 32, {255, 255, 255, 255}));
  DibRef black = CreateBlankDib(1, 1, 24);
  ASSERT_EQ(tga.ref->BltTo(black, 0, 0), 1);
  EXPECT_EQ(black->AsGeneric()->Row(0)[0], 254);
  // Colour key: key-coloured pixels are skipped.
  HeldImage keyed(WriteTga(2, 1, 24, {1, 2, 3, 9, 9, 9}));
  keyed.ref->SetColorKey(0x030201);
  DibRef into15 = CreateBlankDib(2, 1, 15);
  std::memset(into15->AsGeneric()->Row(0), 0x11, 4);
  ASSERT_EQ(keyed.ref->BltTo(into15, 0, 0), 1);
  EXPECT_EQ(into15->AsGeneric()->Row(0)[0], 0x11);
  EXPECT_NE(into15->AsGeneric()->Row(0)[2], 0x11);
  // 8-bit pairs are reported and copy nothing.
  platform::DebugCapture capture;
  EXPECT_EQ(into15->BltTo(CreateBlankDib(2, 1, 8), 0, 0), 0);
  EXPECT_TRUE(capture.Contains("Unsupported blt: Source Dib = 16 Bpp, Dest Dib = 8 Bpp."));
}

TEST(GenericDibTest, BoxFilterAveragesBlocks) {
  DibRef source = CreateBlankDib(4, 4, 24);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) source->AsGeneric()->Row(y)[3 * x] = static_cast<uint8_t>(x % 2 == 0 ? 100 : 200);
  DibRef small = CreateBlankDib(2, 2, 24);
  ASSERT_EQ(source->StretchTo(small, DibRect{0, 0, 3, 3}, DibRect{0, 0, 1, 1}), 1);
  EXPECT_EQ(small->AsGeneric()->Row(1)[3], 150);
  EXPECT_EQ(source->StretchTo(CreateBlankDib(2, 2, 16), DibRect{0, 0, 3, 3}, DibRect{0, 0, 1, 1}), 0);
  // Different-size generic copies stretch pixel by pixel.
  DibRef large = CreateBlankDib(8, 8, 24);
  ASSERT_EQ(source->CopyTo(large, DibRect{0, 0, 3, 3}, DibRect{0, 0, 7, 7}), 1);
  EXPECT_EQ(large->AsGeneric()->Row(7)[3 * 3], 200);
}

TEST(GenericDibTest, PixelsCloneFlipAndMirror) {
  HeldImage image(WriteTga(3, 2, 32, Picture(4)));
  CDibImage& dib = *image.ref;
  EXPECT_EQ(dib.GetPixel(-1, 0), -1);
  EXPECT_EQ(dib.GetPixel(3, 0), -1);
  EXPECT_EQ(dib.GetPixel(1, 0), 0x0B0204);  // COLORREF 0x00BBGGRR of B 11, G 2, R 4
  DibRef clone = dib.Clone();
  EXPECT_EQ(clone->GetPixel(1, 0), -1);  // the clone tests its copied alpha plane
  EXPECT_NE(clone->GetPixel(0, 0), -1);
  dib.MirrorHorizontal();
  EXPECT_EQ(dib.AsGeneric()->Row(0)[0], 21);
  EXPECT_EQ(dib.AsGeneric()->AlphaPlane()[0], 200);
  dib.FlipVertical();
  EXPECT_EQ(dib.AsGeneric()->Row(0)[1], 102);
  DibRef small = CreateBlankDib(2, 1, 16);
  EXPECT_EQ(small->SetPixel(1, 0, 0x0000FF), 1);  // red
  EXPECT_EQ(small->SetPixel(2, 0, 0x0000FF), 0);
  EXPECT_EQ(small->GetPixel(1, 0), 0x0000F8);
  small->SetColorKey(0xF80000);
  EXPECT_EQ(small->GetPixel(1, 0), -1);  // the key applies on the GDI path
  small->SetColorKey(0x01000000);
  EXPECT_NE(small->GetPixel(1, 0), -1);
}

TEST(GenericDibTest, DrawsIntoAWindowSurface) {
  HeldImage image(WriteTga(3, 2, 24, Picture(3)));
  TestSurface window(4, 4, 32);
  ASSERT_EQ(image.ref->DrawToDC(window.desc, 1, 1), 1);
  EXPECT_EQ(window.pixels[static_cast<size_t>(window.pitch) * 1 + 4 + 0], 1);
  EXPECT_EQ(window.pixels[static_cast<size_t>(window.pitch) * 2 + 4 * 3 + 2], 6);
  platform::DebugCapture capture;
  TestSurface s15(3, 2, 15);
  EXPECT_EQ(image.ref->DrawToSurface(&s15.desc, DibRect{0, 0, 2, 1}), 1);
  EXPECT_TRUE(capture.Contains("QMGenericDibImpl: BltRow() not currently supported, use palettized bitmap\n"));
}
