/*
 * Answers what the linked shaders ask about an instance or the scene. Questions the fixed shaders
 * ask too are forwarded to fixed_; the rest are worked out here from the mesh, its render data,
 * its skeleton or the environment. In those, a null node or one that is no mesh instance gets a
 * default answer instead of a failure. The bone queries form a chain: a group gives a palette
 * number, a palette and a position give a bone, and the bone gives a matrix. The object's one
 * member is the reference to fixed_, which must outlive it.
 */
#include "scene/SceneDynamicShaderServices.h"

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshRenderData.h"
#include "mesh/Skeleton.h"
#include "mesh/WaveWarp.h"
#include "scene/ReflectionManager.h"
#include "scene/SceneMeshSource.h"
#include "scene/SceneShaderServices.h"
#include "scene/lighting/EnvironmentContext.h"

namespace {

// The quantization spreads 0 to 2 over the 16 bits of a packed coordinate.
constexpr float kPackedUnit = 32767.5f;

// A dynamic_cast of null yields null, so callers test the result once for both a missing node and
// a node of another class.
CMeshInstance* AsMesh(CXFormNode* node) { return dynamic_cast<CMeshInstance*>(node); }

MeshData* MeshOf(CXFormNode* node) {
  CMeshInstance* instance = AsMesh(node);
  return instance != nullptr ? instance->GetMesh() : nullptr;
}

// Null covers three cases alike: the node is no mesh instance, the instance has no mesh, or the
// mesh has no skeleton.
SkeletonData* SkeletonOf(CXFormNode* node) {
  MeshData* mesh = MeshOf(node);
  return mesh != nullptr ? GetMeshSkeleton(*mesh) : nullptr;
}

}  // namespace

bool CSceneDynamicShaderServices::WantsLights(CXFormNode* instance) { return fixed_.WantsLights(instance); }

// The pointers added to out refer to records kept inside fixed_. They hold good only until the
// next collection, which overwrites those records.
void CSceneDynamicShaderServices::CollectLights(CXFormNode* instance, std::vector<const RasterizerLight*>& out) {
  fixed_.CollectLights(instance, out);
}

platform::gfx::Matrix CSceneDynamicShaderServices::GetWorldMatrix(CXFormNode* instance) {
  return fixed_.GetWorldMatrix(instance);
}

void CSceneDynamicShaderServices::GetColour(CXFormNode* instance, float rgb[3]) { fixed_.GetColour(instance, rgb); }

float CSceneDynamicShaderServices::GetAlpha(CXFormNode* instance) { return fixed_.GetAlpha(instance); }

float CSceneDynamicShaderServices::GetWorldHeight(CXFormNode* instance) { return fixed_.GetWorldHeight(instance); }

bool CSceneDynamicShaderServices::RootHasNoFog(CXFormNode* instance) { return fixed_.RootHasNoFog(instance); }

bool CSceneDynamicShaderServices::GetFogState(ShaderFogState& out) { return fixed_.GetFogState(out); }

CTexture* CSceneDynamicShaderServices::GetGroupTexture(CXFormNode* instance, int32_t group) {
  return fixed_.GetGroupTexture(instance, group);
}

CTexture* CSceneDynamicShaderServices::GetGroupLightmap(CXFormNode* instance, int32_t group) {
  return fixed_.GetGroupLightmap(instance, group);
}

platform::gfx::TextureHandle CSceneDynamicShaderServices::GetReflectionTexture(CXFormNode* instance,
                                                                               CTexture* texture) {
  return fixed_.GetReflectionTexture(instance, texture);
}

COrientation CSceneDynamicShaderServices::GetWorldFrame(CXFormNode* instance) {
  if (instance != nullptr) return instance->GetWorld();
  COrientation identity;
  identity.SetIdentity();
  return identity;
}

// Instances are placed by rigid frames: nothing scales them.
float CSceneDynamicShaderServices::GetInstanceScale(CXFormNode* /*instance*/) { return 1.0f; }

bool CSceneDynamicShaderServices::HasLightmapRecords(CXFormNode* instance) {
  CMeshInstance* mesh = AsMesh(instance);
  return mesh != nullptr && mesh->HasFaceLightmaps();
}

// The inverse of the device vertices' packing: a packed coordinate q stands
// for q / (32767.5 x scale) - offset.
void CSceneDynamicShaderServices::GetDecompressionFactors(CXFormNode* instance, float out[4]) {
  // The factors come as two pairs of multiplier and bias, positions first and texture coordinates
  // second; a shader computes q * out[0] + out[1]. With scale 0.5 and offset 2, q = 0 gives -2 and
  // q = 65535 gives 65535 / 16383.75 - 2 = 2.
  MeshData* mesh = MeshOf(instance);
  if (mesh == nullptr) {
    // Without a mesh the factors are those of scale 1 and offset 0, so 65535 unpacks to 2.
    out[0] = out[2] = 1.0f / kPackedUnit;
    out[1] = out[3] = 0.0f;
    return;
  }
  const CMeshRenderData& data = mesh->GetRenderData();
  out[0] = 1.0f / (kPackedUnit * data.GetPackingScale());
  out[1] = -data.GetPackingOffset();
  out[2] = 1.0f / (kPackedUnit * data.GetTexCoordScale());
  out[3] = -data.GetTexCoordOffset();
}

