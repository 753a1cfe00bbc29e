// Back-buffer locks of some rows (or of an area of them) on the OpenGL
// device: after a draw they read back only those pixels, in every frame
// layout, and what they write survives later locks of the whole frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <tuple>
#include <utility>

#include "platform/gfx/DeviceWindow.h"
#include "platform/gfx/GfxDevice.h"
#include "platform/gfx/GlPixels.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;
constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu;

struct ScreenVertex {
  float x, y, z, rhw;
  uint32_t diffuse;
};

// A windowed frame of the test's size in `format`, without a depth buffer.
PresentParameters WindowedFrame(uint32_t format) {
  PresentParameters parameters;
  parameters.windowed = true;
  parameters.backBufferFormat = format;
  std::tie(parameters.backBufferWidth, parameters.backBufferHeight) = std::make_pair(kWidth, kHeight);
  return parameters;
}

class BackBufferRowLockTest : public ::testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    window_ = DeviceWindow::Create("row lock test", kWidth, kHeight);
    system_ = window_ ? CreateSystem() : nullptr;
    ASSERT_NE(system_, nullptr);
    ASSERT_EQ(system_->CreateDevice(0, 0, window_->Handle(), 0, WindowedFrame(GetParam()), device_), kOk);
    back_ = device_->GetBackBuffer();
    device_->SetRenderState(RenderState::ZEnable, 0);
  }

  void TearDown() override {
    back_.reset();
    device_.reset();
    system_.reset();
    window_.reset();
  }

  // A red frame with green rows 10 to 29.
  void DrawFrame() {
    ASSERT_EQ(device_->Clear(kClearTarget, kRed, 1.0f, 0), kOk);
    const float xs[4] = {0, kWidth, kWidth, 0}, ys[4] = {10, 10, 30, 30};
    ScreenVertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = ScreenVertex{xs[i], ys[i], 0.5f, 1.0f, kGreen};
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    device_->SetVertexFormat(kFvfXyzRhw | kFvfDiffuse);
    ASSERT_EQ(device_->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, indices, v, sizeof v[0]), kOk);
  }

  uint32_t Bytes() const { return ColourBytes(GetParam()); }
  // Bytes a read back of one row costs: 24-bit frames are read as they are,
  // the others as 32-bit pixels.
  uint64_t RowReadBytes() const { return static_cast<uint64_t>(kWidth) * (Bytes() == 3 ? 3 : 4); }

  // A colour as the frame's layout keeps it, back in B, G, R (alpha left out).
  uint32_t Kept(uint32_t argb) const {
    uint8_t packed[4], bgra[4];
    PackPixels(GetParam(), reinterpret_cast<const uint8_t*>(&argb), packed, 1);
    UnpackPixels(GetParam(), packed, bgra, 1);
    return bgra[0] | bgra[1] << 8 | bgra[2] << 16;
  }
  uint32_t At(const LockedRect& rect, uint32_t x, uint32_t y) const {
    uint8_t bgra[4];
    UnpackPixels(GetParam(), static_cast<const uint8_t*>(rect.bits) + y * rect.pitch + x * Bytes(), bgra, 1);
    return bgra[0] | bgra[1] << 8 | bgra[2] << 16;
  }
  void Put(const LockedRect& rect, uint32_t x, uint32_t y, uint32_t argb) const {
    PackPixels(GetParam(), reinterpret_cast<const uint8_t*>(&argb),
               static_cast<uint8_t*>(rect.bits) + y * rect.pitch + x * Bytes(), 1);
  }

  // The bytes read back by `action`.
  template <typename Action>
  uint64_t ReadBackOver(Action action) {
    const uint64_t before = device_->GetFrameCounters().bytesReadBack;
    action();
    return device_->GetFrameCounters().bytesReadBack - before;
  }

  std::unique_ptr<DeviceWindow> window_;
  SystemPtr system_;
  DevicePtr device_;
  SurfacePtr back_;
};

