// The texture cache's entries: the system copies of ordinary textures and the
// custom textures with their depth surfaces.
#include <algorithm>
#include <bit>
#include <string>

#include "framework/FileUtils.h"
#include "platform/gfx/Direct3DDisplay.h"
#include "render/SurfaceLoader.h"
#include "render/TextureCache.h"

using namespace platform::gfx;

namespace {

// Bitmaps reach the device here in two ways. A square power-of-two bitmap gets a cached entry,
// whose system levels are filled from its pixels and serve as the source for a slot; a custom
// entry holds a device texture that is filled directly. Both hang on the bitmap's deviceTexture
// pointer, so a bitmap is linked to one entry at a time. Either way pixels pass through
// CopyBitmapToSurface, which looks for the bitmap level of exactly the surface's size and leaves
// the surface alone when there is none.
uint32_t FloorLog2(uint32_t value) { return value == 0 ? 0 : 31u - static_cast<uint32_t>(std::countl_zero(value)); }

// Level m of the bitmap (m = how many times larger it is than the surface),
// when the bitmap holds that level in a layout the device can take.
const uint8_t* BitmapLevelFor(const CTextureBitmap& bitmap, const SurfaceDesc& desc, uint32_t& levelWidth) {
  // FloorLog2 gives 0 for both 0 and 1, so a zero side would pass for a side of one texel; it has
  // to be refused first.
  if (!bitmap.pixels || desc.width == 0 || desc.height == 0 || bitmap.width == 0 || bitmap.height == 0) return nullptr;
  // A 256x256 bitmap and a 64x64 surface give m = 8 - 6 = 2, the bitmap's third level.
  const int m = static_cast<int>(FloorLog2(bitmap.width)) - static_cast<int>(FloorLog2(desc.width));
  const int mh = static_cast<int>(FloorLog2(bitmap.height)) - static_cast<int>(FloorLog2(desc.height));
  // A negative m means the surface is larger than the bitmap. Unequal m and mh mean different
  // proportions: 256x128 onto 64x64 gives 2 and 1.
  if (m < 0 || m != mh || static_cast<uint32_t>(m) >= bitmap.mipCount ||
      static_cast<size_t>(m) >= bitmap.mipOffsets.size()) {
    return nullptr;
  }
  levelWidth = bitmap.GetMipWidth(static_cast<uint32_t>(m));
  // The level must cover the whole surface, inside the bitmap's storage.
  const uint32_t bytesPerTexel = (bitmap.flags & kBitmapDxt3) != 0 ? 1 : 4;
  // DXT3 stores a 4x4 block in 16 bytes, so one byte per texel: a 64x64 level needs 4096 bytes,
  // against 16384 with 4-byte pixels.
  const uint64_t need = static_cast<uint64_t>(desc.width) * desc.height * bytesPerTexel;
  // The logarithms round down, so sides of 100 and 64 both count as 6; only this exact comparison
  // tells them apart.
  if (levelWidth != desc.width || bitmap.GetMipHeight(static_cast<uint32_t>(m)) != desc.height ||
      bitmap.mipOffsets[static_cast<size_t>(m)] + need > bitmap.dataSize) {
    return nullptr;
  }
  return bitmap.GetMipPixels(static_cast<uint32_t>(m));
}

}  // namespace

// ---------------------------------------------------------------------------
// Cached textures.

void CFixedTextureCache::Upload(CTextureBitmap* bitmap) {
  if (bitmap && !bitmap->deviceTexture) CreateCachedTexture(bitmap);
}

