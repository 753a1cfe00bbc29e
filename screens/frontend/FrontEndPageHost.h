#pragma once
// What the book's pages ask of the screen they lie on: its state machine,
// its elements, the boat and course choice and the way into a game. The main
// screen implements it, so a page never needs the screen's own header.
#include <cstdint>
#include <string>
#include <vector>

#include "screens/frontend/FrontEndGame.h"

class CGameWorld;

// The screen's states. 10 to 16 are transitions that wait for their timer
// (or a key-or-click) and then enter their target; 13 is not used.
enum MainScreenState : int32_t {
  kMenuTitle = 0,
  kMenuMain = 1,
  kMenuPlay = 2,
  kMenuOptions = 3,
  kMenuCredits = 4,
  kMenuProfiles = 5,
  kMenuBoatAndCourse = 6,
  kMenuLoadGame = 7,
  kMenuChallenge = 8,
  kMenuCareer = 9,
  kMenuTitleClosing = 10,
  kMenuMainClosing = 11,
  kMenuPlayClosing = 12,
  kMenuOptionsClosing = 14,
  kMenuBookClosing = 15,
  kMenuBookClosingBoth = 16,
};

class FrontEndPageHost {
 public:
  virtual int32_t GetState() const = 0;
  virtual void SetState(int32_t state, int32_t target) = 0;
  // True once the screen has handed over to a game or quit.
  virtual bool IsLeaving() const = 0;
  // Skipped when the element is missing.
  virtual void SetElementState(const char* name, int32_t state) const = 0;
  // Shows or hides every element of the career page.
  virtual void ShowCareerPage(bool show) const = 0;
  virtual void ShowNotice(const char* text) const = 0;

  virtual int32_t GetBoatIndex() const = 0;
  virtual void SetBoatIndex(int32_t boat) = 0;
  virtual int32_t GetCourseIndex() const = 0;
  virtual void SetCourseIndex(int32_t course) = 0;
  virtual const std::vector<int32_t>& GetCourses() const = 0;
  // Shows the chosen boat and reads its courses, choosing the first.
  virtual void ShowBoatDescription() = 0;
  virtual void ShowCourseDescription() = 0;

  // A new game on the chosen boat and course; false (the player told) when
  // there is no course or ship to start on, or the start failed.
  virtual bool StartChosenGame(const StartedGameSettings& settings) = 0;
  // Hand the game to the installed starter; the menu goes once it runs.
  virtual bool StartGame(const NewGameChoice& choice, const StartedGameSettings& settings) = 0;
  virtual bool LoadGame(const std::string& path, const StartedGameSettings& settings) = 0;

 protected:
  ~FrontEndPageHost() = default;
};

// Puts a new main menu (no title) at the bottom of the world's layers and
// enters `state` on it.
void InsertMainMenuAtBottom(CGameWorld& world, int32_t state);
