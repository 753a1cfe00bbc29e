/*
 * Builds a level from its settings text, keeps its objects, cameras and octree, and takes them
 * apart in a fixed order. Init stores the text first because the later steps read it, then loads
 * the terrain; if that fails, the rest is skipped. Local objects live in an id table or in one of
 * two lists. Those that are bounded are also filed in the octree, so they have to leave it before
 * they are freed. Update runs the table and the ticking list after the triggers and before the
 * weather.
 */
#include "level/GameLevel.h"

#include <cstring>
#include <optional>
#include <string>

#include "framework/DecimalText.h"
#include "framework/FileUtils.h"
#include "framework/GameObjectFactory.h"
#include "framework/GameWorld.h"
#include "framework/KeyValueReader.h"
#include "framework/ObjectMessage.h"
#include "framework/ResourceRegistry.h"
#include "framework/Settings.h"
#include "level/CutScene.h"
#include "level/GenericCam.h"
#include "level/LevelActorServices.h"
#include "level/EnumParamDef.h"
#include "level/LevelParamRecord.h"
#include "level/ParamManager.h"
#include "level/LevelSettings.h"
#include "level/ObjectiveController.h"
#include "level/WeatherSystem.h"
#include "mesh/MeshInstance.h"
#include "render/RasterizerInterface.h"
#include "render/TextureCache.h"
#include "scene/ReflectionManager.h"
#include "scene/RenderContext.h"
#include "scene/lighting/DynamicLightMapManager.h"
#include "scene/shadows/ShadowManager.h"
#include "scene/FogState.h"
#include "scene/lighting/LightManager.h"
#include "spatial/Octree.h"
#include "spatial/VisibilityNetwork.h"

namespace {

constexpr float kDefaultCameraAspect = 1.3333334f;
constexpr float kDefaultCameraFieldOfView = 1.134464f;
constexpr float kDefaultCameraDamping = 0.95f;
constexpr uint8_t kDestroyMessageType = 8;
constexpr float kShadowDistance = 16.0f;
constexpr uint32_t kReflectionMapCount = 8;

XrefSwitches g_xrefSwitches;

// Set from outside through InstallLevelActorFactory and not freed here. While it is null, no
// character is loaded and the destructor has no item definitions to delete.
CLevelActorFactory* g_actorFactory = nullptr;

// The camera shown while the level has none (or an index out of range).
CObserverCam& DefaultObserverCamera() {
  // Built on first use and shared by all levels of the program, so a change to its pose or view
  // outlasts the level that made it.
  static CObserverCam camera;
  return camera;
}

CBoundedObject* AsBounded(CGameObject& object) { return dynamic_cast<CBoundedObject*>(&object); }

CRenderContext* WorldRenderContext() {
  CGameWorld* world = GetGameWorld();
  // Null without a world, or when the world's context is of another class; the code here that
  // dereferences the result tests it first.
  return world ? dynamic_cast<CRenderContext*>(world->GetRenderContext()) : nullptr;
}

CTexture* GlowTexture() {
  CGameWorld* world = GetGameWorld();
  CResourceRegistry* registry = world ? world->GetResourceRegistry() : nullptr;
  // The cast is not checked at run time: the object registered under this path has to be a
  // CTexture.
  return registry ? static_cast<CTexture*>(registry->GetObjectByPath("data/textures/glow.tga")) : nullptr;
}

CRasterizerInterface* LevelRasterizer() {
  CRenderContext* context = WorldRenderContext();
  return context ? context->defaultRasterizer : nullptr;
}

// The textures made from fonts were released with the device's others.
void RebuildFontTextures() {
  CGameWorld* world = GetGameWorld();
  if (FontRegistryService* fonts = world ? world->GetFontRegistry() : nullptr) fonts->RebuildAll();
}

// One opaque black frame while the level loads.
void ShowBlackFrame(CRasterizerInterface& rasterizer) {
  rasterizer.BeginFrame();
  rasterizer.Clear(true, true, 0xFF000000u);
  rasterizer.EndFrame();
  rasterizer.Present();
}

}  // namespace

XrefSwitches& GetXrefSwitches() { return g_xrefSwitches; }

void InstallLevelActorFactory(CLevelActorFactory* factory) { g_actorFactory = factory; }
CLevelActorFactory* GetLevelActorFactory() { return g_actorFactory; }

void RegisterGameLevelType() {
  RegisterGameObjectType(kObjectTypeLevel, [] { return std::make_unique<CGameLevel>(); });
}

