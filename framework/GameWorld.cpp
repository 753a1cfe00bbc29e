/*
 * Runs the simulated world: it builds the services, files objects under ids, routes messages, and
 * drives the layer stack, levels and network modes. Tick takes input down the layers, then updates
 * objects and sound; Render draws the layers upward and may run one Tick between two of them.
 * Destruction is mostly lazy: a mark is set first, and a later Tick removes the layer or
 * registered object. The free functions reach the world through one global pointer, which the
 * constructor sets and the destructor clears.
 */
#include "framework/GameWorld.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>

#include "framework/FileUtils.h"
#include "framework/GameObjectFactory.h"
#include "framework/MessageManager.h"
#include "framework/Player.h"
#include "framework/ResourceRegistry.h"
#include "framework/SessionManager.h"
#include "framework/Settings.h"
#include "framework/UIActionLayer.h"
#include "framework/VirtualKeys.h"
#include "platform/Clock.h"
#include "platform/Path.h"

namespace {

CGameWorld* g_world = nullptr;
char g_programText[kProgramTextSize] = {};
std::string g_cursorText;

// The byte counters of whichever connection reported last.
struct NetworkUseReport {
  uint32_t lastTime = 0;
  uint32_t counters[4] = {};
};
NetworkUseReport g_networkUse;

constexpr uint32_t kNetworkReportMs = 10000;
// The match list server's port as a number; the socket layer orders its bytes.
constexpr uint16_t kMatchmakerPort = 9763;
constexpr uint32_t kCharactersEnumKind = 10;
constexpr float kGammaStep = 0.1f;

struct PreloadFolder {
  const char* folder;
  const char* pattern;
};
constexpr PreloadFolder kPreloadFolders[] = {
    {"data/textures", "*.tga"},          {"data/textures/particles", "*.tga"},
    {"data/textures/particles", "*.psys"}, {"data/sounds", "*.wav"},
    {"data/bodies", "*.mesh"},           {"data/scenery", "*.mesh"},
    {"data/vehicles", "*.mesh"},         {"data/creatures", "*.mesh"},
    {"data/terrain", "*.mesh"},          {"data/items", "*.mesh"},
};

// A factory that is not set, or that returns null, is replaced by the null service, which is why
// the code below uses most services without testing them.
template <typename T, typename Factory, typename Null, typename... Args>
std::unique_ptr<T> MakeService(const Factory& factory, Null makeNull, Args&&... args) {
  std::unique_ptr<T> service = factory ? factory(std::forward<Args>(args)...) : nullptr;
  return service ? std::move(service) : makeNull();
}

}  // namespace

CGameWorld* GetGameWorld() { return g_world; }
LevelService* GetCurrentLevel() { return g_world ? g_world->GetCurrentLevel() : nullptr; }
COctree* GetCurrentOctree() { return g_world ? g_world->GetOctree() : nullptr; }
uint32_t GetNetworkMode() { return g_world ? g_world->GetNetworkMode() : 0; }
void* GetResource(int index) {
  CResourceRegistry* registry = g_world ? g_world->GetResourceRegistry() : nullptr;
  return registry ? registry->GetObject(index) : nullptr;
}
char* GetProgramTextBuffer() { return g_programText; }

bool DataFileExists(const std::string& path) {
  struct stat info {};
  return stat(platform::ResolvePath(path).c_str(), &info) == 0;
}

uint32_t StepToMilliseconds(float seconds) {
  // The cap gives 4,000,000,000 ms, which still fits in 32 bits; converting a larger float would
  // be undefined. The negated test below also turns NaN into 0.
  constexpr float kMaxSeconds = 4.0e6f;
  if (!(seconds > 0.0f)) return 0;
  return static_cast<uint32_t>(std::min(seconds, kMaxSeconds) * 1000.0f);
}
const std::string& GetCursorText() { return g_cursorText; }

CGameWorld::CGameWorld(void* window, void* instance, CSettings* settings, WorldServiceFactories services)
    : factories_(std::move(services)), window_(window), instance_(instance) {
  registry_.reserve(100);
  SetSettings(settings);
  if (factories_.debugSwitches.initDebugSwitches) factories_.debugSwitches.initDebugSwitches();
  // Set before the services and the session are built, so whatever they construct can already
  // reach this world through GetGameWorld.
  g_world = this;
  CreateServices(settings);
  StartSession(kNetworkStandalone);
}

