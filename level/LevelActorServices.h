#pragma once
// What the level's object passes make of actor classes, which live in a later
// folder: structure bodies and doors for referenced meshes, pickups, and the
// creature and item definitions the level loads and frees. The actor code
// implements the factory and installs it at start-up; without one those nodes
// and definitions make nothing.
#include <cstdint>
#include <memory>

#include "framework/Orientation.h"

class CGameObject;
class CMeshInstance;
class MeshNode;

struct StructureRequest {
  COrientation placement;
  int32_t meshIndex = -1;  // the referenced mesh's registry index
  bool door = false;
  int32_t doorId = -1;
  bool inside = false;  // bodies only: the node lies within the world box
  bool castShadows = false;
  bool receiveShadows = false;
};

struct CreatedStructure {
  std::unique_ptr<CGameObject> object;
  CMeshInstance* mesh = nullptr;  // the body's mesh instance, for its glow emitters
};

// The values of a pickup node, in the order the pickup takes them.
struct PickupRequest {
  const MeshNode* node = nullptr;
  float respawnTime = 20.0f;
  int32_t amount = 0;
  uint32_t itemIndex = 0;
  float scale = 0.5f;
  int32_t option = -1;
};

class CLevelActorFactory {
 public:
  virtual ~CLevelActorFactory() = default;
  virtual CreatedStructure CreateStructure(const StructureRequest& request) = 0;
  virtual std::unique_ptr<CGameObject> CreatePickup(const PickupRequest& request) = 0;
  virtual uint32_t GetItemDefinitionCount() const = 0;
  virtual void DeleteItemDefinitions() = 0;
  virtual void ClearCreatureDefinitions() = 0;
  // Appends the definition to the program-wide list; false when the file
  // cannot be loaded.
  virtual bool LoadCreatureDefinition(const char* fileName) = 0;
};

// Not owned; null uninstalls.
void InstallLevelActorFactory(CLevelActorFactory* factory);
CLevelActorFactory* GetLevelActorFactory();
