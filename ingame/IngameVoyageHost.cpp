// The in-game logic's answers to the voyage, the port model and the people:
// the level, the port model, the interface, the sounds and the guests.
#include <algorithm>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "framework/WorldServices.h"
#include "ingame/GameSession.h"
#include "ingame/IngameInterface.h"
#include "ingame/IngameLogic.h"
#include "ingame/IngameScreens.h"
#include "level/GenericCam.h"
#include "mesh/MeshInstance.h"
#include "people/CharacterAttributes.h"
#include "people/Guest.h"
#include "ship/GuestRoom.h"
#include "ship/PlaceableObject.h"
#include "sound/DMusicScript.h"
#include "sound/SoundMan.h"

namespace {

constexpr int32_t kDelayCommentKind = 13;
constexpr float kComplaintConditionChange = -0.05f;

// Gives null for a null object as well as for one that isn't a guest, so callers can pass a
// FindLiveObject result straight in and test once.
CGuest* AsGuest(CGameObject* object) { return dynamic_cast<CGuest*>(object); }

// The random kinds return at once and ignore pick.name; only kNamed falls through to the lookup by
// name. The result can be null, which CreateGuest checks.
CGuestAttributes* PickGuestType(const GuestPick& pick) {
  switch (pick.kind) {
    case GuestPick::kAnyGuest:
      return RandomGuestAttributes();
    case GuestPick::kMale:
      return RandomMaleGuestAttributes();
    case GuestPick::kFemale:
      return RandomFemaleGuestAttributes();
    case GuestPick::kNamed:
      break;
  }
  return FindGuestAttributes(pick.name);
}

}  // namespace

// Without a port model the time reads 0.
float CIngameLogic::GetPortAnimationTime() const {
  const CMeshInstance* model = port_.GetModel();
  return model != nullptr ? model->OperandStack().GetCurrentTime() : 0.0f;
}

float CIngameLogic::GetStormLevel() {
  CBoatLevel* level = Level();
  return level != nullptr ? level->GetStormLevel() : 0.0f;
}

// ---------------------------------------------------------------- level and port

void CIngameLogic::AttachSceneryTo(CMeshInstance* joint) {
  CBoatLevel* level = Level();
  if (level == nullptr) return;
  const COrientation identity;
  for (CMeshInstance* scenery : {level->GetSkyInstance(), level->GetWaterMesh()}) {
    if (scenery == nullptr) continue;
    // The sky and the water leave their former parent before they get a new one, so moving from
    // one joint to another needs no separate release call.
    scenery->Detach();
    if (joint != nullptr) {
      joint->AttachChild(scenery, &identity);
    } else {
      // A null joint means release: the piece stays without a parent, and the identity matrix
      // clears the offset it had.
      scenery->SetLocalMatrix(identity, false);
    }
  }
}

void CIngameLogic::SetStormIntensity(float level) {
  if (CBoatLevel* boatLevel = Level()) boatLevel->SetStormIntensity(level);
}

void CIngameLogic::SetShipIdle(bool idle) {
  if (CBoatLevel* level = Level()) level->SetShipIdle(idle);
}

CGenericCam* CIngameLogic::GetApproachCamera() {
  CBoatLevel* level = Level();
  return level != nullptr ? level->approachCamera : nullptr;
}

CGenericCam* CIngameLogic::GetDepartureCamera() {
  CBoatLevel* level = Level();
  return level != nullptr ? level->departureCamera : nullptr;
}

TBox CIngameLogic::GetShipMeshBox() {
  TBox box;
  // Without a ship mesh the box goes back as its default constructor made it.
  if (CMeshInstance* mesh = ship_.GetShipMesh()) mesh->GetWorldBounds(box, true);
  return box;
}

TVector CIngameLogic::GetPortShift() { return {ship_.GetPortXShift(), ship_.GetPortYShift(), 0.0f}; }

