/*
 * Hands the drawing code a device texture for a bitmap and lets other code read single texels
 * back. An ordinary texture gathers size requests while a cache counter value lasts; the first
 * draw under a new value turns the largest into the wanted size, then a cache slot is loaded or
 * ranked again. A custom entry keeps its own texture and is filled only when needed. Texel reads
 * of ordinary textures use the level surfaces, not the slot.
 */
#include "render/CachedTexture.h"

#include <cstring>

#include "framework/FileUtils.h"
#include "platform/gfx/Direct3DDisplay.h"
#include "render/Dxt3.h"
#include "render/PixelLayout.h"
#include "render/TextureCache.h"

using namespace platform::gfx;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

// On a little-endian machine the bytes land as blue, green, red, alpha.
void StoreTexel(uint8_t out[4], uint32_t texel) { std::memcpy(out, &texel, 4); }

// Repeats the texture outside 0 to 1: with size 4, 1.25 gives 5 and then 1, while -0.25 gives -1,
// which wraps as an unsigned number to 3.
uint32_t WrapCoordinate(float value, uint32_t size) {
  return static_cast<uint32_t>(static_cast<int64_t>(value * static_cast<float>(size))) % size;
}

// One texel of a locked level in its own layout, as 0xAARRGGBB.
uint32_t TexelOf(const uint8_t* bits, uint32_t pitch, uint32_t format, uint32_t x, uint32_t y) {
  if (format == kFormatDXT3) {
    uint8_t texel[4];
    // The pitch spans a row of 4 x 4 blocks, so texel (5, 6) lies in block (1, 1) at position (1,
    // 2).
    DecodeDxt3Texel(bits + static_cast<size_t>(y / 4) * pitch + static_cast<size_t>(x / 4) * kDxt3BlockBytes, x % 4,
                    y % 4, texel);
    return ReadPixel(texel, 4);
  }
  FormatLayout layout;
  GetFormatLayout(layout, format);
  const uint32_t pixel =
      ReadPixel(bits + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * layout.bytesPerPixel,
                layout.bytesPerPixel);
  const uint32_t alpha = layout.alphaMask != 0 ? ExtractChannel8(pixel, layout.alphaMask) : 0xFF;
  return (alpha << 24) | (ExtractChannel8(pixel, layout.redMask) << 16) |
         (ExtractChannel8(pixel, layout.greenMask) << 8) | ExtractChannel8(pixel, layout.blueMask);
}

}  // namespace

uint32_t CDDTexture::ReadTexel(const float uv[2], uint32_t mip) {
  uint8_t texel[4];
  GetTexel(texel, uv[0], uv[1], mip);
  return ReadPixel(texel, 4);
}

// ---------------------------------------------------------------------------

void CCachedTexture::RequestSize(float texels) {
  if (texels > requested) requested = std::min(texels, kMaxRequest);
}

// Without a cache the object deletes itself, so the caller must not use the pointer afterwards.
void CCachedTexture::Release() {
  if (CFixedTextureCache* cache = GetTextureCache()) {
    cache->RemoveEntry(this, true);
    return;
  }
  if (bitmap && bitmap->deviceTexture == this) bitmap->deviceTexture = nullptr;
  delete this;
}

TextureHandle CCachedTexture::GetDeviceTexture(CFixedTextureCache* cache) {
  if (!cache) return 0;
  const bool firstUse = lastUsed != cache->counter;
  // Requests of 64 and 256 since the last new counter value leave requested at 256, so wanted
  // becomes 256 while requested restarts at 1. Later draws under the same value skip this and the
  // ranking.
  if (firstUse) {
    previous = requested;
    requested = 1.0f;
    lastUsed = cache->counter;
    wanted = std::max(requested, previous);
  }
  if (!HasSlot()) {
    if (!cache->LoadIntoCache(this)) return 0;
  } else if (firstUse && !cache->Reprioritize(slotClass, slotIndex, true)) {
    return 0;
  }
  if (bitmap && (bitmap->flags & kBitmapDirty) != 0) {
    cache->ReloadBitmap(bitmap);
    bitmap->flags &= ~kBitmapDirty;
  }
  if (!HasSlot() || slotClass >= cache->ClassCount()) return 0;
  const auto& slots = cache->slotTable[static_cast<size_t>(slotClass)];
  return static_cast<size_t>(slotIndex) < slots.size() ? slots[static_cast<size_t>(slotIndex)]->texture : 0;
}

// The system copy ends at 4 x 4, so the two smallest levels read the 4 x 4 one.
void CCachedTexture::GetTexel(uint8_t out[4], float u, float v, uint32_t mip) {
  // White stays the answer for each early return below.
  StoreTexel(out, kWhite);
  // With 9 levels, mips 7 and 8 both become 6.
  if (levels != 1 && levels >= 3 && mip >= levels - 2) mip = levels - 3;
  CFixedTextureCache* cache = GetTextureCache();
  IDevice* device = cache ? cache->Device() : nullptr;
  if (!device || mip >= levelSurfaces.size() || !levelSurfaces[mip]) return;
  Surface& surface = *levelSurfaces[mip];
  LockedRect locked;
  const Result result = device->LockSurface(surface, locked);
  if (result != kOk) {
    DebugPrintf("CFixedTextureCache: Error in texture surface lock getting Texture Color!\n");
    DebugPrintf("%s", GetD3DErrorText(result));
    return;
  }
  const SurfaceDesc& desc = surface.Desc();
  const uint32_t x = WrapCoordinate(u, desc.width);
  const uint32_t y = WrapCoordinate(v, desc.height);
  StoreTexel(out, TexelOf(static_cast<const uint8_t*>(locked.bits), static_cast<uint32_t>(locked.pitch), desc.format,
                          x, y));
  device->UnlockSurface(surface);
}

// ---------------------------------------------------------------------------

void CCustomTextureEntry::GetTexel(uint8_t out[4], float, float, uint32_t) { StoreTexel(out, kWhite); }

// Cuts only the link to the bitmap; the entry and its device texture stay, and GetDeviceTexture
// then returns the handle without filling it.
void CCustomTextureEntry::Release() {
  if (bitmap && bitmap->deviceTexture == this) bitmap->deviceTexture = nullptr;
  bitmap = nullptr;
}

TextureHandle CCustomTextureEntry::GetDeviceTexture(CFixedTextureCache* cache) {
  if (!cache || deviceTexture == 0 || renderTarget || !bitmap) return deviceTexture;
  const auto* plain = dynamic_cast<const CTextureBitmap*>(bitmap);
  // Cube maps never count as dirty here; they are filled only while loaded is false.
  const bool dirty = !cube && plain && (plain->flags & kBitmapDirty) != 0;
  if (!loaded || dirty) cache->FillCustomTexture(this);
  return deviceTexture;
}
