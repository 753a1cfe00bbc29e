/*
 * Lets tests describe terrain as plain structs and serves them to the collision code through the
 * mesh service interface. A FakeMesh is passed around disguised as a CMeshInstance pointer, and
 * the service methods cast it back before reading it; patch states travel the same way. Such a
 * handle is valid only as a token to hand back to these services, because no real object of that
 * type lies behind it. Constructing FakeTerrainServices registers it globally, so it must exist
 * before collision is built or queried.
 */
#pragma once
// A stand-in for the mesh side of terrain collision: meshes of flat faces with
// optional textures, vertex groups and patches of grid tessellations.
#include <map>
#include <memory>
#include <vector>

#include "spatial/PatchTree.h"
#include "spatial/StaticCollisionPrimative.h"
#include "spatial/TerrainMeshServices.h"

namespace terrain_fakes {

struct FakeFace {
  TVector corners[3];
  TVector normal;
  int texture = -1;  // index into FakeMesh::textures, -1 none
  int group = -1;
};

struct FakePatch {
  // An n x n grid over [0, 1]^2 at height z (world), split into triangles.
  int grid = 2;
  float z = 0.0f;
  TVector offset;
  // Handed out by address through GetPatchCacheSlot, so the collision code can store a value here;
  // the patches vector must not be resized while that address is in use.
  uint16_t slot = kNoPatchTree;
  bool corrupt = false;  // adds a triangle naming a vertex beyond the grid
};

struct FakeMesh;

struct FakePatchState {
  FakeMesh* mesh = nullptr;
  std::vector<FakePatch> patches;
  std::unique_ptr<CTerrainPatch[]> adopted;
  uint32_t adoptedCount = 0;
};

struct FakeMesh {
  std::vector<FakeFace> faces;
  std::vector<TerrainTexture> textures;
  std::vector<int> groupFirstFace;
  // Number of faces queued in each group so far. It shares its index with groupFaces, where the
  // size of the inner vector is the capacity and not the number in use.
  std::vector<uint32_t> groupCounts;
  std::vector<std::vector<uint32_t>> groupFaces;
  bool groupLights = false;
  bool usesLocalAsWorld = false;
  int frozen = 0;
  bool active = true;
  // One colour for the whole mesh; the last byte is alpha.
  uint8_t colour[4] = {10, 20, 30, 200};
  std::vector<FakeMesh*> children;
  std::unique_ptr<CTerrainPolygon[]> adopted;
  uint32_t adoptedCount = 0;
  // Null means that the mesh has no patches.
  std::unique_ptr<FakePatchState> patchState;
  TBox worldBounds;
};

inline CMeshInstance* AsInstance(FakeMesh& mesh) { return reinterpret_cast<CMeshInstance*>(&mesh); }
// Drops the const as well, because some interface methods take a const instance and the fake has a
// single accessor for both kinds.
inline FakeMesh& AsFake(const CMeshInstance& instance) {
  return *reinterpret_cast<FakeMesh*>(const_cast<CMeshInstance*>(&instance));
}
inline PatchLodState* AsState(FakePatchState& state) { return reinterpret_cast<PatchLodState*>(&state); }
inline FakePatchState& AsFake(PatchLodState& state) { return *reinterpret_cast<FakePatchState*>(&state); }

// Answers mesh queries from the fake structs. A single global registration is used: creating a
// second instance replaces the first, and destroying either one leaves no services registered.
class FakeTerrainServices : public CTerrainMeshServices {
 public:
  FakeTerrainServices() { SetTerrainMeshServices(this); }
  ~FakeTerrainServices() override { SetTerrainMeshServices(nullptr); }

  // Counts calls to TessellatePatch, which shows whether a patch was tessellated again or an
  // earlier result reused.
  int tessellations = 0;

