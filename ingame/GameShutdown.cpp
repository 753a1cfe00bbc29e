/*
 * Ends a game and empties what it kept outside the world. ShutDownGame takes down the level, the
 * layers and the sound and finishes with ForgetEndedGame, which loading and starting a game also
 * use on its own.
 */
#include "ingame/GameShutdown.h"

#include "framework/GameWorld.h"
#include "framework/ShellDisplayModes.h"
#include "ingame/IngameLogic.h"
#include "ingame/IngameScreens.h"
#include "people/CharacterAttributes.h"
#include "people/InteractionBase.h"
#include "ship/AnimatedObject.h"
#include "ship/BoatLevel.h"
#include "ship/Ship.h"
#include "ship/StructureCatalogue.h"
#include "ship/UsePoint.h"
#include "sound/SoundMan.h"

// One set for the whole program, made on first use; a screen callback may be empty, so it is
// tested before it is called.
IngameScreens& GetIngameScreens() {
  static IngameScreens screens;
  return screens;
}

void ShutDownGame(CGameWorld& world) {
  if (const auto& clear = GetIngameScreens().clearQuickSelect) clear();
  // The logic layer goes only in the world's next pass, but its port model
  // points into the level's meshes, which the unload frees now.
  if (auto* level = dynamic_cast<CBoatLevel*>(world.GetCurrentLevel())) {
    if (auto* logic = dynamic_cast<CIngameLogic*>(level->GetLogic())) logic->DeletePortModel();
  }
  world.UnloadLevel(true);
  world.CloseLayers();
  InitRenderDevice();
  if (auto* sound = dynamic_cast<CSoundMan*>(world.GetSoundManager())) sound->StopAllSounds(false);
  ForgetEndedGame();
}

void ForgetEndedGame() {
  DeleteAllInteractions();
  // Each counter restarts together with its emptied table, so a new number cannot meet an old
  // entry.
  SetNextInteractionId(kFirstInteractionId);
  UsePointTable::Clear();
  CUsePoint::SetNextId(kFirstUsePointId);
  DeckDecalTable::Clear();
  RestartDeckDecalIds();
  FreeStructureCatalogue();
  FreeCharacterTypes();
}
