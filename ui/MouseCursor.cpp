/*
 * Draws the cursor in software onto the locked frame. Each draw takes the pointer position, makes
 * sure the lock covers the cursor's rows, copies the pixels beneath into one offscreen surface,
 * builds background plus sprite in a second, and copies the result back in one go. Both surfaces
 * are kept between draws and rebuilt only when the cursor's size or the frame's pixel format
 * changes.
 */
#include "ui/MouseCursor.h"

#include <algorithm>
#include <cstring>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "platform/Clock.h"
#include "ui/UIContainerAdapter.h"
#include "ui/image/ArtSet.h"
#include "ui/image/ArtSprite.h"

namespace {

constexpr const char* kCursorSpriteName = "mousecursor";

// Zero marks a depth that cannot be copied; IsUsable and CreateSurfaces both test for it.
int64_t BytesPerPixel(uint32_t bitsPerPixel) {
  switch (bitsPerPixel) {
    case 15:
    case 16: return 2;
    case 24: return 3;
    case 32: return 4;
    default: return 0;
  }
}

bool IsUsable(const CpuSurface& surface) {
  const int64_t bytes = BytesPerPixel(surface.bitsPerPixel);
  return surface.bits != nullptr && bytes != 0 && surface.pitch >= surface.width * bytes;
}

// Copies a rectangle between two images of the same pixel format, clipped to
// both; false when either cannot be copied. Arithmetic is in 64 bits so no
// rectangle can overflow it.
bool BlitCpuSurfaceRect(CpuSurface& dst, int64_t dstX, int64_t dstY, int64_t width, int64_t height,
                        const CpuSurface& src, int64_t srcX, int64_t srcY) {
  if (!IsUsable(dst) || !IsUsable(src) || dst.bitsPerPixel != src.bitsPerPixel) return false;
  // Moves both starts by the larger overhang: a destination of -3 with source 0 and span 32
  // becomes 0, 3 and 29, so the pixels still line up.
  const auto clipStart = [](int64_t& a, int64_t& b, int64_t& span) {
    const int64_t m = std::min(a, b);
    if (m >= 0) return;
    a -= m;
    b -= m;
    span += m;
  };
  // Cuts the span to the tighter limit: 32 columns from 790 on an 800 wide image overrun by 22,
  // leaving 10. It relies on starts that clipStart has already moved.
  const auto clipEnd = [](int64_t a, int64_t b, int64_t& span, int64_t aLimit, int64_t bLimit) {
    const int64_t over = std::max(a + span - aLimit, b + span - bLimit);
    if (over > 0) span -= over;
  };
  clipStart(dstX, srcX, width);
  clipStart(dstY, srcY, height);
  clipEnd(dstX, srcX, width, dst.width, src.width);
  clipEnd(dstY, srcY, height, dst.height, src.height);
  // Nothing left to copy counts as success, so a cursor wholly off the frame is no failure.
  if (width <= 0 || height <= 0) return true;
  const int64_t bytes = BytesPerPixel(dst.bitsPerPixel);
  for (int64_t row = 0; row < height; ++row) {
    std::memcpy(dst.bits + (dstY + row) * dst.pitch + dstX * bytes, src.bits + (srcY + row) * src.pitch + srcX * bytes,
                static_cast<size_t>(width * bytes));
  }
  return true;
}

int64_t RectWidth(const DibRect& rect) { return static_cast<int64_t>(rect.right) - rect.left + 1; }
int64_t RectHeight(const DibRect& rect) { return static_cast<int64_t>(rect.bottom) - rect.top + 1; }

}  // namespace

CMouseCursor::CMouseCursor(const std::string& path, InputService* input)
    : artSet_(std::make_unique<CArtSet>()), input_(input) {
  // If loading fails the sprite stays null, and SetShape and Draw then return at once.
  if (artSet_->Load(path.c_str()) == 1) sprite_ = artSet_->CreateSprite(kCursorSpriteName);
}

CMouseCursor::~CMouseCursor() = default;

void CMouseCursor::SetShape(int frame) {
  if (sprite_ == nullptr) return;
  sprite_->SetFrame(frame);
  // Taken from currentFrame, not from the argument, so it follows whatever SetFrame stored.
  sprite_->firstFrame = sprite_->currentFrame;
  sprite_->clock = 0.0f;
}

bool CMouseCursor::IsVisible() const { return sprite_ != nullptr && sprite_->frameIndex != 0; }

// An input service given to the constructor goes before the game world's. With neither, x and y
// keep the caller's values, which is why callers must initialise them.
void CMouseCursor::GetCursorPos(int& x, int& y) {
  InputService* input = input_;
  if (input == nullptr && GetGameWorld() != nullptr) input = GetGameWorld()->GetInputManager();
  if (input != nullptr) input->GetCursorPos(x, y);
}

void CMouseCursor::Update() {
  int x = 0, y = 0;
  GetCursorPos(x, y);
}

// The sprite's screen rectangle, inclusive, grown by a column and a row where
// needed so that both sizes are even.
DibRect CMouseCursor::EvenScreenRect() const {
  DibRect rect = sprite_->GetScreenRect();
  rect.right -= 1;  // the sprite's right and bottom lie one beyond its pixels
  rect.bottom -= 1;
  // With left 100 and right 131 as reported, the inclusive right is 130 and the width 31, so right
  // grows to 131 for a width of 32.
  if (RectWidth(rect) > 0 && RectWidth(rect) % 2 != 0) rect.right += 1;
  if (RectHeight(rect) > 0 && RectHeight(rect) % 2 != 0) rect.bottom += 1;
  return rect;
}