  bool UsesLocalAsWorld(const CMeshInstance& i) override { return AsFake(i).usesLocalAsWorld; }
  void FreezeWorldGeometry(CMeshInstance& i) override { ++AsFake(i).frozen; }
  uint32_t GetFaceCount(const CMeshInstance& i) override { return static_cast<uint32_t>(AsFake(i).faces.size()); }
  bool GetFace(const CMeshInstance& i, uint32_t face, TVector corners[3], TVector& normal) override {
    const FakeMesh& mesh = AsFake(i);
    // An index past the end is refused with both outputs left untouched.
    if (face >= mesh.faces.size()) return false;
    for (int c = 0; c < 3; ++c) corners[c] = mesh.faces[face].corners[c];
    normal = mesh.faces[face].normal;
    return true;
  }
  bool GetFaceTexture(CMeshInstance& i, uint32_t face, TerrainTexture& out) override {
    const FakeMesh& mesh = AsFake(i);
    if (face >= mesh.faces.size() || mesh.faces[face].texture < 0) return false;
    out = mesh.textures[static_cast<size_t>(mesh.faces[face].texture)];
    return true;
  }
  int32_t GetFirstFaceOfGroup(const CMeshInstance& i, uint32_t face) override {
    const FakeMesh& mesh = AsFake(i);
    const int group = mesh.faces[face].group;
    // A face outside a group gives -1. Unlike GetFace, this lookup does not check the face number,
    // so it must be in range.
    return group < 0 ? -1 : mesh.groupFirstFace[static_cast<size_t>(group)];
  }
  bool HasGroupLightSlots(const CMeshInstance& i) override { return AsFake(i).groupLights; }
  GroupLightList GetGroupLights(CMeshInstance& i, uint32_t face) override {
    FakeMesh& mesh = AsFake(i);
    const int group = mesh.faces[face].group;
    if (group < 0) return {};
    auto g = static_cast<size_t>(group);
    // The result points straight into the mesh's vectors, so whatever the caller queues shows up
    // in the fake; those vectors must not be resized while it is held.
    return {&mesh.groupCounts[g], static_cast<uint32_t>(mesh.groupFaces[g].size()), mesh.groupFaces[g].data()};
  }
  void SampleSurfaceColor(CMeshInstance& i, uint32_t, float, float, uint8_t out[4]) override {
    for (int c = 0; c < 4; ++c) out[c] = AsFake(i).colour[c];
  }
  // Gives the same preset section for any face, and null unless a test sets one.
  CBoundedObject* FindSectionByFace(CMeshInstance&, uint32_t) override { return section; }
  CMeshInstance* GetActiveInstance(CMeshInstance& i) override { return AsFake(i).active ? &i : nullptr; }
  TBox GetWorldBounds(CMeshInstance& i) override { return AsFake(i).worldBounds; }
  bool GetFirstMeshTexture(CMeshInstance& i, TerrainTexture& out) override {
    if (AsFake(i).textures.empty()) return false;
    out = AsFake(i).textures[0];
    return true;
  }
  uint32_t GetChildCount(const CMeshInstance& i) override {
    return static_cast<uint32_t>(AsFake(i).children.size());
  }
  CMeshInstance* GetChild(CMeshInstance& i, uint32_t index) override {
    FakeMesh* child = AsFake(i).children[index];
    // Null children are passed on as null, so a test can check that the caller skips them.
    return child != nullptr ? AsInstance(*child) : nullptr;
  }
  void AdoptTerrainPolygons(CMeshInstance& i, std::unique_ptr<CTerrainPolygon[]> polygons, uint32_t count) override {
    // Ownership moves to the mesh, and a second adoption destroys the earlier polygons.
    AsFake(i).adopted = std::move(polygons);
    AsFake(i).adoptedCount = count;
  }
  PatchLodState* GetPatchLodState(CMeshInstance& i) override {
    FakeMesh& mesh = AsFake(i);
    return mesh.patchState != nullptr ? AsState(*mesh.patchState) : nullptr;
  }
  uint32_t GetPatchCount(PatchLodState& s) override { return static_cast<uint32_t>(AsFake(s).patches.size()); }
  void AdoptTerrainPatches(PatchLodState& s, std::unique_ptr<CTerrainPatch[]> patches, uint32_t count) override {
    AsFake(s).adopted = std::move(patches);
    AsFake(s).adoptedCount = count;
  }
  bool GetPatchTexture(CMeshInstance&, uint32_t, TerrainTexture&) override { return false; }
  bool PatchMaterialHasAlpha(PatchLodState&, uint32_t) override { return false; }
  TBox GetPatchBounds(PatchLodState& s, uint32_t patch) override {
    const FakePatch& p = AsFake(s).patches[patch];
    // Must agree with EvaluateWorldPoint: with u and v from 0 to 1 the points fill exactly this
    // flat box.
    return TBox(p.offset + TVector(0, 0, p.z), p.offset + TVector(1, 1, p.z));
  }
  CBoundedObject* FindPatchGroup(CMeshInstance&, uint32_t) override { return nullptr; }
  void TessellatePatch(PatchLodState& s, uint32_t patch, std::vector<PatchVertex>& vertices,
                       std::vector<PatchTriangle>& triangles) override {
    ++tessellations;
    const int n = AsFake(s).patches[patch].grid;
    vertices.resize(static_cast<size_t>((n + 1) * (n + 1)));
    for (int y = 0; y <= n; ++y)
      for (int x = 0; x <= n; ++x) {
        // Vertices run row by row: with n = 3 a row has 4 vertices, so x = 1, y = 2 is number 9.
        // Only texture coordinates are filled in; positions come from EvaluateWorldPoint.
        PatchVertex& v = vertices[static_cast<size_t>(y * (n + 1) + x)];
        v.TexU = static_cast<float>(x) / static_cast<float>(n);
        v.TexV = static_cast<float>(y) / static_cast<float>(n);
      }
    triangles.clear();
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        const auto a = static_cast<uint16_t>(y * (n + 1) + x);
        const auto b = static_cast<uint16_t>(a + 1);
        const auto c = static_cast<uint16_t>(a + n + 1);
        const auto d = static_cast<uint16_t>(c + 1);
        // The cell is split along the diagonal from a to d, and both halves run anticlockwise seen
        // from above. For n = 3 the first cell gives 0, 1, 5 and 0, 5, 4, and the patch has 18
        // triangles.
        PatchTriangle t1;
        t1.Indices[0] = a;
        t1.Indices[1] = b;
        t1.Indices[2] = d;
        PatchTriangle t2;
        t2.Indices[0] = a;
        t2.Indices[1] = d;
        t2.Indices[2] = c;
        triangles.push_back(t1);
        triangles.push_back(t2);
      }
    if (AsFake(s).patches[patch].corrupt) {
      PatchTriangle bad;
      // Past the last vertex for grids up to 30, which have 31 x 31 = 961 vertices; a grid of 31
      // has 1024, and the index would be valid.
      bad.Indices[2] = 999;
      triangles.push_back(bad);
    }
  }
  TVector EvaluateWorldPoint(PatchLodState& s, uint32_t patch, float u, float v) override {
    const FakePatch& p = AsFake(s).patches[patch];
    return p.offset + TVector(u, v, p.z);
  }
  uint16_t* GetPatchCacheSlot(PatchLodState& s, uint32_t patch) override {
    FakePatchState& state = AsFake(s);
    return patch < state.patches.size() ? &state.patches[patch].slot : nullptr;
  }

  CBoundedObject* section = nullptr;
};

}  // namespace terrain_fakes
