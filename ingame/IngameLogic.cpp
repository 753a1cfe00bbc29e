/*
 * Runs a game as one layer of the world. Each tick polls the keys, advances the voyage, level and
 * placement unless paused, and then moves the storm, camera and ship; drawing uses the camera and
 * sway that the tick left. The level is looked up through the world at each use, since it can be
 * unloaded while the logic still waits to be deleted. Placing a structure is a small state machine
 * over placing_ and placedObject_. Serialize and Deserialize share one field order, and a version
 * number tells which fields a record holds.
 */
#include "ingame/IngameLogic.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/DebugSwitches.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/InputEvent.h"
#include "framework/MessageManager.h"
#include "framework/Player.h"
#include "framework/SessionManager.h"
#include "framework/Settings.h"
#include "ingame/IngameInterface.h"
#include "ingame/IngameScreens.h"
#include "level/CutScene.h"
#include "level/GenericCam.h"
#include "people/CharacterAttributes.h"
#include "people/CharacterComment.h"
#include "people/ShipPeopleServices.h"
#include "particles/ContactEffects.h"
#include "platform/InputState.h"
#include "render/RasterizerInterface.h"
#include "scene/FogState.h"
#include "scene/RenderContext.h"
#include "ship/BoatLevel.h"
#include "ship/CommonStructureAttributes.h"
#include "ship/CruiseRoute.h"
#include "ship/PlaceableObject.h"
#include "ship/PlayerCamera.h"
#include "ship/StructureCatalogue.h"
#include "ui/UIElement.h"

namespace {

// Windows virtual-key codes. Letter keys have the code of their capital letter, which is why 'N'
// or 'J' can be passed to the helpers below directly.
constexpr uint32_t kVkTab = 0x09;
constexpr uint32_t kVkShift = 0x10;
constexpr uint32_t kVkControl = 0x11;
constexpr uint32_t kVkPageUp = 0x21;
constexpr uint32_t kVkPageDown = 0x22;
constexpr uint32_t kVkAdd = 0x6B;
constexpr uint32_t kVkSubtract = 0x6D;
constexpr float kFogOffFarPlane = 1000.0f;
constexpr uint32_t kBlack = 0xFF000000u;

bool Held(uint32_t key) { return (platform::GetAsyncKeyState(key) & platform::kKeyDownBit) != 0; }
bool Pressed(uint32_t key) { return (platform::GetAsyncKeyState(key) & platform::kKeyPressedBit) != 0; }
// True for either bit, so a short tap counts as well as a key that is still down.
bool Struck(uint32_t key) { return platform::GetAsyncKeyState(key) != 0; }

// States in which a full window hides the ship: the level and placement stand still, and Render
// draws black instead of the view.
bool CoversView(uint32_t state) {
  return state == CVoyage::kBookingWindow || state == CVoyage::kBoardingClosed || state == CVoyage::kCourseSelection;
}

// Nudged by the cheat keys, the storm stays put this long before it follows the route again.
float g_manualStormHold = 0.0f;
// Belongs to the program rather than to a logic, so it is not part of a saved game.
bool g_interfaceHidden = false;

}  // namespace

const TVector& PlacementFacing(int32_t facing) {
  static const TVector kFacings[4] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
  // The unsigned cast lets a facing run on in both directions: 5 gives entry 1, and -1 becomes
  // 4294967295, which gives entry 3.
  return kFacings[static_cast<uint32_t>(facing) % 4];
}

// Moves towards the target by one unit a second. The min and max stop it exactly there, so it
// cannot swing past: from 0.95 towards 1 with a dt of 0.1 it lands on 1.
float StepSway(float sway, float target, float dt) {
  if (sway < target) return std::min(sway + dt, target);
  if (sway > target) return std::max(sway - dt, target);
  return sway;
}

float CameraNearPlane(uint32_t pixelFormat, float focusDistance) {
  if (pixelFormat > 2) return 1.0f;
  // Grows with the distance to the focus and levels off: 0 gives 1, 200 gives 11, and 400 or more
  // gives 21.
  return 1.0f + 20.0f * std::clamp(focusDistance * 0.0025f, 0.0f, 1.0f);
}

