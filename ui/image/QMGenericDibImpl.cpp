/*
 * Holds uncompressed images of 8 to 32 bits per pixel and copies, scales and edits them. The
 * pixels sit in bits_ with pixels_ pointing at them, beside an optional alpha plane of one byte
 * per pixel and an optional colour key. Image bytes are recognised first and then passed to the
 * matching reader. Copies of equal size run through a row converter chosen by the two depths, and
 * other sizes go pixel by pixel through PixelView. CopyTo and its relatives call back into the
 * destination, which does the work for its own kind.
 */
#include "ui/image/QMGenericDibImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>

#include "framework/FileUtils.h"
#include "platform/Path.h"
#include "ui/image/DibBlend.h"
#include "ui/image/ImageFile.h"

namespace {

// Raw pixels as GDI would see them, for the pixel-by-pixel operations
// (stretching, single pixels, gamma) that went through GDI.
struct PixelView {
  // A view borrows the pixels, so it must not be kept across a new allocation of the image.
  uint8_t* bits;
  int width;
  int height;
  int pitch;
  int bpp;

  // A depth of 15 needs its own case, since 15 / 8 would give one byte.
  int Bytes() const { return bpp == 15 ? 2 : bpp / 8; }
  uint8_t* At(int x, int y) const { return bits + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * Bytes(); }

  // 0x00RRGGBB
  uint32_t ReadRgb(int x, int y) const {
    const uint8_t* p = At(x, y);
    uint32_t r = 0, g = 0, b = 0;
    if (bpp == 8) {
      r = g = b = p[0];
    } else if (bpp == 15 || bpp == 16) {
      uint16_t v;
      std::memcpy(&v, p, 2);
      if (bpp == 15) {
        // Channels are shifted up without filling the low bits, so a full 5-bit channel reads as
        // 248 and not 255.
        r = (v >> 10 & 31) << 3, g = (v >> 5 & 31) << 3, b = (v & 31) << 3;
      } else {
        r = (v >> 11 & 31) << 3, g = (v >> 5 & 63) << 2, b = (v & 31) << 3;
      }
    } else {
      b = p[0], g = p[1], r = p[2];
    }
    return r << 16 | g << 8 | b;
  }

  void WriteRgb(int x, int y, uint32_t rgb) const {
    uint8_t* p = At(x, y);
    const uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    if (bpp == 8) {
      // The weights add up to 100, so a grey value survives unchanged; pure red becomes 76.
      p[0] = static_cast<uint8_t>((r * 30 + g * 59 + b * 11) / 100);
    } else if (bpp == 15 || bpp == 16) {
      const uint16_t v = bpp == 15 ? static_cast<uint16_t>((r & 0xF8) << 7 | (g & 0xF8) << 2 | b >> 3)
                                   : static_cast<uint16_t>((r & 0xF8) << 8 | (g & 0xFC) << 3 | b >> 3);
      std::memcpy(p, &v, 2);
    } else {
      // For 32-bit pixels the fourth byte is left as it was.
      p[0] = static_cast<uint8_t>(b), p[1] = static_cast<uint8_t>(g), p[2] = static_cast<uint8_t>(r);
    }
  }
};

// Swaps red and blue and drops the top byte, so 0x112233 becomes 0x332211. The swap is its own
// inverse, which is why ColorrefToRgb can call it.
uint32_t RgbToColorref(uint32_t rgb) { return (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF); }
uint32_t ColorrefToRgb(uint32_t c) { return RgbToColorref(c); }

PixelView ViewOf(const CDibImage& image) {
  return PixelView{image.Pixels(), image.Width(), image.Height(), image.Pitch(), image.BitsPerPixel()};
}

// The StretchBlt stand-in: nearest source pixel for every destination pixel
// of the destination rectangle, both rectangles clipped to their images.
void StretchPixels(const PixelView& src, DibRect s, const PixelView& dst, DibRect d) {
  s = ClampRect(s);
  d = ClampRect(d);
  // Edges are inclusive, hence the + 1.
  const int sw = s.right - s.left + 1, sh = s.bottom - s.top + 1;
  const int dw = d.right - d.left + 1, dh = d.bottom - d.top + 1;
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || src.bits == nullptr || dst.bits == nullptr) return;
  // Clipping happens in the loops and not on the rectangles, so the scale still follows their full
  // sizes. Rows above the destination are skipped by the start value.
  for (int j = std::max(0, -d.top); j < dh && d.top + j < dst.height; ++j) {
    const int v = s.top + static_cast<int>(static_cast<int64_t>(j) * sh / dh);
    if (v < 0 || v >= src.height) continue;
    for (int i = std::max(0, -d.left); i < dw && d.left + i < dst.width; ++i) {
      // The position is rounded down: two source columns on four destination columns give 0, 0, 1,
      // 1. The product is formed in 64 bits to avoid overflow. Positions outside the source leave
      // the destination pixel alone.
      const int u = s.left + static_cast<int>(static_cast<int64_t>(i) * sw / dw);
      if (u < 0 || u >= src.width) continue;
      dst.WriteRgb(d.left + i, d.top + j, src.ReadRgb(u, v));
    }
  }
}

