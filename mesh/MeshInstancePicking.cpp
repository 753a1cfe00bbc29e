// Ray picking, surface colour sampling, world bounds and frozen world copies
// of CMeshInstance.
#include <cfloat>
#include <cmath>
#include <cstring>

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshSectionTable.h"
#include "mesh/NormalTable.h"
#include "mesh/VertexFetchInterface.h"
#include "render/Texture.h"
#include "render/TextureBitmap.h"
#include "spatial/GenericIntersection.h"

namespace {

constexpr uint32_t kPixelFormatAlphaBits = 0xC;
// Distance in mesh units by which GetVertexSamplePoint lifts a point along its light normal.
constexpr float kSamplePush = 0.01f;
// This is 1/256, so a texel byte of 255 scales by slightly less than 1 and turns a colour byte of
// 255 into 254.
constexpr float kTexelScale = 0.00390625f;
// Compared with the final alpha, after corner and texel are multiplied. With a corner alpha of
// 255, a texel alpha of 128 gives 127 and fails, while 129 gives 128 and passes.
constexpr uint8_t kAlphaThreshold = 128;

uint8_t ClampByte(float value) {
  if (!(value > 0.0f)) return 0;
  if (value >= 255.0f) return 255;
  return static_cast<uint8_t>(value);
}

uint8_t ByteOf(uint32_t colour, int index) { return static_cast<uint8_t>(colour >> (8 * index)); }

// Blends the four bytes separately: 100 toward 200 at 0.25 gives 125. t is not limited here, but
// the clamp keeps an overshooting byte from spilling into its neighbour.
uint32_t BlendColourToward(uint32_t a, uint32_t b, float t) {
  uint32_t out = 0;
  for (int i = 0; i < 4; ++i) {
    const float from = ByteOf(a, i);
    const float to = ByteOf(b, i);
    out |= uint32_t{ClampByte(from + (to - from) * t)} << (8 * i);
  }
  return out;
}

void StoreColour(uint8_t out[4], uint32_t colour) { std::memcpy(out, &colour, 4); }

// The direction follows the corner order, so swapping two corners flips the normal.
TVector CrossNormal(const TVector corners[3]) {
  TVector normal;
  (corners[1] - corners[0]).Cross(corners[2] - corners[0], normal);
  normal.Normalize();
  return normal;
}

bool HasReadablePixels(const CTexture* texture) {
  return texture != nullptr && texture->GetBitmap() != nullptr && texture->GetBitmap()->pixels != nullptr;
}

// Looks at the format flags alone, so it can be true for a bitmap whose pixels HasReadablePixels
// would reject.
bool HasAlphaPixels(const CTexture* texture) {
  return texture != nullptr && texture->GetBitmap() != nullptr &&
         (texture->GetBitmap()->flags & kPixelFormatAlphaBits) != 0;
}

}  // namespace

// The mesh's own arrays stand for world positions only while the instance has
// not been moved off the identity since Init.
const TVector* CMeshInstance::GetWorldPositions() {
  // Frozen copies take precedence over the mesh's arrays. Null is an ordinary answer meaning that
  // no ready-made world positions exist; OwnBounds then transforms the mesh positions itself.
  if (ownsWorldCopies_) return worldPositions_.empty() ? nullptr : worldPositions_.data();
  return useMeshAsWorld_ && mesh_ != nullptr && UsesLocalAsWorld() ? mesh_->CurrentPositions() : nullptr;
}

const TVector* CMeshInstance::GetWorldFaceNormals() {
  if (ownsWorldCopies_) return worldFaceNormals_.empty() ? nullptr : worldFaceNormals_.data();
  return useMeshAsWorld_ && mesh_ != nullptr && UsesLocalAsWorld() ? mesh_->CurrentFaceNormals() : nullptr;
}

bool CMeshInstance::UsesLocalAsWorld() {
  // The flags are read after the update so that a pending move is taken into account.
  UpdateWorld();
  return (GetWorldFlags() & kNotIdentity) == 0;
}

// The current frame is stored in the mesh, which other instances may share, so it has to be
// selected again before its frame data is read. A frame past the end becomes the last one: frame 7
// of 5 selects index 4.
void CMeshInstance::SelectMeshFrame() {
  if (mesh_ != nullptr && mesh_->frameCount > 0) mesh_->currentFrame = std::min(frame_, mesh_->frameCount - 1);
}

