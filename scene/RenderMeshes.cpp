/*
 * Draws mesh instances: DrawMesh picks a level of detail, chooses lights, sets the world matrix
 * and sends the mesh down the device or the software path, then repeats this for linked children.
 * On the device path a translucent mesh without sections becomes a record in the depth-sorted
 * batch, and other meshes are drawn at once. DrawSection is a separate entry for single sections
 * and hands the batch to the rasterizer. Both device routes first ask for texture detail, limited
 * by a gate to one request per texture-cache frame.
 */
#include <algorithm>

#include "framework/FileUtils.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshSection.h"
#include "mesh/PatchLodState.h"
#include "render/RasterizerInterface.h"
#include "render/Texture.h"
#include "scene/RenderContext.h"
#include "scene/lighting/EnvironmentContext.h"
#include "scene/lighting/LightManager.h"
#include "spatial/SpatialServices.h"

namespace {
constexpr uint32_t kMeshOrdinary = 0x2;
constexpr uint32_t kMeshTranslucent = 0x400000;
constexpr uint32_t kMeshAlphaKeepsOpaque = 0x8000000;
constexpr int kVirtualKeyShift = 0x10;
constexpr int kVirtualKeyDigit1 = 0x31;

// Shift with a digit key forces LOD 0 to 8 while debugging; -1: none.
int DebugForcedLod() {
  if (!IsSpatialDebugKeyDown(kVirtualKeyShift)) return -1;
  for (int k = 0; k < 9; ++k) {
    // The lowest digit held wins: 1 gives LOD 0 and 9 gives LOD 8.
    if (IsSpatialDebugKeyDown(kVirtualKeyDigit1 + k)) return k;
  }
  return -1;
}

// An instance faded below full alpha counts as translucent unless its mesh is flagged to stay
// opaque. The instance must have a mesh.
bool IsTranslucent(CMeshInstance& instance) {
  const MeshData& mesh = *instance.GetMesh();
  return (mesh.flags & kMeshTranslucent) || (instance.GetAlpha() < 1.0f && !(mesh.flags & kMeshAlphaKeepsOpaque));
}
}  // namespace

float CRenderContext::WorldTime() {
  const MeshInstanceHooks& hooks = GetMeshInstanceHooks();
  return hooks.worldTime ? hooks.worldTime() : 0.0f;
}

CTexture* GetMeshTexture(MeshData* mesh, uint32_t slot) { return mesh != nullptr ? mesh->LoadSlotTexture(slot) : nullptr; }

// The LOD comes from the debug key, then the instance's forced LOD, then the projected size. A
// hidden or fully faded instance is skipped itself, but its linked children are still visited.
void CRenderContext::DrawMesh(CMeshInstance* instance) {
  if (instance == nullptr) return;
  if (!instance->IsHidden() && instance->GetAlpha() > 0.0f) {
    const int count = instance->GetLodCount();
    const std::vector<LodEntry>& lods = instance->GetLodList();
    // An index outside the list, including the -1 for no debug key, gives null, so the choice
    // falls through to the next rule.
    auto entryAt = [&](int index) {
      return index >= 0 && index < count && static_cast<size_t>(index) < lods.size() ? lods[static_cast<size_t>(index)].instance
                                                                                     : nullptr;
    };
    CMeshInstance* lod = nullptr;
    if (CMeshInstance* forced = entryAt(DebugForcedLod())) {
      lod = forced;
    } else if (CMeshInstance* fixed = entryAt(instance->GetForcedLod())) {
      lod = fixed;
    } else if (count == 1) {
      // A single LOD bypasses SelectLod, and with it the minimum-size test, the relight interval
      // and the update of lastProjectedSize.
      lod = instance;
    } else {
      lod = SelectLod(instance);
    }
    if (lod != nullptr && lod->GetMesh() != nullptr) {
      lod->GetMesh()->SelectFrame(instance->GetFrame());
      ChooseLights(instance);
      if (!instance->IsHidden() && instance->GetAlpha() > 0.0f) {
        SetWorldMatrix(lod->GetWorld().GetMatrix4());
        // The device answers false when it holds the mesh itself.
        if (activeRasterizer != nullptr && !activeRasterizer->CreateMeshDeviceData(lod)) {
          // Layers are not drawn here because DrawDeferredInstance draws them right after the
          // mesh, which for a deferred mesh is later than this call.
          DrawMeshOnDevice(lod);
        } else {
          DrawMeshInSoftware(lod, instance);
          DrawMeshLayers(lod);
        }
        DrawPatches(lod);
      }
    }
  }
  // The recursion keeps no record of visited instances, so the links must not form a cycle.
  for (const LinkedInstance& linked : instance->GetLinkedChildren()) {
    CMeshInstance* child = linked.instance.get();
    if (child != nullptr && child->GetMesh() != nullptr && (child->GetMesh()->flags & kMeshOrdinary)) DrawMesh(child);
  }
}

