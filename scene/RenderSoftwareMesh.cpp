/*
 * Draws a mesh instance on the CPU: faces are culled, their corners transformed, lit and emitted
 * as screen vertices, and the triangles clipped, then submitted or deferred. DrawMeshInSoftware
 * joins consecutive sections that share a texture and lightmap and passes them to DrawFaceRanges,
 * which walks the faces. Each mesh vertex has two words, a camera vertex index and a stamp;
 * comparing the stamp with objectStamp and drawStamp tells what can be reused. MakeRoomForFace
 * empties a full submission between faces, and LightVertexGroup refreshes stored corner colours
 * whose interval has run out.
 */
#include <algorithm>

#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshSectionTable.h"
#include "mesh/NormalTable.h"
#include "mesh/Skeleton.h"
#include "platform/gfx/GfxTypes.h"
#include "render/RasterizerInterface.h"
#include "render/Texture.h"
#include "scene/FogState.h"
#include "scene/ReflectionManager.h"
#include "scene/RenderContext.h"
#include "scene/lighting/EnvironmentContext.h"
#include "scene/lighting/LightManager.h"

namespace {
constexpr uint32_t kTextureNeverDrawn = kTextureShowsNothing | kTextureNotDrawn;

// A face of camera-space corners a, b, c turned away from the camera; one
// whose corners are in a line is drawn. The camera transform keeps the
// world's handedness, so the winding normal is built as the face normals are.
bool FacesAway(const TVector& a, const TVector& b, const TVector& c, bool orthographic) {
  TVector n;
  (b - a).Cross(c - a, n);
  return orthographic ? n.x > 0.0f : n.Dot(a) > 0.0f;
}

uint32_t BlendModeOf(const CTexture* texture) { return (texture->material & kMaterialBlendModeMask) >> 8; }

// The second coordinate pair addresses the face's lightmap; faces without one
// leave it at the origin.
MeshUv LightmapCorner(const CMeshInstance& instance, uint32_t face, int corner) {
  const std::vector<FaceLightmapRecord>& records = instance.GetFaceLightmaps();
  return face < records.size() ? records[face].corners[corner] : MeshUv{0.0f, 0.0f};
}

// Faces of a reflective texture mirror as the device's lit mesh program
// shows them; the lightmapped program binds no reflection.
int ReflectionOf(const CMeshInstance& instance, const CTexture* texture, const CTexture* lightmap) {
  if (texture == nullptr || lightmap != nullptr || !(texture->material & kMaterialReflective)) return kDrawnPlain;
  return ReflectionMapOf(&instance);
}

// The world-space direction a mirroring corner reflects about (its length
// does not matter): its lighting normal, or its face's normal when the mesh
// keeps none for the corner.
TVector CornerWorldNormal(CMeshInstance& instance, const MeshData& mesh, uint32_t face, const CornerTexture& corner) {
  TVector normal;
  // Normals are stored frame after frame: with 100 light normals per frame, frame 2 and index 7
  // give entry 207. The index is also tested against the per-frame count, since index 107 in frame
  // 1 would otherwise read that same entry of frame 2.
  const size_t code = static_cast<size_t>(mesh.currentFrame) * mesh.lightNormalCount + corner.lightNormalIndex;
  const size_t faceIndex = static_cast<size_t>(mesh.currentFrame) * mesh.faceCount + face;
  if (corner.lightNormalIndex < mesh.lightNormalCount && code < mesh.allLightNormalCodes.size()) {
    const UnitNormal& unit = DecodeUnitNormal(mesh.allLightNormalCodes[code]);
    normal = TVector(unit.x, unit.y, unit.z);
  } else if (faceIndex < mesh.allFaceNormals.size()) {
    normal = mesh.allFaceNormals[faceIndex];
  }
  return instance.GetWorld().TransformVector(normal);
}

// The product is truncated and then clamped: 0.5 gives 127, 1.2 gives 255 and a negative component
// 0, so over-bright light cannot spill into the next channel.
uint8_t ColourByte(float component) { return static_cast<uint8_t>(std::clamp(static_cast<int>(component * 255.0f), 0, 255)); }

// An instance that keeps no colours of its own still fades by its alpha: the
// mesh's shared corner colour carries it for this draw only.
uint32_t FadedBy(uint32_t argb, float alpha) {
  if (alpha >= 1.0f) return argb;
  // Only the top byte changes: 0xFFFFFFFF at alpha 0.5 becomes 0x7FFFFFFF, as 127.5 is cut to 127.
  const float own = static_cast<float>(argb >> 24) / 255.0f;
  return (argb & 0xFFFFFFu) | static_cast<uint32_t>(ColourByte(own * alpha)) << 24;
}
}  // namespace

