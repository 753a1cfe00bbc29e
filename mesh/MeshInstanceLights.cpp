// Lights made from light nodes, lightmaps and projected mesh layers of
// CMeshInstance. The lights and the lightmap textures belong to the scene
// renderer; the instance keeps them and answers lookups.
#include <cstring>

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshNode.h"
#include "mesh/VertexGroupTable.h"
#include "render/Texture.h"

namespace {

// Byte offsets into the data of a light node. Fields are copied with memcpy because the data is a
// plain byte array with no promised alignment.
constexpr size_t kLightFlagsOffset = 4;
constexpr size_t kLightRotationOffset = 20;
constexpr size_t kLightPositionOffset = 56;
constexpr size_t kLightBoxOffset = 76;
// Used by ApplyLightmapColors as both ends of the relight range, which makes the span 0.
constexpr float kLightmappedRelight = 1.0e6f;

uint32_t LightFlags(const uint8_t* record) {
  uint32_t flags = 0;
  std::memcpy(&flags, record + kLightFlagsOffset, 4);
  return flags;
}

// Maps a position on the face to lightmap coordinates: u leads from corner 0 to corner 1, v from
// corner 0 to corner 2. With corners (0,0), (0.5,0) and (0,0.5), u 0.5 and v 0.25 give (0.25,
// 0.125).
MeshUv LightmapUvAt(const FaceLightmapRecord& record, float u, float v) {
  const MeshUv& a = record.corners[0];
  const MeshUv& b = record.corners[1];
  const MeshUv& c = record.corners[2];
  return MeshUv{a.u + u * (b.u - a.u) + v * (c.u - a.u), a.v + u * (b.v - a.v) + v * (c.v - a.v)};
}

}  // namespace

// ---------------------------------------------------------------- lights

CLight* CMeshInstance::CreateNodeLight(uint32_t node, bool attached) {
  MeshInstanceHooks& hooks = GetMeshInstanceHooks();
  if (mesh_ == nullptr || node >= mesh_->NodeCount()) return nullptr;
  const MeshNode& record = mesh_->nodes[node];
  // The size check must come before the record is read, since the fixed offsets and the copy below
  // rely on kLightNodeSize bytes.
  if (record.type != kNodeLight || record.DataSize() != kLightNodeSize) return nullptr;
  // A node answers to one value of attached, so CreateNodeLights and RegisterNodeLights never both
  // make a light from it.
  if (((LightFlags(record.Data()) & kLightMovesWithInstance) != 0) != attached) return nullptr;
  if (!hooks.createLight) return nullptr;
  // The node data is shared by every instance of the mesh: the placed record
  // is a copy, so no instance moves another's light box.
  uint8_t placed[kLightNodeSize];
  std::memcpy(placed, record.Data(), kLightNodeSize);
  std::memcpy(placed + kLightRotationOffset, record.rotation, sizeof record.rotation);
  const float position[3] = {record.position.x, record.position.y, record.position.z};
  std::memcpy(placed + kLightPositionOffset, position, sizeof position);
  float box[6];
  std::memcpy(box, placed + kLightBoxOffset, sizeof box);
  // The six floats are two xyz points, and i % 3 picks the matching axis. An x extent of -1 to 1
  // on a node at x = 10 becomes 9 to 11.
  for (int i = 0; i < 6; ++i) box[i] += position[i % 3];
  std::memcpy(placed + kLightBoxOffset, box, sizeof box);
  return hooks.createLight(*this, placed, attached);
}

// Attached lights are stored on the root instance, where CollectLights looks for them. Each call
// appends, so repeating it adds another set.
void CMeshInstance::CreateNodeLights() {
  if (mesh_ == nullptr) return;
  CMeshInstance* root = GetRootInstance();
  COrientation identity;
  identity.SetIdentity();
  for (uint32_t k = 0; k < mesh_->NodeCount(); ++k) {
    if (CLight* light = CreateNodeLight(k, true)) root->lightEntries_.push_back(LightEntry{light, identity});
  }
}

void CMeshInstance::RegisterNodeLights(CLightManager& lights, bool recursive) {
  MeshInstanceHooks& hooks = GetMeshInstanceHooks();
  // The mesh test sits in the loop condition so that an instance without a mesh still passes the
  // call on to its children.
  for (uint32_t k = 0; mesh_ != nullptr && k < mesh_->NodeCount(); ++k) {
    CLight* light = CreateNodeLight(k, false);
    if (light != nullptr && hooks.addToLightManager) hooks.addToLightManager(lights, light);
  }
  if (recursive) ForEachChild([&](CMeshInstance& child) { child.RegisterNodeLights(lights, true); });
}

// Appends to out without clearing it: first the lights of the shared context, then those attached
// to the root.
void CMeshInstance::CollectLights(std::vector<CLight*>& out) {
  const LightingContext& context = GetLightingContext();
  out.insert(out.end(), context.lights.begin(), context.lights.end());
  MeshInstanceHooks& hooks = GetMeshInstanceHooks();
  for (const LightEntry& entry : GetRootInstance()->lightEntries_) {
    if (entry.light == nullptr) continue;
    // A lightmapped instance takes just the dynamic ones among the root's lights. Without the
    // lightFlags hook it takes none of them.
    if (lightmapped_ && !(hooks.lightFlags && (hooks.lightFlags(*entry.light) & kLightDynamic))) continue;
    out.push_back(entry.light);
  }
}

