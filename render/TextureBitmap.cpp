/*
 * Holds texture pixels in system memory, converts them between layouts and shares equal bitmaps
 * among their users. Init is the centre: it analyses the source's alpha, settles the size, lays
 * out the mip levels and fills them. ConvertFormat rewrites level 0 and goes back through Init,
 * while ConvertToDXT3 swaps the finished levels for compressed blocks. The flags word, level0Size
 * and mipOffsets describe the buffer to all of them, so a change of layout has to update them
 * together with the pixels. AcquireBitmap and ReleaseBitmap count references and keep the CRC map
 * in step.
 */
#include "render/TextureBitmap.h"

#include <bit>
#include <cstring>
#include <unordered_map>

#include "framework/ByteReader.h"
#include "framework/FileUtils.h"
#include "render/Dxt3.h"
#include "render/PixelLayout.h"

namespace {

// Rounds down, so 300 gives 8; zero gives 0 and needs no check by the caller.
uint32_t FloorLog2(uint32_t v) { return v == 0 ? 0 : 31u - static_cast<uint32_t>(std::countl_zero(v)); }

PixelMasks MasksOf(const CTextureBitmap& bitmap) {
  return {bitmap.redMask, bitmap.greenMask, bitmap.blueMask, bitmap.alphaMask};
}

}  // namespace

CBitmapBase::~CBitmapBase() {
  if (deviceTexture != nullptr) deviceTexture->Release();
  deviceTexture = nullptr;
}

CTextureBitmap::~CTextureBitmap() {
  // ReleasePixels returns early while this bit is set, so it has to go first.
  flags &= ~kBitmapKeepPixels;
  ReleasePixels();
}

uint8_t* CTextureBitmap::AllocatePixels(uint32_t size) {
  // The new buffer arrives zeroed. dataSize and mipOffsets are not touched here; Init sets them
  // through RebuildLevelOffsets before it allocates.
  storage_ = std::make_unique<uint8_t[]>(static_cast<size_t>(size) + 3);
  pixels = storage_.get();
  flags &= ~kBitmapNoPixels;
  return pixels;
}

void CTextureBitmap::AdoptStorage(std::unique_ptr<uint8_t[]> storage) {
  storage_ = std::move(storage);
  pixels = storage_.get();
  if (pixels != nullptr) flags &= ~kBitmapNoPixels;
}

void CTextureBitmap::ReleasePixels() {
  if ((flags & kBitmapKeepPixels) != 0) return;
  // The header fields and deviceTexture survive, which lets GetTexel go on answering from the
  // device copy.
  flags |= kBitmapNoPixels;
  storage_.reset();
  pixels = nullptr;
  mipOffsets.clear();
}

bool CTextureBitmap::IsStandardArgb() const {
  return bytesPerPixel == 4 && redMask == kArgbMasks.red && greenMask == kArgbMasks.green &&
         blueMask == kArgbMasks.blue && alphaMask == kArgbMasks.alpha;
}

// Only sets flags, so Init clears the old ones beforehand. A mask that is present but fully set in
// every texel leaves HasAlpha false: the bitmap then counts as opaque. A null source with an alpha
// mask is taken as wholly transparent, which matches the zeroed buffer Init allocates for it.
void CTextureBitmap::AnalyseAlpha(const uint8_t* source, uint32_t w, uint32_t h) {
  if (alphaMask == 0) return;
  if (source == nullptr) {
    flags |= kBitmapTransparentTexel | kBitmapAlphaEmpty;
    return;
  }
  const uint64_t count = static_cast<uint64_t>(w) * h;
  if (count == 0) {
    flags |= kBitmapAlphaEmpty;
    return;
  }
  bool anyVisible = false;
  for (uint64_t i = 0; i < count; ++i) {
    const uint32_t alpha = ReadPixel(source + i * bytesPerPixel, bytesPerPixel) & alphaMask;
    if (alpha == 0) {
      flags |= kBitmapTransparentTexel;
    } else {
      anyVisible = true;
      // The masked value needs no shift, because the mask itself is the largest value the field
      // can hold. With mask 0xFF000000, 0x80000000 is translucent and 0xFF000000 is opaque.
      if (alpha < alphaMask) flags |= kBitmapTranslucentTexel;
    }
  }
  if (!anyVisible) flags |= kBitmapAlphaEmpty;
}

