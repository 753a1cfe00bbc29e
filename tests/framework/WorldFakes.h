/*
 * Replaces the world's input, sound, drawing, network, radar and level services with in-memory
 * versions that count calls, keep what they were given and answer from plain public fields.
 * WorldFixture passes factories for them to CGameWorld; the world owns what they make, while the
 * fixture keeps raw pointers for the tests to read. Outgoing traffic ends as SentMessage copies in
 * FakeHost or FakeClient, and messages delivered to a RecordingObject are logged there. A raw
 * pointer is good only while the world still holds the object behind it.
 */
#pragma once
// Fakes of the world's services and a fixture that builds a headless world in
// a temporary game folder.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/Camera.h"
#include "framework/GameObjectFactory.h"
#include "framework/GameWorld.h"
#include "framework/MessageManager.h"
#include "framework/Player.h"
#include "framework/SessionManager.h"
#include "framework/Settings.h"
#include "framework/Team.h"
#include "framework/WorldServices.h"
#include "platform/DebugSink.h"
#include "support/TempDir.h"

namespace world_test {

// Fixed answers, 2 GiB of memory and 64 MiB of video memory, keep the settings from depending on
// the computer that runs the tests.
class FakeMachine : public CSettings::MachineProbe {
 public:
  uint32_t RunSpeedTest() override { return 10; }
  uint64_t PhysicalMemoryBytes() override { return 1ull << 31; }
  std::optional<uint64_t> VideoMemoryBytes() override { return 64ull << 20; }
};

class FakeInput : public InputService {
 public:
  void ClearBindings() override {}
  void SetMouseSensitivity(float, float) override {}
  void AddBinding(const InputBinding&) override {}
  void Sample(float) override { ++samples; }
  // Collecting appends to the caller's list and leaves the queue alone, so the same events come
  // back on each call until ClearEvents.
  void CollectEvents(std::vector<InputEvent>& out) override { out.insert(out.end(), queue.begin(), queue.end()); }
  void ClearEvents() override { queue.clear(); }
  void SetBoundEventsOff(bool off) override { boundEventsOff = off; }
  // Only code 1 can ever be active, and only while a test holds leftDown true.
  bool IsMouseInputActive(uint32_t code) override { return code == 1 && leftDown; }
  void GetCursorPos(int& x, int& y) override {
    x = cursorX;
    y = cursorY;
  }
  bool IsKeyDown(uint32_t key) override { return keysDown.count(key) != 0; }

  std::vector<InputEvent> queue;
  std::set<uint32_t> keysDown;
  bool leftDown = false;
  int cursorX = 0;
  int cursorY = 0;
  bool boundEventsOff = false;
  int samples = 0;
};

class FakeSound : public SoundService {
 public:
  bool Init(CResourceRegistry*, void*, CSettings*) override { return true; }
  void Update(float, const TCamera*, double) override { ++updates; }
  void StopAndUnloadAll(bool) override { ++stops; }
  void ReapplyAll() override { ++reapplies; }
  void CallMusicRoutine(const char* routine) override { routines.push_back(routine); }
  int updates = 0;
  int stops = 0;
  int reapplies = 0;
  std::vector<std::string> routines;
};

class FakeRasterizer : public RasterizerService {
 public:
  // The buffer holds 800 x 600 pixels of two bytes, which gives the pitch of 800 * 2 = 1600. The
  // green mask 0x7E0 covers bits 5 to 10.
  FakeRasterizer() : pixels(800 * 600 * 2) {
    image.width = 800;
    image.height = 600;
    image.pitch = 1600;
    image.bitsPerPixel = 16;
    image.greenMask = 0x7E0;
  }
  // A lock resets the rows to the full range, points the image at the pixels and then copies it to
  // the record, so the record shows a locked buffer with all rows.
  CpuSurface* LockBackBuffer() override {
    ++locks;
    lockedRows = {0, UINT32_MAX};
    image.firstRow = 0;
    image.rowCount = UINT32_MAX;
    image.bits = pixels.data();
    record = image;
    return &image;
  }
  CpuSurface* LockBackBufferRows(uint32_t firstRow, uint32_t rowCount) override {
    // The full lock must run first: it counts the lock and resets the rows, which would undo the
    // narrower range if it came later. The record was copied before the narrowing and keeps the
    // full range. The bits still point at row 0, not at firstRow.
    CpuSurface* locked = LockBackBuffer();
    lockedRows = {firstRow, rowCount};
    image.firstRow = firstRow;
    image.rowCount = rowCount;
    return locked;
  }
  void UnlockBackBuffer() override {
    ++unlocks;
    // Clearing both pointers lets a test see from the image or the record that nothing is locked.
    // The pixels themselves remain for inspection.
    image.bits = nullptr;
    record.bits = nullptr;
  }
  const CpuSurface* GetBackBufferRecord() const override { return &record; }
  void Present() override { ++presents; }
  void Clear(uint32_t color, bool, bool) override {
    ++clears;
    clearColor = color;
  }
  void SetGamma(float value) override { gamma = value; }
  void FlushTextures() override { ++flushes; }
  void ReleaseDeviceResources() override { ++releases; }
  void RestoreDeviceResources() override { ++restores; }
  void RecoverDevice() override { ++recoveries; }
  uint32_t GetScreenWidth() const override { return 800; }
  uint32_t GetScreenHeight() const override { return 600; }