// The context lives on the LOD owner, so the levels of one object share a single set of lights.
LightingContext& CMeshInstance::GetLightingContext() { return GetLodOwner()->lightingContext_; }

// ---------------------------------------------------------------- lightmaps

void CMeshInstance::SetLightmaps(std::vector<CTexture*> textures, std::vector<TMatrix4> records) {
  // Lookups go to the root instance, so textures and records have to be set there. Replacing the
  // list does not delete the textures.
  lightmapTextures_ = std::move(textures);
  lightmapRecords_ = std::move(records);
}

void CMeshInstance::SetFaceLightmaps(std::vector<FaceLightmapRecord> faces) { faceLightmaps_ = std::move(faces); }

// The face record is this instance's own, but its texture index refers to the root's list.
CTexture* CMeshInstance::GetFaceLightmap(uint32_t face) {
  if (face >= faceLightmaps_.size()) return nullptr;
  const std::vector<CTexture*>& textures = GetRootInstance()->lightmapTextures_;
  const uint32_t index = faceLightmaps_[face].texture;
  return index < textures.size() ? textures[index] : nullptr;
}

CTexture* CMeshInstance::GetGroupLightmap(uint32_t group) {
  const VertexGroupTable* groups = mesh_ != nullptr ? mesh_->vertexGroups.get() : nullptr;
  if (groups == nullptr || group >= groups->members.size() || groups->members[group].empty()) return nullptr;
  // The first face speaks for the whole group.
  return GetFaceLightmap(groups->members[group].front());
}

void CMeshInstance::GetLightmapInfo(uint32_t n, TMatrix4& out) {
  const std::vector<TMatrix4>& records = GetRootInstance()->lightmapRecords_;
  out = n < records.size() ? records[n] : TMatrix4();
}

uint32_t CMeshInstance::LightmapTexel(uint32_t face, const MeshUv& uv) {
  CTexture* lightmap = GetFaceLightmap(face);
  if (lightmap == nullptr) return 0xFFFFFFFFu;
  // Filled with white beforehand, so the result is defined even if nothing is written to it.
  uint8_t texel[4] = {255, 255, 255, 255};
  float at[2] = {uv.u, uv.v};
  lightmap->GetTexel(texel, at, 0);
  uint32_t colour = 0;
  std::memcpy(&colour, texel, 4);
  return colour;
}

uint32_t CMeshInstance::SampleLightmap(uint32_t face, float u, float v) {
  // GetFaceLightmap checks the index too, but the record is already read here to work out the
  // coordinates.
  if (face >= faceLightmaps_.size()) return 0xFFFFFFFFu;
  return LightmapTexel(face, LightmapUvAt(faceLightmaps_[face], u, v));
}

void CMeshInstance::ApplyLightmapColors() {
  // Set before the mesh check. From here on CollectLights filters the root's lights and
  // SetRelightInterval leaves the textures alone.
  lightmapped_ = 1;
  if (mesh_ == nullptr) return;
  const uint32_t faces = static_cast<uint32_t>(std::min(faceLightmaps_.size(), mesh_->faceTextures.size()));
  if (colours_ == nullptr) {
    // Without a block the mesh's own corner colours take the lightmap (for
    // every instance of the mesh).
    for (uint32_t f = 0; f < faces; ++f) {
      for (uint32_t c = 0; c < 3; ++c) {
        const uint32_t colour = LightmapTexel(f, faceLightmaps_[f].corners[c]);
        std::memcpy(mesh_->faceTextures[f].corners[c].colour, &colour, 4);
      }
    }
    return;
  }
  SetRelightRange(kLightmappedRelight, kLightmappedRelight, false);
  MeshInstanceHooks& hooks = GetMeshInstanceHooks();
  // Stamps the light normals one unit past the world time instead of kRelightNow, so the colours
  // written below are not marked for relighting. At time 41.5 the stamp is 42.5; without a clock
  // hook it is 1.
  const float now = (hooks.worldTime ? hooks.worldTime() : 0.0f) + 1.0f;
  std::fill(colours_->relightTimes.begin(), colours_->relightTimes.end(), now);
  // Requires all three corners of a face to fit: six entries admit faces 0 and 1 but not 2.
  for (uint32_t f = 0; f < faces && size_t{f} * 3 + 2 < colours_->cornerColours.size(); ++f) {
    for (uint32_t c = 0; c < 3; ++c) colours_->cornerColours[size_t{f} * 3 + c] = LightmapTexel(f, faceLightmaps_[f].corners[c]);
  }
}

// ---------------------------------------------------------------- layers

void CMeshInstance::MoveLayerToBack(CMeshLayer* layer) {
  // Removing first keeps the layer from appearing twice. A layer that was not in the list is
  // simply added.
  layers_.remove(layer);
  layers_.push_back(layer);
}
