#include "ship/BoatGameWorld.h"

#include "framework/GameObjectFactory.h"
#include "ship/BoatLevel.h"
#include "sound/SoundMan.h"

CBoatGameWorld::CBoatGameWorld(void* window, void* instance, CSettings* settings, WorldServiceFactories services)
    : CGameWorld(window, instance, settings, std::move(services)) {
  if (auto* sounds = dynamic_cast<CSoundMan*>(GetSoundManager())) sounds->SetDopplerFactor(0.0f, false);
}

std::unique_ptr<CGameObject> CBoatGameWorld::CreateObject(uint32_t typeId) {
  if (typeId != kObjectTypeLevel) return CGameWorld::CreateObject(typeId);
  std::unique_ptr<CGameObject> level = std::make_unique<CBoatLevel>();
  return level;
}

void CBoatGameWorld::UpdateSound(float dt) {
  SoundService* sounds = GetSoundManager();
  if (sounds == nullptr) return;
  LevelService* level = GetCurrentLevel();
  sounds->Update(dt, level != nullptr ? level->GetCurrentCamera() : nullptr, GetWorldTime());
}
