/*
 * Hands out and takes back lightmap storage for instance trees in two forms: reference-counted
 * texture sets shared by mesh, and squares of cells on dynamic pages owned by one root instance.
 * Allocation measures the extent of each source page over the tree's faces, claims a free square
 * for it, fills it white and gives the root a matching texture and transform. Release works on the
 * root and tells the two forms apart by its lightmap records, so those records and the cells
 * marked with the root must change together.
 */
#include "scene/lighting/DynamicLightMapManager.h"

#include <algorithm>
#include <cmath>

#include "framework/FileUtils.h"
#include "framework/Settings.h"
#include "mesh/MeshInstance.h"
#include "render/RasterizerInterface.h"
#include "render/Texture.h"

namespace {

// The most recently constructed manager. The destructor clears it only when it still points at the
// manager being destroyed, so an older one going away leaves a newer one in place.
CDynamicLightMapManager* g_manager = nullptr;

constexpr uint32_t kFormatR8G8B8 = 20;
constexpr uint32_t kFormatX8R8G8B8 = 22;
constexpr uint32_t kFormatR5G6B5 = 23;
constexpr uint32_t kFormatX1R5G5B5 = 24;
constexpr uint32_t kFormatX4R4G4B4 = 30;

LightMapSlot& SlotAt(DynamicLightMapPage& page, uint32_t x, uint32_t y) {
  return page.slots[size_t(y) * kDynamicLightMapCells + x];
}

void DeleteTextures(std::vector<CTexture*>& textures) {
  for (CTexture* texture : textures) delete texture;
  textures.clear();
}

// Per source page: the smallest and largest lightmap coordinate of its faces.
struct PageRange {
  float minUv = 1.0f;
  float maxUv = 0.0f;
};

std::vector<PageRange> CollectPageRanges(CMeshInstance* root) {
  std::vector<PageRange> ranges;
  ForEachInstanceInTree(root, [&](CMeshInstance& instance) {
    for (const FaceLightmapRecord& face : instance.GetFaceLightmaps()) {
      if (face.texture == 0xFFFFFFFFu || face.texture >= 0x10000u) continue;
      if (face.texture >= ranges.size()) ranges.resize(face.texture + 1);
      PageRange& range = ranges[face.texture];
      for (const MeshUv& uv : face.corners) {
        range.minUv = std::min({range.minUv, uv.u, uv.v});
        range.maxUv = std::max({range.maxUv, uv.u, uv.v});
      }
    }
  });
  return ranges;
}

}  // namespace

void ForEachInstanceInTree(CMeshInstance* instance, const std::function<void(CMeshInstance&)>& visit) {
  if (instance == nullptr) return;
  visit(*instance);
  for (const LinkedInstance& child : instance->GetLinkedChildren()) ForEachInstanceInTree(child.instance.get(), visit);
}

void MarkTreeLightmapped(CMeshInstance* instance) {
  ForEachInstanceInTree(instance, [](CMeshInstance& each) { each.SetLightmapped(true); });
}

CDynamicLightMapManager::CDynamicLightMapManager() { g_manager = this; }

CDynamicLightMapManager::~CDynamicLightMapManager() {
  if (g_manager == this) g_manager = nullptr;
  // Owners must still be alive here, because releasing calls into them. One release clears the
  // owner's cells on every page, so its later slots are already empty when the loop reaches them.
  for (DynamicLightMapPage& page : pages) {
    for (LightMapSlot& slot : page.slots) {
      if (slot.owner != nullptr) ReleaseLightMaps(slot.owner);
    }
    delete page.texture;
  }
  pages.clear();
  for (SharedLightMapSet& set : shared) DeleteTextures(set.textures);
  shared.clear();
}

CDynamicLightMapManager* CDynamicLightMapManager::Get() { return g_manager; }

SharedLightMapSet* CDynamicLightMapManager::FindSharedSet(const MeshData* mesh) {
  const auto it = std::find_if(shared.begin(), shared.end(), [&](const SharedLightMapSet& s) { return s.mesh == mesh; });
  return it != shared.end() ? &*it : nullptr;
}