// With both keys down the steps cancel out, except at a limit: 100 stays at 100 for the step up
// and then drops to 99.9. A gamma of 0.05 stepped down stops at 0.01, so it never reaches zero.
float StepGamma(float gamma, bool up, bool down) {
  if (up) gamma = std::clamp(gamma + 0.1f, 0.01f, 100.0f);
  if (down) gamma = std::clamp(gamma - 0.1f, 0.01f, 100.0f);
  return gamma;
}

// Null while no game runs, for instance with no world, with a level that is not a ship's, or after
// EndRunningGame has taken the logic off its level.
CIngameLogic* GetIngameLogic() {
  CGameWorld* world = GetGameWorld();
  auto* level = world != nullptr ? dynamic_cast<CBoatLevel*>(world->GetCurrentLevel()) : nullptr;
  return level != nullptr ? dynamic_cast<CIngameLogic*>(level->GetLogic()) : nullptr;
}

CIngameLogic::CIngameLogic() : voyage_(*this), port_(this), structures_(ship_, *this) {
  SetActive(true);
  // This and the character game below are program-wide slots that now point at this logic; a logic
  // made later takes them over.
  InstallPlacedStructureServices(&structures_);
  // The ship reads the people through the people's own answers.
  InstallShipPeopleServices();
  InstallBoatCharacterGame(this);
}

CIngameLogic::~CIngameLogic() {
  // The level found here may already carry a newer logic, because an ended one is deleted only in
  // the world's next pass. It clears the level's pointer only if that is still its own.
  if (CBoatLevel* level = Level(); level != nullptr && level->GetLogic() == this) level->SetLogic(nullptr);
  // The same holds for the two service slots: clearing them unconditionally would cut off the game
  // that has installed itself since.
  if (&GetPlacedStructureServices() == &structures_) InstallPlacedStructureServices(nullptr);
  if (&GetBoatCharacterGame() == this) InstallBoatCharacterGame(nullptr);
}

CBoatLevel* CIngameLogic::Level() const {
  CGameWorld* world = GetGameWorld();
  return world != nullptr ? dynamic_cast<CBoatLevel*>(world->GetCurrentLevel()) : nullptr;
}

IngameInterfaceLink* CIngameLogic::GetInterface() const {
  CGameWorld* world = GetGameWorld();
  if (interface_ == nullptr || world == nullptr) return nullptr;
  const auto& layers = world->GetLayers();
  if (std::find(layers.begin(), layers.end(), &interface_->GetLayer()) == layers.end()) return nullptr;
  return interface_;
}

// ---------------------------------------------------------------- being added

void CIngameLogic::OnAdded(bool added) {
  (void)added;
  CGameWorld* world = GetGameWorld();
  if (world != nullptr && world->GetMouseCursor() != nullptr) world->GetMouseCursor()->SetShape(1);
  CBoatLevel* level = Level();
  // Fills program-wide tables that ForgetEndedGame frees when a game ends, which is why each new
  // logic reads them again.
  ReadStructureCatalogue(kStructureFolder);
  if (level != nullptr) level->UpdateLoadScreen(2);
  LoadCharacterTypes(kPeopleFolder);
  if (level != nullptr) level->UpdateLoadScreen(3);
  LoadCharacterComments(kCommentsFile);
  // A new logic starts with nothing in hand; placement is not part of the saved record either.
  placing_ = kPlacingNone;
  placedObject_ = kNoObjectId;
}

// ---------------------------------------------------------------- per tick

void CIngameLogic::Update(float dt) {
  // Keys are polled before the pause is looked at, so gamma and the debug keys work in a paused
  // game too.
  PollGammaKeys();
  PollDebugKeys();
  // Render shows black until this is set, so the first view drawn has been through a tick.
  updated_ = true;
  // A pause stops the voyage, the level and placement. The storm, camera and ship below keep being
  // updated.
  if (!paused) UpdateRunning(dt);
  UpdateStorm(dt);
  UpdateCamera(dt);
  ship_.Update(dt);
}

