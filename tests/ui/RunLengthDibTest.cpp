// Q2 sprites: reading, refusing corrupt bytes, row decoding, pixel queries,
// depth conversion and encoding.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "ImageFixtures.h"
#include "platform/DebugSink.h"
#include "support/TempDir.h"
#include "ui/image/QMGenericDibImpl.h"
#include "ui/image/RunLengthDib.h"

namespace {

// The three row operations differ in where their length comes from. A skip, code 1, carries its
// count in the second field, while opaque (3) and blend (2) leave that field 0 and are as long as
// their colour list.
Q2RowOp Q2Skip(int n) { return Q2RowOp{1, n, {}, {}}; }
Q2RowOp Q2Opaque(std::vector<uint16_t> colours) { return Q2RowOp{3, 0, std::move(colours), {}}; }
// Each colour needs one strength at the same index, so both lists must have equal length.
Q2RowOp Q2Blend(std::vector<uint16_t> colours, std::vector<uint8_t> alphas) {
  return Q2RowOp{2, 0, std::move(colours), std::move(alphas)};
}

// Row 0 covers columns 2 to 4 with opaque colours and column 5 with a blend, then ends two pixels
// short of the width, so columns 6 and 7 have no operation at all. Row 1 is opaque across all
// eight columns. The tests below rely on these positions.
std::vector<uint8_t> Sprite() {
  return WriteQ2Coded(8, 2, 15, {{Q2Skip(2), Q2Opaque({1, 2, 3}), Q2Blend({0x7C00}, {16})}, {Q2Opaque({9, 9, 9, 9, 9, 9, 9, 9})}});
}

// Draws part of one source row onto a one-row surface and returns the result. Both rectangles
// include their right edge, hence the count - 1. The surface is filled with the background first,
// so a pixel the sprite leaves alone comes back as that colour.
std::vector<uint16_t> DrawRow(CDibImage& image, int y, int x, int count, uint16_t background, int bpp = 15) {
  TestSurface surface(count, 1, bpp);
  surface.Fill16(background);
  image.DrawInto(surface.pixels.data(), DibRect{x, y, x + count - 1, y}, DibRect{0, 0, count - 1, 0}, count, 1,
                 surface.pitch, bpp);
  std::vector<uint16_t> row;
  for (int i = 0; i < count; ++i) row.push_back(surface.At16(i, 0));
  return row;
}

}  // namespace

TEST(RunLengthDibTest, DecodesRowsWithClipping) {
  HeldImage image(Sprite());
  ASSERT_TRUE(image.ref);
  EXPECT_EQ(image.ref->BitsPerPixel(), 15);
  // Red at strength 16 over the blue background. The expected value comes from the same background
  // that DrawRow fills in, so the two must change together.
  const uint16_t blended = Blend555(0x7C00, 0x001F, 16);
  EXPECT_EQ(DrawRow(*image.ref, 0, 0, 8, 0x001F), (std::vector<uint16_t>{0x1F, 0x1F, 1, 2, 3, blended, 0x1F, 0x1F}));
  // Starting inside the opaque run, and clipped on the right.
  EXPECT_EQ(DrawRow(*image.ref, 0, 3, 2, 0x001F), (std::vector<uint16_t>{2, 3}));
  HeldImage raw(WriteQ2Raw(3, 1, 16, {5, 6, 7}));
  ASSERT_TRUE(raw.ref);
  EXPECT_EQ(DrawRow(*raw.ref, 0, 1, 2, 0, 16), (std::vector<uint16_t>{6, 7}));
  EXPECT_EQ(raw.ref->GetPixel(2, 0), 0x300);
  // True-colour destinations are not drawn into by 16-bit sprites.
  TestSurface s24(8, 2, 24, 0xAB);
  image.ref->DrawToSurface(&s24.desc, DibRect{0, 0, 7, 1});
  // At three bytes per pixel, byte 6 belongs to column 2, the first opaque pixel of row 0. Byte 0
  // would prove nothing, as columns 0 and 1 are skipped anyway.
  EXPECT_EQ(s24.pixels[6], 0xAB);
}