TEST_P(BackBufferRowLockTest, ReadsBackOnlyTheRowsAskedForUpToTheFramesLastRow) {
  struct Case {
    uint32_t first, count, rowsRead;
  };
  for (const Case c : {Case{20, 5, 5}, Case{0, kHeight, kHeight}, Case{47, 1, 1}, Case{47, 2, 1}, Case{48, 1, 0},
                       Case{5, 0, 0}}) {
    DrawFrame();
    LockedRect rect;
    EXPECT_EQ(ReadBackOver([&] { ASSERT_EQ(device_->LockSurfaceRows(*back_, c.first, c.count, rect), kOk); }),
              c.rowsRead * RowReadBytes())
        << c.first << " + " << c.count;
    if (c.rowsRead != 0) {
      EXPECT_EQ(At(rect, 7, c.first), Kept(c.first >= 10 && c.first < 30 ? kGreen : kRed));
    }
    ASSERT_EQ(device_->UnlockSurface(*back_), kOk);
  }
}

TEST_P(BackBufferRowLockTest, WhatARowLockWritesIsTheFramesAndTheRestIsReadOnDemand) {
  DrawFrame();
  LockedRect rect;
  ASSERT_EQ(device_->LockSurfaceRows(*back_, 20, 5, rect), kOk);
  EXPECT_EQ(At(rect, 3, 22), Kept(kGreen));
  Put(rect, 3, 22, kBlue);
  Put(rect, 63, 24, kBlue);  // the lock's last row and the frame's last pixel in it
  ASSERT_EQ(device_->UnlockSurface(*back_), kOk);
  EXPECT_EQ(ReadBackOver([&] { ASSERT_EQ(device_->LockSurface(*back_, rect), kOk); }), (kHeight - 5) * RowReadBytes())
      << "a whole lock reads only the rows not read yet";
  EXPECT_EQ(At(rect, 3, 22), Kept(kBlue));
  EXPECT_EQ(At(rect, 63, 24), Kept(kBlue));
  EXPECT_EQ(At(rect, 3, 19), Kept(kGreen));
  EXPECT_EQ(At(rect, 3, 25), Kept(kGreen));
  EXPECT_EQ(At(rect, 3, 40), Kept(kRed));
  ASSERT_EQ(device_->UnlockSurface(*back_), kOk);
  // A draw elsewhere leaves the written pixels in the frame.
  ScreenVertex v[3] = {{0, 40, 0.5f, 1, kGreen}, {8, 40, 0.5f, 1, kGreen}, {0, 48, 0.5f, 1, kGreen}};
  const uint16_t indices[3] = {0, 1, 2};
  ASSERT_EQ(device_->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 3, 1, indices, v, sizeof v[0]), kOk);
  ASSERT_EQ(device_->LockSurfaceRows(*back_, 22, 1, rect), kOk);
  EXPECT_EQ(At(rect, 3, 22), Kept(kBlue));
  ASSERT_EQ(device_->UnlockSurface(*back_), kOk);
}

// A draw over rows a lock wrote makes the next lock read them again: it
// shows the drawn pixels, not what the lock's image kept.
TEST_P(BackBufferRowLockTest, ALockAfterADrawOverWrittenRowsShowsTheDrawnPixels) {
  DrawFrame();
  LockedRect rect;
  ASSERT_EQ(device_->LockSurfaceRows(*back_, 20, 5, rect), kOk);
  Put(rect, 3, 22, kBlue);
  ASSERT_EQ(device_->UnlockSurface(*back_), kOk);
  ScreenVertex v[3] = {{0, 21, 0.5f, 1, kRed}, {40, 21, 0.5f, 1, kRed}, {0, 61, 0.5f, 1, kRed}};
  const uint16_t indices[3] = {0, 1, 2};
  ASSERT_EQ(device_->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 3, 1, indices, v, sizeof v[0]), kOk);
  EXPECT_EQ(ReadBackOver([&] { ASSERT_EQ(device_->LockSurfaceRows(*back_, 20, 5, rect), kOk); }), 5 * RowReadBytes());
  EXPECT_EQ(At(rect, 3, 22), Kept(kRed));
  EXPECT_EQ(At(rect, 3, 20), Kept(kGreen)) << "above the draw";
  EXPECT_EQ(At(rect, 60, 22), Kept(kGreen)) << "beside it";
  ASSERT_EQ(device_->UnlockSurface(*back_), kOk);
}