void CIngameLogic::PollGammaKeys() {
  // Ctrl with the keypad's plus or minus changes gamma by 0.1 on each tick that the keys are held.
  if (!Held(kVkControl)) return;
  const bool up = Held(kVkAdd);
  const bool down = Held(kVkSubtract);
  CGameWorld* world = GetGameWorld();
  CSettings* settings = GetSettings();
  // Gamma lives in the settings, so without them there is no value to step.
  if ((!up && !down) || settings == nullptr) return;
  float& gamma = settings->Display().gamma;
  gamma = StepGamma(gamma, up, down);
  settings->Save();
  RasterizerService* rasterizer = world != nullptr ? world->GetRasterizer() : nullptr;
  if (rasterizer != nullptr) rasterizer->SetGamma(gamma);
  if (CMessageManager* messages = CMessageManager::GetCurrent()) {
    // Long enough: gamma is clamped to 100, so the longest text has 28 characters.
    char text[64];
    std::snprintf(text, sizeof(text), "Setting Gamma to %f\n", static_cast<double>(gamma));
    messages->ShowMessage(text, 0);
  }
}

void CIngameLogic::PollDebugKeys() {
  const bool ctrl = Held(kVkControl);
  if (Pressed('N') && ctrl) voyage_.ShowNavigationMap(true);
  if (EngineDiagSwitch != 0 && Held('B')) ship_.UpdateUsePointReachability();
  if (ctrl && Pressed('I') && GameDiagSwitch != 0) {
    g_interfaceHidden = !g_interfaceHidden;
    CGameWorld* world = GetGameWorld();
    if (world == nullptr) return;
    if (g_interfaceHidden) {
      world->DeactivateLayers();
      // DeactivateLayers has switched this layer off with the others; it must be active to draw
      // the bare ship and to notice the key that brings the interface back.
      SetActive(true);
    } else {
      world->ActivateLayers();
    }
  }
}

void CIngameLogic::UpdateRunning(float dt) {
  // Runs ahead of the voyage's update, so a change of state made there is seen on the next tick,
  // and one made by input since the last tick is seen now.
  StartCruiseOnSailing();
  voyage_.Update(dt);
  if (CoversView(voyage_.state)) return;
  CGameWorld* world = GetGameWorld();
  CBoatLevel* level = Level();
  if (level != nullptr) level->Update(dt);
  if (placing_ == kPlacingActive) UpdatePlacement(dt);
  if (world != nullptr && world->GetContactEffects() != nullptr) world->GetContactEffects()->Update(dt);
}

// Setting sail moves the voyage on to the next port: when that is the second
// port of the route, the ship has just left the first one and a new cruise
// begins. The fares are paid later, as the ship leaves port.
void CIngameLogic::StartCruiseOnSailing() {
  const uint32_t seen = voyageStateSeen_;
  voyageStateSeen_ = voyage_.state;
  // Only the step into kCourseSelection counts. The state lasts for many ticks, and without this
  // test each of them would clear the cruise's income again.
  if (seen == CVoyage::kCourseSelection || voyage_.state != CVoyage::kCourseSelection) return;
  const CruiseRoute* route = voyage_.GetRoute();
  const size_t ports = route != nullptr ? route->GetPorts().size() : 0;
  // portIndex already names the port ahead. On a route of five ports a new cruise therefore starts
  // at 1; on a route of one port 1 % 1 is 0, the only index there is. Without a route each sailing
  // counts as a new cruise.
  if (ports == 0 || voyage_.portIndex == 1 % ports) cruiseIncome_ = 0.0;
}

// Books the amount three times over: as cash to spend, in the running total, and in the income of
// this cruise, which StartCruiseOnSailing sets back to zero.
void CIngameLogic::EarnIncome(double amount) {
  profile_.AddCash(amount);
  incomeTotal += amount;
  cruiseIncome_ += amount;
}

void CIngameLogic::UpdatePlacement(float dt) {
  statusSeconds_ -= dt;
  // The shared tooltip is written anew on each tick while time is left, so the message disappears
  // by itself once the seconds have run out.
  if (statusSeconds_ > 0.0f) GlobalTooltipText() = statusText_;
  FollowPointer();
}

void CIngameLogic::FollowPointer() {
  // Called on each placement tick; when the object is no longer there it does nothing.
  if (CPlaceableObject* placed = PlacedStructure()) placed->FollowMouse(PlacementFacing(facing_));
}

