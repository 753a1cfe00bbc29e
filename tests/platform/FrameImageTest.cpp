// The back buffer's kept image: which rows an unlock must send, and what a
// lock of a cleared frame hands out in each layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gfx/FrameImage.h"
#include "platform/gfx/GfxTypes.h"
#include "platform/gfx/GlPixels.h"

using namespace platform::gfx;

namespace {

class FrameImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_.Reset(kFormatX8R8G8B8, 8, 6);
    frame_.FrameCleared(0xFF102030u);
    frame_.ImageForLock();
  }
  void Poke(uint32_t x, uint32_t y, uint8_t value) { frame_.Row(y)[x * 4] = value; }
  FrameImage frame_;
};

TEST_F(FrameImageTest, ANewFrameMustBeReadBackAndAClearedOneNeedNot) {
  FrameImage fresh;
  fresh.Reset(kFormatR5G6B5, 4, 4);
  EXPECT_TRUE(fresh.NeedsReadback());
  fresh.FrameCleared(0xFF000000u);
  EXPECT_FALSE(fresh.NeedsReadback());
  fresh.FrameDrawn();
  EXPECT_TRUE(fresh.NeedsReadback());
}

// In a cleared frame only what differs from the clear colour goes back.
TEST_F(FrameImageTest, AClearedFrameSendsTheRectangleOfEveryChangedPixel) {
  struct Case {
    uint32_t x0, y0, x1, y1;
  };
  for (const Case c : {Case{0, 0, 0, 0}, Case{3, 2, 5, 4}, Case{7, 5, 7, 5}, Case{0, 0, 7, 5}, Case{6, 1, 1, 3}}) {
    SetUp();
    Poke(c.x0, c.y0, 0x77);
    Poke(c.x1, c.y1, 0x78);
    const FrameImage::Rect rect = frame_.Unlocked();
    EXPECT_EQ(rect.first, c.y0);
    EXPECT_EQ(rect.count, c.y1 - c.y0 + 1);
    EXPECT_EQ(rect.left, std::min(c.x0, c.x1));
    EXPECT_EQ(rect.width, std::max(c.x0, c.x1) - std::min(c.x0, c.x1) + 1);
  }
}

TEST_F(FrameImageTest, SentRowsAreTheFramesUntilClearedAgain) {
  EXPECT_EQ(frame_.Unlocked().count, 0u) << "an untouched lock of a cleared frame sends nothing";
  Poke(1, 3, 0x55);
  EXPECT_EQ(frame_.Unlocked().first, 3u);
  frame_.ImageForLock();  // nothing drawn since: the same image
  EXPECT_FALSE(frame_.NeedsReadback());
  EXPECT_EQ(frame_.Row(3)[4], 0x55);
  frame_.FrameCleared(0xFF102030u);
  frame_.ImageForLock();
  EXPECT_EQ(frame_.Unlocked().count, 0u) << "a clear makes the frame the colour again";
  EXPECT_EQ(frame_.Row(3)[4], 0x30);
  frame_.FrameCleared(0xFF405060u);
  frame_.ImageForLock();
  EXPECT_EQ(frame_.Row(0)[0], 0x60);
  EXPECT_EQ(frame_.Row(5)[28], 0x60);
}

TEST_F(FrameImageTest, SentPixelsKeepOnlyTheBitsTheFrameHolds) {
  frame_.Row(2)[3 * 4 + 3] = 0x00;  // X8R8G8B8's unused alpha byte
  frame_.Unlocked();
  EXPECT_EQ(frame_.Row(2)[3 * 4 + 3], 0xFF);
  frame_.FrameDrawn();  // a read back row goes whole, every pixel of it
  frame_.ImageForLock(4, 5);
  frame_.Row(4)[5 * 4 + 3] = 0x00;
  frame_.ReadBack(4, 1);
  frame_.Row(4)[7 * 4 + 3] = 0x00;
  frame_.Unlocked();
  EXPECT_EQ(frame_.Row(4)[5 * 4 + 3], 0xFF);
  EXPECT_EQ(frame_.Row(4)[7 * 4 + 3], 0xFF) << "the row's last pixel";
  FrameImage sixteen;
  sixteen.Reset(kFormatX1R5G5B5, 4, 2);
  sixteen.FrameCleared(0xFF000000u);
  sixteen.ImageForLock();
  const uint16_t value = 0x001F;
  std::memcpy(sixteen.Row(1) + 2, &value, 2);
  sixteen.Unlocked();
  uint16_t kept;
  std::memcpy(&kept, sixteen.Row(1) + 2, 2);
  EXPECT_EQ(kept, 0x801F);
}