void CGameWorld::CreateServices(CSettings* settings) {
  // The registry comes first because preloading fills it and the sound service is handed its
  // address.
  registryService_ = std::make_unique<CResourceRegistry>();
  PreloadResources();
  input_ = MakeService<InputService>(factories_.makeInput, MakeNullInput, instance_, window_);
  input_->SetBoundEventsOff(true);
  if (settings) settings->ApplyBindings(*input_);
  sound_ = MakeService<SoundService>(factories_.makeSound, MakeNullSound);
  sound_->Init(registryService_.get(), window_, settings);
  renderContext_ = MakeService<RenderContextService>(factories_.makeRenderContext, MakeNullRenderContext);
  if (settings) renderContext_->SetTextureDetail(settings->Display().textureDetail);
  // Without the cursor file cursor_ stays null, so its users have to test it, unlike the services
  // that fall back to a null version.
  if (DataFileExists(kMouseCursorFile)) {
    cursor_ = MakeService<MouseCursorService>(factories_.makeCursor, MakeNullCursor, std::string(kMouseCursorFile));
  }
  uiCache_ = MakeService<UiResourceCacheService>(factories_.makeUiResourceCache, MakeNullUiResourceCache);
  fontRegistry_ = MakeService<FontRegistryService>(factories_.makeFontRegistry, MakeNullFontRegistry);
  movieRate_ = 15.0f;
  movieMode_ = 0;
  timeScale_ = 1.0f;
  paramManager_ = MakeService<ParamManagerService>(factories_.makeParamManager, MakeNullParamManager);
  paramManager_->RegisterStandardKinds();
  paramManager_->RegisterEnumKind(kCharactersEnumKind, "Characters");
}

CGameWorld::~CGameWorld() {
  std::vector<CGameActionLayer*> layers;
  // The stack is emptied before the layers are deleted, so a layer's destructor that reaches the
  // world finds no half-deleted neighbours. Layers flagged as not world-owned are left to their
  // owner.
  layers.swap(layers_);
  for (CGameActionLayer* layer : layers) {
    if (!layer->HasFlags(kObjectNotWorldOwned)) delete layer;
  }
  // Clearing the world still uses the rasterizer, the sound and the registry, so it has to run
  // before the services go. The global pointer is cleared last, and only if it still names this
  // world.
  ClearWorld(true);
  DestroyServices();
  if (g_world == this) g_world = nullptr;
}

void CGameWorld::DestroyServices() {
  cursor_.reset();
  uiCache_.reset();
  fontRegistry_.reset();
  paramManager_.reset();
  matchmaker_.reset();
  StartStandalone();
  std::vector<uint8_t>().swap(messageBuffer_);
  // The sound service was given the registry's address in Init, so it stops and goes before the
  // registry does.
  sound_->StopAndUnloadAll(false);
  sound_.reset();
  input_.reset();
  registryService_.reset();
  // The rasterizer is taken out and destroyed while the render context still exists.
  if (renderContext_->GetRasterizer() != nullptr) renderContext_->DetachRasterizer().reset();
  renderContext_.reset();
}

// ---------------------------------------------------------------------------
// Object registry

std::unique_ptr<CGameObject> CGameWorld::CreateObject(uint32_t typeId) { return CreateGameObject(typeId); }

// The caller's pointer tells who owns the object afterwards: empty means the world or level took
// it, non-empty means it stayed with the caller. The returned 0 alone does not tell, since a local
// object that was filed also gives 0. On a client a networked object is not filed; such objects
// arrive there through messages.
uint32_t CGameWorld::AddObject(std::unique_ptr<CGameObject>& object, uint32_t requestedId) {
  if (!object) return 0;
  if (!object->HasFlags(kObjectNetworked)) {
    RegisterObject(object, kNoObjectId);
    return 0;
  }
  if (networkMode_ == kNetworkClient) {
    DebugPrintf(object->HasFlags(kObjectNotifyServer) ? "GameWorld: Notifying Server of New Object\n"
                                                      : "GameWorld: Ignoring New Object Creation\n");
    return 0;
  }
  CGameObject* added = object.get();
  const uint32_t id = RegisterObject(object, requestedId);
  if (object) return 0;  // nowhere to file it: it stays with the caller
  added->OnAdded(true);
  if (networkMode_ == kNetworkHost) AnnounceObject(*added);
  return id;
}

uint32_t CGameWorld::RegisterObject(std::unique_ptr<CGameObject>& object, uint32_t requestedId) {
  if (!object->HasFlags(kObjectNetworked)) {
    object->SetId(kNoObjectId);
    if (level_) level_->AddLocalObject(std::move(object));
    return kNoObjectId;
  }
  // A client does not hand out ids: the object keeps the one it already has, which
  // CreateFromStateMessage took from the message.
  if (networkMode_ != kNetworkClient) {
    if (requestedId == kNoObjectId) {
      object->SetId(nextObjectId_++);
    } else {
      object->SetId(requestedId);
      // With the counter at 5, a request for id 9 moves it to 10, so a later automatic id cannot
      // meet the requested one.
      if (nextObjectId_ <= requestedId) nextObjectId_ = requestedId + 1;
    }
  }
  const uint32_t id = object->GetId();
  // On a duplicate id the object already filed stays, and the new one remains in the caller's
  // pointer.
  if (FindObject(id) != nullptr) {
    DebugPrintf("GameWorld: Object ID %u is already in use, %s not added.\n", id, object->GetName());
    return 0;
  }
  // The pointer is moved from below, so the log line needs this one to read the name.
  CGameObject* added = object.get();
  if (object->HasFlags(kObjectWorldRegistered)) {
    registry_.emplace(id, std::move(object));
  } else if (level_) {
    level_->AddLocalObject(std::move(object));
  }
  DebugPrintf("GameWorld: Added New Object, %s, ID = %d.\n", added->GetName(), static_cast<int>(id));
  return id;
}

