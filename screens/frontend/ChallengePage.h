#pragma once
// The challenge page: the levels of data/challenge/levelinfo.ini by name, the
// chosen level's ship, starting cash and description, and the saved game each
// level starts from.
#include <string>

class C3DUIManager;

inline constexpr const char* kLevelInfoFile = "data/challenge/levelinfo.ini";
// More levels than a list can sensibly offer are not read.
inline constexpr int kMaxChallengeLevels = 100;

// "NumLevels", 0 to kMaxChallengeLevels.
int ChallengeLevelCount();
std::string ChallengeLevelName(int level);
// "Ship: ...\n\nStarting Cash: $...\n\nDescription: ..." of the level.
std::string ChallengeDescription(int level);
// "Cash" read as a whole number (0 when it is none).
double ChallengeStartingCash(int level);
// The loading picture of levels 1 to 10; any other level keeps `current`.
int ChallengePicture(int level, int current);
// "data/challenge/challenge<level>.sav".
std::string ChallengeSavePath(int level);

class CChallengePage {
 public:
  void FillLevelList(C3DUIManager* scene);
  void ShowDescription(C3DUIManager* scene) const;
  // The list's selected level (line + 1); 0 when none is selected.
  int SelectedLevel(C3DUIManager* scene) const;
  void SelectFirstLevel(C3DUIManager* scene) const;

 private:
  int count_ = 0;
};