using RowConverter = void (*)(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, int count, uint32_t key);

// Copying bytewise makes unaligned addresses acceptable.
uint16_t Load16(const uint8_t* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}
void Store16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
// Pixels lie in memory as blue, green, red; the result is 0x00RRGGBB, the form the colour key is
// compared in.
uint32_t Rgb24(const uint8_t* p) { return static_cast<uint32_t>(p[2]) << 16 | p[1] << 8 | p[0]; }
uint16_t Pack555(const uint8_t* p) { return static_cast<uint16_t>((p[2] & 0xF8) << 7 | (p[1] & 0xF8) << 2 | p[0] >> 3); }
uint16_t Pack565(const uint8_t* p) { return static_cast<uint16_t>((p[2] & 0xF8) << 8 | (p[1] & 0xFC) << 3 | p[0] >> 3); }

// Weights run from 0 to 31 but are divided by 32, so the heaviest weight does not quite reach the
// source: d = 0, s = 31, a = 31 gives 30.
int BlendChannel(int d, int s, int a, int maximum) { return std::clamp(d + s * a / 32 - d * a / 32, 0, maximum); }

// memmove: an image may be copied onto itself.
void Copy2(uint8_t* dst, const uint8_t* src, const uint8_t*, int n, uint32_t) { std::memmove(dst, src, 2 * static_cast<size_t>(n)); }
void Copy3(uint8_t* dst, const uint8_t* src, const uint8_t*, int n, uint32_t) { std::memmove(dst, src, 3 * static_cast<size_t>(n)); }
void From565To555(uint8_t* dst, const uint8_t* src, const uint8_t*, int n, uint32_t) {
  for (int i = 0; i < n; ++i) Store16(dst + 2 * i, To555(Load16(src + 2 * i)));
}
void From555To565(uint8_t* dst, const uint8_t* src, const uint8_t*, int n, uint32_t) {
  for (int i = 0; i < n; ++i) Store16(dst + 2 * i, To565(Load16(src + 2 * i)));
}
void From24To555(uint8_t* dst, const uint8_t* src, const uint8_t*, int n, uint32_t) {
  for (int i = 0; i < n; ++i) Store16(dst + 2 * i, Pack555(src + 3 * i));
}
void From24To565(uint8_t* dst, const uint8_t* src, const uint8_t*, int n, uint32_t) {
  for (int i = 0; i < n; ++i) Store16(dst + 2 * i, Pack565(src + 3 * i));
}
// The key is compared with the full 24-bit colour before packing. Colours that become equal to the
// key only through the lost low bits are still drawn.
void From24To555Keyed(uint8_t* dst, const uint8_t* src, const uint8_t*, int n, uint32_t key) {
  for (int i = 0; i < n; ++i) {
    if (Rgb24(src + 3 * i) != key) Store16(dst + 2 * i, Pack555(src + 3 * i));
  }
}
void From24To565Keyed(uint8_t* dst, const uint8_t* src, const uint8_t*, int n, uint32_t key) {
  for (int i = 0; i < n; ++i) {
    if (Rgb24(src + 3 * i) != key) Store16(dst + 2 * i, Pack565(src + 3 * i));
  }
}
void From24To555Alpha(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, int n, uint32_t) {
  for (int i = 0; i < n; ++i) {
    const uint16_t s = Pack555(src + 3 * i), d = Load16(dst + 2 * i);
    // The alpha byte is cut to the 0 to 31 range that the blend works in.
    Store16(dst + 2 * i, Blend555(s, d, alpha[i] >> 3));
  }
}
void From24To565Alpha(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, int n, uint32_t) {
  for (int i = 0; i < n; ++i) {
    const uint16_t s = Pack565(src + 3 * i), d = Load16(dst + 2 * i);
    const int a = alpha[i] >> 3;
    // Blending channel by channel keeps all six bits of green, which a detour through 5-5-5 would
    // lose.
    const int r = BlendChannel(d >> 11, s >> 11, a, 31);
    const int g = BlendChannel(d >> 5 & 63, s >> 5 & 63, a, 63);
    const int b = BlendChannel(d & 31, s & 31, a, 31);
    Store16(dst + 2 * i, static_cast<uint16_t>(r << 11 | g << 5 | b));
  }
}
void From565To24(uint8_t* dst, const uint8_t* src, const uint8_t*, int n, uint32_t) {
  for (int i = 0; i < n; ++i) {
    const uint16_t v = Load16(src + 2 * i);
    // Each field moves to the top of its byte with the low bits 0, so 0xFFFF becomes 0xF8, 0xFC,
    // 0xF8.
    dst[3 * i] = static_cast<uint8_t>((v & 0x1F) << 3);
    dst[3 * i + 1] = static_cast<uint8_t>((v >> 3) & 0xFC);
    dst[3 * i + 2] = static_cast<uint8_t>((v >> 8) & 0xF8);
  }
}
void From24To24Alpha(uint8_t* dst, const uint8_t* src, const uint8_t* alpha, int n, uint32_t) {
  // Runs over bytes, so i / 3 finds the pixel's alpha. Dividing by 256 means that 200 over 0 at
  // alpha 255 gives 199.
  for (int i = 0; i < 3 * n; ++i) {
    const int a = alpha[i / 3], s = src[i], d = dst[i];
    dst[i] = static_cast<uint8_t>(std::clamp(d + (s * a >> 8) - (d * a >> 8), 0, 255));
  }
}
void From24To24Keyed(uint8_t* dst, const uint8_t* src, const uint8_t*, int n, uint32_t key) {
  for (int i = 0; i < n; ++i) {
    if (Rgb24(src + 3 * i) != key) std::memcpy(dst + 3 * i, src + 3 * i, 3);
  }
}
void From32To24(uint8_t* dst, const uint8_t* src, const uint8_t*, int n, uint32_t) {
  for (int i = 0; i < n; ++i) std::memcpy(dst + 3 * i, src + 4 * i, 3);
}
void From24To32(uint8_t* dst, const uint8_t* src, const uint8_t*, int n, uint32_t) {
  // The fourth destination byte is not written and keeps its value.
  for (int i = 0; i < n; ++i) std::memcpy(dst + 4 * i, src + 3 * i, 3);
}