// ---------------------------------------------------------------- picking

bool CMeshInstance::IntersectRay(RayInfo& ray, bool withChildren, CMeshInstance** hitInstance) {
  // Moves the ray into local space, tests the current LOD there and brings the hit back with this
  // instance's transform. The ray's hit record is left alone if nothing is struck.
  if (mesh_ == nullptr) return false;
  const COrientation& world = GetWorld();
  RayInfo local = ray;
  local.Start = world.InverseTransformPoint(ray.Start);
  local.End = world.InverseTransformPoint(ray.End);
  CMeshInstance* lod = GetCurrentLod();
  if (lod == nullptr || lod->mesh_ == nullptr) lod = this;
  lod->SelectMeshFrame();
  int face = -1;
  bool hit = lod->IntersectRayLocal(local, &face);
  if (hit) {
    const HitRecord& found = local.Hit;
    ray.Hit.HitPoint = world.TransformPoint(found.HitPoint);
    // Copied unchanged, because moving both ends of the ray into local space keeps the proportions
    // along it.
    ray.Hit.HitFraction = found.HitFraction;
    ray.Hit.SurfaceU = found.SurfaceU;
    ray.Hit.SurfaceV = found.SurfaceV;
    ray.Hit.HitNormal = world.TransformVector(found.HitNormal);
    ray.Hit.PrimitiveIndex = face;
    // The sampled surface colour travels with the hit.
    std::memcpy(ray.Hit.SurfaceBytes, found.SurfaceBytes, sizeof found.SurfaceBytes);
    // Reports the LOD actually tested, since PrimitiveIndex counts faces in that LOD's mesh.
    if (hitInstance != nullptr) *hitInstance = lod;
  }
  if (!withChildren) return hit;
  for (LinkedInstance& child : linked_) {
    // LOD children are alternatives to this instance, and the current one has already been tested
    // above.
    if (child.instance == nullptr || child.instance->IsLodChild()) continue;
    RayInfo probe = ray;
    CMeshInstance* childHit = nullptr;
    if (!child.instance->IntersectRay(probe, true, &childHit)) continue;
    // The nearer hit wins: after a hit at 0.6, a child at 0.4 replaces it and one at 0.8 does not.
    // The !hit part is needed because until something is struck the ray's fraction is whatever the
    // caller left there.
    if (probe.Hit.HitFraction < ray.Hit.HitFraction || !hit) {
      ray.Hit = probe.Hit;
      if (hitInstance != nullptr) *hitInstance = childHit;
    }
    hit = true;
  }
  return hit;
}

// Skinned instances read the posed vertex through the fetch interface, others the mesh's current
// frame. The caller must make sure that positions exist and the index is in range.
TVector CMeshInstance::PosedPosition(uint32_t vertex) const {
  if (bones_ == nullptr || vertexFetch_ == nullptr) return mesh_->CurrentPositions()[vertex];
  TVector out;
  vertexFetch_->GetPosition(vertex, out);
  return out;
}

void CMeshInstance::CornerPositions(uint32_t face, TVector corners[3], TVector& normal) const {
  const MeshFace& indices = mesh_->faces[face];
  for (int c = 0; c < 3; ++c) corners[c] = PosedPosition(indices.v[c]);
  // The stored normals belong to the unposed mesh, so a skinned face gets its normal from its
  // posed corners instead.
  const TVector* normals = bones_ == nullptr || vertexFetch_ == nullptr ? mesh_->CurrentFaceNormals() : nullptr;
  normal = normals != nullptr ? normals[face] : CrossNormal(corners);
}

// Every vertex rather than only those of faces: a box over more points still
// holds every face.
bool CMeshInstance::GetRayTestBox(TBox& out) {
  if (mesh_ == nullptr) return false;
  CMeshInstance* lod = GetCurrentLod();
  if (lod == nullptr || lod->mesh_ == nullptr) lod = this;
  lod->SelectMeshFrame();
  const MeshData& mesh = *lod->mesh_;
  // PosedPosition does not check for missing positions, and the box below starts from vertex 0, so
  // both must be known to exist.
  if (mesh.CurrentPositions() == nullptr || mesh.vertexCount == 0 || mesh.faceCount == 0) return false;
  // Starting from a real vertex keeps the origin out of the box unless the mesh reaches it. The
  // result is in local space.
  out = TBox(lod->PosedPosition(0), lod->PosedPosition(0));
  for (uint32_t v = 1; v < mesh.vertexCount; ++v) out.AddPoint(lod->PosedPosition(v));
  return true;
}

