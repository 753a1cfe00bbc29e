/*
 * Answers terrain collision's questions about mesh instances and their curved patches by reading
 * CMeshInstance, MeshData and PatchLodState. The service object holds no state, so one static
 * instance serves every call once InstallMeshSurfaceServices has registered it. Texture queries
 * all end in Describe, which loads the texture on demand before reading it. Many queries test the
 * face or patch number and answer false, null, -1 or an empty value when it is out of range, while
 * others, such as GetPatchBounds, pass it on as given.
 */
#include "mesh/MeshTerrainServices.h"

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshLayer.h"
#include "mesh/MeshSection.h"
#include "mesh/PatchLodState.h"
#include "mesh/PatchSet.h"
#include "mesh/VertexGroupTable.h"
#include "render/Texture.h"
#include "spatial/PatchTree.h"
#include "spatial/StaticCollisionPrimative.h"

namespace {

// Null passes straight through. The result of Load is not looked at, so the texture may still lack
// a bitmap or pixels and callers have to test for that.
CTexture* Loaded(CTexture* texture) {
  if (texture != nullptr && (texture->bitmap == nullptr || texture->bitmap->pixels == nullptr)) {
    texture->Load(nullptr, true);
  }
  return texture;
}

// Any bitmap that is absent, not four bytes per pixel or without a complete mip list counts as
// fully opaque, 255.
uint8_t SmallestMipAlpha(const CTextureBitmap* bitmap) {
  if (bitmap == nullptr || bitmap->pixels == nullptr || bitmap->bytesPerPixel != 4 || bitmap->mipCount == 0 ||
      bitmap->mipOffsets.size() < bitmap->mipCount)
    return 255;
  // The last offset belongs to the smallest level, and the fourth byte of its first pixel is
  // taken: offset 340 reads byte 343 and needs at least 344 bytes of data. The sum is made in 64
  // bits so that a huge offset cannot wrap past the test.
  const uint32_t offset = bitmap->mipOffsets[bitmap->mipCount - 1];
  if (uint64_t{offset} + 4 > bitmap->dataSize) return 255;
  return bitmap->pixels[offset + 3];
}

bool Describe(CTexture* texture, TerrainTexture& out) {
  // Loading comes first because the bitmap values below depend on it. Only a null texture fails;
  // one without a bitmap is still described, with bitmap flags 0 and alpha 255.
  if (Loaded(texture) == nullptr) return false;
  out.TextureFlags = texture->flags;
  out.MaterialFlags = texture->material;
  out.BitmapFlags = texture->bitmap != nullptr ? texture->bitmap->flags : 0;
  out.SmallestMipAlpha = SmallestMipAlpha(texture->bitmap);
  return true;
}

// A non-null result also proves the patch number valid, so callers may index patches with it
// directly.
const PatchSet* SetOf(const PatchLodState& state, uint32_t patch) {
  const PatchSet* set = state.GetPatchSet();
  return set != nullptr && patch < set->PatchCount() ? set : nullptr;
}

// The group of the face within the mesh's vertex-group table, or -1.
int64_t GroupOf(const CMeshInstance& instance, uint32_t face) {
  const MeshData* mesh = instance.GetMesh();
  if (mesh == nullptr || mesh->vertexGroups == nullptr || face >= mesh->vertexGroups->groupOfFace.size()) return -1;
  const uint32_t group = mesh->vertexGroups->groupOfFace[face];
  // The 64-bit result has room for every 32-bit group number beside -1.
  return group < mesh->vertexGroups->groupCount ? int64_t{group} : -1;
}

CTerrainMeshServices& Services() {
  // Created on first use and kept until the program ends, so the pointer registered below stays
  // valid.
  static CMeshTerrainServices services;
  return services;
}

}  // namespace

bool CMeshTerrainServices::UsesLocalAsWorld(const CMeshInstance& instance) {
  return const_cast<CMeshInstance&>(instance).UsesLocalAsWorld();
}

