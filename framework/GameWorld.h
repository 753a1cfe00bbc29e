#pragma once
// The single world: the registry of game objects by id, the stack of action
// layers, the current level, the object-message routing between the local
// side and the network, and the services every subsystem reaches through it.
// The frame function drives it with Render (which may run one tick between
// two layers) and Tick.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/GameActionLayer.h"
#include "framework/GameObject.h"
#include "framework/ObjectMessage.h"
#include "framework/Stopwatch.h"
#include "framework/WorldServices.h"

class CResourceRegistry;
class CSessionManager;
class CSettings;

struct NetworkEvent {
  uint32_t kind = 0;  // 0: a player disconnected
  uint32_t playerId = 0;
};

// How the connection objects hand the world what arrives.
class CMessageReceiver {
 public:
  virtual ~CMessageReceiver() = default;
  virtual void HandleMessage(int32_t sender, const ObjectMessage& message) {
    (void)sender;
    (void)message;
  }
  virtual void OnNetworkEvent(const NetworkEvent& event) { (void)event; }
};

inline constexpr uint32_t kNetworkStandalone = 1;
inline constexpr uint32_t kNetworkHost = 2;
inline constexpr uint32_t kNetworkClient = 4;

// SendMessage destinations besides a peer's network id (> 0).
inline constexpr int32_t kSendEverybody = 0;
inline constexpr int32_t kSendHost = -1;
inline constexpr int32_t kSendUninitialised = -2;
inline constexpr int32_t kSendRemotePeers = -3;

// Network ids of players: the stand-alone local player, a host's own local
// player and a disconnected one.
inline constexpr uint32_t kLocalNetworkId = 0;
inline constexpr uint32_t kHostLocalNetworkId = 0xFFFFFFFFu;
inline constexpr uint32_t kDisconnectedNetworkId = 0xFFFFFFFEu;

inline constexpr const char* kMouseCursorFile = "data/ui/global/mousecursor.bin";
inline constexpr size_t kProgramTextSize = 256;

class CGameWorld : public CMessageReceiver {
 public:
  CGameWorld(void* window, void* instance, CSettings* settings, WorldServiceFactories services = {});
  ~CGameWorld() override;
  CGameWorld(const CGameWorld&) = delete;
  CGameWorld& operator=(const CGameWorld&) = delete;

  // Routing of object messages (the world's types 2, 3 and 8, every other type
  // to the target object).
  void HandleMessage(int32_t sender, const ObjectMessage& message) override;
  void OnNetworkEvent(const NetworkEvent& event) override;
  virtual void DrawCursor(RenderContextService* context, CpuSurface*& lockedSurface);
  virtual void RenderOverlay(RenderContextService* context, CpuSurface*& lockedSurface);
  virtual void UpdateSound(float dt);
  virtual void HandleInput(const InputEvent& event);
  virtual void StartSession(uint32_t networkMode);
  virtual bool ConnectToMatchmaker();
  virtual void LoadLevel(const char* text, uint32_t argument);
  virtual void ClearWorld(bool purge);
  virtual void UnloadLevel(bool purge);
  virtual bool Tick(float dt);
  // Whether a tick ran between two layers.
  virtual bool Render(RenderContextService* context, float dt);
  virtual void OnPlayerDisconnect(uint32_t playerId);
  virtual bool SetGameInfo(const uint8_t* data, int32_t size);
  virtual std::unique_ptr<CGameObject> CreateObject(uint32_t typeId);
  virtual void PreloadResources();

  // Object registry. AddObject takes the object when the world keeps it (the
  // pointer is then empty) and leaves it with the caller when it is refused (a
  // client) or has nowhere to live (not networked, no level). Answers the id,
  // 0 for an object that is not networked or not taken.
  uint32_t AddObject(std::unique_ptr<CGameObject>& object, uint32_t requestedId = kNoObjectId);
  // Files the object: the registry for world-registered ones, else the level's
  // local objects. Answers its id (kNoObjectId for one that is not networked);
  // the object stays with the caller only when there is nowhere to file it.
  uint32_t RegisterObject(std::unique_ptr<CGameObject>& object, uint32_t requestedId);
  CGameObject* FindObject(uint32_t id);
  void RemoveObject(uint32_t id);
  CSessionManager* GetSessionManager();
  size_t GetObjectCount() const { return registry_.size(); }
  // The ids of the registry's objects, ascending.
  std::vector<uint32_t> GetObjectIds() const;

