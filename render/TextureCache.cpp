/*
 * Keeps a fixed set of square device textures, grouped in classes by size, and decides which
 * cached textures occupy them. Class i holds slots of 1 << i texels, sorted by rising priority, so
 * the front slot is the cheapest to take over. LoadIntoCache picks a class and binds an entry to a
 * front slot, pushing recently used owners down a class; Reprioritize keeps the order and moves
 * deserving textures up. BeginFrame advances the clock that these priorities depend on. The
 * flushes drop the slot table, and the next load builds it again, so limits and ratios must be set
 * by then.
 */
#include "render/TextureCache.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>

#include "framework/FileUtils.h"
#include "framework/Settings.h"
#include "platform/gfx/Direct3DDisplay.h"
#include "render/SurfaceLoader.h"
#include "render/Texture.h"

using namespace platform::gfx;

namespace {

CFixedTextureCache*& ProcessCache() {
  static CFixedTextureCache* cache = nullptr;
  return cache;
}

constexpr uint32_t kNoBound = 0xFFFFFFFFu;
constexpr float kSlotScale = 0.7500002f;  // the single-precision 0x3F400003

uint32_t FloorLog2(uint32_t value) { return value == 0 ? 0 : 31u - static_cast<uint32_t>(std::countl_zero(value)); }

uint32_t TruncateCount(float value) {
  // Written as a negated test so that NaN is caught along with zero and negative values.
  if (!(value > 0.0f)) return 0;
  // 4294967040 is the largest float below 2^32; converting anything above the range to uint32_t
  // would be undefined.
  if (value >= 4294967040.0f) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(value);
}

float DisplayTextureDetail() {
  if (CSettings* settings = GetSettings()) return settings->Display().textureDetail;
  return DisplaySettings{}.textureDetail;
}

}  // namespace

CFixedTextureCache* GetTextureCache() { return ProcessCache(); }

CFixedTextureCache::CFixedTextureCache() { ProcessCache() = this; }

CFixedTextureCache::~CFixedTextureCache() {
  // FlushAll refuses to work while critical is set, and the slots would then never be released.
  critical = false;
  Reset();
  if (ProcessCache() == this) ProcessCache() = nullptr;
}

// ---------------------------------------------------------------------------
// Configuration.

bool CFixedTextureCache::CheckFormat(uint32_t usage, ResourceKind kind, uint32_t format) const {
  return d3d != nullptr && d3d->CheckDeviceFormat(0, kDeviceTypeHal, displayFormat, usage, kind, format);
}

// Before Init no maximum is known, and nothing is cut.
uint32_t CFixedTextureCache::TruncateRatioCount() const {
  // One class per power of two from 1 up to the maximum: 2048 gives 12.
  return caps.maxTextureWidth == 0 ? 0xFFFFFFFFu : FloorLog2(caps.maxTextureWidth) + 1;
}

