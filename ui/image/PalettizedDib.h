#pragma once
// The palettized QM picture: up to 255 16-bit palette colours and one index
// byte per pixel, with rows either raw or coded as operations that skip,
// blend, shadow and repeat. It works on the QM bytes in place (converting the
// palette to the display layout changes them) and decodes rows straight into
// the destination while drawing. It also encodes 24-bit generic images.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "ui/image/DibImage.h"

class CDecodedPicture;

// Offsets in the QM header.
inline constexpr size_t kQmHeaderSize = 33;
inline constexpr size_t kQmSizeOffset = 2;
inline constexpr size_t kQmLayoutOffset = 13;
inline constexpr size_t kQmCodedBodyOffset = 14;
inline constexpr size_t kQmBoxOffset = 17;
// The largest QM image the library holds in memory.
inline constexpr uint32_t kMaxQmSize = 64u * 1024 * 1024;

class CPalettizedDib : public CDibImage {
 public:
  // An image without data: depth 15, valid, transparent index -1.
  CPalettizedDib();
  CPalettizedDib(uint8_t* bytes, size_t size);
  ~CPalettizedDib() override;

  // Reads the picture from QM bytes in place (a coded body is decoded into an
  // owned copy). Corrupt bytes leave the image empty and invalid.
  void Attach(uint8_t* bytes, size_t size) override;
  int CopyFromGeneric(CDibImage& src, DibRect srcRect, DibRect dstRect) override;
  int CopyFromGenericDithered(CDibImage& src, DibRect srcRect, DibRect dstRect) override;
  void DecodeRow(uint8_t* dst, int y, int x, int count) override;
  void DecodeRowDoubled(uint8_t* dst, int y, int x, int count, int pitch) override;
  int CopyTo(DibRef dst, DibRect srcRect, DibRect dstRect) override;
  int ConvertDepth(int bpp) override;
  void ApplyGamma(float gamma) override;
  void SetTransparentIndex(int index) override { transparentIndex_ = index; }
  const uint16_t* GetPalette(int* count) override;
  int GetPixel(int x, int y) override;
  DibRect GetBoundingRect() override;
  int FindOpaqueRow(int x) override;
  void BuildPairTable() override;
  DibRef Clone() override;
  int Save(const char* path) override;
  int SaveToMemory(uint8_t* buffer, size_t capacity) override;

  // Raw images only: files of 128 rows each, the path's first character
  // replaced by '0' + the file number; each row padded to 512 bytes.
  int ExportRawChunks(std::string path);
  int ExportRaw(const char* path);
  // Raw images only: every pixel of the palette entry equal to rgb
  // (0x00RRGGBB) gets newIndex; the number of pixels changed.
  int ReplaceColour(uint32_t rgb, int newIndex);
  // 256 R, G, B triples, the palette entries read as 5-5-5.
  int SavePalette(const char* path);
  int GetPaletteRGB(std::array<uint8_t, 768>& out);
  uint16_t GetPaletteEntry(int index) const;
  // Decodes the whole picture once for a destination of bpp bits, with the
  // palette as it is now (see CDecodedPicture).
  void DecodeInto(CDecodedPicture& out, int bpp);
  // Coded row y, null outside the image or for raw images.
  const uint8_t* GetRowData(int y) const;

  bool IsCoded() const { return header_ != nullptr && header_[10] == 1; }
  int PaletteCount() const { return paletteCount_; }
  int TransparentIndex() const { return transparentIndex_; }
  const uint32_t* PairTable() const { return pairTable_.get(); }

 private:
  bool Parse(uint8_t* bytes, size_t size);
  bool DecodeBodyInto(uint8_t* bytes, size_t size);
  void Clear();
  size_t BodySize() const;
  size_t SavedSize() const { return kQmHeaderSize + 2 * static_cast<size_t>(paletteCount_) + BodySize(); }
  // Brings the header's layout byte, box and flags up to date for writing.
  void PrepareHeaderForSave();
  void StorePalette();
  int Encode(CDibImage& src);

  uint8_t* header_ = nullptr;
  std::array<uint16_t, 256> palette_{};  // the entries, unused ones 0
  int paletteCount_ = 0;
  std::unique_ptr<uint32_t[]> pairTable_;
  int transparentIndex_ = -1;
};
