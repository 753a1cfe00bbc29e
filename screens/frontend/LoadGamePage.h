#pragma once
// The load game page: the saved games in data/savedgames listed by their
// file names (without ".sav"), the path of the chosen one and its deletion.
// Each line keeps the name of the file it was listed from.
#include <string>
#include <vector>

#include "ship/SavedGame.h"

class C3DUIManager;

inline constexpr size_t kMaxSavedGameName = 127;

// The saved games' names in file-name order; names too long or not plain
// file names are left out.
std::vector<std::string> ListSavedGames(const std::string& folder);
// "data/savedgames/<name>.sav".
std::string SavedGamePath(const std::string& name);

class CLoadGamePage {
 public:
  void FillSavedGameList(C3DUIManager* scene, int selectIndex);
  // The name of the selected line; empty when none is selected.
  std::string SelectedName(C3DUIManager* scene) const;
  int SelectedLine(C3DUIManager* scene) const;
  // Deletes the selected line's saved game and refills the list; false when
  // no line is selected.
  bool DeleteSelected(C3DUIManager* scene);
  int LineCount() const { return static_cast<int>(names_.size()); }

 private:
  std::vector<std::string> names_;
};