// Without a light manager, or with fixed lights, the instance keeps the lights it has.
void CRenderContext::ChooseLights(CMeshInstance* instance) {
  CLightManager* lights = sceneEnvironment != nullptr ? sceneEnvironment->lightManager : nullptr;
  if (lights == nullptr || instance->AreLightsFixed()) return;
  const MeshData& mesh = *instance->GetMesh();
  const TVector centre = instance->GetWorld().TransformPoint(mesh.centre);
  // The active instance is cleared while the lights are gathered and set again at the end, so an
  // early return added between the two would leave it null.
  instance->SetActiveInstance(nullptr);
  lights->UpdateLightingContext(instance->GetLightingContext(), &centre, WorldTime(), LightingShadowMask(*instance), 1);
  lights->SelectContextLights(instance->GetLightingContext());
  // The root instance's own entries are added after the selection, so they do not take part in it.
  lights->AppendLightEntries(instance->GetRootInstance()->GetLightEntries());
  instance->SetActiveInstance(instance);
}

// Returns null when nothing should be drawn: the instance is too small on screen or a mesh is
// absent.
CMeshInstance* CRenderContext::SelectLod(CMeshInstance* instance) {
  const MeshData* mesh = instance->GetMesh();
  if (mesh == nullptr) {
    DebugPrintf("Invalid LOD Mesh Instance in DrawMesh.  \n");
    return nullptr;
  }
  lodCentre = instance->GetWorld().TransformPoint(mesh->centre);
  const float d = (lodCentre - currentCamera->frame.position).FastLength();
  const float r = mesh->GetRadius() * instance->GetWorldScale();
  // Projected diameter: radius 2, focal 500 and distance 40 give 2 * 2 * 500 / 40 = 50. The floor
  // of 0.1 prevents a division by zero when the camera sits at the centre.
  float size = proj.orthographic ? 2.0f * r * proj.orthoScale : 2.0f * r * proj.focal / std::max(d, 0.1f);
  lastProjectedSize = size;
  // This test uses the unscaled size; lodScale affects only the LOD choice further down.
  if (instance->GetMinProjectedSize() > size) return nullptr;
  VertexColorBlock* block = instance->GetVertexColors();
  if (block != nullptr && instance->IsRelightEnabled() && instance->GetLodOwner() == instance &&
      block->intervalMinimum != block->intervalMaximum) {
    const float t = (size - relightNearSize) * relightScale;
    float interval = block->intervalMaximum;
    if (t <= 0.0f) {
      interval = block->intervalMinimum;
    } else if (t < 1.0f) {
      // The step above the minimum is cut to a whole number: a span of 15 at t = 0.5 gives 7, so a
      // minimum of 10 becomes 17.
      interval = static_cast<float>(static_cast<int>(block->intervalSpan * t)) + block->intervalMinimum;
    }
    instance->SetCurrentRelightInterval(interval, true);
  }
  CMeshInstance* lod = instance;
  if (instance->GetLodCount() > 1) {
    size *= lodScale;
    lastProjectedSize = size;
    lod = instance->ChooseLod(size);
  }
  if (lod == nullptr) {
    DebugPrintf("Invalid LOD Mesh Instance in DrawMesh.  \n");
    return nullptr;
  }
  if (lod->GetMesh() == nullptr) {
    DebugPrintf("Invalid LOD Source Mesh in DrawMesh.  \n");
    return nullptr;
  }
  return lod;
}

void CRenderContext::DrawMeshOnDevice(CMeshInstance* instance) {
  // Asked for before the deferral test, so a mesh that goes into the batch also makes its request.
  RequestMeshTextureDetail(instance);
  if (IsTranslucent(*instance) && instance->GetSectionLists().sections.empty() && !instance->IsNeverDeferred()) {
    const COrientation& camera = currentCamera->frame;
    const TVector centre = instance->GetWorld().TransformPoint(instance->GetMesh()->centre);
    // The reference points into a vector, so it must be filled before another record is added.
    SortRecord& record = sortRecords[AddSortRecord()];
    record.kind = kSortMeshInstance;
    record.instance = instance;
    // Depth is measured along the camera's forward axis, not as a straight distance: a centre 30
    // ahead and 40 to the side sorts at 30.
    record.depth = camera.GetAxis(0).Dot(centre - camera.position);
    return;
  }
  DrawDeferredInstance(instance);
}

