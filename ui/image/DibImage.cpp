/*
 * Manages the lifetime of images, clips rectangles and runs the drawing loop that the image
 * formats share. DibRef handles count references, and an image deletes itself when the last one
 * goes. A draw passes from DrawToSurface through DrawToSurfaceRect to DrawInto, which clips,
 * selects the run operations and then asks the image to decode one row at a time. Rectangles here
 * include their right and bottom edges, so a width is right - left + 1. CreateDibFromData picks
 * the image class from the detected format.
 */
#include "ui/image/DibImage.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "framework/FileUtils.h"
#include "ui/image/DibBlend.h"
#include "ui/image/ImageFile.h"
#include "ui/image/PalettizedDib.h"
#include "ui/image/QMGenericDibImpl.h"
#include "ui/image/RunLengthDib.h"

DibRef::DibRef(const DibRef& other) : image_(other.image_) {
  if (image_ != nullptr) image_->AddRef();
}

// The reference changes hands without touching the count, and the other handle is left null.
DibRef::DibRef(DibRef&& other) noexcept : image_(std::exchange(other.image_, nullptr)) {}

DibRef& DibRef::operator=(const DibRef& other) {
  if (other.image_ != nullptr) other.image_->AddRef();
  Release();
  image_ = other.image_;
  return *this;
}

DibRef& DibRef::operator=(DibRef&& other) noexcept {
  // Without this check, moving a handle onto itself would release its image and leave it null.
  if (this != &other) {
    Release();
    image_ = std::exchange(other.image_, nullptr);
  }
  return *this;
}

DibRef::~DibRef() { Release(); }

// Takes over a reference the caller already holds, so the count is not raised; the handle's
// destructor gives it back.
DibRef DibRef::Adopt(CDibImage* image) {
  DibRef ref;
  ref.image_ = image;
  return ref;
}

void DibRef::Release() {
  // The pointer is cleared before the image is released, so the handle never points at an image
  // that is being deleted.
  if (image_ != nullptr) std::exchange(image_, nullptr)->Release();
}

// Limits every edge to plus or minus 268435456, so that the widths, shifts and doublings done on
// it later stay within 32 bits.
DibRect ClampRect(DibRect rect) {
  static constexpr int32_t kLimit = 1 << 28;
  const auto clamp = [](int32_t v) { return std::clamp(v, -kLimit, kLimit); };
  return DibRect{clamp(rect.left), clamp(rect.top), clamp(rect.right), clamp(rect.bottom)};
}

// Right lies left of left, which IsEmptyRect takes as empty. All zeros would mean one pixel, as
// the edges are inclusive.
DibRect NoDrawnRect() { return DibRect{0, 0, -1, -1}; }

DibRect EveryPixelRect() {
  static constexpr int32_t kLimit = 1 << 28;
  return DibRect{-kLimit, -kLimit, kLimit, kLimit};
}