// A wind-blown mesh's wave warp gives the warp block: its waves run at the
// wave speed with the period's inverse as their number per metre, sway by
// the slope over a period along the two warp directions, and refract nothing.
ShaderWarpBlock* CSceneDynamicShaderServices::GetWarpBlock(CXFormNode* instance) {
  // The block lives inside the mesh's warp and is refilled on each call. Instances that share a
  // mesh therefore get the same block, and the pointer must not be kept beyond the life of the
  // warp.
  MeshData* mesh = MeshOf(instance);
  WaveWarp* warp = mesh != nullptr ? mesh->waveWarp.get() : nullptr;
  if (warp == nullptr) return nullptr;
  ShaderWarpBlock& block = warp->drawing;
  block.phaseFactor = warp->waveSpeed;
  block.bendFactor = warp->period;
  block.amount = warp->inversePeriod;
  block.swayFactor = warp->maxSlope;
  block.refractionFactor = 0.0f;
  block.sway[0] = warp->direction1;
  block.sway[1] = warp->direction2;
  return &block;
}

bool CSceneDynamicShaderServices::SceneHasWeather() {
  const CEnvironmentContext* environment = fixed_.GetEnvironment();
  return environment != nullptr && environment->weatherSystem != nullptr;
}

bool CSceneDynamicShaderServices::GetWindChannel(uint32_t index, ShaderWindChannel& out) {
  const CEnvironmentContext* environment = fixed_.GetEnvironment();
  // There are two channels, 0 and 1. The index is tested while still unsigned, so a huge value is
  // refused before the cast could make it negative. If an early test fails, out is left untouched.
  return environment != nullptr && index <= 1 && environment->GetWindChannel(static_cast<int>(index), out);
}

int32_t CSceneDynamicShaderServices::GetGroupTextureIndex(CXFormNode* instance, int32_t group) {
  CMeshInstance* mesh = AsMesh(instance);
  // The first face speaks for the whole group, as it does in GroupTexture, so both start from the
  // same slot. This method returns the slot number itself and looks up no texture.
  const int64_t face = GroupFirstFace(mesh, group);
  // A face of zero or more proves that the instance and its mesh exist, since GroupFirstFace
  // answers -1 without them. The dereferences here depend on that test coming first.
  if (face < 0 || static_cast<size_t>(face) >= mesh->GetMesh()->faceTextures.size()) return -1;
  const uint32_t slot = mesh->GetMesh()->faceTextures[static_cast<size_t>(face)].textureSlot;
  return slot == kMeshNone ? -1 : static_cast<int32_t>(slot);
}

// Instances keep no texture transforms: every texture is drawn as painted.
void CSceneDynamicShaderServices::GetTextureTransform(CXFormNode* /*instance*/, uint32_t /*textureIndex*/,
                                                      float rows[2][4]) {
  for (int r = 0; r < 2; ++r) {
    // The rows become (1, 0, 0, 0) and (0, 1, 0, 0), which return u and v unchanged.
    for (int c = 0; c < 4; ++c) rows[r][c] = r == c ? 1.0f : 0.0f;
  }
}

bool CSceneDynamicShaderServices::HasSkeleton(CXFormNode* instance) { return SkeletonOf(instance) != nullptr; }

uint32_t CSceneDynamicShaderServices::GetSectionPalette(CXFormNode* instance, int32_t group) {
  const SkeletonData* skeleton = SkeletonOf(instance);
  // The sign is tested before the cast, which would turn group -1 into 4294967295. Zero also
  // answers for a missing skeleton, so HasSkeleton is the way to tell that case apart.
  return skeleton != nullptr && group >= 0 ? skeleton->GetSectionPalette(static_cast<uint32_t>(group)) : 0;
}

// After a palette build this is the same number that the buildRenderData callback in
// CSceneMeshSource::DescribeForShaderChoice returns.
uint32_t CSceneDynamicShaderServices::GetPaletteSize(CXFormNode* instance) {
  const SkeletonData* skeleton = SkeletonOf(instance);
  return skeleton != nullptr ? skeleton->GetPaletteSize() : 0;
}

// Position counts within the palette, not within the skeleton: if a palette lists bones 4 and 9,
// position 1 fetches the matrix of bone 9. On false, rows is left as the caller had it.
bool CSceneDynamicShaderServices::GetPaletteBoneMatrix(CXFormNode* instance, uint32_t palette, uint32_t position,
                                                       float rows[3][4]) {
  CMeshInstance* mesh = AsMesh(instance);
  const SkeletonData* skeleton = SkeletonOf(instance);
  const std::vector<uint32_t>* bones = skeleton != nullptr ? skeleton->GetPalette(palette) : nullptr;
  // A non-null bone list implies a skeleton, which implies a mesh instance. That is why mesh is
  // dereferenced only in the last test.
  if (bones == nullptr || position >= bones->size() || mesh->GetBoneInstances() == nullptr) return false;
  const uint32_t bone = (*bones)[position];
  // The bone instances are reached through a plain pointer that carries no length, so the bone
  // number must be checked against the skeleton's count before it is used as an index.
  if (bone >= skeleton->GetBoneCount()) return false;
  // Row i of the transposed skin matrix gives coordinate i of a moved point.
  const COrientation& skin = mesh->GetBoneInstances()[bone].GetSkinMatrix();
  for (int r = 0; r < 3; ++r) {
    // Row 0 takes elements 0, 3 and 6 and then position.x. Each row can then be dotted with (x, y,
    // z, 1) to give one coordinate.
    for (int c = 0; c < 3; ++c) rows[r][c] = skin.matrix.m[c * 3 + r];
    rows[r][3] = (&skin.position.x)[r];
  }
  return true;
}

CTexture* CSceneDynamicShaderServices::GetRefractionTexture() {
  CReflectionManager* manager = CReflectionManager::GetCurrent();
  return manager != nullptr ? manager->GetRefractionTexture() : nullptr;
}