void CRenderContext::DrawDeferredInstance(CMeshInstance* instance) {
  if (instance == nullptr || instance->GetMesh() == nullptr || activeRasterizer == nullptr) return;
  // Another instance sharing this mesh may have selected a different frame since the record was
  // made, so the frame is selected again.
  instance->GetMesh()->SelectFrame(instance->GetRootInstance()->GetFrame());
  activeRasterizer->DrawMeshInstance(instance, 3);
  // DrawMeshLayer writes its vertices through tlPointer, which must point at the scratch array
  // again after the device draw.
  PointTLAtScratch();
  DrawMeshLayers(instance);
}

bool CRenderContext::TakeTextureRequestTurn(TextureRequestGate& gate) {
  return gate.Take(activeRasterizer != nullptr ? activeRasterizer->GetTextureCacheCounter() : 0xFFFFFFFFu);
}

float CRenderContext::DetailScale(const TVector& centre, float radius) const {
  if (proj.orthographic) return 1.0f;
  const float d = (centre - currentCamera->frame.position).FastLength();
  // At distance 50 with radius 10 the result is 1 / 40 = 0.025. The first case also covers a
  // camera inside the sphere, where the difference would be zero or negative.
  return d - radius <= proj.nearDistance ? proj.invNear : 1.0f / (d - radius);
}

float CRenderContext::SectionDetailScale(const CMeshSection& section) const {
  const TBox& box = section.Bounds;
  const TVector half = (box.max - box.min) * 0.5f;
  // The sphere runs through the box's corners: its centre is the box's middle and its radius half
  // the diagonal.
  return DetailScale(box.min + half, half.FastLength());
}

void CRenderContext::RequestMeshTextureDetail(CMeshInstance* instance) {
  MeshData* mesh = instance->GetMesh();
  if (mesh == nullptr || mesh->textureOwner == nullptr) return;
  // The turn is taken after the texture owner check, so a mesh with nothing to request does not
  // use it up.
  if (!TakeTextureRequestTurn(instance->GetTextureRequestGate())) return;
  const std::vector<CMeshSection*>& sections = instance->GetSectionLists().sections;
  if (sections.empty()) {
    RequestSlotTextures(mesh, DetailScale(instance->GetWorld().position, mesh->GetRadius() * instance->GetWorldScale()));
    return;
  }
  for (const CMeshSection* section : sections) {
    if (section != nullptr) RequestSlotTextures(mesh, SectionDetailScale(*section));
  }
}

void CRenderContext::RequestSlotTextures(MeshData* mesh, float scale) {
  const MeshData& owner = *mesh->textureOwner;
  for (size_t slot = 0; slot < owner.slotTextures.size(); ++slot) {
    // A slot without a coverage entry counts as 1. Coverage 0.5, a request scale of 800 and a
    // scale of 0.025 ask for 10 pixels.
    const float factor = slot < owner.coverage.size() ? owner.coverage[slot] : 1.0f;
    RequestTextureDetail(GetMeshTexture(mesh, static_cast<uint32_t>(slot)), factor * textureRequestScale * scale);
  }
}

void CRenderContext::RequestSectionTextureDetail(CMeshSection* section) {
  CMeshInstance* instance = section->Mesh;
  if (instance == nullptr || instance->GetMesh() == nullptr || instance->GetMesh()->textureOwner == nullptr) return;
  // The gate belongs to the section, so sections of one mesh drawn separately each get their own
  // turn.
  if (!TakeTextureRequestTurn(section->textureRequests)) return;
  RequestSlotTextures(instance->GetMesh(), SectionDetailScale(*section));
}

void CRenderContext::DrawSection(CMeshSection* section) {
  if (section == nullptr || activeRasterizer == nullptr || !activeRasterizer->HasHardwareTnL()) return;
  RequestSectionTextureDetail(section);
  PatchLodState* patches = section->Mesh != nullptr ? section->Mesh->GetPatchLodState() : nullptr;
  // Patch detail is brought up to date for the current camera before the rasterizer draws the
  // section.
  if (patches != nullptr && patches->GetPatchSet() != nullptr && currentCamera != nullptr) patches->UpdateLod(*currentCamera);
  // The batch handle lets the draw add device-part records to the sorted batch through
  // AddDevicePartRecord.
  activeRasterizer->DrawMeshPart(section, &batchHandle);
}