TEST(RunLengthDibTest, PixelQueriesReportTheOperation) {
  HeldImage image(Sprite());
  // Covers each way to get -1: a skipped column, a column after the row's last operation, and a
  // column and a row equal to the width and height.
  EXPECT_EQ(image.ref->GetPixel(1, 0), -1);
  EXPECT_EQ(image.ref->GetPixel(2, 0), 0x700);  // the first pixel after the skip
  EXPECT_EQ(image.ref->GetPixel(5, 0), 0x300);
  EXPECT_EQ(image.ref->GetPixel(6, 0), -1);
  EXPECT_EQ(image.ref->GetPixel(8, 0), -1);
  EXPECT_EQ(image.ref->GetPixel(0, 2), -1);
}

TEST(RunLengthDibTest, EveryTruncationAndBadOffsetIsRefused) {
  platform::DebugCapture capture;
  for (const std::vector<uint8_t>& bytes : {Sprite(), WriteQ2Raw(3, 2, 16, {1, 2, 3, 4, 5, 6})}) {
    // Stops one short of the full size, so each proper prefix is tried, the empty one included.
    for (size_t length = 0; length < bytes.size(); ++length) {
      HeldImage image(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(length)));
      EXPECT_FALSE(image.ref) << length;
    }
  }
  std::vector<uint8_t> bad = Sprite();
  // With the low byte first these two bytes read 0xFFF0, or 65520, far more than this small sprite
  // holds.
  bad[55] = 0xF0;  // row 0 offset far outside
  bad[56] = 0xFF;
  EXPECT_FALSE(HeldImage(bad).ref);
  bad = Sprite();
  bad[14] = 0xFF;  // height 255 needs a longer row table
  EXPECT_FALSE(HeldImage(bad).ref);
  EXPECT_TRUE(capture.Contains("CRunLengthDib: "));
}

// A coded row starts inside the image: at its last byte (here a row end)
// it is read, at the image's size it is refused for its offset; below the
// header likewise, and the header's end is the first offset allowed.
TEST(RunLengthDibTest, RowOffsetsStayWithinTheImage) {
  std::vector<uint8_t> sprite = Sprite();
  sprite.push_back(0);  // a row that ends at once
  const auto size = static_cast<uint32_t>(sprite.size());
  struct Case {
    uint32_t offset;
    bool read;
  };
  const auto header = static_cast<uint32_t>(kQ2HeaderSize);
  for (const Case& c : {Case{size - 1, true}, Case{size, false}, Case{header, true}, Case{header - 1, false}}) {
    std::vector<uint8_t> bytes = sprite;
    // Only row 1's four-byte table entry is changed. Row 0 stays valid, so the patched offset
    // alone decides the result. With the offset equal to the header size, row 1 is decoded from
    // the row table's own bytes and is still accepted.
    std::memcpy(bytes.data() + kQ2HeaderSize + 4, &c.offset, 4);  // row 1
    platform::DebugCapture capture;
    EXPECT_EQ(static_cast<bool>(HeldImage(bytes).ref), c.read) << c.offset;
    // The capture is new for each case, so a message from an earlier one cannot count. Checking
    // both ways shows that a refusal was for the offset and that an accepted sprite logs no such
    // message.
    EXPECT_EQ(capture.Contains("CRunLengthDib: Q2 row offset outside the image\n"), !c.read) << c.offset;
  }
}