void CIngameLogic::UpdateStorm(float dt) {
  CBoatLevel* level = Level();
  // With cheats on, Ctrl+Shift+J weakens the storm by 0.1 and Ctrl+Shift+K strengthens it. Either
  // restarts the ten-second hold, without which the route's own level would overwrite the change
  // further down in the same tick.
  if (CheatSwitch != 0 && level != nullptr && Struck(kVkControl) && Struck(kVkShift)) {
    if (Struck('J')) {
      g_manualStormHold = 10.0f;
      level->SetStormIntensity(level->GetStormLevel() - 0.1f);
    }
    if (Struck('K')) {
      g_manualStormHold = 10.0f;
      level->SetStormIntensity(level->GetStormLevel() + 0.1f);
    }
  }
  g_manualStormHold -= dt;
  if (level == nullptr) return;
  if (voyage_.GetRoute() != nullptr && g_manualStormHold <= 0.0f) {
    level->SetStormIntensity(voyage_.GetRoute()->GetStormLevel());
  }
  // Outside the route test, so the ship also rocks when no route is loaded.
  level->UpdateShipMotion(dt);
}

void CIngameLogic::UpdateCamera(float dt) {
  // Stepped before the early returns, so the sway goes on settling during a cut scene or while
  // there is no camera.
  sway_ = StepSway(sway_, swayTarget, dt);
  CBoatLevel* level = Level();
  CGameWorld* world = GetGameWorld();
  // A playing cut scene keeps the level's camera from being moved or given new clip planes here.
  if (level == nullptr || world == nullptr || CCutScene::GetPlayingScene() != nullptr) return;
  CGenericCam* camera = level->GetCurrentGenericCamera();
  if (camera == nullptr) return;
  camera->UpdateCamera(COrientation(), dt, nullptr, nullptr);
  const FogState* fog = level->GetMainFog();
  // With fog on, the view ends where the fog's own settings put the far plane; otherwise it
  // reaches 1000 units.
  camera->view.farPlane = fog != nullptr && fog->fogEnabled != 0 ? fog->fogSettings.farClipPlane : kFogOffFarPlane;
  // Stays 0 when the rasterizer has no surface information, and CameraNearPlane then scales with
  // the distance to the focus.
  uint32_t pixelFormat = 0;
  if (auto* rasterizer = dynamic_cast<CRasterizerInterface*>(world->GetRasterizer())) {
    if (const LockedSurfaceInfo* info = rasterizer->GetLockedSurfaceInfo()) pixelFormat = info->format;
  }
  auto* player = dynamic_cast<CNewObserverCam*>(camera);
  // A camera of another kind passes a distance of 0, which gives a near plane of 1 for any pixel
  // format.
  camera->view.nearPlane = CameraNearPlane(pixelFormat, player != nullptr ? player->GetFocusDistance() : 0.0f);
}

// ---------------------------------------------------------------- input

void CIngameLogic::HandleInput(const InputEvent& event) {
  CGameWorld* world = GetGameWorld();
  CSessionManager* session = world != nullptr ? world->GetSessionManager() : nullptr;
  if (CPlayer* player = session != nullptr ? session->GetLocalPlayer() : nullptr) player->HandleInput(event);
  voyage_.HandleInput(event);
  // The player and the voyage have seen the event by now, whatever its kind; the keys below react
  // to key-down events only.
  if (event.code != kInputKeyDown) return;
  // Only the low byte of x is used as the key code.
  const uint32_t key = static_cast<uint32_t>(event.x) & 0xFF;
  const bool ctrl = (event.modifiers & kModifierCtrl) != 0;
  CBoatLevel* level = Level();
  if (key == kVkTab && GameDiagSwitch != 0 && level != nullptr) {
    level->NextCamera();
    DebugPrintf("Logic: camera %d\n", static_cast<int>(level->GetCurrentCameraIndex()));
  }
  if (key == kVkPageUp) ship_.ChangeDeck(1, true);
  if (key == kVkPageDown) ship_.ChangeDeck(-1, true);
  // The time-scale key is Ctrl+W; the terrain path has a key of its own.
  if (key == kTerrainPathKey && ctrl && GameDiagSwitch != 0 && Held(kVkControl)) BuildTerrainPath();
}