// Finds the vertex's two words in the instance's colour block or, where that does not reach, in
// the scratch array. A later call can grow the scratch array and move it, so the pointer must not
// be kept across calls.
uint32_t* CRenderContext::VertexState(CMeshInstance* instance, uint32_t vertex) {
  VertexColorBlock* block = instance->GetVertexColors();
  if (block != nullptr && vertex < block->vertices.size()) return block->vertices[vertex].rendererState;
  if (scratchVertexStates_.size() < 2 * (static_cast<size_t>(vertex) + 1)) {
    scratchVertexStates_.resize(2 * (static_cast<size_t>(vertex) + 1), 0);
  }
  return &scratchVertexStates_[2 * static_cast<size_t>(vertex)];
}

void CRenderContext::DrawMeshInSoftware(CMeshInstance* lod, CMeshInstance* owner) {
  MeshData& mesh = *lod->GetMesh();
  // Scratch words are indexed by vertex number alone, so what another mesh left there is cleared
  // before this one reads it.
  std::fill(scratchVertexStates_.begin(), scratchVertexStates_.end(), 0u);
  if (FogState* fog = GetFogState()) {
    FogRecord record;
    record.enabled = fog->fogEnabled;
    record.heightFogOff = fog->fogSettings.constantFog ? 1 : 0;
    record.level = fog->fogSettings.fogEndElevation;
    record.scale = fog->invHeightBand;
    lod->UpdateHeightFog(record);
  }
  const float alpha = owner->GetAlpha();
  faceDetailTurn_ = TakeTextureRequestTurn(lod->GetTextureRequestGate());
  const uint32_t sections = mesh.sectionTable != nullptr ? mesh.sectionTable->SectionCount() : 1;
  CTexture* pairTexture = nullptr;
  CTexture* pairLightmap = nullptr;
  bool deferred = false;
  faceRanges_.clear();
  // Works by reference on the texture, lightmap and deferral of the batch being collected, so it
  // has to run before the loop overwrites them for the next section. A deferred batch is drawn
  // without a final submission, and its remaining triangles are handed to DeferTriangles here.
  auto drawCollected = [&]() {
    if (faceRanges_.empty()) return;
    DrawFaceRanges(lod, faceRanges_, !deferred);
    if (deferred) DeferTriangles(pairTexture, pairLightmap, ReflectionOf(*lod, pairTexture, pairLightmap));
    faceRanges_.clear();
  };
  for (uint32_t s = 0; s < sections; ++s) {
    FaceRange range{0, mesh.faceCount};
    if (mesh.sectionTable != nullptr) {
      // Each section ends where the next begins, so the table needs one entry past the last
      // section: starts of 0, 40 and 100 make section 1 the 60 faces from 40 to 99.
      range.first = mesh.sectionTable->firstFace[s];
      range.count = mesh.sectionTable->firstFace[s + 1] - range.first;
    }
    if (range.count == 0 || range.first >= mesh.faceTextures.size()) continue;
    // The first face stands for its whole section, whose faces must therefore share one texture
    // and one lightmap.
    const uint32_t slot = mesh.faceTextures[range.first].textureSlot;
    CTexture* texture = slot == kMeshNone ? nullptr : GetMeshTexture(&mesh, slot);
    CTexture* lightmap = lod->HasFaceLightmaps() ? lod->GetFaceLightmap(range.first) : nullptr;
    if (!faceRanges_.empty() && (texture != pairTexture || lightmap != pairLightmap)) drawCollected();
    pairTexture = texture;
    pairLightmap = lightmap;
    const bool sorting = (renderFlags & 1u) && (!activeRasterizer || activeRasterizer->meshFaceAlphaSort);
    deferred = sorting && texture != nullptr && !owner->IsNeverDeferred() &&
               ((texture->material & kMaterialBlendMode3) || (alpha < 1.0f && BlendModeOf(texture) != 2));
    if (texture != nullptr && (texture->flags & kTextureNeverDrawn)) continue;
    faceRanges_.push_back(range);
  }
  drawCollected();
  faceDetailTurn_ = true;
}