void CDynamicLightMapManager::AddSharedSet(MeshData* mesh, std::vector<CTexture*> textures) {
  // The count starts at 1 for the instance that brought the textures. Growing the vector can move
  // the sets, so a pointer from FindSharedSet must not be kept across this call.
  shared.push_back({mesh, std::move(textures), 1});
}

void CDynamicLightMapManager::RegisterStaticLightMaps(CMeshInstance* instance) {
  if (instance == nullptr) return;
  AddSharedSet(instance->GetMesh(), instance->GetLightmapTextures());
  MarkTreeLightmapped(instance);
}

void CDynamicLightMapManager::ReleaseLightMaps(CMeshInstance* instance) {
  if (instance == nullptr) return;
  CMeshInstance* root = instance->GetRootInstance();
  // Non-empty records mean dynamic cells, which are freed without touching the page texture.
  // Otherwise the root gives back one reference on its mesh's set, and the last one deletes the
  // textures.
  if (!root->GetLightmapRecords().empty()) {
    for (DynamicLightMapPage& page : pages) {
      for (LightMapSlot& slot : page.slots) {
        if (slot.owner == root) slot = LightMapSlot{};
      }
    }
  } else {
    const auto it = std::find_if(shared.begin(), shared.end(),
                                 [&](const SharedLightMapSet& s) { return s.mesh == root->GetMesh(); });
    if (it != shared.end() && --it->references == 0) {
      DeleteTextures(it->textures);
      shared.erase(it);
    }
  }
  root->SetLightmaps({}, {});
}

void CDynamicLightMapManager::ReleaseDynamicLightMap(CMeshInstance* instance) {
  // The texture check makes a repeated call do nothing. After a release the records are empty too,
  // so a second pass would take the shared branch and drop a reference counted for another
  // instance.
  if (instance != nullptr && !instance->GetRootInstance()->GetLightmapTextures().empty() && Get() != nullptr) {
    Get()->ReleaseLightMaps(instance);
  }
}

bool CDynamicLightMapManager::FindDynamicSpace(uint32_t cells, uint32_t& page, uint32_t& x, uint32_t& y) const {
  if (pages.empty() || cells > kDynamicLightMapCells) return false;
  auto free = [&](const DynamicLightMapPage& p, uint32_t x0, uint32_t y0) {
    for (uint32_t cy = y0; cy < y0 + cells; ++cy)
      for (uint32_t cx = x0; cx < x0 + cells; ++cx)
        if (p.slots[size_t(cy) * kDynamicLightMapCells + cx].owner != nullptr) return false;
    return true;
  };
  // First fit by page, then row, then column. With 4 cells the start positions run from 0 to 12 on
  // each axis; with 0 cells the first position of page 0 fits at once. The outputs are written
  // only on success.
  for (uint32_t p = 0; p < pages.size(); ++p) {
    for (uint32_t row = 0; row + cells <= kDynamicLightMapCells; ++row) {
      for (uint32_t column = 0; column + cells <= kDynamicLightMapCells; ++column) {
        if (free(pages[p], column, row)) {
          page = p, x = column, y = row;
          return true;
        }
      }
    }
  }
  return false;
}

void CDynamicLightMapManager::AddDynamicPage(CTexture* texture) { pages.push_back({texture, {}}); }

