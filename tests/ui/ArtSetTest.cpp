// Art sets: loading (chunked and mapped), refusing corrupt files, sprite
// lookup, frames and animation, drawing and hit tests, and the reload after a
// display-depth change.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ImageFixtures.h"
#include "platform/DebugSink.h"
#include "platform/Random.h"
#include "support/TempDir.h"
#include "tools/ArtSetWriter.h"
#include "ui/image/ArtSet.h"
#include "ui/image/ArtSetLayout.h"

namespace {

// A 20 x 20 opaque picture of palette entry 1 (5-5-5 red).
std::vector<uint8_t> SquareQm() {
  return WriteQmRaw(20, 20, {0, static_cast<uint16_t>(31 << 10)}, std::vector<uint8_t>(400, 1), 15);
}

// The used rectangle is inclusive, so 0 to 19 covers all 20 columns and rows. x and y shift the
// picture from the sprite's own position.
ArtSetWriterImage Square(int x, int y) {
  ArtSetWriterImage image;
  image.used[0] = 0, image.used[1] = 0, image.used[2] = 19, image.used[3] = 19;
  image.x = x;
  image.y = y;
  image.qm = SquareQm();
  return image;
}

// A 4 x 1 picture: skip 2, then two opaque pixels.
ArtSetWriterImage Sparse() {
  // Only columns 2 and 3 hold pixels, which is what the pixel hit test relies on.
  ArtSetWriterImage image;
  image.used[0] = 2, image.used[2] = 3;
  image.qm = WriteQmCoded(4, 1, {0, 0x1F}, {{QmSkip(2), QmLiteral({1, 1})}});
  return image;
}

// The tests count on this order. In "button", frame 0 is hit by its box and has a picture at 3, 4;
// frame 1 is hit by its pixels; frame 2 has no picture at all.
std::vector<ArtSetWriterEntry> Entries() {
  ArtSetWriterFrame boxFrame;
  boxFrame.hitBox[0] = 0, boxFrame.hitBox[1] = 0, boxFrame.hitBox[2] = 9, boxFrame.hitBox[3] = 4;
  boxFrame.images.push_back(Square(3, 4));
  ArtSetWriterFrame pixelFrame;
  pixelFrame.hitMode = 1;
  pixelFrame.images.push_back(Sparse());
  ArtSetWriterFrame emptyFrame;
  return {ArtSetWriterEntry{"button", {boxFrame, pixelFrame, emptyFrame}}, ArtSetWriterEntry{"sparse", {pixelFrame}}};
}

class ArtSetTest : public ::testing::Test {
 protected:
  // The display depth is global state that some tests change, so it is set again before every
  // test. The blend tables are built here too, before anything is drawn.
  ArtSetTest() : cwd_(dir_.Path()) {
    BuildBlendTables();
    SetArtDisplayDepth(15);
    Write("art.bin", WriteArtSet(Entries()));
  }
  // The ASSERT sits in a void helper because it returns from the enclosing function, which a
  // constructor does not allow. A failure leaves only this helper; the caller goes on.
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_TRUE(WriteFileBytes((dir_.Path() / name).string(), bytes));
  }
  // Declared before cwd_, so the folder exists when the working directory moves into it and
  // outlives that move on the way out.
  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_;
};

}  // namespace

TEST_F(ArtSetTest, LoadsAndFindsEntriesIgnoringCase) {
  for (bool mapped : {false, true}) {
    CArtSet set;
    // The mapped load asks for ART.BIN while the fixture wrote art.bin, so the file name has to
    // match without regard to case, as the entry names do below.
    ASSERT_EQ(mapped ? set.LoadMapped("ART.BIN") : set.Load("art.bin"), 1);
    EXPECT_EQ(set.GetRemaining(), -1);
    EXPECT_EQ(set.EntryCount(), 2u);
    CArtSprite* sprite = set.CreateSprite("BUTTON");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->FrameCount(), 3);
    EXPECT_EQ(sprite->GetFrameWidth(), 20);
    EXPECT_EQ(sprite->GetArtX(), 3);
    // A mere prefix of an entry's name is no match.
    EXPECT_EQ(set.CreateSprite("butto"), nullptr);
    EXPECT_EQ(set.CreateSprite("nothing"), nullptr);
    set.Release();
    EXPECT_EQ(set.CreateSprite("button"), nullptr);
  }
}