// ---------------------------------------------------------------- life cycle

CGameLevel::CGameLevel()
    : octree_(std::make_unique<COctree>()),
      shadows_(std::make_unique<CShadowManager>()),
      reflections_(std::make_unique<CReflectionManager>()),
      weather_(std::make_unique<CWeatherSystem>()),
      dynamicLightMaps_(std::make_unique<CDynamicLightMapManager>()),
      triggers_(this) {
  // The inherited pointer is about to be replaced by a manager bound to this level's octree, so
  // the one it holds is freed first. It stays a plain pointer, which the destructor deletes by
  // hand.
  delete lightManager;
  lightManager = new CLightManager(octree_.get());
  // This pointer and the three below only mirror the unique_ptr members. They own nothing, and the
  // destructor sets them to null.
  spatialIndex = octree_.get();
  shadowManager = shadows_.get();
  reflectionManager = reflections_.get();
  weatherSystem = weather_.get();
  if (CAttachParticleFactory* particles = GetAttachParticleFactory()) particleEffects_ = particles->CreateLevelEffects();
  reflections_->Init(WorldRenderContext(), octree_.get(), GlowTexture());
  SetReplicationFlags(false, false, false, false, false, false, false);
}

void CGameLevel::DeleteObjects(std::list<std::unique_ptr<CGameObject>>& objects) {
  // The object must still be alive here, since the removal reads its type and flags. A pointer
  // left in the tree would turn up again in the destructor's final sweep, after the object was
  // freed.
  for (auto& object : objects) ForgetBoundedObject(*object);
  objects.clear();
}

CGameLevel::~CGameLevel() {
  // The casters' layers lie on instances and in the octree: they go first.
  shadows_->DestroyCasters();
  // The two lists and the table are emptied while octree_ still exists, because
  // ForgetBoundedObject skips the removal without it.
  DeleteObjects(ticking_);
  DeleteObjects(resting_);
  for (auto& entry : table_) ForgetBoundedObject(*entry.second);
  table_.clear();
  // The network takes its regions out of the octree itself.
  visibility_.reset();
  // Paths, splines, glows and the like live only in the octree.
  BoundedObjectList left;
  // The pointers are gathered before the tree goes, and the objects are deleted only afterwards,
  // so the tree is not left holding objects freed by this sweep.
  octree_->CollectAll(&left, 0);
  octree_.reset();
  for (CBoundedObject* object : left) {
    if ((object->Flags & kNotOwnedByOctree) == 0) delete object;
  }
  triggers_.ClearTriggers();
  terrain_.clear();
  sky_.reset();
  cameras_.clear();
  weatherSystem = nullptr;
  shadowManager = nullptr;
  reflectionManager = nullptr;
  weather_.reset();
  if (g_actorFactory != nullptr) g_actorFactory->DeleteItemDefinitions();
  CRenderContext* context = WorldRenderContext();
  // Only this level's own entry is withdrawn; if another environment has been set in the meantime,
  // it stays.
  if (context != nullptr && context->GetEnvironment() == this) context->SetEnvironment(nullptr);
  objective_.reset();
  lightManager->Clear();
  delete lightManager;
  lightManager = nullptr;
  spatialIndex = nullptr;
}

// ---------------------------------------------------------------- loading

void CGameLevel::Init(const char* text, uint32_t argument) {
  (void)argument;
  CreateWorldTriggers();
  if (CRenderContext* context = WorldRenderContext()) context->SetEnvironment(this);
  // The steps below read the text through Settings(), so it has to be stored before
  // LevelDataFolder and the rest run. A null text counts as an empty one.
  settings_ = text ? text : "";
  dataFolder_ = LevelDataFolder(Settings());
  if (CRasterizerInterface* rasterizer = LevelRasterizer()) {
    rasterizer->ReleaseCustomTextures();
    ConfigureTextureCache();
    RebuildFontTextures();
    ShowBlackFrame(*rasterizer);
  }
  const bool loadScreen = ShowLoadScreen();
  if (loadScreen) UpdateLoadScreen(0);
  ReadRenderSettings();
  // On failure Init reports through loadFailed_ alone. Lights, characters, cameras and the trigger
  // file are then not loaded, while the world triggers made above remain.
  if (!LoadTerrain()) {
    loadFailed_ = true;
    return;
  }
  AddLights();
  ApplyFogPreset();
  if (loadScreen) UpdateLoadScreen(1);
  LoadCharacters();
  LoadCutScenes();
  LoadSky();
  AddDefaultObserverCamera();
  CreateLevelFeatures();
  CreateSpawnObjects();
  if (loadScreen) UpdateLoadScreen(2);
  SetUpShadowsAndReflections();
  if (loadScreen) UpdateLoadScreen(3);
  if (const char* controller = GetString(Settings(), "ObjectiveController")) {
    // The name is copied, so an override of CreateObjectiveController does not depend on how long
    // GetString's result stays valid.
    const std::string name = controller;
    CreateObjectiveController(name.c_str());
  }
  LoadTriggers();
  LoadScripts();
  LoadLevelParamRecords(*this);
}