// Alpha wins over the key, and both matter only for 24-bit sources. A null result means that the
// pair of depths cannot be copied.
RowConverter ChooseConverter(int dst, int src, bool alpha, bool key) {
  if (dst == 15) {
    if (src == 15) return Copy2;
    if (src == 16) return From565To555;
    if (src == 24) return alpha ? From24To555Alpha : key ? From24To555Keyed : From24To555;
  } else if (dst == 16) {
    if (src == 15) return From555To565;
    if (src == 16) return Copy2;
    if (src == 24) return alpha ? From24To565Alpha : key ? From24To565Keyed : From24To565;
  } else if (dst == 24) {
    if (src == 16) return From565To24;
    if (src == 24) return alpha ? From24To24Alpha : key ? From24To24Keyed : Copy3;
    if (src == 32) return From32To24;
  } else if (dst == 32) {
    if (src == 24) return From24To32;
  }
  return nullptr;
}

// Decides only whether a failed copy is logged. Other pairs without a converter, such as 15 into
// 24, fail without a message.
bool ReportedUnsupported(int dst, int src) {
  const bool fromByteImage = src == 8 && (dst == 16 || dst == 24);
  const bool intoByteImage = dst == 8 && (src == 8 || src == 15 || src == 16 || src == 24);
  return fromByteImage || intoByteImage;
}

// Edges are inclusive, so sharing one row and one column is enough.
bool Touches(const DibRect& r, int width, int height) {
  return r.bottom >= 0 && r.top < height && r.left < width && r.right >= 0;
}

}  // namespace