TEST_F(ArtSetTest, ChunkedLoadingReportsProgress) {
  CArtSet set;
  ASSERT_EQ(set.Open("art.bin"), 1);
  EXPECT_EQ(set.GetRemaining(), 100);
  EXPECT_EQ(set.CreateSprite("button"), nullptr);  // not complete yet
  // Remaining starts at 100, passes through values in between and turns to -1 when loading is
  // complete. The loop below therefore waits for -1, not for 0, and sprites can be created only
  // after that.
  set.ReadChunk(100);
  EXPECT_GT(set.GetRemaining(), 0);
  EXPECT_LT(set.GetRemaining(), 100);
  while (set.GetRemaining() != -1) set.ReadChunk(100);
  EXPECT_NE(set.CreateSprite("sparse"), nullptr);
}

TEST_F(ArtSetTest, MissingAndOutsidePathsAreReported) {
  platform::DebugCapture capture;
  CArtSet set;
  EXPECT_EQ(set.Load("missing.bin"), 0);
  EXPECT_TRUE(capture.Contains("Error Loading Artset: missing.bin\n"));
  EXPECT_TRUE(capture.Contains("CurrentWorkingDirectory: "));
  // A path that climbs out of the working directory, an absolute path and a null path give 0 just
  // as a missing file does, and the set stays empty.
  EXPECT_EQ(set.Load("../art.bin"), 0);
  EXPECT_EQ(set.LoadMapped("/etc/passwd"), 0);
  EXPECT_EQ(set.Load(nullptr), 0);
  EXPECT_EQ(set.CreateRandomSprite(), nullptr);
}

TEST_F(ArtSetTest, CorruptFilesAreRefused) {
  const std::vector<uint8_t> good = WriteArtSet(Entries());
  platform::DebugCapture capture;
  // Cuts the file at every length from nothing to one byte short, so that each field and each
  // block of data is the one cut off at some point.
  for (size_t length = 0; length < good.size(); ++length) {
    Write("cut.bin", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<ptrdiff_t>(length)));
    CArtSet set;
    EXPECT_EQ(set.Load("cut.bin"), 0) << length;
  }
  // Works on a fresh copy, so each bad file differs from the good one in a single 32-bit value.
  // The memcpy allows any alignment; the four bytes at the given place must lie inside the file.
  const auto patched = [&](size_t at, uint32_t value) {
    std::vector<uint8_t> bytes = good;
    std::memcpy(bytes.data() + at, &value, 4);
    return bytes;
  };
  // Follows the stored offsets from the first entry to its first frame and first image. Each
  // offset counts from the start of the file.
  const uint32_t entry0 = ArtU32(good.data() + 88);
  const uint32_t frame0 = ArtU32(good.data() + entry0 + 68);
  const uint32_t image0 = ArtU32(good.data() + frame0 + 28);
  // The values include zero, the exact file size and 0xFFFFFFFF, which is -1 when read as signed,
  // so range checks that wrap or turn negative show up here. Both loaders have to refuse every
  // one.
  for (const auto& bytes : {patched(84, 1000), patched(88, 0xFFFFFF00u), patched(entry0 + 64, 0x7FFFFFFF),
                            patched(entry0 + 64, 0xFFFFFFFF), patched(frame0 + 20, 5000), patched(image0 + 24, 0),
                            patched(image0 + 24, static_cast<uint32_t>(good.size()))}) {
    Write("bad.bin", bytes);
    CArtSet set;
    EXPECT_EQ(set.Load("bad.bin"), 0);
    EXPECT_EQ(set.LoadMapped("bad.bin"), 0);
  }
  EXPECT_TRUE(capture.Contains("CArtSet: refused bad.bin"));
}

