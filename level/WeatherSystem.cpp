/*
 * Drives wind and precipitation at the camera from zones placed in level meshes. An animated wind
 * mesh supplies the wind through two of its nodes, and its text names the precipitation types.
 * Zones refer to those types by index and to that mesh's sequences by pointer, so the wind mesh
 * must be loaded before CreateWeatherZones runs. Each update samples the wind, sorts the zones
 * around the camera, blends their precipitation and then picks the wind sequence.
 */
#include "level/WeatherSystem.h"

#include <cstdio>
#include <string>

#include "framework/ByteReader.h"
#include "framework/Camera.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/KeyValueReader.h"
#include "framework/ResourceRegistry.h"
#include "framework/TextTokenizer.h"
#include "mesh/AnimSequence.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"

namespace {

CPrecipitationFactory* g_precipitationFactory = nullptr;

// Points halfway between the x and y axes, level in z; 0.707 is close to the square root of one
// half, so the length is nearly 1.
const TVector kWindDirection(0.707f, 0.707f, 0.0f);

}  // namespace

// The factory is borrowed, not owned. The weather system's constructor already loads the types
// through it, so it must be installed before that for them to be made.
void InstallPrecipitationFactory(CPrecipitationFactory* factory) { g_precipitationFactory = factory; }
CPrecipitationFactory* GetPrecipitationFactory() { return g_precipitationFactory; }

// ---------------------------------------------------------------- zones

bool CWeatherZone::Contains(const TVector& p) const {
  // The faces count as inside, so a point where two boxes touch lies in both zones.
  return p.x >= Bounds.min.x && p.x <= Bounds.max.x && p.y >= Bounds.min.y && p.y <= Bounds.max.y &&
         p.z >= Bounds.min.z && p.z <= Bounds.max.z;
}

float CWeatherZone::BlendWeight(const TVector& point) const {
  if (inverseBlendDistance <= 0.0f) return 1.0f;
  // The weight rises from 0 at the nearest face to 1 at the blend distance: with a distance of 10
  // the inverse is 0.1, so 4 units in gives 0.4 and 25 units in is clamped to 1.
  const float w = Bounds.DistanceToNearestFace(point) * inverseBlendDistance;
  return w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w);
}

// ---------------------------------------------------------------- channels

void WindChannel::Reset() {
  node = nullptr;
  // The frame and strength keep their old values, but with a zero weight the channel adds nothing
  // to the wind.
  weight = 0.0f;
}

void WindChannel::Update() {
  if (node == nullptr) return;
  weight = node->GetAlpha();
  frame = node->GetWorld();
  const MeshData* mesh = node->GetMesh();
  // Must come before Orthonormalize, which brings the axis to unit length and so loses the scale.
  // An axis of length 2 and a mesh radius of 3 give a strength of 6.
  strength = frame.GetAxis(0).Length() * (mesh ? mesh->GetRadius() : 0.0f);
  reciprocalStrength = strength > 0.0f ? 1.0f / strength : 0.0f;
  frame.Orthonormalize();
}

// ---------------------------------------------------------------- system

CWeatherSystem::CWeatherSystem() { LoadWindMesh(kWindMeshPath, kWindDirection); }

CWeatherSystem::~CWeatherSystem() = default;

void CWeatherSystem::LoadWindMesh(const char* path, const TVector& direction) {
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world ? world->GetResourceRegistry() : nullptr;
  MeshData* mesh = nullptr;
  if (path != nullptr && registry != nullptr) {
    const ResourceHandle handle = registry->GetIndex(path);
    // The type is checked because the cast below it is unchecked. Whatever lookup fails, the mesh
    // stays null and the call after this still drops the old wind.
    if (handle >= 0 && registry->GetType(handle) == kResourceMesh) mesh = static_cast<MeshData*>(registry->GetObject(handle));
  }
  LoadWindMesh(mesh, direction);
}

void CWeatherSystem::LoadWindMesh(MeshData* mesh, const TVector& direction) {
  // The channels still point into the old instance at this moment, so the loop at the end resets
  // both of them even when no new mesh is given.
  windMesh_.reset();
  precipitation_.clear();
  if (mesh != nullptr) {
    COrientation frame;
    frame.SetIdentity();
    frame.TurnTowards(direction, true);
    windMesh_ = std::make_unique<CMeshInstance>();
    windMesh_->Init(mesh, &frame, nullptr);
    windMesh_->PushMarker(1, true, -1);
    const int32_t textNode = mesh->FindTextNode("NumPrecipTypes");
    if (textNode >= 0) LoadPrecipitationTypes(mesh->GetNodeText(static_cast<uint32_t>(textNode)));
  }
  for (int k = 0; k < 2; ++k) {
    // Runs before the test for a mesh, so that no channel keeps a node of the instance just
    // released.
    channels_[k].Reset();
    if (!windMesh_) continue;
    char name[16];
    std::snprintf(name, sizeof name, "wave%d", k);
    channels_[k].node = windMesh_->FindInstance(name, true);
  }
}

