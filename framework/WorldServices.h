#pragma once
// The services the world owns but later subsystems build: input, sound, the
// render context with its rasterizer, the mouse cursor, the UI resource cache
// and font registry, the parameter manager, the network connections, the
// matchmaker, the level and the radar. Each is reached through a small
// interface holding exactly the calls the world, the session and the players
// make, with a null implementation, so a world can be built and ticked
// headless. The program (or a test) fills WorldServiceFactories before it
// constructs the world; an empty factory gives the null service.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Box.h"
#include "framework/InputEvent.h"
#include "framework/ObjectMessage.h"
#include "framework/Settings.h"
#include "framework/Vector.h"

class CGameObject;
class CPlayer;
class CResourceRegistry;
class TCamera;
class COctree;
class CLightManager;
class CFogState;
class CReflectionManager;
class CWeatherSystem;
class CContactEffects;

// The back buffer as a CPU image while it is locked for 2D drawing.
struct CpuSurface {
  uint8_t* bits = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t pitch = 0;  // bytes per row
  uint32_t bitsPerPixel = 0;
  uint32_t greenMask = 0;  // 0x3E0 for 15-bit, 0x7E0 for 16-bit frames
  // The rows a lock holds, [firstRow, firstRow + rowCount), and in them the
  // columns [firstColumn, firstColumn + columnCount): the other pixels may
  // hold anything, and what is written there may be lost.
  uint32_t firstRow = 0;
  uint32_t rowCount = UINT32_MAX;
  uint32_t firstColumn = 0;
  uint32_t columnCount = UINT32_MAX;
};

// Rows [first, first + count) of a frame, and in them the columns [left,
// left + width); all of them by default.
struct FrameRows {
  uint32_t first = 0;
  uint32_t count = UINT32_MAX;
  uint32_t left = 0;
  uint32_t width = UINT32_MAX;
};
// Whether `outer` holds every pixel of `inner`.
bool HoldsRows(FrameRows outer, FrameRows inner);
// Whether `surface` is a held lock holding rows `rows`.
bool LockHoldsRows(const CpuSurface* surface, FrameRows rows);

class InputService : public CSettings::BindingTarget {
 public:
  // Samples every device.
  virtual void Sample(float dt) = 0;
  // Appends the events queued since the last ClearEvents; the queue stays.
  virtual void CollectEvents(std::vector<InputEvent>& out) = 0;
  virtual void ClearEvents() = 0;
  // Device reports then queue no bound-action events.
  virtual void SetBoundEventsOff(bool off) = 0;
  virtual bool IsMouseInputActive(uint32_t code) = 0;
  virtual void GetCursorPos(int& x, int& y) = 0;
  // The key's state right now, not through the event queue.
  virtual bool IsKeyDown(uint32_t virtualKey) = 0;
  // The current value of a bound action (0 when nothing drives it).
  virtual float GetActionValue(uint32_t action) { (void)action; return 0.0f; }
  // The cursor centred: -1 to 1 across the larger screen side.
  virtual void GetNormalizedCursorPos(float& x, float& y) { x = y = 0.0f; }
  // Right minus left, up minus down.
  virtual void GetMouseMotion(float& x, float& y) { x = y = 0.0f; }
  virtual void SetCursorBounds(float minX, float minY, float maxX, float maxY) {
    (void)minX, (void)minY, (void)maxX, (void)maxY;
  }
  // Set by the world's tick while a UI layer keeps the input from the layers
  // below: the player's avatar then stands still instead of walking off.
  bool IsInputCaptured() const { return inputCaptured_ != 0; }
  void SetInputCaptured(bool captured) { inputCaptured_ = captured ? 1 : 0; }

 private:
  uint8_t inputCaptured_ = 0;
};

// A sound of the level's attached effects, in world coordinates (the sound
// side converts to its own frame).
struct EffectSoundRequest {
  int32_t soundId = -1;  // the resource handle; a wildcard entry picks one of its files
  int32_t category = 0;
  float volume = 1.0f;
  bool loop = false;
  bool is3D = false;
  TVector position;
  TVector velocity;
  float maxDistance = 50.0f;
  float minDistance = 5.0f;
  int32_t insideConeAngle = 360;
  int32_t outsideConeAngle = 360;
  TVector coneDirection;
  int32_t outsideConeVolume = 0;  // hundredths of a decibel
  // A sound made with frequency control plays at `frequency` (Hz; 0 the
  // file's own rate), and ModifyEffectSound changes it.
  bool frequencyControl = false;
  uint32_t frequency = 0;
};