// The ranges must share one texture and lightmap, since both are read from the first face only.
// With submitNow false the last triangles stay pending and the caller has to defer them.
void CRenderContext::DrawFaceRanges(CMeshInstance* lod, const std::vector<FaceRange>& ranges, bool submitNow) {
  MeshData& mesh = *lod->GetMesh();
  if (ranges.empty() || mesh.faceTextures.size() < mesh.faceCount || mesh.faces.size() < mesh.faceCount) return;
  const uint32_t firstFace = ranges.front().first;
  const uint32_t slot = mesh.faceTextures[firstFace].textureSlot;
  CTexture* texture = slot == kMeshNone ? nullptr : GetMeshTexture(&mesh, slot);
  const size_t frameFaces = static_cast<size_t>(mesh.currentFrame) * mesh.faceCount;
  const bool hasNormals = mesh.allFaceNormals.size() >= frameFaces + mesh.faceCount;
  const bool cull = hasNormals && (texture == nullptr || !(texture->flags & kTextureTwoSided)) &&
                    activeRasterizer != nullptr && activeRasterizer->IsBackfaceCullingEnabled();
  const bool lightmapped = lod->HasFaceLightmaps();
  const bool lit = !lightmapped && (texture == nullptr || !(texture->flags & kTextureUnlit));
  MeshUv offset{0.0f, 0.0f};
  if (texture != nullptr && slot < lod->GetTextureMatrices().size()) {
    offset.u = lod->GetTextureMatrices()[slot].position.x;
    offset.v = lod->GetTextureMatrices()[slot].position.y;
  }
  CTexture* lightmap = lightmapped ? lod->GetFaceLightmap(firstFace) : nullptr;
  const int reflection = ReflectionOf(*lod, texture, lightmap);
  VertexColorBlock* block = lod->GetVertexColors();
  const size_t framePositions = static_cast<size_t>(mesh.currentFrame) * mesh.vertexCount;
  if (mesh.allPositions.size() < framePositions + mesh.vertexCount) return;
  const TVector* positions = &mesh.allPositions[framePositions];
  const float now = WorldTime();
  const float fade = lod->GetAlpha();
  // A skinned mesh's corners are moved by its bones before they are seen, so
  // its faces are culled by their winding on screen, not by stored normals.
  const SkeletonData* skeleton = lod->GetSkeleton();
  CSkeletonNodeInstance* bones = lod->GetBoneInstances();
  const bool skinned = skeleton != nullptr && bones != nullptr;

  for (const FaceRange& range : ranges) {
    // A new stamp makes the range emit its vertices afresh while their transformed camera vertices
    // are still reused. Within one stamp a shared vertex keeps the texture coordinates and colour
    // of the first corner that emitted it.
    ++drawStamp;
    for (uint32_t f = range.first; f < range.first + range.count && f < mesh.faceCount; ++f) {
      const MeshFace& face = mesh.faces[f];
      if (face.v[0] >= mesh.vertexCount || face.v[1] >= mesh.vertexCount || face.v[2] >= mesh.vertexCount) continue;
      if (cull && !skinned) {
        const TVector& n = mesh.allFaceNormals[frameFaces + f];
        // Tested in object space before any corner is transformed, so a culled face costs no
        // vertex work.
        const float facing = proj.orthographic ? n.Dot(cameraFwdInObject) : n.Dot(positions[face.v[0]] - cameraPosInObject);
        if (facing > 0.0f) continue;
      }
      uint32_t cam[3];
      int behind = 0;
      for (int c = 0; c < 3; ++c) {
        const uint32_t v = face.v[c];
        uint32_t* state = VertexState(lod, v);
        // A stamp older than objectStamp, or an index past the camera vertices in use, means the
        // vertex must be transformed. A newer stamp that differs from drawStamp keeps the
        // transform but forgets the emitted vertex; an equal one shares both.
        if (state[1] < objectStamp || state[0] >= cameraVertexCount) {
          state[0] = AddCameraVertex();
          state[1] = drawStamp;
          const float height = block != nullptr && v < block->vertices.size() ? block->vertices[v].fog : 1.0f;
          TVector position = positions[v];
          if (skinned) skeleton->BlendVertex(v, bones, positions, position);
          TransformVertex(state[0], position, height);
        } else if (state[1] != drawStamp) {
          state[1] = drawStamp;
          cameraVertices[state[0]].tlIndex = CameraVertex::kNoTLVertex;
        }
        cam[c] = state[0];
        if (cameraVertices[cam[c]].IsBehind()) ++behind;
      }
      if (cull && skinned &&
          FacesAway(cameraVertices[cam[0]].position, cameraVertices[cam[1]].position,
                    cameraVertices[cam[2]].position, proj.orthographic)) {
        continue;
      }
      // Has to come before any corner is emitted, since a triangle's three corners must lie in the
      // same submission.
      MakeRoomForFace(lod, face, cam, behind, texture, lightmap, reflection, submitNow);
      for (int c = 0; c < 3; ++c) {
        if (cameraVertices[cam[c]].tlIndex != CameraVertex::kNoTLVertex) continue;
        const uint32_t tl = AddTLVertex();
        EmitTLVertex(tl, cam[c]);
        const CornerTexture& corner = mesh.faceTextures[f].corners[c];
        TLVertex& out = tlPointer[tl];
        const MeshUv uv = corner.uvIndex < mesh.uvs.size() ? mesh.uvs[corner.uvIndex] : MeshUv{0.0f, 0.0f};
        out.u0 = uv.u + offset.u;
        out.v0 = uv.v + offset.v;
        // The second coordinate pair has two uses: a mirroring face carries its folded world
        // normal there, any other face its lightmap position.
        if (reflection != kDrawnPlain) {
          const TVector normal = CornerWorldNormal(*lod, mesh, f, corner);
          platform::gfx::FoldNormal(normal.x, normal.y, normal.z, out.u1, out.v1);
        } else {
          const MeshUv lightmapUv = LightmapCorner(*lod, f, c);
          out.u1 = lightmapUv.u;
          out.v1 = lightmapUv.v;
        }
        const uint32_t group = corner.lightNormalIndex;
        // A group lit at 2.0 with an interval of 0.5 is due again from 2.5. Storing the time keeps
        // the group's other corners from lighting it again in this pass when the interval is
        // positive. The relighting precedes the colour read below, so this corner already shows
        // it.
        if (block != nullptr && group < block->relightTimes.size() &&
            block->relightTimes[group] + block->intervalInUse <= now) {
          block->relightTimes[group] = now;
          if (lit) LightVertexGroup(lod, group);
        }
        const size_t colourIndex = 3 * static_cast<size_t>(f) + static_cast<size_t>(c);
        // Without a block the mesh's own corner colours show: baked
        // lightmaps land there on meshes that keep no colours per instance.
        tlPointer[tl].diffuse = block != nullptr && colourIndex < block->cornerColours.size()
                                    ? block->cornerColours[colourIndex]
                                    : FadedBy(ConvertColour(lod->GetCornerColor(f, static_cast<uint32_t>(c))), fade);
      }
      ClipTriangle(cam[0], cam[1], cam[2], behind);
      // Lightmap coordinates belong to a face's corner, not to the vertex, so the next face may
      // not share the vertices emitted for this one.
      if (lightmapped) ++drawStamp;
    }
  }
  // Asked for ahead of the submission below, while the vertices that NearestPendingRhw measures
  // are still pending.
  if (texture != nullptr && faceDetailTurn_) {
    const float factor = slot < mesh.textureOwner->coverage.size() ? mesh.textureOwner->coverage[slot] : 1.0f;
    float size = factor * textureRequestScale;
    if (!proj.orthographic) size *= NearestPendingRhw();
    RequestTextureDetail(texture, size);
  }
  if (submitNow && triangleCount > 0) SubmitTriangles(texture, lightmap, reflection);
}