void CWeatherSystem::LoadPrecipitationTypes(const char* text) {
  precipitation_.clear();
  if (text == nullptr) return;
  const float wanted = GetFloat(text, "NumPrecipTypes");
  // Limits are tested before the cast, so no out-of-range float is converted: 2.7 gives 2, a huge
  // number gives the maximum, and negative numbers or NaN give 0.
  const uint32_t count = wanted >= static_cast<float>(kMaxPrecipitationTypes) ? kMaxPrecipitationTypes
                         : wanted > 0.0f                                      ? static_cast<uint32_t>(wanted)
                                                                              : 0;
  for (uint32_t i = 0; i < count && g_precipitationFactory != nullptr; ++i) {
    char key[24];
    std::snprintf(key, sizeof key, "Precip%u", i);
    const char* name = GetString(text, key);
    // A missing key is skipped rather than ending the list, so list positions can differ from key
    // numbers: with just Precip0 and Precip2 given, and both created, they take positions 0 and 1.
    // Zones therefore look types up by name.
    if (name == nullptr) continue;
    const std::string definition = name;  // the getter's buffer is shared
    if (auto system = g_precipitationFactory->Create(definition.c_str())) precipitation_.push_back(std::move(system));
  }
}

WindChannel* CWeatherSystem::GetWindChannel(int index) {
  return index == 0 || index == 1 ? &channels_[index] : nullptr;
}

// ---------------------------------------------------------------- zones

void CWeatherSystem::CreateWeatherZones(CMeshInstance& instance) {
  const MeshData* mesh = instance.GetMesh();
  if (mesh == nullptr) return;
  std::vector<uint32_t> nodes;
  // The text search merely collects candidates; ReadWeatherZone rejects nodes of another type or
  // without a box. Zones are appended, so several meshes can each add theirs.
  mesh->FindNodesByText("weatherzone", nodes);
  for (uint32_t node : nodes) {
    auto zone = std::make_unique<CWeatherZone>();
    if (ReadWeatherZone(*zone, instance, node)) zones_.push_back(std::move(zone));
  }
}

int32_t CWeatherSystem::FindPrecipitationType(const char* name) const {
  for (size_t i = 0; i < precipitation_.size(); ++i) {
    if (EqualsNoCase(precipitation_[i]->GetDefinitionName(), name)) return static_cast<int32_t>(i);
  }
  // The message lists the defined names so that a misspelt one can be spotted. The name must not
  // be null, as it is appended as it stands.
  std::string message = "Warning - PrecipType: ";
  message += name;
  message += " not found!\nDefined Types Are: ";
  for (size_t i = 0; i < precipitation_.size(); ++i) {
    if (i != 0) message += ", ";
    message += precipitation_[i]->GetDefinitionName();
  }
  DebugPrintf("%s\n", message.c_str());
  return -1;
}

bool CWeatherSystem::ReadWeatherZone(CWeatherZone& zone, CMeshInstance& instance, uint32_t nodeIndex) {
  const MeshData* mesh = instance.GetMesh();
  const MeshNode* node = mesh ? mesh->GetNode(nodeIndex) : nullptr;
  // The refusals come before anything is written to the zone, so a false result leaves it
  // untouched.
  if (node == nullptr || node->type != kWeatherZoneNodeType) return false;
  ByteReader reader(node->Data(), node->DataSize());
  TBox local;
  // Braces: the three reads run in order, x first (call arguments need not).
  local.min = TVector{reader.F32(), reader.F32(), reader.F32()};
  local.max = TVector{reader.F32(), reader.F32(), reader.F32()};
  if (!reader.Ok()) {
    DebugPrintf("CWeatherSystem: weather zone node %u has no box\n", nodeIndex);
    return false;
  }
  COrientation frame;
  // The box is taken to world space once, here; the zone does not follow the instance if it moves
  // later.
  instance.GetNodeWorldMatrix(nodeIndex, frame);
  TBox box;
  local.Transformed(frame, box);
  zone.SetBounds(box);

  const char* found = mesh->GetNodeText(nodeIndex);
  const char* text = found ? found : "";
  const float blend = GetFloat(text, "blend_dist");
  // A missing or non-positive distance is stored as 0, which BlendWeight takes as full weight
  // everywhere in the zone.
  zone.inverseBlendDistance = blend > 0.0f ? 1.0f / blend : 0.0f;
  zone.intensity = GetFloat(text, "intensity");
  zone.priority = GetFloat(text, "priority");
  if (const char* precip = GetString(text, "precip")) {
    const std::string name = precip;
    zone.precipitationType = FindPrecipitationType(name.c_str());
  }
  const char* wind = GetString(text, "wind");
  const AnimSequenceTable* sequences = windMesh_ ? windMesh_->GetSequenceTable() : nullptr;
  // Without a wind mesh the key is ignored silently; the warning is kept for a mesh that lacks the
  // sequence.
  if (wind != nullptr && windMesh_) {
    const std::string name = wind;
    zone.windSequence = sequences ? sequences->Find(name.c_str()) : nullptr;
    if (zone.windSequence == nullptr) DebugPrintf("Warning: Wind Sequence %s not found!\n", name.c_str());
  }
  return true;
}