// In a cleared frame a lock reads nothing and its unlock sends only the
// pixels it changed, up to the frame's last row and column; a lock of rows
// past the bottom ends there.
TEST_P(BackBufferRowLockTest, AClearedFrameGetsWhatALockWroteAtItsEdges) {
  struct Case {
    uint32_t first, count, x0, x1;
  };
  for (const Case c : {Case{47, 1, 0, 63}, Case{47, 2, 62, 63}, Case{46, 5, 0, 0}}) {
    ASSERT_EQ(device_->Clear(kClearTarget, kRed, 1.0f, 0), kOk);
    LockedRect rect;
    EXPECT_EQ(ReadBackOver([&] { ASSERT_EQ(device_->LockSurfaceRows(*back_, c.first, c.count, rect), kOk); }), 0u);
    Put(rect, c.x0, 47, kBlue);
    Put(rect, c.x1, 47, kBlue);
    const uint64_t sentBefore = device_->GetFrameCounters().textureBytesUploaded;
    ASSERT_EQ(device_->UnlockSurface(*back_), kOk);
    EXPECT_EQ(device_->GetFrameCounters().textureBytesUploaded - sentBefore, (c.x1 - c.x0 + 1) * 4u) << c.first;
    // A draw elsewhere makes the whole frame be read from the GPU.
    ScreenVertex v[3] = {{0, 0, 0.5f, 1, kGreen}, {8, 0, 0.5f, 1, kGreen}, {0, 8, 0.5f, 1, kGreen}};
    const uint16_t indices[3] = {0, 1, 2};
    device_->SetVertexFormat(kFvfXyzRhw | kFvfDiffuse);
    ASSERT_EQ(device_->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 3, 1, indices, v, sizeof v[0]), kOk);
    EXPECT_EQ(ReadBackOver([&] { ASSERT_EQ(device_->LockSurface(*back_, rect), kOk); }), kHeight * RowReadBytes());
    EXPECT_EQ(At(rect, c.x0, 47), Kept(kBlue)) << c.first;
    EXPECT_EQ(At(rect, c.x1, 47), Kept(kBlue)) << c.first;
    EXPECT_EQ(At(rect, 30, 47), Kept(kRed)) << c.first;
    EXPECT_EQ(At(rect, 63, 46), Kept(kRed)) << c.first;
    EXPECT_EQ(At(rect, 1, 1), Kept(kGreen)) << c.first;
    ASSERT_EQ(device_->UnlockSurface(*back_), kOk);
  }
}

// A lock of an area reads back only its columns, up to the frame's right
// edge: one past it ends there, and an area wholly past it reads nothing.
TEST_P(BackBufferRowLockTest, AnAreaLockReadsBackOnlyItsColumnsUpToTheFramesRightEdge) {
  struct Case {
    SurfaceArea area;
    uint32_t pixelsRead;
  };
  for (const Case c : {Case{{10, 20, 8, 5}, 8 * 5}, Case{{56, 0, 8, 2}, 8 * 2}, Case{{57, 0, 8, 2}, 7 * 2},
                       Case{{63, 12, 1, 1}, 1}, Case{{64, 12, 1, 1}, 0}, Case{{0, 40, kWidth, 8}, kWidth * 8}}) {
    DrawFrame();
    LockedRect rect;
    EXPECT_EQ(ReadBackOver([&] { ASSERT_EQ(device_->LockSurfaceArea(*back_, c.area, rect), kOk); }),
              c.pixelsRead * RowReadBytes() / kWidth)
        << c.area.left << " + " << c.area.width;
    if (c.pixelsRead != 0) {
      const uint32_t y = c.area.top;
      EXPECT_EQ(At(rect, c.area.left, y), Kept(y >= 10 && y < 30 ? kGreen : kRed)) << c.area.left;
    }
    ASSERT_EQ(device_->UnlockSurface(*back_), kOk);
  }
}