void CFixedTextureCache::Init(ISystem* system, IDevice* newDevice, uint32_t newMinTotal, uint32_t newMaxTotal,
                              const std::vector<float>& newRatios) {
  // Must come before the device is replaced, because the old textures have to be released by the
  // device that made them.
  Reset();
  d3d = system;
  device = newDevice;
  counter = 0;
  threshold = 0;
  uploadsThisFrame = uploadsTotal = promotionsThisFrame = 0;
  critical = false;
  ageWindow = kAgeWindow;
  promotionLimit = kPromotionLimit;
  reservedMemory = 0;

  caps = DeviceCaps{};
  if (d3d) d3d->GetDeviceCaps(0, kDeviceTypeHal, caps);
  if (caps.maxTextureWidth == 0) caps.maxTextureWidth = 256;
  if (caps.maxTextureHeight == 0) caps.maxTextureHeight = caps.maxTextureWidth;
  ReleaseCustomTextures();
  // Relies on caps being filled in already, since the number of classes is cut to the maximum
  // texture size.
  SetCacheLimits(newMinTotal, newMaxTotal, newRatios);

  DisplayMode mode;
  if (!d3d || !d3d->GetAdapterDisplayMode(0, mode)) mode = DisplayMode{};
  displayFormat = mode.format;
  FormatLayout display;
  GetFormatLayout(display, mode.format);

  // In order of preference: the first format the device accepts wins, and A4R4G4B4 stays if it
  // accepts none. The 32-bit format is a candidate only at full texture detail on a display of at
  // least 3 bytes per pixel.
  std::vector<uint32_t> candidates;
  if (caps.devCaps & kDevCapsHardwareTnL) candidates.push_back(kFormatDXT3);
  if (display.bytesPerPixel >= 3 && DisplayTextureDetail() == 1.0f) candidates.push_back(kFormatA8R8G8B8);
  candidates.insert(candidates.end(), {kFormatA4R4G4B4, kFormatA1R5G5B5, kFormatA8R3G3B2});
  standardFormat = kFormatA4R4G4B4;
  for (uint32_t format : candidates) {
    if (CheckFormat(0, ResourceKind::Texture, format)) {
      standardFormat = format;
      break;
    }
  }

  // Below vertex shader 1.1 the maximum width is halved until it fits the display, but not under
  // 256. With a mode 800 wide, 2048 goes to 1024 and then 512.
  if ((caps.vertexShaderVersion & 0xFFFF) < 0x101) {
    while (caps.maxTextureWidth > mode.width && caps.maxTextureWidth > 256) caps.maxTextureWidth /= 2;
  }
  // Tries real creations, since the reported maximum may not be obtainable. Without a device each
  // probe returns 0, so the size falls to 256 and device is never dereferenced.
  while (caps.maxTextureWidth > 256) {
    const TextureHandle probe = CreateDeviceTexture(standardFormat, caps.maxTextureWidth, true, true, false, false);
    if (probe != 0) {
      device->ReleaseTexture(probe);
      break;
    }
    caps.maxTextureWidth /= 2;
    caps.maxTextureHeight /= 2;
    DebugPrintf("CFixedTextureCache: Reducing Max Texture Size to %d!\n", static_cast<int>(caps.maxTextureWidth));
  }
  // The maximum may have dropped since SetCacheLimits ran; at 1024 only 11 classes may remain.
  if (ratios.size() > TruncateRatioCount()) ratios.resize(TruncateRatioCount());
}

void CFixedTextureCache::SetCacheLimits(uint32_t newMinTotal, uint32_t newMaxTotal,
                                        const std::vector<float>& newRatios) {
  const size_t before = ratios.size();
  minTotal = newMinTotal;
  maxTotal = newMaxTotal;
  ratios = newRatios;
  if (ratios.size() > TruncateRatioCount()) ratios.resize(TruncateRatioCount());
  while (ratios.size() > 3 && ratios.back() == 0.0f) ratios.pop_back();
  // Classes 0 and 1, textures of 1 and 2 texels, never get slots by ratio; 4 is the smallest size
  // in use.
  for (size_t i = 0; i < 2 && i < ratios.size(); ++i) ratios[i] = 0.0f;
  // A different number of classes removes the cached entries too. With the same number they stay
  // and only lose their device textures, to be loaded again on demand.
  if (ratios.size() != before) {
    DebugPrintf("CFixedTextureCache: Changing Maximum Cache Size - Flushing All Textures!\n");
    FlushAll();
  } else {
    FlushHardware();
  }
}

uint32_t CFixedTextureCache::MaxClassCount(size_t index) const {
  // The value for no bound is the largest uint32_t, so std::min in BuildStandardSlots leaves the
  // count as it is.
  return index < classMaxCounts.size() ? classMaxCounts[index] : kNoBound;
}

// ---------------------------------------------------------------------------
// The slot table.

uint32_t CFixedTextureCache::GetAvailableMemory() { return device ? device->GetAvailableTextureMemory() : 0; }

TextureHandle CFixedTextureCache::CreateDeviceTexture(uint32_t format, uint32_t size, bool mipmapped, bool defaultPool,
                                                      bool renderTarget, bool cube) {
  if (size < 4) DebugPrintf("Too Small Size!!!\n");
  TextureDesc desc;
  desc.width = desc.height = size;
  // The chain ends at 4 x 4: size 256 gives 7 levels, 256 down to 4, and size 4 gives one.
  // FillSlot counts levels by the same formula, and the two have to agree.
  desc.levels = mipmapped ? std::max(FloorLog2(size), 2u) - 1 : 1;
  desc.format = format;
  desc.pool = defaultPool ? TexturePool::Default : TexturePool::SystemMemory;
  desc.renderTarget = renderTarget;
  desc.cube = cube;
  const TextureHandle texture = device ? device->CreateTextureObject(desc) : 0;
  if (texture == 0) DebugPrintf("TextureSize = %d\n", static_cast<int>(size));
  return texture;
}

// The standard slots come last because they are planned from the memory the device still reports
// as available.
void CFixedTextureCache::Rebuild() {
  if (!device) return;
  CreateCustomDeviceTextures();
  CreateDepthSurfaces();
  BuildStandardSlots();
  PrintReport();
}