void CTextureBitmap::Init(const void* source, uint32_t bpp, uint32_t w, uint32_t h, uint32_t red, uint32_t green,
                          uint32_t blue, uint32_t alpha, uint32_t requestFlags, bool copy) {
  // An empty source has no texel to resample from.
  const uint8_t* input = w == 0 || h == 0 ? nullptr : static_cast<const uint8_t*>(source);
  bytesPerPixel = bpp;
  redMask = red, greenMask = green, blueMask = blue, alphaMask = alpha;
  flags &= ~(kBitmapHasAlpha | kBitmapAlphaEmpty | kBitmapHasColour | kBitmapPowerOfTwo | kBitmapSquare |
             kBitmapMipmapped);
  // Looks at the source texels before any resampling, so the flags describe the input and not
  // filtered values.
  AnalyseAlpha(static_cast<const uint8_t*>(source), w, h);
  if ((red | green | blue) != 0) flags |= kBitmapHasColour;
  if (std::has_single_bit(w) && std::has_single_bit(h)) flags |= kBitmapPowerOfTwo;
  if (w == h) flags |= kBitmapSquare;

  uint64_t newWidth = w, newHeight = h;
  // 0x113 is the square, power-of-two, mipmapped and standard-form bits together; a request for
  // any of them raises both sides to at least 4.
  if ((requestFlags & 0x113) != 0) newWidth = std::max<uint64_t>(newWidth, 4), newHeight = std::max<uint64_t>(newHeight, 4);
  if ((requestFlags & kBitmapPowerOfTwo) != 0) {
    newWidth = std::bit_ceil(newWidth), newHeight = std::bit_ceil(newHeight);
    flags |= kBitmapPowerOfTwo;
  }
  // Runs after the power-of-two step, so both requests can hold at once: 100 x 30 becomes 128 x 32
  // and then 128 x 128.
  if ((requestFlags & kBitmapSquare) != 0 && newWidth != newHeight) {
    newWidth = newHeight = std::max(newWidth, newHeight);
    flags |= kBitmapSquare;
  }
  if (newWidth * newHeight * bpp > kMaxBitmapBytes) {
    DebugPrintf("CTexture: Image of %u x %u is too large!\n", w, h);
    newWidth = newHeight = 0;
    // A refused image ends up as a 0 x 0 bitmap without pixels, through the same exit as a request
    // for none.
    requestFlags |= kBitmapNoPixels;
  }
  width = static_cast<uint32_t>(newWidth), height = static_cast<uint32_t>(newHeight);
  log2Width = FloorLog2(width), log2Height = FloorLog2(height);
  level0Size = width * height * bytesPerPixel;
  mipCount = 1;
  if ((requestFlags & kBitmapMipmapped) != 0) {
    flags |= kBitmapMipmapped;
    // The shorter side decides: 256 x 64 has logs 8 and 6, which gives 7 levels, the last one 4 x
    // 1.
    mipCount = std::min(log2Width, log2Height) + 1;
  }
  if ((requestFlags & kBitmapNoPixels) != 0) {
    dataSize = 0;
    storage_.reset();
    pixels = nullptr;
    mipOffsets.clear();
    flags |= kBitmapNoPixels;
    return;
  }
  // Needs the final level0Size and mipCount, and must precede the fill below, which addresses
  // levels through mipOffsets.
  RebuildLevelOffsets();
  // Any size change resamples into a buffer of our own; so do copies and mips.
  const bool resized = newWidth != w || newHeight != h;
  if (input == nullptr) {
    AllocatePixels(dataSize);
  } else if (resized || copy || mipCount >= 2) {
    std::unique_ptr<uint8_t[]> fresh = std::make_unique<uint8_t[]>(static_cast<size_t>(dataSize) + 3);
    Resample(input, fresh.get(), w, h, width, height, bytesPerPixel);
    // Each level is built from the one before it, so the order matters. The old storage is freed
    // only by AdoptStorage afterwards.
    for (uint32_t i = 0; i + 1 < mipCount; ++i) {
      BuildMipLevel(fresh.get() + mipOffsets[i], fresh.get() + mipOffsets[i + 1], GetMipWidth(i), GetMipHeight(i),
                    bytesPerPixel, MasksOf(*this));
    }
    AdoptStorage(std::move(fresh));
  } else {
    // Here the bitmap merely borrows the caller's buffer: storage_ stays empty, OwnsPixels is
    // false, and the buffer must outlive its use through pixels.
    storage_.reset();
    pixels = const_cast<uint8_t*>(input);
    flags &= ~kBitmapNoPixels;
  }
  // ConvertFormat calls Init again with the standard masks, and that inner call does not convert a
  // second time because its alpha mask already matches.
  if ((requestFlags & 0x113) != 0 && alphaMask != 0xFF000000u) {
    DebugPrintf("CTexture: Converting input into standard 32bit ARGB format.\n");
    ConvertFormat(4, kArgbMasks.red, kArgbMasks.green, kArgbMasks.blue, kArgbMasks.alpha);
  }
}

