// The game's mouse cursor: shapes and visibility, drawing through the saved and
// composed off-screen images, even rectangles, clipping at the frame's edges,
// surface reuse and remaking on a format change, the world's draw path and the
// sample cursor file.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "framework/WorldFakes.h"
#include "platform/DebugSink.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
#include "tools/ArtSetWriter.h"
#include "tools/ImageWriter.h"
#include "tools/SampleCursor.h"
#include "ui/MouseCursor.h"
#include "ui/image/ArtSet.h"
#include "ui/image/ArtSprite.h"

namespace {

using world_test::FakeInput;
using world_test::FakeRasterizer;
using world_test::FakeRenderContext;

// Full red in 5-5-5. It differs from kBackground, so a drawn pixel can be told from an untouched
// one.
constexpr uint16_t kRed = 31 << 10;
constexpr uint16_t kBackground = 0x0123;

// An opaque picture of kRed, placed at (x, y) relative to the sprite.
ArtSetWriterImage Block(int width, int height, int x, int y) {
  ArtSetWriterImage image;
  // The used rectangle is inclusive, left, top, right, bottom, hence the -1: a 31 x 20 block has
  // 0, 0, 30, 19.
  image.used[0] = 0, image.used[1] = 0, image.used[2] = width - 1, image.used[3] = height - 1;
  image.x = x;
  image.y = y;
  // Each pixel holds palette index 1, kRed; index 0 is in the palette but not in the picture.
  image.qm = WriteQmRaw(width, height, {0, kRed}, std::vector<uint8_t>(static_cast<size_t>(width * height), 1), 15);
  return image;
}

ArtSetWriterFrame FrameOf(ArtSetWriterImage image) {
  ArtSetWriterFrame frame;
  frame.images.push_back(std::move(image));
  return frame;
}

// Frame 0 empty (hidden), frame 1 a 31 x 20 block placed at (-2, -3), frame 2
// an 8 x 8 block at the hot spot.
std::vector<uint8_t> CursorSet() {
  // The position in this list is the shape number passed to SetShape, so the empty frame must stay
  // first for shape 0 to hide the cursor.
  return WriteArtSet({ArtSetWriterEntry{
      "MouseCursor", {ArtSetWriterFrame{}, FrameOf(Block(31, 20, -2, -3)), FrameOf(Block(8, 8, 0, 0))}}});
}

// A frame buffer in a vector, filled with kBackground for 2-byte depths.
struct Frame {
  Frame(uint32_t width, uint32_t height, uint32_t bitsPerPixel, uint32_t greenMask) {
    const uint32_t bytes = bitsPerPixel == 32 ? 4 : 2;
    surface.width = width;
    surface.height = height;
    // Eight spare bytes end each row, so drawing code that steps by width instead of pitch lands
    // on the wrong pixels.
    surface.pitch = width * bytes + 8;
    surface.bitsPerPixel = bitsPerPixel;
    surface.greenMask = greenMask;
    pixels.resize(static_cast<size_t>(surface.pitch) * height);
    // Set writes two bytes, so in a 32-bit frame only the low half of each pixel gets kBackground
    // and the rest stays zero.
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) Set(x, y, kBackground);
    // Taken after the resize, which may move the storage. The surface points into this object's
    // own vector, so a Frame is passed by reference: a copy's surface would still point at the
    // first one's pixels.
    surface.bits = pixels.data();
  }
  uint8_t* At(uint32_t x, uint32_t y) { return pixels.data() + y * surface.pitch + x * (surface.bitsPerPixel == 32 ? 4 : 2); }
  uint16_t Get(uint32_t x, uint32_t y) {
    uint16_t v;
    std::memcpy(&v, At(x, y), 2);
    return v;
  }
  void Set(uint32_t x, uint32_t y, uint16_t v) { std::memcpy(At(x, y), &v, 2); }
  // Pixels other than kBackground inside the rectangle (inclusive) and outside it.
  std::pair<int, int> Changed(int left, int top, int right, int bottom) {
    std::pair<int, int> counts{0, 0};
    for (uint32_t y = 0; y < surface.height; ++y) {
      for (uint32_t x = 0; x < surface.width; ++x) {
        // Only a difference from kBackground counts as a change, so something drawn in that very
        // colour would go unnoticed. The comparison reads 16 bits, which suits the 2-byte depths.
        if (Get(x, y) == kBackground) continue;
        const bool inside = static_cast<int>(x) >= left && static_cast<int>(x) <= right && static_cast<int>(y) >= top &&
                            static_cast<int>(y) <= bottom;
        ++(inside ? counts.first : counts.second);
      }
    }
    return counts;
  }
  std::vector<uint8_t> pixels;
  CpuSurface surface;
};