// Returns null for a bitmap it refuses and leaves deviceTexture unset, which
// GetDeviceTextureForBitmap then turns into a 0 handle.
CCachedTexture* CFixedTextureCache::CreateCachedTexture(CTextureBitmap* bitmap) {
  // The slot scheme copies whole power-of-two levels; other sizes have no
  // level that fits a slot.
  if (!bitmap || bitmap->width != bitmap->height || bitmap->width < 4 || !std::has_single_bit(bitmap->width)) {
    DebugPrintf("TextureCache: Texture must be at least 4x4 square!\n");
    return nullptr;
  }
  // Without a slot table the configured ratios stand in for it, one size class per ratio.
  const auto classes = static_cast<uint32_t>(hasSlotTable ? slotTable.size() : ratios.size());
  if (classes == 0) return nullptr;
  auto* entry = new CCachedTexture;
  entries.push_back(entry);
  entry->bitmap = bitmap;
  bitmap->deviceTexture = entry;
  // With 9 classes the largest side is 256: a 1024 bitmap has 11 levels but keeps 9 and a natural
  // size of 256, while a 64 bitmap keeps its 7 levels and its own size.
  entry->levels = std::min(FloorLog2(bitmap->width) + 1, classes);
  entry->naturalSize = std::min(bitmap->width, 1u << (classes - 1));
  entry->format = standardFormat;
  entry->requested = entry->previous = entry->wanted = static_cast<float>(entry->naturalSize);

  entry->systemTexture = CreateDeviceTexture(entry->format, entry->naturalSize, entry->levels > 1, false, false, false);
  // There is one place per level even when the system texture could not be made; FillCachedLevels
  // steps over the null ones.
  entry->levelSurfaces.assign(entry->levels, nullptr);
  if (entry->systemTexture != 0) {
    for (uint32_t level = 0; level < entry->levels; ++level) {
      entry->levelSurfaces[level] = device->GetTextureSurface(entry->systemTexture, 0, level);
    }
  }
  FillCachedLevels(entry);
  // This must follow the copy, which reads these pixels. To refresh the entry later, the pixels
  // have to be back in the bitmap before ReloadBitmap is called.
  bitmap->ReleasePixels();
  bitmap->flags &= ~kBitmapDirty;
  return entry;
}

// Without pixels this returns at once and the system copy keeps what it held. Each surface finds
// its own level by size, so no level number is passed along.
void CFixedTextureCache::FillCachedLevels(CCachedTexture* entry) {
  if (!entry->bitmap || !entry->bitmap->pixels) return;
  for (const SurfacePtr& surface : entry->levelSurfaces) {
    if (surface) CopyBitmapToSurface(*surface, entry->bitmap);
  }
}

// Gives up the slot, the system texture and the links in both directions. With destroy false the
// object itself survives and belongs to the caller.
void CFixedTextureCache::RemoveEntry(CCachedTexture* entry, bool destroy) {
  if (!entry) return;
  if (entry->HasSlot() && entry->slotClass < ClassCount()) {
    // Class and index are copied before Unbind, so Reprioritize gets the same place whatever
    // happens to the entry meanwhile.
    const int32_t c = entry->slotClass;
    const int32_t i = entry->slotIndex;
    auto& slots = slotTable[static_cast<size_t>(c)];
    if (i >= 0 && static_cast<size_t>(i) < slots.size()) {
      Unbind(slots[static_cast<size_t>(i)]);
      // An emptied slot may no longer fit its place in the sorted class, so it is moved to where
      // it belongs.
      Reprioritize(c, i, false);
    }
  }
  entry->slotClass = entry->slotIndex = -1;
  entry->levelSurfaces.clear();
  if (entry->systemTexture != 0 && device) device->ReleaseTexture(entry->systemTexture);
  entry->systemTexture = 0;
  // The bitmap may be linked to another entry by now; only a link to this one is cut.
  if (entry->bitmap && entry->bitmap->deviceTexture == entry) entry->bitmap->deviceTexture = nullptr;
  entry->bitmap = nullptr;
  entries.remove(entry);
  if (destroy) delete entry;
}

// The system copy is refreshed before the slot, because the slot is filled from it. A bitmap on a
// custom entry fails the cast and is left alone.
void CFixedTextureCache::ReloadBitmap(CTextureBitmap* bitmap) {
  auto* entry = bitmap ? dynamic_cast<CCachedTexture*>(bitmap->deviceTexture) : nullptr;
  if (!entry) return;
  FillCachedLevels(entry);
  RefillSlot(bitmap);
}

void CFixedTextureCache::RefillSlot(CTextureBitmap* bitmap) {
  auto* entry = bitmap ? dynamic_cast<CCachedTexture*>(bitmap->deviceTexture) : nullptr;
  if (!entry || !entry->HasSlot() || entry->slotClass >= ClassCount()) return;
  auto& slots = slotTable[static_cast<size_t>(entry->slotClass)];
  if (static_cast<size_t>(entry->slotIndex) < slots.size()) FillSlot(slots[static_cast<size_t>(entry->slotIndex)]);
}

