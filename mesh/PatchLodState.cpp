/*
 * Picks a subdivision level for each curved patch from the camera's distance and turns the levels
 * into segment counts per edge. UpdateLod uses either one scale for the whole object or a scale
 * per patch. Both paths write all levels into lods_ before they call RebuildIndices, because an
 * edge count may depend on the level across the edge. RefreshSurfaces then hands the same records
 * to the surface cache. The instance and the patch set are borrowed, so they must outlive their
 * use here.
 */
#include "mesh/PatchLodState.h"

#include <algorithm>
#include <cmath>

#include "framework/Camera.h"
#include "framework/FileUtils.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/PatchSet.h"
#include "render/Texture.h"
#include "spatial/StaticCollisionPrimative.h"

namespace {

constexpr float kDetailThreshold = 0.1f;
constexpr float kBendUnit = 3.14159265f / 256.0f;
constexpr float kRatioChange = 0.1f;
constexpr float kCameraMoveSquared = 1024.0f;
constexpr float kNearestPatchDistance = 32.0f;
constexpr uint16_t kStartLevel = 3;
constexpr int kMaxEdgeExponent = 7;  // 128 segments still fit a byte

// Out-of-range exponents (an edge offset above the level it is compared
// with) are clamped so every edge keeps at least one segment.
uint8_t Segments(int exponent) { return static_cast<uint8_t>(1u << std::clamp(exponent, 0, kMaxEdgeExponent)); }

bool NeedsLoading(const CTexture& texture) {
  return texture.bitmap == nullptr || (texture.bitmap->pixels == nullptr && texture.bitmap->deviceTexture == nullptr);
}

}  // namespace

PatchLodState::PatchLodState() = default;
PatchLodState::~PatchLodState() { Free(); }

void PatchLodState::Init(PatchSet* set, CMeshInstance* owner, float, bool keepInitial) {
  instance_ = owner;
  patchSet_ = set;
  lods_.assign(set != nullptr ? set->PatchCount() : 0, PatchLod{});
  for (PatchLod& lod : lods_) lod.level = kStartLevel;
  RebuildIndices();
  // Copied after RebuildIndices, so that the kept records hold edge, vertex and triangle counts
  // and not just levels.
  if (keepInitial) {
    initialLods_ = lods_;
    patchWords_.assign(lods_.size(), 0xFFFF);
  }
}

void PatchLodState::Free() {
  lods_.clear();
  initialLods_.clear();
  patchWords_.clear();
  terrainPatches_.reset();
  terrainPatchCount_ = 0;
  surfaces_.Clear();
}

void PatchLodState::AdoptTerrainPatches(std::unique_ptr<CTerrainPatch[]> patches, uint32_t count) {
  terrainPatches_ = std::move(patches);
  terrainPatchCount_ = terrainPatches_ ? count : 0;
}

uint32_t PatchLodState::RefreshSurfaces() {
  if (patchSet_ == nullptr) {
    surfaces_.Clear();
    return 0;
  }
  return surfaces_.Refresh(*patchSet_, lods_);
}

void PatchLodState::UpdateLod(const TCamera& camera) {
  if (instance_ == nullptr || patchSet_ == nullptr || instance_->GetMesh() == nullptr) return;
  const COrientation& world = instance_->GetWorld();
  const float radius = instance_->GetMesh()->GetRadius();
  const TVector& cameraPosition = camera.frame.GetPosition();
  const float distance = (world.GetPosition() - cameraPosition).FastLength();
  // From here outwards, distance - radius is at least two radii, which keeps the divisor in
  // UpdateObjectLevel away from zero for a mesh of positive radius.
  if (distance >= 3.0f * radius) {
    UpdateObjectLevel(distance, radius, camera.tanHalfFov, camera.fieldOfView);
  } else {
    UpdateFaceLevel(cameraPosition, camera.tanHalfFov, camera.fieldOfView);
  }
}

void PatchLodState::UpdateObjectLevel(float distance, float radius, float tanHalfFov, float fieldOfView) {
  const float k = 1.0f / ((distance - radius) * tanHalfFov);
  // With radius 100 and tanHalfFov 1 the ratio is 0.5 at distance 300, about 0.45 at 320 and 0.33
  // at 400. Coming from 300, a move to 320 changes nothing and a move to 400 rebuilds.
  const float ratio = k * radius;
  if (std::fabs(ratio - lastRatio_) <= kRatioChange) return;
  DebugPrintf("Patch Updating Object-Level LOD: CamFOV = %f\n", static_cast<double>(fieldOfView));
  // Stored only on a rebuild, so slow drift adds up until it passes the limit.
  lastRatio_ = ratio;
  DebugPrintf("Patch Updating Mesh-Level LOD\n");
  for (uint32_t p = 0; p < PatchCount(); ++p) lods_[p].level = LevelFor(p, k, kStartLevel);
  RebuildIndices();
}