void CFixedTextureCache::BuildStandardSlots() {
  uint32_t available = GetAvailableMemory();
  if (available > reservedMemory) available -= reservedMemory;
  FormatLayout layout;
  GetFormatLayout(layout, standardFormat);
  const auto bytes = static_cast<float>(layout.bytesPerPixel);
  DebugPrintf("Texture Pixel Size: %d bytes.\n", static_cast<int>(layout.bytesPerPixel));

  size_t n = ratios.size();
  float scale = 0.0f;
  if (n > 4) {
    while (n >= 5) {
      float total = 0.0f;
      // Sums the bytes of one unit of every class, top level only: a 256 slot at 4 bytes counts
      // 4^8 * 4 = 262144. The smaller mip levels add up to a third more, which the factor of about
      // 0.75 in the scale leaves room for.
      for (size_t i = 0; i < n; ++i) total += std::ldexp(1.0f, static_cast<int>(2 * i)) * bytes * ratios[i];
      // If class 8 alone had a ratio, of 1, then 64 MB would give 256 units, and 192 slots after
      // the factor.
      scale = static_cast<float>(available) / total * kSlotScale;
      uint64_t count = 0;
      for (size_t i = 0; i < n; ++i) count += std::min(TruncateCount(scale * ratios[i]), MaxClassCount(i));
      if (count >= minTotal) {
        // Too many slots shrink all classes in proportion: 400 against a maximum of 300 multiplies
        // the scale by 0.75.
        if (count > maxTotal) scale = scale * static_cast<float>(maxTotal) / static_cast<float>(count);
        break;
      }
      // Too few slots fit, so the largest class is given up and the memory is planned again for
      // the smaller ones. If n falls to 4, the scale of the last round stays in use.
      --n;
    }
  }

  std::vector<uint32_t> wanted(n);
  for (size_t i = 0; i < n; ++i) {
    wanted[i] = std::min(TruncateCount(scale * ratios[i]), MaxClassCount(i));
    // Every class from 4 texels up asks for at least one slot, even with a ratio of zero. With
    // four classes or fewer from the start, scale is 0 and this is all they get.
    if (i >= 2 && wanted[i] == 0) wanted[i] = 1;
  }
  slotTable.assign(n, {});
  hasSlotTable = true;
  bool created = true;
  // Each pass creates one slot per class, largest first, so a shortage of memory is spread over
  // the classes. A failed creation ends the pass, but another follows if a larger slot was made in
  // it.
  while (created) {
    created = false;
    for (size_t i = n; i-- > 0;) {
      if (wanted[i] == 0) continue;
      --wanted[i];
      const uint32_t size = 1u << i;
      const TextureHandle texture = CreateDeviceTexture(standardFormat, size, true, true, false, false);
      if (texture == 0) break;
      auto* slot = new TextureSlot;
      slot->texture = texture;
      slot->invSize = 1.0f / static_cast<float>(size);
      slotTable[i].push_back(slot);
      created = true;
    }
  }
}

void CFixedTextureCache::PrintReport() const {
  FormatLayout layout;
  GetFormatLayout(layout, standardFormat);
  DebugPrintf("CFixedTextureCache - Cache Ratio Report:\n");
  DebugPrintf("----------------------------------------\n");
  DebugPrintf("Standard Format: A%dR%dG%dB%d\n", std::popcount(layout.alphaMask), std::popcount(layout.redMask),
              std::popcount(layout.greenMask), std::popcount(layout.blueMask));
  std::string line = "Standard Ratio: ( ";
  size_t total = 0;
  for (const auto& slots : slotTable) {
    line += std::to_string(slots.size()) + " ";
    total += slots.size();
  }
  DebugPrintf("%s)\nTotal Standard Textures: %d\n", line.c_str(), static_cast<int>(total));
  std::vector<int> customCounts(slotTable.size(), 0);
  for (const CCustomTextureEntry* entry : customTextures) {
    const uint32_t k = FloorLog2(entry->width);
    // Custom textures wider than the largest class are missing from this line but are part of the
    // total.
    if (k < customCounts.size()) ++customCounts[k];
  }
  line = "Custom Count: ( ";
  for (int count : customCounts) line += std::to_string(count) + " ";
  DebugPrintf("%s)\nTotal Custom Textures: %d\n\n", line.c_str(), static_cast<int>(customTextures.size()));
}