void CFixedTextureCache::CopyBitmapToSurface(Surface& surface, const CTextureBitmap* bitmap) {
  if (!bitmap || !device) return;
  const bool dxt3 = (bitmap->flags & kBitmapDxt3) != 0;
  if (!dxt3 && !bitmap->IsStandardArgb()) return;
  uint32_t levelWidth = 0;
  const uint8_t* level = BitmapLevelFor(*bitmap, surface.Desc(), levelWidth);
  if (!level) return;
  // One pitch serves both layouts: a 64-wide row of ARGB texels takes 64 * 4 = 256 bytes, and a
  // row of DXT3 blocks takes 16 blocks of 16 bytes, also 256.
  const Result result =
      LoadSurfaceFromMemory(*device, surface, level, dxt3 ? kFormatDXT3 : kFormatA8R8G8B8, levelWidth * 4);
  if (result != kOk) {
    DebugPrintf("CFixedTextureCache: Error in texture format conversion!\n");
    DebugPrintf("%s", GetD3DErrorText(result));
  }
}

TextureHandle CFixedTextureCache::GetDeviceTextureForBitmap(CBitmapBase* bitmap) {
  if (!bitmap) return 0;
  // The flag stays raised through Rebuild, Upload and the fetch, so every return below this line
  // has to lower it again.
  critical = true;
  if (!hasSlotTable) Rebuild();
  if (!bitmap->deviceTexture) {
    auto* plain = dynamic_cast<CTextureBitmap*>(bitmap);
    if (!plain) {
      DebugPrintf("CFixedTextureCache: Cubemap must be associated with a custom map before rendering!\n");
      critical = false;
      return 0;
    }
    Upload(plain);
  }
  // Upload may have refused the bitmap; the pointer is then still null, the cast gives null and
  // the caller gets 0.
  auto* entry = dynamic_cast<CDDTexture*>(bitmap->deviceTexture);
  const TextureHandle texture = entry ? entry->GetDeviceTexture(this) : 0;
  critical = false;
  return texture;
}

// ---------------------------------------------------------------------------
// Custom textures.

int32_t CFixedTextureCache::CreateCustomTexture(uint32_t format, uint32_t width, uint32_t height, uint32_t depth,
                                                bool renderTarget, bool mipmapped, bool extraFlag, bool cube) {
  FlushHardware();
  if (depth == 0) depth = 1;
  const ResourceKind kind = cube ? ResourceKind::CubeTexture : depth > 1 ? ResourceKind::VolumeTexture
                                                                         : ResourceKind::Texture;
  if (!CheckFormat(renderTarget ? kUsageRenderTarget : 0, kind, format)) return -1;
  auto* entry = new CCustomTextureEntry;
  // Sizes are cut to the device's limits without telling the caller: 4096 on a device limited to
  // 2048 is stored as 2048.
  entry->width = std::min(width, caps.maxTextureWidth);
  entry->height = std::min(height, caps.maxTextureHeight);
  entry->depth = depth;
  entry->format = format;
  entry->renderTarget = renderTarget;
  entry->mipmapped = mipmapped;
  entry->extraFlag = extraFlag;
  entry->cube = cube;
  // A device that cannot blend between cube map levels gets a cube without mipmaps.
  if (cube && (caps.cubeTextureFilterCaps & kFilterCapsMipLinear) == 0) entry->mipmapped = false;
  customTextures.push_back(entry);
  // The index is the entry's place in a list that is only appended to or cleared whole, so it
  // holds until ReleaseCustomTextures.
  return static_cast<int32_t>(customTextures.size() - 1);
}

// The pairing is one to one: it fails when either side already has a partner.
bool CFixedTextureCache::AttachBitmapToCustom(CBitmapBase* bitmap, uint32_t index) {
  if (!bitmap || index >= customTextures.size()) return false;
  CCustomTextureEntry* entry = customTextures[index];
  if (entry->bitmap || bitmap->deviceTexture) return false;
  entry->bitmap = bitmap;
  bitmap->deviceTexture = entry;
  entry->loaded = false;
  // An existing device texture is brought up to date now; otherwise CreateCustomDeviceTextures
  // makes the same call once it has created one.
  if (entry->deviceTexture != 0) entry->GetDeviceTexture(this);
  return true;
}

TextureHandle CFixedTextureCache::GetCustomDeviceTexture(uint32_t index) {
  if (!hasSlotTable) Rebuild();
  if (index >= customTextures.size()) return 0;
  return customTextures[index]->GetDeviceTexture(this);
}

