/*
 * Lays a mesh out for device buffers and answers queries for the values that go into them.
 * Construction measures the packing ranges, then fixes the groups, either copied from the section
 * table or built as a single group. After that the getters read the mesh on demand, and positions
 * and normals come from its current frame, so SelectFrame has to precede them. The mesh, the
 * lightmap records and the store are held by pointer or reference and must outlive their use here.
 * Lightmap records belong before the device buffers are built, because they can change the layout.
 */
#include "mesh/MeshRenderData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshSectionTable.h"
#include "mesh/NormalTable.h"
#include "mesh/Skeleton.h"
#include "mesh/WaveWarp.h"

namespace {
// Compared with the corner count before any sharing: 21845 faces make exactly 65535 corners and
// fit, while 21846 are refused even if sharing would have reduced them.
constexpr uint32_t kMaxDeviceVertices = 65535;
constexpr uint32_t kOpaqueWhiteColour = 0xFFFFFFFFu;

void CopyNormal(uint16_t code, float out[3]) {
  const UnitNormal& n = DecodeUnitNormal(code);
  out[0] = n.x, out[1] = n.y, out[2] = n.z;
}
}  // namespace

// A face list shorter than faceCount leaves the groups empty, so the mesh is not drawable. A
// section table that CopySectionTable rejects has the same result; there is no fallback to a
// single group.
CMeshRenderData::CMeshRenderData(MeshData& mesh) : mesh_(mesh) {
  MeasurePackingRanges();
  if (mesh.faces.size() < mesh.faceCount) return;
  if (mesh.sectionTable != nullptr) {
    CopySectionTable();
  } else {
    BuildSingleGroup();
  }
}

// The store is told here, while this object can still answer its calls. It must therefore still
// exist whenever device data is set.
CMeshRenderData::~CMeshRenderData() {
  if (deviceData_ != nullptr && store_ != nullptr) store_->ReleaseMeshData(this);
}

void CMeshRenderData::CopySectionTable() {
  const MeshSectionTable& table = *mesh_.sectionTable;
  // The last face start is the total face count, and each face needs three indices. Widening
  // before the multiplication keeps a large count from wrapping in 32 bits.
  if (table.SectionCount() == 0 || table.indices.size() != size_t{table.firstFace.back()} * 3) return;
  faceStarts_ = table.firstFace;
  vertexStarts_ = table.firstVertex;
  vertexCorners_ = table.vertexCorners;
  indices_ = table.indices;
}

// One device vertex per distinct corner: the corners of one vertex share it
// where they fill the same values (normal, texture coordinates, colour), so
// the device shades each shared vertex once. An animated mesh's normals may
// part in a later frame, and lightmap records give each face coordinates of
// its own: their corners stay apart.
void CMeshRenderData::BuildSingleGroup() {
  // These early returns leave the group lists untouched, which on a new object means not drawable.
  const uint32_t corners = mesh_.faceCount * 3;
  if (mesh_.faceCount == 0 || corners > kMaxDeviceVertices) return;
  faceStarts_ = {0, mesh_.faceCount};
  vertexCorners_.clear();
  indices_.resize(corners);
  const bool share = mesh_.frameCount == 1 && !HasLightmapRecords();
  // The device vertices made so far for each mesh vertex.
  std::vector<std::vector<uint32_t>> madeFor(share ? mesh_.vertexCount : 0);
  // Corner i is face i / 3, corner i % 3. Two triangles 0 1 2 and 0 2 3 with matching values give
  // indices 0 1 2 0 2 3 and vertex corners 0 1 2 5. When sharing is off, madeFor is empty and
  // every corner takes a device vertex of its own.
  for (uint32_t i = 0; i < corners; ++i) {
    const uint16_t vertex = GetFaceVertex(i / 3, i % 3);
    uint32_t device = static_cast<uint32_t>(vertexCorners_.size());
    if (vertex < madeFor.size()) {
      std::vector<uint32_t>& made = madeFor[vertex];
      const auto same = std::find_if(made.begin(), made.end(), [&](uint32_t d) { return FillTheSame(vertexCorners_[d], i); });
      if (same != made.end()) {
        device = *same;
      } else {
        made.push_back(device);
      }
    }
    // device equals the list size only when no match was found, so a reused vertex adds no corner.
    if (device == vertexCorners_.size()) vertexCorners_.push_back(i);
    indices_[i] = static_cast<uint16_t>(device);
  }
  vertexStarts_ = {0, static_cast<uint32_t>(vertexCorners_.size())};
  cornersShared_ = vertexCorners_.size() < corners;
}

