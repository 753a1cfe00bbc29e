#pragma once
// What terrain collision needs of mesh instances and their curved surfaces,
// answered from the mesh side. InstallMeshSurfaceServices makes it and the
// mesh-instance and section hooks for patches and layers current.
#include "spatial/TerrainMeshServices.h"

class CMeshTerrainServices : public CTerrainMeshServices {
 public:
  bool UsesLocalAsWorld(const CMeshInstance& instance) override;
  void FreezeWorldGeometry(CMeshInstance& instance) override;
  uint32_t GetFaceCount(const CMeshInstance& instance) override;
  bool GetFace(const CMeshInstance& instance, uint32_t face, TVector corners[3], TVector& normal) override;
  bool GetFaceTexture(CMeshInstance& instance, uint32_t face, TerrainTexture& out) override;
  int32_t GetFirstFaceOfGroup(const CMeshInstance& instance, uint32_t face) override;
  bool HasGroupLightSlots(const CMeshInstance& instance) override;
  GroupLightList GetGroupLights(CMeshInstance& instance, uint32_t face) override;
  void SampleSurfaceColor(CMeshInstance& instance, uint32_t face, float u, float v, uint8_t out[4]) override;
  CBoundedObject* FindSectionByFace(CMeshInstance& instance, uint32_t face) override;
  CMeshInstance* GetActiveInstance(CMeshInstance& instance) override;
  TBox GetWorldBounds(CMeshInstance& instance) override;
  bool GetFirstMeshTexture(CMeshInstance& instance, TerrainTexture& out) override;
  uint32_t GetChildCount(const CMeshInstance& instance) override;
  CMeshInstance* GetChild(CMeshInstance& instance, uint32_t index) override;
  void AdoptTerrainPolygons(CMeshInstance& instance, std::unique_ptr<CTerrainPolygon[]> polygons,
                            uint32_t count) override;

  PatchLodState* GetPatchLodState(CMeshInstance& instance) override;
  uint32_t GetPatchCount(PatchLodState& state) override;
  void AdoptTerrainPatches(PatchLodState& state, std::unique_ptr<CTerrainPatch[]> patches, uint32_t count) override;
  bool GetPatchTexture(CMeshInstance& instance, uint32_t patch, TerrainTexture& out) override;
  bool PatchMaterialHasAlpha(PatchLodState& state, uint32_t patch) override;
  TBox GetPatchBounds(PatchLodState& state, uint32_t patch) override;
  CBoundedObject* FindPatchGroup(CMeshInstance& instance, uint32_t patch) override;
  void TessellatePatch(PatchLodState& state, uint32_t patch, std::vector<PatchVertex>& vertices,
                       std::vector<PatchTriangle>& triangles) override;
  TVector EvaluateWorldPoint(PatchLodState& state, uint32_t patch, float u, float v) override;
  uint16_t* GetPatchCacheSlot(PatchLodState& state, uint32_t patch) override;
};

// Installs the terrain services above, the instance hooks for patch bounds
// and layer release, and the section hooks for patch groups. Call once at
// start-up, before any level mesh is registered.
void InstallMeshSurfaceServices();