// ---------------------------------------------------------------- drawing

void CIngameLogic::Render(RenderContextService* service, CpuSurface*& lockedSurface) {
  CGameWorld* world = GetGameWorld();
  // The caller may hold the back buffer locked for drawing by the CPU. It is released before the
  // device draws, and the caller's pointer is cleared through the reference so that nobody writes
  // to the unlocked surface.
  if (lockedSurface != nullptr && world != nullptr && world->GetRasterizer() != nullptr) {
    world->GetRasterizer()->UnlockBackBuffer();
    lockedSurface = nullptr;
  }
  auto* context = dynamic_cast<CRenderContext*>(service);
  if (context == nullptr) return;
  if (!updated_ || CoversView(voyage_.state)) {
    DrawBlackFrame(*context);
    return;
  }
  DrawView(*context);
  // The overlay and the footprint come after the view, so that the level's drawing does not cover
  // them.
  if (EngineDiagSwitch != 0 && Held('G')) ship_.RenderDebugOverlay(*context);
  DrawFootprint(*context);
  // Asked for only after a real view was drawn; the black frame above returns before it.
  if (world != nullptr) world->RequestTickNow();
}

void CIngameLogic::DrawBlackFrame(CRenderContext& context) {
  // A scene that did not begin must not be ended, hence the early return.
  if (!context.BeginScene(nullptr, context.GetActiveRasterizer())) return;
  context.Clear(true, true, kBlack);
  context.EndScene();
}

// Gives the camera as it is drawn, with the ship's motion blended in. The level's camera itself is
// left alone, so the rocking does not add up from frame to frame. On false, view is unchanged.
bool CIngameLogic::GetDrawnView(TCamera& view) const {
  CBoatLevel* level = Level();
  CGenericCam* camera = level != nullptr ? level->GetCurrentGenericCamera() : nullptr;
  if (camera == nullptr) return false;
  view = camera->view;
  COrientation rocked;
  level->GetMotionFrame().Compose(camera->view.frame, rocked);
  // The sway is the share of the motion that shows: 0 gives the steady camera and 1 the fully
  // rocked one.
  view.frame.Interpolate(camera->view.frame, rocked, sway_);
  return true;
}

void CIngameLogic::DrawView(CRenderContext& context) {
  CBoatLevel* level = Level();
  // The context keeps the camera it is given, so the rocked copy lives with the logic.
  if (level == nullptr || !GetDrawnView(view_)) return;
  context.SetCamera(&view_, nullptr);
  level->Render(context, nullptr, kPassAll);
}

void CIngameLogic::DrawFootprint(CRenderContext& context) {
  CPlaceableObject* placed = placing_ == kPlacingActive ? PlacedStructure() : nullptr;
  if (placed == nullptr || !context.BeginScene(nullptr, context.GetActiveRasterizer())) return;
  CRasterizerInterface* rasterizer = context.GetActiveRasterizer();
  // Without the depth test the footprint shows through decks and walls. The test is switched back
  // on before the scene ends, so that later drawing sorts properly again.
  if (rasterizer != nullptr) rasterizer->EnableDepthTest(false, false);
  placed->DrawFootprint(context);
  if (rasterizer != nullptr) rasterizer->EnableDepthTest(true, true);
  context.EndScene();
}

void CIngameLogic::RenderPlacedObject(CRenderContext& context) {
  CPlaceableObject* placed = placing_ == kPlacingActive ? PlacedStructure() : nullptr;
  if (placed != nullptr) placed->Draw(context);
}

// ---------------------------------------------------------------- patients

bool CIngameLogic::HasPatient(uint32_t id) { return std::find(patients_.begin(), patients_.end(), id) != patients_.end(); }

void CIngameLogic::AddPatient(uint32_t id) {
  // An ID is kept once only: a second entry would survive RemovePatient, which erases just the
  // first match.
  if (!HasPatient(id)) patients_.push_back(id);
}

void CIngameLogic::RemovePatient(uint32_t id) {
  auto found = std::find(patients_.begin(), patients_.end(), id);
  if (found != patients_.end()) patients_.erase(found);
}