// Rows are compared and their top bits set sixteen and sixty-four bytes a
// step: runs of changed pixels at those sizes, one short and one past, in a
// row of 160 bytes, come back whole with every top bit set and none outside.
TEST(FrameImageRunsTest, ChangedRunsAreFoundAndFilledWholeAtEveryStepSize) {
  struct Case {
    uint32_t format;
    uint32_t x0, x1;  // the first and last pixel the lock changes
  };
  for (const Case c : {Case{kFormatX8R8G8B8, 0, 0}, Case{kFormatX8R8G8B8, 0, 3}, Case{kFormatX8R8G8B8, 0, 4},
                       Case{kFormatX8R8G8B8, 3, 18}, Case{kFormatX8R8G8B8, 4, 19}, Case{kFormatX8R8G8B8, 4, 20},
                       Case{kFormatX8R8G8B8, 17, 21}, Case{kFormatX8R8G8B8, 1, 39}, Case{kFormatX8R8G8B8, 39, 39}, Case{kFormatX1R5G5B5, 0, 7},
                       Case{kFormatX1R5G5B5, 0, 8}, Case{kFormatX1R5G5B5, 1, 31}, Case{kFormatX1R5G5B5, 1, 32},
                       Case{kFormatX1R5G5B5, 1, 33}, Case{kFormatX1R5G5B5, 47, 79}}) {
    const uint32_t bytes = ColourBytes(c.format);
    FrameImage frame;
    frame.Reset(c.format, 160 / bytes, 3);
    frame.FrameCleared(0x00102030u);  // no top bits of its own
    frame.ImageForLock();
    frame.Row(1)[c.x0 * bytes] ^= 0x01;
    frame.Row(1)[c.x1 * bytes] ^= 0x02;
    const FrameImage::Rect sent = frame.Unlocked();
    EXPECT_EQ(sent.first, 1u);
    EXPECT_EQ(sent.count, 1u);
    EXPECT_EQ(sent.left, c.x0) << c.format << " " << c.x0 << ".." << c.x1;
    EXPECT_EQ(sent.width, c.x1 - c.x0 + 1) << c.format << " " << c.x0 << ".." << c.x1;
    for (uint32_t x = 0; x < frame.Width(); ++x) {
      const bool inside = x >= c.x0 && x <= c.x1;
      const uint8_t top = frame.Row(1)[x * bytes + bytes - 1] & 0x80;
      EXPECT_EQ(top != 0, inside) << c.format << " " << c.x0 << ".." << c.x1 << " pixel " << x;
    }
  }
}

TEST_F(FrameImageTest, AReadBackIsKnownUntilTheNextDraw) {
  frame_.FrameDrawn();
  ASSERT_TRUE(frame_.NeedsReadback());
  Poke(0, 2, 0x99);  // stands for what the GPU gave
  frame_.ReadBack();
  EXPECT_FALSE(frame_.NeedsReadback());
  frame_.ImageForLock();
  EXPECT_EQ(frame_.Row(2)[0], 0x99);
  frame_.FrameDrawn();
  EXPECT_TRUE(frame_.NeedsReadback());
}

