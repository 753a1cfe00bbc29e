#pragma once
// What static terrain collision needs of mesh instances, their textures, vertex
// groups and curved-surface patches, which are built after the spatial code.
// The mesh code installs an implementation at start-up; without one, terrain
// collision builds nothing and terrain primitives never hit.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Box.h"
#include "framework/Vector.h"

class CBoundedObject;
class CMeshInstance;
class CTerrainPatch;
class CTerrainPolygon;
class PatchLodState;
struct PatchTriangle;
struct PatchVertex;

// The two flag words of a face's texture and what the terrain code samples of it.
struct TerrainTexture {
  uint32_t TextureFlags = 0;   // top byte: surface index
  uint32_t MaterialFlags = 0;  // 0x100000: the texture has alpha
  uint32_t BitmapFlags = 0;
  uint8_t SmallestMipAlpha = 255;  // alpha of the one pixel of the last mip level
};

inline constexpr uint32_t kTextureMaterialHasAlpha = 0x100000;

// A vertex group's light list as the partial renderer fills it.
struct GroupLightList {
  uint32_t* Count = nullptr;  // null: the face has no group
  uint32_t MemberCount = 0;
  uint32_t* Faces = nullptr;  // MemberCount entries
};

class CTerrainMeshServices {
 public:
  virtual ~CTerrainMeshServices() = default;

  virtual bool UsesLocalAsWorld(const CMeshInstance& instance) = 0;
  // Makes world positions and face normals of the instance exist.
  virtual void FreezeWorldGeometry(CMeshInstance& instance) = 0;
  virtual uint32_t GetFaceCount(const CMeshInstance& instance) = 0;
  // The face's corners and normal: the frozen world copies when the instance
  // has them, else the mesh's. False for a face the mesh does not hold.
  virtual bool GetFace(const CMeshInstance& instance, uint32_t face, TVector corners[3], TVector& normal) = 0;
  // The face material's texture, loaded when needed. False without face
  // records, for material 0xFFFFFFFF or one beyond the mesh's textures.
  virtual bool GetFaceTexture(CMeshInstance& instance, uint32_t face, TerrainTexture& out) = 0;
  // The first face of the face's vertex group; -1 without a group.
  virtual int32_t GetFirstFaceOfGroup(const CMeshInstance& instance, uint32_t face) = 0;
  // The instance's vertex-colour block has group light slots.
  virtual bool HasGroupLightSlots(const CMeshInstance& instance) = 0;
  virtual GroupLightList GetGroupLights(CMeshInstance& instance, uint32_t face) = 0;
  virtual void SampleSurfaceColor(CMeshInstance& instance, uint32_t face, float u, float v, uint8_t out[4]) = 0;
  virtual CBoundedObject* FindSectionByFace(CMeshInstance& instance, uint32_t face) = 0;
  virtual CMeshInstance* GetActiveInstance(CMeshInstance& instance) = 0;
  // The instance's world box without its children.
  virtual TBox GetWorldBounds(CMeshInstance& instance) = 0;
  // The first texture of the instance's mesh; false when it has none.
  virtual bool GetFirstMeshTexture(CMeshInstance& instance, TerrainTexture& out) = 0;
  virtual uint32_t GetChildCount(const CMeshInstance& instance) = 0;
  virtual CMeshInstance* GetChild(CMeshInstance& instance, uint32_t index) = 0;
  // The instance keeps the polygons and deletes them at its destruction.
  virtual void AdoptTerrainPolygons(CMeshInstance& instance, std::unique_ptr<CTerrainPolygon[]> polygons,
                                    uint32_t count) = 0;

  // Curved-surface patches; null when the instance's mesh has no patch set.
  virtual PatchLodState* GetPatchLodState(CMeshInstance& instance) = 0;
  virtual uint32_t GetPatchCount(PatchLodState& state) = 0;
  // The state keeps the patches and deletes them when it is freed.
  virtual void AdoptTerrainPatches(PatchLodState& state, std::unique_ptr<CTerrainPatch[]> patches,
                                   uint32_t count) = 0;
  // The first texture of the patch's material when it is within the mesh's textures.
  virtual bool GetPatchTexture(CMeshInstance& instance, uint32_t patch, TerrainTexture& out) = 0;
  // One of the three textures of the patch's material has alpha.
  virtual bool PatchMaterialHasAlpha(PatchLodState& state, uint32_t patch) = 0;
  virtual TBox GetPatchBounds(PatchLodState& state, uint32_t patch) = 0;
  virtual CBoundedObject* FindPatchGroup(CMeshInstance& instance, uint32_t patch) = 0;
  // The tessellation of the patch's initial level of detail: resizes both
  // vectors and writes each vertex's TexU/TexV and each triangle's indices.
  virtual void TessellatePatch(PatchLodState& state, uint32_t patch, std::vector<PatchVertex>& vertices,
                               std::vector<PatchTriangle>& triangles) = 0;
  // The patch surface at (u, v) in world space, by the instance's current world matrix.
  virtual TVector EvaluateWorldPoint(PatchLodState& state, uint32_t patch, float u, float v) = 0;
  // The patch's u16 collision-cache slot (0xFFFF: none); null for a patch the state does not hold.
  virtual uint16_t* GetPatchCacheSlot(PatchLodState& state, uint32_t patch) = 0;
};

// Not owned; pass null to uninstall.
void SetTerrainMeshServices(CTerrainMeshServices* services);
CTerrainMeshServices* GetTerrainMeshServices();