DibRect UniteRects(DibRect a, DibRect b) {
  // An empty rectangle must not take part in the minimum: uniting {0, 0, -1, -1} with {5, 5, 9, 9}
  // would otherwise stretch the result to the origin.
  if (IsEmptyRect(a)) return b;
  if (IsEmptyRect(b)) return a;
  return DibRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

bool IsEmptyRect(const DibRect& rect) { return rect.right < rect.left || rect.bottom < rect.top; }

// Rectangles that do not meet give an inverted result that IsEmptyRect recognises: columns 0 to 4
// and 10 to 12 give left 10 and right 4.
DibRect IntersectRects(const DibRect& a, const DibRect& b) {
  return DibRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
}

// Cutting the start of one rectangle moves the start of the other by the same amount, so pixels
// stay paired. Ten source columns 0 to 9 drawn at -3 to 6 become source 3 to 9 on destination 0 to
// 6. The destination may stay larger than the source, so callers take their counts from src.
void ClipRects(DibRect& src, DibRect& dst, int srcWidth, int srcHeight, int dstWidth, int dstHeight) {
  src = ClampRect(src);
  dst = ClampRect(dst);
  if (src.left < 0) {
    dst.left -= src.left;
    src.left = 0;
  }
  if (dst.left < 0) {
    src.left -= dst.left;
    dst.left = 0;
  }
  if (src.top < 0) {
    dst.top -= src.top;
    src.top = 0;
  }
  if (dst.top < 0) {
    src.top -= dst.top;
    dst.top = 0;
  }
  // This also pulls in the edge one beyond the picture that DrawToSurface passes.
  src.right = std::min(src.right, srcWidth - 1);
  dst.right = std::min(dst.right, dstWidth - 1);
  src.bottom = std::min(src.bottom, srcHeight - 1);
  dst.bottom = std::min(dst.bottom, dstHeight - 1);
  // When nothing is visible the destination is inverted, and the source becomes inverted with it,
  // so callers see a count of 0 or less.
  if (src.right - src.left > dst.right - dst.left) src.right -= (src.right - src.left) - (dst.right - dst.left);
  if (src.bottom - src.top > dst.bottom - dst.top) src.bottom -= (src.bottom - src.top) - (dst.bottom - dst.top);
}

CDibImage::~CDibImage() { DropSource(); }

void CDibImage::Release() {
  // The image may be gone after this call, so nothing may use it without holding another
  // reference.
  if (--refCount_ == 0) delete this;
}

// Owned bytes are given to free, so they must come from malloc or its relatives. Clearing the flag
// and pointer lets the destructor call this again without a second free.
void CDibImage::DropSource() {
  if ((flags_ & kDibOwnsData) != 0) std::free(const_cast<uint8_t*>(source_));
  flags_ &= ~kDibOwnsData;
  source_ = nullptr;
  sourceSize_ = 0;
}

// Drops the old source first, since that also clears the ownership flag. The new bytes must not be
// the buffer already owned, which would be freed here.
void CDibImage::SetOwnedSource(uint8_t* bytes, size_t size) {
  DropSource();
  source_ = bytes;
  sourceSize_ = size;
  MarkOwnsData();
}

// Defaults for image classes that do not support an operation: they change nothing and report 0 or
// null, while SaveToMemory reports -1.
void CDibImage::Attach(uint8_t*, size_t) {}
int CDibImage::CopyFromRunLength(CDibImage&, DibRect, DibRect) { return 0; }
int CDibImage::CopyFromPalettized(CDibImage&, DibRect, DibRect) { return 0; }
int CDibImage::CopyFromGeneric(CDibImage&, DibRect, DibRect) { return 0; }
int CDibImage::CopyFromOther(CDibImage&, DibRect, DibRect) { return 0; }
int CDibImage::StretchFromGeneric(CDibImage&, DibRect, DibRect) { return 0; }
int CDibImage::CopyFromGenericDithered(CDibImage&, DibRect, DibRect) { return 0; }
void CDibImage::DecodeRow(uint8_t*, int, int, int) {}
void CDibImage::DecodeRowDoubled(uint8_t*, int, int, int, int) {}
int CDibImage::DrawToDC(const DibSurfaceDesc&, int, int) { return 0; }
int CDibImage::DrawToDCRect(const DibSurfaceDesc&, DibRect, DibRect) { return 0; }
int CDibImage::StretchTo(DibRef, DibRect, DibRect) { return 0; }
int CDibImage::CopyToDithered(DibRef, DibRect, DibRect) { return 0; }
int CDibImage::ConvertDepth(int) { return 0; }
void CDibImage::ApplyGamma(float) {}
void CDibImage::SetTransparentIndex(int) {}
const uint16_t* CDibImage::GetPalette(int*) { return nullptr; }
void CDibImage::SetColorKey(uint32_t) {}
void CDibImage::Reserved(uint32_t) {}
int CDibImage::SetPixel(int, int, uint32_t) { return 0; }
DibRect CDibImage::GetBoundingRect() { return DibRect{0, 0, width_ - 1, height_ - 1}; }
int CDibImage::FindOpaqueRow(int) { return 0; }
void CDibImage::BuildPairTable() {}
void CDibImage::FlipVertical() {}
void CDibImage::MirrorHorizontal() {}
int CDibImage::SaveToMemory(uint8_t*, size_t) { return -1; }

void CDibImage::GetSize(int* width, int* height) const {
  if (width != nullptr) *width = width_;
  if (height != nullptr) *height = height_;
}

bool CDibImage::Validate() const {
  // Any one of the three flags is enough.
  if ((flags_ & (kDibFromBmp | kDibFromTiff | kDibCoded)) != 0) return true;
  DebugPrintf("Invalid DIB\n");
  return false;
}

int CDibImage::BltTo(DibRef dst, int x, int y) {
  return CopyTo(std::move(dst), DibRect{0, 0, width_, height_}, DibRect{x, y, x + width_, y + height_});
}

int CDibImage::DrawToSurface(const DibSurfaceDesc* surface, DibRect dstRect) {
  return DrawToSurfaceRect(surface, DibRect{0, 0, width_, height_}, dstRect);
}

int CDibImage::DrawToSurfaceRect(const DibSurfaceDesc* surface, DibRect srcRect, DibRect dstRect) {
  if (surface == nullptr) return 0;
  return DrawInto(surface->pixels, srcRect, dstRect, surface->width, surface->height, surface->pitch,
                  surface->bitsPerPixel);
}

namespace {

// Clips a doubled draw in doubled source space, so that a source rectangle
// that does not start at column 0 keeps its own columns. Returns the source
// rectangle in picture coordinates.
DibRect ClipDoubled(DibRect src, DibRect& dst, int imageWidth, int imageHeight, int width, int height) {
  // Each picture column covers two doubled ones, so column 3 becomes 6 and 7; the added 1 includes
  // the second of the last pair.
  DibRect wide{2 * src.left, 2 * src.top, 2 * src.right + 1, 2 * src.bottom + 1};
  const auto clipStart = [](int32_t& a, int32_t& b) {
    if (a < 0) {
      b -= a;
      a = 0;
    }
    if (b < 0) {
      a -= b;
      b = 0;
    }
  };
  clipStart(wide.left, dst.left);
  clipStart(wide.top, dst.top);
  // Both ends move by the same amount to keep the ranges matched. Each later call works out its
  // excess from the ends as the earlier call left them.
  const auto pull = [](int32_t& a, int32_t& b, int over) {
    if (over > 0) {
      a -= over;
      b -= over;
    }
  };
  pull(wide.right, dst.right, wide.right - (2 * imageWidth - 1));
  pull(wide.right, dst.right, dst.right - (width - 1));
  pull(wide.bottom, dst.bottom, wide.bottom - (2 * imageHeight - 1));
  pull(wide.bottom, dst.bottom, dst.bottom - (height - 1));
  // Halving goes back to whole picture pixels: a ten-column picture placed at -3 is cut by 3
  // doubled columns and starts at picture column 1.
  return DibRect{wide.left / 2, wide.top / 2, wide.right / 2, wide.bottom / 2};
}

}  // namespace

int CDibImage::DrawInto(void* pixels, DibRect srcRect, DibRect dstRect, int width, int height, int pitch, int bpp) {
  const int bytes = DibBytesPerPixel(bpp);
  // A negative pitch fails the last test too, so rows always run downward in memory.
  if (pixels == nullptr || bytes == 0 || width <= 0 || height <= 0 || pitch < width * bytes) return 0;
  // The limits must be applied before the widths are computed, or extreme edges could overflow the
  // subtraction.
  srcRect = ClampRect(srcRect);
  dstRect = ClampRect(dstRect);
  const int srcWidth = srcRect.right - srcRect.left + 1;
  const int srcHeight = srcRect.bottom - srcRect.top + 1;
  const int dstWidth = dstRect.right - dstRect.left + 1;
  const int dstHeight = dstRect.bottom - dstRect.top + 1;
  // Doubling is inferred from the sizes: a source of 0 to 9 with a destination of 0 to 19 is 10
  // against 20 / 2. Other ratios draw at single size, as do 24- and 32-bit surfaces.
  const bool doubled = bytes == 2 && srcWidth == dstWidth / 2 && srcHeight == dstHeight / 2;

  DibRect src = srcRect;
  DibRect dst = dstRect;
  int count = 0;
  int rows = 0;
  if (doubled) {
    src = ClipDoubled(srcRect, dst, width_, height_, width, height);
    // The surface limit counts whole pairs: 15 columns from dst.left leave room for 7 picture
    // pixels, and the odd column stays untouched.
    count = std::min(src.right - src.left + 1, std::min((width - dst.left) / 2, (dst.right - dst.left) / 2 + 1));
    rows = std::min(src.bottom - src.top + 1, std::min((height - dst.top) / 2, (dst.bottom - dst.top) / 2 + 1));
  } else {
    ClipRects(src, dst, width_, height_, width, height);
    count = src.right - src.left + 1;
    rows = src.bottom - src.top + 1;
  }
  if (count <= 0 || rows <= 0) return 0;

  // This must come before the loop, because coded rows are decoded through the set chosen here.
  SelectRunOps(bpp);
  uint8_t* row = static_cast<uint8_t*>(pixels) + static_cast<ptrdiff_t>(dst.top) * pitch +
                 static_cast<ptrdiff_t>(dst.left) * bytes;
  for (int y = src.top; y < src.top + rows; ++y) {
    if (doubled) {
      DecodeRowDoubled(row, y, src.left, count, pitch);
      // Each picture row fills two surface rows.
      row += 2 * static_cast<ptrdiff_t>(pitch);
    } else {
      DecodeRow(row, y, src.left, count);
      row += pitch;
    }
  }
  // The result tells that rows were visited, even if all their pixels were transparent.
  return 1;
}

DibRef CreateDibFromData(uint8_t* bytes, size_t size) {
  if (bytes == nullptr) return DibRef();
  CDibImage* image = nullptr;
  switch (DetectImageFormat(bytes, size)) {
    case ImageFormat::kBmp:
    case ImageFormat::kTiff:
    case ImageFormat::kTga:
    case ImageFormat::kTgaRunLength: image = new QMGenericDibImpl(bytes, size); break;
    case ImageFormat::kQm: image = new CPalettizedDib(bytes, size); break;
    case ImageFormat::kQ2: image = new CRunLengthDib(bytes, size); break;
    case ImageFormat::kUnknown: return DibRef();
  }
  DibRef ref = DibRef::Adopt(image);
  // The handle already owns the image, so returning here also deletes it. Callers see the same
  // null handle as for null bytes or an unknown format.
  if (!image->IsValid()) return DibRef();  // corrupt data: its reader has said why
  return ref;
}

DibRef CreateBlankDib(int width, int height, int bpp) { return DibRef::Adopt(new QMGenericDibImpl(width, height, bpp)); }

DibRef CreateEmptyPalettizedDib() { return DibRef::Adopt(new CPalettizedDib()); }