// Tests the faces one by one and keeps the nearest accepted hit in best, apart from ray.Hit, which
// the polygon test writes to. On a miss faceOut receives -1 and ray.Hit a reset record with
// fraction FLT_MAX.
bool CMeshInstance::IntersectRayLocal(RayInfo& ray, int* faceOut) {
  HitRecord best;
  best.Reset();
  best.HitFraction = FLT_MAX;
  int bestFace = -1;
  const uint32_t faces = mesh_ != nullptr && mesh_->CurrentPositions() != nullptr
                             ? std::min<uint32_t>(mesh_->faceCount, static_cast<uint32_t>(mesh_->faces.size()))
                             : 0;
  for (uint32_t f = 0; f < faces; ++f) {
    // A face with a vertex index out of range is skipped, because the corner lookup does not check
    // it.
    const MeshFace& indices = mesh_->faces[f];
    if (indices.v[0] >= mesh_->vertexCount || indices.v[1] >= mesh_->vertexCount || indices.v[2] >= mesh_->vertexCount)
      continue;
    const CTexture* texture = GetFaceTexture(f);
    const bool twoSided = texture != nullptr && (texture->flags & kTextureTwoSided) != 0;
    const bool alphaTest =
        texture != nullptr && (texture->material & kMaterialHasAlpha) != 0 && (ray.Flags & kPickAlphaTest) != 0;
    TVector corners[3];
    TVector normal;
    CornerPositions(f, corners, normal);
    // Each face starts from the best hit so far, so nothing remains of a face that was crossed but
    // rejected.
    ray.Hit = best;
    const bool crossed = twoSided ? ray.IntersectPolygon2Sided(corners[0], corners[1], corners[2], normal, false, 0)
                                  : ray.IntersectPolygon(corners[0], corners[1], corners[2], normal, false, 0);
    // The comparison is strict, so of two faces at the same distance the one with the lower index
    // stays.
    if (!crossed || !(ray.Hit.HitFraction < best.HitFraction)) continue;
    // Sampling comes after the distance test, so farther faces are not sampled. A rejected texel
    // leaves best alone, and the ray goes on to whatever lies behind.
    if (alphaTest && ByteOf(SampleSurfaceColor(f, ray.Hit.SurfaceU, ray.Hit.SurfaceV, true, true), 3) < kAlphaThreshold)
      continue;
    if ((ray.Flags & kPickIgnoreFlaggedTextures) && texture != nullptr && (texture->flags & kTextureBlendFunctionMask))
      continue;
    best = ray.Hit;
    bestFace = static_cast<int>(f);
  }
  ray.Hit = best;
  if (faceOut != nullptr) *faceOut = bestFace;
  if (bestFace < 0) return false;
  ray.Hit.PrimitiveIndex = bestFace;
  const uint32_t face = static_cast<uint32_t>(bestFace);
  // The colour is sampled once for the final face. With the IfAlpha flag, a texture without alpha
  // bits skips sampling and just has its alpha byte set to 255.
  if (ray.Flags & kPickSurfaceColour) {
    StoreColour(ray.Hit.SurfaceBytes, SampleSurfaceColor(face, ray.Hit.SurfaceU, ray.Hit.SurfaceV, true, true));
  } else if (ray.Flags & kPickSurfaceColourIfAlpha) {
    if (HasAlphaPixels(GetFaceTexture(face))) {
      StoreColour(ray.Hit.SurfaceBytes, SampleSurfaceColor(face, ray.Hit.SurfaceU, ray.Hit.SurfaceV, true, true));
    } else {
      ray.Hit.SurfaceBytes[3] = 255;
    }
  }
  return ray.Hit.HitFraction < FLT_MAX;
}

