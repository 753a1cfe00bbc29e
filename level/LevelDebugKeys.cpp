/*
 * Polls debug key chords while a level runs and acts on them: flipping flags, baking light maps,
 * timing device passes, printing reports and drawing debug shapes. The three Poll methods do
 * nothing while EngineDiagSwitch is 0, and apart from F8 the keys count only with Ctrl and Shift
 * held. Flags and the measurement countdown live in the one LevelRenderDebug that
 * GetLevelRenderDebug returns, so they outlast the frame and the level. PollRenderDebugKeys must
 * keep being called frame by frame, because a running measurement counts its calls.
 */
#include "level/LevelDebugKeys.h"

#include <cstdint>
#include <iterator>
#include <utility>

#include "framework/DebugSwitches.h"
#include "framework/FileUtils.h"
#include "framework/MessageManager.h"
#include "level/GameLevel.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "platform/InputState.h"
#include "platform/Window.h"
#include "render/RasterizerInterface.h"
#include "scene/DebugDraw.h"
#include "scene/ReflectionManager.h"
#include "scene/RenderContext.h"
#include "scene/lighting/LightManager.h"
#include "scene/lighting/LightmapBaker.h"
#include "scene/shadows/ShadowManager.h"
#include "spatial/Octree.h"

namespace {

constexpr uint32_t kKeyShift = 0x10;
constexpr uint32_t kKeyControl = 0x11;
constexpr uint32_t kKeyF4 = 0x73;
constexpr uint32_t kKeyF8 = 0x77;
constexpr uint32_t kKeyF9 = 0x78;
constexpr uint32_t kKeyF10 = 0x79;
constexpr uint32_t kKeyF11 = 0x7A;
constexpr uint32_t kMeasuredPassFrames = 30;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr float kReflectorMarkRadius = 1.0f;

// F4 to F7: the light calculation's sample spacing in metres, and what the
// window says meanwhile.
constexpr struct {
  float resolution;
  const char* title;
} kLightCalcKeys[] = {{0.25f, "Doing light calc at 0.25 meter resolution ..."},
                      {0.5f, "Doing light calc at .5 meter resolution..."},
                      {1.0f, "Doing light calc at 1 meter resolution..."},
                      {2.0f, "Doing light calc at 2 meter resolution ..."}};

// Empty until the program installs one, so it is tested before the call; calling an empty
// std::function would throw.
std::function<void(const char*)> g_titleSetter;

bool Held(uint32_t key) { return (platform::GetAsyncKeyState(key) & platform::kKeyDownBit) != 0; }
// Reads the press bit where Held reads the down bit. F8, F11 and Q use it because acting on each
// frame of a hold would flip the state back or start over.
bool PressedSinceLastPoll(uint32_t key) { return (platform::GetAsyncKeyState(key) & platform::kKeyPressedBit) != 0; }
bool ControlShiftHeld() { return Held(kKeyControl) && Held(kKeyShift); }

void ShowMessageLine(const char* text) {
  if (CMessageManager* messages = CMessageManager::GetCurrent()) messages->ShowMessage(text, 0);
}

}  // namespace

LevelRenderDebug& GetLevelRenderDebug() {
  static LevelRenderDebug debug;
  return debug;
}

void InstallLevelTitleSetter(std::function<void(const char*)> setter) { g_titleSetter = std::move(setter); }

void CGameLevel::PollWireframeKey(CRenderContext& context) {
  // The F11 press is tested last, so short-circuiting leaves that key unread unless diagnostics
  // are on and both modifiers are down.
  if (EngineDiagSwitch == 0 || !ControlShiftHeld() || !PressedSinceLastPoll(kKeyF11)) return;
  LevelRenderDebug& debug = GetLevelRenderDebug();
  debug.wireframe = !debug.wireframe;
  if (CRasterizerInterface* rasterizer = context.GetActiveRasterizer()) rasterizer->EnableWireframe(debug.wireframe);
}

void CGameLevel::PollLightDataKeys() {
  if (EngineDiagSwitch == 0 || !ControlShiftHeld()) return;
  // The index picks both the key and the table row: i = 2 tests 0x75, which is F6, and bakes at 1
  // metre. With several keys held the lowest one wins, since the loop returns after the first.
  for (uint32_t i = 0; i < std::size(kLightCalcKeys); ++i) {
    if (!Held(kKeyF4 + i)) continue;
    if (g_titleSetter) g_titleSetter(kLightCalcKeys[i].title);
    GenerateLightData(kLightCalcKeys[i].resolution);
    return;
  }
}

void CGameLevel::GenerateLightData(float resolution) {
  // Bakes the first terrain mesh. With no terrain nothing is baked, yet the quit request below is
  // still posted.
  if (!terrain_.empty()) {
    CMeshInstance* instance = terrain_.front().get();
    const MeshData* mesh = instance->GetMesh();
    DebugPrintf("CGameWorld: Generating Light Data: %s\n", mesh ? mesh->fileName.c_str() : "");
    BakeLightMaps(instance, this, resolution, nullptr, true);
  }
  // The baked files are the run's whole result: the program ends, as a close would end it.
  platform::PostQuitRequest();
}

