/*
 * Runs the sea side of a cruise level: storm strength, the rocking of water and sky, the triggers
 * that depend on sailing, and the navigation path. The ship itself is not tilted; the frame worked
 * out on each update goes to the sky and water meshes instead. Storm strength is the shared input,
 * feeding the size of the rocking, the looping sound, the wind sequence and the weather zones. The
 * engine's level has to finish loading before the water, path and cameras are set up.
 */
#include "ship/BoatLevel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "level/WeatherSystem.h"
#include "mesh/MeshInstance.h"
#include "framework/Settings.h"
#include "platform/Path.h"
#include "render/TextureCache.h"
#include "spatial/Octree.h"

namespace {

constexpr float kWindBlendTime = 5.0f;
constexpr float kApproachSailingUntil = 7.0f;
constexpr float kLeavingSailingAfter = 2.0f;
// Indexed by the result of StormWeatherIndex, so the two must keep the same range.
constexpr const char* kWindSequences[] = {"Light", "Medium"};

SoundService* Sounds() {
  CGameWorld* world = GetGameWorld();
  return world != nullptr ? world->GetSoundManager() : nullptr;
}

// Returns -1 when there is no world, no sound service or no such sound. UpdateStormSound reads a
// negative handle as nothing playing and tries again on its next call.
int32_t StartStormSound(float volume) {
  CGameWorld* world = GetGameWorld();
  SoundService* sounds = Sounds();
  if (world == nullptr || sounds == nullptr) return -1;
  EffectSoundRequest request;
  request.soundId = world->GetResourceRegistry()->GetIndex(kStormSoundName);
  if (request.soundId < 0) return -1;
  request.volume = volume;
  request.loop = true;
  request.is3D = false;
  return sounds->PlayEffectSound(request);
}

}  // namespace

int StormWeatherIndex(float stormLevel, bool idle) {
  if (idle) return 0;
  return static_cast<int>(std::clamp(2.0f * stormLevel, 0.0f, 1.0f)) == 1 ? 1 : 0;
}

// Tilts the up axis by two waves of different period, about 7.0 and 3.0 on the clock, so the
// motion does not look like a plain swing. Strength scales both: at storm 0 the factor is 0.3, at
// 0.5 it is 0.65 and at 1 it is 1.
void ComputeRockingFrame(float clock, float stormLevel, COrientation& frame, TVector& tilt) {
  const float amplitude = 0.3f + 0.7f * stormLevel;
  tilt = TVector(0.01f * amplitude * std::cos(0.8971429f * clock), 0.025f * amplitude * std::sin(2.0933335f * clock),
                 1.0f);
  tilt.Normalize();
  // Swapping y and z with one sign changed makes this perpendicular to tilt, as y*z - z*y is 0.
  // The cross product of the two unit vectors then completes a frame without stretch.
  TVector level(0.0f, tilt.z, -tilt.y);
  level.Normalize();
  TVector first;
  level.Cross(tilt, first);
  frame.matrix.SetRow(0, first);
  frame.matrix.SetRow(1, level);
  frame.matrix.SetRow(2, tilt);
  frame.position = TVector(0.0f, 0.0f, 0.0f);
}

BoatTextureBudget ComputeBoatTextureBudget(float textureDetail) {
  // The parentheses make eight entries of 1000. Ratios and counts grow by the same number of
  // entries in each branch, so the two lists stay equally long: eleven at full detail, nine below
  // it.
  BoatTextureBudget budget{{0, 0, 140, 140, 140, 130, 110, 100}, std::vector<uint32_t>(8, 1000)};
  if (textureDetail >= 1.0f) {
    budget.ratios.insert(budget.ratios.end(), {100, 30, 8});
    budget.counts.insert(budget.counts.end(), {1000, 8, 2});
  } else {
    budget.ratios.push_back(textureDetail >= 0.5f ? 100.0f : 50.0f);
    budget.counts.push_back(100);
  }
  return budget;
}

CBoatLevel::CBoatLevel() { motionFrame_.SetIdentity(); }

CBoatLevel::~CBoatLevel() {
  // The path is filed in the level's octree, which outlives this part.
  if (navPath_ != nullptr && GetOctree() != nullptr) GetOctree()->RemoveObject(navPath_.get());
  navPath_.reset();
  water_.reset();
  SoundService* sounds = Sounds();
  if (stormSound_ >= 0 && sounds != nullptr) sounds->StopEffectSound(stormSound_);
  stormSound_ = -1;
}