// For 256 x 256 at 4 bytes and three levels the offsets are 0, 262144 and 327680, and dataSize is
// 344064.
void CTextureBitmap::RebuildLevelOffsets() {
  mipOffsets.assign(mipCount, 0);
  uint32_t total = 0;
  for (uint32_t i = 0; i < mipCount; ++i) {
    mipOffsets[i] = total;
    total += GetMipSize(i);
  }
  dataSize = total;
}

// Needs at least two levels, since mipCount is unsigned and is decremented unchecked. dataSize and
// mipOffsets keep their old values until RebuildLevelOffsets runs.
void CTextureBitmap::DropLevel0Header() {
  width /= 2, height /= 2;
  --mipCount, --log2Width, --log2Height;
  level0Size = width * height * bytesPerPixel;
}

void CTextureBitmap::ConvertFormat(uint32_t bpp, uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
  // DXT3 blocks are no masked layout.
  if (pixels == nullptr || bytesPerPixel == 0 || (flags & kBitmapDxt3) != 0) return;
  if (!OwnsPixels()) {
    // Never write into a buffer the caller still owns.
    std::unique_ptr<uint8_t[]> own = std::make_unique<uint8_t[]>(static_cast<size_t>(dataSize) + 3);
    std::memcpy(own.get(), pixels, dataSize);
    AdoptStorage(std::move(own));
  }
  // Without alpha flags the bitmap counts as opaque whatever its alpha bits hold. Filling them in
  // keeps the analysis in Init from finding transparency that was not there before.
  if (!HasAlpha() && alphaMask != 0) {
    for (uint32_t i = 0; i < dataSize / bytesPerPixel; ++i) {
      uint8_t* at = pixels + static_cast<size_t>(i) * bytesPerPixel;
      WritePixel(at, bytesPerPixel, ReadPixel(at, bytesPerPixel) | alphaMask);
    }
  }
  std::unique_ptr<uint8_t[]> converted = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * height * bpp + 3);
  ConvertPixels(pixels, converted.get(), width, height, width * bytesPerPixel, width * bpp, bytesPerPixel,
                MasksOf(*this), bpp, {red, green, blue, alpha});
  // The current flags serve as the new request, so a mipmapped bitmap gets its smaller levels
  // rebuilt from the converted level 0. Init must copy, as the converted buffer dies with this
  // function.
  const uint32_t request = flags;
  Init(converted.get(), bpp, width, height, red, green, blue, alpha, request & ~kBitmapStandardForm, true);
}