void CIngameLogic::SelectCamera(VoyageCamera camera) {
  CBoatLevel* level = Level();
  if (level == nullptr) return;
  // The player's camera is the default, and the two port cameras replace it only when asked for.
  // If the chosen one is null, the current camera stays selected.
  CGenericCam* chosen = level->playerCamera;
  if (camera == VoyageCamera::kApproach) chosen = level->approachCamera;
  if (camera == VoyageCamera::kDeparture) chosen = level->departureCamera;
  if (chosen != nullptr) level->SelectCamera(chosen);
}

int32_t CIngameLogic::GetChallengeLevel() {
  CBoatLevel* level = Level();
  return level != nullptr ? level->challengeLevel : 0;
}

std::vector<CAnimatedObject*> CIngameLogic::GetLevelObjects() {
  // The list is a copy of the table's pointers, so the caller can add or remove objects while
  // walking it without upsetting the table's iteration. It owns nothing and shouldn't be kept
  // across ticks.
  std::vector<CAnimatedObject*> objects;
  CBoatLevel* level = Level();
  if (level == nullptr) return objects;
  for (const auto& [id, object] : level->GetLocalObjectTable()) {
    if (auto* animated = dynamic_cast<CAnimatedObject*>(object.get())) objects.push_back(animated);
  }
  // The table's hash order differs between a game and its reloaded copy; the
  // IDs do not, so the objects keep one order across a save and a load.
  std::sort(objects.begin(), objects.end(),
            [](const CAnimatedObject* a, const CAnimatedObject* b) { return a->GetId() < b->GetId(); });
  return objects;
}

bool CIngameLogic::LoadPortModel(const std::string& file) { return port_.Load(file); }

void CIngameLogic::PlayPortAnimation(const char* name, bool loop) {
  // The flag is inverted on the way: loop = true reaches PlayAnimation as false.
  if (CMeshInstance* model = port_.GetModel()) model->PlayAnimation(name, !loop);
}

// A missing model counts as finished, so a caller waiting for the animation's end isn't held up
// forever when no port is loaded.
bool CIngameLogic::PortAnimationFinished() {
  const CMeshInstance* model = port_.GetModel();
  return model == nullptr || model->OperandStack().IsSequenceFinished();
}

void CIngameLogic::UpdatePortModel(float dt) {
  CMeshInstance* model = port_.GetModel();
  if (model == nullptr) return;
  model->UpdateOps(dt);
  // The attached effects step after the model, by the same dt, so they update against the pose of
  // this tick.
  for (const auto& effect : port_.GetAttachObjects()) effect->Update(dt);
}

void CIngameLogic::DeletePortModel() {
  // The scenery is dealt with first, while the current port model still exists; the load after it
  // replaces that model.
  port_.AttachScenery(false);
  port_.Load("");
}

// ---------------------------------------------------------------- interface

void CIngameLogic::SetInterfaceActive(bool active) {
  if (IngameInterfaceLink* link = GetInterface()) link->GetLayer().SetActive(active);
}

void CIngameLogic::HideBuildWindow() {
  if (IngameInterfaceLink* link = GetInterface()) link->HideBuildWindow();
}

void CIngameLogic::CloseStatsWindows() {
  CGameWorld* world = GetGameWorld();
  // An opener that no library filled is an empty std::function, and calling it would throw, hence
  // the test. The interface's own windows are closed separately below, even when this step is
  // skipped.
  if (world != nullptr && GetIngameScreens().closeStatsWindows) GetIngameScreens().closeStatsWindows(*world);
  if (IngameInterfaceLink* link = GetInterface()) link->CloseStatsWindows();
}

void CIngameLogic::ShowMessage(const char* text) {
  if (IngameInterfaceLink* link = GetInterface()) link->ShowMessage(text);
}

bool CIngameLogic::CheckChallengeEnd() {
  IngameInterfaceLink* link = GetInterface();
  // Without an interface there is nobody to judge the challenge, so it counts as not ended.
  return link != nullptr && link->CheckChallengeEnd();
}

// ---------------------------------------------------------------- sounds

