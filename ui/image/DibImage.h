#pragma once
// The image library's one picture interface. Three classes implement it: the
// uncompressed QMGenericDibImpl, the palettized QM picture CPalettizedDib and
// the 16-bit run-length Q2 sprite CRunLengthDib. Coded pictures are never
// unpacked: they decode one row at a time straight into a 16-bit destination.
// Copies are double-dispatched: the source names its kind, the destination
// decides how to receive it. Pictures are shared through counted DibRefs.
#include <cstddef>
#include <cstdint>

class CDibImage;
class QMGenericDibImpl;

// Rectangles are inclusive on the right and bottom: (l, t, r, b) covers
// r - l + 1 columns and b - t + 1 rows.
struct DibRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

inline constexpr uint32_t kDibValid = 0x01;
inline constexpr uint32_t kDibHasAlpha = 0x02;
inline constexpr uint32_t kDibFromBmp = 0x08;
inline constexpr uint32_t kDibFromTiff = 0x10;
inline constexpr uint32_t kDibFromTga = 0x20;
inline constexpr uint32_t kDibCoded = 0x40;
inline constexpr uint32_t kDibOwnsData = 0x80;
inline constexpr uint32_t kDibDither = 0x100;

// A counted reference. Copying adds one to the image's count; the last
// release destroys the image.
class DibRef {
 public:
  DibRef() = default;
  DibRef(const DibRef& other);
  DibRef(DibRef&& other) noexcept;
  DibRef& operator=(const DibRef& other);
  DibRef& operator=(DibRef&& other) noexcept;
  ~DibRef();

  // Takes over the count of a freshly made image (count 1).
  static DibRef Adopt(CDibImage* image);

  CDibImage* Get() const { return image_; }
  CDibImage* operator->() const { return image_; }
  CDibImage& operator*() const { return *image_; }
  explicit operator bool() const { return image_ != nullptr; }
  void Assign(const DibRef& other) { *this = other; }
  void Release();

 private:
  CDibImage* image_ = nullptr;
  uint16_t reserved_ = 0;
};

// A locked surface as the library draws into it. bitsPerPixel is 15 or 16 for
// 2-byte surfaces (by the green mask), otherwise bytes x 8.
struct DibSurfaceDesc {
  void* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;
  int32_t bitsPerPixel = 0;
  DibRef palette;  // not read by the drawing code
};

// Coordinates beyond +-2^28 are pulled in, so rectangle arithmetic (spans,
// doubling) cannot overflow; no image is that large.
DibRect ClampRect(DibRect rect);

// Areas a drawing may write, right and bottom included: one holding no pixel
// (right < left), one holding every pixel, and the smallest holding two.
DibRect NoDrawnRect();
DibRect EveryPixelRect();
DibRect UniteRects(DibRect a, DibRect b);
bool IsEmptyRect(const DibRect& rect);
// The pixels both hold (empty when they share none).
DibRect IntersectRects(const DibRect& a, const DibRect& b);

// Clips a copy of srcRect from an image of srcWidth x srcHeight onto dstRect
// of an image of dstWidth x dstHeight. The copy then covers the clipped source
// rectangle, placed at the clipped destination's top-left corner.
void ClipRects(DibRect& src, DibRect& dst, int srcWidth, int srcHeight, int dstWidth, int dstHeight);

class CDibImage {
 public:
  CDibImage() = default;
  CDibImage(const CDibImage&) = delete;
  CDibImage& operator=(const CDibImage&) = delete;
  virtual ~CDibImage();

  // Re-reads the picture from image bytes (palettized images only).
  virtual void Attach(uint8_t* bytes, size_t size);

  // Receiving side of the copies: this image is the destination.
  virtual int CopyFromRunLength(CDibImage& src, DibRect srcRect, DibRect dstRect);
  virtual int CopyFromPalettized(CDibImage& src, DibRect srcRect, DibRect dstRect);
  virtual int CopyFromGeneric(CDibImage& src, DibRect srcRect, DibRect dstRect);
  virtual int CopyFromOther(CDibImage& src, DibRect srcRect, DibRect dstRect);
  virtual int StretchFromGeneric(CDibImage& src, DibRect srcRect, DibRect dstRect);
  virtual int CopyFromGenericDithered(CDibImage& src, DibRect srcRect, DibRect dstRect);

