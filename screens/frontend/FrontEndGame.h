#pragma once
// The front end's way into a game. The pages hand their choice to the
// installed starter; the program installs one over the in-game logic's
// session (screens/frontend/GameStarter.h). Without one the menu stays and says so.
#include <cstdint>
#include <optional>
#include <string>

struct NewGameChoice {
  std::string shipFile;   // "data/ships/....ini" of the boat, from shipinfo.ini
  std::string routeFile;  // the course's route file, from RouteInfo.ini
  uint32_t boat = 0;      // 0 small .. 3 big
  uint32_t course = 0;    // the course number the level keeps
};

// What the page writes into the game once it runs.
struct StartedGameSettings {
  std::optional<double> cash;  // the logic's cash, when the page sets it
  int32_t challengeLevel = 0;  // 1 to 10 for a challenge
  std::string saveName;        // the level's current save name, when loaded by name
};

class FrontEndGameStarter {
 public:
  virtual ~FrontEndGameStarter() = default;
  // False when the game could not be started (the player has been told); the
  // menu then stays.
  virtual bool StartNewGame(const NewGameChoice& choice, const StartedGameSettings& settings) = 0;
  // False when the saved game could not be loaded (the player has been told).
  virtual bool LoadSavedGame(const std::string& path, const StartedGameSettings& settings) = 0;
  // Whether the last start or load that failed had already cleared the
  // world for the game, and with it what the menu draws.
  virtual bool ClearedTheMenu() const { return false; }
};

// Not owned; null until the program installs one.
void SetFrontEndGameStarter(FrontEndGameStarter* starter);
FrontEndGameStarter* GetFrontEndGameStarter();