class MouseCursorTest : public ::testing::Test {
 protected:
  // The working directory moves into the temporary folder, which lets the tests open "cursor.bin"
  // by its bare name.
  MouseCursorTest() : cwd_(dir_.Path()) {
    SetArtDisplayDepth(15);
    // Written before the test body runs. A test that needs other content overwrites the file
    // before it calls MakeCursor, since the cursor is built from the file there.
    EXPECT_TRUE(WriteFileBytes((dir_.Path() / "cursor.bin").string(), CursorSet()));
  }
  std::unique_ptr<CMouseCursor> MakeCursor(int shape) {
    auto cursor = std::make_unique<CMouseCursor>("cursor.bin", &input_);
    cursor->SetShape(shape);
    return cursor;
  }
  // Draws into a surface that counts as locked already, so no render context is needed. Draw takes
  // the pointer by reference, hence the local variable. The saved-pixels count is cleared first,
  // so a later GetPixelsSaved tells of this draw alone.
  void DrawAt(CMouseCursor& cursor, Frame& frame, int x, int y) {
    input_.cursorX = x;
    input_.cursorY = y;
    CpuSurface* locked = &frame.surface;
    cursor.ClearPixelsSaved();
    cursor.Draw(nullptr, locked);
  }

  // Order matters: cwd_ is built from dir_, and members are destroyed in reverse, so the working
  // directory is released before the folder it points to.
  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_;
  FakeInput input_;
};

}  // namespace

TEST_F(MouseCursorTest, UnreadableFileOrMissingEntryGivesNoSprite) {
  // Three ways to end up without a sprite: a valid set whose only entry has another name, a file
  // of five bytes that is no art set, and "missing.bin", which is not created.
  ASSERT_TRUE(WriteFileBytes((dir_.Path() / "other.bin").string(),
                             WriteArtSet({ArtSetWriterEntry{"arrow", {FrameOf(Block(4, 4, 0, 0))}}})));
  ASSERT_TRUE(WriteFileBytes((dir_.Path() / "broken.bin").string(), {1, 2, 3, 4, 5}));
  for (const char* path : {"missing.bin", "other.bin", "broken.bin"}) {
    platform::DebugCapture capture;
    CMouseCursor cursor(path, &input_);
    EXPECT_EQ(cursor.GetSprite(), nullptr) << path;
    // Setting a shape without a sprite must be harmless: the cursor stays hidden, and drawing
    // neither touches the frame nor makes surfaces.
    cursor.SetShape(1);
    EXPECT_FALSE(cursor.IsVisible()) << path;
    Frame frame(64, 64, 15, 0x3E0);
    DrawAt(cursor, frame, 10, 10);
    EXPECT_EQ(frame.Changed(0, 0, 63, 63), std::make_pair(0, 0)) << path;
    EXPECT_FALSE(cursor.HasSurfaces());
  }
}

