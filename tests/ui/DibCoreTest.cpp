// The blend tables, rectangle clipping, references, copy dispatch and the
// shared drawing core.
#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "platform/DebugSink.h"
#include "ui/image/DibSurface.h"
#include "ui/image/PalettizedDib.h"
#include "ui/image/QMGenericDibImpl.h"

TEST(DibBlendTest, TablesFollowTheirFormulas) {
  BuildBlendTables();
  EXPECT_EQ(BlendTable[0 * 1024 + 31 * 32 + 7], 7);    // alpha 0 keeps the destination
  EXPECT_EQ(BlendTable[31 * 1024 + 31 * 32 + 0], 30);  // 31*31/32 truncates
  EXPECT_EQ(BlendTable[16 * 1024 + 31 * 32 + 0], 15);
  EXPECT_EQ(BlendTable[16 * 1024 + 0 * 32 + 31], 16);
  // Shadow strength 31 makes black; strength 0 still scales by 31/32.
  EXPECT_EQ(FadeTable[31 * 32 + 31], 0);
  EXPECT_EQ(FadeTable[0 * 32 + 31], 30);
  EXPECT_EQ(FadeTable[0 * 32 + 1], 0);
  uint8_t copy[sizeof(BlendTable)];
  std::memcpy(copy, BlendTable, sizeof(copy));
  BuildBlendTables();
  EXPECT_EQ(std::memcmp(copy, BlendTable, sizeof(copy)), 0);
}

TEST(DibClipTest, ClipRectsCases) {
  struct Case {
    DibRect src, dst, wantSrc, wantDst;
  };
  const Case cases[] = {
      // Source starting left of the image moves the destination right.
      {{-3, 0, 9, 9}, {0, 0, 12, 9}, {0, 0, 9, 9}, {3, 0, 12, 9}},
      // Destination left of the surface moves the source right.
      {{0, 0, 9, 9}, {-4, -2, 5, 7}, {4, 2, 9, 9}, {0, 0, 5, 7}},
      // One larger than the image on the right and bottom, trimmed.
      {{0, 0, 10, 10}, {5, 5, 15, 15}, {0, 0, 9, 9}, {5, 5, 15, 15}},
      // A destination narrower than the source shortens the source.
      {{0, 0, 9, 9}, {15, 0, 25, 9}, {0, 0, 4, 9}, {15, 0, 19, 9}},
  };
  for (const Case& c : cases) {
    DibRect src = c.src, dst = c.dst;
    ClipRects(src, dst, 10, 10, 20, 20);
    EXPECT_EQ(src.left, c.wantSrc.left);
    EXPECT_EQ(src.top, c.wantSrc.top);
    EXPECT_EQ(src.right, c.wantSrc.right);
    EXPECT_EQ(src.bottom, c.wantSrc.bottom);
    EXPECT_EQ(dst.left, c.wantDst.left);
    EXPECT_EQ(dst.top, c.wantDst.top);
  }
}

TEST(DibRefTest, CountsAndDestroysWithTheLastReference) {
  DibRef a = CreateBlankDib(4, 4, 24);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->RefCount(), 1u);
  {
    DibRef b = a;
    EXPECT_EQ(a->RefCount(), 2u);
    DibRef c;
    c.Assign(b);
    EXPECT_EQ(a->RefCount(), 3u);
  }
  EXPECT_EQ(a->RefCount(), 1u);
  a.Release();
  EXPECT_FALSE(a);
}

TEST(DibRefTest, FactoriesAndValidate) {
  DibRef blank = CreateBlankDib(8, 2, 15);
  ASSERT_TRUE(blank && blank->IsValid());
  EXPECT_EQ(blank->BitsPerPixel(), 15);
  EXPECT_EQ(blank->Pitch(), 16);
  EXPECT_EQ(blank->Flags(), kDibValid | kDibFromBmp);
  DibRef empty = CreateEmptyPalettizedDib();
  EXPECT_EQ(empty->Flags(), kDibValid | kDibCoded);
  EXPECT_EQ(empty->BitsPerPixel(), 15);
  EXPECT_EQ(static_cast<CPalettizedDib*>(empty.Get())->TransparentIndex(), -1);
  platform::DebugCapture capture;
  EXPECT_TRUE(blank->Validate());
  EXPECT_FALSE(capture.Contains("Invalid DIB"));
  std::vector<uint8_t> tga = WriteTga(1, 1, 24, {1, 2, 3});
  HeldImage fromTga(tga);
  ASSERT_TRUE(fromTga.ref);
  EXPECT_FALSE(fromTga.ref->Validate());  // a TGA-made image carries none of the three flags
  EXPECT_TRUE(capture.Contains("Invalid DIB"));
  EXPECT_FALSE(CreateBlankDib(0, 5, 16)->IsValid());
  EXPECT_FALSE(CreateBlankDib(5, 5, 12)->IsValid());
}