void CGameLevel::ReadRenderSettings() {
  const char* text = Settings();
  if (CSettings* settings = GetSettings()) settings->Display().forceHardAlpha = GetBool(text, "ForceHardAlpha") ? 1 : 0;
  if (CRasterizerInterface* rasterizer = LevelRasterizer()) {
    // The key is worded as a switch-off, so it is inverted: true in the text turns the sorting
    // off.
    rasterizer->meshFaceAlphaSort = !GetBool(text, "DisableMeshFaceAlphaSort");
  }
  // A level without the key goes back to a scale of 1, 1, 1, whereas the xref switches below are
  // written only when their key is present.
  lightManager->lightScale =
      HasKey(text, "LightMultiplier") ? GetVector(text, "LightMultiplier") : TVector(1.0f, 1.0f, 1.0f);
  XrefSwitches& xrefs = GetXrefSwitches();
  if (HasKey(text, "LoadXRefs")) xrefs.load = GetBool(text, "LoadXRefs");
  if (HasKey(text, "LoadTerrainXRefs")) xrefs.load = GetBool(text, "LoadTerrainXRefs");
  if (HasKey(text, "EnableXRefCastShadows")) xrefs.castShadows = GetBool(text, "EnableXRefCastShadows");
  if (HasKey(text, "EnableXRefRecShadows")) xrefs.receiveShadows = GetBool(text, "EnableXRefRecShadows");
  renderSkyFirst_ = GetBool(text, "RenderSkydomeFirst");
}

bool CGameLevel::RasterizerIsSteady() {
  CRasterizerInterface* rasterizer = LevelRasterizer();
  // With no rasterizer there is no status word to wait for, so that case counts as steady.
  return rasterizer == nullptr || rasterizer->GetStatusWord() == 0;
}

void CGameLevel::ConfigureTextureCache() {
  CFixedTextureCache* cache = GetTextureCache();
  const CSettings* settings = GetSettings();
  if (cache == nullptr || !RasterizerIsSteady()) return;
  cache->SetCacheLimits(kTextureCacheMinimum, kTextureCacheMaximum,
                        TextureCacheRatios(settings ? settings->Display().textureDetail : 1.0f));
}

// The scene's shadow and reflection managers are created with the level once
// they exist; they take ShadowCasterCounts(ShadowDetail(settings)).
void CGameLevel::SetUpShadowsAndReflections() {
  const CSettings* settings = GetSettings();
  // Without settings the detail is 0.0 and no reflection textures are made; CreateCasters still
  // runs, with the counts that this detail gives.
  const std::array<uint32_t, kShadowLayerCount> counts = ShadowCasterCounts(settings ? ShadowDetail(*settings) : 0.0f);
  shadows_->CreateCasters(WorldRenderContext(), octree_.get(), std::vector<uint32_t>(counts.begin(), counts.end()),
                          kShadowDistance);
  if (settings != nullptr && (settings->Display().featureFlags & kFeatureReflections) != 0) {
    reflections_->CreateMapTextures(kReflectionMapCount);
  }
}

void CGameLevel::RefreshReflectionMaps() {
  reflections_->Update(false);
  reflections_->InvalidateMaps();
  if (CFixedTextureCache* cache = GetTextureCache()) cache->PurgeUnused();
  reflections_->Update(false);
}

void CGameLevel::CreateObjectiveController(const char* name) { (void)name; }

void CGameLevel::CreateWorldTriggers() {
  // The range includes its last id: the base class returns 1000 and gets one trigger, while an
  // override returning 1002 gets 1000, 1001 and 1002. The call comes from Init because a
  // constructor would not reach a derived level's override.
  for (uint32_t id = kFirstWorldTriggerId; id <= GetLastWorldTriggerId(); ++id) triggers_.AddWorldTrigger(id);
}

