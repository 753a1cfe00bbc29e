/*
 * The fixture keeps the sound logs, the world and the body model together, and hands the world a
 * factory whose sound service writes into those logs through plain pointers. A test drives an
 * actor and then reads what was played, stopped or modified from the fixture's own members. Tests
 * that need a level load the octree one, which first registers its type with the object factory;
 * the others run without a level. Time moves when a test steps the world or updates an actor
 * itself.
 */
#pragma once
// A headless world with a sound service that records what it is asked to
// play, and a one-kilogram physics model built in code, for the actor tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "framework/GameObject.h"
#include "framework/GameObjectFactory.h"
#include "framework/GameWorld.h"
#include "framework/WorldServices.h"
#include "spatial/Octree.h"
#include "spatial/PhysicsModel.h"

namespace actor_test {

class RecordingSound : public SoundService {
 public:
  // The handle is the sound's index in the log, so the first sound gets 0 and the third gets 2.
  // The log must be attached before the first call.
  int32_t PlayEffectSound(const EffectSoundRequest& request) override {
    played->push_back(request);
    return static_cast<int32_t>(played->size()) - 1;
  }
  bool Init(CResourceRegistry*, void*, CSettings*) override { return true; }
  void Update(float, const TCamera*, double) override {}
  void StopAndUnloadAll(bool) override {}
  void ReapplyAll() override {}
  void CallMusicRoutine(const char*) override {}
  void StopEffectSound(int32_t handle) override { stopped->push_back(handle); }
  // A sound plays from its start until it is stopped.
  bool IsEffectSoundActive(int32_t handle) override {
    // The range is tested before the search, so a negative handle or one past the end of the log
    // is inactive. After two sounds, handle 1 stays active until it is in the stopped list, and
    // handle 2 is inactive.
    return handle >= 0 && static_cast<size_t>(handle) < played->size() &&
           std::find(stopped->begin(), stopped->end(), handle) == stopped->end();
  }
  void ModifyEffectSound(int32_t handle, const EffectSoundRequest& request) override {
    if (modified != nullptr) modified->push_back({handle, request});
  }
  // The service borrows the logs and does not own them, so they stay readable after the service is
  // gone. The log of modifications may be left null; the other two may not.
  std::vector<EffectSoundRequest>* played = nullptr;
  std::vector<int32_t>* stopped = nullptr;
  std::vector<std::pair<int32_t, EffectSoundRequest>>* modified = nullptr;
};

// A level that is only an octree spanning 0..100 on every axis.
class OctreeLevel : public CGameObject, public LevelService {
 public:
  OctreeLevel() { octree.NewRoot(TBox(TVector(0, 0, 0), TVector(100, 100, 100))); }
  void Init(const char*, uint32_t) override {}
  void SetFileName(const std::string& name) override { fileName = name; }
  const std::string& GetFileName() const override { return fileName; }
  CGameObject* GetCameraObject() override { return camera; }
  const TCamera* GetCurrentCamera() const override { return nullptr; }
  void AddLocalObject(std::unique_ptr<CGameObject> object) override { objects.push_back(std::move(object)); }
  CGameObject* FindLocalObject(uint32_t id) override {
    for (auto& object : objects)
      if (object->GetId() == id) return object.get();
    return nullptr;
  }
  bool RemoveLocalObject(uint32_t id) override {
    const size_t before = objects.size();
    std::erase_if(objects, [id](const auto& object) { return object->GetId() == id; });
    return objects.size() != before;
  }
  // Appends to what the list already holds, and the level keeps ownership of the objects.
  void CollectLocalObjects(std::vector<CGameObject*>& out) override {
    for (auto& object : objects) out.push_back(object.get());
  }
  bool IsRegionOccupied(const TBox&, uint32_t) override { return false; }
  COctree* GetOctree() override { return &octree; }
  CContactEffects* GetContactEffects() override { return effects; }
  CLightManager* GetLightManager() override { return lights; }

  COctree octree;
  CGameObject* camera = nullptr;
  CContactEffects* effects = nullptr;
  CLightManager* lights = nullptr;
  std::string fileName;
  std::vector<std::unique_ptr<CGameObject>> objects;
};

class ActorWorldTest : public ::testing::Test {
 protected:
  ActorWorldTest() {
    WorldServiceFactories services;
    services.makeSound = [this] {
      auto sound = std::make_unique<RecordingSound>();
      sound->played = &played;
      sound->stopped = &stopped;
      sound->modified = &modified;
      return std::unique_ptr<SoundService>(std::move(sound));
    };
    world = std::make_unique<CGameWorld>(nullptr, nullptr, nullptr, std::move(services));
    model.MassProperties.Mass = 1.0f;
    model.MassProperties.InverseMass = 1.0f;
    model.Environment.Gravity = TVector();
  }
  ~ActorWorldTest() override {
    // A mesh that a test lent to the model may have been a local that is gone by now, so the
    // pointer is dropped first. The world goes next, while the level type is still registered and
    // the logs its sound service points at still exist.
    model.Mesh = nullptr;
    world.reset();
    UnregisterGameObjectType(kObjectTypeLevel);
  }

  // Loads the octree level; its octree.
  COctree& LoadOctreeLevel() {
    RegisterGameObjectType(kObjectTypeLevel, [] { return std::unique_ptr<CGameObject>(new OctreeLevel); });
    world->LoadLevel("", 0);
    return *world->GetOctree();
  }

  // One tick of the world so that its step is dt.
  void Step(float dt) { world->Tick(dt); }

  std::vector<EffectSoundRequest> played;
  std::vector<int32_t> stopped;
  std::vector<std::pair<int32_t, EffectSoundRequest>> modified;
  std::unique_ptr<CGameWorld> world;
  PhysicsModel model;
};

}  // namespace actor_test