namespace {

// A 4 x 2 coded picture: row 0 = skip 1, run of 3 (index 5); row 1 = literal 1, 2, 3, 4.
std::vector<uint8_t> SmallCodedQm() {
  return WriteQmCoded(4, 2, RampPalette(8), {{QmSkip(1), QmRun(3, 5)}, {QmLiteral({1, 2, 3, 4})}});
}

}  // namespace

TEST(DibDrawTest, DrawsCodedRowsWithTransparencyAndClipping) {
  HeldImage image(SmallCodedQm());
  ASSERT_TRUE(image.ref);
  TestSurface surface(6, 4, 15);
  surface.Fill16(0x7FFF);
  ASSERT_EQ(image.ref->DrawToSurface(&surface.desc, DibRect{1, 1, 4, 2}), 1);
  EXPECT_EQ(surface.At16(1, 1), 0x7FFF);  // skipped pixel keeps the destination
  EXPECT_EQ(surface.At16(2, 1), 5);
  EXPECT_EQ(surface.At16(4, 1), 5);
  EXPECT_EQ(surface.At16(5, 1), 0x7FFF);
  EXPECT_EQ(surface.At16(1, 2), 1);
  EXPECT_EQ(surface.At16(4, 2), 4);
  // Placed partly off the left and bottom edges.
  surface.Fill16(0x7FFF);
  ASSERT_EQ(image.ref->DrawToSurface(&surface.desc, DibRect{-2, 3, 1, 4}), 1);
  EXPECT_EQ(surface.At16(0, 3), 5);
  EXPECT_EQ(surface.At16(1, 3), 5);
  EXPECT_EQ(surface.At16(2, 3), 0x7FFF);
  // Entirely outside: nothing is drawn.
  EXPECT_EQ(image.ref->DrawToSurface(&surface.desc, DibRect{10, 0, 13, 1}), 0);
  // An 8-bit destination is not drawn into.
  TestSurface bytes(6, 4, 8);
  EXPECT_EQ(image.ref->DrawToSurface(&bytes.desc, DibRect{0, 0, 3, 1}), 0);
}

TEST(DibDrawTest, HalfSizedSourceDrawsDoubled) {
  HeldImage image(SmallCodedQm());
  TestSurface surface(10, 6, 15);
  surface.Fill16(0x7FFF);
  ASSERT_EQ(image.ref->DrawToSurfaceRect(&surface.desc, DibRect{0, 0, 3, 1}, DibRect{1, 1, 8, 4}), 1);
  EXPECT_EQ(surface.At16(1, 1), 0x7FFF);
  EXPECT_EQ(surface.At16(2, 2), 0x7FFF);
  EXPECT_EQ(surface.At16(3, 1), 5);
  EXPECT_EQ(surface.At16(8, 2), 5);
  EXPECT_EQ(surface.At16(9, 2), 0x7FFF);
  EXPECT_EQ(surface.At16(1, 3), 1);
  EXPECT_EQ(surface.At16(2, 4), 1);
  EXPECT_EQ(surface.At16(7, 4), 4);
  // A source that starts at column 2 keeps its own columns when doubled.
  surface.Fill16(0x7FFF);
  ASSERT_EQ(image.ref->DrawToSurfaceRect(&surface.desc, DibRect{2, 1, 3, 1}, DibRect{0, 0, 3, 1}), 1);
  EXPECT_EQ(surface.At16(0, 0), 3);
  EXPECT_EQ(surface.At16(1, 1), 3);
  EXPECT_EQ(surface.At16(2, 0), 4);
  // Doubling at the surface's edges draws only whole 2 x 2 blocks inside the surface.
  surface.Fill16(0x7FFF);
  EXPECT_EQ(image.ref->DrawToSurfaceRect(&surface.desc, DibRect{0, 0, 3, 1}, DibRect{5, 3, 12, 6}), 1);
  EXPECT_EQ(surface.At16(8, 4), 5);
  EXPECT_EQ(surface.At16(9, 3), 0x7FFF);
  EXPECT_EQ(surface.At16(5, 5), 0x7FFF);
}