// ---------------------------------------------------------------- per tick

void CWeatherSystem::Update(float dt) {
  CGameWorld* world = GetGameWorld();
  const TCamera* camera = world ? world->GetCurrentCamera() : nullptr;
  Update(dt, camera ? camera->frame.position : TVector());
}

void CWeatherSystem::Update(float dt, const TVector& cameraPosition) {
  // Wind is sampled before the zones choose a sequence, so a sequence started at the end of this
  // update first shows in the wind of the next one.
  UpdateWind(dt);
  const std::vector<CWeatherZone*> active = ActiveZones(cameraPosition);
  BlendPrecipitation(active, cameraPosition, dt);
  FollowZoneWind(active);
}

void CWeatherSystem::UpdateWind(float dt) {
  // The animation advances first, so the channels read this tick's pose.
  if (windMesh_) windMesh_->UpdateOps(dt);
  wind_ = TVector();
  for (WindChannel& channel : channels_) {
    channel.Update();
    // The axis has unit length once its channel has updated, so the weight alone sets its share:
    // two parallel channels weighing 0.5 and 0.25 give a speed of about 0.75.
    wind_.Add(channel.frame.GetAxis(0) * channel.weight);
  }
  // Measured before scaling, so windSpeed_ stays independent of windScale_; with a scale of 2, a
  // speed of 0.75 is kept beside a scaled 1.5.
  windSpeed_ = wind_.FastLength();
  wind_ = wind_ * windScale_;
  scaledWindSpeed_ = windSpeed_ * windScale_;
}

std::vector<CWeatherZone*> CWeatherSystem::ActiveZones(const TVector& point) const {
  std::vector<CWeatherZone*> active;
  for (const auto& zone : zones_) {
    if (!zone->Contains(point)) continue;
    // Inserts in descending priority and walks past equals, so ties keep the order in which the
    // zones were added: priorities 1, 5, 5 come out as 5, 5, 1.
    auto at = active.begin();
    while (at != active.end() && (*at)->priority >= zone->priority) ++at;
    active.insert(at, zone.get());
  }
  return active;
}

void CWeatherSystem::BlendPrecipitation(const std::vector<CWeatherZone*>& active, const TVector& cameraPosition,
                                        float dt) {
  for (auto& system : precipitation_) {
    // Blending starts from nothing each tick, so a type that no active zone uses stops emitting
    // but is still updated below.
    system->SetEmitScalar(0.0f);
    system->SetPosition(cameraPosition);
  }
  for (const CWeatherZone* zone : active) {
    // A type that was not found is stored as -1, and the upper test keeps an index from reaching
    // past the current list.
    if (zone->precipitationType < 0 || static_cast<size_t>(zone->precipitationType) >= precipitation_.size()) continue;
    CPrecipitationSystem& system = *precipitation_[static_cast<size_t>(zone->precipitationType)];
    const float scalar = system.GetEmitScalar();
    // Each zone pulls the scalar towards its own intensity, so zones later in the list, with lower
    // priority values, act last. Intensity 0.8 at full weight followed by 0.2 at weight 0.5 goes
    // 0, 0.8, 0.5.
    system.SetEmitScalar(scalar + (zone->intensity - scalar) * zone->BlendWeight(cameraPosition));
  }
  for (auto& system : precipitation_) system->Update(dt);
}

void CWeatherSystem::FollowZoneWind(const std::vector<CWeatherZone*>& active) {
  if (!windMesh_) return;
  const AnimSequence* chosen = nullptr;
  for (const CWeatherZone* zone : active) {
    // The last zone that names a sequence wins, matching the order of the precipitation blend.
    // When none does, the current sequence keeps playing.
    if (zone->windSequence != nullptr) chosen = zone->windSequence;
  }
  // Without the comparison the sequence would be started anew on every tick the camera stays in
  // the zone.
  if (chosen != nullptr && windMesh_->OperandStack().GetCurrentSequence() != chosen) {
    PlayWindSequence(chosen->name, kZoneWindTransition);
  }
}

void CWeatherSystem::PlayWindSequence(const char* name, float transition) {
  const AnimSequenceTable* sequences = windMesh_ ? windMesh_->GetSequenceTable() : nullptr;
  const AnimSequence* sequence = sequences ? sequences->Find(name) : nullptr;
  // An unknown name, or no wind mesh, leaves the playing sequence as it is.
  if (sequence != nullptr) windMesh_->PlayKeySequence(sequence, 0.0f, transition, true, 1.0f);
}

void CWeatherSystem::Render(CRenderContext& context) {
  for (auto& system : precipitation_) system->Render(context);
}