TEST_F(MouseCursorTest, ShapeSetsFramesAndClockAndZeroHides) {
  auto cursor = MakeCursor(0);
  ASSERT_NE(cursor->GetSprite(), nullptr) << "the entry is found ignoring case";
  EXPECT_FALSE(cursor->IsVisible());
  CArtSprite& sprite = *cursor->GetSprite();
  // Set to a value other than zero so that the 0.0 expected below shows that SetShape restarts the
  // clock.
  sprite.clock = 0.5f;
  cursor->SetShape(2);
  EXPECT_TRUE(cursor->IsVisible());
  EXPECT_EQ(sprite.frameIndex, 2);
  EXPECT_EQ(sprite.firstFrame, sprite.currentFrame);
  EXPECT_NE(sprite.currentFrame, nullptr);
  EXPECT_EQ(sprite.clock, 0.0f);
  cursor->SetShape(0);
  EXPECT_FALSE(cursor->IsVisible());
}

TEST_F(MouseCursorTest, DrawsTheFrameThroughAnEvenRectangle) {
  auto cursor = MakeCursor(1);
  Frame frame(200, 150, 15, 0x3E0);
  DrawAt(*cursor, frame, 100, 50);
  // 31 x 20 at (98, 47): the rectangle grows to 32 columns, keeps 20 rows.
  const DibRect& rect = cursor->GetCursorRect();
  EXPECT_EQ(rect.left, 98);
  EXPECT_EQ(rect.top, 47);
  EXPECT_EQ(rect.right, 129);
  EXPECT_EQ(rect.bottom, 66);
  ASSERT_TRUE(cursor->HasSurfaces());
  EXPECT_EQ(cursor->GetSavedSurface().width, 32u);
  EXPECT_EQ(cursor->GetSavedSurface().height, 20u);
  EXPECT_EQ(cursor->GetCompositionSurface().width, 32u);
  EXPECT_EQ(cursor->GetPixelsSaved(), 1);
  EXPECT_EQ(frame.Get(98, 47), kRed);
  EXPECT_EQ(frame.Get(128, 66), kRed);
  EXPECT_EQ(frame.Get(129, 50), kBackground) << "the padding column shows the saved pixels";
  EXPECT_EQ(frame.Changed(98, 47, 128, 66), std::make_pair(31 * 20, 0));
  const CpuSurface& saved = cursor->GetSavedSurface();
  uint16_t under;
  // Reads column 7, row 5 of the saved image, which is screen pixel (98 + 7, 47 + 5) = (105, 52).
  // The frame is red there now, so kBackground can only come from a copy taken before the drawing.
  std::memcpy(&under, saved.bits + 5 * saved.pitch + 2 * 7, 2);
  EXPECT_EQ(under, kBackground) << "the pixels under the cursor were saved";
}

TEST_F(MouseCursorTest, SurfacesAreKeptUntilSizeOrFormatChanges) {
  auto cursor = MakeCursor(1);
  Frame frame15(100, 100, 15, 0x3E0);
  DrawAt(*cursor, frame15, 10, 10);
  const uint8_t* first = cursor->GetSavedSurface().bits;
  // The move changes the position but not the 32 x 20 size, so the same buffer must serve again.
  DrawAt(*cursor, frame15, 40, 30);
  EXPECT_EQ(cursor->GetSavedSurface().bits, first) << "same size and format: reused";

  cursor->SetShape(2);
  DrawAt(*cursor, frame15, 40, 30);
  EXPECT_EQ(cursor->GetSavedSurface().width, 8u) << "new size: remade";

  // The size stays 8 x 8 and a pixel still takes two bytes; only the depth and green mask differ.
  // A check on size alone would keep the old 5-5-5 surfaces.
  Frame frame16(100, 100, 16, 0x7E0);
  DrawAt(*cursor, frame16, 40, 30);
  EXPECT_EQ(cursor->GetSavedSurface().bitsPerPixel, 16u);
  EXPECT_EQ(cursor->GetSavedSurface().greenMask, 0x7E0u);

  Frame frame32(100, 100, 32, 0xFF00);
  DrawAt(*cursor, frame32, 40, 30);
  EXPECT_EQ(cursor->GetSavedSurface().bitsPerPixel, 32u);
  EXPECT_EQ(cursor->GetSavedSurface().pitch, 8u * 4u);
  EXPECT_EQ(cursor->GetCompositionSurface().bitsPerPixel, 32u);
  uint32_t drawn, beside;
  // The block covers columns 40 to 47 and rows 30 to 37, so (43, 33) is inside it and (48, 33) is
  // the first pixel to its right. They are compared with each other, which needs no exact 32-bit
  // colour.
  std::memcpy(&drawn, frame32.At(43, 33), 4);
  std::memcpy(&beside, frame32.At(48, 33), 4);
  EXPECT_NE(drawn, beside) << "the frame is drawn into the 32-bit buffer";
}