// Two corners (face x 3 + corner) of one vertex.
bool CMeshRenderData::FillTheSame(uint32_t a, uint32_t b) const {
  // Values are compared as they would be filled, because two corners may take their normals from
  // different sources. Position needs no test, as both corners belong to one vertex, and lightmap
  // coordinates need none, as sharing is off when records exist.
  float normalA[3], normalB[3], uvA[2], uvB[2];
  GetCornerNormal(a / 3, a % 3, normalA);
  GetCornerNormal(b / 3, b % 3, normalB);
  GetCornerTexCoord(a / 3, a % 3, uvA);
  GetCornerTexCoord(b / 3, b % 3, uvB);
  return std::equal(normalA, normalA + 3, normalB) && std::equal(uvA, uvA + 2, uvB) &&
         GetCornerColour(a / 3, a % 3) == GetCornerColour(b / 3, b % 3);
}

void CMeshRenderData::SetFaceLightmaps(const std::vector<FaceLightmapRecord>* records) {
  // Stored before the rebuild, since BuildSingleGroup asks HasLightmapRecords whether corners may
  // share. Once split, corners are not joined again if the records are later removed.
  lightmaps_ = records;
  // Faces take their own lightmap coordinates into buffers not built yet.
  if (cornersShared_ && HasLightmapRecords() && deviceData_ == nullptr) BuildSingleGroup();
}

uint32_t CMeshRenderData::GetFrameCount() const { return mesh_.frameCount; }

// This moves the mesh itself to the frame, so anything else reading the mesh's current frame sees
// the change too.
void CMeshRenderData::SelectFrame(uint32_t frame) { mesh_.SelectFrame(frame); }

void CMeshRenderData::LoadGroupTexture(uint32_t group) {
  if (group + 1 >= faceStarts_.size()) return;
  // The group's first face stands for all of it. With face starts 0, 12 and 20, group 1 loads the
  // texture of face 12, and group 2 does not exist.
  const uint32_t face = faceStarts_[group];
  if (face >= mesh_.faceTextures.size()) return;
  const uint32_t slot = mesh_.faceTextures[face].textureSlot;
  if (slot != kMeshNone) mesh_.LoadSlotTexture(slot);
}

uint16_t CMeshRenderData::GetFaceVertex(uint32_t face, uint32_t corner) const {
  return face < mesh_.faces.size() && corner < 3 ? mesh_.faces[face].v[corner] : 0;
}

void CMeshRenderData::GetPosition(uint32_t vertex, float out[3]) const {
  const TVector* positions = mesh_.CurrentPositions();
  const TVector p = positions != nullptr && vertex < mesh_.vertexCount ? positions[vertex] : TVector();
  out[0] = p.x, out[1] = p.y, out[2] = p.z;
}

// The corner's light normal, else the vertex normal, else the face normal.
void CMeshRenderData::GetCornerNormal(uint32_t face, uint32_t corner, float out[3]) const {
  const uint32_t index = face < mesh_.faceTextures.size() ? mesh_.faceTextures[face].corners[corner].lightNormalIndex
                                                          : kMeshNone;
  const uint16_t* lightCodes = mesh_.CurrentLightNormalCodes();
  if (lightCodes != nullptr && index < mesh_.lightNormalCount) return CopyNormal(lightCodes[index], out);
  const uint16_t* vertexCodes = mesh_.CurrentVertexNormalCodes();
  const uint16_t vertex = GetFaceVertex(face, corner);
  if (vertexCodes != nullptr && vertex < mesh_.vertexCount) return CopyNormal(vertexCodes[vertex], out);
  const TVector* faceNormals = mesh_.CurrentFaceNormals();
  const TVector n = faceNormals != nullptr && face < mesh_.faceCount ? faceNormals[face] : TVector(0.0f, 0.0f, 1.0f);
  out[0] = n.x, out[1] = n.y, out[2] = n.z;
}

void CMeshRenderData::GetCornerTexCoord(uint32_t face, uint32_t corner, float out[2]) const {
  out[0] = out[1] = 0.0f;
  if (face >= mesh_.faceTextures.size()) return;
  const uint32_t index = mesh_.faceTextures[face].corners[corner].uvIndex;
  if (index >= mesh_.uvs.size()) return;
  out[0] = mesh_.uvs[index].u;
  out[1] = mesh_.uvs[index].v;
}