TEST(RunLengthDibTest, DepthConversionKeepsEvenGreens) {
  // Going to 15 bits drops the lowest of six green bits. 0x07C0 has green 62, which becomes 31 and
  // then 62 again, so the way back is exact; an odd green such as 63 would not survive.
  HeldImage image(WriteQ2Coded(2, 1, 16, {{Q2Opaque({0xF81F, 0x07C0})}}));
  ASSERT_EQ(image.ref->ConvertDepth(15), 1);
  EXPECT_EQ(image.ref->BitsPerPixel(), 15);
  EXPECT_EQ(DrawRow(*image.ref, 0, 0, 2, 0), (std::vector<uint16_t>{To555(0xF81F), To555(0x07C0)}));
  ASSERT_EQ(image.ref->ConvertDepth(16), 1);
  EXPECT_EQ(DrawRow(*image.ref, 0, 0, 2, 0, 16), (std::vector<uint16_t>{0xF81F, 0x07C0}));
  EXPECT_EQ(image.ref->ConvertDepth(24), 0);
}

TEST(RunLengthDibTest, EncodesAlphaThresholdsAndSaves) {
  DibRef source = CreateBlankDib(4, 1, 24);
  auto* generic = source->AsGeneric();
  uint8_t* alpha = generic->AllocateAlphaPlane();
  // These values sit on both sides of the two limits: 255 is opaque, 254 is already a blend, 8 is
  // the weakest blend kept and 7 is dropped as transparent.
  const uint8_t alphas[4] = {255, 254, 7, 8};
  for (int x = 0; x < 4; ++x) {
    // Pixels are stored blue, green, red, so offset 2 is the red byte. 0xF8 is 31 in five bits,
    // which gives 0xF800 in 5-6-5.
    generic->Row(0)[3 * x + 2] = 0xF8;
    alpha[x] = alphas[x];
  }
  DibRef sprite = DibRef::Adopt(new CRunLengthDib());
  ASSERT_EQ(source->CopyTo(sprite, DibRect{}, DibRect{}), 1);
  ASSERT_TRUE(sprite->IsValid());
  EXPECT_EQ(sprite->BitsPerPixel(), 16);
  EXPECT_EQ(sprite->GetPixel(0, 0), 0x700);
  EXPECT_EQ(sprite->GetPixel(1, 0), 0x300);
  EXPECT_EQ(sprite->GetPixel(2, 0), -1);
  EXPECT_EQ(sprite->GetPixel(3, 0), 0x300);
  const uint16_t red = 0xF800;
  const std::vector<uint16_t> row = DrawRow(*sprite, 0, 0, 4, 0, 16);
  EXPECT_EQ(row[0], red);
  // Alpha 254 blends at strength 31 of 32. The expected value is mixed in 5-5-5 and then widened,
  // so it must be built in that order to match.
  EXPECT_EQ(row[1], To565(Blend555(To555(red), 0, 31)));
  EXPECT_EQ(row[2], 0);
  const DibRect box = sprite->GetBoundingRect();
  EXPECT_EQ(box.left, 0);
  // The right edge is inclusive, and the transparent column 2 inside the box does not shrink it.
  EXPECT_EQ(box.right, 3);
  // Without alpha or key the sprite is raw 5-6-5.
  DibRef plain = DibRef::Adopt(new CRunLengthDib());
  ASSERT_EQ(CreateBlankDib(2, 2, 24)->CopyTo(plain, DibRect{}, DibRect{}), 1);
  EXPECT_EQ(plain->GetPixel(1, 1), 0x300);
  EXPECT_EQ(CreateBlankDib(2, 2, 8)->CopyTo(plain, DibRect{}, DibRect{}), 0);

  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd(dir.Path());
  ASSERT_EQ(sprite->Save("sprite.q2"), 1);
  std::ifstream in("sprite.q2", std::ios::binary);
  // The empty braces become a default iterator, which marks the end of the stream, so the whole
  // file is read.
  std::vector<uint8_t> saved((std::istreambuf_iterator<char>(in)), {});
  HeldImage reread(saved);
  ASSERT_TRUE(reread.ref);
  EXPECT_EQ(DrawRow(*reread.ref, 0, 0, 4, 0, 16), row);
  DibRef clone = sprite->Clone();
  EXPECT_EQ(DrawRow(*clone, 0, 0, 4, 0, 16), row);
}
