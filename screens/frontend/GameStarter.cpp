#include "screens/frontend/GameStarter.h"

#include <memory>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/MessageManager.h"
#include "framework/ShellDisplayModes.h"
#include "ingame/GameSession.h"
#include "ingame/IngameInterface.h"
#include "ingame/IngameLogic.h"
#include "platform/MessageBox.h"
#include "screens/frontend/FrontEndServices.h"
#include "screens/frontend/MainScreen.h"
#include "ship/BoatLevel.h"
#include "ship/CruiseRoute.h"
#include "sound/SoundMan.h"
#include "ui/UIContainerAdapter.h"

namespace {

constexpr const char* kIngameMusicRoutine = "DM_ingame_normal";

std::unique_ptr<CGameSessionStarter> g_installed;

CBoatLevel* BoatLevelOf(CGameWorld& world) { return dynamic_cast<CBoatLevel*>(world.GetCurrentLevel()); }

CIngameLogic* LogicOf(CGameWorld& world) {
  CBoatLevel* level = BoatLevelOf(world);
  return level != nullptr ? dynamic_cast<CIngameLogic*>(level->GetLogic()) : nullptr;
}

// A saved game may bring its interface along: it then goes above the logic
// instead of a second one being made.
void RaiseOrMakeInterface(CGameWorld& world, CIngameLogic& logic) {
  if (IngameInterfaceLink* link = logic.GetInterface()) {
    world.MoveLayerToTop(&link->GetLayer());
    return;
  }
  const IngameInterfaceMaker& maker = GetIngameInterfaceMaker();
  IngameInterfaceLink* link = maker ? maker(logic) : nullptr;
  if (link == nullptr) return;
  world.PushLayer(&link->GetLayer());
  logic.SetInterface(link);
}

// The game's notices (gamma, session and debug messages) go to line 0 of the
// message layer, across the lower part of the screen; a layer kept from an
// earlier game already has it.
void AddGameMessageLine() {
  CMessageManager* messages = CMessageManager::GetCurrent();
  CUIResourceCache* fonts = GetUIResourceCache();
  if (messages == nullptr || fonts == nullptr || messages->GetLineCount() > 0) return;
  CFont* font = fonts->GetFont("Arial", 24, 0xFFFFFF00u, true, false, false, 0, 0, 0, 0);
  messages->AddLine(MessageLineRect{0, 300, 640, 480}, font, 5, 2.0f);
}

// The menu goes on in its own display mode after a start that failed.
bool RefuseStart(const char* text) {
  InitRenderDevice();
  if (text != nullptr) platform::ShowMessageBox(kLoadFailedCaption, text);
  DebugPrintf("FrontEndGame: the game did not start\n");
  return false;
}

// The loading screen's course picture follows the menu's selection; without
// a menu among the layers there is none (-1).
int MenuSelection() {
  CGameWorld* world = GetGameWorld();
  if (world == nullptr) return -1;
  for (CGameActionLayer* layer : world->GetLayers()) {
    if (const auto* menu = dynamic_cast<const CMainScreen*>(layer)) return menu->GetSelectionIndex();
  }
  return -1;
}

}  // namespace

std::string ShipMeshFailedText(const std::string& meshFile) {
  return "The game could not be started: the ship's model '" + meshFile + "' is missing or damaged.";
}

void CGameSessionStarter::OpenGame() {
  cleared_ = true;
  if (CSoundMan* sound = FrontEndSoundManager()) {
    if (sound->GetMusicScript() != nullptr) sound->CallMusicRoutine(kIngameMusicRoutine);
  }
  ApplyDisplaySettings();
}

bool CGameSessionStarter::FinishStart(const StartedGameSettings& settings) const {
  CBoatLevel* level = BoatLevelOf(world_);
  CIngameLogic* logic = LogicOf(world_);
  if (level == nullptr || logic == nullptr) return false;
  if (settings.cash) logic->Profile().cash = *settings.cash;
  if (settings.challengeLevel != 0) level->challengeLevel = settings.challengeLevel;
  if (!settings.saveName.empty()) level->SetSavedGameName(settings.saveName.c_str());
  AddGameMessageLine();
  DebugPrintf("FrontEndGame: game running on '%s'\n", logic->Ship().GetShipFile().c_str());
  const CruiseRoute* route = logic->Voyage().GetRoute();
  DebugPrintf("FrontEndGame: course %u, route '%s'\n", level->routeNumber, route != nullptr ? route->GetName().c_str() : "");
  return true;
}

bool CGameSessionStarter::StartNewGame(const NewGameChoice& choice, const StartedGameSettings& settings) {
  cleared_ = false;
  if (!DataFileExists(choice.shipFile)) return RefuseStart(kStartFailedText);
  OpenGame();
  NewGameRequest request{choice.shipFile, choice.routeFile, choice.boat, choice.course, settings.challengeLevel};
  // A game cannot be played without its ship: the player is told which file.
  request.needsShipMesh = true;
  std::string unloadedMesh;
  if (::StartNewGame(world_, request, &unloadedMesh) == nullptr) {
    return RefuseStart(unloadedMesh.empty() ? kStartFailedText : ShipMeshFailedText(unloadedMesh).c_str());
  }
  return FinishStart(settings);
}

bool CGameSessionStarter::LoadSavedGame(const std::string& path, const StartedGameSettings& settings) {
  // Starting the session clears the menu's world for the game: a file found
  // broken before that leaves the menu untouched.
  cleared_ = false;
  if (!CheckSavedGameFile(path)) {
    platform::ShowMessageBox(kLoadFailedCaption, kLoadFailedText);
    DebugPrintf("FrontEndGame: the saved game was refused\n");
    return false;
  }
  OpenGame();
  BeginLocalSession(world_);
  // The load tells the player itself when the file is refused.
  if (!LoadWholeGame(world_, path)) return RefuseStart(nullptr);
  // Only now: an avatar made before the load would take an object ID that
  // the saved game's objects keep.
  SendLocalAvatarRequest(world_);
  DebugPrintf("FrontEndGame: loaded '%s'\n", path.c_str());
  CIngameLogic* logic = LogicOf(world_);
  if (logic == nullptr) return RefuseStart(kLoadFailedText);
  RaiseOrMakeInterface(world_, *logic);
  if (CBoatLevel* level = BoatLevelOf(world_)) level->RefreshReflectionMaps();
  return FinishStart(settings);
}

void InstallFrontEndGameStarter(CGameWorld* world) {
  SetFrontEndGameStarter(nullptr);
  InstallCourseSelectionQuery(world != nullptr ? MenuSelection : nullptr);
  g_installed.reset();
  if (world == nullptr) return;
  g_installed = std::make_unique<CGameSessionStarter>(*world);
  SetFrontEndGameStarter(g_installed.get());
}