void CFixedTextureCache::ClearStages() {
  if (!device) return;
  for (uint32_t stage = 0; stage < 4; ++stage) device->SetTexture(stage, 0);
}

void CFixedTextureCache::ReleaseSlotTable() {
  for (auto& slots : slotTable) {
    for (TextureSlot* slot : slots) {
      // Clears the owner's class and index before the slot is deleted, so surviving entries know
      // they have to be loaded again.
      Unbind(slot);
      if (device && slot->texture != 0) device->ReleaseTexture(slot->texture);
      delete slot;
    }
  }
  slotTable.clear();
  hasSlotTable = false;
}

// ---------------------------------------------------------------------------
// Slot policy.

float CFixedTextureCache::SlotPriority(const TextureSlot* slot) const {
  const CCachedTexture* owner = slot->owner;
  if (!owner) return -1.0f;
  if (owner->lastUsed < threshold) return 0.0f;
  return slot->invSize * std::min(static_cast<float>(owner->naturalSize), owner->wanted);
}

int32_t CFixedTextureCache::ChooseSizeClass(const CCachedTexture* entry) const {
  const auto levels = static_cast<int32_t>(entry->levels);
  int32_t k = levels - 1;
  if (static_cast<float>(entry->naturalSize) > entry->wanted) {
    const uint32_t whole = TruncateCount(entry->wanted);
    k = static_cast<int32_t>(FloorLog2(whole));
    // Rounds up to the next class: 100 texels wanted gives 6, and as 64 is too small, 7. Exactly
    // 64 stays at 6.
    if (std::ldexp(1.0f, k) < entry->wanted) ++k;
    k = std::min(k, levels - 1);
  }
  if (slotTable.empty()) return -1;
  const int32_t largest = ClassCount() - 1;
  // The clamp has to precede the indexing of slotTable that follows.
  k = std::clamp(k, 0, largest);
  while (slotTable[k].empty() && (1u << k) < entry->naturalSize && k < largest) ++k;
  if (slotTable[k].empty()) return -1;

  // r is the ratio the entry would have in class k, comparable with SlotPriority.
  float r = entry->wanted / std::ldexp(1.0f, k);
  while (true) {
    const TextureSlot* lowest = slotTable[k].front();
    // An owner used in this period counts as 2r, which a positive r cannot beat, so the search
    // goes down a class. There r doubles: 128 wanted is 1 in a 128 slot and 2 in a 64 slot, and so
    // beats more owners.
    const float q = UsedThisPeriod(lowest->owner) ? 2.0f * r : SlotPriority(lowest);
    if (r > q || k == 0 || slotTable[k - 1].empty()) break;
    --k;
    r *= 2.0f;
  }
  return k;
}

TextureSlot* CFixedTextureCache::LoadIntoCache(CCachedTexture* entry) {
  if (!hasSlotTable) Rebuild();
  int32_t k = ChooseSizeClass(entry);
  if (k < 0) return nullptr;
  // Kept as a pointer, because Reprioritize may move the slot away from the front.
  TextureSlot* result = slotTable[k].front();
  CCachedTexture* e = entry;
  while (true) {
    TextureSlot* slot = slotTable[k].front();
    // Has to be read before Bind, which clears the old owner. An owner not used recently just
    // loses its slot; a recent one moves to the front slot of the next smaller class, and so on
    // until no such owner or no lower class is left.
    CCachedTexture* displaced = UsedRecently(slot->owner) ? slot->owner : nullptr;
    if (!Bind(e, slot, k, 0)) return nullptr;
    Reprioritize(e->slotClass, e->slotIndex, false);
    e = displaced;
    if (!e || k == 0 || slotTable[k - 1].empty()) break;
    DebugPrintf("Tex%d--; ", static_cast<int>(k));
    --k;
  }
  return result;
}

// index must be the slot's real position in its class, since later calls find the slot through it.
// An entry that still holds another slot gives it up first, so no two slots share an owner.
bool CFixedTextureCache::Bind(CCachedTexture* entry, TextureSlot* slot, int32_t slotClass, int32_t index) {
  Unbind(slot);
  if (entry->HasSlot()) {
    DebugPrintf("\nCTextureCache: cached texture already loaded!\n");
    Unbind(slotTable[entry->slotClass][entry->slotIndex]);
  }
  slot->owner = entry;
  entry->slotClass = slotClass;
  entry->slotIndex = index;
  // Comes after the links are set, as FillSlot reads the size class through the owner.
  FillSlot(slot);
  return true;
}