uint32_t CMeshRenderData::GetCornerColour(uint32_t face, uint32_t corner) const {
  if (face >= mesh_.faceTextures.size()) return kOpaqueWhiteColour;
  uint32_t colour = kOpaqueWhiteColour;
  // Copies the stored bytes unchanged, so their order in memory is kept.
  std::memcpy(&colour, mesh_.faceTextures[face].corners[corner].colour, sizeof colour);
  return colour;
}

void CMeshRenderData::GetCornerLightmapCoord(uint32_t face, uint32_t corner, float out[2]) const {
  out[0] = out[1] = 0.0f;
  if (lightmaps_ == nullptr || face >= lightmaps_->size() || corner >= 3) return;
  out[0] = (*lightmaps_)[face].corners[corner].u;
  out[1] = (*lightmaps_)[face].corners[corner].v;
}

// Offset by a range and scaled by its inverse, coordinates within that range
// of 0 cover 0 to 2, which the quantization spreads over 16 bits. The mesh's
// own ranges are widened to every coordinate it holds: a mesh placed away
// from its origin reaches past its radius, and would wrap round.
void CMeshRenderData::MeasurePackingRanges() {
  // With a range of 40, coordinates -40, 0 and 40 become 0, 1 and 2. The range is measured once
  // over allPositions, so offset and scale stay the same whichever frame is selected.
  positionRange_ = mesh_.positionRange;
  for (const TVector& p : mesh_.allPositions) {
    positionRange_ = std::max({positionRange_, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
  }
  // The floor of 1 also keeps GetTexCoordScale from dividing by zero.
  uvRange_ = std::max(mesh_.uvRange, 1.0f);
  for (const MeshUv& uv : mesh_.uvs) uvRange_ = std::max({uvRange_, std::fabs(uv.u), std::fabs(uv.v)});
}

float CMeshRenderData::GetPackingOffset() const { return positionRange_; }
// A mesh with every point at the origin has range 0 and is left unscaled.
float CMeshRenderData::GetPackingScale() const { return positionRange_ > 0.0f ? 1.0f / positionRange_ : 1.0f; }
float CMeshRenderData::GetTexCoordOffset() const { return uvRange_; }
float CMeshRenderData::GetTexCoordScale() const { return 1.0f / uvRange_; }

bool CMeshRenderData::HasSkeleton() const { return GetMeshSkeleton(mesh_) != nullptr; }

uint32_t CMeshRenderData::GetWeightCount(uint32_t vertex) const {
  const SkeletonData* skeleton = GetMeshSkeleton(mesh_);
  return skeleton != nullptr ? skeleton->GetWeightCount(vertex) : 0;
}

// A missing entry gives bone 0 with weight 0, which adds nothing to a weighted sum.
void CMeshRenderData::GetWeight(uint32_t vertex, uint32_t index, uint16_t& bone, float& weight) const {
  const SkeletonData* skeleton = GetMeshSkeleton(mesh_);
  const BoneWeight* entry = skeleton != nullptr ? skeleton->GetWeight(vertex, index) : nullptr;
  bone = entry != nullptr ? entry->bone : 0;
  weight = entry != nullptr ? entry->weight : 0.0f;
}

// Bones are numbered per section palette, so the face is needed to find the section first. Every
// failure returns 0, which the caller cannot tell from a real slot 0.
uint32_t CMeshRenderData::FindBoneInPalette(uint32_t face, uint16_t bone) const {
  const SkeletonData* skeleton = GetMeshSkeleton(mesh_);
  const int32_t section = mesh_.FindSectionByFace(face);
  if (skeleton == nullptr || section < 0) return 0;
  const int slot = skeleton->FindBoneInPalette(bone, skeleton->GetSectionPalette(static_cast<uint32_t>(section)));
  return slot < 0 ? 0 : static_cast<uint32_t>(slot);
}

// The word packed by MeshData::ReadProperties: edge distance in the top byte, warp below it. A
// result of 0 means no warp.
uint32_t CMeshRenderData::GetWarpWord(uint32_t vertex) const {
  const WaveWarp* warp = mesh_.waveWarp.get();
  return warp != nullptr && vertex < warp->weights.size() ? warp->weights[vertex] : 0;
}