void CBoatLevel::Init(const char* text, uint32_t argument) {
  CGameLevel::Init(text, argument);
  // A failed load leaves nothing to build on, so the water, path and cameras are not attempted.
  if (IsLoadFailed()) return;
  CreateWaterMesh();
  DebugPrintf("Loading Nav Paths.\n");
  LoadNavigationPath();
  DebugPrintf("Adding Cameras.\n");
  AddCameras();
  SetStormIntensity(0.0f);
}

void CBoatLevel::ConfigureTextureCache() {
  CFixedTextureCache* cache = GetTextureCache();
  if (cache == nullptr || !RasterizerIsSteady()) return;
  const CSettings* settings = GetSettings();
  // Missing settings count as full texture detail.
  const BoatTextureBudget budget = ComputeBoatTextureBudget(settings ? settings->Display().textureDetail : 1.0f);
  cache->SetCacheLimits(kBoatTextureCacheMinimum, kBoatTextureCacheMaximum, budget.ratios);
  cache->SetClassMaxCounts(budget.counts);
}

void CBoatLevel::CreateWaterMesh() {
  water_ = std::make_unique<CMeshInstance>();
  water_->InitByName(kWaterMeshName, nullptr, nullptr);
}

// ---------------------------------------------------------------- storm

void CBoatLevel::SetStormIntensity(float level) {
  // NaN is caught first because clamp would pass it through, and converting it to an integer below
  // is undefined.
  const float storm = std::isnan(level) ? 0.0f : std::clamp(level, 0.0f, 1.0f);
  // Worked out before stormLevel_ is overwritten, since it needs the old strength.
  const int previous = static_cast<int>(std::clamp(2.0f * stormLevel_, 0.0f, 1.0f)) == 1 ? 1 : 0;
  stormLevel_ = storm;
  if (logic_ != nullptr && logic_->GetShipMesh() != nullptr) {
    if (CMeshInstance* caustic = logic_->GetShipMesh()->FindInstance("caustic", false)) {
      // The caustic fades as the storm grows: strength 0.3 leaves it at alpha 0.7.
      caustic->SetAlpha(1.0f - storm, true);
    }
  }
  // Comes before the weather test, so a level without a weather system still has its storm sound.
  UpdateStormSound();
  CWeatherSystem* weather = GetWeatherSystem();
  if (weather == nullptr) return;
  const int next = StormWeatherIndex(storm, shipIdle_);
  if (next != previous) weather->PlayWindSequence(kWindSequences[next], kWindBlendTime);
  for (auto& zone : weather->GetZones()) zone->intensity = storm;
}

// Keeps at most one looping sound. Strength 0 stops it, a first non-zero strength starts it, and
// later calls only change its volume.
void CBoatLevel::UpdateStormSound() {
  SoundService* sounds = Sounds();
  if (stormLevel_ == 0.0f) {
    if (stormSound_ >= 0 && sounds != nullptr) sounds->StopEffectSound(stormSound_);
    stormSound_ = -1;
    return;
  }
  if (stormSound_ < 0) {
    stormSound_ = StartStormSound(stormLevel_);
    return;
  }
  if (sounds == nullptr || !sounds->IsEffectSoundActive(stormSound_)) {
    // The handle no longer names a playing sound, so it is dropped and a later call can start a
    // new one.
    stormSound_ = -1;
    return;
  }
  EffectSoundRequest request;
  request.volume = stormLevel_;
  request.loop = true;
  sounds->ModifyEffectSound(stormSound_, request);
}

// ---------------------------------------------------------------- motion

void CBoatLevel::SetSavedGameName(const char* name) {
  // Longer names are cut to fit, with the terminator kept. The "%s" keeps percent signs in a name
  // from being read as format codes.
  std::snprintf(savedGameName, sizeof(savedGameName), "%s", name != nullptr ? name : "");
}

void CBoatLevel::SetShipIdle(bool idle) {
  // Set before the storm call, which reads it to choose the wind.
  shipIdle_ = idle;
  SetStormIntensity(stormLevel_);
  if (water_ != nullptr) water_->PlayAnimation(idle ? "Idle" : "Move", false);
  ShowShipNode("wake", !idle);
}

void CBoatLevel::ShowShipNode(const char* name, bool visible) {
  CMeshInstance* ship = logic_ != nullptr ? logic_->GetShipMesh() : nullptr;
  CMeshInstance* node = ship != nullptr ? ship->FindInstance(name, false) : nullptr;
  if (node != nullptr) node->SetVisible(visible, true);
}

