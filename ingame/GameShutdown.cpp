#include "ingame/GameShutdown.h"

#include "framework/GameWorld.h"
#include "framework/ShellDisplayModes.h"
#include "ingame/IngameScreens.h"
#include "people/CharacterAttributes.h"
#include "people/InteractionBase.h"
#include "ship/StructureCatalogue.h"
#include "sound/SoundMan.h"

IngameScreens& GetIngameScreens() {
  static IngameScreens screens;
  return screens;
}

void ShutDownGame(CGameWorld& world) {
  if (const auto& clear = GetIngameScreens().clearQuickSelect) clear();
  world.UnloadLevel(true);
  world.CloseLayers();
  InitRenderDevice();
  if (auto* sound = dynamic_cast<CSoundMan*>(world.GetSoundManager())) sound->StopAllSounds(false);
  DeleteAllInteractions();
  SetNextInteractionId(kFirstInteractionId);
  FreeStructureCatalogue();
  FreeCharacterTypes();
}