void CFixedTextureCache::Unbind(TextureSlot* slot) {
  if (device && slot->texture != 0 && device->GetTexture(0) == slot->texture) device->SetTexture(0, 0);
  if (slot->owner) {
    slot->owner->slotClass = -1;
    slot->owner->slotIndex = -1;
  }
  slot->owner = nullptr;
}

void CFixedTextureCache::FillSlot(TextureSlot* slot) {
  ++uploadsThisFrame;
  CCachedTexture* owner = slot->owner;
  if (!owner || !device) return;
  const auto k = static_cast<uint32_t>(owner->slotClass);
  const uint32_t slotLevels = std::max(k, 2u) - 1;
  for (uint32_t j = 0; j < slotLevels; ++j) {
    // Skips the entry's levels that are larger than the slot. A 512 texture with 10 levels in
    // class 8 starts at 10 - 8 - 1 = 1, its 256 level.
    const size_t source = owner->levels == 1 ? j : j + (owner->levels - k - 1);
    SurfacePtr destination = device->GetTextureSurface(slot->texture, 0, j);
    if (source >= owner->levelSurfaces.size() || !owner->levelSurfaces[source] || !destination) {
      DebugPrintf("\nError in mipmap filling!\n");
      // A missing level is logged and skipped; the remaining ones are still copied.
      continue;
    }
    const Result result = device->CopySurface(*owner->levelSurfaces[source], *destination);
    if (result != kOk) {
      DebugPrintf("CFixedTextureCache: Error in surface blt!\n");
      DebugPrintf("%s", GetD3DErrorText(result));
    }
  }
}

void CFixedTextureCache::SwapSlots(std::vector<TextureSlot*>& slots, size_t a, size_t b) {
  std::swap(slots[a], slots[b]);
  // The owner finds its slot by position, so the index has to follow each swap.
  if (slots[a]->owner) slots[a]->owner->slotIndex = static_cast<int32_t>(a);
  if (slots[b]->owner) slots[b]->owner->slotIndex = static_cast<int32_t>(b);
}

bool CFixedTextureCache::Reprioritize(int32_t slotClass, int32_t index, bool allowPromote) {
  while (true) {
    if (slotTable.empty() || slotClass < 0) return false;
    const int32_t c = std::min(slotClass, ClassCount() - 1);
    std::vector<TextureSlot*>& slots = slotTable[c];
    if (index < 0 || static_cast<size_t>(index) >= slots.size()) return false;
    auto at = static_cast<size_t>(index);
    const float p = SlotPriority(slots[at]);
    // Only this one slot is moved, up or down past its neighbours, which sorts the class if the
    // others were already in order.
    while (at + 1 < slots.size() && SlotPriority(slots[at + 1]) < p) {
      SwapSlots(slots, at, at + 1);
      ++at;
    }
    while (at > 0 && SlotPriority(slots[at - 1]) > p) {
      SwapSlots(slots, at, at - 1);
      --at;
    }

    TextureSlot* slot = slots[at];
    CCachedTexture* owner = slot->owner;
    // Only the top slot of a class may move up, and only if a larger class exists.
    if (!allowPromote || !owner || at + 1 != slots.size() || !(p > 0.5f) || c + 1 >= ClassCount()) return true;
    std::vector<TextureSlot*>& upper = slotTable[c + 1];
    if (upper.empty() || c + 1 >= static_cast<int32_t>(owner->levels)) return true;
    TextureSlot* lowest = upper.front();
    // One class up, the priority halves, and it must still exceed that of the slot taken over.
    // With p = 3 it would be 1.5 there, enough against 1.2 but not against 1.6.
    if (!(2.0f * SlotPriority(lowest) < p) || promotionsThisFrame >= promotionLimit || UsedThisPeriod(lowest->owner)) {
      return true;
    }

    ++promotionsThisFrame;
    // Both textures are detached before they change places, so Bind does not find them still
    // holding a slot. The displaced one gets the vacated slot if it was used recently and is
    // dropped otherwise.
    Unbind(slot);
    CCachedTexture* displaced = lowest->owner;
    if (UsedRecently(displaced)) {
      Unbind(lowest);
      if (!Bind(displaced, slot, c, static_cast<int32_t>(at))) return false;
    }
    if (!Bind(owner, lowest, c + 1, 0)) return false;
    Reprioritize(c, static_cast<int32_t>(at), false);
    // Goes round again for the promoted texture in its new class, so it is sorted there and may
    // climb further within the promotion limit.
    slotClass = c + 1;
    index = 0;
  }
}