  std::vector<uint8_t> pixels;
  CpuSurface image;
  CpuSurface record;
  int locks = 0, unlocks = 0, presents = 0, clears = 0, flushes = 0, releases = 0, restores = 0, recoveries = 0;
  // The rows of the last lock: first and count (all rows: 0 and UINT32_MAX).
  std::pair<uint32_t, uint32_t> lockedRows{0, UINT32_MAX};
  uint32_t clearColor = 0;
  float gamma = 0.0f;
};

// Owns the rasterizer between AttachRasterizer and DetachRasterizer. After a detach GetRasterizer
// returns null until another one is attached, because moving out of a unique_ptr empties it.
class FakeRenderContext : public RenderContextService {
 public:
  RasterizerService* GetRasterizer() override { return rasterizer.get(); }
  void AttachRasterizer(std::unique_ptr<RasterizerService> r) override { rasterizer = std::move(r); }
  std::unique_ptr<RasterizerService> DetachRasterizer() override { return std::move(rasterizer); }
  void SetTextureDetail(float detail) override { textureDetail = detail; }
  const TCamera* GetListenerCamera() const override { return nullptr; }
  std::unique_ptr<RasterizerService> rasterizer;
  // Stays at -1 until a detail is set, which tells "never called" from a detail of 0.
  float textureDetail = -1.0f;
};

// A copy of one outgoing message with the way it was to be sent. The bytes start with a 7-byte
// header: two for the length, four for the target id and one for the type.
struct SentMessage {
  int32_t networkId;
  std::vector<uint8_t> bytes;
  bool reliable;
  bool critical;
  // Messages too short to hold a type give 0 instead of reading past the end.
  uint8_t Type() const { return bytes.size() > 6 ? bytes[6] : 0; }
  uint32_t Target() const {
    uint32_t target = 0;
    // The id begins at offset 2, which need not be aligned for a 32-bit read, so it is copied
    // bytewise.
    if (bytes.size() >= 6) std::memcpy(&target, bytes.data() + 2, 4);
    return target;
  }
};

// Nothing leaves the process: calls are stored in the order they arrive, and Start succeeds
// whatever it is given.
class FakeHost : public NetHostService {
 public:
  bool Start(const char*, const uint8_t*, uint32_t) override { return true; }
  void SetAnnouncing(bool) override {}
  void Poll(uint32_t) override { ++polls; }
  void Close() override { closed = true; }
  void GetByteCounters(uint32_t counters[4]) const override { counters[0] = counters[1] = counters[2] = counters[3] = 0; }
  void Send(int32_t networkId, const ObjectMessage& message, bool reliable, bool critical) override {
    // The bytes are copied because the message is only a view of a buffer that the sender may
    // reuse or free afterwards.
    sent.push_back({networkId, std::vector<uint8_t>(message.data, message.data + message.size), reliable, critical});
  }
  void FinishPeer(int32_t networkId) override { finished.push_back(networkId); }
  void PeerJoined(int32_t networkId) override { joined.push_back(networkId); }
  void MarkPeerUnused(int32_t networkId) override { unused.push_back(networkId); }
  // Returns copies in sending order, so a result stays usable after a test clears the sent list.
  std::vector<SentMessage> SentTo(int32_t networkId) const {
    std::vector<SentMessage> out;
    for (const SentMessage& m : sent) {
      if (m.networkId == networkId) out.push_back(m);
    }
    return out;
  }
  std::vector<SentMessage> sent;
  std::vector<int32_t> finished, joined, unused;
  int polls = 0;
  bool closed = false;
};

class FakeClient : public NetClientService {
 public:
  void Poll(uint32_t) override { ++polls; }
  void Close() override { closed = true; }
  void GetByteCounters(uint32_t counters[4]) const override { counters[0] = counters[1] = counters[2] = counters[3] = 0; }
  void Send(const ObjectMessage& message, bool reliable, bool critical) override {
    // This interface names no receiver, so -1 fills the network id.
    sent.push_back({-1, std::vector<uint8_t>(message.data, message.data + message.size), reliable, critical});
  }
  void Connect(uint32_t) override {}
  // A client counts as connected from the start; no test has to wait for Connect.
  bool IsConnected() const override { return true; }
  void SetScanning(bool) override {}
  size_t GetHostCount() const override { return 0; }
  std::vector<SentMessage> sent;
  int polls = 0;
  bool closed = false;
};

class FakeRadarClient : public RadarClientService {
 public:
  void AddTime(float) override {}
  // Keeps the number of blips of each update, not their bytes.
  void SetBlips(const uint8_t*, uint32_t count) override { blips.push_back(count); }
  float GetRange() const override { return range; }
  void SetRange(float value) override { range = value; }
  void ToggleShown() override { shown = !shown; }
  std::vector<uint32_t> blips;
  float range = 100.0f;
  bool shown = true;
};

// A level with a table of local objects and an optional camera.
class FakeLevel : public CGameObject, public LevelService {
 public:
  void Init(const char* text, uint32_t argument) override {
    // A null text is stored as "<null>" so that tests can tell it from an empty one.
    initText = text ? text : "<null>";
    initArgument = argument;
    ++inits;
  }
  void SetFileName(const std::string& name) override { fileName = name; }
  const std::string& GetFileName() const override { return fileName; }
  // This and the camera below are null until a test sets them.
  CGameObject* GetCameraObject() override { return cameraObject; }
  const TCamera* GetCurrentCamera() const override { return camera.get(); }
  void AddLocalObject(std::unique_ptr<CGameObject> object) override { local.push_back(std::move(object)); }
  // With equal ids the object added first is found, which matters because local objects can all
  // carry kNoObjectId.
  CGameObject* FindLocalObject(uint32_t id) override {
    for (auto& object : local) {
      if (object->GetId() == id) return object.get();
    }
    return nullptr;
  }
  bool RemoveLocalObject(uint32_t id) override {
    for (auto it = local.begin(); it != local.end(); ++it) {
      if ((*it)->GetId() == id) {
        // Erasing destroys the object and makes the iterator invalid, so the method returns at
        // once and removes at most one object.
        local.erase(it);
        return true;
      }
    }
    return false;
  }
  void CollectLocalObjects(std::vector<CGameObject*>& out) override {
    // Appends borrowed pointers, which last only until the level removes the object or dies.
    for (auto& object : local) out.push_back(object.get());
  }
  bool IsRegionOccupied(const TBox& box, uint32_t) override {
    // A region is occupied when a listed point lies in it or on its border: with x from 0 to 2, a
    // point at x = 2 counts. The second argument plays no part.
    for (const TVector& p : occupied) {
      if (p.x >= box.min.x && p.x <= box.max.x && p.y >= box.min.y && p.y <= box.max.y && p.z >= box.min.z &&
          p.z <= box.max.z) {
        return true;
      }
    }
    return false;
  }