// The green mask tells apart 16-bit formats with five and six green bits, which share a depth.
// Checking saved_ is enough because CreateSurfaces gives both surfaces the same layout.
bool CMouseCursor::SurfacesMatch(const DibRect& rect, const CpuSurface& frame) const {
  const CpuSurface& own = saved_.record;
  return own.width == RectWidth(rect) && own.height == RectHeight(rect) &&
         own.bitsPerPixel == frame.bitsPerPixel && own.greenMask == frame.greenMask;
}

void CMouseCursor::ReleaseSurfaces() {
  saved_ = OffscreenSurface{};
  composition_ = OffscreenSurface{};
}

void CMouseCursor::CreateSurfaces(const CpuSurface& frame) {
  // Released first, so that each early return below leaves no surfaces, which Draw takes as the
  // sign to give up.
  ReleaseSurfaces();
  artSet_->ReloadIfDeviceReset();
  const int64_t width = RectWidth(rect_);
  const int64_t height = RectHeight(rect_);
  const int64_t bytes = BytesPerPixel(frame.bitsPerPixel);
  if (width <= 0 || height <= 0 || bytes == 0) return;
  if (width > kMaxSurfaceSide || height > kMaxSurfaceSide) {
    DebugPrintf("CMouseCursor: cursor frame of %lld x %lld pixels is too large\n", static_cast<long long>(width),
                static_cast<long long>(height));
    return;
  }
  for (OffscreenSurface* surface : {&saved_, &composition_}) {
    // Copying the frame's record carries over its pixel format; size, pitch and bits are then
    // replaced. A 32 x 32 cursor at 16 bits gets a pitch of 64 and 2048 bytes.
    surface->record = frame;
    surface->record.width = static_cast<uint32_t>(width);
    surface->record.height = static_cast<uint32_t>(height);
    surface->record.pitch = static_cast<uint32_t>(width * bytes);
    surface->pixels.assign(static_cast<size_t>(width * bytes * height), 0);
    // Must follow assign, which allocates the buffer this points into.
    surface->record.bits = surface->pixels.data();
  }
}

// Parts of the rectangle outside the frame are not copied and keep older contents, but Present
// clips them in the same way, so they never show.
void CMouseCursor::SavePixels(const CpuSurface& frame) {
  BlitCpuSurfaceRect(saved_.record, 0, 0, RectWidth(rect_), RectHeight(rect_), frame, rect_.left, rect_.top);
  pixelsSaved_ = 1;
}

void CMouseCursor::Compose() {
  const CpuSurface& target = composition_.record;
  // Overwriting the whole composition with the background wipes out the cursor image of the
  // previous draw.
  BlitCpuSurfaceRect(composition_.record, 0, 0, target.width, target.height, saved_.record, 0, 0);
  DibSurfaceDesc desc;
  desc.pixels = target.bits;
  desc.width = static_cast<int32_t>(target.width);
  desc.height = static_cast<int32_t>(target.height);
  desc.pitch = static_cast<int32_t>(target.pitch);
  desc.bitsPerPixel = static_cast<int32_t>(target.bitsPerPixel);
  // The frame's placement offset is cancelled so that it lands at the origin.
  const float x = sprite_->x, y = sprite_->y;
  // An art offset of 5 gives x = -5, and the two add up to 0. The real position is put back after
  // drawing because Draw falls back on it when no input service is found.
  sprite_->x = static_cast<float>(-sprite_->GetArtX());
  sprite_->y = static_cast<float>(-sprite_->GetArtY());
  sprite_->Draw(&desc, 0, 0, false);
  sprite_->x = x;
  sprite_->y = y;
}

void CMouseCursor::Present(CpuSurface& frame) {
  const CpuSurface& source = composition_.record;
  BlitCpuSurfaceRect(frame, rect_.left, rect_.top, source.width, source.height, source, 0, 0);
}

// After a 3D pass a lock reads the frame back, so the cursor asks only for
// the pixels it covers (an earlier pass's lock when it holds them).
CpuSurface* CMouseCursor::LockRows(RenderContextService* context, const DibRect& rect, CpuSurface* held) {
  const FrameRows rows = RowsOfRect(rect);
  if (LockHoldsRows(held, rows)) return held;
  RasterizerService* rasterizer = context != nullptr ? context->GetRasterizer() : nullptr;
  // Without a rasterizer the caller's lock is returned even if it lacks the rows; Draw stops only
  // if it is null.
  return rasterizer != nullptr ? rasterizer->LockRowsFor(held, rows) : held;
}

void CMouseCursor::Draw(RenderContextService* context, CpuSurface*& lockedSurface) {
  if (sprite_ == nullptr) return;
  // Seeded with the last position, so the cursor stays put when GetCursorPos has nothing to
  // report.
  int x = static_cast<int>(sprite_->x), y = static_cast<int>(sprite_->y);
  GetCursorPos(x, y);
  sprite_->x = static_cast<float>(x);
  sprite_->y = static_cast<float>(y);
  const DibRect rect = EvenScreenRect();
  // Stored through the reference so that the caller knows the current lock, even if drawing stops
  // further down.
  lockedSurface = LockRows(context, rect, lockedSurface);
  if (lockedSurface == nullptr) return;
  CpuSurface& frame = *lockedSurface;
  if (!IsUsable(frame)) return;
  if (HasSurfaces() && !SurfacesMatch(rect, frame)) ReleaseSurfaces();
  // Set between the two surface steps: the match above uses the new rectangle directly, while
  // CreateSurfaces, SavePixels and Present read rect_.
  rect_ = rect;
  if (!HasSurfaces()) CreateSurfaces(frame);
  if (!HasSurfaces()) return;
  // Saving must come before Present, or the cursor just drawn would become part of its own
  // background.
  SavePixels(frame);
  Compose();
  Present(frame);
  lastDrawTime_ = platform::TimeGetTime();
}