class SoundService {
 public:
  virtual ~SoundService() = default;
  // Effect sounds by handle (-1: none); a service without them plays nothing.
  virtual int32_t PlayEffectSound(const EffectSoundRequest& request) {
    (void)request;
    return -1;
  }
  virtual bool IsEffectSoundActive(int32_t handle) {
    (void)handle;
    return false;
  }
  // Applies a new volume and, for a 3D sound, its position and velocity.
  virtual void ModifyEffectSound(int32_t handle, const EffectSoundRequest& request) {
    (void)handle;
    (void)request;
  }
  virtual void StopEffectSound(int32_t handle) { (void)handle; }
  virtual bool Init(CResourceRegistry* registry, void* window, CSettings* settings) = 0;
  virtual void Update(float dt, const TCamera* listener, double worldTime) = 0;
  // levelChange: true when the world is cleared or a level unloaded, false at shutdown.
  virtual void StopAndUnloadAll(bool levelChange) = 0;
  virtual void ReapplyAll() = 0;
  // Runs a routine of the music script, when the manager holds one.
  virtual void CallMusicRoutine(const char* routine) = 0;
};

class RasterizerService {
 public:
  virtual ~RasterizerService() = default;
  // The back-buffer image, or null when it cannot be locked.
  virtual CpuSurface* LockBackBuffer() = 0;
  // A lock for a caller that reads and writes only rows [firstRow, firstRow
  // + rowCount): the other rows may hold anything, and what is written there
  // may be lost. After a 3D pass it reads back only those rows.
  virtual CpuSurface* LockBackBufferRows(uint32_t firstRow, uint32_t rowCount) {
    (void)firstRow;
    (void)rowCount;
    return LockBackBuffer();
  }
  // As LockBackBufferRows, for a caller that reads and writes only columns
  // [left, left + width) of those rows.
  virtual CpuSurface* LockBackBufferArea(uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
    (void)left;
    (void)width;
    return LockBackBufferRows(top, height);
  }
  virtual void UnlockBackBuffer() = 0;
  // For a 2D pass that writes the pixels `rows`: `held` (the frame an earlier pass
  // of the same frame locked, or null) when it holds them, else a lock of
  // those rows alone (the held lock is given up first: what was written in
  // its rows stays in the frame).
  CpuSurface* LockRowsFor(CpuSurface* held, FrameRows rows);
  // The back buffer's record while locked (its bits are null otherwise).
  virtual const CpuSurface* GetBackBufferRecord() const = 0;
  virtual void Present() = 0;
  // Colour as 0xAARRGGBB.
  virtual void Clear(uint32_t color, bool colour, bool depth) = 0;
  virtual void SetGamma(float gamma) = 0;
  virtual void FlushTextures() = 0;
  virtual void ReleaseDeviceResources() = 0;
  virtual void RestoreDeviceResources() = 0;
  // After the window comes back: recover a lost device and show one black frame.
  virtual void RecoverDevice() = 0;
  virtual uint32_t GetScreenWidth() const = 0;
  virtual uint32_t GetScreenHeight() const = 0;
};

class RenderContextService {
 public:
  virtual ~RenderContextService() = default;
  virtual RasterizerService* GetRasterizer() = 0;
  // The context owns the rasterizer it is given.
  virtual void AttachRasterizer(std::unique_ptr<RasterizerService> rasterizer) = 0;
  virtual std::unique_ptr<RasterizerService> DetachRasterizer() = 0;
  virtual void SetTextureDetail(float detail) = 0;
  // The camera the sound listener follows; null when none.
  virtual const TCamera* GetListenerCamera() const = 0;
  // Multiplies each mesh's projected size in its level-of-detail choice
  // (1000 while frames are captured, so the finest levels are drawn).
  virtual void SetLodScale(float scale) { (void)scale; }
  // The two per-frame counters the frame loop resets at every frame start.
  virtual void ResetFrameCounters() {}
};

class MouseCursorService {
 public:
  virtual ~MouseCursorService() = default;
  // The sprite frame screens ask for; frame 0 hides the cursor.
  virtual void SetShape(int frame) = 0;
  virtual void Update() = 0;
  virtual bool IsVisible() const = 0;
  virtual void ClearPixelsSaved() = 0;
  virtual void Draw(RenderContextService* context, CpuSurface*& lockedSurface) = 0;
};