TEST(DibDrawTest, SixteenAndTrueColourSurfacesConvertThroughFiveFiveFive) {
  // Blend, shadow and fill over 5-6-5, 24- and 32-bit destinations.
  std::vector<uint16_t> palette = {0x001F};  // blue
  HeldImage image(WriteQmCoded(3, 1, palette, {{QmRun(1, 0), QmBlend({0, 16}), QmConstShadow(1, 31)}}));
  TestSurface s16(3, 1, 16);
  s16.Fill16(0xFFFF);
  ASSERT_EQ(image.ref->DrawToSurface(&s16.desc, DibRect{0, 0, 2, 0}), 1);
  EXPECT_EQ(s16.At16(0, 0), 0x001F);  // fill stores the palette value unchanged
  // White blended half with blue in 5-5-5: blue 31, red and green 16; green loses its low bit.
  EXPECT_EQ(s16.At16(1, 0), To565(static_cast<uint16_t>(16 << 10 | 16 << 5 | 31)));
  EXPECT_EQ(s16.At16(2, 0), 0);
  TestSurface s24(3, 1, 24, 0xFF);
  ASSERT_EQ(image.ref->DrawToSurface(&s24.desc, DibRect{0, 0, 2, 0}), 1);
  EXPECT_EQ(s24.pixels[0], 0xF8);  // B of the blue fill
  EXPECT_EQ(s24.pixels[1], 0x00);
  EXPECT_EQ(s24.pixels[3 + 2], 16 << 3);  // R of the blend
  EXPECT_EQ(s24.pixels[6], 0);
  TestSurface s32(3, 1, 32, 0xFF);
  ASSERT_EQ(image.ref->DrawToSurface(&s32.desc, DibRect{0, 0, 2, 0}), 1);
  EXPECT_EQ(s32.pixels[0], 0xF8);
  EXPECT_EQ(s32.pixels[3], 0);  // 0x00RRGGBB
}

TEST(DibCopyTest, DispatchReachesTheReceiverOfTheSourceKind) {
  HeldImage image(SmallCodedQm());
  DibRef target = CreateBlankDib(6, 3, 15);
  // BltTo passes rectangles one larger than the image; clipping trims them.
  EXPECT_EQ(image.ref->BltTo(target, 1, 0), 1);
  EXPECT_EQ(target->GetPixel(0, 0), 0);  // untouched black 15-bit pixel through the GDI path
  auto* generic = target->AsGeneric();
  uint16_t v;
  std::memcpy(&v, generic->Row(0) + 2 * 2, 2);
  EXPECT_EQ(v, 5);
  std::memcpy(&v, generic->Row(1) + 2 * 1, 2);
  EXPECT_EQ(v, 1);
  // A 24-bit generic destination does not take coded pictures; a coded destination ignores copies from coded ones.
  EXPECT_EQ(image.ref->BltTo(CreateBlankDib(4, 2, 24), 0, 0), 0);
  EXPECT_EQ(image.ref->BltTo(CreateEmptyPalettizedDib(), 0, 0), 0);
  // The destination reference is released by the copy.
  EXPECT_EQ(target->RefCount(), 1u);
}

TEST(DibSurfaceTest, DescribesLockedSurfaces) {
  uint8_t pixels[64];
  LockedSurfaceInfo info;
  info.bits = pixels;
  info.width = 4;
  info.height = 2;
  info.pitch = 32;
  info.bytesPerPixel = 2;
  info.bitCount = 15;
  info.greenMask = 0x3E0;
  DibSurfaceDesc desc = DescribeLockedSurface(info);
  EXPECT_EQ(desc.pixels, pixels);
  EXPECT_EQ(desc.pitch, 32);
  EXPECT_EQ(desc.bitsPerPixel, 15);
  EXPECT_EQ(DisplayDepthFromGreenMask(info.greenMask), 15);
  EXPECT_EQ(DisplayDepthFromGreenMask(0x7E0), 16);
  EXPECT_EQ(DisplayDepthFromGreenMask(0xFF00), 0);
  info.bytesPerPixel = 4;
  info.bitCount = 24;
  EXPECT_EQ(DescribeLockedSurface(info).bitsPerPixel, 32);
}
