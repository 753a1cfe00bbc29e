/*
 * The host and the environment install themselves as the global service when built and clear it
 * when destroyed, so code under test reaches them without being handed a pointer. Tests steer them
 * through public fields and read back what the fakes recorded. For mesh data, Compile turns text
 * into an effect record, EffectBlock packs records into node bytes, Node and SquareWithNodes wrap
 * those into a mesh description, and ParseMesh runs it through the writer and the real parser.
 */
#pragma once
// Fakes for the level's small objects: a level host with a camera list and a
// trigger manager, an effect environment with a recording sound service, and
// meshes with trigger and effect nodes built by our mesh writer.
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/ByteWriter.h"
#include "framework/WorldServices.h"
#include "level/AttachObject.h"
#include "level/GenericCam.h"
#include "level/LevelObjectHost.h"
#include "level/TriggerManager.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstance.h"
#include "tools/AttachEffectWriter.h"
#include "tools/MeshWriter.h"

namespace level_objects {

class FakeHost : public CLevelObjectHost {
 public:
  FakeHost() : manager(this) { InstallLevelObjectHost(this); }
  // Clears the installed host whichever one it is, so hosts must not overlap in a test. This runs
  // before the members are destroyed, so the cameras and the manager go when no host is installed.
  ~FakeHost() override { InstallLevelObjectHost(nullptr); }

  CTriggerManager& GetTriggerManager() override { return manager; }
  // Only id 1000 follows worldValue; other ids read 0.
  float GetWorldTriggerValue(uint32_t id) override { return id == 1000 ? worldValue : 0.0f; }
  // Takes ownership of the camera. The returned index is its place in the list, so the first
  // camera gets 0.
  int32_t AddCamera(CGenericCam* camera) override {
    cameras.emplace_back(camera);
    return static_cast<int32_t>(cameras.size()) - 1;
  }
  void SetCurrentCamera(int32_t index) override { current = index; }
  int32_t GetCurrentCameraIndex() const override { return current; }
  uint32_t GetCameraCount() const override { return static_cast<uint32_t>(cameras.size()); }
  // The host keeps ownership; an index outside the list, negative ones included, gives null.
  CGenericCam* GetCamera(int32_t index) const override {
    return index >= 0 && static_cast<size_t>(index) < cameras.size() ? cameras[static_cast<size_t>(index)].get()
                                                                     : nullptr;
  }
  TVector GetWorldOffset() const override { return offset; }
  CGameObject* GetLocalAvatar() override { return avatar; }
  COctree* GetLevelOctree() override { return octree; }

  CTriggerManager manager;
  std::vector<std::unique_ptr<CGenericCam>> cameras;
  int32_t current = kNoCameraIndex;
  float worldValue = 0.0f;
  TVector offset;
  // The avatar and the octree are borrowed: a test that sets them keeps them alive itself.
  CGameObject* avatar = nullptr;
  COctree* octree = nullptr;
};

class RecordingSound : public SoundService {
 public:
  bool Init(CResourceRegistry*, void*, CSettings*) override { return true; }
  void Update(float, const TCamera*, double) override {}
  void StopAndUnloadAll(bool) override {}
  void ReapplyAll() override {}
  void CallMusicRoutine(const char*) override {}

  // Stores a copy of the request and hands out handles from 1 upwards, so the sound in played[0]
  // has handle 1 and no sound gets 0.
  int32_t PlayEffectSound(const EffectSoundRequest& request) override {
    played.push_back(request);
    active[nextHandle] = true;
    return nextHandle++;
  }
  // The count comes first so that asking about an unknown handle adds no entry to the map.
  bool IsEffectSoundActive(int32_t handle) override { return active.count(handle) != 0 && active[handle]; }
  void ModifyEffectSound(int32_t handle, const EffectSoundRequest& request) override {
    (void)handle;
    modified.push_back(request);
  }
  void StopEffectSound(int32_t handle) override {
    active[handle] = false;
    stopped.push_back(handle);
  }
  // Ends a sound as if it had played out: it turns inactive but, unlike StopEffectSound, leaves no
  // entry in stopped, so a test can tell the two endings apart.
  void Finish(int32_t handle) { active[handle] = false; }

