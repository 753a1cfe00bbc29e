// Screenshots, the movie recorder and the clipped surface copy.
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "RasterizerTestSupport.h"
#include "framework/ByteReader.h"
#include "framework/WorldServices.h"
#include "render/AviWriter.h"
#include "render/MovieRecorder.h"
#include "render/SurfaceBlit.h"
#include "support/TempDir.h"

using namespace platform::gfx;
using rasterizer_test::RasterizerFixture;

namespace {

// A file that does not exist reads as empty, so tests compare the size or search for a code before
// using an offset.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A 32-bit surface record over `pixels`, each pixel its own column + 1000 x row.
struct TestSurface {
  // The record points into this object's own pixel vector, so it is good only while the object
  // lives and the vector keeps its size. Bit count and bytes per pixel are separate so that a
  // 24-bit surface can be packed in 3 bytes or padded to 4.
  TestSurface(uint32_t width, uint32_t height, uint32_t bitCount = 32, uint32_t bytesPerPixel = 4)
      : pixels(static_cast<size_t>(width) * height * bytesPerPixel, 0) {
    info.bits = pixels.data();
    info.width = width;
    info.height = height;
    info.pitch = width * bytesPerPixel;
    info.bitCount = bitCount;
    info.bytesPerPixel = bytesPerPixel;
  }
  // Writes whole 32-bit words, so it is for surfaces of 4 bytes per pixel only, as is At.
  void Number() {
    auto* words = reinterpret_cast<uint32_t*>(pixels.data());
    for (uint32_t y = 0; y < info.height; ++y) {
      for (uint32_t x = 0; x < info.width; ++x) words[y * info.width + x] = x + 1000 * y;
    }
  }
  uint32_t At(uint32_t x, uint32_t y) const { return reinterpret_cast<const uint32_t*>(pixels.data())[y * info.width + x]; }
  std::vector<uint8_t> pixels;
  LockedSurfaceInfo info;
};

TEST(SurfaceBlitTest, ClipsAgainstBothSurfaces) {
  struct Case {
    const char* name;
    int dstX, dstY, width, height, srcX, srcY;
    uint32_t probeX, probeY, expected;  // destination pixel and the source value it holds
    uint32_t untouchedX, untouchedY;
  };
  // The first case loses 5 columns on the left, so column 0 shows source column 5 and the copy
  // ends before column 27. The second keeps 10 of 32 columns, so column 99 shows source column 9
  // in row 3, which is 3009. The third has source rows 30 to 39 left, so row 9 shows row 39, which
  // is 39000, and row 10 stays empty.
  const Case cases[] = {
      {"cursor left of the screen", -5, 10, 32, 32, 0, 0, 0, 10, 5, 27, 10},
      {"past the right edge of the destination", 90, 0, 32, 4, 0, 0, 99, 3, 9 + 3000, 0, 4},
      {"past the bottom of the source", 0, 0, 4, 100, 0, 30, 0, 9, 39000, 0, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The destination starts as zeroes, which is what marks a pixel as untouched.
    TestSurface dst(100, 50), src(40, 40);
    src.Number();
    ASSERT_TRUE(BlitSurfaceRect(&dst.info, c.dstX, c.dstY, c.width, c.height, &src.info, c.srcX, c.srcY));
    EXPECT_EQ(dst.At(c.probeX, c.probeY), c.expected);
    EXPECT_EQ(dst.At(c.untouchedX, c.untouchedY), 0u);
  }
}

TEST(SurfaceBlitTest, RefusesMismatchedLayoutsAndMissingBits) {
  // The pairs agree in one measure and differ in the other: 16 and 15 bits both take 2 bytes,
  // while the two 24-bit surfaces take 3 and 4 bytes. Both measures have to match.
  TestSurface s16(8, 8, 16, 2), s15(8, 8, 15, 2), packed24(8, 8, 24, 3), padded24(8, 8, 24, 4);
  EXPECT_FALSE(BlitSurfaceRect(&s16.info, 0, 0, 4, 4, &s15.info, 0, 0));
  EXPECT_FALSE(BlitSurfaceRect(&padded24.info, 0, 0, 8, 8, &packed24.info, 0, 0));
  EXPECT_FALSE(BlitSurfaceRect(nullptr, 0, 0, 4, 4, &s16.info, 0, 0));
  s15.info.bits = nullptr;
  EXPECT_FALSE(BlitSurfaceRect(&s16.info, 0, 0, 4, 4, &s15.info, 0, 0));
  EXPECT_TRUE(BlitSurfaceRect(&s16.info, 20, 20, 4, 4, &s16.info, 0, 0)) << "nothing left is still a success";
}

class ScreenshotTest : public RasterizerFixture {
 protected:
  testing_support::TempDir folder;
};

TEST_F(ScreenshotTest, PresentWritesThePendingScreenshotOnce) {
  testing_support::ScopedWorkingDirectory inFolder(folder.Path());
  ASSERT_TRUE(Start());
  NullSurface& back = Device().BackBuffer();
  const uint32_t width = back.Desc().width, height = back.Desc().height;
  back.pixels[0] = 0x1F;  // the top-left pixel's blue byte; the top row comes last in the file
  Rasterizer().SetScreenshotFileName("captures/first.BMP");
  // Only one name is held: the second replaces the first before anything is saved.
  Rasterizer().SetScreenshotFileName("captures/Scr00001.BMP");
  Rasterizer().Present();
  // Present clears the name once it has been used, so the next Present finds nothing to save.
  EXPECT_EQ(Rasterizer().GetScreenshotFileName(), nullptr);
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "captures/first.BMP")) << "a replaced name is not saved";
  const std::vector<uint8_t> file = ReadAll(folder.Path() / "captures/Scr00001.BMP");
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes, stored as 16.
  const uint32_t rowBytes = (width * 3 + 3) & ~3u;
  // 54 is the 14-byte file header plus the 40-byte info header.
  ASSERT_EQ(file.size(), 54u + rowBytes * height);
  ByteReader in(file.data(), file.size());
  // The letters "BM" read as a little-endian 16-bit number.
  EXPECT_EQ(in.U16(), 0x4D42u);
  in.Seek(18);
  EXPECT_EQ(in.I32(), static_cast<int32_t>(width));
  // A positive height means that the rows are stored from the bottom up.
  EXPECT_EQ(in.I32(), static_cast<int32_t>(height));
  in.Seek(28);
  EXPECT_EQ(in.U16(), 24u);
  // The top row of the screen is the last one stored, so its first byte lies height - 1 rows
  // behind the headers.
  const size_t topLeft = 54 + static_cast<size_t>(rowBytes) * (height - 1);
  EXPECT_EQ(file[topLeft], 0x1F);
  Rasterizer().Present();
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "captures/first.BMP"));
}

