/*
 * Provides the surroundings in which ship tests run without a real game. WorldTest builds a world
 * inside a temporary working folder, AddCharacter hands fake characters to that world, and
 * FakePeople answers the use point services from plain fields while recording the calls it
 * receives. FakePeople treats each character it is given as a FakeCharacter, so people in these
 * tests should come from AddCharacter.
 */
#pragma once
// A headless world with a level for structures and use points, INI and mesh
// files in a temporary game folder, and fakes of the people on board and the
// ship's decks.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/GameObjectFactory.h"
#include "framework/GameWorld.h"
#include "level/GameLevel.h"
#include "mesh/MeshData.h"
#include "mesh/MeshInstanceFixtures.h"
#include "mesh/MeshInstanceServices.h"
#include "ship/AnimatedObject.h"
#include "ship/PlaceableObject.h"
#include "ship/UsePointServices.h"
#include "support/TempDir.h"
#include "tools/MeshWriter.h"

namespace ship_fixtures {

// A person on board as the use points see one.
class FakeCharacter : public CAnimatedObject {
 public:
  FakeCharacter(uint16_t kinds, std::string typeName) : typeName_(std::move(typeName)) {
    AddKindFlags(kinds);
    CGameObject::SetFlags(kObjectNetworked | kObjectLocalSwitch);
  }
  bool RefusesOpenFloor() const override { return false; }
  const std::string& TypeName() const { return typeName_; }
  std::set<uint32_t> granted;
  // The staff area and workplace keep these starting values until SetStaffArea or SetWorkplace is
  // called, which lets a test see whether an assignment happened.
  int32_t staffArea = -1;
  uint32_t workplace = 0xFFFFFFFFu;
  bool locked = false;

 private:
  std::string typeName_;
};

struct FakeType {
  std::string name;
  bool guest = false;
  // Plain pointers: the list does not own the use points and does not delete them.
  std::vector<CUsePoint*> points;
};

class FakePeople : public UsePointServices {
 public:
  FakePeople() { InstallUsePointServices(this); }
  ~FakePeople() override { InstallUsePointServices(nullptr); }

  size_t GetCharacterTypeCount() override { return types.size(); }
  const char* GetCharacterTypeName(size_t type) override { return types[type].name.c_str(); }
  bool IsGuestType(size_t type) override { return types[type].guest; }
  // The exact opposite of IsGuestType, so a type is one or the other and never both.
  bool IsStaffType(size_t type) override { return !types[type].guest; }
  // Hands out an address inside types. Adding a type may move the elements, so fill types before
  // code under test keeps such a pointer.
  std::vector<CUsePoint*>* GetTypeUsePoints(size_t type) override { return &types[type].points; }
  // The call is recorded before the id is formed, so the first id is 101 and the second 102.
  uint32_t CreateInteraction(UsePointInteractionKind kind, uint32_t usePointId) override {
    interactions.push_back({kind, usePointId});
    return 100 + static_cast<uint32_t>(interactions.size());
  }
  // Only notes the id. The interactions list does not shrink, so later ids do not repeat earlier
  // ones.
  void DeleteInteraction(uint32_t id) override { deleted.push_back(id); }
  const char* GetTypeNameOf(CAnimatedObject& character) override { return Fake(character).TypeName().c_str(); }
  bool IsGranted(CAnimatedObject& character, uint32_t id) override { return Fake(character).granted.count(id) != 0; }
  void GrantUsePoint(CAnimatedObject& character, uint32_t id) override { Fake(character).granted.insert(id); }
  int32_t GetStaffArea(CAnimatedObject& crew) override { return Fake(crew).staffArea; }
  void SetStaffArea(CAnimatedObject& crew, int32_t area) override { Fake(crew).staffArea = area; }
  bool HasStaffType(const char* name) override { return staffTypes.count(name) != 0; }
  CAnimatedObject* CreateStaff(const char* name, const TVector& position) override;
  void SetWorkplace(CAnimatedObject& crew, uint32_t building, bool locked) override {
    Fake(crew).workplace = building;
    Fake(crew).locked = locked;
  }

  // An unchecked cast: passing an object that is not a FakeCharacter is undefined behaviour.
  static FakeCharacter& Fake(CAnimatedObject& object) { return static_cast<FakeCharacter&>(object); }

  std::vector<FakeType> types;
  std::set<std::string> staffTypes;
  std::vector<std::pair<UsePointInteractionKind, uint32_t>> interactions;
  std::vector<uint32_t> deleted;
  std::vector<TVector> spawnedAt;
  // Set to false, CreateStaff produces a guest instead, for tests of a new character that is not
  // crew.
  bool spawnCrew = true;
};

// Files a character with the world (the level keeps it) and answers it.
inline FakeCharacter* AddCharacter(uint16_t kinds, const std::string& typeName) {
  // Held as a base class pointer because AddObject takes that type by reference and may empty it.
  std::unique_ptr<CGameObject> object = std::make_unique<FakeCharacter>(kinds, typeName);
  auto* character = static_cast<FakeCharacter*>(object.get());
  GetGameWorld()->AddObject(object);
  // A pointer still held here means the world did not take the character. It is then destroyed on
  // return, so the caller gets null.
  return object ? nullptr : character;
}

// Defined after AddCharacter, which it needs. The position is only recorded; the new character is
// not moved there.
inline CAnimatedObject* FakePeople::CreateStaff(const char* name, const TVector& position) {
  (void)name;
  spawnedAt.push_back(position);
  return AddCharacter(spawnCrew ? kKindCharacter | kKindCrew : kKindCharacter | kKindGuest, name);
}

// A world with an empty level whose working folder is a temporary game folder.
class WorldTest : public ::testing::Test {
 protected:
  WorldTest() : cwd_(dir_.Path()) {
    // The level type must be known before LoadLevel creates a level, and the mesh loader needs the
    // registry of a world that already exists.
    RegisterGameLevelType();
    world_ = std::make_unique<CGameWorld>(nullptr, nullptr, nullptr);
    RegisterMeshLoader(*world_->GetResourceRegistry());
    InstallMeshInstanceServices();
    world_->LoadLevel("NumTerrainMeshes = 0\n", 0);
  }
  ~WorldTest() override {
    // The world goes first, while the level type is still registered and the temporary folder
    // still exists.
    world_.reset();
    UnregisterGameObjectType(kObjectTypeLevel);
  }

  // A one-square mesh file with the extra nodes.
  void WriteMesh(const std::string& path, const std::vector<MeshWriterNode>& nodes = {}) {
    MeshFileSpec meshSpec = instance_fixtures::Squares(path, {0.0f});
    meshSpec.nodes = nodes;
    const std::vector<uint8_t> bytes = WriteMeshFile(meshSpec);
    // The string only carries bytes; building it from a range keeps zero bytes that a C string
    // would end at.
    dir_.Write(path, std::string(bytes.begin(), bytes.end()));
  }

  // Declared before cwd_, whose constructor takes its path.
  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_;
  std::unique_ptr<CGameWorld> world_;
};

}  // namespace ship_fixtures
