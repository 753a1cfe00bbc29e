#pragma once
// The player profiles page: the profiles found in data/profiles, the chosen
// one's name and cash, and the creation and deletion of profiles through the
// name-entry and yes/no dialogs. Each list line keeps the file it was read
// from, so loading and deleting use that file, never a name rebuilt from
// the file's contents.
#include <cstdint>
#include <string>
#include <vector>

#include "screens/frontend/ProfileNames.h"

class C3DUIManager;
class C3DUITextField;

struct ProfileLine {
  std::string name;  // the file's "Name" key, "No Name" without one
  std::string stem;  // the file's own name without ".ini"
};

// The profiles in the folder, in file-name order (the directory's own
// order differs between systems); files with unsafe names are left out.
std::vector<ProfileLine> ListProfiles(const std::string& folder);
// The line to select after a refill: selectIndex, or the one above it when
// selectIndex is at or past the last line and above 0.
int ProfileSelectionAfterRefill(int selectIndex, int lineCount);
// Writes a new profile file for the name (letters and digits); false when
// the name is empty or unsafe or the file cannot be written.
bool CreateProfileFile(const std::string& folder, const std::string& name);
// Deletes the profile's file and the career saves (*.car) in its folder,
// keeping the folder; nothing outside the folder is touched.
void DeleteProfileFiles(const std::string& folder, const std::string& stem);
// "Name: %s\n" and "Cash Available: $%d\n" of a profile file.
std::string ProfileDescription(const std::string& path);

class CProfilePage {
 public:
  void FillProfileList(C3DUIManager* scene, int selectIndex);
  // Selects the line and shows its profile; an index outside the list
  // selects nothing.
  void SelectProfile(C3DUIManager* scene, int line);
  void ShowProfileStats(C3DUIManager* scene, const std::string& path);
  // Shows the profile of the list's selected line.
  void ShowSelected(C3DUIManager* scene);
  // The stem of the selected line; empty when none.
  std::string SelectedStem(C3DUIManager* scene) const;
  int SelectedLine(C3DUIManager* scene) const;
  int LineCount() const { return static_cast<int>(lines_.size()); }
  // Index of the line read from the stem's file; -1 when none.
  int FindStem(const std::string& stem) const;

 private:
  std::vector<ProfileLine> lines_;
};

C3DUITextField* FindTextField(C3DUIManager* scene, const char* name);
// Empties a list's text field, left-aligned, with room for the lines a list holds.
void EmptyListText(C3DUITextField& text);