  // The one message buffer: at least n bytes, the first n set to 0xCD.
  uint8_t* AllocMessage(uint32_t n);
  uint32_t GetMessageCapacity() const { return static_cast<uint32_t>(messageBuffer_.size()); }
  void SendMessage(int32_t destination, const ObjectMessage& message, bool reliable, bool critical);
  void SendMessage(int32_t destination, const std::vector<uint8_t>& message, bool reliable, bool critical) {
    SendMessage(destination, ViewOf(message), reliable, critical);
  }

  // Layer stack; the world owns a layer once it is on the stack unless the
  // layer carries kObjectNotWorldOwned.
  void PushLayer(CGameActionLayer* layer);
  void InsertLayerAtBottom(CGameActionLayer* layer);
  void InsertLayer(CGameActionLayer* layer);
  bool BringLayerIntoFocus();
  void MoveLayerToTop(CGameActionLayer* layer);
  void CloseLayers();
  void DeactivateLayers();
  void ActivateLayers();
  bool HasLayers() const { return !layers_.empty(); }
  const std::vector<CGameActionLayer*>& GetLayers() const { return layers_; }
  uint32_t GetCurrentLayerIndex() const { return currentLayerIndex_; }

  // Network modes.
  void SetNetworkMode(uint32_t mode);
  void StartStandalone();
  void StartHost();
  void StartClient();
  uint32_t GetNetworkMode() const { return networkMode_; }
  void UpdateNetwork(float dt);
  void LoadLevelFromFile(const char* fileName, uint32_t argument);
  void OnActivate(bool activated);

  // Screen geometry: the rasterizer's back buffer, 0 without a rasterizer.
  void* GetWindow() const { return window_; }
  uint32_t GetScreenWidth() const;
  uint32_t GetScreenHeight() const;
  uint32_t GetDisplayWidth() const { return GetScreenWidth(); }
  uint32_t GetDisplayHeight() const { return GetScreenHeight(); }

  // The level and what it owns; null without a level.
  LevelService* GetCurrentLevel() { return level_; }
  COctree* GetOctree() { return level_ ? level_->GetOctree() : nullptr; }
  CLightManager* GetLightManager() { return level_ ? level_->GetLightManager() : nullptr; }
  CFogState* GetFogState() { return level_ ? level_->GetFogState() : nullptr; }
  CReflectionManager* GetReflectionManager() { return level_ ? level_->GetReflectionManager() : nullptr; }
  CWeatherSystem* GetWeatherSystem() { return level_ ? level_->GetWeatherSystem() : nullptr; }
  CContactEffects* GetContactEffects() { return level_ ? level_->GetContactEffects() : nullptr; }
  const TCamera* GetCurrentCamera() { return level_ ? level_->GetCurrentCamera() : nullptr; }

  // Services.
  CResourceRegistry* GetResourceRegistry() { return registryService_.get(); }
  InputService* GetInputManager() { return input_.get(); }
  SoundService* GetSoundManager() { return sound_.get(); }
  RenderContextService* GetRenderContext() { return renderContext_.get(); }
  RasterizerService* GetRasterizer() { return renderContext_ ? renderContext_->GetRasterizer() : nullptr; }
  MouseCursorService* GetMouseCursor() { return cursor_.get(); }
  UiResourceCacheService* GetUiResourceCache() { return uiCache_.get(); }
  FontRegistryService* GetFontRegistry() { return fontRegistry_.get(); }
  ParamManagerService* GetParamManager() { return paramManager_.get(); }
  NetHostService* GetNetHost() { return netHost_.get(); }
  NetClientService* GetNetClient() { return netClient_.get(); }
  MatchmakerService* GetMatchmaker() { return matchmaker_.get(); }
  std::unique_ptr<RadarClientService> MakeRadarClient();
  std::unique_ptr<RadarTableService> MakeRadarTable(size_t buckets);
  std::unique_ptr<UiContainer> MakeUiContainer();
  std::unique_ptr<UiArtSet> MakeArtSet();

