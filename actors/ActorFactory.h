#pragma once
// The actors' side of the level's object passes: structure bodies and doors
// for referenced meshes, pickups for pickup nodes, and the creature and item
// definition tables the level loads and frees.
#include "level/LevelActorServices.h"

class CActorFactory : public CLevelActorFactory {
 public:
  CreatedStructure CreateStructure(const StructureRequest& request) override;
  std::unique_ptr<CGameObject> CreatePickup(const PickupRequest& request) override;
  uint32_t GetItemDefinitionCount() const override;
  void DeleteItemDefinitions() override;
  void ClearCreatureDefinitions() override;
  bool LoadCreatureDefinition(const char* fileName) override;
};

// Installs the program's one factory with the level.
void InstallActorFactory();
