/*
 * Gives the host interface its default answers by walking from the current camera or the game
 * world to the wanted object, with null as soon as a link is missing, and keeps the one installed
 * host that takes precedence over the current level.
 */
#include "level/LevelObjectHost.h"

#include "framework/GameWorld.h"
#include "framework/Player.h"
#include "framework/SessionManager.h"
#include "level/GenericCam.h"

const TCamera* CLevelObjectHost::GetCurrentView() {
  CGenericCam* camera = GetCamera(GetCurrentCameraIndex());
  return camera ? &camera->view : nullptr;
}

CGameObject* CLevelObjectHost::GetLocalAvatar() {
  CGameWorld* world = GetGameWorld();
  CSessionManager* session = world ? world->GetSessionManager() : nullptr;
  CPlayer* player = session ? session->GetLocalPlayer() : nullptr;
  return player ? player->GetAvatar() : nullptr;
}

COctree* CLevelObjectHost::GetLevelOctree() {
  CGameWorld* world = GetGameWorld();
  return world ? world->GetOctree() : nullptr;
}

namespace {

CLevelObjectHost* installedHost = nullptr;

}  // namespace

CLevelObjectHost* GetCurrentLevelObjectHost() {
  // A dynamic_cast of a null pointer gives null, so having no level needs no test.
  return installedHost ? installedHost : dynamic_cast<CLevelObjectHost*>(GetCurrentLevel());
}

void InstallLevelObjectHost(CLevelObjectHost* host) { installedHost = host; }
