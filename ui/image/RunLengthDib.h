#pragma once
// The Q2 sprite: 16-bit pixels (5-6-5 or 5-5-5) without a palette, rows raw
// or coded as runs that skip, blend and copy. Works on the Q2 bytes in place
// and decodes rows straight into 16-bit destinations.
#include <cstdint>

#include "ui/image/DibImage.h"

inline constexpr size_t kQ2HeaderSize = 55;
inline constexpr size_t kQ2BoxOffset = 23;

class CRunLengthDib : public CDibImage {
 public:
  // Corrupt bytes leave the image empty and invalid.
  CRunLengthDib(uint8_t* bytes, size_t size);
  // An image without data, to be filled by encoding a generic image.
  CRunLengthDib();

  int CopyFromGeneric(CDibImage& src, DibRect srcRect, DibRect dstRect) override;
  void DecodeRow(uint8_t* dst, int y, int x, int count) override;
  int CopyTo(DibRef dst, DibRect srcRect, DibRect dstRect) override;
  // Rewrites every stored pixel into layout 15 or 16 (0 for other depths).
  int ConvertDepth(int bpp) override;
  void ApplyGamma(float gamma) override;
  int GetPixel(int x, int y) override;
  DibRect GetBoundingRect() override;
  DibRef Clone() override;
  int Save(const char* path) override;

  bool IsCoded() const { return header_ != nullptr && header_[22] == 1; }
  // The drawn box as the encoder and Save compute it.
  DibRect ComputeBoundingRect() const;

 private:
  bool Parse(uint8_t* bytes, size_t size);
  const uint8_t* RowData(int y) const;
  size_t SavedSize() const;
  template <typename F>
  void ForEachStoredPixel(F visit);

  uint8_t* header_ = nullptr;
};