TEST_F(MouseCursorTest, ClipsAtTheFrameEdges) {
  auto cursor = MakeCursor(1);
  Frame frame(80, 60, 15, 0x3E0);
  DrawAt(*cursor, frame, 79, 59);  // the block covers (77, 56) .. (107, 75)
  // Only columns 77 to 79 and rows 56 to 59 are within the 80 x 60 frame, which leaves 3 x 4
  // pixels of the block.
  EXPECT_EQ(frame.Changed(77, 56, 79, 59), std::make_pair(3 * 4, 0));
  DrawAt(*cursor, frame, 0, 0);  // the block covers (-2, -3) .. (28, 16)
  EXPECT_EQ(frame.Get(0, 0), kRed);
  // Two columns and three rows are cut off, leaving 29 x 17. The 12 pixels outside are those of
  // the first draw: drawing at a new place does not erase the old picture.
  EXPECT_EQ(frame.Changed(0, 0, 28, 16), std::make_pair(29 * 17, 3 * 4));
}

TEST_F(MouseCursorTest, LocksTheBackBufferWhenNoneIsGiven) {
  auto cursor = MakeCursor(2);
  FakeRenderContext noRasterizer;
  CpuSurface* locked = nullptr;
  // With no rasterizer, or no context at all, there is nothing to lock: Draw returns and leaves
  // the caller's pointer null.
  cursor->Draw(&noRasterizer, locked);
  cursor->Draw(nullptr, locked);
  EXPECT_EQ(locked, nullptr);

  FakeRenderContext context;
  auto owned = std::make_unique<FakeRasterizer>();
  // Kept as a plain pointer because ownership moves to the context, which must outlive its use.
  FakeRasterizer* rasterizer = owned.get();
  context.AttachRasterizer(std::move(owned));
  input_.cursorX = 5;
  input_.cursorY = 6;
  cursor->Draw(&context, locked);
  EXPECT_EQ(rasterizer->locks, 1);
  EXPECT_EQ(locked, &rasterizer->image) << "the caller keeps the lock";
  uint16_t pixel;
  // The fake's rows are 1600 bytes apart at two bytes a pixel, so this is pixel (5, 6), the hot
  // spot and the block's top left corner.
  std::memcpy(&pixel, rasterizer->pixels.data() + 6 * 1600 + 2 * 5, 2);
  EXPECT_EQ(pixel, kRed);
  EXPECT_NE(cursor->GetLastDrawTime(), 0u);
}