  std::string fileName;
  std::string initText;
  uint32_t initArgument = 0;
  int inits = 0;
  std::vector<std::unique_ptr<CGameObject>> local;
  std::vector<TVector> occupied;
  CGameObject* cameraObject = nullptr;
  std::unique_ptr<TCamera> camera;
};

// Records what reaches it.
class RecordingObject : public CGameObject {
 public:
  // The defaults make an object the world registers under an id; with both arguments false it is
  // treated as local to the level instead.
  explicit RecordingObject(bool networked = true, bool worldRegistered = true) {
    SetReplicationFlags(networked, false, false, false, false, false, false);
    SetFlag(kObjectWorldRegistered, worldRegistered);
  }
  bool HandleMessage(int32_t sender, const ObjectMessage& message) override {
    // The message is logged before the hook runs, so the log is complete even if the hook sends
    // another message or the object refuses this one.
    senders.push_back(sender);
    types.push_back(message.Type());
    if (onMessage) onMessage(message);
    // The world reads this answer when a message has just created the object: false makes it
    // delete the object again.
    return accept;
  }
  void Update(float) override { ++updates; }
  void OnAdded(bool addedNew) override { added.push_back(addedNew); }
  std::vector<int32_t> senders;
  std::vector<uint8_t> types;
  std::vector<bool> added;
  std::function<void(const ObjectMessage&)> onMessage;
  bool accept = true;
  int updates = 0;
};

// Builds a headless world in a temporary game folder, with fakes it can reach.
class WorldFixture : public ::testing::Test {
 protected:
  void SetUp() override { BuildWorld(); }
  // The world goes first because it uses the settings and its factories capture this fixture. Type
  // registrations outlive a world, and those made by tests can capture the fixture or a local
  // variable, so they are removed before the next test could call them.
  void TearDown() override {
    world.reset();
    SetSettings(nullptr);
    for (uint32_t type : {kObjectTypeLevel, kObjectTypeVehicle, kObjectTypeCreature, kObjectTypePickupItem}) {
      UnregisterGameObjectType(type);
    }
  }

