/*
 * Builds the actors a level asks for and passes its calls for item and creature definitions on to
 * the free functions of the same names.
 */
#include "actors/ActorFactory.h"

#include "actors/CreatureDefinition.h"
#include "actors/Door.h"
#include "actors/Inventory.h"
#include "actors/PickupItem.h"
#include "actors/StructureBody.h"
#include "level/LevelNodeRecords.h"

namespace {

// The extra arguments go to Init after the placement, as a door's id does. If Init fails, the
// structure is deleted and an empty result returned.
template <typename Structure, typename... Extra>
CreatedStructure Made(const StructureRequest& request, Extra... extra) {
  auto structure = std::make_unique<Structure>();
  StructurePlacement placement;
  placement.frame = request.placement;
  placement.queryP = request.castShadows;
  placement.queryQ = request.receiveShadows;
  if (!structure->Init(request.meshIndex, placement, extra...)) return {};
  CreatedStructure made;
  // Read before the move below, which leaves structure null.
  made.mesh = structure->Mesh;
  made.object = std::move(structure);
  return made;
}

}  // namespace

CreatedStructure CActorFactory::CreateStructure(const StructureRequest& request) {
  return request.door ? Made<CDoor>(request, request.doorId) : Made<CStructureBody>(request);
}

std::unique_ptr<CGameObject> CActorFactory::CreatePickup(const PickupRequest& request) {
  if (request.node == nullptr) return nullptr;
  auto pickup = std::make_unique<CPickupItem>();
  // The node's words: mode, preset item, level word, count factor, respawn delay.
  pickup->Init(NodeLocalFrame(*request.node), request.respawnTime, request.amount,
               static_cast<int32_t>(request.itemIndex), request.scale, static_cast<uint32_t>(request.option));
  return pickup;
}

// The leading :: is needed here and below: without it the name would find this member, which would
// call itself without end.
uint32_t CActorFactory::GetItemDefinitionCount() const { return ::GetItemDefinitionCount(); }

void CActorFactory::DeleteItemDefinitions() { ::DeleteItemDefinitions(); }

void CActorFactory::ClearCreatureDefinitions() { ::ClearCreatureDefinitions(); }

bool CActorFactory::LoadCreatureDefinition(const char* fileName) { return ::LoadCreatureDefinition(fileName); }

void InstallActorFactory() {
  // Static, so the pointer given to the level stays valid after this returns, and a second call
  // installs the same factory.
  static CActorFactory factory;
  InstallLevelActorFactory(&factory);
}