float CGameLevel::GetWorldTriggerValue(uint32_t id) {
  // In this class only id 1000 has a value, the wind speed; other ids read 0 unless a derived
  // level overrides the method.
  return id == kFirstWorldTriggerId && weather_ ? weather_->GetWindSpeed() : 0.0f;
}

void CGameLevel::LoadCharacters() {
  characterNames_.clear();
  if (g_actorFactory != nullptr) g_actorFactory->ClearCreatureDefinitions();
  for (const std::string& word : SplitBlockWords(Settings(), "Characters")) {
    // Only names whose definition loads are kept, so an index counts loaded characters, not words
    // in the block. If the second of three words fails, the third one gets index 1.
    if (g_actorFactory != nullptr && g_actorFactory->LoadCreatureDefinition(word.c_str())) {
      characterNames_.push_back(word);
    }
  }
  // A "Characters" value is an index into the level's characters.
  const CParamManager* manager = GetWorldParamManager();
  if (auto* kind = dynamic_cast<CEnumParamDef*>(manager != nullptr ? manager->FindParamType("Characters") : nullptr)) {
    // The names replace those of the level before, so an index stored earlier may now mean another
    // character or, past the end, read "INVALID".
    kind->Names = characterNames_;
  }
}

void CGameLevel::LoadCutScenes() {
  const std::vector<std::string> words = SplitBlockWords(Settings(), "CutScenes");
  CGameWorld* world = GetGameWorld();
  // The block is read in threes: scene name, trigger id, freeze flag. An incomplete group at the
  // end is dropped, so seven words give two scenes.
  for (size_t i = 0; i + 3 <= words.size(); i += 3) {
    const std::string& name = words[i];
    const uint32_t trigger = static_cast<uint32_t>(DecimalToInt(words[i + 1].c_str()));
    const uint8_t freeze = DecimalToInt(words[i + 2].c_str()) != 0 ? 1 : 0;
    std::unique_ptr<CGameObject> scene = std::make_unique<CCutScene>(name.c_str(), trigger, freeze, 1);
    if (world != nullptr) world->AddObject(scene);
    DebugPrintf("Adding cut scene \"%s\"\n", name.c_str());
  }
}

void CGameLevel::AddDefaultObserverCamera() {
  if (!GetBool(Settings(), "AddDefaultObserverCamera")) return;
  auto camera = std::make_unique<CObserverCam>();
  COrientation frame;
  frame.SetIdentity();
  const TBox& root = octree_->Root ? octree_->Root->Box : worldBounds_;
  // The camera starts in the middle of the root box, which is why this step follows LoadTerrain.
  // Corners (0, 0, 0) and (200, 100, 400) put it at (100, 50, 200). Without a root node the
  // level's own bounds serve instead.
  frame.position = (root.min + root.max) * 0.5f;
  camera->SetPose(frame, 0, kDefaultCameraDamping, 0);
  camera->view.SetAspect(kDefaultCameraAspect);
  camera->SetFieldOfView(kDefaultCameraFieldOfView);
  // AddCamera takes ownership of the bare pointer, hence release(); cameras_ frees it later.
  AddCamera(camera.release());
}

void CGameLevel::LoadTriggers() {
  // The path is derived from fileName_, so SetFileName has to be called before Init. Having no
  // path or no file is not an error: the level simply gets no triggers from a file.
  const std::optional<std::string> path = TriggerFilePath(fileName_);
  if (!path) return;
  uint32_t size = 0;
  FileBuffer data = LoadFile(path->c_str(), &size);
  if (!data) return;
  triggers_.LoadTriggerFile(reinterpret_cast<const uint8_t*>(data.get()), size);
}

// Script records are only read for an AI manager, which this program never makes.
void CGameLevel::LoadScripts() {}

// ---------------------------------------------------------------- local objects

void CGameLevel::FileBoundedObject(CGameObject& object) {
  // A hidden object is passed to the octree as disabled; an object that is not bounded is left
  // alone.
  if (CBoundedObject* bounded = AsBounded(object)) octree_->SetObjectEnabled(bounded, (bounded->Flags & bounded_flags::kHidden) == 0);
}

void CGameLevel::ForgetBoundedObject(CGameObject& object) {
  CBoundedObject* bounded = AsBounded(object);
  if (bounded != nullptr && octree_ && (bounded->Flags & bounded_flags::kFiled) != 0) octree_->RemoveObject(bounded);
}