// A UI layer's container of 2D elements.
class UiContainer {
 public:
  virtual ~UiContainer() = default;
  virtual void UpdateMouse(int x, int y, int button) = 0;
  virtual void Animate(uint32_t milliseconds) = 0;
  virtual void HandleKey(int virtualKey, int character) = 0;
  virtual void Draw(const CpuSurface& frame, int x, int y) = 0;
  // True when Draw would put nothing into the frame, so the frame need not
  // be locked for it.
  virtual bool IsEmpty() const { return false; }
  // The pixels Draw at the origin (0, 0) may write (count 0: none).
  virtual FrameRows DrawnRows() { return FrameRows{}; }
  // The frame to draw the pixels `rows` into, or null to leave them out.
  using AreaFrame = std::function<const CpuSurface*(FrameRows rows)>;
  // Draws at the origin as Draw does into a frame of this size, asking
  // `frameFor` for a frame for each area the elements draw in. Here the
  // areas are one: DrawnRows.
  virtual void DrawByArea(uint32_t width, uint32_t height, const AreaFrame& frameFor);
};

// A UI layer's images.
class UiArtSet {
 public:
  virtual ~UiArtSet() = default;
  // Loads the images again when the device was reset since they were loaded.
  virtual void ReloadIfDeviceReset() = 0;
  virtual void Release() = 0;
};

// Owned and destroyed by the world; the UI toolkit gives them their calls.
class UiResourceCacheService {
 public:
  virtual ~UiResourceCacheService() = default;
};
class FontRegistryService {
 public:
  virtual ~FontRegistryService() = default;
  // Makes every font's device texture again (a level load releases them).
  virtual void RebuildAll() {}
};

class ParamManagerService {
 public:
  virtual ~ParamManagerService() = default;
  virtual void RegisterStandardKinds() = 0;
  virtual void RegisterEnumKind(uint32_t kindCode, const char* name) = 0;
  virtual bool IsEditorOpen() const = 0;
  virtual void CloseEditor() = 0;
};

// What the world and the session need of a connection object. Incoming
// messages and events reach the world through its CMessageReceiver side.
class NetConnectionService {
 public:
  virtual ~NetConnectionService() = default;
  virtual void Poll(uint32_t milliseconds) = 0;
  virtual void Close() = 0;
  // TCP sent, TCP received, UDP sent, UDP received.
  virtual void GetByteCounters(uint32_t counters[4]) const = 0;
};

class NetHostService : public NetConnectionService {
 public:
  // Listens for clients; the announcement carries the session's name and
  // payload. False (nothing started) when the payload does not fit.
  virtual bool Start(const char* sessionName, const uint8_t* payload, uint32_t payloadSize) = 0;
  // Announces the session on the local network once a second while set.
  virtual void SetAnnouncing(bool announcing) = 0;
  virtual void Send(int32_t networkId, const ObjectMessage& message, bool reliable, bool critical) = 0;
  // Sends what is queued for the peer and lets it go.
  virtual void FinishPeer(int32_t networkId) = 0;
  virtual void PeerJoined(int32_t networkId) = 0;
  virtual void MarkPeerUnused(int32_t networkId) = 0;
};

class NetClientService : public NetConnectionService {
 public:
  // Connects to the host at the wire-order IPv4 address.
  virtual void Connect(uint32_t hostIp) = 0;
  virtual bool IsConnected() const = 0;
  // Listens for the hosts' announcements while set.
  virtual void SetScanning(bool scanning) = 0;
  // How many hosts have been heard.
  virtual size_t GetHostCount() const = 0;
  virtual void Send(const ObjectMessage& message, bool reliable, bool critical) = 0;
};

class MatchmakerService {
 public:
  virtual ~MatchmakerService() = default;
  virtual void Start(const char* text, const char* serverAddress, uint16_t port) = 0;
  virtual void Update(float dt) = 0;
  // Hosting: the registered game's name and data, and whether it is listed.
  virtual void SetGameName(const char* text) = 0;
  virtual void SetGameData(const uint8_t* data, uint32_t length) = 0;
  virtual void Activate() = 0;
  virtual void Deactivate() = 0;
};

// The radar display of the local player.
class RadarClientService {
 public:
  virtual ~RadarClientService() = default;
  virtual void AddTime(float dt) = 0;
  // count entries of kRadarEntrySize bytes each.
  virtual void SetBlips(const uint8_t* entries, uint32_t count) = 0;
  virtual float GetRange() const = 0;
  virtual void SetRange(float range) = 0;
  virtual void ToggleShown() = 0;
};