void CMeshTerrainServices::FreezeWorldGeometry(CMeshInstance& instance) { instance.FreezeWorldGeometry(); }

uint32_t CMeshTerrainServices::GetFaceCount(const CMeshInstance& instance) {
  return instance.GetMesh() != nullptr ? static_cast<uint32_t>(instance.GetMesh()->faces.size()) : 0;
}

bool CMeshTerrainServices::GetFace(const CMeshInstance& constInstance, uint32_t face, TVector corners[3],
                                   TVector& normal) {
  auto& instance = const_cast<CMeshInstance&>(constInstance);
  const MeshData* mesh = instance.GetMesh();
  if (mesh == nullptr || face >= mesh->faces.size()) return false;
  const TVector* positions = instance.GetWorldPositions();
  const TVector* normals = instance.GetWorldFaceNormals();
  // Positions and normals are replaced together, so that corners and normal come from the same
  // source. Without world positions the mesh's current frame is used as it is, with no transform
  // applied.
  if (positions == nullptr) {
    positions = mesh->CurrentPositions();
    normals = mesh->CurrentFaceNormals();
  }
  if (positions == nullptr) return false;
  for (int c = 0; c < 3; ++c) {
    const uint16_t vertex = mesh->faces[face].v[c];
    // A false from here may leave some corners already written, so callers should use them only on
    // true.
    if (vertex >= mesh->vertexCount) return false;
    corners[c] = positions[vertex];
  }
  // With no stored normals, the normal is computed from the two edges leaving corner 0, and its
  // direction follows the order of the corners.
  if (normals != nullptr) {
    normal = normals[face];
  } else {
    (corners[1] - corners[0]).Cross(corners[2] - corners[0], normal);
    normal.Normalize();
  }
  return true;
}

bool CMeshTerrainServices::GetFaceTexture(CMeshInstance& instance, uint32_t face, TerrainTexture& out) {
  const MeshData* mesh = instance.GetMesh();
  if (mesh == nullptr || face >= mesh->faceTextures.size()) return false;
  const uint32_t slot = mesh->faceTextures[face].textureSlot;
  // The slot test comes first, so GetTexture is never asked for kMeshNone.
  return slot != kMeshNone && Describe(instance.GetTexture(slot), out);
}

int32_t CMeshTerrainServices::GetFirstFaceOfGroup(const CMeshInstance& instance, uint32_t face) {
  const MeshData* mesh = instance.GetMesh();
  if (mesh == nullptr || mesh->vertexGroups == nullptr) return -1;
  return mesh->vertexGroups->GetFirstFaceOfGroup(face);
}

bool CMeshTerrainServices::HasGroupLightSlots(const CMeshInstance& instance) {
  const VertexColorBlock* colours = instance.GetVertexColors();
  return colours != nullptr && !colours->groupLightSlots.empty();
}

GroupLightList CMeshTerrainServices::GetGroupLights(CMeshInstance& instance, uint32_t face) {
  VertexColorBlock* colours = instance.GetVertexColors();
  const int64_t group = GroupOf(instance, face);
  // The two lists are separate vectors, so the group must lie inside both before either is
  // indexed.
  if (colours == nullptr || group < 0 || static_cast<size_t>(group) >= colours->groupLightSlots.size() ||
      static_cast<size_t>(group) >= colours->groupLightLists.size())
    return {};
  std::vector<uint32_t>& faces = colours->groupLightLists[static_cast<size_t>(group)];
  // Hands out pointers into the instance's colour block, not copies: writes reach the instance,
  // and the pointers last only until those vectors change.
  return {&colours->groupLightSlots[static_cast<size_t>(group)], static_cast<uint32_t>(faces.size()), faces.data()};
}