// 2 means no device texture or a bad index, 1 a texture not yet filled, 0 a loaded one.
uint32_t CFixedTextureCache::GetCustomTextureState(uint32_t index) const {
  if (index >= customTextures.size() || customTextures[index]->deviceTexture == 0) return 2;
  return customTextures[index]->loaded ? 0 : 1;
}

void CFixedTextureCache::SetCustomLoaded(uint32_t index, bool loaded) {
  if (index >= customTextures.size()) return;
  CCustomTextureEntry* entry = customTextures[index];
  // An entry without a device texture can never count as loaded, whatever the caller asks.
  entry->loaded = entry->deviceTexture != 0 && loaded;
}

void CFixedTextureCache::CreateCustomDeviceTextures() {
  for (CCustomTextureEntry* entry : customTextures) {
    if (entry->deviceTexture != 0) continue;
    entry->deviceTexture =
        CreateDeviceTexture(entry->format, entry->width, entry->mipmapped, true, entry->renderTarget, entry->cube);
    entry->loaded = false;
    if (entry->bitmap) entry->GetDeviceTexture(this);
  }
}

void CFixedTextureCache::FillCustomLevels(TextureHandle texture, uint32_t face, uint32_t levels,
                                          const CTextureBitmap* bitmap) {
  for (uint32_t level = 0; level < levels; ++level) {
    SurfacePtr surface = device->GetTextureSurface(texture, face, level);
    if (!surface) break;
    CopyBitmapToSurface(*surface, bitmap);
  }
}

void CFixedTextureCache::FillCustomTexture(CCustomTextureEntry* entry) {
  if (!entry || entry->deviceTexture == 0 || !entry->bitmap || !device) return;
  // Only an upper bound: a 32-bit side has at most 32 levels, and FillCustomLevels stops at the
  // first level the texture lacks.
  constexpr uint32_t kAllLevels = 32;
  if (!entry->cube) {
    if (auto* plain = dynamic_cast<CTextureBitmap*>(entry->bitmap)) {
      FillCustomLevels(entry->deviceTexture, 0, kAllLevels, plain);
      plain->flags &= ~kBitmapDirty;
    }
  } else if (auto* cube = dynamic_cast<CCubemap*>(entry->bitmap)) {
    for (uint32_t face = 0; face < kMaxCubeFaces; ++face) {
      if (cube->faces[face]) FillCustomLevels(entry->deviceTexture, face, kAllLevels, cube->faces[face]);
    }
  }
  entry->loaded = true;
}

void CFixedTextureCache::CreateDepthSurfaces() {
  std::vector<uint32_t> classes;
  for (const CCustomTextureEntry* entry : customTextures) {
    if (entry->renderTarget && entry->width > 0) classes.push_back(FloorLog2(entry->width));
  }
  depthSurfaces.clear();
  // The empty check must come before max_element, whose result is dereferenced below.
  if (classes.empty() || !device) return;
  // The index is the logarithm of the side: targets of 256 and 1024 give 11 places, of which only
  // 8 and 10 are filled.
  depthSurfaces.resize(*std::max_element(classes.begin(), classes.end()) + 1);
  SurfacePtr screenDepth = device->GetDepthStencilSurface();
  if (!screenDepth) return;
  const uint32_t format = screenDepth->Desc().format;
  for (uint32_t k : classes) {
    if (!depthSurfaces[k]) depthSurfaces[k] = device->CreateDepthStencilSurface(1u << k, 1u << k, format);
  }
}

SurfacePtr CFixedTextureCache::GetDepthSurface(uint32_t size) const {
  const uint32_t k = FloorLog2(size);
  // Size 0 is tested apart because its logarithm, 0, would otherwise select the surface of size 1.
  return size > 0 && k < depthSurfaces.size() ? depthSurfaces[k] : nullptr;
}

// A flush refused during a fetch must not leak the device textures of the
// entries deleted here, so each entry releases its own.
void CFixedTextureCache::ReleaseCustomTextures() {
  FlushHardware();
  for (CCustomTextureEntry* entry : customTextures) {
    if (entry->deviceTexture != 0 && device) device->ReleaseTexture(entry->deviceTexture);
    // The handle is zeroed before Release, so the texture cannot be released a second time through
    // it.
    entry->deviceTexture = 0;
    entry->Release();
    delete entry;
  }
  customTextures.clear();
}