// The frame is 6 rows high: a lock's rows end at its bottom row; what was
// read back of them is what the unlock sends.
TEST_F(FrameImageTest, ALockOfRowsLeavesTheOtherRowsUnread) {
  struct Case {
    uint32_t first, end;
    uint32_t unknownFirst, unknownCount;
  };
  for (const Case c : {Case{0, 6, 0, 6}, Case{2, 4, 2, 2}, Case{5, 6, 5, 1}, Case{5, 7, 5, 1}, Case{6, 7, 6, 0},
                       Case{3, 3, 3, 0}}) {
    frame_.FrameDrawn();
    frame_.ImageForLock(c.first, c.end);
    const FrameImage::Rows unknown = frame_.UnknownRows(c.first, c.end);
    EXPECT_EQ(unknown.first, c.unknownFirst) << c.first << ".." << c.end;
    EXPECT_EQ(unknown.count, c.unknownCount) << c.first << ".." << c.end;
    EXPECT_EQ(frame_.NeedsReadback(c.first, c.end), c.unknownCount != 0);
    // Rows read back have nothing to compare with: they go back whole.
    frame_.ReadBack(unknown.first, unknown.count);
    const FrameImage::Rect sent = frame_.Unlocked();
    EXPECT_EQ(sent.count, c.unknownCount) << c.first << ".." << c.end;
    if (sent.count != 0) {
      EXPECT_EQ(sent.first, c.unknownFirst);
    }
    EXPECT_EQ(sent.width, sent.count != 0 ? 8u : 0u);
  }
  frame_.FrameDrawn();
  frame_.ImageForLock(2, 4);
  frame_.ReadBack(2, 2);
  EXPECT_FALSE(frame_.NeedsReadback(2, 4));
  EXPECT_TRUE(frame_.NeedsReadback(1, 4));
  EXPECT_EQ(frame_.UnknownRows(0, 6).count, 2u) << "rows 0 and 1 come first";
  EXPECT_EQ(frame_.UnknownRows(2, 6).first, 4u) << "then rows 4 and 5";
  EXPECT_EQ(frame_.UnknownRows(2, 6).count, 2u);
}

TEST_F(FrameImageTest, AnUnlockSendsOnlyTheLockedRows) {
  frame_.FrameDrawn();
  frame_.ImageForLock(2, 4);
  Poke(0, 2, 0x99);  // stands for what the GPU gave
  frame_.ReadBack(2, 2);
  Poke(1, 1, 0x41);  // outside the lock: not the caller's to write
  Poke(1, 5, 0x42);
  const FrameImage::Rect rect = frame_.Unlocked();
  EXPECT_EQ(rect.first, 2u);
  EXPECT_EQ(rect.count, 2u);
  frame_.ImageForLock();  // the rows read and sent are known; the others not
  EXPECT_EQ(frame_.UnknownRows().first, 0u);
  EXPECT_EQ(frame_.UnknownRows().count, 2u);
  EXPECT_EQ(frame_.Row(2)[0], 0x99);
  frame_.FrameCleared(0xFF102030u);
  frame_.ImageForLock();
  EXPECT_EQ(frame_.Row(2)[0], 0x30) << "a clear refills the rows read back and sent";
}

// A cleared frame's rows are filled once: a later lock of the same clear
// refills only the rows written since.
TEST_F(FrameImageTest, OnlyRowsWrittenSinceAreFilledAgain) {
  Poke(0, 1, 0x11);
  frame_.Unlocked();
  frame_.FrameCleared(0xFF102030u);
  frame_.ImageForLock(2, 6);
  Poke(0, 4, 0x12);  // the lock writes row 4 and sends it
  frame_.Unlocked();
  frame_.FrameCleared(0xFF102030u);
  frame_.ImageForLock(0, 6);
  EXPECT_EQ(frame_.Row(1)[0], 0x30);
  EXPECT_EQ(frame_.Row(4)[0], 0x30);
  EXPECT_EQ(frame_.Unlocked().count, 0u);
}