void CIngameLogic::PlaySound2D(const char* file, float volume) {
  CGameWorld* world = GetGameWorld();
  SoundService* sounds = world != nullptr ? world->GetSoundManager() : nullptr;
  CResourceRegistry* registry = world != nullptr ? world->GetResourceRegistry() : nullptr;
  if (sounds == nullptr || registry == nullptr) return;
  EffectSoundRequest request;
  request.soundId = registry->GetIndex(file);
  request.volume = volume;
  // A negative index means the registry doesn't know the file; the sound is then skipped silently.
  if (request.soundId >= 0) sounds->PlayEffectSound(request);
}

bool CIngameLogic::IsMusicScriptLoaded() {
  CGameWorld* world = GetGameWorld();
  // The music script is reachable only through CSoundMan, not through the general sound service,
  // so any other service reads as having no script.
  auto* sounds = world != nullptr ? dynamic_cast<CSoundMan*>(world->GetSoundManager()) : nullptr;
  return sounds != nullptr && sounds->GetMusicScript() != nullptr;
}

void CIngameLogic::CallMusicRoutine(const char* routine) {
  CGameWorld* world = GetGameWorld();
  if (world != nullptr && world->GetSoundManager() != nullptr) world->GetSoundManager()->CallMusicRoutine(routine);
}

void CIngameLogic::SetMusicVariable(const char* name, float value) {
  CGameWorld* world = GetGameWorld();
  auto* sounds = world != nullptr ? dynamic_cast<CSoundMan*>(world->GetSoundManager()) : nullptr;
  if (sounds != nullptr && sounds->GetMusicScript() != nullptr) {
    // The cast drops the fraction towards zero: 2.9 is stored as 2 and 0.9 as 0, so values between
    // 0 and 1 must be scaled by the caller.
    sounds->GetMusicScript()->SetVariable(name, static_cast<int32_t>(value));
  }
}

// ---------------------------------------------------------------- ship and world

void CIngameLogic::ChangeDeck(uint32_t deck, bool relative) { ship_.ChangeDeck(static_cast<int32_t>(deck), relative); }

ShipSailing CIngameLogic::GetShipSailing() { return {ship_.GetCruisingSpeed(), ship_.GetFuelConsumption()}; }

void CIngameLogic::CompleteBuildings() {
  std::vector<uint32_t> ids;
  ship_.GetBuildingIds(ids);
  for (uint32_t id : ids) {
    auto* building = dynamic_cast<CPlaceableObject*>(FindLiveObject(id));
    // Buildings at 0.95 or more are left as they are: 0.90 jumps to 1.0, while 0.97 keeps its
    // value. IDs that no longer name a live structure are skipped.
    if (building != nullptr && building->GetConstruction() < 0.95f) building->SetConstruction(1.0f);
  }
}

void CIngameLogic::SpawnGuestAtEmbarkation(const char* typeName) {
  const CUsePoint* point = UsePointTable::Find(ship_.GetEmbarkPoint0());
  if (point == nullptr) return;
  const uint32_t id = CreateGuest({GuestPick::kNamed, typeName}, point->GetPlacement());
  // An unknown type name makes CreateGuest return kNoObjectId, which FindLiveObject turns into
  // null, so one test covers every way the creation can fail.
  CGuest* guest = AsGuest(FindLiveObject(id));
  if (guest == nullptr) return;
  DebugPrintf("Voyage: a %s comes aboard\n", typeName);
  // The guest already stands at the point's placement; the walk order names that same point as the
  // target.
  guest->WalkToTarget(point->GetId());
}

void CIngameLogic::SetTimeScale(float scale) {
  if (CGameWorld* world = GetGameWorld()) world->SetTimeScale(scale);
}

float CIngameLogic::GetTimeScale() {
  CGameWorld* world = GetGameWorld();
  // Without a world the scale reads as 1, the neutral factor.
  return world != nullptr ? world->GetTimeScale() : 1.0f;
}

bool CIngameLogic::SaveGame(const std::string& file) {
  CGameWorld* world = GetGameWorld();
  return world != nullptr && SaveWholeGame(*world, file);
}