  // Clocks and counters.
  uint32_t GetTickCounter() const { return tickCounter_; }
  double GetWorldTime() const { return worldTime_; }
  float GetTickLength() const { return tickLength_; }
  float GetTicksPerSecond() const { return ticksPerSecond_; }
  float GetTimeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale; }
  float GetLastRenderDuration() const { return lastRenderDuration_; }
  float GetLastTickDuration() const { return lastTickDuration_; }
  float GetFrameRate() const { return frameRate_; }
  void SetFrameRate(float rate) { frameRate_ = rate; }
  float GetMovieRate() const { return movieRate_; }
  const char* GetMovieFileName() const;
  bool IsMovieMode() const { return movieMode_ != 0; }
  void SetMovieMode(bool on) { movieMode_ = on ? 1 : 0; }
  // Asks Render to run the tick right after the layer being drawn.
  void RequestTickNow() { tickNow_ = 1; }
  bool IsPointerOverWindow() const { return pointerOverWindow_ != 0; }
  void SetPointerOverWindow() { pointerOverWindow_ = 1; }

 private:
  void CreateServices(CSettings* settings);
  // Unloads the level and makes a new one the current level; false without a level class.
  bool ReplaceLevel();
  void DestroyServices();
  void VisitLayer(const std::vector<InputEvent>& events, bool& captured, bool& blocked);
  void EraseLayer(uint32_t index);
  void InsertLayerAt(size_t index, CGameActionLayer* layer);
  void RemoveLayerAt(size_t index);
  void UpdateObjects(float dt);
  void AnnounceObject(CGameObject& object);
  void AnnounceDestroy(CGameObject& object);
  void DeleteAllObjects();
  void CreateFromStateMessage(int32_t sender, const ObjectMessage& message);
  void PurgeDeviceAndSound();
  void ReportNetworkUse(const NetConnectionService& connection, const char* heading);
  void CloseNetwork();
  bool IsLocalPlayerPresent();

  WorldServiceFactories factories_;
  void* window_ = nullptr;
  void* instance_ = nullptr;
  uint32_t tickCounter_ = 0;
  double worldTime_ = 0.0;
  float tickLength_ = 0.033f;
  float ticksPerSecond_ = 30.30303f;
  float timeScale_ = 1.0f;
  float lastRenderDuration_ = 0.033f;
  float lastTickDuration_ = 0.033f;
  float frameRate_ = 0.0f;
  uint32_t networkMode_ = 0;
  uint8_t tickNow_ = 0;
  uint8_t pointerOverWindow_ = 0;
  std::unique_ptr<CResourceRegistry> registryService_;
  std::unique_ptr<InputService> input_;
  std::unique_ptr<SoundService> sound_;
  std::unique_ptr<RenderContextService> renderContext_;
  std::unique_ptr<MouseCursorService> cursor_;
  std::unique_ptr<UiResourceCacheService> uiCache_;
  std::unique_ptr<FontRegistryService> fontRegistry_;
  std::unique_ptr<ParamManagerService> paramManager_;
  std::unique_ptr<MatchmakerService> matchmaker_;
  std::unique_ptr<NetClientService> netClient_;
  std::unique_ptr<NetHostService> netHost_;
  uint32_t nextObjectId_ = 0;
  std::unordered_map<uint32_t, std::unique_ptr<CGameObject>> registry_;
  std::vector<CGameActionLayer*> layers_;
  uint32_t currentLayerIndex_ = 0;
  // The layer the render walk drew last, kept in step with changes to the stack.
  size_t renderIndex_ = 0;
  bool rendering_ = false;
  // This tick a UI layer captured the input (the input service is told after the layer walk).
  bool uiCaptured_ = false;
  std::vector<uint8_t> messageBuffer_;
  std::unique_ptr<CGameObject> levelObject_;
  LevelService* level_ = nullptr;
  float movieRate_ = 15.0f;
  uint8_t movieMode_ = 0;
  CStopwatch tickStopwatch_;
  CStopwatch renderStopwatch_;
};

CGameWorld* GetGameWorld();
LevelService* GetCurrentLevel();
COctree* GetCurrentOctree();
uint32_t GetNetworkMode();
// The resource through the world's registry, loaded on first use; null without a world.
void* GetResource(int index);

// The program's text buffer that screens write (NUL-terminated, kProgramTextSize
// bytes); each tick copies it into the text drawn next to the cursor.
char* GetProgramTextBuffer();
// Whether a data file exists (the path resolved as every data path is).
bool DataFileExists(const std::string& path);
// A step in seconds as whole milliseconds: truncated, 0 for a step that is not
// positive, and kept inside 32 bits.
uint32_t StepToMilliseconds(float seconds);
const std::string& GetCursorText();