// Multiplies the lightmap or blended corner colour by the lighting scale and then by the texel. u
// is the weight of corner 1, v that of corner 2, and corner 0 has the rest.
uint32_t CMeshInstance::SampleSurfaceColor(uint32_t face, float u, float v, bool modulateByTexture,
                                           bool sample) {
  if (!sample || mesh_ == nullptr || face >= mesh_->faceCount || face >= mesh_->faceTextures.size())
    return 0xFFFFFFFFu;
  uint32_t colour = 0xFFFFFFFFu;
  if (HasFaceLightmaps()) {
    colour = SampleLightmap(face, u, v);
  } else {
    const uint32_t k0 = GetCornerColor(face, 0);
    const uint32_t k1 = GetCornerColor(face, 1);
    const uint32_t k2 = GetCornerColor(face, 2);
    // Two blends toward corner 1, then one between them, give the three weights. With u 0.5 and v
    // 0.25, t is 0.5 and the corners count 0.25, 0.5 and 0.25.
    const uint32_t a = BlendColourToward(k0, k1, u);
    const uint32_t b = BlendColourToward(k2, k1, u);
    // At u = 1 both blends already equal corner 1, so t can be 0, which avoids dividing by zero.
    const float t = u == 1.0f ? 0.0f : v / (1.0f - u);
    colour = BlendColourToward(a, b, t);
  }

  const float scale = GetMeshInstanceHooks().lightingScale;
  // Alpha keeps a factor of 1, so the lighting scale does not affect the alpha test in
  // IntersectRayLocal.
  colour = ScaleColorBytes(colour, scale, scale, scale, 1.0f);

  CTexture* texture = GetFaceTexture(face);
  if (modulateByTexture && HasReadablePixels(texture)) {
    const FaceTextureRecord& record = mesh_->faceTextures[face];
    float uv[2] = {0.0f, 0.0f};
    const uint32_t uvCount = mesh_->UvCount();
    const uint32_t i0 = record.corners[0].uvIndex, i1 = record.corners[1].uvIndex, i2 = record.corners[2].uvIndex;
    // If a corner has no valid index, uv stays at (0, 0) and the texture is sampled there.
    if (i0 < uvCount && i1 < uvCount && i2 < uvCount) {
      const MeshUv& t0 = mesh_->uvs[i0];
      const MeshUv& t1 = mesh_->uvs[i1];
      const MeshUv& t2 = mesh_->uvs[i2];
      uv[0] = t0.u + u * (t1.u - t0.u) + v * (t2.u - t0.u);
      uv[1] = t0.v + u * (t1.v - t0.v) + v * (t2.v - t0.v);
    }
    uint8_t texel[4] = {255, 255, 255, 255};
    texture->GetTexel(texel, uv, 0);
    // Texel bytes are passed as 2, 1, 0, 3 to match the parameter order of ScaleColorBytes.
    colour = ScaleColorBytes(colour, texel[2] * kTexelScale, texel[1] * kTexelScale, texel[0] * kTexelScale,
                             texel[3] * kTexelScale);
  }
  return colour;
}

// ---------------------------------------------------------------- bounds

bool CMeshInstance::OwnBounds(TBox& out) {
  // Returns false and leaves out untouched when there is neither a vertex nor a patch to enclose;
  // callers rely on this to tell an empty result from a real box.
  if (mesh_ == nullptr) return false;
  bool any = false;
  auto add = [&](const TVector& p) {
    // The first point replaces the box instead of extending it, so the caller's previous contents
    // do not count.
    if (!any) {
      out = TBox(p, p);
      any = true;
    } else {
      out.AddPoint(p);
    }
  };
  if (mesh_->faceCount > 0) {
    if (const TVector* world = GetWorldPositions()) {
      for (uint32_t i = 0; i < mesh_->vertexCount; ++i) add(world[i]);
    } else {
      SelectMeshFrame();
      const COrientation& frame = GetWorld();
      if (const TVector* positions = mesh_->CurrentPositions()) {
        for (uint32_t i = 0; i < mesh_->vertexCount; ++i) add(frame.TransformPoint(positions[i]));
      }
    }
  }
  MeshInstanceHooks& hooks = GetMeshInstanceHooks();
  TBox patch;
  if (hooks.patchWorldBounds && hooks.patchWorldBounds(*this, patch)) {
    if (any) {
      out.Merge(patch);
    } else {
      out = patch;
      any = true;
    }
  }
  return any;
}

void CMeshInstance::GetWorldBounds(TBox& out, bool withChildren) {
  out.Zero();
  if (mesh_ == nullptr) return;
  TBox own;
  // Assigned, not merged, so that the zeroed box does not stretch the instance's own bounds to the
  // origin.
  if (OwnBounds(own)) out = own;
  if (withChildren) ForEachChild([&](CMeshInstance& child) { child.AddToBounds(true, out); });
}

