#pragma once
// The shared pixel store of textures. Bitmaps read from texture files are kept
// once per distinct content in a process-wide database keyed by their CRC-32
// and counted by reference (AcquireBitmap / ReleaseBitmap).
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class ByteReader;
class ByteWriter;

// Bitmap flag bits.
inline constexpr uint32_t kBitmapSquare = 0x1;
inline constexpr uint32_t kBitmapPowerOfTwo = 0x2;
inline constexpr uint32_t kBitmapTransparentTexel = 0x4;
inline constexpr uint32_t kBitmapTranslucentTexel = 0x8;
inline constexpr uint32_t kBitmapMipmapped = 0x10;
inline constexpr uint32_t kBitmapHasColour = 0x20;
inline constexpr uint32_t kBitmapNoPixels = 0x80;
inline constexpr uint32_t kBitmapStandardForm = 0x100;
inline constexpr uint32_t kBitmapDirty = 0x200;
inline constexpr uint32_t kBitmapAlphaEmpty = 0x400;
inline constexpr uint32_t kBitmapKeepPixels = 0x800;
inline constexpr uint32_t kBitmapDxt3 = 0x1000;
inline constexpr uint32_t kBitmapHasAlpha = kBitmapTransparentTexel | kBitmapTranslucentTexel;

// Larger bitmaps are refused: no texture of the game comes near it, and a
// damaged header or an odd request must not make us allocate gigabytes.
inline constexpr uint64_t kMaxBitmapBytes = 1ull << 29;

// The device copy that the texture cache hangs on a bitmap. The cache's
// device texture classes implement it; the bitmap only releases it when it is
// destroyed and asks it for a texel once its own pixels are gone.
class CBitmapDeviceObject {
 public:
  virtual void Release() = 0;
  // Texel at texture coordinates as 0xAARRGGBB.
  virtual uint32_t ReadTexel(const float uv[2], uint32_t mip) = 0;

 protected:
  ~CBitmapDeviceObject() = default;
};

// The 13 header words of a bitmap record, in file order.
struct BitmapHeader {
  uint32_t width = 0, height = 0, bytesPerPixel = 0;
  uint32_t redMask = 0, greenMask = 0, blueMask = 0, alphaMask = 0;
  uint32_t flags = 0, log2Width = 0, log2Height = 0, mipCount = 0, level0Size = 0, dataSize = 0;

  void Read(ByteReader& reader);
  void Write(ByteWriter& out) const;
  // Sizes agree with each other: level 0 is width x height x bytesPerPixel,
  // the mip count fits the smaller side, dataSize is the sum of the levels
  // (or 0 for a bitmap stored without pixels), DXT3 levels are whole blocks.
  bool IsConsistent() const;
};

class CBitmapBase {
 public:
  CBitmapBase() = default;
  CBitmapBase(const CBitmapBase&) = delete;
  CBitmapBase& operator=(const CBitmapBase&) = delete;
  virtual ~CBitmapBase();

  CBitmapDeviceObject* deviceTexture = nullptr;  // not owned
};

class CTextureBitmap : public CBitmapBase {
 public:
  uint32_t crc = 0;
  uint32_t reserved = 0;
  uint32_t refCount = 0;
  uint16_t headerVersion = 0;
  uint16_t compression = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t bytesPerPixel = 0;
  uint32_t redMask = 0;
  uint32_t greenMask = 0;
  uint32_t blueMask = 0;
  uint32_t alphaMask = 0;
  uint32_t flags = 0;
  uint32_t log2Width = 0;
  uint32_t log2Height = 0;
  uint32_t mipCount = 0;
  uint32_t level0Size = 0;
  uint32_t dataSize = 0;
  // All levels back to back, level 0 first. Either our own storage or a buffer
  // the caller of Init handed over without copying (never freed by us).
  uint8_t* pixels = nullptr;
  std::vector<uint32_t> mipOffsets;
  // Set while the bitmap database holds it, under databaseKey (the CRC it was
  // entered with; a later write may recompute crc).
  bool inDatabase = false;
  uint32_t databaseKey = 0;

  CTextureBitmap() = default;
  ~CTextureBitmap() override;

  void Init(const void* source, uint32_t bpp, uint32_t w, uint32_t h, uint32_t red, uint32_t green, uint32_t blue,
            uint32_t alpha, uint32_t requestFlags, bool copy);
  void ConvertFormat(uint32_t bpp, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha);
  void ReleasePixels();

  bool OwnsPixels() const { return storage_ != nullptr; }
  bool HasAlpha() const { return (flags & kBitmapHasAlpha) != 0; }
  bool IsStandardArgb() const;
  // Replaces the pixels by a fresh owned buffer of `size` bytes (3 spare bytes
  // behind it, zeroed) and returns it.
  uint8_t* AllocatePixels(uint32_t size);
  // Takes an owned buffer made by AllocatePixels-style code elsewhere.
  void AdoptStorage(std::unique_ptr<uint8_t[]> storage);

  // Level i is width >> i by height >> i texels (for power-of-two sizes the
  // same as 1 << (log2 - i), and level 0 of any other size is the whole
  // image); its storage is level0Size >> 2i bytes, never less than that.
  uint8_t* GetMipPixels(uint32_t i) const { return pixels + mipOffsets[i]; }
  uint32_t GetMipWidth(uint32_t i) const { return width >> i; }
  uint32_t GetMipHeight(uint32_t i) const { return height >> i; }
  uint32_t GetMipSize(uint32_t i) const { return level0Size >> (2 * i); }

  // Texel as bytes blue, green, red, alpha.
  void GetTexel(uint8_t out[4], float uv[2], uint32_t mip) const;
  // Replaces the pixels by DXT3 blocks (our own encoder); false without pixels.
  bool ConvertToDXT3();

  // The texture file's bitmap record.
  void ComputeCrc();
  void Write(ByteWriter& out, int mode);
  // Reads the record at the reader's position and moves behind it. The reader
  // spans the whole file or packed entry; entryOffset is that entry's position
  // in its file (old JPEG payloads address the file). False when the record is
  // damaged; the bitmap then holds no pixels.
  bool Read(ByteReader& reader, uint32_t entryOffset, bool downscale, bool decode);
  // Decodes the payload by the bitmap's compression code into fresh pixels.
  bool DecodePayload(ByteReader& payload, const ByteReader& whole, uint32_t entryOffset, bool downscale);
  BitmapHeader GetHeader() const;
  void SetHeader(const BitmapHeader& header);
  // Offsets as running sums of the level sizes, dataSize their total.
  void RebuildLevelOffsets();
  // Drops level 0 of the header (width and height halve); pixels untouched.
  void DropLevel0Header();

 private:
  void AnalyseAlpha(const uint8_t* source, uint32_t w, uint32_t h);
  void DiscardPixels();
  std::unique_ptr<uint8_t[]> storage_;
};

class CCubemap : public CBitmapBase {
 public:
  ~CCubemap() override;
  // Faces +X, -X, +Y, -Y, +Z, -Z; counted references.
  std::array<CTextureBitmap*, 6> faces{};
};

// Reads one bitmap record into a slot, sharing a bitmap of the same CRC. A slot
// that already holds a bitmap (a reload) is read into directly.
bool AcquireBitmap(CTextureBitmap*& slot, ByteReader& reader, uint32_t entryOffset, bool downscale, bool decode);
// Drops one reference; the bitmap is destroyed (and leaves the database) at 0.
void ReleaseBitmap(CTextureBitmap*& slot);
// Number of bitmaps in the database (for diagnostics and tests).
size_t BitmapDatabaseSize();