// The world's registry is searched before the level's local objects, so it wins if both know an
// id.
CGameObject* CGameWorld::FindObject(uint32_t id) {
  auto found = registry_.find(id);
  if (found != registry_.end()) return found->second.get();
  return level_ ? level_->FindLocalObject(id) : nullptr;
}

void CGameWorld::RemoveObject(uint32_t id) {
  auto found = registry_.find(id);
  if (found != registry_.end()) {
    // The object is moved out before its entry is erased, so its destructor runs with the registry
    // intact and no longer finds its own id there.
    std::unique_ptr<CGameObject> object = std::move(found->second);
    registry_.erase(found);
    return;
  }
  if (level_) level_->RemoveLocalObject(id);
}

CSessionManager* CGameWorld::GetSessionManager() {
  // StartSession resets the id counter to 1 and files the session manager first, which is what
  // puts it under id 1. The cast gives null if another kind of object holds that id.
  auto found = registry_.find(1);
  return found == registry_.end() ? nullptr : dynamic_cast<CSessionManager*>(found->second.get());
}

std::vector<uint32_t> CGameWorld::GetObjectIds() const {
  std::vector<uint32_t> ids;
  ids.reserve(registry_.size());
  for (const auto& entry : registry_) ids.push_back(entry.first);
  std::sort(ids.begin(), ids.end());
  return ids;
}

void CGameWorld::DeleteAllObjects() {
  // Destructors look the session up; taking the map out first means they find
  // nothing half-deleted.
  std::unordered_map<uint32_t, std::unique_ptr<CGameObject>> objects;
  objects.swap(registry_);
  objects.clear();
  registry_.reserve(100);
}

void CGameWorld::AnnounceObject(CGameObject& object) {
  std::vector<uint8_t> state = object.BuildStateMessage(true);
  if (state.size() < kMessageHeaderSize) return;
  // The type byte is rewritten so that the receiver treats the object as new:
  // CreateFromStateMessage calls OnAdded(true) for this type and OnAdded(false) for a plain state
  // message. The size test above has to come before this write.
  state[6] = kMessageCreate;
  const bool critical = !object.HasFlags(kObjectNonCritical);
  if (object.HasFlags(kObjectAnnounceAll)) {
    SendMessage(kSendRemotePeers, state, true, critical);
  } else if (object.HasFlags(kObjectAnnounceOwner)) {
    // Only the direct owner is looked at; if it is not a player, nothing is sent.
    if (auto* owner = dynamic_cast<CPlayer*>(FindObject(object.GetOwnerId()))) {
      SendMessage(static_cast<int32_t>(owner->GetNetworkId()), state, true, critical);
    }
  }
}

void CGameWorld::AnnounceDestroy(CGameObject& object) {
  SendMessage(kSendRemotePeers, HeaderOnlyMessage(object.GetId(), kMessageDestroy), true, true);
  DebugPrintf("GameWorld: Destroy Message Sent for Object ID=%d, %s\n", static_cast<int>(object.GetId()),
              object.GetName());
}

void CGameWorld::UpdateObjects(float dt) {
  // Updates may add and remove objects; walking a list of ids taken up front
  // keeps the pass valid whatever they do.
  std::vector<uint32_t> ids;
  ids.reserve(registry_.size());
  for (const auto& entry : registry_) ids.push_back(entry.first);
  for (uint32_t id : ids) {
    auto found = registry_.find(id);
    if (found == registry_.end()) continue;
    CGameObject* object = found->second.get();
    if (!object->IsMarkedForDestroy()) {
      object->Update(dt);
      continue;
    }
    // The peers are told before the object goes, because the message and the log line still read
    // its id and name.
    if (networkMode_ == kNetworkHost && object->HasFlags(kObjectAnnounceDestroy)) AnnounceDestroy(*object);
    std::unique_ptr<CGameObject> doomed = std::move(found->second);
    registry_.erase(found);
  }
}

// ---------------------------------------------------------------------------
// Messages

uint8_t* CGameWorld::AllocMessage(uint32_t n) {
  // The buffer grows but does not shrink, and each call overwrites the first n bytes, so a message
  // built here earlier must be sent or copied before the next call. Freeing the old block first
  // avoids copying bytes that are about to be overwritten.
  if (messageBuffer_.size() < n) {
    std::vector<uint8_t>().swap(messageBuffer_);
    messageBuffer_.resize(n);
  }
  std::memset(messageBuffer_.data(), 0xCD, n);
  return messageBuffer_.data();
}