  std::vector<EffectSoundRequest> played;
  std::vector<EffectSoundRequest> modified;
  std::vector<int32_t> stopped;
  std::map<int32_t, bool> active;
  int32_t nextHandle = 1;
};

class FakeEnvironment : public CAttachEffectEnvironment {
 public:
  FakeEnvironment() { InstallAttachEffectEnvironment(this); }
  ~FakeEnvironment() override { InstallAttachEffectEnvironment(nullptr); }

  // The always-on trigger reads 1 whatever the map holds. An id the test never set reads 0,
  // because the map's lookup creates it with that value.
  float GetTriggerValue(uint32_t id) override { return id == kAlwaysOnTrigger ? 1.0f : triggers[id]; }
  double GetWorldTime() override { return time; }
  // With withSound off, callers get null and must cope without a sound service.
  SoundService* GetSound() override { return withSound ? &sound : nullptr; }
  CResourceRegistry* GetResources() override { return resources; }
  // Keeps the message as "line:text", for example "12:hello". With withMessages off it reports
  // false and records nothing.
  bool ShowMessage(const char* text, uint32_t line) override {
    if (!withMessages) return false;
    messages.push_back(std::to_string(line) + ":" + text);
    return true;
  }
  bool IsViewOrthographic() override { return false; }

  std::map<uint32_t, float> triggers;
  double time = 0.0;
  bool withSound = true;
  bool withMessages = true;
  RecordingSound sound;
  CResourceRegistry* resources = nullptr;
  std::vector<std::string> messages;
};

// Returns null when the parser refuses the image, so tests should check the result before using
// it.
inline std::unique_ptr<MeshData> ParseMesh(const MeshFileSpec& meshSpec) {
  auto mesh = std::make_unique<MeshData>();
  const std::vector<uint8_t> image = WriteMeshFile(meshSpec);
  if (!mesh->Parse(image.data(), image.size(), false)) return nullptr;
  return mesh;
}

// A unit square at the origin with the given nodes.
inline MeshFileSpec SquareWithNodes(const std::string& name, std::vector<MeshWriterNode> nodes) {
  MeshFileSpec s;
  s.name = name;
  s.vertexCount = 4;
  s.positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // Two triangles that share the diagonal from corner 0 to corner 2.
  s.faces = {{{0, 1, 2}}, {{0, 2, 3}}};
  s.nodes = std::move(nodes);
  return s;
}

inline MeshWriterNode Node(uint32_t type, std::vector<uint8_t> data, const TVector& position = TVector()) {
  MeshWriterNode node;
  node.type = type;
  node.data = std::move(data);
  node.position = position;
  return node;
}

// The order of writes is the record's layout: six floats for the box, minimum corner first, then
// the radius, the text count and the texts. The count therefore starts at byte 28.
inline std::vector<uint8_t> TriggerNodeData(const TBox& box, float radius, const std::vector<std::string>& texts) {
  ByteWriter w;
  for (float v : {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z}) w.F32(v);
  w.F32(radius);
  w.U32(static_cast<uint32_t>(texts.size()));
  for (const std::string& text : texts) w.CString(text);
  return w.Take();
}

// An attach-effect block of (type word, record) pairs, written by our writer.
inline std::vector<uint8_t> EffectBlock(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& effects,
                                        uint32_t version = kAttachEffectVersion) {
  std::vector<CompiledAttachEffect> compiled;
  for (const auto& [kind, record] : effects) compiled.push_back({kind, record});
  return WriteAttachEffectBlock(compiled, version);
}

// The kind must be one CreateAttachObject knows, since its result is used without a check.
inline std::vector<uint8_t> Compile(const char* kind, const char* text, const AttachCompileContext& context = {}) {
  std::vector<uint8_t> record;
  CreateAttachObject(kind)->ReadParams(record, text, context);
  return record;
}

}  // namespace level_objects