namespace {

void OpenCharacterWindow(const std::function<void(CGameWorld&, uint32_t)>& open, uint32_t characterId) {
  CGameWorld* world = GetGameWorld();
  // A screen that installed no callback simply does not open.
  if (open && world != nullptr) open(*world, characterId);
}

}  // namespace

void CIngameLogic::ShowGuestWindow(uint32_t characterId) {
  OpenCharacterWindow(GetIngameScreens().openGuestWindow, characterId);
}

void CIngameLogic::ShowStaffWindow(uint32_t characterId) {
  OpenCharacterWindow(GetIngameScreens().openStaffWindow, characterId);
}

// ---------------------------------------------------------------- placement

bool CIngameLogic::LoadShip(const char* shipFilePath) {
  ship_.Load(shipFilePath, true);
  // StartNewGame judges the loading by the ship's mesh and does not look at this result.
  return true;
}

// The object is remembered by ID and looked up each time, so one deleted in the meantime gives
// null rather than a stale pointer.
CPlaceableObject* CIngameLogic::PlacedStructure() {
  if (placedObject_ == kNoObjectId) return nullptr;
  return dynamic_cast<CPlaceableObject*>(FindLiveObject(placedObject_));
}

void CIngameLogic::StartPlacingNew(const char* uniqueName) {
  // Counts as failed until an object exists, so an unknown name or a type that makes no instance
  // leaves a state that differs from both idle and active.
  placing_ = kPlacingFailed;
  CCommonStructureAttributes* type = uniqueName != nullptr ? FindStructureType(uniqueName) : nullptr;
  CPlaceableObject* made = type != nullptr ? type->CreateInstance() : nullptr;
  if (made == nullptr) return;
  placing_ = kPlacingActive;
  placedObject_ = made->GetId();
}

void CIngameLogic::StartMoving(uint32_t objectId) {
  placing_ = kPlacingActive;
  placedObject_ = objectId;
}

void CIngameLogic::EndPlacement() {
  placing_ = kPlacingNone;
  placedObject_ = kNoObjectId;
}

void CIngameLogic::CancelPlacement() {
  // Acts only on an active placement; a failed one stays marked until EndPlacement or the next
  // start.
  CPlaceableObject* placed = placing_ == kPlacingActive ? PlacedStructure() : nullptr;
  if (placed == nullptr) return;
  // The object is destroyed whether it was newly made or picked up with StartMoving.
  placed->MarkForDestroy();
  EndPlacement();
}

void CIngameLogic::ShowStatus(float seconds, const char* text) {
  statusSeconds_ = seconds;
  statusText_ = text;
}

bool CIngameLogic::TryPlaceBuilding() {
  CPlaceableObject* placed = PlacedStructure();
  if (placed == nullptr) return false;
  // A refusal leaves the placement running: the structure stays on the pointer, the player hears
  // and reads why nothing happened, and can try another spot.
  if (!placed->OnPlaced(true, true)) {
    PlaySound2D(kCannotDoSound, 1.0f);
    ShowStatus(kPlacementStatusSeconds, kPlacementRefusedText);
    const TVector at = placed->GetStructurePlacement().GetPosition();
    DebugPrintf("Logic: placement refused at %.1f %.1f %.1f\n", at.x, at.y, at.z);
    return false;
  }
  DebugPrintf("Logic: placed %s\n", placed->GetType() != nullptr ? placed->GetType()->UniqueName.c_str() : "a structure");
  PlaySound2D(kPlaceBuildingSound, 1.0f);
  if (IsMusicScriptLoaded()) CallMusicRoutine(kPlaceBuildingRoutine);
  RebuyAfterPlacing(*placed);
  // Zero seconds end a refusal message that may still be showing from an earlier try.
  ShowStatus(0.0f, "");
  return true;
}

// Shift keeps buying the same type while the cash lasts; the price is paid
// only once the next structure exists.
void CIngameLogic::RebuyAfterPlacing(CPlaceableObject& placed) {
  CCommonStructureAttributes* type = placed.GetType();
  // A price equal to the cash still goes through: 500 in hand buys a type that costs 500.
  // Otherwise the placement ends with the structure just placed.
  if (!Held(kVkShift) || type == nullptr || static_cast<double>(type->Cost) > profile_.cash) {
    EndPlacement();
    return;
  }
  const std::string name = type->UniqueName;
  StartPlacingNew(name.c_str());
  // When the next structure could not be made, the state is kPlacingFailed and nothing is charged.
  if (placing_ == kPlacingActive) profile_.AddCash(-static_cast<double>(type->Cost));
}