  void BuildWorld() {
    // Destroying the old world before the new one is made keeps two worlds from existing together
    // and lets a test call BuildWorld again. The pointers are filled in only when the world calls
    // a factory: host, for instance, is set once a hosting mode starts.
    world.reset();
    WorldServiceFactories services;
    services.makeInput = [this](void*, void*) {
      auto made = std::make_unique<FakeInput>();
      input = made.get();
      return made;
    };
    services.makeSound = [this]() {
      auto made = std::make_unique<FakeSound>();
      sound = made.get();
      return made;
    };
    services.makeRenderContext = [this]() {
      auto made = std::make_unique<FakeRenderContext>();
      auto r = std::make_unique<FakeRasterizer>();
      // The address is taken before the move, after which the render context owns the rasterizer.
      rasterizer = r.get();
      made->AttachRasterizer(std::move(r));
      return made;
    };
    services.makeNetHost = [this]() {
      auto made = std::make_unique<FakeHost>();
      host = made.get();
      return made;
    };
    services.makeNetClient = [this]() {
      auto made = std::make_unique<FakeClient>();
      client = made.get();
      return made;
    };
    services.makeRadarClient = [this]() {
      auto made = std::make_unique<FakeRadarClient>();
      radar = made.get();
      return made;
    };
    // uiFactory is looked at when the world asks for a container, not when the services are built.
    // Left empty, it yields no container.
    services.makeUiContainer = [this]() { return uiFactory ? uiFactory() : nullptr; };
    services.debugSwitches.checkCodeWords = [this](const InputEvent&) { ++codeWordChecks; };
    world = std::make_unique<CGameWorld>(nullptr, nullptr, &settings, services);
  }

  CSessionManager* Session() { return world->GetSessionManager(); }

  // The game's own stand-alone start.
  void StartGameSession() {
    // The mode comes first, then the session with its teams, and the player joins last. Afterwards
    // Session()->GetLocalPlayer() gives that player.
    world->StartSession(kNetworkStandalone);
    Session()->BeginSession(4, 1, true, false, false, nullptr, nullptr, false, false);
    SendPlayerJoin("Average Joe", 0, 1);
  }

  FakeLevel* UseFakeLevel() {
    // Registering has to precede LoadLevel, which makes its level through this factory and so
    // fills in the pointer returned below. The world owns the level, and loading another one can
    // leave the old pointer dangling.
    RegisterGameObjectType(kObjectTypeLevel, [this]() {
      auto made = std::make_unique<FakeLevel>();
      level = made.get();
      ++levelsMade;
      return std::unique_ptr<CGameObject>(std::move(made));
    });
    world->LoadLevel("level text", 7);
    return level;
  }

  // Levels the factory made: a freed level's address may be reused, so tests
  // tell levels apart by this count, never by address.
  int levelsMade = 0;
  // Members are built in this order and destroyed in reverse. The folder therefore exists before
  // it becomes the working directory and outlives that use of it, and the settings are built when
  // the directory is already in place.
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd{dir.Path()};
  // Declared before the settings, which are given its address.
  FakeMachine machine;
  CGameSettings settings{&machine};
  // Declared after the settings it points to, so it would be destroyed before them even without
  // TearDown.
  std::unique_ptr<CGameWorld> world;
  FakeInput* input = nullptr;
  FakeSound* sound = nullptr;
  FakeRasterizer* rasterizer = nullptr;
  FakeHost* host = nullptr;
  FakeClient* client = nullptr;
  FakeRadarClient* radar = nullptr;
  FakeLevel* level = nullptr;
  int codeWordChecks = 0;
  std::function<std::unique_ptr<UiContainer>()> uiFactory;
};

// Builds a complete message in its own vector, apart from the world's shared buffer. With no body
// it is just the 7-byte header.
inline std::vector<uint8_t> Message(uint32_t target, uint8_t type, const std::vector<uint8_t>& body = {}) {
  ByteWriter writer = BeginMessage(target, type);
  writer.Bytes(body.data(), body.size());
  return FinishMessage(writer);
}

}  // namespace world_test
