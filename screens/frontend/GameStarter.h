#pragma once
// The starter the program installs: it opens the in-game logic's session,
// switches to the game's display mode and starts or loads the game, then
// writes the page's settings into it. A start that fails leaves the menu
// running in its own display mode.
#include <string>

#include "screens/frontend/FrontEndGame.h"

class CGameWorld;

class CGameSessionStarter final : public FrontEndGameStarter {
 public:
  explicit CGameSessionStarter(CGameWorld& world) : world_(world) {}

  bool StartNewGame(const NewGameChoice& choice, const StartedGameSettings& settings) override;
  bool LoadSavedGame(const std::string& path, const StartedGameSettings& settings) override;
  bool ClearedTheMenu() const override { return cleared_; }

 private:
  void OpenGame();
  bool FinishStart(const StartedGameSettings& settings) const;

  CGameWorld& world_;
  bool cleared_ = false;
};

inline constexpr const char* kStartFailedText = "The game could not be started.";
// What the player is told when the ship's model would not load: its file.
std::string ShipMeshFailedText(const std::string& meshFile);

// Installs a starter over the world (null uninstalls it).
void InstallFrontEndGameStarter(CGameWorld* world);