// What a clear refills of a row is what was sent or read back in it since:
// two locks of one frame writing columns apart, a row read back in part.
TEST_F(FrameImageTest, AClearRefillsEveryColumnWrittenSince) {
  frame_.ImageForLock(0, 6, 0, 3);
  Poke(1, 2, 0x11);
  frame_.Unlocked();
  frame_.ImageForLock(0, 6, 5, 8);
  Poke(6, 2, 0x12);
  frame_.Unlocked();
  frame_.FrameDrawn();
  frame_.ImageForLock(4, 5, 2, 4);
  Poke(0, 4, 0x13);  // stands for what the GPU gave beyond the columns read
  Poke(3, 4, 0x14);
  frame_.ReadBack(4, 1, 2, 2);
  frame_.Unlocked();
  frame_.FrameCleared(0xFF102030u);
  frame_.ImageForLock();
  EXPECT_EQ(frame_.Row(2)[1 * 4], 0x30);
  EXPECT_EQ(frame_.Row(2)[6 * 4], 0x30);
  EXPECT_EQ(frame_.Row(4)[0], 0x30);
  EXPECT_EQ(frame_.Row(4)[3 * 4], 0x30);
  EXPECT_EQ(frame_.Unlocked().count, 0u);
}

// The frame is 8 pixels wide; rows 2 and 3 know columns 2 to 4 after a
// draw: a lock of other columns reads only what they miss, one run a row.
TEST_F(FrameImageTest, ALockOfColumnsReadsOnlyWhatItsRowsMiss) {
  struct Case {
    uint32_t first, end, left, right;
    FrameImage::Rect unread;
  };
  for (const Case c : {Case{2, 4, 2, 5, {2, 0, 2, 0}}, Case{2, 4, 3, 4, {2, 0, 3, 0}},
                       Case{2, 4, 1, 5, {2, 2, 1, 1}}, Case{2, 4, 2, 6, {2, 2, 5, 1}},
                       Case{2, 4, 7, 8, {2, 2, 5, 3}} /* the columns between are read too */,
                       Case{2, 4, 7, 9, {2, 2, 5, 3}} /* one past the right edge */, Case{2, 4, 8, 9, {4, 0, 8, 0}},
                       Case{0, 6, 2, 5, {0, 2, 2, 3}}, Case{3, 6, 2, 5, {4, 2, 2, 3}}}) {
    frame_.FrameDrawn();
    frame_.ImageForLock(2, 4, 2, 5);
    ASSERT_EQ(frame_.Unread(2, 4, 2, 5).width, 3u);
    frame_.ReadBack(2, 2, 2, 3);
    const FrameImage::Rect unread = frame_.Unread(c.first, c.end, c.left, c.right);
    EXPECT_EQ(unread.count, c.unread.count) << c.first << ".." << c.end << " x " << c.left << ".." << c.right;
    if (c.unread.count == 0) continue;
    EXPECT_EQ(unread.first, c.unread.first) << c.left << ".." << c.right;
    EXPECT_EQ(unread.left, c.unread.left) << c.left << ".." << c.right;
    EXPECT_EQ(unread.width, c.unread.width) << c.left << ".." << c.right;
  }
  frame_.ReadBack(2, 2, 5, 3);
  EXPECT_FALSE(frame_.NeedsReadback(2, 4, 2, 8)) << "what was read joins what was known";
  EXPECT_TRUE(frame_.NeedsReadback(2, 4, 0, 8));
}

// An unlock of columns sends them alone and sets the top bits of them alone.
TEST_F(FrameImageTest, AnUnlockOfColumnsSendsAndFillsOnlyThem) {
  frame_.FrameDrawn();
  frame_.ImageForLock(2, 4, 2, 5);
  frame_.ReadBack(2, 2, 2, 3);
  frame_.Row(2)[3 * 4 + 3] = 0x00;
  frame_.Row(2)[6 * 4 + 3] = 0x00;  // outside the lock
  const FrameImage::Rect rect = frame_.Unlocked();
  EXPECT_EQ(rect.first, 2u);
  EXPECT_EQ(rect.count, 2u);
  EXPECT_EQ(rect.left, 2u);
  EXPECT_EQ(rect.width, 3u);
  EXPECT_EQ(frame_.Row(2)[3 * 4 + 3], 0xFF);
  EXPECT_EQ(frame_.Row(2)[6 * 4 + 3], 0x00);
  frame_.FrameCleared(0xFF102030u);  // a cleared frame compares only the lock's columns
  frame_.ImageForLock(0, 6, 4, 8);
  Poke(2, 1, 0x11);
  Poke(5, 1, 0x12);
  const FrameImage::Rect cleared = frame_.Unlocked();
  EXPECT_EQ(cleared.left, 5u);
  EXPECT_EQ(cleared.width, 1u);
}