void CTextureBitmap::GetTexel(uint8_t out[4], float uv[2], uint32_t mip) const {
  for (int i = 0; i < 2; ++i) {
    // Writes back to the caller's array: a coordinate beyond the range is replaced by 0, not
    // clamped.
    if (uv[i] > 4048.0f || uv[i] < -4048.0f) uv[i] = 0.0f;
  }
  if (pixels == nullptr) {
    uint32_t texel = 0xFFFFFFFFu;
    if (deviceTexture != nullptr) {
      texel = deviceTexture->ReadTexel(uv, mip);
      if (!HasAlpha()) texel |= 0xFF000000u;
    }
    std::memcpy(out, &texel, 4);
    return;
  }
  const uint32_t levelWidth = mip < 32 ? width >> mip : 0;
  const uint32_t levelHeight = mip < 32 ? height >> mip : 0;
  if (levelWidth == 0 || levelHeight == 0 || mip >= mipCount) {
    out[0] = out[1] = out[2] = 0;
    out[3] = alphaMask == 0 ? 0xFF : 0;
    return;
  }
  // Wrap: the truncated coordinate taken as unsigned, modulo the level size.
  const uint32_t x = static_cast<uint32_t>(static_cast<int64_t>(uv[0] * static_cast<float>(levelWidth))) % levelWidth;
  // A v of -0.25 in a level 256 high gives -64, which is 4294967232 as unsigned and 192 after the
  // modulo.
  const uint32_t y =
      static_cast<uint32_t>(static_cast<int64_t>(uv[1] * static_cast<float>(levelHeight))) % levelHeight;
  const uint8_t* level = GetMipPixels(mip);
  if ((flags & kBitmapDxt3) != 0) {
    // A row of blocks covers four texel rows. At 64 texels wide it holds 16 blocks of 16 bytes,
    // 256 bytes in all, which equals levelWidth * 4.
    DecodeDxt3Texel(level + (y / 4) * (levelWidth * 4) + (x / 4) * kDxt3BlockBytes, x % 4, y % 4, out);
    return;
  }
  const uint32_t pixel = ReadPixel(level + (static_cast<size_t>(y) * levelWidth + x) * bytesPerPixel, bytesPerPixel);
  out[0] = static_cast<uint8_t>(ExtractChannel8(pixel, blueMask));
  out[1] = static_cast<uint8_t>(ExtractChannel8(pixel, greenMask));
  out[2] = static_cast<uint8_t>(ExtractChannel8(pixel, redMask));
  out[3] = alphaMask == 0 || !HasAlpha() ? 0xFF : static_cast<uint8_t>(ExtractChannel8(pixel, alphaMask));
}

bool CTextureBitmap::ConvertToDXT3() {
  if (pixels == nullptr) {
    DebugPrintf("ConvertToDXT3: Error - bitmap has no pixels!\n");
    return false;
  }
  if ((flags & kBitmapDxt3) != 0) return true;
  if (!IsStandardArgb()) ConvertFormat(4, kArgbMasks.red, kArgbMasks.green, kArgbMasks.blue, kArgbMasks.alpha);
  std::vector<uint8_t> blocks;
  std::vector<uint32_t> offsets;
  for (uint32_t i = 0; i < mipCount; ++i) {
    const uint32_t w = GetMipWidth(i), h = GetMipHeight(i);
    // Levels with a side under 4 texels cannot fill a block and are dropped, so mipCount may
    // shrink below.
    if (w < 4 || h < 4) break;
    offsets.push_back(static_cast<uint32_t>(blocks.size()));
    const std::vector<uint8_t> level = EncodeDxt3Image(GetMipPixels(i), w, h);
    blocks.insert(blocks.end(), level.begin(), level.end());
  }
  flags = (flags & ~kBitmapStandardForm) | kBitmapDxt3;
  mipCount = static_cast<uint32_t>(offsets.size());
  // DXT3 takes 16 bytes for 16 texels, one byte each, so GetMipSize keeps working with
  // bytesPerPixel set to 1.
  level0Size = width * height;
  bytesPerPixel = 1;
  redMask = greenMask = blueMask = alphaMask = 0;
  dataSize = static_cast<uint32_t>(blocks.size());
  std::unique_ptr<uint8_t[]> storage = std::make_unique<uint8_t[]>(blocks.size() + 3);
  std::memcpy(storage.get(), blocks.data(), blocks.size());
  AdoptStorage(std::move(storage));
  mipOffsets = std::move(offsets);
  return true;
}