// Extends the box it is given, which must already hold valid bounds. An instance with no bounds of
// its own still lets its children add theirs.
void CMeshInstance::AddToBounds(bool withChildren, TBox& box) {
  TBox own;
  if (OwnBounds(own)) box.Merge(own);
  if (withChildren) ForEachChild([&](CMeshInstance& child) { child.AddToBounds(true, box); });
}

// Takes a snapshot in world space that later moves do not change; calling it again rebuilds it.
// frozen_ also switches UpdateHeightFog to factors per vertex.
void CMeshInstance::FreezeWorldGeometry() {
  frozen_ = 1;
  // Set before the mesh check, so even with empty copies the getters return null and do not fall
  // back to the mesh's arrays.
  ownsWorldCopies_ = 1;
  worldPositions_.clear();
  worldFaceNormals_.clear();
  if (mesh_ == nullptr) return;
  const COrientation& world = GetWorld();
  const uint16_t kind = GetWorldFlags();
  // Positions have to be filled before the normals, because scaled faces compute theirs from the
  // copies.
  if (const TVector* positions = mesh_->CurrentPositions()) {
    worldPositions_.reserve(mesh_->vertexCount);
    for (uint32_t i = 0; i < mesh_->vertexCount; ++i) worldPositions_.push_back(world.TransformPoint(positions[i]));
  }
  const TVector* normals = mesh_->CurrentFaceNormals();
  if (normals == nullptr) return;
  worldFaceNormals_.reserve(mesh_->faceCount);
  for (uint32_t f = 0; f < mesh_->faceCount; ++f) {
    if (!(kind & kScaled)) {
      worldFaceNormals_.push_back(world.TransformVector(normals[f]));
      continue;
    }
    // Uneven scaling tilts a normal transformed as a vector: stretching x by 2 turns direction
    // (1,1,0) into (2,1,0), though the surface now faces (1,2,0). The normal is therefore rebuilt
    // from the world corners, and this value remains just for faces with an invalid index.
    TVector normal = world.TransformVector(normals[f]);
    const MeshFace& face = mesh_->faces[f];
    if (face.v[0] < worldPositions_.size() && face.v[1] < worldPositions_.size() &&
        face.v[2] < worldPositions_.size()) {
      const TVector corners[3] = {worldPositions_[face.v[0]], worldPositions_[face.v[1]], worldPositions_[face.v[2]]};
      normal = CrossNormal(corners);
      // A mirror turns the winding, and with it the cross product, inward.
      if (kind & kMirrored) normal = normal * -1.0f;
    }
    worldFaceNormals_.push_back(normal);
  }
}

// Gives the world position of a vertex, lifted a little off the surface along its light normal.
// With no positions or a bad vertex index the result is a default vector; with a bad light normal
// the lift is left out.
void CMeshInstance::GetVertexSamplePoint(TVector& out, uint32_t vertex, uint32_t lightNormal) {
  out = TVector();
  const TVector* positions = mesh_ != nullptr ? mesh_->CurrentPositions() : nullptr;
  if (positions == nullptr || vertex >= mesh_->vertexCount) return;
  TVector push;
  const uint16_t* codes = mesh_->CurrentLightNormalCodes();
  if (codes != nullptr && lightNormal < mesh_->lightNormalCount) {
    const UnitNormal& unit = DecodeUnitNormal(codes[lightNormal]);
    push.Set(unit.x * kSamplePush, unit.y * kSamplePush, unit.z * kSamplePush);
  }
  if (UsesLocalAsWorld()) {
    out = positions[vertex] + push;
    return;
  }
  const COrientation& world = GetWorld();
  // The lift is a direction, so it goes through TransformVector and does not pick up the
  // instance's translation.
  out = world.TransformPoint(positions[vertex]) + world.TransformVector(push);
}

CMeshSection* CMeshInstance::FindSectionByFace(uint32_t face) {
  if (mesh_ == nullptr || mesh_->sectionTable == nullptr) return nullptr;
  const int32_t section = mesh_->sectionTable->FindSectionByFace(face);
  // A negative index means the table has no section for the face. The upper check is needed
  // because the section list belongs to the instance and may be shorter than the mesh's table.
  if (section < 0 || static_cast<size_t>(section) >= sectionLists_.sections.size()) return nullptr;
  return sectionLists_.sections[static_cast<size_t>(section)];
}