void CMeshTerrainServices::SampleSurfaceColor(CMeshInstance& instance, uint32_t face, float u, float v,
                                              uint8_t out[4]) {
  const uint32_t colour = instance.SampleSurfaceColor(face, u, v, true, true);
  // Unpacks the lowest byte first: 0x44332211 becomes {0x11, 0x22, 0x33, 0x44}. Shifting makes the
  // result independent of the machine's byte order.
  for (int c = 0; c < 4; ++c) out[c] = static_cast<uint8_t>(colour >> (8 * c));
}

CBoundedObject* CMeshTerrainServices::FindSectionByFace(CMeshInstance& instance, uint32_t face) {
  return instance.FindSectionByFace(face);
}

CMeshInstance* CMeshTerrainServices::GetActiveInstance(CMeshInstance& instance) {
  return instance.GetActiveInstance();
}

TBox CMeshTerrainServices::GetWorldBounds(CMeshInstance& instance) {
  TBox box;
  instance.GetWorldBounds(box, false);
  return box;
}

bool CMeshTerrainServices::GetFirstMeshTexture(CMeshInstance& instance, TerrainTexture& out) {
  return Describe(instance.GetTexture(0), out);
}

uint32_t CMeshTerrainServices::GetChildCount(const CMeshInstance& instance) {
  return static_cast<uint32_t>(instance.GetLinkedChildren().size());
}

CMeshInstance* CMeshTerrainServices::GetChild(CMeshInstance& instance, uint32_t index) {
  const auto& children = instance.GetLinkedChildren();
  // The child list keeps ownership. Null can also mean an entry that holds no instance.
  return index < children.size() ? children[index].instance.get() : nullptr;
}

void CMeshTerrainServices::AdoptTerrainPolygons(CMeshInstance& instance, std::unique_ptr<CTerrainPolygon[]> polygons,
                                                uint32_t count) {
  // Ownership of the array passes on here. The pointer carries no length, so count has to match
  // the array.
  instance.AdoptTerrainPolygons(std::move(polygons), count);
}

PatchLodState* CMeshTerrainServices::GetPatchLodState(CMeshInstance& instance) { return instance.GetPatchLodState(); }

uint32_t CMeshTerrainServices::GetPatchCount(PatchLodState& state) { return state.PatchCount(); }

void CMeshTerrainServices::AdoptTerrainPatches(PatchLodState& state, std::unique_ptr<CTerrainPatch[]> patches,
                                               uint32_t count) {
  state.AdoptTerrainPatches(std::move(patches), count);
}

bool CMeshTerrainServices::GetPatchTexture(CMeshInstance& instance, uint32_t patch, TerrainTexture& out) {
  const PatchLodState* state = instance.GetPatchLodState();
  const PatchSet* set = state != nullptr ? SetOf(*state, patch) : nullptr;
  const MeshData* mesh = instance.GetMesh();
  if (set == nullptr || mesh == nullptr) return false;
  // The lookup runs from patch to material to the material's first slot to the texture, and each
  // number is checked before it is used as an index.
  const uint16_t material = set->patches[patch].material;
  if (material >= set->materials.size()) return false;
  const uint16_t slot = set->materials[material].slots[0];
  // A mesh that names no texture owner is measured against its own slot count.
  const MeshData* owner = mesh->textureOwner != nullptr ? mesh->textureOwner : mesh;
  return slot < owner->textureSlotCount && Describe(instance.GetTexture(slot), out);
}

bool CMeshTerrainServices::PatchMaterialHasAlpha(PatchLodState& state, uint32_t patch) {
  const PatchSet* set = SetOf(state, patch);
  return set != nullptr && state.MaterialHasAlpha(set->patches[patch].material);
}

TBox CMeshTerrainServices::GetPatchBounds(PatchLodState& state, uint32_t patch) { return state.GetPatchBounds(patch); }