QMGenericDibImpl::QMGenericDibImpl(int width, int height, int bpp) {
  flags_ = kDibFromBmp;
  // The valid flag comes after Allocate, because Allocate clears it on entry.
  if (Allocate(width, height, bpp)) flags_ |= kDibValid;
}

QMGenericDibImpl::QMGenericDibImpl(const uint8_t* bytes, size_t size) {
  // The bytes are referenced here, not copied.
  source_ = bytes;
  sourceSize_ = size;
  switch (DetectImageFormat(bytes, size)) {
    case ImageFormat::kBmp:
      // The origin flag is set before reading and stays when the reader fails, since Discard
      // clears only the alpha and valid flags.
      flags_ |= kDibFromBmp;
      ReadBmp(*this, bytes, size);
      break;
    case ImageFormat::kTiff:
      flags_ |= kDibFromTiff;
      ReadTiff(*this, bytes, size);
      break;
    case ImageFormat::kTga:
      flags_ |= kDibFromTga;
      ReadTga(*this, bytes, size);
      break;
    case ImageFormat::kTgaRunLength:
      flags_ |= kDibFromTga;
      ReadRunLengthTga(*this, bytes, size);
      break;
    case ImageFormat::kQm:
      // QM data is recognised but not decoded here, so the image stays without pixels.
      flags_ |= kDibCoded;
      DebugPrintf("Generic dib trying to load from palettized data.\n");
      break;
    default: DebugPrintf("QMGenericDibImpl: unrecognised image data\n"); break;
  }
}

// The depth, the colour key, the origin flags and the source reference stay.
void QMGenericDibImpl::Discard() {
  bits_.clear();
  alpha_.clear();
  flags_ &= ~(kDibHasAlpha | kDibValid);
  width_ = height_ = pitch_ = 0;
  pixels_ = nullptr;
}

bool QMGenericDibImpl::Allocate(int width, int height, int bpp) {
  // The old pixels go before the arguments are checked, so a refused size leaves the image empty.
  Discard();
  const bool depthOk = bpp == 8 || bpp == 15 || bpp == 16 || bpp == 24 || bpp == 32;
  if (!depthOk || width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide ||
      static_cast<int64_t>(width) * height > kMaxDibPixels) {
    DebugPrintf("QMGenericDibImpl: cannot make a %i x %i image of %i bits\n", width, height, bpp);
    return false;
  }
  const int bytes = bpp == 15 ? 2 : bpp / 8;
  bpp_ = bpp;
  width_ = width;
  height_ = height;
  // Rows are padded to a multiple of 4 bytes: 5 pixels of 24 bits take 15 bytes and get a pitch of
  // 16.
  pitch_ = (width * bytes + 3) & ~3;
  bits_.assign(static_cast<size_t>(pitch_) * height, 0);
  // pixels_ must be set again whenever bits_ gets new storage.
  pixels_ = bits_.data();
  return true;
}

// Call this after Allocate, which fixes the size and drops an older plane. The plane has no row
// padding, so it is indexed by width_ and not by pitch_, and it starts fully transparent.
uint8_t* QMGenericDibImpl::AllocateAlphaPlane() {
  alpha_.assign(static_cast<size_t>(width_) * height_, 0);
  flags_ |= kDibHasAlpha;
  return alpha_.data();
}