// After a draw an area lock shows the drawn pixels in its rectangle, sends
// back no more than that rectangle, and a later whole lock reads just the
// rest.
TEST_P(BackBufferRowLockTest, AnAreaLockAfterADrawShowsTheDrawnPixelsAndSendsOnlyItsArea) {
  DrawFrame();
  LockedRect rect;
  ASSERT_EQ(device_->LockSurfaceArea(*back_, SurfaceArea{4, 8, 16, 8}, rect), kOk);
  EXPECT_EQ(At(rect, 4, 8), Kept(kRed));
  EXPECT_EQ(At(rect, 4, 12), Kept(kGreen));
  EXPECT_EQ(At(rect, 19, 15), Kept(kGreen));
  Put(rect, 5, 12, kBlue);
  const uint64_t sentBefore = device_->GetFrameCounters().textureBytesUploaded;
  ASSERT_EQ(device_->UnlockSurface(*back_), kOk);
  // A 32-bit frame gets the area back whole; a layout converted on its way
  // only the pixel written, as one 32-bit pixel.
  EXPECT_EQ(device_->GetFrameCounters().textureBytesUploaded - sentBefore, Bytes() == 4 ? 16u * 8u * 4u : 4u);
  EXPECT_EQ(ReadBackOver([&] { ASSERT_EQ(device_->LockSurface(*back_, rect), kOk); }),
            (kWidth * kHeight - 16 * 8) * RowReadBytes() / kWidth);
  EXPECT_EQ(At(rect, 5, 12), Kept(kBlue));
  EXPECT_EQ(At(rect, 3, 12), Kept(kGreen));
  EXPECT_EQ(At(rect, 20, 12), Kept(kGreen));
  EXPECT_EQ(At(rect, 20, 8), Kept(kRed));
  ASSERT_EQ(device_->UnlockSurface(*back_), kOk);
}

// Two areas of the same rows in one frame: the second reads the columns
// between as well, and both writes reach the frame.
TEST_P(BackBufferRowLockTest, TwoAreasInOneFrameBothReachTheFrame) {
  DrawFrame();
  LockedRect rect;
  ASSERT_EQ(device_->LockSurfaceArea(*back_, SurfaceArea{2, 12, 6, 4}, rect), kOk);
  Put(rect, 3, 13, kBlue);
  ASSERT_EQ(device_->UnlockSurface(*back_), kOk);
  EXPECT_EQ(ReadBackOver([&] { ASSERT_EQ(device_->LockSurfaceArea(*back_, SurfaceArea{40, 12, 10, 4}, rect), kOk); }),
            (50 - 8) * 4 * RowReadBytes() / kWidth);
  EXPECT_EQ(At(rect, 3, 13), Kept(kBlue)) << "the first area's write is kept";
  Put(rect, 45, 14, kBlue);
  ASSERT_EQ(device_->UnlockSurface(*back_), kOk);
  EXPECT_EQ(ReadBackOver([&] { ASSERT_EQ(device_->LockSurfaceArea(*back_, SurfaceArea{2, 12, 6, 4}, rect), kOk); }),
            0u);
  ASSERT_EQ(device_->UnlockSurface(*back_), kOk);
  ASSERT_EQ(device_->LockSurface(*back_, rect), kOk);
  EXPECT_EQ(At(rect, 3, 13), Kept(kBlue));
  EXPECT_EQ(At(rect, 45, 14), Kept(kBlue));
  EXPECT_EQ(At(rect, 20, 13), Kept(kGreen));
  EXPECT_EQ(At(rect, 60, 15), Kept(kGreen));
  ASSERT_EQ(device_->UnlockSurface(*back_), kOk);
}

INSTANTIATE_TEST_SUITE_P(Layouts, BackBufferRowLockTest,
                         ::testing::Values(kFormatX8R8G8B8, kFormatR5G6B5, kFormatX1R5G5B5, kFormatR8G8B8));

}  // namespace