// In the layouts an unlock converts on their way to the GPU, pixels read
// back go back only where the lock changed them: the frame is 8 pixels wide,
// rows 1 to 4 are locked and read back in columns 2 to 6, and the lock writes
// two pixels (none where x0 is 8).
TEST(FrameImageConvertedTest, AnUnlockSendsOnlyTheReadPixelsTheLockChanged) {
  struct Case {
    uint32_t x0, y0, x1, y1;
    FrameImage::Rect sent;
  };
  const Case cases[] = {
      {8, 0, 8, 0, {0, 0, 0, 0}},
      {2, 1, 2, 1, {1, 1, 2, 1}} /* the lock's first column */,
      {6, 4, 6, 4, {4, 1, 6, 1}} /* its last */,
      {3, 2, 5, 3, {2, 2, 3, 3}},
      {6, 1, 2, 4, {1, 4, 2, 5}},
      {7, 2, 1, 3, {0, 0, 0, 0}} /* one past either side: not the lock's */,
  };
  for (const uint32_t format : {kFormatR5G6B5, kFormatX1R5G5B5, kFormatR8G8B8}) {
    const uint32_t bytes = ColourBytes(format);
    for (const Case& c : cases) {
      FrameImage frame;
      frame.Reset(format, 8, 6);
      frame.FrameDrawn();
      frame.ImageForLock(1, 5, 2, 7);
      for (uint32_t y = 1; y < 5; ++y) std::memset(frame.Row(y), 0xFF, 8 * bytes);  // what the GPU gave
      frame.ReadBack(1, 4, 2, 5);
      if (c.x0 < 8) frame.Row(c.y0)[c.x0 * bytes] = 0x12;
      if (c.x0 < 8) frame.Row(c.y1)[c.x1 * bytes] = 0x34;
      const FrameImage::Rect sent = frame.Unlocked();
      const auto trace = ::testing::Message() << format << ": " << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
      EXPECT_EQ(sent.count, c.sent.count) << trace;
      if (c.sent.count == 0) continue;
      EXPECT_EQ(sent.first, c.sent.first) << trace;
      EXPECT_EQ(sent.left, c.sent.left) << trace;
      EXPECT_EQ(sent.width, c.sent.width) << trace;
      // Nothing drawn since: the same lock finds what was sent and sends nothing.
      frame.ImageForLock(1, 5, 2, 7);
      EXPECT_FALSE(frame.NeedsReadback(1, 5, 2, 7));
      EXPECT_EQ(frame.Unlocked().count, 0u) << trace;
    }
  }
}

// A cleared row that a lock writes becomes known whole: a later lock of it
// in the same frame sends only what changes again.
TEST(FrameImageConvertedTest, ACleanRowSentOnceIsComparedWithWhatWasSent) {
  FrameImage frame;
  frame.Reset(kFormatR5G6B5, 8, 6);
  frame.FrameCleared(0xFF102030u);
  frame.ImageForLock(0, 6, 0, 8);
  frame.Row(2)[2] = 0x12;
  ASSERT_EQ(frame.Unlocked().width, 1u);
  frame.ImageForLock(2, 3, 4, 8);
  EXPECT_EQ(frame.Unlocked().count, 0u) << "the row holds what the frame does";
  frame.ImageForLock(2, 3, 0, 8);
  frame.Row(2)[14] = 0x34;
  const FrameImage::Rect sent = frame.Unlocked();
  EXPECT_EQ(sent.left, 7u);
  EXPECT_EQ(sent.width, 1u);
}

