#pragma once
// The starter the program installs: it opens the in-game logic's session,
// switches to the game's display mode and starts or loads the game, then
// writes the page's settings into it. A start that fails leaves the menu
// running in its own display mode.
#include "screens/frontend/FrontEndGame.h"

class CGameWorld;

class CGameSessionStarter final : public FrontEndGameStarter {
 public:
  explicit CGameSessionStarter(CGameWorld& world) : world_(world) {}

  bool StartNewGame(const NewGameChoice& choice, const StartedGameSettings& settings) override;
  bool LoadSavedGame(const std::string& path, const StartedGameSettings& settings) override;

 private:
  void OpenGame() const;
  bool FinishStart(const StartedGameSettings& settings) const;

  CGameWorld& world_;
};

inline constexpr const char* kStartFailedText = "The game could not be started.";

// Installs a starter over the world (null uninstalls it).
void InstallFrontEndGameStarter(CGameWorld* world);