// A lock of its own asks only for the rows the cursor covers, from the top
// edge of the frame on when it reaches above it.
TEST_F(MouseCursorTest, LocksOnlyTheRowsUnderTheCursor) {
  struct Case {
    int shape, x, y;
    // The first row locked and the number of rows. Shape 1 at y 4 starts at 4 - 3 = 1 and needs
    // all 20 rows. At y 2 it would start at -1, so one row is cut: first 0, count 19. At y 0 three
    // are cut, leaving 17.
    uint32_t first, count;
  };
  // Shape 1 is 31 x 20 drawn from 3 rows above the cursor, shape 2 8 x 8 from it.
  for (const Case c : {Case{2, 5, 6, 6, 8}, Case{1, 10, 4, 1, 20}, Case{1, 10, 3, 0, 20}, Case{1, 10, 2, 0, 19},
                       Case{1, 0, 0, 0, 17}}) {
    // Cursor and rasterizer are new for each case, so lockedRows cannot hold a value from the case
    // before.
    auto cursor = MakeCursor(c.shape);
    FakeRenderContext context;
    auto owned = std::make_unique<FakeRasterizer>();
    FakeRasterizer* rasterizer = owned.get();
    context.AttachRasterizer(std::move(owned));
    input_.cursorX = c.x;
    input_.cursorY = c.y;
    CpuSurface* locked = nullptr;
    cursor->Draw(&context, locked);
    EXPECT_EQ(rasterizer->lockedRows, std::make_pair(c.first, c.count)) << c.shape << " at " << c.x << ", " << c.y;
  }
}

TEST_F(MouseCursorTest, OversizedFrameIsRefused) {
  ArtSetWriterImage huge = Block(4, 4, 0, 0);
  // Columns 0 to 5000 are 5001, which grow to the even 5002 named in the message; rows 0 to 3 are
  // 4 already. The picture itself stays 4 x 4, only its declared rectangle is huge.
  huge.used[2] = 5000;
  huge.used[3] = 3;
  ASSERT_TRUE(WriteFileBytes((dir_.Path() / "cursor.bin").string(),
                             WriteArtSet({ArtSetWriterEntry{"mousecursor", {ArtSetWriterFrame{}, FrameOf(huge)}}})));
  auto cursor = MakeCursor(1);
  // The frame can be refused when the file is loaded or when it is drawn. In the first case there
  // is no sprite, and the checks on drawing would have nothing to act on.
  if (cursor->GetSprite() == nullptr) GTEST_SKIP() << "the art set refuses such a frame itself";
  platform::DebugCapture capture;
  Frame frame(64, 64, 15, 0x3E0);
  DrawAt(*cursor, frame, 0, 0);
  EXPECT_FALSE(cursor->HasSurfaces());
  EXPECT_TRUE(capture.Contains("CMouseCursor: cursor frame of 5002 x 4 pixels is too large\n")) << capture.Text();
  EXPECT_EQ(frame.Changed(0, 0, 63, 63), std::make_pair(0, 0));
}

TEST_F(MouseCursorTest, WorldDrawsOnlyAVisibleCursor) {
  std::filesystem::create_directories(dir_.Path() / "data/ui/global");
  // The world chooses the cursor's path itself, relative to the working directory, so the set must
  // be at this place before the world is made.
  ASSERT_TRUE(WriteFileBytes((dir_.Path() / "data/ui/global/mousecursor.bin").string(), CursorSet()));
  world_test::FakeMachine machine;
  CGameSettings settings{&machine};
  FakeInput* input = nullptr;
  FakeRasterizer* rasterizer = nullptr;
  CMouseCursor* cursor = nullptr;
  WorldServiceFactories services;
  // The factories hand ownership to the world and keep plain pointers for the checks. These are
  // valid only inside the block below, where the world lives.
  services.makeInput = [&](void*, void*) {
    auto made = std::make_unique<FakeInput>();
    input = made.get();
    return made;
  };
  services.makeRenderContext = [&]() {
    auto made = std::make_unique<FakeRenderContext>();
    auto r = std::make_unique<FakeRasterizer>();
    rasterizer = r.get();
    made->AttachRasterizer(std::move(r));
    return made;
  };
  services.makeCursor = [&](const std::string& path) {
    // No input is passed here, unlike in MakeCursor, so the position must come from the world's
    // input manager.
    auto made = std::make_unique<CMouseCursor>(path);
    cursor = made.get();
    return made;
  };
  {
    CGameWorld world(nullptr, nullptr, &settings, services);
    ASSERT_NE(cursor, nullptr);
    const auto pixelAt = [&](int x, int y) {
      uint16_t pixel;
      std::memcpy(&pixel, rasterizer->pixels.data() + y * 1600 + 2 * x, 2);
      return pixel;
    };
    input->cursorX = 300;
    input->cursorY = 200;
    world.Render(world.GetRenderContext(), 0.0f);
    EXPECT_FALSE(cursor->HasSurfaces()) << "shape 0 is hidden: nothing is drawn";
    // Zero is the fake buffer's untouched content, so this pixel shows that the hidden cursor was
    // skipped.
    EXPECT_EQ(pixelAt(300, 200), 0);

    cursor->SetShape(2);
    world.Render(world.GetRenderContext(), 0.0f);
    EXPECT_EQ(pixelAt(300, 200), kRed) << "drawn at the input manager's cursor";
    // The cursor leaves its lock to its caller, here the world. Equal counts and the null bits
    // show that no lock is left open after the frame.
    EXPECT_EQ(rasterizer->unlocks, rasterizer->locks) << "the world unlocks what the cursor locked";
    EXPECT_EQ(rasterizer->image.bits, nullptr);
    EXPECT_EQ(cursor->GetPixelsSaved(), 1);
  }
  // The settings object is local to this test, so no pointer to it may remain for the tests that
  // follow.
  SetSettings(nullptr);
}

