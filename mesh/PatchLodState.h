#pragma once
// The per-instance detail of a mesh's curved surfaces: each patch's
// subdivision level for the current view and, from it, the segment count of
// each edge (matched to the neighbours so no cracks open) and the vertex and
// triangle counts of its tessellation. The terrain collision keeps its patch
// objects and their cache slots here too.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Box.h"
#include "framework/Vector.h"
#include "mesh/PatchSurfaceCache.h"
#include "mesh/PatchTessellation.h"

class CMeshInstance;
class CTerrainPatch;
class PatchSet;
class TCamera;

// The mesh instance's set-up hands this threshold to Init.
inline constexpr float kPatchBendThreshold = 0.024543693f;  // pi / 128
inline constexpr int kPatchMaxLevel = 4;

class PatchLodState {
 public:
  PatchLodState();
  ~PatchLodState();
  PatchLodState(const PatchLodState&) = delete;
  PatchLodState& operator=(const PatchLodState&) = delete;

  // Every patch starts at level 3, whatever the threshold.
  void Init(PatchSet* set, CMeshInstance* owner, float bendThreshold, bool keepInitial);
  // Follows the camera: the object level from far away (3 mesh radii or more),
  // the face level close up. Cheap when the view barely changed.
  void UpdateLod(const TCamera& camera);
  void RebuildIndices();
  void Free();

  CMeshInstance* GetInstance() const { return instance_; }
  PatchSet* GetPatchSet() const { return patchSet_; }
  uint32_t PatchCount() const { return static_cast<uint32_t>(lods_.size()); }
  const std::vector<PatchLod>& GetLods() const { return lods_; }
  std::vector<PatchLod>& GetLods() { return lods_; }
  // Brings the tessellated surfaces up to the current detail, evaluating
  // only the patches whose detail changed; answers how many were evaluated.
  uint32_t RefreshSurfaces();
  const std::vector<PatchSurface>& GetSurfaces() const { return surfaces_.Surfaces(); }
  // Empty unless Init kept the initial copy.
  const std::vector<PatchLod>& GetInitialLods() const { return initialLods_; }
  // The terrain-patch collision tree's cache slot of each patch (0xFFFF: none).
  std::vector<uint16_t>& GetPatchWords() { return patchWords_; }
  void AdoptTerrainPatches(std::unique_ptr<CTerrainPatch[]> patches, uint32_t count);
  CTerrainPatch* GetTerrainPatches() const { return terrainPatches_.get(); }
  uint32_t GetTerrainPatchCount() const { return terrainPatchCount_; }

  // Boxes through the instance's world transform.
  TBox GetWorldBounds() const;
  TBox GetPatchBounds(uint32_t patch) const;
  // Any of the material's three textures has alpha (loaded first when needed).
  bool MaterialHasAlpha(uint32_t material) const;

 private:
  void UpdateObjectLevel(float distance, float radius, float tanHalfFov, float fieldOfView);
  void UpdateFaceLevel(const TVector& cameraPosition, float tanHalfFov, float fieldOfView);
  // The level at which the patch's bend, seen at the scale k, drops under
  // the detail threshold, starting from the given level.
  uint16_t LevelFor(uint32_t patch, float k, uint16_t startLevel) const;
  uint8_t EdgeSegments(uint32_t patch, uint32_t edge) const;

  CMeshInstance* instance_ = nullptr;
  PatchSet* patchSet_ = nullptr;
  std::vector<PatchLod> lods_;
  TVector lastCameraPosition_ = TVector(0, 0, 0);
  float lastRatio_ = 0.0f;
  std::vector<PatchLod> initialLods_;
  std::vector<uint16_t> patchWords_;
  std::unique_ptr<CTerrainPatch[]> terrainPatches_;
  uint32_t terrainPatchCount_ = 0;
  PatchSurfaceCache surfaces_;
};
