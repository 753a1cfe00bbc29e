/*
 * Draws one frame of the level: it collects the visible objects through the visibility network and
 * the octree, orders them, and runs the passes that the caller's flag bits allow. The depth range
 * is cut into slices, so the sky can be drawn before or after the scene and still lie behind it.
 * CompareDrawOrder reads a file-level direction that SortDrawList sets first, so it means nothing
 * outside such a sort. RenderSky borrows the context's current camera and puts its far plane,
 * viewport and fog back before it returns.
 */
#include "level/GameLevel.h"

#include <algorithm>
#include <cstdint>

#include "framework/Stopwatch.h"
#include "level/GlowEmitter.h"
#include "level/LevelDebugKeys.h"
#include "level/ParamManager.h"
#include "level/WeatherSystem.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshRenderData.h"
#include "scene/ReflectionManager.h"
#include "scene/RenderContext.h"
#include "scene/shadows/ShadowManager.h"
#include "render/RasterizerInterface.h"
#include "render/ScopedRenderPass.h"
#include "spatial/Octree.h"
#include "spatial/VisibilityCondition.h"
#include "spatial/VisibilityNetwork.h"

using platform::gfx::RenderPass;

namespace {

constexpr uint32_t kOpaqueBlack = 0xFF000000u;
// Objects with this bit are drawn while the visible set is being split, before the scene's depth
// slice is set, and do not enter the sorted list.
constexpr uint32_t kDrawsItselfAtOnce = 0x80000000u;
constexpr uint32_t kVisibleQueryMask = 0x200;
constexpr float kSkyFarPlaneScale = 4.0f;
constexpr float kSkyFarPlaneMargin = 1200.0f;

// The draw list keeps its storage from frame to frame.
BoundedObjectList g_drawList;
TVector g_sortDirection;

bool InsideBox(const TVector& p, const TBox& box) {
  return p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y && p.z >= box.min.z &&
         p.z <= box.max.z;
}

// Projects the centre of the object's box onto the sort direction. The camera's position is left
// out because it would shift each depth by the same amount and leave the order unchanged.
float SortDepth(const CBoundedObject& object) {
  return g_sortDirection.Dot((object.Bounds.min + object.Bounds.max) * 0.5f);
}

const MeshData* MeshOf(const CBoundedObject& object) { return object.Mesh ? object.Mesh->GetMesh() : nullptr; }

// The shader of the mesh's first draw entry, so that draws sharing one run
// together; 0 for an object not yet on the device.
uintptr_t BatchKey(const CBoundedObject& object) {
  // Each link may be absent: no mesh, no render data, no device data or no draw entries all give
  // key 0, which sorts such objects to the front.
  const MeshData* mesh = MeshOf(object);
  const CMeshBufferData* data = mesh && mesh->renderData ? mesh->renderData->GetDeviceData() : nullptr;
  if (data == nullptr || data->drawEntries.empty()) return 0;
  return reinterpret_cast<uintptr_t>(data->drawEntries.front().shader);
}

}  // namespace

// Cuts 5% off each end of the depth range held in elements 2 and 5; the other four are copied. A
// range of 0 to 1 gives near 0 to 0.05, scene 0.05 to 0.95 and sky 0.95 to 1.
void ComputeDepthSlices(const float viewport[6], DepthSlices& out) {
  const float d = (viewport[5] - viewport[2]) * 0.05f;
  for (int i = 0; i < 6; ++i) out.scene[i] = out.sky[i] = out.nearSlice[i] = viewport[i];
  out.scene[2] = viewport[2] + d;
  out.scene[5] = viewport[5] - d;
  out.sky[2] = viewport[5] - d;
  out.nearSlice[5] = viewport[2] + d;
}

// Orders by shader, then by mesh, then by depth, so depth only decides between objects that share
// a mesh. Equal objects compare false both ways, as the sort requires; std::less gives unrelated
// pointers a defined order.
bool CompareDrawOrder(const CBoundedObject* a, const CBoundedObject* b) {
  const uintptr_t keyA = BatchKey(*a);
  const uintptr_t keyB = BatchKey(*b);
  if (keyA != keyB) return keyA < keyB;
  const MeshData* meshA = MeshOf(*a);
  const MeshData* meshB = MeshOf(*b);
  if (meshA != meshB) return std::less<const MeshData*>()(meshA, meshB);
  return SortDepth(*a) < SortDepth(*b);
}

void SortDrawList(BoundedObjectList& list, const TVector& direction) {
  g_sortDirection = direction;
  std::stable_sort(list.begin(), list.end(), CompareDrawOrder);
}

