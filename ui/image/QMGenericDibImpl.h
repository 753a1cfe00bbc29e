#pragma once
// The uncompressed image: pixels in a heap buffer at 8, 15, 16, 24 or 32 bits,
// top-down rows padded to a multiple of 4 bytes, with an optional alpha plane
// (one byte per pixel, stride = width) and an optional colour key. BMP, TIFF
// and TGA files become these; coded images are drawn into them and encoded
// from them.
#include <cstdint>
#include <vector>

#include "ui/image/DibImage.h"

class QMGenericDibImpl : public CDibImage {
 public:
  // A blank image (flag 0x08; valid when the size and depth can be held).
  QMGenericDibImpl(int width, int height, int bpp);
  // An image read from BMP, TIFF or TGA bytes; QM data is refused.
  QMGenericDibImpl(const uint8_t* bytes, size_t size);

  int CopyFromRunLength(CDibImage& src, DibRect srcRect, DibRect dstRect) override;
  int CopyFromPalettized(CDibImage& src, DibRect srcRect, DibRect dstRect) override;
  int CopyFromGeneric(CDibImage& src, DibRect srcRect, DibRect dstRect) override;
  int StretchFromGeneric(CDibImage& src, DibRect srcRect, DibRect dstRect) override;
  void DecodeRow(uint8_t* dst, int y, int x, int count) override;
  int DrawToDC(const DibSurfaceDesc& target, int x, int y) override;
  int DrawToDCRect(const DibSurfaceDesc& target, DibRect srcRect, DibRect dstRect) override;
  int CopyTo(DibRef dst, DibRect srcRect, DibRect dstRect) override;
  int StretchTo(DibRef dst, DibRect srcRect, DibRect dstRect) override;
  int CopyToDithered(DibRef dst, DibRect srcRect, DibRect dstRect) override;
  void ApplyGamma(float gamma) override;
  void SetColorKey(uint32_t rgb) override;
  int GetPixel(int x, int y) override;
  int SetPixel(int x, int y, uint32_t colorref) override;
  DibRef Clone() override;
  void FlipVertical() override;
  void MirrorHorizontal() override;
  // Writes a BMP file; 1 when it was written, 0 when it could not be.
  int Save(const char* path) override;
  QMGenericDibImpl* AsGeneric() override { return this; }

  // Makes the pixel buffer (the DIB section); false for sizes and depths it
  // cannot hold, which leave the image empty and invalid.
  bool Allocate(int width, int height, int bpp);
  // Drops the pixels and the alpha plane; the image becomes empty and invalid.
  void Discard();
  uint8_t* Row(int y) { return pixels_ + static_cast<size_t>(y) * pitch_; }
  const uint8_t* Row(int y) const { return pixels_ + static_cast<size_t>(y) * pitch_; }
  // A zeroed alpha plane of width x height bytes (flag 0x02).
  uint8_t* AllocateAlphaPlane();
  const uint8_t* AlphaPlane() const { return alpha_.empty() ? nullptr : alpha_.data(); }
  // The pixel as 0x00RRGGBB at any depth (5- and 6-bit channels shifted up); in range only.
  uint32_t GetRgb(int x, int y) const;
  uint32_t ColorKey() const { return colorKey_; }
  bool ColorKeyEnabled() const { return keyEnabled_; }
  void SetValid() { flags_ |= kDibValid; }
  void SetFormatFlag(uint32_t flag) { flags_ |= flag; }
  // Gives the image bytes it now owns as its source (run-length TGA).
  void AdoptSource(uint8_t* bytes, size_t size) { SetOwnedSource(bytes, size); }

 private:
  std::vector<uint8_t> bits_;
  std::vector<uint8_t> alpha_;
  uint32_t colorKey_ = 0xFF000000u;
  bool keyEnabled_ = false;
  bool alphaTest_ = false;
};

// The largest images the library makes: sides up to 16384, 16M pixels.
inline constexpr int kMaxDibSide = 16384;
inline constexpr int64_t kMaxDibPixels = 16 * 1024 * 1024;