TEST_F(ScreenshotTest, NameLeavingTheGameFolderIsNotWritten) {
  testing_support::ScopedWorkingDirectory inFolder(folder.Path());
  ASSERT_TRUE(Start());
  Rasterizer().SetScreenshotFileName("../outside.BMP");
  Rasterizer().Present();
  EXPECT_FALSE(std::filesystem::exists(folder.Path().parent_path() / "outside.BMP"));
}

// Builds a frame of 24 bytes, 4 pixels by 2 rows of 3 bytes, in which all bytes are `value`. The
// negative height marks the rows as top-down. The frame points into `rows`, which must outlive it
// and is overwritten by the next call.
DibSectionInfo Frame(std::vector<uint8_t>& rows, uint8_t value) {
  rows.assign(4 * 2 * 3, value);
  DibSectionInfo frame;
  frame.width = 4;
  frame.height = -2;
  frame.bitCount = 24;
  frame.bits = rows.data();
  frame.imageSize = static_cast<uint32_t>(rows.size());
  return frame;
}

TEST(MovieRecorderTest, FramesGoToOneClosedFileWithAnIndex) {
  testing_support::TempDir folder;
  testing_support::ScopedWorkingDirectory inFolder(folder.Path());
  std::vector<uint8_t> rows;
  EXPECT_FALSE(RecordMovieFrame("captures/movie.avi", 0, Frame(rows, 1))) << "no rate, no recording";
  EXPECT_FALSE(IsMovieRecording());
  ASSERT_TRUE(RecordMovieFrame("captures/movie.avi", 25, Frame(rows, 1)));
  // While a recording is open the file name of a later call is not used; the frame joins
  // movie.avi.
  ASSERT_TRUE(RecordMovieFrame("captures/other.avi", 25, Frame(rows, 2))) << "appends to the open recording";
  CloseMovieRecording();
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "captures/other.avi"));

  const std::vector<uint8_t> file = ReadAll(folder.Path() / "captures/movie.avi");
  ByteReader in(file.data(), file.size());
  EXPECT_EQ(in.FixedString(4, false), "RIFF");
  // The RIFF size leaves out the 8 bytes of the code and the size itself.
  EXPECT_EQ(in.U32(), file.size() - 8);
  EXPECT_EQ(in.FixedString(4, false), "AVI ");
  in.Seek(48);
  EXPECT_EQ(in.U32(), 2u) << "total frames";
  in.Seek(64);
  EXPECT_EQ(in.U32(), 4u);
  EXPECT_EQ(in.U32(), 2u) << "height made positive";
  in.Seek(128);
  // Integer division: 1000005 / 25 is 40000, and the rate of 1000000 over that scale gives back 25
  // frames a second.
  EXPECT_EQ(in.U32(), 1000005u / 25u) << "scale";
  EXPECT_EQ(in.U32(), 1000000u) << "rate";
  const std::string text(file.begin(), file.end());
  // Searched from the end, because the index comes after the frames.
  const size_t index = text.rfind("idx1");
  ASSERT_NE(index, std::string::npos);
  in.Seek(index + 4);
  // An index entry is 16 bytes, so two frames give 32.
  EXPECT_EQ(in.U32(), 32u) << "two index entries";
  const size_t movi = text.find("00db") - 4;  // frames start right behind the "movi" code
  // Skips the index's code and size (8), the first entry (16), then the code and flags of the
  // second (8) to reach its offset. That offset counts from the "movi" code, not from the start of
  // the file.
  in.Seek(index + 8 + 16 + 8);
  const uint32_t secondOffset = in.U32();
  EXPECT_EQ(text.substr(movi + secondOffset, 4), "00db");
  EXPECT_EQ(file[movi + secondOffset + 8], 2) << "the second frame's bytes";
}