int QMGenericDibImpl::CopyFromGeneric(CDibImage& source, DibRect srcRect, DibRect dstRect) {
  QMGenericDibImpl* src = source.AsGeneric();
  srcRect = ClampRect(srcRect);
  dstRect = ClampRect(dstRect);
  if (src == nullptr || !Touches(srcRect, src->width_, src->height_) || !Touches(dstRect, width_, height_)) return 0;
  // The sizes are compared before clipping, as clipping could change them.
  const bool sameSize = srcRect.right - srcRect.left == dstRect.right - dstRect.left &&
                        srcRect.bottom - srcRect.top == dstRect.bottom - dstRect.top;
  if (!sameSize) {
    // The scaled path takes plain colours and applies neither the key nor the alpha plane.
    StretchPixels(ViewOf(*src), srcRect, ViewOf(*this), dstRect);
    return pixels_ != nullptr ? 1 : 0;
  }
  // From here on the rectangles lie within both images, so the row pointers below need no further
  // checks.
  ClipRects(srcRect, dstRect, src->width_, src->height_, width_, height_);
  if (srcRect.bottom < srcRect.top) return 0;
  const bool alpha = src->AlphaPlane() != nullptr;
  const RowConverter convert = ChooseConverter(bpp_, src->bpp_, alpha, src->keyEnabled_);
  if (convert == nullptr) {
    if (ReportedUnsupported(bpp_, src->bpp_)) {
      // Depth 15 is reported as 16, its storage size.
      DebugPrintf("Unsupported blt: Source Dib = %i Bpp, Dest Dib = %i Bpp.\n", src->bpp_ == 15 ? 16 : src->bpp_,
                  bpp_ == 15 ? 16 : bpp_);
    }
    return 0;
  }
  const int count = srcRect.right - srcRect.left + 1;
  if (count <= 0) return 1;
  const int srcBytes = src->bpp_ == 15 ? 2 : src->bpp_ / 8;
  const int dstBytes = bpp_ == 15 ? 2 : bpp_ / 8;
  for (int y = 0; y <= srcRect.bottom - srcRect.top; ++y) {
    const int sy = srcRect.top + y;
    const uint8_t* alphaRow = alpha ? src->AlphaPlane() + static_cast<size_t>(sy) * src->width_ + srcRect.left : nullptr;
    convert(Row(dstRect.top + y) + static_cast<size_t>(dstRect.left) * dstBytes,
            src->Row(sy) + static_cast<size_t>(srcRect.left) * srcBytes, alphaRow, count, src->colorKey_);
  }
  return 1;
}

// Averages the source area under each destination pixel. Only the sizes of the rectangles count:
// both images are used from their top left corner.
int QMGenericDibImpl::StretchFromGeneric(CDibImage& source, DibRect srcRect, DibRect dstRect) {
  QMGenericDibImpl* src = source.AsGeneric();
  if (src == nullptr || src->bpp_ != 24 || bpp_ != 24) return 0;
  srcRect = ClampRect(srcRect);
  dstRect = ClampRect(dstRect);
  const int srcW = std::min(srcRect.right - srcRect.left + 1, src->width_);
  const int srcH = std::min(srcRect.bottom - srcRect.top + 1, src->height_);
  const int dstW = std::min(dstRect.right - dstRect.left + 1, width_);
  const int dstH = std::min(dstRect.bottom - dstRect.top + 1, height_);
  if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return 0;
  const uint8_t* srcAlpha = src->AlphaPlane();
  // A plane is made only when the source has one, and it replaces the plane the destination had.
  uint8_t* dstAlpha = srcAlpha != nullptr ? AllocateAlphaPlane() : nullptr;
  const double sx = static_cast<double>(srcW) / dstW;
  const double sy = static_cast<double>(srcH) / dstH;
  // At equal size the rows are copied directly, which gives the source values exactly.
  if (sx == 1.0 && sy == 1.0) {
    for (int y = 0; y < dstH; ++y) {
      std::memcpy(Row(y), src->Row(y), 3 * static_cast<size_t>(dstW));
      if (dstAlpha != nullptr) std::memcpy(dstAlpha + static_cast<size_t>(y) * width_, srcAlpha + static_cast<size_t>(y) * src->width_, dstW);
    }
    return 1;
  }
  for (int j = 0; j < dstH; ++j) {
    const double y0 = j * sy, y1 = y0 + sy;
    for (int i = 0; i < dstW; ++i) {
      const double x0 = i * sx, x1 = x0 + sx;
      double sum[4] = {0, 0, 0, 0};
      // Subtracting 0.001 keeps a range that ends on a whole number from touching the next source
      // pixel: an end of 2.0 gives 1 as the last index. The second bound guards the image's edge.
      const int vEnd = std::min(static_cast<int>(y1 - 0.001), srcH - 1);
      const int uEnd = std::min(static_cast<int>(x1 - 0.001), srcW - 1);
      for (int v = static_cast<int>(y0); v <= vEnd; ++v) {
        const double wy = std::min(v + 1.0, y1) - std::max(y0, static_cast<double>(v));
        const uint8_t* p = src->Row(v);
        for (int u = static_cast<int>(x0); u <= uEnd; ++u) {
          // The weight is the overlapping area. From 3 columns to 2, the first destination pixel
          // covers 0 to 1.5, so column 0 weighs 1 and column 1 weighs 0.5.
          const double w = wy * (std::min(u + 1.0, x1) - std::max(x0, static_cast<double>(u)));
          for (int c = 0; c < 3; ++c) sum[c] += w * p[3 * u + c];
          if (srcAlpha != nullptr) sum[3] += w * srcAlpha[static_cast<size_t>(v) * src->width_ + u];
        }
      }
      uint8_t* out = Row(j) + 3 * i;
      for (int c = 0; c < 4; ++c) {
        // Dividing by the covered area normalises the sum, and the limit catches rounding slightly
        // above 255.
        const double value = std::min(sum[c] / (sx * sy), 255.0);
        if (c < 3) {
          out[c] = static_cast<uint8_t>(value);
        } else if (dstAlpha != nullptr) {
          dstAlpha[static_cast<size_t>(j) * width_ + i] = static_cast<uint8_t>(value);
        }
      }
    }
  }
  return 1;
}