void CFixedTextureCache::DemoteStale() {
  for (int32_t c = 0; c < ClassCount(); ++c) {
    // Collected first, because Reprioritize reorders the vector being walked. Each slot is then
    // looked up anew, as earlier moves may have shifted it.
    std::vector<TextureSlot*> stale;
    for (TextureSlot* slot : slotTable[c]) {
      if (slot->owner && slot->owner->lastUsed < threshold) stale.push_back(slot);
    }
    for (TextureSlot* slot : stale) {
      auto& slots = slotTable[c];
      const auto found = std::find(slots.begin(), slots.end(), slot);
      if (found != slots.end()) Reprioritize(c, static_cast<int32_t>(found - slots.begin()), false);
    }
  }
}

void CFixedTextureCache::PromotePass() {
  // Larger classes go first, so they have been sorted by the time a class below compares itself
  // with their front slot.
  for (int32_t c = ClassCount() - 1; c >= 0; --c) {
    for (size_t i = slotTable[c].size(); i-- > 0;) {
      // Each round sorts; the bound only guards against a pathological cycle.
      for (size_t round = 0; round <= slotTable[c].size() + promotionLimit; ++round) {
        if (i >= slotTable[c].size()) break;
        const TextureSlot* before = slotTable[c][i];
        Reprioritize(c, static_cast<int32_t>(i), true);
        if (i >= slotTable[c].size() || slotTable[c][i] == before) break;
      }
    }
  }
}

void CFixedTextureCache::BeginFrame(uint32_t timeMs) {
  const int32_t before = counter;
  counter = static_cast<int32_t>(timeMs >> periodShift);
  // Must be set before the passes below, since SlotPriority ranks owners against it.
  threshold = counter - static_cast<int32_t>(ageWindow);
  uploadsTotal += uploadsThisFrame;
  uploadsThisFrame = 0;
  promotionsThisFrame = 0;
  ClearStages();
  // Frames that fall into the same period skip both passes, as no further texture can have gone
  // stale.
  if (counter != before) {
    DemoteStale();
    PromotePass();
  }
  ++frames;
}

void CFixedTextureCache::PurgeUnused() {
  for (CCachedTexture* entry : entries) {
    // A negative request means the full natural size; otherwise the larger of the current and the
    // previous request counts, so 100 after 200 gives 200.
    entry->wanted =
        entry->requested < 0.0f ? static_cast<float>(entry->naturalSize) : std::max(entry->requested, entry->previous);
  }
  ++counter;
  threshold = counter - static_cast<int32_t>(kAgeWindow);
  uploadsThisFrame = uploadsTotal = promotionsThisFrame = 0;
  frames = 1;
  // A limit of its own applies to this pass; the usual one is restored at the end.
  promotionLimit = kPurgePromotionLimit;
  DemoteStale();
  PromotePass();
  promotionLimit = kPromotionLimit;
}

// ---------------------------------------------------------------------------
// Flushes.

void CFixedTextureCache::FlushHardware() {
  if (critical) {
    DebugPrintf("CFixedTextureCache: error! Trying to flush textures during critical op!\n");
    return;
  }
  // Textures are taken off the stages before they are released.
  ClearStages();
  if (hasSlotTable) {
    DebugPrintf("CFixedTextureCache: Flushing All Textures From Hardware!\n");
    ReleaseSlotTable();
  }
  depthSurfaces.clear();
  for (CCustomTextureEntry* entry : customTextures) {
    if (entry->deviceTexture != 0 && device) device->ReleaseTexture(entry->deviceTexture);
    // A zero handle keeps a second flush from releasing it again. The custom entry itself stays,
    // and Rebuild goes through CreateCustomDeviceTextures.
    entry->deviceTexture = 0;
  }
}

void CFixedTextureCache::FlushAll() {
  // Tested here as well, because FlushHardware would only return and the entries would be removed
  // while their slots still pointed at them.
  if (critical) {
    DebugPrintf("CFixedTextureCache: error! Trying to flush textures during critical op!\n");
    return;
  }
  FlushHardware();
  while (!entries.empty()) RemoveEntry(entries.front(), true);
}

void CFixedTextureCache::Reset() {
  FlushAll();
  ReleaseCustomTextures();
}

// ---------------------------------------------------------------------------
// The rasterizer's view.

TextureHandle CFixedTextureCache::GetDeviceTexture(CTexture* texture) {
  // A null texture gives handle 0, which ClearStages also uses for an empty stage.
  return texture ? GetDeviceTextureForBitmap(texture->bitmap) : 0;
}