TEST_F(FrameImageTest, AClearedFrameLocksAsTheColourPackedInItsLayout) {
  struct Case {
    uint32_t format;
    uint32_t bytes;
  };
  const uint32_t colour = 0x80F08010u;
  for (const Case c : {Case{kFormatX8R8G8B8, 4}, Case{kFormatR5G6B5, 2}, Case{kFormatX1R5G5B5, 2},
                       Case{kFormatR8G8B8, 3}}) {
    FrameImage frame;
    frame.Reset(c.format, 5, 2);
    frame.FrameCleared(colour);
    frame.ImageForLock();
    uint8_t expected[4];
    PackPixels(c.format, reinterpret_cast<const uint8_t*>(&colour), expected, 1);
    EXPECT_EQ(frame.Pitch(), 5u * c.bytes);
    EXPECT_EQ(std::memcmp(frame.Row(1) + 4 * c.bytes, expected, c.bytes), 0) << c.format;
  }
}

// Every 16-bit value survives an unpack and a pack; the 8-bit channels a
// pack keeps are their top bits.
TEST(GlPixelsTest, SixteenBitLayoutsRoundTripEveryValue) {
  for (const uint32_t format : {kFormatR5G6B5, kFormatX1R5G5B5, kFormatA1R5G5B5, kFormatA4R4G4B4}) {
    for (uint32_t value = 0; value < 0x10000; ++value) {
      const auto packed = static_cast<uint16_t>(format == kFormatX1R5G5B5 ? value | 0x8000 : value);
      uint8_t bgra[4], back[2];
      UnpackPixels(format, reinterpret_cast<const uint8_t*>(&packed), bgra, 1);
      PackPixels(format, bgra, back, 1);
      uint16_t result;
      std::memcpy(&result, back, 2);
      ASSERT_EQ(result, packed) << format << " " << value;
    }
  }
  const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  uint16_t packed;
  PackPixels(kFormatR5G6B5, white, reinterpret_cast<uint8_t*>(&packed), 1);
  EXPECT_EQ(packed, 0xFFFF);
}

TEST(GlPixelsTest, OpaqueLayoutsUnpackWithFullAlpha) {
  const uint8_t x8[4] = {1, 2, 3, 0x00};
  uint8_t bgra[4];
  UnpackPixels(kFormatX8R8G8B8, x8, bgra, 1);
  EXPECT_EQ(bgra[3], 0xFF);
  EXPECT_EQ(bgra[2], 3);
  UnpackPixels(kFormatA8R8G8B8, x8, bgra, 1);
  EXPECT_EQ(bgra[3], 0x00);
}

// Pixels go through in blocks (eight at a time into 16 bits, then sixteen):
// a run at a block's size, one short and one past it gives what converting
// them one by one does.
TEST(GlPixelsTest, RunsConvertAsSinglePixelsDo) {
  for (const uint32_t format : {kFormatR5G6B5, kFormatX1R5G5B5, kFormatA4R4G4B4, kFormatA8R3G3B2, kFormatX8R8G8B8}) {
    for (const size_t count : {size_t{7}, size_t{8}, size_t{9}, size_t{15}, size_t{16}, size_t{17}, size_t{33}}) {
      std::vector<uint8_t> bgra(count * 4), packed(count * 4), one(4), whole(count * 4);
      for (size_t i = 0; i < bgra.size(); ++i) bgra[i] = static_cast<uint8_t>(i * 37 + 11);
      const size_t bytes = ColourBytes(format);
      PackPixels(format, bgra.data(), packed.data(), count);
      UnpackPixels(format, packed.data(), whole.data(), count);
      for (size_t i = 0; i < count; ++i) {
        uint8_t single[4];
        PackPixels(format, &bgra[i * 4], single, 1);
        ASSERT_EQ(std::memcmp(single, &packed[i * bytes], bytes), 0) << format << " pixel " << i << " of " << count;
        UnpackPixels(format, single, one.data(), 1);
        ASSERT_EQ(std::memcmp(one.data(), &whole[i * 4], 4), 0) << format << " pixel " << i << " of " << count;
      }
    }
  }
}

}  // namespace