inline constexpr size_t kRadarEntrySize = 6;

// The objects the radar tracks; builds a player's view of them.
class RadarTableService {
 public:
  virtual ~RadarTableService() = default;
  // Appends the player's entries (kRadarEntrySize bytes each); answers their count.
  virtual uint32_t BuildBlips(const CPlayer& player, std::vector<uint8_t>& entries) = 0;
};

// The world's side of the current level. The level class derives from it and
// from CGameObject; the factory makes it for type 2.
class LevelService {
 public:
  virtual ~LevelService() = default;
  virtual void Init(const char* text, uint32_t argument) = 0;
  virtual void SetFileName(const std::string& name) = 0;
  virtual const std::string& GetFileName() const = 0;
  // The current camera as an object (it takes input) and as a view; null when none.
  virtual CGameObject* GetCameraObject() = 0;
  virtual const TCamera* GetCurrentCamera() const = 0;
  // The level's local objects, which it owns and updates itself.
  virtual void AddLocalObject(std::unique_ptr<CGameObject> object) = 0;
  virtual CGameObject* FindLocalObject(uint32_t id) = 0;
  // Deletes the object; false when it is not here.
  virtual bool RemoveLocalObject(uint32_t id) = 0;
  virtual void CollectLocalObjects(std::vector<CGameObject*>& out) = 0;
  // Whether an object holding every bit of flagMask lies in the box (octree query).
  virtual bool IsRegionOccupied(const TBox& box, uint32_t flagMask) = 0;
  virtual COctree* GetOctree() { return nullptr; }
  virtual CLightManager* GetLightManager() { return nullptr; }
  virtual CFogState* GetFogState() { return nullptr; }
  virtual CReflectionManager* GetReflectionManager() { return nullptr; }
  virtual CWeatherSystem* GetWeatherSystem() { return nullptr; }
  virtual CContactEffects* GetContactEffects() { return nullptr; }
};

// Hooks into the debug switches, which the shell owns.
struct DebugSwitchHooks {
  std::function<void()> initDebugSwitches;
  std::function<void(const InputEvent&)> checkCodeWords;
};

struct WorldServiceFactories {
  std::function<std::unique_ptr<InputService>(void* instance, void* window)> makeInput;
  std::function<std::unique_ptr<SoundService>()> makeSound;
  std::function<std::unique_ptr<RenderContextService>()> makeRenderContext;
  std::function<std::unique_ptr<MouseCursorService>(const std::string& path)> makeCursor;
  std::function<std::unique_ptr<UiResourceCacheService>()> makeUiResourceCache;
  std::function<std::unique_ptr<FontRegistryService>()> makeFontRegistry;
  std::function<std::unique_ptr<ParamManagerService>()> makeParamManager;
  std::function<std::unique_ptr<NetHostService>()> makeNetHost;
  std::function<std::unique_ptr<NetClientService>()> makeNetClient;
  std::function<std::unique_ptr<MatchmakerService>()> makeMatchmaker;
  std::function<std::unique_ptr<RadarClientService>()> makeRadarClient;
  std::function<std::unique_ptr<RadarTableService>(size_t buckets)> makeRadarTable;
  std::function<std::unique_ptr<UiContainer>()> makeUiContainer;
  std::function<std::unique_ptr<UiArtSet>()> makeArtSet;
  DebugSwitchHooks debugSwitches;
};

// The null services, for factories left empty.
std::unique_ptr<InputService> MakeNullInput();
std::unique_ptr<SoundService> MakeNullSound();
std::unique_ptr<RenderContextService> MakeNullRenderContext();
std::unique_ptr<MouseCursorService> MakeNullCursor();
std::unique_ptr<UiResourceCacheService> MakeNullUiResourceCache();
std::unique_ptr<FontRegistryService> MakeNullFontRegistry();
std::unique_ptr<ParamManagerService> MakeNullParamManager();
std::unique_ptr<NetHostService> MakeNullNetHost();
std::unique_ptr<NetClientService> MakeNullNetClient();
std::unique_ptr<MatchmakerService> MakeNullMatchmaker();
std::unique_ptr<RadarClientService> MakeNullRadarClient();
std::unique_ptr<RadarTableService> MakeNullRadarTable();
std::unique_ptr<UiContainer> MakeNullUiContainer();
std::unique_ptr<UiArtSet> MakeNullArtSet();