CCubemap::~CCubemap() {
  for (CTextureBitmap*& face : faces) ReleaseBitmap(face);
}

// The bitmap database. Bitmaps are shared by content (their CRC) so a texture
// seen in many files is decoded and held once.
namespace {

// The map holds plain pointers and no reference of its own; a bitmap has to take itself out before
// it is deleted.
std::unordered_map<uint32_t, CTextureBitmap*>& Database() {
  static std::unordered_map<uint32_t, CTextureBitmap*> database;
  return database;
}

}  // namespace

size_t BitmapDatabaseSize() { return Database().size(); }

void ReleaseBitmap(CTextureBitmap*& slot) {
  CTextureBitmap* bitmap = slot;
  slot = nullptr;
  if (bitmap == nullptr) return;
  if (bitmap->refCount > 1) {
    --bitmap->refCount;
    return;
  }
  if (bitmap->inDatabase) {
    auto& database = Database();
    auto found = database.find(bitmap->databaseKey);
    // Erases the entry only if it is this bitmap's own, never one that another bitmap holds under
    // the same key.
    if (found != database.end() && found->second == bitmap) database.erase(found);
    if (database.empty()) DebugPrintf("CTexture: Last Bitmap Removed from the Bitmap Database!\n");
  }
  delete bitmap;
}

namespace {

// Moves a bitmap whose content (and so its CRC) changed on a reload to its new
// key, or out of the database when another bitmap already holds that key.
void Rekey(CTextureBitmap* bitmap) {
  if (!bitmap->inDatabase || bitmap->crc == bitmap->databaseKey) return;
  auto& database = Database();
  auto found = database.find(bitmap->databaseKey);
  if (found != database.end() && found->second == bitmap) database.erase(found);
  // try_emplace leaves an existing holder of the key in place; this bitmap then lives on unshared.
  // So does one with CRC 0.
  bitmap->inDatabase = bitmap->crc != 0 && database.try_emplace(bitmap->crc, bitmap).second;
  bitmap->databaseKey = bitmap->crc;
}

}  // namespace

bool AcquireBitmap(CTextureBitmap*& slot, ByteReader& reader, uint32_t entryOffset, bool downscale, bool decode) {
  if (slot != nullptr) {
    // The reload writes into the bitmap itself, so every other slot that shares it sees the new
    // content. Rekey follows even on failure, since it goes by whatever CRC the bitmap now has.
    const bool ok = slot->Read(reader, entryOffset, downscale, decode);
    Rekey(slot);
    return ok;
  }
  // A second reader looks ahead at the CRC and the length, leaving the position of the first for
  // Read.
  ByteReader peek(reader.Data() + reader.Position(), reader.Remaining());
  const uint32_t crc = peek.U32();
  peek.Skip(4);
  const uint32_t length = peek.U32();
  if (!peek.Ok() || length > peek.Remaining()) {
    DebugPrintf("CTexture: Damaged Texture Data!\n");
    reader.Fail();
    return false;
  }
  auto& database = Database();
  // A bitmap stored without pixels has CRC 0 and is never shared.
  auto found = crc == 0 ? database.end() : database.find(crc);
  if (found != database.end()) {
    // Steps over the 12 bytes peeked at plus the payload, as if the record had been read. The
    // shared bitmap stays as first loaded, so downscale and decode have no effect here.
    reader.Skip(12 + static_cast<size_t>(length));
    slot = found->second;
    ++slot->refCount;
    return true;
  }
  std::unique_ptr<CTextureBitmap> bitmap = std::make_unique<CTextureBitmap>();
  bitmap->refCount = 1;
  if (!bitmap->Read(reader, entryOffset, downscale, decode)) return false;
  if (crc != 0) {
    // Entered only after a successful read; on failure the unique_ptr frees the bitmap and the
    // slot stays null.
    database.emplace(crc, bitmap.get());
    bitmap->inDatabase = true;
    bitmap->databaseKey = crc;
    if (database.size() == 1) DebugPrintf("CTexture: Adding First Bitmap to Bitmap Database!\n");
  }
  slot = bitmap.release();
  return true;
}
