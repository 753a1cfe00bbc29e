#pragma once
// Starting, saving and loading a whole cruise game: the calls of the front
// end, the save screen and the voyage's autosave.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ship/SavedGame.h"

class CGameWorld;
class CIngameLogic;

inline constexpr const char* kLocalPlayerName = "Average Joe";
inline constexpr const char* kLoadFailedCaption = "Solvantis";
inline constexpr const char* kLoadFailedText = "The saved game could not be loaded.";

struct NewGameRequest {
  std::string shipFile;   // "data/ships/....ini"; its [SHIPINFO] "ScenarioFile" names the level
  std::string routeFile;  // the route the voyage sails
  uint32_t shipSize = 0;  // 0 small, 1 medium, 2 big
  uint32_t routeNumber = 0;
  int32_t challengeLevel = 0;  // 0 in a career game, 1 to 10 in a challenge
  bool needsShipMesh = false;  // a player's game: refused when the ship's mesh will not load
};

// The stand-alone session with its one local player.
void BeginLocalSession(CGameWorld& world);
// The local player asks the session for its avatar, as every game start does.
void SendLocalAvatarRequest(CGameWorld& world);

// Loads the ship's scenario level, makes the logic (and the interface, when
// its maker is installed), loads the ship and the route and docks. The world
// owns the logic; null when the level could not be made, or when the request
// needs the ship's mesh and it could not be loaded (its file then goes to
// unloadedMesh when given, and nothing of the game stays).
CIngameLogic* StartNewGame(CGameWorld& world, const NewGameRequest& request, std::string* unloadedMesh = nullptr);

// Writes the running game. False without a game, without a name or when the
// file cannot be written (why goes to fault when given); the previous file
// then stays as it was.
bool SaveWholeGame(CGameWorld& world, const std::string& fileName, platform::WriteFault* fault = nullptr);

// Replaces the running game by the saved one. A file that does not hold a
// whole game is refused: the player is told, the result is false and the game
// that was running goes on as it was (when the file was found broken after
// its level was made, the game is put back from its own save; without a
// game before, nothing of the file stays).
bool LoadWholeGame(CGameWorld& world, const std::string& fileName);
// The same over a saved game already in memory.
bool LoadWholeGameData(CGameWorld& world, const uint8_t* data, size_t size);

// Where a failed load tells the player; the platform's message box unless a
// test puts its own in.
using LoadFailureNotice = void (*)(const char* caption, const char* text);
void InstallLoadFailureNotice(LoadFailureNotice notice);