TEST(AviWriterTest, CloseWithoutFileIsRefused) {
  CAviWriter writer;
  EXPECT_FALSE(writer.Close());
  EXPECT_FALSE(writer.WriteFrame("x", 1));
}

TEST_F(ScreenshotTest, RefusedRenderTargetLeavesTheCurrentOneRecorded) {
  ASSERT_TRUE(Start());
  CDirect3DDisplay& display = *Rasterizer().GetDisplay();
  const SurfacePtr screen = display.GetCurrentTarget();
  // The width of 16 is a marker: if it turned up as the current viewport, the refused set would
  // have been recorded before the device answered.
  RenderTargetSet refused;  // no target surface: the device says no
  refused.viewport.width = 16;
  EXPECT_FALSE(display.SetRenderTargetSurfaces(refused));
  EXPECT_EQ(display.GetCurrentTarget(), screen);
  EXPECT_NE(display.GetCurrentViewport().width, 16u);
}

}  // namespace

namespace {

// A locked 2 x 2 frame: top row red, bottom row blue, in the given layout.
std::vector<uint8_t> TwoRowFrame(uint32_t bitsPerPixel, uint32_t greenMask, CpuSurface& frame) {
  const uint32_t bytes = bitsPerPixel / 8;
  std::vector<uint8_t> pixels(size_t{4} * bytes, 0);
  // In 16 bits the green mask tells the layouts apart: 0x3E0 is 5-5-5 with red at 0x7C00,
  // otherwise red is 0xF800.
  const uint32_t red = bitsPerPixel == 16 ? (greenMask == 0x3E0u ? 0x7C00u : 0xF800u) : 0xFF0000u;
  for (uint32_t x = 0; x < 2; ++x) {
    // Copies just the low bytes of the value, so the same colour constant serves 24-bit and 32-bit
    // pixels.
    std::memcpy(&pixels[x * bytes], &red, bytes);
    const uint32_t blue = bitsPerPixel == 16 ? 0x1Fu : 0xFFu;
    std::memcpy(&pixels[(2 + x) * bytes], &blue, bytes);
  }
  // Returning the vector keeps its buffer, so this pointer stays good for as long as the caller
  // holds the result.
  frame.bits = pixels.data();
  frame.width = 2;
  frame.height = 2;
  frame.pitch = 2 * bytes;
  frame.bitsPerPixel = bitsPerPixel;
  frame.greenMask = greenMask;
  return pixels;
}

// Every layout the back buffer comes in is stored as 32-bit rows, bottom row
// first: the first stored pixel is the blue bottom-left one.
TEST(MovieRecorderTest, LockedFramesOfEveryDepthAreStoredBottomRowFirstIn32Bits) {
  // The 8-bit case has to be refused; the two 16-bit cases differ only in their green mask.
  const struct {
    uint32_t bits, greenMask;
    bool recorded;
  } kCases[] = {{32, 0, true}, {24, 0, true}, {16, 0x7E0u, true}, {16, 0x3E0u, true}, {8, 0, false}};
  for (const auto& c : kCases) {
    // A new folder per case, so the file read back cannot be left over from the case before.
    testing_support::TempDir folder;
    testing_support::ScopedWorkingDirectory inFolder(folder.Path());
    CpuSurface frame;
    std::vector<uint8_t> pixels = TwoRowFrame(c.bits, c.greenMask, frame);
    EXPECT_EQ(RecordMovieSurface("captures/movie.avi", 25, frame), c.recorded) << c.bits;
    CloseMovieRecording();
    if (!c.recorded) continue;
    const std::vector<uint8_t> file = ReadAll(folder.Path() / "captures/movie.avi");
    const std::string text(file.begin(), file.end());
    // The pixels start 8 bytes behind the frame's code, after the code and the size.
    const size_t data = text.find("00db") + 8;
    ASSERT_LT(data + 16, file.size());
    // A 5-bit channel at its top reads 0xF8 in eight bits.
    EXPECT_GE(file[data + 0], 0xF8) << c.bits << " blue of the bottom row first";
    EXPECT_EQ(file[data + 2], 0x00) << c.bits;
    // A stored row is 2 pixels of 4 bytes, so offset 8 starts the second row, the top one, and
    // byte 2 of a pixel is red.
    EXPECT_GE(file[data + 8 + 2], 0xF8) << c.bits << " red of the top row last";
    EXPECT_EQ(file[data + 8 + 0], 0x00) << c.bits;
  }
  CpuSurface empty;
  EXPECT_FALSE(RecordMovieSurface("captures/movie.avi", 25, empty));
}

}  // namespace