CBoundedObject* CMeshTerrainServices::FindPatchGroup(CMeshInstance& instance, uint32_t patch) {
  const PatchLodState* state = instance.GetPatchLodState();
  const PatchSet* set = state != nullptr ? state->GetPatchSet() : nullptr;
  if (set == nullptr) return nullptr;
  const std::vector<CMeshSection*>& sections = instance.GetSectionLists().patchSections;
  // Section g belongs to group g, and the loop stops at the shorter list, so a group without a
  // section is not found.
  for (size_t g = 0; g < set->groups.size() && g < sections.size(); ++g) {
    // endPatch is exclusive: a group from 4 to 7 holds patches 4, 5 and 6.
    if (patch >= set->groups[g].firstPatch && patch < set->groups[g].endPatch) return sections[g];
  }
  return nullptr;
}

void CMeshTerrainServices::TessellatePatch(PatchLodState& state, uint32_t patch, std::vector<PatchVertex>& vertices,
                                           std::vector<PatchTriangle>& triangles) {
  // The initial levels are preferred and the current ones serve only when there are none, so with
  // initial levels present the result does not vary with the current detail.
  const std::vector<PatchLod>& lods = state.GetInitialLods().empty() ? state.GetLods() : state.GetInitialLods();
  // Cleared before any test, so both lists are empty when the patch is out of range or the first
  // pass fails.
  vertices.clear();
  triangles.clear();
  if (patch >= lods.size()) return;
  // A copy, so that tessellating leaves the state's own entry as it was.
  PatchLod lod = lods[patch];
  // The first pass gets no buffers and serves to size the vectors; the second, after the resize,
  // writes into them. The strides passed there must match the element types.
  if (!::TessellatePatch(lod, nullptr, 0, nullptr, 0)) return;
  vertices.resize(lod.vertices);
  triangles.resize(lod.triangles);
  ::TessellatePatch(lod, reinterpret_cast<uint8_t*>(triangles.data()), sizeof(PatchTriangle),
                    reinterpret_cast<uint8_t*>(vertices.data()), sizeof(PatchVertex));
}

TVector CMeshTerrainServices::EvaluateWorldPoint(PatchLodState& state, uint32_t patch, float u, float v) {
  const PatchSet* set = SetOf(state, patch);
  // The origin stands in when the patch is out of range or the state has no instance.
  if (set == nullptr || state.GetInstance() == nullptr) return TVector(0, 0, 0);
  return state.GetInstance()->GetWorld().TransformPoint(set->EvaluatePoint(patch, u, v));
}

uint16_t* CMeshTerrainServices::GetPatchCacheSlot(PatchLodState& state, uint32_t patch) {
  std::vector<uint16_t>& words = state.GetPatchWords();
  // Points into the state's own words, so the caller can store through it, but only until that
  // vector is resized.
  return patch < words.size() ? &words[patch] : nullptr;
}

void InstallMeshSurfaceServices() {
  SetTerrainMeshServices(&Services());
  GetMeshInstanceHooks().patchWorldBounds = [](CMeshInstance& instance, TBox& out) {
    // False means that the instance has no patch state, and out is then left untouched.
    const PatchLodState* state = instance.GetPatchLodState();
    if (state == nullptr) return false;
    out = state->GetWorldBounds();
    return true;
  };
  // The layer is used without a test, so it must not be null.
  GetMeshInstanceHooks().releaseLayer = [](CMeshLayer* layer) { layer->ReleaseGeometry(); };
  MeshSectionHooks& sections = GetMeshSectionHooks();
  sections.patchGroupCount = [](CMeshInstance& instance) -> uint32_t {
    const PatchLodState* state = instance.GetPatchLodState();
    return state != nullptr && state->GetPatchSet() != nullptr
               ? static_cast<uint32_t>(state->GetPatchSet()->groups.size())
               : 0;
  };
  sections.patchGroupBox = [](CMeshInstance& instance, uint32_t group) {
    const PatchLodState* state = instance.GetPatchLodState();
    const PatchSet* set = state != nullptr ? state->GetPatchSet() : nullptr;
    // An unknown group gives a default-constructed box.
    return set != nullptr && group < set->groups.size() ? set->groups[group].box : TBox();
  };
}