// ---------------------------------------------------------------- save record

void CIngameLogic::Serialize(ByteWriter& out) const {
  // The version comes first because Deserialize decides by it which of the following fields to
  // expect. A new or moved field needs a new version number and a matching branch there.
  out.U8(kIngameLogicRecordVersion);
  out.U32(static_cast<uint32_t>(patients_.size()));
  for (uint32_t id : patients_) out.U32(id);
  out.F64(incomeTotal);
  out.F64(expenseTotal);
  out.F64(cruiseIncome_);
  profile_.Save(out);
  ship_.SaveRecord(out);
  voyage_.SaveVoyageRecord(out);
  // One byte tells whether an interface record follows, so a game saved without an interface can
  // be read back without one.
  IngameInterfaceLink* link = GetInterface();
  if (link == nullptr) {
    out.U8(kNoRecordMarker);
    return;
  }
  out.U8(0);
  link->Serialize(out);
}

bool CIngameLogic::Deserialize(ByteReader& in) {
  const uint8_t version = in.U8();
  // Older records are accepted, but one with a higher version is refused, as its layout is not
  // known here.
  if (!in.Ok() || version > kIngameLogicRecordVersion) return false;
  patients_.clear();
  if (version >= 2) {
    // Dividing the remaining bytes avoids the overflow that multiplying the count could cause.
    // With 36 bytes left at most 9 IDs fit, so a count of 10 is refused.
    const uint32_t count = in.U32();
    // Each ID takes four bytes: a count beyond the record's end is refused before anything is kept.
    if (!in.Ok() || count > in.Remaining() / 4) return false;
    for (uint32_t i = 0; i < count; ++i) patients_.push_back(in.U32());
  }
  // Records below version 3 hold no totals, and the logic keeps those it has. The cruise income,
  // held from version 5 on, is set to zero instead.
  if (version >= 3) {
    incomeTotal = in.F64();
    expenseTotal = in.F64();
  }
  cruiseIncome_ = version >= 5 ? in.F64() : 0.0;
  // Profile, ship and voyage must be read in the order in which Serialize wrote them. A failure
  // leaves the logic partly filled, and LoadWholeGameData then ends that game.
  if (!in.Ok() || !profile_.Load(in) || !ship_.LoadRecord(in) || !voyage_.LoadVoyageRecord(in)) return false;
  // Without this a game saved during kCourseSelection would look as if it had just set sail, and
  // the first tick could clear the cruise income read above.
  voyageStateSeen_ = voyage_.state;
  if (CBoatLevel* level = Level()) level->SetShipIdle(voyage_.state != CVoyage::kAtSea);
  // Records below version 4 end here, without even a marker byte for the interface.
  return version < 4 || ReadInterface(in);
}

// A record without an interface (0xFF) is a game saved while none was shown.
bool CIngameLogic::ReadInterface(ByteReader& in) {
  const uint8_t marker = in.U8();
  if (!in.Ok()) return false;
  // An interface already shown belongs to the state being replaced, so its layer is marked even
  // when the record brings no new one.
  if (IngameInterfaceLink* old = GetInterface()) old->GetLayer().MarkForDestroy();
  interface_ = nullptr;
  if (marker == kNoRecordMarker) return true;
  if (marker != 0) return false;
  const IngameInterfaceMaker& maker = GetIngameInterfaceMaker();
  IngameInterfaceLink* link = maker ? maker(*this) : nullptr;
  // The record can only be read by an interface, so without a maker the whole load is refused.
  if (link == nullptr) return false;
  const bool read = link->Deserialize(in);
  // Kept and pushed even after a failed read, so that the world owns the layer and EndRunningGame
  // can find and mark it; the caller learns of the failure from the result.
  interface_ = link;
  if (CGameWorld* world = GetGameWorld()) world->PushLayer(&link->GetLayer());
  return read;
}