TEST(MouseCursorSampleTest, GeneratedFileIsTheWritersArrowAndHand) {
  const std::string path = (testing_support::GameFolder() / "data/ui/global/mousecursor.bin").string();
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << path;
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> generated((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // Compared byte for byte, so a change to the sample writer needs the game folder's file to be
  // generated again.
  EXPECT_EQ(generated, WriteSampleCursorArtSet()) << "the content generator writes the cursor's own writer";

  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd(dir.Path());
  SetArtDisplayDepth(15);
  ASSERT_TRUE(WriteSampleCursorFile((dir.Path() / "cursor.bin").string()));
  FakeInput input;
  input.cursorX = 20;
  input.cursorY = 10;
  CMouseCursor cursor("cursor.bin", &input);
  EXPECT_FALSE(cursor.IsVisible());
  cursor.SetShape(1);
  ASSERT_TRUE(cursor.IsVisible());
  Frame frame(64, 64, 15, 0x3E0);
  CpuSurface* locked = &frame.surface;
  cursor.Draw(nullptr, locked);
  const DibRect& rect = cursor.GetCursorRect();
  EXPECT_EQ(rect.left, 20);
  EXPECT_EQ(rect.top, 10);
  EXPECT_EQ(rect.right - rect.left + 1, 12);
  EXPECT_EQ(rect.bottom - rect.top + 1, 20) << "19 rows grow to 20";
  EXPECT_EQ(frame.Get(20, 10), 0x0000) << "black tip at the hot spot";
  EXPECT_EQ(frame.Get(21, 12), 0x7FFF) << "white inside";
  // Column 31 is the last of the 12 columns from 20, so it lies inside the copied rectangle. It
  // keeps the background because transparent pixels show what was saved from the frame.
  EXPECT_EQ(frame.Get(31, 10), kBackground) << "transparent beside the tip";

  cursor.SetShape(2);
  ASSERT_TRUE(cursor.IsVisible()) << "the grabbing hand";
  // A fresh frame, because the arrow would remain in the old one and its black and white pixels
  // could pass for the hand's.
  Frame handFrame(64, 64, 15, 0x3E0);
  CpuSurface* handLocked = &handFrame.surface;
  cursor.Draw(nullptr, handLocked);
  EXPECT_EQ(cursor.GetCursorRect().right - cursor.GetCursorRect().left + 1, 16);
  EXPECT_EQ(handFrame.Get(20 + 8, 10 + 9), 0x7FFF) << "white in the fist";
  EXPECT_EQ(handFrame.Get(20, 10 + 8), 0x0000) << "black outline at the thumb";
}
