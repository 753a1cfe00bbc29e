#include "tools/content/challenge/HeadlessGame.h"

#include "actors/ActorFactory.h"
#include "mesh/MeshData.h"
#include "mesh/MeshDataOps.h"
#include "mesh/MeshInstanceServices.h"
#include "mesh/MeshSectionTable.h"
#include "mesh/MeshTerrainServices.h"
#include "particles/ParticleSystemDesc.h"
#include "particles/PrecipitationParticles.h"
#include "people/BoatCharacter.h"
#include "people/Guest.h"
#include "people/InteractionUsePointServices.h"
#include "scene/SceneServices.h"
#include "ship/GuestRoom.h"

void InstallCruiseSceneServices(CResourceRegistry& registry) {
  RegisterMeshLoader(registry);
  InstallMeshDataOpsHooks();
  InstallMeshSurfaceServices();
  InstallMeshSectionHooks();
  InstallMeshInstanceServices();
  InstallSceneServices();
  RegisterParticleLoader(registry);
  InstallPrecipitationParticleFactory();
}

void InstallHeadlessGameServices(CResourceRegistry& registry) {
  InstallCruiseSceneServices(registry);
  // The level's spawned objects take object ids as in the program, so the
  // saved objects' ids stay free when the program loads the save.
  InstallActorFactory();
  InstallGuestRooms();
  InstallBoatCharacterHooks();
  InstallGuestHooks();
  InstallInteractionServices();
}