void PatchLodState::UpdateFaceLevel(const TVector& cameraPosition, float tanHalfFov, float fieldOfView) {
  const TVector moved = cameraPosition - lastCameraPosition_;
  if (moved.Dot(moved) <= kCameraMoveSquared) return;
  DebugPrintf("Patch Updating Face-Level LOD: CamFOV = %f\n", static_cast<double>(fieldOfView));
  lastCameraPosition_ = cameraPosition;
  const TVector local = instance_->GetWorld().InverseTransformPoint(cameraPosition);
  for (uint32_t p = 0; p < PatchCount(); ++p) {
    const TVector& corner = patchSet_->GetControlPoint(p, 0, 0)->position;
    // Only the patch's first corner is measured; the lower bound of 32 keeps the division finite
    // when the camera sits on it.
    const float patchDistance = std::max((corner - local).FastLength(), kNearestPatchDistance);
    lods_[p].level = LevelFor(p, 1.0f / (tanHalfFov * patchDistance), 0);
  }
  RebuildIndices();
}

uint16_t PatchLodState::LevelFor(uint32_t patch, float k, uint16_t startLevel) const {
  const PatchRecord& record = patchSet_->patches[patch];
  const TVector diagonal =
      patchSet_->GetControlPoint(patch, 0, 0)->position - patchSet_->GetControlPoint(patch, 3, 3)->position;
  const float bend = static_cast<float>(std::max(record.bends[0], record.bends[1])) * kBendUnit;
  float e = instance_->GetWorldScale() * bend * diagonal.FastLength() * k;
  uint16_t level = startLevel;
  while (e > kDetailThreshold && level < kPatchMaxLevel) {
    e *= 0.5f;
    ++level;
  }
  return level;
}

// For a positive offset the neighbour sets the count. If the neighbour's side is a minimum-level
// edge with offset 1 and its level is 3, that side has 8 segments, and an edge here with offset 1
// gets 2^(3 - 1) = 4, so two such edges match it.
uint8_t PatchLodState::EdgeSegments(uint32_t patch, uint32_t edge) const {
  const PatchRecord& record = patchSet_->patches[patch];
  const int level = lods_[patch].level;
  const uint16_t neighbour = record.neighbours[edge];
  const int offset = record.edgeOffsets[edge];
  if (neighbour == kPatchNone) return Segments(level);
  if (neighbour == kPatchEdgeMinimumLevel) return Segments(std::max(level, offset));
  const int neighbourLevel = lods_[neighbour].level;
  if (offset > 0) {
    const int neighbourOffset = patchSet_->patches[neighbour].edgeOffsets[record.NeighbourEdge(edge)];
    return Segments(std::max(neighbourLevel, neighbourOffset) - offset);
  }
  // When both offsets are zero, each side computes the same average: levels 3 and 4 give 7 / 2 =
  // 3, so 8 segments on both.
  return Segments((neighbourLevel + level) / 2);
}

void PatchLodState::RebuildIndices() {
  for (uint32_t p = 0; p < PatchCount(); ++p) {
    PatchLod& lod = lods_[p];
    for (uint32_t edge = 0; edge < 4; ++edge) lod.edges[edge] = EdgeSegments(p, edge);
    TessellatePatch(lod, nullptr, 0, nullptr, 0);
  }
}

// A Bezier surface stays inside the hull of its control points, so boxing those points encloses
// the surface without evaluating it.
TBox PatchLodState::GetWorldBounds() const {
  TBox box;
  box.Zero();
  if (instance_ == nullptr || patchSet_ == nullptr || patchSet_->controlPoints.empty()) return box;
  const COrientation& world = instance_->GetWorld();
  const auto& points = patchSet_->controlPoints;
  // Starts from a real point, because growing the zeroed box would pull the world origin in.
  box.min = box.max = world.TransformPoint(points.front().position);
  for (size_t i = 1; i < points.size(); ++i) box.AddPoint(world.TransformPoint(points[i].position));
  return box;
}

TBox PatchLodState::GetPatchBounds(uint32_t patch) const {
  TBox box;
  box.Zero();
  if (instance_ == nullptr || patchSet_ == nullptr || patch >= patchSet_->PatchCount()) return box;
  const COrientation& world = instance_->GetWorld();
  box.min = box.max = world.TransformPoint(patchSet_->GetControlPoint(patch, 0, 0)->position);
  for (uint32_t row = 0; row < 4; ++row)
    for (uint32_t column = 0; column < 4; ++column)
      box.AddPoint(world.TransformPoint(patchSet_->GetControlPoint(patch, column, row)->position));
  return box;
}

bool PatchLodState::MaterialHasAlpha(uint32_t material) const {
  if (instance_ == nullptr || patchSet_ == nullptr || material >= patchSet_->materials.size()) return false;
  const MeshData* mesh = instance_->GetMesh();
  if (mesh == nullptr) return false;
  const MeshData* owner = mesh->textureOwner != nullptr ? mesh->textureOwner : mesh;
  for (uint16_t slot : patchSet_->materials[material].slots) {
    if (slot == kPatchNone || slot >= owner->textureSlotCount || slot >= owner->slotTextures.size()) continue;
    CTexture* texture = owner->slotTextures[slot];
    if (texture == nullptr) continue;
    if (NeedsLoading(*texture)) texture->Load(nullptr, true);
    if (texture->material & kMaterialHasAlpha) return true;
  }
  return false;
}
