#pragma once
// A headless world for the 3D interface tests (scripted pointer, recording
// sound service, mesh loader), and scene meshes written with our mesh writer:
// a root with a camera node looking down at the pieces, and pieces that are
// unit squares carrying property nodes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/GameWorld.h"
#include "framework/ResourceRegistry.h"
#include "framework/WorldServices.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstanceFixtures.h"
#include "mesh/MeshNode.h"
#include "support/TempDir.h"
#include "tools/MeshWriter.h"

namespace ui3d_test {

class ScriptedInput : public InputService {
 public:
  void ClearBindings() override {}
  void SetMouseSensitivity(float, float) override {}
  void AddBinding(const InputBinding&) override {}
  void Sample(float) override {}
  void CollectEvents(std::vector<InputEvent>&) override {}
  void ClearEvents() override {}
  void SetBoundEventsOff(bool) override {}
  bool IsMouseInputActive(uint32_t code) override { return code == 1 && held; }
  void GetCursorPos(int& x, int& y) override {
    x = cursorX;
    y = cursorY;
  }
  bool IsKeyDown(uint32_t) override { return false; }
  bool held = false;
  int cursorX = 400;
  int cursorY = 300;
};

class RecordingSound : public SoundService {
 public:
  struct Played {
    int32_t soundId;
    bool loop;
    int32_t handle;
  };
  int32_t PlayEffectSound(const EffectSoundRequest& request) override {
    if (request.soundId < 0) return -1;
    played.push_back({request.soundId, request.loop, nextHandle});
    return nextHandle++;
  }
  void StopEffectSound(int32_t handle) override { stopped.push_back(handle); }
  bool Init(CResourceRegistry*, void*, CSettings*) override { return true; }
  void Update(float, const TCamera*, double) override {}
  void StopAndUnloadAll(bool) override {}
  void ReapplyAll() override {}
  void CallMusicRoutine(const char*) override {}
  std::vector<Played> played;
  std::vector<int32_t> stopped;
  int32_t nextHandle = 100;
};

// The world's services stay reachable through these after the world owns them.
struct WorldHandles {
  ScriptedInput* input = nullptr;
  RecordingSound* sound = nullptr;
};

class SceneWorld {
 public:
  SceneWorld() : cwd_(dir_.Path()) {
    WorldServiceFactories services;
    services.makeInput = [this](void*, void*) {
      auto input = std::make_unique<ScriptedInput>();
      handles.input = input.get();
      return std::unique_ptr<InputService>(std::move(input));
    };
    services.makeSound = [this]() {
      auto sound = std::make_unique<RecordingSound>();
      handles.sound = sound.get();
      return std::unique_ptr<SoundService>(std::move(sound));
    };
    world_ = std::make_unique<CGameWorld>(nullptr, nullptr, nullptr, services);
    RegisterMeshLoader(*world_->GetResourceRegistry());
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    dir_.Write(name, std::string(bytes.begin(), bytes.end()));
  }
  CResourceRegistry& Registry() { return *world_->GetResourceRegistry(); }

  WorldHandles handles;

 private:
  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_;
  std::unique_ptr<CGameWorld> world_;
};

inline MeshWriterNode TextNode(const std::string& text) {
  MeshWriterNode node;
  node.type = kNodeProperties;
  node.data.assign(text.begin(), text.end());
  node.data.push_back(0);
  return node;
}

// A camera at height 5 over the unit square, looking straight down.
inline MeshWriterNode CameraNode() {
  MeshWriterNode node;
  node.type = 107;
  const float rotation[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
  std::memcpy(node.rotation, rotation, sizeof rotation);
  node.position = TVector(0.5f, 0.5f, 5.0f);
  const float data[4] = {0.0f, 0.7f, 0.5f, 100.0f};
  node.data.resize(sizeof data);
  std::memcpy(node.data.data(), data, sizeof data);
  return node;
}

// A piece: one unit square with a joint node (node 0, where its linked
// children hang), then the given node texts (nodes 1 ...).
inline MeshFileSpec Piece(const std::string& name, const std::vector<std::string>& texts, uint32_t children = 0) {
  MeshFileSpec meshSpec = instance_fixtures::Squares(name, {0.0f});
  meshSpec.nodes.emplace_back();
  for (const std::string& text : texts) meshSpec.nodes.push_back(TextNode(text));
  for (uint32_t i = 0; i < children; ++i) meshSpec.linkedMeshNodes.push_back(0);
  return meshSpec;
}

// The file names of a root mesh's linked pieces ("scene-a.mesh", ...).
inline std::string LinkedName(const std::string& root, uint32_t index) {
  return MeshData::LinkedMeshFileName(root, index);
}

}  // namespace ui3d_test
