#pragma once
// The front end's way into a game. The pages hand their choice to the
// installed starter; the in-game logic provides one that builds the session,
// the level and the game. Without one the menu stays and says so.
#include <string>

struct NewGameChoice {
  int boat = 0;          // 0 small .. 3 big
  int course = -1;       // route number, -1 none
  bool career = false;
  std::string profileStem;  // for a career
};

class FrontEndGameStarter {
 public:
  virtual ~FrontEndGameStarter() = default;
  // False when the game could not be started; the menu then stays.
  virtual bool StartNewGame(const NewGameChoice& choice) = 0;
  // False when the saved game could not be loaded.
  virtual bool LoadSavedGame(const std::string& path) = 0;
};

// Not owned; null until the game side installs one.
void SetFrontEndGameStarter(FrontEndGameStarter* starter);
FrontEndGameStarter* GetFrontEndGameStarter();