// The network mode decides what the destination means. Standalone delivers locally whatever the
// destination, a host picks between itself, its peers and one connection, and a client sends
// everything over its connection and also delivers locally when the destination is everybody.
void CGameWorld::SendMessage(int32_t destination, const ObjectMessage& message, bool reliable, bool critical) {
  if (!message.Valid()) return;
  // A handler may build its own message in the shared buffer while this one is
  // being delivered, so a message that lives there travels as a copy.
  std::vector<uint8_t> copy;
  ObjectMessage sent = message;
  // std::less orders pointers into unrelated blocks reliably, which a plain < does not promise,
  // and the message may lie outside the shared buffer.
  const std::less<const uint8_t*> before;
  if (!messageBuffer_.empty() && !before(message.data, messageBuffer_.data()) &&
      before(message.data, messageBuffer_.data() + messageBuffer_.size())) {
    copy.assign(message.data, message.data + message.size);
    sent = ViewOf(copy);
  }
  if (destination == kSendUninitialised) {
    DebugPrintf("CGameWorld: Warning - ignoring send to unitialized network ID, objID=%d, type=%d, size=%d\n",
                static_cast<int>(sent.Target()), sent.Type(), sent.Length());
  }
  switch (networkMode_) {
    case kNetworkStandalone:
      HandleMessage(0, sent);
      break;
    case kNetworkHost:
      if (destination == kSendHost) {
        HandleMessage(-1, sent);
      } else if (destination == kSendRemotePeers || destination == kSendEverybody) {
        if (CSessionManager* session = GetSessionManager()) {
          CPlayer* local = session->GetLocalPlayer();
          // The loop walks a copy of the id list, so it stays valid if the session's own list
          // changes meanwhile. The local player is skipped here and, for everybody, served by the
          // direct call after the loop.
          for (uint32_t id : std::vector<uint32_t>(session->GetPlayerIds())) {
            auto* player = dynamic_cast<CPlayer*>(FindObject(id));
            if (player == nullptr || player == local || !player->IsRemotelyConnected()) continue;
            if (netHost_) netHost_->Send(static_cast<int32_t>(player->GetNetworkId()), sent, reliable, critical);
          }
        }
        if (destination == kSendEverybody && IsLocalPlayerPresent()) HandleMessage(-1, sent);
      } else if (netHost_) {
        netHost_->Send(destination, sent, reliable, critical);
      }
      break;
    case kNetworkClient:
      if (netClient_) netClient_->Send(sent, reliable, critical);
      if (destination == kSendEverybody && IsLocalPlayerPresent()) HandleMessage(0, sent);
      break;
    default:
      break;
  }
}

bool CGameWorld::IsLocalPlayerPresent() {
  CSessionManager* session = GetSessionManager();
  return session != nullptr && session->GetLocalPlayer() != nullptr;
}

void CGameWorld::HandleMessage(int32_t sender, const ObjectMessage& message) {
  if (!message.Valid()) {
    DebugPrintf("GameWorld: dropping a message shorter than its header\n");
    return;
  }
  const uint32_t target = message.Target();
  const uint8_t type = message.Type();
  if (CGameObject* object = FindObject(target)) {
    if (type == kMessageDestroy) {
      DebugPrintf("GameWorld: Handling Destroy Message for Object ID=%d, %s\n", static_cast<int>(target),
                  object->GetName());
      // The object is only marked. UpdateObjects erases a registered one later, so pointers held
      // by callers further up the stack stay valid for now.
      object->MarkForDestroy();
    } else {
      object->HandleMessage(sender, message);
    }
    return;
  }
  if (type == kMessageCreate || type == kMessageState) {
    CreateFromStateMessage(sender, message);
    return;
  }
  DebugPrintf("GameWorld: warning: Object ID %d Does not Exist to Receive Message!!!\n", static_cast<int>(target));
}

void CGameWorld::CreateFromStateMessage(int32_t sender, const ObjectMessage& message) {
  ByteReader body = message.Body();
  body.U32();
  const uint8_t classId = body.U8();
  if (!body.Ok()) {
    DebugPrintf("GameWorld: dropping a state message without its class byte\n");
    return;
  }
  std::unique_ptr<CGameObject> object = CreateObject(classId);
  if (!object) return;
  // The id is set before the object reads its state, so its handler can rely on it. It is not yet
  // filed, so FindObject does not find it during that call, and if the handler refuses the message
  // the object is dropped on return.
  object->SetId(message.Target());
  if (!object->HandleMessage(sender, message)) return;
  CGameObject* created = object.get();
  // The object keeps the id the message names, on every side.
  RegisterObject(object, message.Target());
  // An emptied pointer means the object was filed. If it was refused, for instance because of a
  // duplicate id, it is destroyed on return and must not be told that it was added.
  if (!object) created->OnAdded(message.Type() == kMessageCreate);
}

void CGameWorld::OnNetworkEvent(const NetworkEvent& event) {
  if (event.kind == 0) {
    OnPlayerDisconnect(event.playerId);
  } else {
    DebugPrintf("oh you\n");
  }
}

void CGameWorld::OnPlayerDisconnect(uint32_t playerId) {
  DebugPrintf("CGameWorld: Handling Player Disconnect...\n");
  if (CSessionManager* session = GetSessionManager()) session->RemovePlayer(playerId);
}