bool CDynamicLightMapManager::AllocateDynamicLightMap(CMeshInstance* instance) {
  if (instance == nullptr) return false;
  CMeshInstance* root = instance->GetRootInstance();
  if (!root->HasFaceLightmaps()) return false;
  const std::vector<PageRange> ranges = CollectPageRanges(root);
  std::vector<CTexture*> textures = root->GetLightmapTextures();
  std::vector<TMatrix4> transforms = root->GetLightmapRecords();
  bool allocated = true;
  for (uint32_t p = 0; p < ranges.size(); ++p) {
    // A page no face uses keeps a zero range; it needs no space.
    const float size = ranges[p].minUv > 0.0f ? std::floor(0.5f / ranges[p].minUv + 0.5f) : 0.0f;
    // The size takes the smallest coordinate as half a texel: 0.0078125 gives 0.5 / 0.0078125 = 64
    // texels. A largest coordinate of 0.9921875 then uses ceil(63.5) = 64 texels, which is 4
    // cells.
    const float used = std::ceil(size * ranges[p].maxUv);
    const uint32_t cells = used > 0.0f ? uint32_t(std::min(std::ceil(used * 0.0625f), 4096.0f)) : 0u;
    uint32_t page = 0, x = 0, y = 0;
    if (!FindDynamicSpace(cells, page, x, y)) {
      DebugPrintf("No Dynamic Light Map Space!\n");
      allocated = false;
      break;
    }
    DebugPrintf("Matching Dynamic Light Map Space! size %d at (%d,%d) on Texture %d\n", int(cells), int(x), int(y),
                int(page));
    DynamicLightMapPage& target = pages[page];
    if (CTextureBitmap* bitmap = target.texture != nullptr ? target.texture->GetBitmap() : nullptr;
        bitmap != nullptr && bitmap->pixels != nullptr && bitmap->bytesPerPixel == 4) {
      const uint32_t span = cells * kDynamicLightMapCellTexels, x0 = x * kDynamicLightMapCellTexels,
                     y0 = y * kDynamicLightMapCellTexels;
      auto* pixels = reinterpret_cast<uint32_t*>(bitmap->pixels);
      for (uint32_t row = y0; row < std::min(y0 + span, bitmap->height); ++row)
        std::fill_n(pixels + size_t(row) * bitmap->width + x0, std::min(span, bitmap->width - std::min(x0, bitmap->width)),
                    0xFFFFFFFFu);
      bitmap->flags |= kBitmapDirty;
    }
    TMatrix4 transform;
    // The scale is the source size over the 256-texel page and the offset counts sixteenths of it:
    // 64 texels placed at cell (3, 0) give a scale of 0.25 and an offset of (0.1875, 0).
    transform.SetDiagonal(size / 256.0f);
    transform.m[15] = 1.0f;
    transform.m[12] = float(x) * 0.0625f;
    transform.m[13] = float(y) * 0.0625f;
    // A source page with zero cells gets an entry as well, so the entries added here stay in
    // source page order.
    transforms.push_back(transform);
    textures.push_back(target.texture);
    // The cells must be marked before the next pass, or the search would hand them out again.
    for (uint32_t cy = y; cy < y + cells; ++cy)
      for (uint32_t cx = x; cx < x + cells; ++cx) SlotAt(target, cx, cy) = {root, int32_t(p)};
  }
  // Space taken for earlier pages stays taken, so the instance keeps the
  // transforms that describe it and a later release frees it.
  root->SetLightmaps(std::move(textures), std::move(transforms));
  return allocated;
}

void CDynamicLightMapManager::UploadLightMapTexture(CTexture* texture) {
  CRasterizerInterface* rasterizer = GetRasterizer();
  CTextureBitmap* bitmap = texture != nullptr ? texture->GetBitmap() : nullptr;
  if (rasterizer == nullptr || bitmap == nullptr) return;
  std::vector<uint32_t> formats;
  const CSettings* settings = GetSettings();
  const LockedSurfaceInfo* surface = rasterizer->GetLockedSurfaceInfo();
  if (settings != nullptr && settings->Display().textureDetail == 1.0f && surface != nullptr &&
      surface->bytesPerPixel >= 3) {
    formats = {kFormatR8G8B8, kFormatX8R8G8B8};
  }
  // The 16-bit formats are listed in every case; the two larger ones go ahead of them only at full
  // texture detail on a surface of at least three bytes per pixel.
  formats.insert(formats.end(), {kFormatR5G6B5, kFormatX1R5G5B5, kFormatX4R4G4B4});
  rasterizer->CreateCustomTextureList(bitmap, std::move(formats), bitmap->width, bitmap->height, 1, false, false,
                                      false, false);
}