TEST_F(ArtSetTest, FramesWrapOrClamp) {
  CArtSet set;
  ASSERT_EQ(set.Load("art.bin"), 1);
  CArtSprite* sprite = set.CreateSprite("button");
  // Sprites loop unless told otherwise: with three frames, 3 wraps to 0 and -1 to 2. With looping
  // off the same requests stop at the last and the first frame.
  sprite->SetFrame(3);
  EXPECT_EQ(sprite->frameIndex, 0);
  sprite->SetFrame(-1);
  EXPECT_EQ(sprite->frameIndex, 2);
  EXPECT_EQ(sprite->GetFrameWidth(), 0);  // the empty frame
  sprite->looping = false;
  sprite->SetFrame(3);
  EXPECT_EQ(sprite->frameIndex, 2);
  sprite->SetFrame(-1);
  EXPECT_EQ(sprite->frameIndex, 0);
}

TEST_F(ArtSetTest, AnimationStepsByFrameTime) {
  CArtSet set;
  ASSERT_EQ(set.Load("art.bin"), 1);
  CArtSprite* sprite = set.CreateSprite("button");
  sprite->clock = 0.25f;
  sprite->speed = 2.0f;
  sprite->vx = 10.0f;
  sprite->ax = 1.0f;
  // The clock becomes 0.25 + 0.1 * 2 = 0.45, which is four steps of 0.1 with 0.05 left over.
  // Movement uses the velocity from before the acceleration: x gains 10 * 0.1 = 1.0, and only then
  // does vx grow to 10.1.
  sprite->Animate(0.1f);
  EXPECT_EQ(sprite->frameIndex, 4 % 3);  // four steps on a looping three-frame sprite
  EXPECT_NEAR(sprite->clock, 0.05f, 1e-5f);
  EXPECT_FLOAT_EQ(sprite->x, 1.0f);  // speed does not scale movement
  EXPECT_FLOAT_EQ(sprite->vx, 10.1f);
  sprite->SetFrame(0);
  sprite->clock = 0.0f;
  sprite->speed = 1.0f;
  // Going backwards, the clock is brought up by 0.1 a step until it is no longer negative: -0.15,
  // -0.05, 0.05.
  sprite->Animate(-0.15f);
  EXPECT_EQ(sprite->frameIndex, 1);  // two steps back: 0 -> 2 -> 1
  EXPECT_NEAR(sprite->clock, 0.05f, 1e-5f);
  // Unbounded clocks end.
  sprite->Animate(1e30f);
  // Subtracting 0.1 from 1e30 or from infinity changes nothing in a float, so counting the clock
  // down step by step would never finish. It has to come back finite.
  sprite->Animate(std::numeric_limits<float>::infinity());
  EXPECT_TRUE(std::isfinite(sprite->clock));
  sprite->animating = false;
  sprite->Animate(0.1f);
}

TEST_F(ArtSetTest, RandomSpritesAlternate) {
  platform::SeedRandom(1);
  CArtSet set;
  ASSERT_EQ(set.Load("art.bin"), 1);
  const uint8_t* last = nullptr;
  for (int i = 0; i < 6; ++i) {
    CArtSprite* sprite = set.CreateRandomSprite();
    ASSERT_NE(sprite, nullptr);
    // With two entries, never repeating the last one means strict alternation. The null start lets
    // the first pick pass.
    EXPECT_NE(sprite->Entry(), last);
    last = sprite->Entry();
  }
  Write("one.bin", WriteArtSet({Entries()[1]}));
  CArtSet one;
  ASSERT_EQ(one.Load("one.bin"), 1);
  // With a single entry there is nothing to alternate with, so the same one has to come back.
  EXPECT_EQ(one.CreateRandomSprite()->Entry(), one.CreateRandomSprite()->Entry());
}

