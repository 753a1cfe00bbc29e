/*
 * Connects the mesh and spatial code to the scene by filling the hooks they call, so that they can
 * draw, make lights and register reflections through it. InstallSceneServices sets global function
 * pointers and one static drawing object; UninstallSceneServices clears them again, all but one.
 * Calls then flow back through the small functions here to the render context, the light classes
 * and the reflection and lightmap managers.
 */
#include "scene/SceneServices.h"

#include "framework/DebugSwitches.h"
#include "framework/GameWorld.h"
#include "mesh/MeshInstance.h"
#include "mesh/MeshSection.h"
#include "render/RasterizerInterface.h"
#include "scene/DebugDraw.h"
#include "scene/ReflectionManager.h"
#include "scene/RenderContext.h"
#include "scene/lighting/DynamicLightMapManager.h"
#include "scene/lighting/Light.h"
#include "scene/lighting/LightManager.h"
#include "scene/lighting/LightmapFile.h"
#include "spatial/SpatialServices.h"

namespace {
// Holds no state: each call works on the context it is given, so one static object serves every
// context.
class CSceneSpatialRenderServices : public CSpatialRenderServices {
 public:
  uint32_t CurrentPassKey(CRenderContext& context) override { return context.passKey; }
  void DrawMesh(CRenderContext& context, CMeshInstance& instance) override { context.DrawMesh(&instance); }
  // The leading :: in the body reaches the free function; the bare name would find this method
  // again and recurse. The same goes for the arrow below.
  void DrawDebugSphere(CRenderContext& context, const COrientation& frame, float radius, uint32_t colour) override {
    ::DrawDebugSphere(context, frame, radius, colour);
  }
  void DrawDebugArrow(CRenderContext& context, const TVector& from, const TVector& direction, float length,
                      uint32_t colour) override {
    ::DrawDebugArrow(context, from, direction, length, colour);
  }
  void DrawDebugLine(CRenderContext& context, const TVector& from, const TVector& to, uint32_t colour) override {
    context.DrawLine(from, to, colour);
  }
};

CSceneSpatialRenderServices g_spatialRenderServices;

// Data must hold at least LightNodeRecord::kSize bytes, because that constant is passed as the
// length and nothing is measured. A record that does not decode, or that yields no light, gives
// null and attaches nothing.
CLight* CreateInstanceLight(CMeshInstance& instance, const uint8_t* data, bool /*attached*/) {
  LightNodeRecord record;
  if (!record.Decode(data, LightNodeRecord::kSize)) return nullptr;
  CLight* light = CreateLightFromNode(&record);
  if (light != nullptr) instance.AttachChild(light, nullptr);
  return light;
}

// Only a reflective instance gets an index back. A refractive one is registered too but still
// returns -1, so -1 does not by itself mean that nothing was done.
int RegisterReflection(CMeshInstance& instance, uint32_t node, bool refractive) {
  CReflectionManager* manager = CReflectionManager::GetCurrent();
  if (manager == nullptr) return -1;
  if (!refractive) return manager->AddReflectiveInstance(&instance, node);
  manager->AddRefractiveInstance(&instance, node);
  return -1;
}

// A destroyed instance must leave no trace in the dynamic lightmap space nor
// in the reflection passes.
void ReleaseRendererState(CMeshInstance& instance) {
  CDynamicLightMapManager::ReleaseDynamicLightMap(&instance);
  if (CReflectionManager* manager = CReflectionManager::GetCurrent()) manager->ForgetInstance(&instance);
}

// The spatial code's debug keys (L, C, shift with a digit) answer while the
// engine-debugging code word is on.
bool IsEngineDebugKeyDown(int virtualKey) {
  // Negative key codes are refused before the cast, which would turn them into large unsigned
  // ones.
  if (EngineDiagSwitch == 0 || virtualKey < 0) return false;
  CGameWorld* world = GetGameWorld();
  InputService* input = world != nullptr ? world->GetInputManager() : nullptr;
  return input != nullptr && input->IsKeyDown(static_cast<uint32_t>(virtualKey));
}

uint32_t ConvertVertexColour(uint32_t colour) {
  // The hook is looked up for every colour, so a change takes effect at the next call. With no
  // hook set, the colour passes through unchanged.
  uint32_t (*hook)(uint32_t) = GetLightingModulation().vertexColourHook;
  return hook != nullptr ? hook(colour) : colour;
}
}  // namespace

// Whatever the hooks held before is overwritten and not saved; uninstalling sets null and does not
// bring it back.
void InstallSceneServices() {
  SetSpatialRenderServices(&g_spatialRenderServices);
  SetSpatialDebugKeyHook(IsEngineDebugKeyDown);
  MeshInstanceHooks& hooks = GetMeshInstanceHooks();
  hooks.createLight = CreateInstanceLight;
  // The delete belongs here, where CLight is fully defined and its destructor is known. It frees
  // the lights that CreateInstanceLight hands out.
  hooks.releaseLight = [](CLight* light) { delete light; };
  hooks.lightFlags = [](const CLight& light) { return light.flags; };
  hooks.addToLightManager = [](CLightManager& manager, CLight* light) { manager.AddLight(light); };
  hooks.convertColour = ConvertVertexColour;
  hooks.registerReflection = RegisterReflection;
  hooks.releaseRendererState = ReleaseRendererState;
  hooks.loadLightmaps = LoadInstanceLightMaps;
  GetMeshSectionHooks().drawSection = [](CRenderContext& context, CMeshSection& section) {
    context.DrawSection(&section);
  };
}

void UninstallSceneServices() {
  // The drawing services are cleared only while they are still the ones installed here, so a later
  // replacement survives. The other hooks are cleared without such a test.
  if (GetSpatialRenderServices() == &g_spatialRenderServices) SetSpatialRenderServices(nullptr);
  SetSpatialDebugKeyHook(nullptr);
  MeshInstanceHooks& hooks = GetMeshInstanceHooks();
  hooks.createLight = nullptr;
  // releaseLight stays: the game takes its services down before its world,
  // whose instances still hold the lights they made and free them as they go.
  hooks.lightFlags = nullptr;
  hooks.addToLightManager = nullptr;
  hooks.convertColour = nullptr;
  hooks.registerReflection = nullptr;
  hooks.releaseRendererState = nullptr;
  hooks.loadLightmaps = nullptr;
  GetMeshSectionHooks().drawSection = nullptr;
}