  // Decodes count pixels of row y from column x to dst through the current
  // run operations (coded images); the doubled form writes 2 x 2 blocks.
  virtual void DecodeRow(uint8_t* dst, int y, int x, int count);
  virtual void DecodeRowDoubled(uint8_t* dst, int y, int x, int count, int pitch);

  // Copies the whole image (or a rectangle, stretched when the spans differ)
  // onto a window's surface; generic images only.
  virtual int DrawToDC(const DibSurfaceDesc& target, int x, int y);
  virtual int DrawToDCRect(const DibSurfaceDesc& target, DibRect srcRect, DibRect dstRect);

  // Sending side: this image is the source. The destination reference is
  // released before these return.
  int BltTo(DibRef dst, int x, int y);
  virtual int CopyTo(DibRef dst, DibRect srcRect, DibRect dstRect) = 0;
  virtual int StretchTo(DibRef dst, DibRect srcRect, DibRect dstRect);
  virtual int CopyToDithered(DibRef dst, DibRect srcRect, DibRect dstRect);

  int DrawToSurface(const DibSurfaceDesc* surface, DibRect dstRect);
  int DrawToSurfaceRect(const DibSurfaceDesc* surface, DibRect srcRect, DibRect dstRect);
  // The shared drawing core: 1 when rows were drawn, 0 when the clipped
  // source is empty or the destination depth cannot be drawn into.
  int DrawInto(void* pixels, DibRect srcRect, DibRect dstRect, int width, int height, int pitch, int bpp);

  virtual int ConvertDepth(int bpp);
  virtual void ApplyGamma(float gamma);
  virtual void SetTransparentIndex(int index);
  // Palette entries (always 256 readable) and their used count, or null.
  virtual const uint16_t* GetPalette(int* count);
  void GetSize(int* width, int* height) const;
  virtual void SetColorKey(uint32_t rgb);
  virtual void Reserved(uint32_t word);
  // A colour or coded answer (0x300, 0x700, a pixel value), -1 for outside or
  // transparent.
  virtual int GetPixel(int x, int y) = 0;
  virtual int SetPixel(int x, int y, uint32_t colorref);
  virtual DibRect GetBoundingRect();
  virtual int FindOpaqueRow(int x);
  virtual void BuildPairTable();
  virtual DibRef Clone() = 0;
  virtual void FlipVertical();
  virtual void MirrorHorizontal();
  virtual int Save(const char* path) = 0;
  // Size of the saved form, copied to buffer when it is given and holds at
  // least that many bytes; -1 for images without one.
  virtual int SaveToMemory(uint8_t* buffer, size_t capacity);
  // Prints "Invalid DIB" unless the image was made from BMP, TIFF or coded data.
  bool Validate() const;
  // From now on the image frees its source bytes (which must come from malloc).
  void MarkOwnsData() { flags_ |= kDibOwnsData; }

  virtual QMGenericDibImpl* AsGeneric() { return nullptr; }

  void AddRef() { ++refCount_; }
  void Release();
  uint32_t RefCount() const { return refCount_; }

  uint32_t Flags() const { return flags_; }
  bool IsValid() const { return (flags_ & kDibValid) != 0; }
  int BitsPerPixel() const { return bpp_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Pitch() const { return pitch_; }
  uint8_t* Pixels() const { return pixels_; }
  const uint8_t* Source() const { return source_; }

 protected:
  // Frees the source bytes when owned and forgets them.
  void DropSource();
  void SetOwnedSource(uint8_t* bytes, size_t size);

  uint32_t refCount_ = 1;
  uint32_t flags_ = 0;
  int bpp_ = 0;
  int width_ = 0;
  int height_ = 0;
  int pitch_ = 0;
  uint8_t* pixels_ = nullptr;
  const uint8_t* source_ = nullptr;
  size_t sourceSize_ = 0;
};

// Detects the format of image bytes and makes the matching image; a null
// reference for unrecognised or corrupt data. Coded images (QM, Q2) work on
// the bytes in place and change them (palette and depth conversion); no image
// owns the bytes unless told with MarkOwnsData.
DibRef CreateDibFromData(uint8_t* bytes, size_t size);
// A generic image of width x height at 8, 15, 16, 24 or 32 bits.
DibRef CreateBlankDib(int width, int height, int bpp);
// A palettized image without data (depth 15, valid, transparent index -1).
DibRef CreateEmptyPalettizedDib();