TEST_F(ArtSetTest, DrawPlacesAndDoublesPictures) {
  CArtSet set;
  ASSERT_EQ(set.Load("art.bin"), 1);
  CArtSprite* sprite = set.CreateSprite("button");
  sprite->x = 1.7f;  // truncated
  TestSurface surface(64, 64, 15);
  ASSERT_EQ(sprite->Draw(&surface.desc, 2, 0, false), 1);
  EXPECT_EQ(surface.At16(6, 4), 31 << 10);  // 1 + 2 + 3
  EXPECT_EQ(surface.At16(5, 4), 0);
  // The far corner is 6 + 19 = 25 and 4 + 19 = 23.
  EXPECT_EQ(surface.At16(25, 23), 31 << 10);
  EXPECT_EQ(surface.At16(26, 23), 0);
  TestSurface doubled(64, 64, 15);
  ASSERT_EQ(sprite->Draw(&doubled.desc, 2, 0, true), 1);
  // Only the picture doubles, not its 3, 4 placement, so the corner stays and the far edge moves
  // to 6 + 39 = 45 and 4 + 39 = 43.
  EXPECT_EQ(doubled.At16(6, 4), 31 << 10);
  EXPECT_EQ(doubled.At16(45, 43), 31 << 10);  // 40 x 40 from the same corner
  EXPECT_EQ(doubled.At16(46, 43), 0);
  // Clip rectangle and 5-6-5 display depth.
  SetArtDisplayDepth(16);
  // The clip rectangle is inclusive: column 9 is still drawn and column 10 is not, although the
  // picture reaches column 25.
  sprite->clipRect = DibRect{0, 0, 9, 9};
  TestSurface s16(64, 64, 16);
  ASSERT_EQ(sprite->Draw(&s16.desc, 2, 0, false), 1);
  EXPECT_EQ(s16.At16(9, 9), 0xF800);
  EXPECT_EQ(s16.At16(10, 9), 0);
  sprite->visible = false;
  EXPECT_EQ(sprite->Draw(&s16.desc, 0, 0, false), 0);
}

// The bounding box of the pixels a draw changed in a zeroed surface.
DibRect ChangedPixels(const TestSurface& surface) {
  // Starts from the empty rectangle and adds one inclusive single-pixel rectangle at a time. It
  // reads 16-bit pixels and cannot see a drawn pixel whose value is 0, so the picture's colour
  // must not be zero.
  DibRect changed = NoDrawnRect();
  for (int y = 0; y < surface.height; ++y) {
    for (int x = 0; x < surface.width; ++x) {
      if (surface.At16(x, y) != 0) changed = UniteRects(changed, DibRect{x, y, x, y});
    }
  }
  return changed;
}

