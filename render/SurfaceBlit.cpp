#include "render/SurfaceBlit.h"

#include <algorithm>
#include <cstring>

#include "render/RasterizerInterface.h"

namespace {

// Moves a rectangle's start on both surfaces so that neither lies before 0.
void ClipStart(int64_t& dst, int64_t& src, int64_t& extent) {
  const int64_t least = std::min(dst, src);
  if (least >= 0) return;
  dst -= least;
  src -= least;
  extent += least;
}

// Cuts a rectangle's extent at the nearer of the two surfaces' ends.
void ClipEnd(int64_t dst, int64_t src, int64_t& extent, int64_t dstSize, int64_t srcSize) {
  const int64_t over = std::max(dst + extent - dstSize, src + extent - srcSize);
  if (over > 0) extent -= over;
}

}  // namespace

bool BlitSurfaceRect(LockedSurfaceInfo* dst, int dstX, int dstY, int width, int height, const LockedSurfaceInfo* src,
                     int srcX, int srcY) {
  if (!dst || !src || !dst->bits || !src->bits || dst->bitCount != src->bitCount) return false;
  // 24 set bits come in three- and four-byte pixels; copying one as the
  // other would read past the source rows.
  if (dst->bytesPerPixel != src->bytesPerPixel) return false;
  int64_t dx = dstX, dy = dstY, sx = srcX, sy = srcY, w = width, h = height;
  ClipStart(dx, sx, w);
  ClipStart(dy, sy, h);
  ClipEnd(dx, sx, w, dst->width, src->width);
  ClipEnd(dy, sy, h, dst->height, src->height);
  if (w <= 0 || h <= 0) return true;
  const size_t rowBytes = static_cast<size_t>(w) * dst->bytesPerPixel;
  for (int64_t row = 0; row < h; ++row) {
    auto* to = static_cast<uint8_t*>(dst->bits) + static_cast<size_t>(dy + row) * dst->pitch +
               static_cast<size_t>(dx) * dst->bytesPerPixel;
    const auto* from = static_cast<const uint8_t*>(src->bits) + static_cast<size_t>(sy + row) * src->pitch +
                       static_cast<size_t>(sx) * src->bytesPerPixel;
    std::memmove(to, from, rowBytes);
  }
  return true;
}
