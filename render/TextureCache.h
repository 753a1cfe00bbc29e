#pragma once
// The fixed texture cache: it decides which textures live in video memory and
// at which resolution. A fixed set of square slot textures in power-of-two size
// classes is made once; drawing a texture copies the levels of its system
// copy that fit into a slot. Within a class the slots stay sorted by how much
// their textures want to be drawn larger, so the first slot of a class is the
// next to be overwritten. Custom textures (render targets, cube maps) live
// apart and are addressed by index.
#include <cstdint>
#include <list>
#include <vector>

#include "platform/gfx/GfxDevice.h"
#include "render/CachedTexture.h"
#include "render/D3DRasterizer.h"

class CTexture;
class CTextureBitmap;
class CBitmapBase;

struct TextureSlot {
  platform::gfx::TextureHandle texture = 0;
  CCachedTexture* owner = nullptr;
  float invSize = 0.0f;
};

class CFixedTextureCache : public CRasterizerTextureSource {
 public:
  static constexpr uint32_t kPeriodShift = 9;  // a period lasts 512 ms
  static constexpr uint32_t kAgeWindow = 4;
  static constexpr uint32_t kPromotionLimit = 1000;
  static constexpr uint32_t kPurgePromotionLimit = 4000;
  static constexpr uint32_t kMaxCubeFaces = 6;

  CFixedTextureCache();
  ~CFixedTextureCache() override;
  CFixedTextureCache(const CFixedTextureCache&) = delete;
  CFixedTextureCache& operator=(const CFixedTextureCache&) = delete;

  // Configuration.
  void Init(platform::gfx::ISystem* d3d, platform::gfx::IDevice* device, uint32_t minTotal, uint32_t maxTotal,
            const std::vector<float>& ratios);
  void SetCacheLimits(uint32_t minTotal, uint32_t maxTotal, const std::vector<float>& ratios);
  void SetClassMaxCounts(const std::vector<uint32_t>& counts) { classMaxCounts = counts; }
  void SetReservedMemory(uint32_t bytes) { reservedMemory = bytes; }

  // Periods, flushes and the slot table.
  void BeginFrame(uint32_t timeMs);
  void PurgeUnused();
  void FlushHardware();
  void FlushAll();
  void Reset();
  void Rebuild();
  uint32_t GetAvailableMemory();
  platform::gfx::TextureHandle CreateDeviceTexture(uint32_t format, uint32_t size, bool mipmapped, bool defaultPool,
                                                   bool renderTarget, bool cube);

  // Slot policy.
  TextureSlot* LoadIntoCache(CCachedTexture* entry);
  bool Reprioritize(int32_t slotClass, int32_t index, bool allowPromote);
  bool Bind(CCachedTexture* entry, TextureSlot* slot, int32_t slotClass, int32_t index);
  void Unbind(TextureSlot* slot);
  void FillSlot(TextureSlot* slot);
  float SlotPriority(const TextureSlot* slot) const;
  int32_t ChooseSizeClass(const CCachedTexture* entry) const;

  // Cached entries.
  void Upload(CTextureBitmap* bitmap);
  CCachedTexture* CreateCachedTexture(CTextureBitmap* bitmap);
  void RemoveEntry(CCachedTexture* entry, bool destroy);
  void ReloadBitmap(CTextureBitmap* bitmap);
  void RefillSlot(CTextureBitmap* bitmap);
  void CopyBitmapToSurface(platform::gfx::Surface& surface, const CTextureBitmap* bitmap);
  platform::gfx::TextureHandle GetDeviceTextureForBitmap(CBitmapBase* bitmap);

  // Custom textures.
  int32_t CreateCustomTexture(uint32_t format, uint32_t width, uint32_t height, uint32_t depth, bool renderTarget,
                              bool mipmapped, bool extraFlag, bool cube);
  bool AttachBitmapToCustom(CBitmapBase* bitmap, uint32_t index);
  platform::gfx::TextureHandle GetCustomDeviceTexture(uint32_t index);
  uint32_t GetCustomTextureState(uint32_t index) const;
  void SetCustomLoaded(uint32_t index, bool loaded);
  void CreateCustomDeviceTextures();
  void CreateDepthSurfaces();
  platform::gfx::SurfacePtr GetDepthSurface(uint32_t size) const;
  void ReleaseCustomTextures();
  // Fills a custom entry's device texture from its bitmap (cube maps face by face).
  void FillCustomTexture(CCustomTextureEntry* entry);

  // Targa dumps of what device textures hold.
  void SaveSurfaceToTGA(platform::gfx::Surface& surface, const char* fileName);
  void SaveTextureToTGA(CDDTexture* texture, const char* fileName);
  void SaveCustomTexture(uint32_t index, const char* fileName);
  void SaveCubeFaces(platform::gfx::TextureHandle cubeTexture, const char* baseName);

  // CRasterizerTextureSource
  platform::gfx::TextureHandle GetDeviceTexture(CTexture* texture) override;

  bool HasSlotTable() const { return hasSlotTable; }
  int32_t ClassCount() const { return static_cast<int32_t>(slotTable.size()); }
  platform::gfx::IDevice* Device() const { return device; }

  platform::gfx::ISystem* d3d = nullptr;
  platform::gfx::IDevice* device = nullptr;
  platform::gfx::DeviceCaps caps;
  bool hasSlotTable = false;
  std::vector<std::vector<TextureSlot*>> slotTable;
  std::vector<CCustomTextureEntry*> customTextures;
  std::vector<platform::gfx::SurfacePtr> depthSurfaces;
  uint32_t minTotal = 0;
  uint32_t maxTotal = 0;
  uint32_t reservedMemory = 0;
  std::vector<float> ratios;
  std::vector<uint32_t> classMaxCounts;
  uint32_t standardFormat = platform::gfx::kFormatA4R4G4B4;
  uint32_t displayFormat = platform::gfx::kFormatUnknown;
  std::list<CCachedTexture*> entries;
  int32_t counter = 0;
  int32_t threshold = 0;
  uint32_t ageWindow = kAgeWindow;
  uint32_t frames = 1;
  uint32_t uploadsThisFrame = 0;
  uint32_t uploadsTotal = 0;
  uint32_t promotionsThisFrame = 0;
  uint32_t promotionLimit = kPromotionLimit;
  uint32_t periodShift = kPeriodShift;
  bool critical = false;

 private:
  void BuildStandardSlots();
  void PrintReport() const;
  void ClearStages();
  void ReleaseSlotTable();
  void DemoteStale();
  void PromotePass();
  void SwapSlots(std::vector<TextureSlot*>& slots, size_t a, size_t b);
  bool UsedThisPeriod(const CCachedTexture* entry) const { return entry && entry->lastUsed == counter; }
  bool UsedRecently(const CCachedTexture* entry) const {
    return entry && entry->lastUsed + static_cast<int32_t>(ageWindow) >= counter;
  }
  uint32_t MaxClassCount(size_t index) const;
  uint32_t TruncateRatioCount() const;
  bool CheckFormat(uint32_t usage, platform::gfx::ResourceKind kind, uint32_t format) const;
  void FillCachedLevels(CCachedTexture* entry);
  void FillCustomLevels(platform::gfx::TextureHandle texture, uint32_t face, uint32_t levels,
                        const CTextureBitmap* bitmap);
};

// The process-wide cache (null when there is none).
CFixedTextureCache* GetTextureCache();