void CGameLevel::PollRenderDebugKeys(CRenderContext& context, const BoundedObjectList& drawList,
                                     const TVector& sortDirection) {
  if (EngineDiagSwitch == 0) return;
  LevelRenderDebug& debug = GetLevelRenderDebug();
  // F8 works without Ctrl and Shift. It needs a current camera because GetCamera is copied when
  // the freeze begins; the copy is not refreshed until the next freeze.
  if (PressedSinceLastPoll(kKeyF8) && context.currentCamera != nullptr) {
    debug.cullCameraOn = !debug.cullCameraOn;
    if (debug.cullCameraOn) debug.cullCamera = context.GetCamera();
    ShowMessageLine(debug.cullCameraOn ? "Cull Cam Enabled.\n" : "Cull Cam Disabled.\n");
  }
  if (ControlShiftHeld()) {
    if (Held('O')) ReportDrawList(context, drawList, sortDirection);
    if (Held('S')) debug.shadowDebug = !debug.shadowDebug;
    // The octree's bounds are drawn from the root down, and left out while the frozen cull camera
    // is on.
    if (Held(kKeyF10) && !debug.cullCameraOn) DrawDebugBoundsList(context, octree_->GetRoot(), 0, kWhite);
    if (Held(kKeyF9)) DrawSceneDebug(context);
    if (Held('T')) debug.renderTiming = !debug.renderTiming;
  }
  // Called whether or not a chord is held, since a measurement already started has to count down
  // on later frames.
  MeasurePasses(context, debug);
  if (debug.shadowDebug) shadows_->DrawDebug();
}

// The measurement spans the frames' presents: it starts here, in the middle
// of a frame, so the table taken at the next frame's same point (the first
// frame's part) is dropped, and the one printed holds the frames in between.
void CGameLevel::MeasurePasses(CRenderContext& context, LevelRenderDebug& debug) {
  CRasterizerInterface* rasterizer = context.GetActiveRasterizer();
  platform::gfx::IDevice* device = rasterizer != nullptr ? rasterizer->GetPassDevice() : nullptr;
  if (device == nullptr) return;
  // A new measurement can start only at a count of zero, so pressing Q again during a run does not
  // restart it.
  if (debug.passFramesLeft == 0 && ControlShiftHeld() && PressedSinceLastPoll('Q')) {
    // 30 whole frames plus the partial one give 31. The next call brings the count to 30 and drops
    // the first table; 30 calls after that it reaches 0 and the result is printed.
    debug.passFramesLeft = kMeasuredPassFrames + 1;
    device->MeasurePasses(true);
    return;
  }
  if (debug.passFramesLeft == 0) return;
  if (--debug.passFramesLeft == kMeasuredPassFrames) device->TakePassTable();
  if (debug.passFramesLeft > 0) return;
  device->MeasurePasses(false);
  DebugPrintf("%s", platform::gfx::FormatPassTable(device->TakePassTable()).c_str());
}

void CGameLevel::ReportDrawList(CRenderContext& context, const BoundedObjectList& drawList,
                                const TVector& sortDirection) {
  DebugPrintf("************* Object Render Report! *************\n");
  const TVector& eye = context.GetCamera().frame.GetPosition();
  for (const CBoundedObject* object : drawList) {
    if (object->Mesh == nullptr) continue;
    // The printed distance is measured along sortDirection, not straight from the eye, so an
    // object behind the eye along that direction shows a negative value. Bounds from (0,0,0) to
    // (2,4,6) give the centre (1,2,3).
    const TVector centre = (object->Bounds.min + object->Bounds.max) * 0.5f;
    const char* name = object->MeshName();
    DebugPrintf("Mesh: %s, Dist: %f\n", name ? name : "", static_cast<double>(sortDirection.Dot(centre - eye)));
  }
}

void CGameLevel::DrawSceneDebug(CRenderContext& context) {
  lightManager->DrawDebug(context);
  shadows_->DrawDebug();
  COrientation mark;
  mark.SetIdentity();
  for (const CReflectionManager::Reflector& reflector : reflections_->GetReflectors()) {
    mark.position = reflector.position;
    DrawDebugSphere(context, mark, kReflectorMarkRadius, kWhite);
  }
}

void ReportRenderTiming(const LevelRenderTimes& times) {
  if (!GetLevelRenderDebug().renderTiming) return;
  DebugPrintf("RenderTiming: Fetch %2.4f, Terrain %2.4f, BGAlpha %2.4f, Glow %2.4f\n", times.fetch, times.terrain,
              times.background, times.glow);
}