bool CGameWorld::SetGameInfo(const uint8_t* data, int32_t size) {
  (void)data;
  return size == 0;
}

// ---------------------------------------------------------------------------
// Layer stack

void CGameWorld::InsertLayerAt(size_t index, CGameActionLayer* layer) {
  layers_.insert(layers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
  // renderIndex_ names the next layer to draw. If it is 2 and a layer is inserted at 0, it becomes
  // 3, so the layer just drawn is not drawn again; a layer inserted exactly at renderIndex_ is
  // drawn in this same pass.
  if (rendering_ && index < renderIndex_) ++renderIndex_;
}

void CGameWorld::RemoveLayerAt(size_t index) {
  layers_.erase(layers_.begin() + static_cast<std::ptrdiff_t>(index));
  // The reverse case: without the step back, the layer that slides down into the gap would be
  // skipped in this pass.
  if (rendering_ && index < renderIndex_) --renderIndex_;
}

void CGameWorld::PushLayer(CGameActionLayer* layer) {
  if (layer == nullptr) return;
  InsertLayerAt(layers_.size(), layer);
  layer->OnAdded(true);
  DebugPrintf("Adding Layer\n");
}

void CGameWorld::InsertLayerAtBottom(CGameActionLayer* layer) {
  if (layer == nullptr) return;
  InsertLayerAt(0, layer);
  layer->OnAdded(true);
  DebugPrintf("Adding Layer\n");
}

void CGameWorld::InsertLayer(CGameActionLayer* layer) {
  if (layer == nullptr) return;
  if (currentLayerIndex_ >= layers_.size()) {
    PushLayer(layer);
    return;
  }
  // The new layer goes directly above the one being visited. Tick walks downward, so the newcomer
  // gets its first input and update in the next tick, though it can be drawn before that.
  InsertLayerAt(currentLayerIndex_ + 1, layer);
  DebugPrintf("Adding Layer\n");
  layer->OnAdded(true);
}

bool CGameWorld::BringLayerIntoFocus() {
  // The empty test has to come first, since size() - 1 would wrap around on an empty stack. False
  // also means that the current layer is already on top.
  if (layers_.empty() || currentLayerIndex_ >= layers_.size() - 1) return false;
  CGameActionLayer* layer = layers_[currentLayerIndex_];
  RemoveLayerAt(currentLayerIndex_);
  DebugPrintf("Bringing Layer Into Focus\n");
  if (currentLayerIndex_ > 0) --currentLayerIndex_;
  InsertLayerAt(layers_.size(), layer);
  return true;
}

void CGameWorld::MoveLayerToTop(CGameActionLayer* layer) {
  auto found = std::find(layers_.begin(), layers_.end(), layer);
  // This swaps with the top layer and does not shift the ones between: moving B in A, B, C, D
  // gives A, D, C, B.
  if (found != layers_.end()) std::iter_swap(found, layers_.end() - 1);
}

void CGameWorld::CloseLayers() {
  const CGameActionLayer* messages = CMessageManager::GetCurrent();
  for (CGameActionLayer* layer : layers_) {
    // Layers are only marked and the stack keeps its shape, so this may be called from a layer
    // while Tick walks the stack; VisitLayer removes them later.
    if (layer != messages) layer->MarkForDestroy();
  }
}

// The message layer's notices stay over whatever window has the screen.
void CGameWorld::DeactivateLayers() {
  const CGameActionLayer* messages = CMessageManager::GetCurrent();
  for (CGameActionLayer* layer : layers_) {
    if (layer != messages) layer->SetActive(false);
  }
}

void CGameWorld::ActivateLayers() {
  for (CGameActionLayer* layer : layers_) layer->SetActive(true);
}

// ---------------------------------------------------------------------------
// Tick and render

bool CGameWorld::Tick(float dt) {
  // Each tick measures itself: the frame clock sums the ticks of one frame.
  lastTickDuration_ = 0.0f;
  CStopwatch::ResetCalibration();
  tickStopwatch_.Start();
  if (cursor_) cursor_->Update();
  // The length is bounded by the buffer's size, so a text that fills it without a closing NUL is
  // still read within bounds.
  g_cursorText.assign(g_programText, strnlen(g_programText, kProgramTextSize));
  tickLength_ = dt;
  // A tick of length 0 keeps the previous rate instead of dividing by zero.
  if (dt > 0.0f) ticksPerSecond_ = 1.0f / dt;
  UpdateNetwork(dt);
  input_->Sample(dt);
  std::vector<InputEvent> events;
  input_->CollectEvents(events);

  // Each event once per tick: offering it again per layer would replay the
  // letters and restart a code word typed faster than the ticks.
  if (factories_.debugSwitches.checkCodeWords) {
    for (const InputEvent& event : events) factories_.debugSwitches.checkCodeWords(event);
  }
  pointerOverWindow_ = 0;
  bool captured = false;
  bool blocked = false;
  uiCaptured_ = false;
  currentLayerIndex_ = static_cast<uint32_t>(layers_.size());
  while (currentLayerIndex_ > 0) {
    --currentLayerIndex_;
    // A visit may change the stack, so the index is checked against its present size each time.
    if (currentLayerIndex_ < layers_.size()) VisitLayer(events, captured, blocked);
  }
  currentLayerIndex_ = 0;
  input_->SetInputCaptured(uiCaptured_);

  // The world and the camera get the events even when a layer captured them; capture only hides
  // them from lower layers. The camera is looked up for each event, because handling one may
  // replace the level or its camera.
  for (const InputEvent& event : events) {
    HandleInput(event);
    if (CGameObject* camera = level_ ? level_->GetCameraObject() : nullptr) camera->HandleInput(event);
  }
  // Blocking stops only the layers below the blocking one; the registered objects are updated in
  // every tick.
  UpdateObjects(dt);
  UpdateSound(dt);
  input_->ClearEvents();
  lastTickDuration_ += static_cast<float>(tickStopwatch_.Stop());
  ++tickCounter_;
  worldTime_ += dt;
  return true;
}

void CGameWorld::VisitLayer(const std::vector<InputEvent>& events, bool& captured, bool& blocked) {
  CGameActionLayer* layer = layers_[currentLayerIndex_];
  if (layer->IsMarkedForDestroy()) {
    // The layer leaves the stack before it is deleted, so its destructor cannot meet itself there.
    RemoveLayerAt(currentLayerIndex_);
    if (layer->HasFlags(kObjectNotWorldOwned)) {
      // The owner keeps this layer and may push it again; with the mark still set, the next visit
      // would remove it at once.
      layer->SetFlag(kObjectMarkedForDestroy, false);
    } else {
      delete layer;
    }
    DebugPrintf("Erasing Layer\n");
    return;
  }
  // An inactive layer neither captures input nor blocks updates, and its covered state stays as it
  // was.
  if (!layer->IsActive()) return;
  if (!captured) {
    for (const InputEvent& event : events) layer->HandleInput(event);
    layer->SetInputCovered(false);
    // Capture is asked for after the events are handed over, so the capturing layer gets them
    // itself and the rule starts with the layer below. Blocking works the same way for updates.
    captured = layer->CapturesInput();
    uiCaptured_ = captured && dynamic_cast<CUIActionLayer*>(layer) != nullptr;
  } else {
    layer->SetInputCovered(true);
  }
  if (!blocked) {
    layer->Update(tickLength_);
    blocked = layer->BlocksUpdates();
  }
}

bool CGameWorld::Render(RenderContextService* context, float dt) {
  lastRenderDuration_ = 0.0f;
  lastTickDuration_ = 0.0f;
  CStopwatch::ResetCalibration();
  renderStopwatch_.Start();
  CpuSurface* locked = nullptr;
  bool ticked = false;
  // An embedded tick may erase or insert layers; renderIndex_ follows those
  // changes so the walk goes on with the layer above the one just drawn.
  rendering_ = true;
  for (renderIndex_ = 0; renderIndex_ < layers_.size();) {
    CGameActionLayer* layer = layers_[renderIndex_++];
    if (!layer->IsMarkedForDestroy() && layer->IsActive()) layer->Render(context, locked);
    if (!tickNow_) continue;
    // The stopwatch is halted around the embedded tick, so its time counts as tick time and not as
    // render time as well.
    lastRenderDuration_ += static_cast<float>(renderStopwatch_.Stop());
    if (dt > 0.0f) {
      Tick(dt);
      ticked = true;
    }
    tickNow_ = 0;
    renderStopwatch_.Start();
  }
  rendering_ = false;
  renderIndex_ = 0;
  RenderOverlay(context, locked);
  if (cursor_) DrawCursor(context, locked);
  if (RasterizerService* rasterizer = GetRasterizer()) {
    const CpuSurface* record = rasterizer->GetBackBufferRecord();
    // A back buffer that is still locked for 2D drawing has to be unlocked before it is presented.
    // The rasterizer's own record decides this, not the pointer the layers shared.
    if (record != nullptr && record->bits != nullptr) {
      locked = nullptr;
      rasterizer->UnlockBackBuffer();
    }
    rasterizer->Present();
  }
  lastRenderDuration_ += static_cast<float>(renderStopwatch_.Stop());
  // The frame clock takes true to mean that dt has been simulated; on false it runs that time as a
  // separate tick.
  return ticked;
}

void CGameWorld::RenderOverlay(RenderContextService* context, CpuSurface*& lockedSurface) {
  (void)context;
  (void)lockedSurface;
}

void CGameWorld::DrawCursor(RenderContextService* context, CpuSurface*& lockedSurface) {
  if (!cursor_ || !cursor_->IsVisible()) return;
  cursor_->ClearPixelsSaved();
  cursor_->Draw(context, lockedSurface);
}

void CGameWorld::UpdateSound(float dt) {
  if (sound_) sound_->Update(dt, renderContext_ ? renderContext_->GetListenerCamera() : nullptr, worldTime_);
}

void CGameWorld::HandleInput(const InputEvent& event) {
  // Only key presses with Ctrl held go on; of these the add and subtract keys change the gamma.
  if (event.code != kInputKeyDown || (event.modifiers & kModifierCtrl) == 0) return;
  const auto key = static_cast<uint32_t>(TruncateCoordinate(event.x));
  float step = 0.0f;
  if (key == vk::kAdd) step = kGammaStep;
  if (key == vk::kSubtract) step = -kGammaStep;
  CSettings* settings = GetSettings();
  if (step == 0.0f || settings == nullptr) return;
  // A reference into the settings, so Save writes the changed value. Starting from 1.0, one press
  // of add gives 1.1, provided the limits allow it.
  float& gamma = settings->Display().gamma;
  gamma = std::clamp(gamma + step, kMinGamma, kMaxGamma);
  settings->Save();
  if (RasterizerService* rasterizer = GetRasterizer()) rasterizer->SetGamma(gamma);
  if (CMessageManager* messages = CMessageManager::GetCurrent()) {
    char line[64];
    std::snprintf(line, sizeof(line), "Setting Gamma to %f\n", static_cast<double>(gamma));
    messages->ShowMessage(line, 0);
  }
}

uint32_t CGameWorld::GetScreenWidth() const {
  // Without a render context or a rasterizer the size reads as 0, so callers that divide by it
  // must check first.
  const RasterizerService* rasterizer = renderContext_ ? renderContext_->GetRasterizer() : nullptr;
  return rasterizer ? rasterizer->GetScreenWidth() : 0;
}

uint32_t CGameWorld::GetScreenHeight() const {
  const RasterizerService* rasterizer = renderContext_ ? renderContext_->GetRasterizer() : nullptr;
  return rasterizer ? rasterizer->GetScreenHeight() : 0;
}

const char* CGameWorld::GetMovieFileName() const { return g_programText; }

std::unique_ptr<RadarClientService> CGameWorld::MakeRadarClient() {
  return MakeService<RadarClientService>(factories_.makeRadarClient, MakeNullRadarClient);
}

std::unique_ptr<RadarTableService> CGameWorld::MakeRadarTable(size_t buckets) {
  return MakeService<RadarTableService>(factories_.makeRadarTable, MakeNullRadarTable, buckets);
}

std::unique_ptr<UiContainer> CGameWorld::MakeUiContainer() {
  return MakeService<UiContainer>(factories_.makeUiContainer, MakeNullUiContainer);
}

std::unique_ptr<UiArtSet> CGameWorld::MakeArtSet() { return MakeService<UiArtSet>(factories_.makeArtSet, MakeNullArtSet); }

// ---------------------------------------------------------------------------
// Sessions, levels and network modes

void CGameWorld::StartSession(uint32_t networkMode) {
  // Clearing also returns the world to standalone mode, and the session manager has to be filed in
  // that state: a client does not hand out ids, so it would not get id 1. The requested mode is
  // therefore set last.
  ClearWorld(true);
  nextObjectId_ = 1;
  std::unique_ptr<CGameObject> session = CreateObject(kObjectTypeSessionManager);
  if (session) RegisterObject(session, kNoObjectId);
  tickCounter_ = 0;
  worldTime_ = 0.0;
  SetNetworkMode(networkMode);
}

void CGameWorld::SetNetworkMode(uint32_t mode) {
  switch (mode) {
    case kNetworkStandalone: StartStandalone(); break;
    case kNetworkHost: StartHost(); break;
    case kNetworkClient: StartClient(); break;
    // An unknown mode changes nothing: the present mode and its connection stay.
    default: break;
  }
}

// The start functions call this first, so a client and a host connection do not exist side by
// side.
void CGameWorld::CloseNetwork() {
  if (netClient_) {
    netClient_->Close();
    netClient_.reset();
  }
  if (netHost_) {
    netHost_->Close();
    netHost_.reset();
  }
}

void CGameWorld::StartStandalone() {
  CloseNetwork();
  networkMode_ = kNetworkStandalone;
}

void CGameWorld::StartHost() {
  CloseNetwork();
  netHost_ = MakeService<NetHostService>(factories_.makeNetHost, MakeNullNetHost);
  networkMode_ = kNetworkHost;
}

void CGameWorld::StartClient() {
  CloseNetwork();
  netClient_ = MakeService<NetClientService>(factories_.makeNetClient, MakeNullNetClient);
  networkMode_ = kNetworkClient;
}

bool CGameWorld::ConnectToMatchmaker() {
  matchmaker_ = MakeService<MatchmakerService>(factories_.makeMatchmaker, MakeNullMatchmaker);
  matchmaker_->Start("", nullptr, kMatchmakerPort);
  return true;
}

void CGameWorld::UpdateNetwork(float dt) {
  const uint32_t ms = StepToMilliseconds(dt);
  if (netClient_) {
    netClient_->Poll(ms);
    ReportNetworkUse(*netClient_, "<********************* Network Use Report (Client) ********************>\n");
  }
  if (netHost_) {
    netHost_->Poll(ms);
    ReportNetworkUse(*netHost_, "<********************** Network Use Report (Server) *********************>\n");
  }
  if (matchmaker_) matchmaker_->Update(dt);
}

void CGameWorld::ReportNetworkUse(const NetConnectionService& connection, const char* heading) {
  const uint32_t now = platform::TimeGetTime();
  // The unsigned difference stays right when the millisecond clock wraps around.
  if (now - g_networkUse.lastTime <= kNetworkReportMs) return;
  g_networkUse.lastTime = now;
  uint32_t counters[4];
  connection.GetByteCounters(counters);
  int rates[4];
  for (int i = 0; i < 4; ++i) {
    // The rate is taken over the nominal 10 seconds: 50,000 bytes more than at the last report
    // give 5000 bytes per second. The 64-bit factor keeps the product from overflowing.
    rates[i] = static_cast<int>((counters[i] - g_networkUse.counters[i]) * 1000ull / kNetworkReportMs);
    g_networkUse.counters[i] = counters[i];
  }
  DebugPrintf("%s", heading);
  DebugPrintf("TCP Send: %d, TCP Rec: %d, UDP Send: %d, UDP Rec: %d, Total: %d In BytesPerSecond\n", rates[0],
              rates[1], rates[2], rates[3], rates[0] + rates[1] + rates[2] + rates[3]);
}

bool CGameWorld::ReplaceLevel() {
  // The old level is gone before the new one is made, so a failure here leaves the world without a
  // level.
  UnloadLevel(false);
  std::unique_ptr<CGameObject> object = CreateObject(kObjectTypeLevel);
  auto* level = dynamic_cast<LevelService*>(object.get());
  if (level == nullptr) {
    DebugPrintf("GameWorld: No level class to load the level with.\n");
    return false;
  }
  // levelObject_ owns the level, while level_ is a second view of the same object through its
  // service interface; the two have to be set and cleared together.
  levelObject_ = std::move(object);
  level_ = level;
  return true;
}

void CGameWorld::LoadLevel(const char* text, uint32_t argument) {
  if (ReplaceLevel()) level_->Init(text, argument);
}

void CGameWorld::LoadLevelFromFile(const char* fileName, uint32_t argument) {
  FileBuffer text;
  if (fileName != nullptr) {
    // Level names come from saved games too, so they must stay in the game folder.
    if (platform::IsConfinedPath(fileName)) {
      text = LoadFile(fileName, nullptr);
    } else {
      DebugPrintf("GameWorld: Refusing level file outside the game folder: '%s'\n", fileName);
    }
  }
  // fileName is used again after the old level has been destroyed, so it must not point into that
  // level's memory. If the file could not be read or was refused, the level is still replaced and
  // Init receives a null text.
  if (!ReplaceLevel()) return;
  if (fileName != nullptr) level_->SetFileName(fileName);
  level_->Init(text.get(), argument);
}

void CGameWorld::UnloadLevel(bool purge) {
  if (paramManager_ && paramManager_->IsEditorOpen()) paramManager_->CloseEditor();
  // Cleared before the object is destroyed, so lookups made by its destructor find no level
  // instead of one being taken apart.
  level_ = nullptr;
  levelObject_.reset();
  if (!purge) return;
  if (RasterizerService* rasterizer = GetRasterizer()) {
    rasterizer->FlushTextures();
    rasterizer->ReleaseDeviceResources();
    rasterizer->RestoreDeviceResources();
  }
  if (sound_) sound_->StopAndUnloadAll(true);
  if (registryService_) registryService_->Purge();
}

void CGameWorld::ClearWorld(bool purge) {
  // The level is unloaded with a full purge whatever the argument says. The flag only decides
  // whether textures, sounds and resources are released once more after the objects that may have
  // used them are gone.
  UnloadLevel(true);
  DeleteAllObjects();
  StartStandalone();
  if (!purge) return;
  if (RasterizerService* rasterizer = GetRasterizer()) rasterizer->FlushTextures();
  if (sound_) sound_->StopAndUnloadAll(true);
  if (registryService_) registryService_->Purge();
}

void CGameWorld::OnActivate(bool activated) {
  DebugPrintf(activated ? "GGameWorld: Activating Window.\n" : "GGameWorld: Deactivating Window.\n");
  // Sound is reapplied on both gaining and losing activation; the graphics device is recovered
  // only on gaining it.
  if (sound_) sound_->ReapplyAll();
  if (!activated) return;
  if (RasterizerService* rasterizer = GetRasterizer()) rasterizer->RecoverDevice();
}

void CGameWorld::PreloadResources() {
  for (const PreloadFolder& entry : kPreloadFolders) {
    std::vector<std::string> files;
    // Sorting makes the order of registration depend on the files' names and not on the order in
    // which the file system lists them.
    CollectFilesSorted(entry.folder, entry.pattern, files, true);
    for (const std::string& path : files) registryService_->FindOrRegister(path.c_str());
  }
}