int QMGenericDibImpl::CopyFromRunLength(CDibImage& src, DibRect srcRect, DibRect dstRect) {
  if (bpp_ != 15 && bpp_ != 16) return 0;
  // The conversion changes the source image itself and lasts beyond this copy.
  if (src.BitsPerPixel() != bpp_) src.ConvertDepth(bpp_);
  return src.DrawInto(pixels_, srcRect, dstRect, width_, height_, pitch_, bpp_);
}

int QMGenericDibImpl::CopyFromPalettized(CDibImage& src, DibRect srcRect, DibRect dstRect) {
  return CopyFromRunLength(src, srcRect, dstRect);
}

// dst is left untouched.
void QMGenericDibImpl::DecodeRow(uint8_t*, int, int, int) {
  DebugPrintf("QMGenericDibImpl: BltRow() not currently supported, use palettized bitmap\n");
}

int QMGenericDibImpl::DrawToDC(const DibSurfaceDesc& target, int x, int y) {
  return DrawToDCRect(target, DibRect{0, 0, width_ - 1, height_ - 1}, DibRect{x, y, x + width_ - 1, y + height_ - 1});
}

int QMGenericDibImpl::DrawToDCRect(const DibSurfaceDesc& target, DibRect srcRect, DibRect dstRect) {
  const int bpp = target.bitsPerPixel;
  const int bytes = bpp == 15 ? 2 : bpp / 8;
  // Depths below 8 give 0 bytes and are refused, and so is a pitch too small for its row, which
  // includes negative ones.
  if (target.pixels == nullptr || bytes == 0 || target.pitch < target.width * bytes || !IsValid()) return 0;
  const PixelView dst{static_cast<uint8_t*>(target.pixels), target.width, target.height, target.pitch, bpp};
  StretchPixels(ViewOf(*this), srcRect, dst, dstRect);
  return 1;
}

// The copy routine is picked by the destination's type, with this image as the generic source.
int QMGenericDibImpl::CopyTo(DibRef dst, DibRect srcRect, DibRect dstRect) {
  if (!dst) return 0;
  return dst->CopyFromGeneric(*this, srcRect, dstRect);
}

int QMGenericDibImpl::StretchTo(DibRef dst, DibRect srcRect, DibRect dstRect) {
  if (!dst || !IsValid()) return 0;
  return dst->StretchFromGeneric(*this, srcRect, dstRect);
}

int QMGenericDibImpl::CopyToDithered(DibRef dst, DibRect srcRect, DibRect dstRect) {
  if (!dst || !IsValid()) return 0;
  return dst->CopyFromGenericDithered(*this, srcRect, dstRect);
}

void QMGenericDibImpl::ApplyGamma(float gamma) {
  const PixelView view = ViewOf(*this);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const uint32_t rgb = view.ReadRgb(x, y);
      // Black needs no work, since 0 stays 0 for positive gammas.
      if (rgb == 0) continue;
      uint32_t out = 0;
      for (int shift = 0; shift <= 16; shift += 8) {
        const double v = (rgb >> shift & 0xFF) / 255.0;
        // The result is truncated: 64 at gamma 0.5 becomes 127. WriteRgb then cuts it further to
        // the image's depth.
        out |= static_cast<uint32_t>(255.0 * std::pow(v, static_cast<double>(gamma))) << shift;
      }
      view.WriteRgb(x, y, out);
    }
  }
}