void CGameLevel::AddLocalObject(std::unique_ptr<CGameObject> object) {
  if (!object) return;
  // The reference is taken before the pointer is moved into a container, since object is empty
  // from then on.
  CGameObject& added = *object;
  if (added.HasFlags(kObjectNetworked)) {
    const uint32_t id = added.GetId();
    // An id can stand in the table only once. The object already there stays, and the new one is
    // freed when this method returns.
    if (table_.count(id) != 0) {
      DebugPrintf("CGameLevel: object ID %u is already a local object, %s not added\n", id, added.GetName());
      return;
    }
    table_.emplace(id, std::move(object));
    FileBoundedObject(added);
    return;
  }
  (added.HasFlags(kObjectLocalSwitch) ? ticking_ : resting_).push_back(std::move(object));
  FileBoundedObject(added);
  added.OnAdded(true);
}

CGameObject* CGameLevel::FindLocalObject(uint32_t id) {
  auto found = table_.find(id);
  return found == table_.end() ? nullptr : found->second.get();
}

bool CGameLevel::RemoveLocalObject(uint32_t id) {
  auto found = table_.find(id);
  if (found == table_.end()) return false;
  // The object outlives its table entry until the method returns. It can therefore still be taken
  // out of the octree, and a lookup of its id from its destructor finds nothing.
  std::unique_ptr<CGameObject> object = std::move(found->second);
  table_.erase(found);
  ForgetBoundedObject(*object);
  return true;
}

void CGameLevel::CollectLocalObjects(std::vector<CGameObject*>& out) {
  // Appends to what the vector already holds, in the table's unspecified order. Objects in
  // ticking_ and resting_ are not included.
  for (auto& entry : table_) out.push_back(entry.second.get());
}

bool CGameLevel::IsRegionOccupied(const TBox& box, uint32_t flagMask) {
  BoundedObjectList found;
  octree_->QueryRegion(box, &found, 0, 0);
  for (CBoundedObject* bounded : found) {
    // A bounded object need not be a game object; one that is not casts to null and does not count
    // as occupying the region.
    auto* object = dynamic_cast<CGameObject*>(bounded);
    if (object != nullptr && object->HasFlags(flagMask)) return true;
  }
  return false;
}

// ---------------------------------------------------------------- cameras

int32_t CGameLevel::AddCamera(CGenericCam* camera) {
  cameras_.emplace_back(camera);
  return static_cast<int32_t>(cameras_.size()) - 1;
}

void CGameLevel::SetCurrentCamera(int32_t index) {
  // The index is stored even when no camera has it. The context then keeps the view it had, and
  // GetCurrentGenericCamera falls back to the default observer.
  currentCamera_ = index;
  CRenderContext* context = WorldRenderContext();
  CGenericCam* camera = GetCamera(index);
  if (context != nullptr && camera != nullptr) *context->currentCamera = camera->view;
}

CGenericCam* CGameLevel::GetCamera(int32_t index) const {
  return index >= 0 && static_cast<size_t>(index) < cameras_.size() ? cameras_[static_cast<size_t>(index)].get()
                                                                     : nullptr;
}

CGenericCam* CGameLevel::GetCurrentGenericCamera() const {
  CGenericCam* camera = GetCamera(currentCamera_);
  return camera ? camera : &DefaultObserverCamera();
}

LevelParamValues* CGameLevel::GetParamValues() {
  if (paramValues_ == nullptr) {
    // Without a manager nothing is stored, so a later call tries again.
    if (const CParamManager* manager = GetWorldParamManager()) paramValues_ = LevelParamValues::Create(*manager);
  }
  return paramValues_.get();
}

const TCamera* CGameLevel::GetCurrentCamera() const { return &GetCurrentGenericCamera()->view; }

CGameObject* CGameLevel::GetCameraObject() { return GetCurrentGenericCamera(); }

void CGameLevel::SelectCamera(CGenericCam* camera) {
  for (size_t i = 0; i < cameras_.size(); ++i) {
    // A camera that this level does not hold leaves the current one unchanged.
    if (cameras_[i].get() == camera) {
      SetCurrentCamera(static_cast<int32_t>(i));
      return;
    }
  }
}