// Sends the pending triangles away when this face might not fit. A face with one corner behind the
// near plane and one corner already emitted needs 2 + 2 = 4 places.
void CRenderContext::MakeRoomForFace(CMeshInstance* lod, const MeshFace& face, const uint32_t cam[3], int behind,
                                     CTexture* texture, CTexture* lightmap, int reflectionMap, bool submitNow) {
  // A clipped face adds two vertices on the near plane besides its corners.
  uint32_t needed = behind == 1 || behind == 2 ? 2 : 0;
  for (int c = 0; c < 3; ++c) {
    if (cameraVertices[cam[c]].tlIndex == CameraVertex::kNoTLVertex) ++needed;
  }
  if (tlVertexCount + needed <= kMaxTLVerticesPerSubmission) return;
  if (submitNow) {
    SubmitTriangles(texture, lightmap, reflectionMap);
  } else {
    DeferTriangles(texture, lightmap, reflectionMap);
  }
  // Vertices emitted before this point belong to the sent submission.
  ++drawStamp;
  // The caller skips corners that have an emitted index, so these three are cleared to go into the
  // new submission, and the new stamp lets later faces share them. Other vertices carry an older
  // stamp and drop their index when next met.
  for (int c = 0; c < 3; ++c) {
    VertexState(lod, face.v[c])[1] = drawStamp;
    cameraVertices[cam[c]].tlIndex = CameraVertex::kNoTLVertex;
  }
}