void QMGenericDibImpl::SetColorKey(uint32_t rgb) {
  colorKey_ = rgb;
  // A top byte of exactly 1 switches the key off; other values switch it on.
  keyEnabled_ = (rgb >> 24) != 1;
}

int QMGenericDibImpl::GetPixel(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
  const PixelView view = ViewOf(*this);
  const uint32_t rgb = view.ReadRgb(x, y);
  // A 24-bit image without the alpha test gives its colour at once, even where it equals the key.
  if (bpp_ == 24 && !alphaTest_) return static_cast<int>(RgbToColorref(rgb));
  if (keyEnabled_ && rgb == (colorKey_ & 0xFFFFFF)) return -1;
  // The plane must be checked for presence first, as the alpha test may be on without one.
  if (alphaTest_ && !alpha_.empty() && alpha_[static_cast<size_t>(y) * width_ + x] == 0) return -1;
  return static_cast<int>(RgbToColorref(rgb));
}

// Coordinates are not checked, so the caller must keep them inside the image.
uint32_t QMGenericDibImpl::GetRgb(int x, int y) const { return ViewOf(*this).ReadRgb(x, y); }

int QMGenericDibImpl::SetPixel(int x, int y, uint32_t colorref) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  // The colour is stored at the image's depth, so GetPixel may return a slightly different one.
  // The alpha plane does not change.
  ViewOf(*this).WriteRgb(x, y, ColorrefToRgb(colorref));
  return 1;
}

DibRef QMGenericDibImpl::Clone() {
  auto* copy = new QMGenericDibImpl(width_, height_, bpp_);
  DibRef ref = DibRef::Adopt(copy);
  // An empty image cannot be allocated again, so its clone is returned empty and invalid.
  if (!copy->IsValid()) return ref;
  copy->bits_ = bits_;
  // The copy must point at its own storage after the vector assignment.
  copy->pixels_ = copy->bits_.data();
  if (keyEnabled_) copy->SetColorKey(colorKey_);
  if (!alpha_.empty()) {
    copy->alpha_ = alpha_;
    copy->flags_ |= kDibHasAlpha;
    // A clone with a plane has the alpha test on, so its GetPixel gives -1 where alpha is 0.
    copy->alphaTest_ = true;
  }
  return ref;
}

void QMGenericDibImpl::FlipVertical() {
  // Reading from a full copy keeps rows that were already overwritten available: with 4 rows, row
  // 3 still needs the old row 0.
  const std::vector<uint8_t> copy = bits_;
  for (int y = 0; y < height_; ++y) {
    std::memcpy(Row(y), copy.data() + static_cast<size_t>(height_ - 1 - y) * pitch_, pitch_);
  }
}

void QMGenericDibImpl::MirrorHorizontal() {
  const int bytes = bpp_ == 15 ? 2 : bpp_ / 8;
  for (int y = 0; y < height_; ++y) {
    uint8_t* row = Row(y);
    for (int i = 0, j = width_ - 1; i < j; ++i, --j) {
      // Whole pixels are swapped, so the byte order inside a pixel stays. With an odd width the
      // middle pixel stays in place, and the row padding is not touched.
      std::swap_ranges(row + i * bytes, row + (i + 1) * bytes, row + j * bytes);
    }
    if (!alpha_.empty()) {
      uint8_t* plane = alpha_.data() + static_cast<size_t>(y) * width_;
      // The plane is reversed along with the row so that each alpha stays with its pixel.
      std::reverse(plane, plane + width_);
    }
  }
}

int QMGenericDibImpl::Save(const char* path) {
  if (path == nullptr || pixels_ == nullptr) return 0;
  const std::vector<uint8_t> bytes = EncodeBmp(*this);
  FILE* file = std::fopen(platform::ResolvePath(path).c_str(), "wb");
  if (file == nullptr) {
    DebugPrintf("QMGenericDibImpl: cannot create %s\n", path);
    return 0;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closing happens even after a short write, and its result counts, since buffered data may fail
  // only then.
  const bool closed = std::fclose(file) == 0;
  return written && closed ? 1 : 0;
}