bool SameRect(const DibRect& a, const DibRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(ArtSetTest, DrawnRectIsWhereDrawWrites) {
  // Where the sprite is drawn from, whether doubled, and its clip rectangle.
  struct Case { const char* name; int x; bool doubled; DibRect clip; };
  // Drawn from 0 the picture covers columns 3 to 22 and rows 4 to 23. The clips end on its last
  // pixel, one before it, on its first pixel alone and just beyond it, where the result must be
  // the empty rectangle.
  const Case cases[] = {
      {"plain", 2, false, DibRect{0, 0, 1000000, 1000000}},
      {"doubled", 2, true, DibRect{0, 0, 1000000, 1000000}},
      {"clip at the last column", 0, false, DibRect{0, 0, 22, 23}},
      {"clip one before it", 0, false, DibRect{0, 0, 21, 22}},
      {"clip holding one pixel", 0, false, DibRect{3, 4, 3, 4}},
      {"clip one past the picture", 0, false, DibRect{23, 24, 40, 40}},
  };
  CArtSet set;
  ASSERT_EQ(set.Load("art.bin"), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CArtSprite* sprite = set.CreateSprite("button");
    sprite->clipRect = c.clip;
    TestSurface surface(64, 64, 15);
    sprite->Draw(&surface.desc, c.x, 0, c.doubled);
    // DrawnRect is given no surface and so cannot know its edges. The cases fit inside 64 x 64, or
    // the two rectangles would differ.
    const DibRect drawn = sprite->DrawnRect(c.x, 0, c.doubled);
    EXPECT_TRUE(SameRect(drawn, ChangedPixels(surface)))
        << drawn.left << "," << drawn.top << " " << drawn.right << "," << drawn.bottom;
  }
  CArtSprite* hidden = set.CreateSprite("button");
  hidden->visible = false;
  // Edges are inclusive, so an empty rectangle needs right below left; equal values would mean one
  // column.
  EXPECT_LT(hidden->DrawnRect(0, 0, false).right, hidden->DrawnRect(0, 0, false).left);
}

TEST_F(ArtSetTest, HitTestsByBoxOrPixels) {
  CArtSet set;
  ASSERT_EQ(set.Load("art.bin"), 1);
  CArtSprite* sprite = set.CreateSprite("button");
  sprite->x = 10.0f;
  // The box spans 10 + 0 to 10 + 9. The picture's own offset of 3 does not move it.
  EXPECT_TRUE(sprite->HitTest(19, 4));  // exactly on the box's right edge
  EXPECT_FALSE(sprite->HitTest(20, 4));
  EXPECT_FALSE(sprite->HitTest(9, 0));
  sprite->SetFrame(1);  // pixel mode
  // Less the sprite's 10, these are columns 1, 2 and 4 of the picture: skipped, opaque, and past
  // its width of 4.
  EXPECT_FALSE(sprite->HitTest(11, 0));
  EXPECT_TRUE(sprite->HitTest(12, 0));
  EXPECT_FALSE(sprite->HitTest(14, 0));
  sprite->SetFrame(2);
  EXPECT_FALSE(sprite->HitTest(10, 0));
  Write("nobox.bin", WriteArtSet({ArtSetWriterEntry{"x", {ArtSetWriterFrame{}}}}));
  CArtSet nobox;
  ASSERT_EQ(nobox.Load("nobox.bin"), 1);
  EXPECT_FALSE(nobox.CreateSprite("x")->HitTest(0, 0));
}

TEST_F(ArtSetTest, ReloadsAfterTheDisplayDepthChanges) {
  for (bool mapped : {false, true}) {
    SetArtDisplayDepth(16);
    CArtSet set;
    ASSERT_EQ(mapped ? set.LoadMapped("art.bin") : set.Load("art.bin"), 1);
    CArtSprite* sprite = set.CreateSprite("button");
    TestSurface s16(32, 32, 16);
    sprite->Draw(&s16.desc, 0, 0, false);  // converts the palette to 5-6-5 in the set's bytes
    // The sprite made before the reload is used again after it, so reloading has to keep it usable
    // and leave it on its frame.
    sprite->SetFrame(1);
    SetArtDisplayDepth(15);
    set.ReloadIfDeviceReset();
    EXPECT_EQ(sprite->frameIndex, 1);
    sprite->SetFrame(0);
    TestSurface s15(32, 32, 15);
    sprite->Draw(&s15.desc, 0, 0, false);
    EXPECT_EQ(s15.At16(3, 4), 31 << 10);  // fresh 5-5-5 bytes, not the relabelled 5-6-5 ones
    set.ReloadIfDeviceReset();  // same depth: nothing happens
  }
}

TEST_F(ArtSetTest, ExtremePlacementsDrawSafely) {
  // Placement, used rectangle, hit box and position all sit near the limits of their types, so a
  // plain 32-bit sum or difference of them would overflow, and 3e38 does not fit an int. The calls
  // must still return.
  ArtSetWriterImage image = Square(0x7FFFFFFF, -0x7FFFFFFF);
  image.used[0] = -0x7FFFFFFF;
  image.used[2] = 0x7FFFFFFF;
  ArtSetWriterFrame frame;
  frame.hitBox[0] = 0x7FFFFFF0;
  frame.hitBox[2] = 0x7FFFFFFF;
  frame.images = {image};
  Write("far.bin", WriteArtSet({ArtSetWriterEntry{"far", {frame}}}));
  CArtSet set;
  ASSERT_EQ(set.Load("far.bin"), 1);
  CArtSprite* sprite = set.CreateSprite("far");
  sprite->x = 3e38f;
  TestSurface surface(16, 16, 16);
  EXPECT_EQ(sprite->Draw(&surface.desc, 0x7FFFFFFF, 0, true), 1);
  EXPECT_EQ(sprite->DrawClipped(&surface.desc), 1);
  EXPECT_FALSE(sprite->HitTest(0, 0));
  sprite->GetScreenRect();
}