// Turns a stored ID into an object that can still be used. IDs outlive their objects, so the guest
// methods here look them up on each call and treat null as gone.
CGameObject* CIngameLogic::FindLiveObject(uint32_t id) {
  CGameWorld* world = GetGameWorld();
  CGameObject* object = world != nullptr && id != kNoObjectId ? world->FindObject(id) : nullptr;
  // An object marked for destruction can still be found in the world, but it is reported as gone.
  return object != nullptr && !object->IsMarkedForDestroy() ? object : nullptr;
}

// ---------------------------------------------------------------- guests

std::vector<uint32_t> CIngameLogic::GetGuestIds() {
  std::vector<uint32_t> ids;
  ship_.GetGuestIds(ids);
  // Drops the IDs on the ship's list that are no longer live guests, so the caller gets only IDs
  // that resolve at this moment.
  std::erase_if(ids, [this](uint32_t id) { return AsGuest(FindLiveObject(id)) == nullptr; });
  return ids;
}

void CIngameLogic::ComplainToGuest(uint32_t guestId, const char* comment) {
  CGuest* guest = AsGuest(FindLiveObject(guestId));
  if (guest == nullptr) return;
  // Each complaint asks for a change of -0.05, so four of them over one delay ask for -0.2 in
  // total.
  guest->Condition().Adjust(kComplaintConditionChange);
  guest->AddComment(kDelayCommentKind, comment);
}

// Returns kNoObjectId both when no guest type fits the pick and when the type makes no character.
uint32_t CIngameLogic::CreateGuest(const GuestPick& pick, const COrientation& placement) {
  CGuestAttributes* type = PickGuestType(pick);
  CBoatCharacter* made = type != nullptr ? type->CreateCharacter(this, placement) : nullptr;
  return made != nullptr ? made->GetId() : kNoObjectId;
}

void CIngameLogic::AddRelation(uint32_t guestId, uint32_t otherId, int32_t code) {
  // Only the first guest gets the relation, and otherId isn't checked. A mutual tie takes a second
  // call with the IDs swapped.
  if (CGuest* guest = AsGuest(FindLiveObject(guestId))) guest->AddRelation(otherId, static_cast<uint32_t>(code));
}

void CIngameLogic::SetMarried(uint32_t guestId) {
  // Marks this guest alone; a couple needs one call for each partner.
  if (CGuest* guest = AsGuest(FindLiveObject(guestId))) guest->Personality().traits[kTraitMarried] = 1.0f;
}

void CIngameLogic::CopySurname(uint32_t fromId, uint32_t toId) {
  CGuest* from = AsGuest(FindLiveObject(fromId));
  CGuest* to = AsGuest(FindLiveObject(toId));
  // Both guests must be live, otherwise neither surname changes.
  if (from != nullptr && to != nullptr) to->SetSurname(from->GetSurname());
}

// Closes one leg for a guest and fills in its report. For an object that isn't a guest it returns
// false and leaves the report untouched. It must run once per leg, since a second call would count
// another leg and report no change in happiness.
bool CIngameLogic::CompleteGuestLeg(CAnimatedObject& object, GuestLeg& leg) {
  auto* guest = dynamic_cast<CGuest*>(&object);
  if (guest == nullptr) return false;
  guest->AddLeg();
  CCharacterCondition& condition = guest->Condition();
  // Read after AddLeg, so the count includes the leg just finished.
  leg.portsVisited = guest->GetLegs();
  leg.happinessChange = condition.happiness - condition.happinessAtLastPort;
  // The baseline moves only after the difference is taken. With 0.60 at the last port and 0.75
  // now, the leg reports 0.15 and the next one starts from 0.75.
  condition.happinessAtLastPort = condition.happiness;
  leg.cabinId = guest->GetCabin();
  return true;
}

void CIngameLogic::RemoveGuestFromWorld(CAnimatedObject& guest) {
  // The guest comes off the patient list before leaving the world, so the nurses' round doesn't
  // keep the ID of someone who is gone.
  RemovePatient(guest.GetId());
  guest.LeaveWorld();
}