void CBoatLevel::UpdateShipMotion(float dt) {
  if (water_ != nullptr) water_->UpdateOps(dt);
  // The clock also runs while the ship is idle, so rocking resumes further along the wave and not
  // where it stopped.
  motionClock_ += dt;
  if (shipIdle_) {
    COrientation identity;
    identity.SetIdentity();
    // Levels the sea and sky but leaves motionFrame_ and tilt_ at their last values.
    SetSeaAndSkyFrame(identity);
    return;
  }
  ComputeRockingFrame(motionClock_, stormLevel_, motionFrame_, tilt_);
  SetSeaAndSkyFrame(motionFrame_);
}

void CBoatLevel::SetSeaAndSkyFrame(const COrientation& frame) {
  if (CMeshInstance* sky = GetSkyInstance()) sky->SetLocalMatrix(frame, false);
  if (water_ != nullptr) water_->SetLocalMatrix(frame, false);
}

// ---------------------------------------------------------------- world triggers

bool CBoatLevel::IsSailing() const {
  if (logic_ == nullptr) return false;
  const int32_t state = logic_->GetVoyageState();
  const float portTime = logic_->GetPortAnimationTime();
  return state == kVoyageAtSea || (state == kVoyageApproach && portTime < kApproachSailingUntil) ||
         (state == kVoyageLeavingPort && portTime > kLeavingSailingAfter);
}

bool CBoatLevel::IsOnTopDeck() const {
  return logic_ != nullptr && logic_->GetDeckCount() > 0 &&
         logic_->GetCurrentDeckIndex() == logic_->GetDeckCount() - 1;
}

float CBoatLevel::GetWorldTriggerValue(uint32_t id) {
  // Ids outside the cruise range go to the engine's level even when the ship is not sailing.
  if (id < kFirstWorldTriggerId + 1 || id > kLastBoatWorldTriggerId) return CGameLevel::GetWorldTriggerValue(id);
  if (!IsSailing()) return 0.0f;
  switch (id) {
    case 1001:
      // The sideways tilt is split into two triggers by sign, so at most one of them is above
      // zero: a tilt of -0.02 gives 0 here and 0.02 for 1002.
      return std::max(tilt_.y, 0.0f);
    case 1002:
      return std::max(-tilt_.y, 0.0f);
    case 1003:
      return 1.0f;
    default:
      return IsOnTopDeck() ? 1.0f : 0.0f;
  }
}

// ---------------------------------------------------------------- graph

void CBoatLevel::GetNeighbours(CGraphNode* node, GraphNeighbourList& out) {
  if (node == nullptr) return;
  // The cast is unchecked, so each node passed in must really be a CListedGraphNode.
  for (CGraphNode* neighbour : static_cast<CListedGraphNode*>(node)->NeighbourIds) out.emplace_back(neighbour, 0);
}

// ---------------------------------------------------------------- navigation path

bool CBoatLevel::ReadPathFile(std::string& name, FileBuffer& buffer, uint32_t& size) {
  // The debug key writes terrainpath.bin; when it is there but unreadable the
  // loader reports it and navpath.bin does not stand in for it.
  name = GetDataFolder() + kTerrainPathFile;
  std::error_code error;
  // The error_code form does not throw. A check that fails counts as a missing file and selects
  // navpath.bin.
  if (!std::filesystem::exists(platform::ResolvePath(name), error)) name = GetDataFolder() + kNavPathFile;
  if (!platform::IsConfinedPath(name)) {
    DebugPrintf("CBoatLevel: Navigation path '%s' is outside the game folder\n", name.c_str());
    return false;
  }
  buffer = LoadFile(name.c_str(), &size);
  return buffer != nullptr;
}

// The new path is read in full before the old one is touched, so a missing or corrupt file leaves
// the present path in use.
void CBoatLevel::LoadNavigationPath() {
  std::string name;
  FileBuffer buffer;
  uint32_t size = 0;
  if (!ReadPathFile(name, buffer, size)) return;
  auto path = std::make_unique<C3DPath>();
  if (!path->ReadFromBuffer(reinterpret_cast<const uint8_t*>(buffer.get()), size)) {
    DebugPrintf("CBoatLevel: Navigation path '%s' is truncated or corrupt\n", name.c_str());
    return;
  }
  // The level keeps the path; the octree only files it.
  path->Flags |= kNotOwnedByOctree;
  COctree* octree = GetOctree();
  // The old path must leave the octree before the assignment below deletes it, or the octree would
  // hold a dangling pointer.
  if (navPath_ != nullptr && octree != nullptr) octree->RemoveObject(navPath_.get());
  if (octree != nullptr) octree->SetObjectEnabled(path.get(), false);
  navPath_ = std::move(path);
  DebugPrintf("LevelLoader: Loading Navigation Path from: %s\n", name.c_str());
}