void CGameLevel::Render(CRenderContext& context, const float* target, uint32_t passFlags) {
  CRasterizerInterface* rasterizer = context.GetActiveRasterizer();
  if (rasterizer == nullptr) return;
  context.SetEnvironment(this);
  const LevelRenderDebug& debug = GetLevelRenderDebug();
  // The debug camera replaces the real one for culling only. Drawing still uses the context's
  // camera, so the culled set can be looked at from elsewhere.
  TCamera cull = debug.cullCameraOn ? debug.cullCamera : context.GetCamera();
  LevelRenderTimes times;
  CStopwatch::ResetCalibration();
  CStopwatch watch;
  watch.Start();
  // Without a visibility network the conditions stay null and no objects are fetched, but terrain
  // and sky are still drawn.
  VisibilityCondition* conditions = visibility_ ? visibility_->ComputeVisibility(cull) : nullptr;
  BoundedObjectList visible;
  MarkRenderPass(rasterizer, RenderPass::kShadows);
  if ((passFlags & kPassShadows) != 0) shadows_->Render();
  MarkRenderPass(rasterizer, RenderPass::kReflections);
  if ((passFlags & kPassReflections) != 0) reflections_->Update(true);
  MarkRenderPass(rasterizer, RenderPass::kLevelObjects);
  if (conditions != nullptr) octree_->QueryCondition(*conditions, &visible, kVisibleQueryMask);
  // The visibility pass built the copy's frustum; the copy dies with this call.
  cull.FreeFrustum();
  times.fetch = watch.Stop();
  watch.Start();
  context.SetDeferTranslucent(true);
  if (!context.BeginScene(target, rasterizer, true)) return;
  const TCamera& camera = context.GetCamera();
  // A perspective camera outside the sky mesh's box gets a plain black frame; an orthographic
  // camera is exempt from this test.
  if (camera.orthographic == 0 && sky_ && sky_->GetMesh() && !InsideBox(camera.frame.position, sky_->GetMesh()->box)) {
    context.Clear(true, true, kOpaqueBlack);
    context.EndScene();
    MarkRenderPass(rasterizer, RenderPass::kLayers2D);
    return;
  }
  context.Clear(true, !sky_ || debug.cullCameraOn, kOpaqueBlack);
  g_drawList.clear();
  for (CBoundedObject* object : visible) {
    if ((object->Flags & kDrawsItselfAtOnce) != 0) {
      object->RenderVisible(context);
    } else {
      g_drawList.push_back(object);
    }
  }
  if (g_drawList.size() > 1) SortDrawList(g_drawList, camera.frame.GetAxis(0));
  DepthSlices slices;
  ComputeDepthSlices(context.viewportRect, slices);
  context.SetCamera(&camera, slices.scene);
  if (renderSkyFirst_ && (passFlags & kPassSky) != 0) RenderSky(context, slices.sky);
  MarkRenderPass(rasterizer, RenderPass::kTerrainAndSea);
  if ((passFlags & kPassTerrain) != 0) HandleLightDataKeys(context);
  MarkRenderPass(rasterizer, RenderPass::kLevelObjects);
  if ((passFlags & kPassObjects) != 0) {
    for (CBoundedObject* object : g_drawList) {
      object->RenderVisible(context);
      if (object->Mesh != nullptr && object->Mesh->GetShadowState().refresh) {
        const ScopedRenderPass pass(rasterizer, RenderPass::kShadows);
        shadows_->RenderShadowFor(object->Mesh);
      }
    }
    // The handle of the value the parameter editor has selected, in the world.
    if (CParamManager* editor = GetWorldParamManager()) editor->RenderGizmo(context);
  }
  // This figure covers all work since the fetch ended: scene start, objects drawn at once, a sky
  // drawn first, terrain, sorted objects and the editor's handle.
  times.terrain = watch.Stop();
  watch.Start();
  if (debug.cullCameraOn && conditions != nullptr) DrawVisibilityConditions(context, conditions);
  if (!renderSkyFirst_ && (passFlags & kPassSky) != 0) RenderSky(context, slices.sky);
  RenderLatePass(context);
  MarkRenderPass(rasterizer, RenderPass::kParticles);
  if ((passFlags & kPassWeather) != 0) weather_->Render(context);
  if (particleEffects_) particleEffects_->Render(context);
  context.Flush();
  MarkRenderPass(rasterizer, RenderPass::kGlow);
  if ((passFlags & kPassGlow) != 0) RenderGlowPass(context);
  MarkRenderPass(rasterizer, RenderPass::kLevelObjects);
  if ((passFlags & kPassNear) != 0) RenderNearPass(context, slices.nearSlice);
  times.background = watch.Stop();
  watch.Start();
  PollRenderDebugKeys(context, g_drawList, g_sortDirection);
  context.EndScene();
  MarkRenderPass(rasterizer, RenderPass::kLayers2D);
  times.glow = watch.Stop();
  ReportRenderTiming(times);
}

void CGameLevel::RenderSky(CRenderContext& context, const float* viewport) {
  if (!sky_ || sky_->GetMesh() == nullptr) return;
  const ScopedRenderPass pass(context.GetActiveRasterizer(), RenderPass::kSky);
  TCamera& camera = *context.currentCamera;
  const float farPlane = camera.farPlane;
  float saved[6];
  std::copy(context.viewportRect, context.viewportRect + 6, saved);
  // The far plane grows with the sky so that the mesh is not clipped: a radius of 500 gives 4 *
  // 500 + 1200 = 3200.
  camera.farPlane = kSkyFarPlaneScale * sky_->GetMesh()->GetRadius() + kSkyFarPlaneMargin;
  context.SetCamera(&camera, viewport);
  FogState* previousFog = context.GetFogState();
  context.SetFogState(skyFog_ ? skyFog_.get() : fogState);
  // The sky stays solid while the level is shown in wireframe.
  const bool wireframe = GetLevelRenderDebug().wireframe;
  CRasterizerInterface* rasterizer = context.GetActiveRasterizer();
  if (wireframe && rasterizer != nullptr) rasterizer->EnableWireframe(false);
  context.DrawMesh(sky_.get());
  if (wireframe && rasterizer != nullptr) rasterizer->EnableWireframe(true);
  context.SetFogState(previousFog);
  camera.farPlane = farPlane;
  context.SetCamera(&camera, saved);
}

void CGameLevel::RenderNearPass(CRenderContext& context, const float* viewport) {
  (void)context;
  (void)viewport;
}

void CGameLevel::RenderLatePass(CRenderContext& context) { (void)context; }

// Besides polling keys this draws the terrain, so a frame without kPassTerrain skips both key
// polls as well.
void CGameLevel::HandleLightDataKeys(CRenderContext& context) {
  PollWireframeKey(context);
  for (auto& instance : terrain_) context.DrawMesh(instance.get());
  PollLightDataKeys();
}