// Lights one group of corners that share a normal and writes the same packed colour to each. When
// the lights, the colour block or a table entry is lacking it returns early, and the corners keep
// their earlier colours.
void CRenderContext::LightVertexGroup(CMeshInstance* lod, uint32_t group) {
  CLightManager* lights = sceneEnvironment != nullptr ? sceneEnvironment->lightManager : nullptr;
  MeshData& mesh = *lod->GetMesh();
  VertexColorBlock* block = lod->GetVertexColors();
  if (lights == nullptr || block == nullptr || group >= mesh.lightNormals.size()) return;
  // The lights are brought into object space once and kept for the object's later groups, so
  // normals and positions can be used as stored.
  if (!objectLightsReady) {
    lights->TransformLightsToLocal(lod->GetWorld());
    objectLightsReady = 1;
  }
  const LightNormalRecord& record = mesh.lightNormals[group];
  const size_t codeIndex = static_cast<size_t>(mesh.currentFrame) * mesh.lightNormalCount + group;
  const size_t positionIndex = static_cast<size_t>(mesh.currentFrame) * mesh.vertexCount + record.vertexIndex;
  if (codeIndex >= mesh.allLightNormalCodes.size() || positionIndex >= mesh.allPositions.size()) return;
  const UnitNormal& code = DecodeUnitNormal(mesh.allLightNormalCodes[codeIndex]);
  const TVector normal(code.x, code.y, code.z);
  TVector rgb;
  lights->AccumulateLocalLightColour(rgb, &normal, &mesh.allPositions[positionIndex]);
  const float scale = GetMeshInstanceHooks().lightingScale;
  const float* tint = lod->GetColor();
  // The instance's alpha is packed in here, which is why colours read from the block do not pass
  // through FadedBy.
  const uint32_t colour = static_cast<uint32_t>(ColourByte(lod->GetAlpha())) << 24 |
                          static_cast<uint32_t>(ColourByte(rgb.x * scale * tint[0])) << 16 |
                          static_cast<uint32_t>(ColourByte(rgb.y * scale * tint[1])) << 8 |
                          ColourByte(rgb.z * scale * tint[2]);
  for (uint32_t i = record.first; i < record.end && i < mesh.cornerList.size(); ++i) {
    // An entry packs face times 4 plus corner: 42 is face 10, corner 2, and lands at 3 * 10 + 2 =
    // 32 in the colour array. A remainder of 3 names no corner and is skipped.
    const uint32_t code4 = mesh.cornerList[i];
    const size_t index = 3 * static_cast<size_t>(code4 / 4) + code4 % 4;
    if (code4 % 4 < 3 && index < block->cornerColours.size()) block->cornerColours[index] = colour;
  }
}