void CGameLevel::NextCamera() {
  const int32_t count = static_cast<int32_t>(cameras_.size());
  if (count == 0) return;
  const int32_t start = currentCamera_;
  for (int32_t tried = 0; tried < count; ++tried) {
    // Wraps past the last camera and skips those that are not selectable: with three cameras,
    // starting at 0 and with 1 not selectable, it stops at 2. From the initial -1 the first one
    // tried is 0. A full circle back to the start ends the search. Only the index changes here;
    // the view is not copied to the context as in SetCurrentCamera.
    currentCamera_ = (currentCamera_ + 1) % count;
    if (currentCamera_ == start || cameras_[static_cast<size_t>(currentCamera_)]->selectable) return;
  }
}

void CGameLevel::PreviousCamera() {
  const int32_t count = static_cast<int32_t>(cameras_.size());
  if (count == 0) return;
  const int32_t start = currentCamera_;
  for (int32_t tried = 0; tried < count; ++tried) {
    // Both 0 and the initial -1 step back to the last camera, so with three cameras the first one
    // tried is 2.
    currentCamera_ = currentCamera_ <= 0 ? count - 1 : currentCamera_ - 1;
    if (currentCamera_ == start || cameras_[static_cast<size_t>(currentCamera_)]->selectable) return;
  }
}

// ---------------------------------------------------------------- per tick

void CGameLevel::Update(float dt) {
  // Triggers run first and so see the objects as they stood before this tick's updates. The
  // objects in resting_ are not visited at all.
  triggers_.Update(dt);
  if (objective_) objective_->Tick(dt);
  UpdateTable(dt);
  UpdateTicking(dt);
  if (particleEffects_) particleEffects_->PollDebugKeys();
  if (sky_) sky_->UpdateOps(dt);
  for (auto& instance : terrain_) instance->UpdateOps(dt);
  weather_->Update(dt);
  if (particleEffects_) particleEffects_->Update(dt);
}

CContactEffects* CGameLevel::GetContactEffects() {
  return particleEffects_ ? particleEffects_->GetContactEffects() : nullptr;
}

void CGameLevel::UpdateTable(float dt) {
  CGameWorld* world = GetGameWorld();
  // Objects may add or remove others while they update, so the walk goes by id.
  std::vector<uint32_t> ids;
  ids.reserve(table_.size());
  // The ids are a snapshot. An object added during the walk gets its first update in the next
  // tick, and one removed in the meantime is no longer found and is skipped.
  for (const auto& entry : table_) ids.push_back(entry.first);
  for (uint32_t id : ids) {
    CGameObject* object = FindLocalObject(id);
    if (object == nullptr) continue;
    if (!object->IsMarkedForDestroy()) {
      object->Update(dt);
      continue;
    }
    // Only the host tells the other peers, and only about objects flagged for it. This comes
    // before the removal because the object's name is still needed for the log line.
    if (world != nullptr && (world->GetNetworkMode() & kNetworkHost) != 0 && object->HasFlags(kObjectAnnounceDestroy)) {
      world->SendMessage(kSendRemotePeers, HeaderOnlyMessage(id, kDestroyMessageType), true, false);
      DebugPrintf("GameWorld: Destroy Message Sent for Object ID=%d, %s\n", static_cast<int>(id), object->GetName());
    }
    // While this level is the current one, the removal goes through the world; otherwise only this
    // level's own table is changed.
    if (world != nullptr && world->GetCurrentLevel() == this) {
      world->RemoveObject(id);
    } else {
      RemoveLocalObject(id);
    }
  }
}

void CGameLevel::UpdateTicking(float dt) {
  // List iterators stay valid when an object is appended, so this walk needs no snapshot, and an
  // object added to ticking_ during it is still reached in the same tick. One that marks itself
  // for destruction in its Update is erased on the next walk.
  for (auto at = ticking_.begin(); at != ticking_.end();) {
    CGameObject& object = **at;
    if (object.IsMarkedForDestroy()) {
      ForgetBoundedObject(object);
      at = ticking_.erase(at);
    } else {
      object.Update(dt);
      ++at;
    }
  }
}

// The programs sway wind-blown meshes by the channel's weight, the wave
// node's animated alpha.
bool CGameLevel::GetWindChannel(int index, ShaderWindChannel& out) const {
  const WindChannel* channel = weather_ ? weather_->GetWindChannel(index) : nullptr;
  // The output is left untouched here, so a caller may read it only after a true result.
  if (channel == nullptr) return false;
  out.frame = channel->frame;
  out.strength = channel->strength;
  out.reciprocalStrength = channel->reciprocalStrength;
  out.animationTime = channel->weight;
  return true;
}
