#pragma once
// The level's lightmap registry: one reference-counted set of page textures
// per lightmapped mesh, shared by every instance of that mesh, and the
// dynamic lightmap space (256 x 256 pages cut into 16 x 16 cells) in which an
// instance gets its own re-lit copy of its lightmaps.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class CMeshInstance;
class CTexture;
class MeshData;

inline constexpr uint32_t kDynamicLightMapCells = 16;
inline constexpr uint32_t kDynamicLightMapCellTexels = 16;

struct LightMapSlot {
  CMeshInstance* owner = nullptr;  // the root instance using the cell
  int32_t sourcePage = -1;
};

struct DynamicLightMapPage {
  CTexture* texture = nullptr;  // owned
  std::array<LightMapSlot, kDynamicLightMapCells * kDynamicLightMapCells> slots;
};

struct SharedLightMapSet {
  MeshData* mesh = nullptr;
  std::vector<CTexture*> textures;  // owned by the set
  uint32_t references = 0;
};

class CDynamicLightMapManager {
 public:
  CDynamicLightMapManager();
  ~CDynamicLightMapManager();
  CDynamicLightMapManager(const CDynamicLightMapManager&) = delete;
  CDynamicLightMapManager& operator=(const CDynamicLightMapManager&) = delete;

  static CDynamicLightMapManager* Get();

  // Shares the instance's freshly baked textures under its mesh.
  void RegisterStaticLightMaps(CMeshInstance* instance);
  // The set of the mesh, null when none.
  SharedLightMapSet* FindSharedSet(const MeshData* mesh);
  void AddSharedSet(MeshData* mesh, std::vector<CTexture*> textures);
  void ReleaseLightMaps(CMeshInstance* instance);
  static void ReleaseDynamicLightMap(CMeshInstance* instance);
  bool AllocateDynamicLightMap(CMeshInstance* instance);
  bool FindDynamicSpace(uint32_t cells, uint32_t& page, uint32_t& x, uint32_t& y) const;
  // A 256 x 256 page with every cell free; the manager owns the texture.
  void AddDynamicPage(CTexture* texture);
  static void UploadLightMapTexture(CTexture* texture);

  std::vector<DynamicLightMapPage> pages;
  std::vector<SharedLightMapSet> shared;
};

// Marks the instance and every instance below it as lightmapped.
void MarkTreeLightmapped(CMeshInstance* instance);
// Visits the instance and every instance linked below it.
void ForEachInstanceInTree(CMeshInstance* instance, const std::function<void(CMeshInstance&)>& visit);
