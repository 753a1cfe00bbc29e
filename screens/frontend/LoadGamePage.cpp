/*
 * Lists the saved game files of a folder, shows them in the page's list box and deletes the chosen
 * one. The names kept from the last fill stand line for line beside the list's text, so a selected
 * line number is also the index of its file name. Whatever changes the folder has to refill both
 * together, as DeleteSelected does.
 */
#include "screens/frontend/LoadGamePage.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "screens/frontend/ProfileNames.h"
#include "screens/frontend/ProfilePage.h"
#include "ui/3d/3DScrollBar.h"
#include "ui/3d/3DUIManager.h"
#include "ui/3d/3DUITextField.h"

namespace {

constexpr const char* kListBox = "LOADSCREEN_LISTBOX";
constexpr const char* kExtension = ".sav";
constexpr float kHighlight[3] = {1.0f, 0.0f, 0.0f};

C3DScrollListBox* ListBox(C3DUIManager* scene) {
  return scene != nullptr ? dynamic_cast<C3DScrollListBox*>(scene->FindElementAny(kListBox)) : nullptr;
}

}  // namespace

std::vector<std::string> ListSavedGames(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  // The error code overloads do not throw: a missing folder gives an empty list, and a failure
  // midway ends the walk with the names found so far.
  for (auto it = std::filesystem::directory_iterator(folder, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::filesystem::path& path = it->path();
    if (!it->is_regular_file(error) || path.extension() != kExtension) continue;
    const std::string name = path.stem().string();
    // A name of 127 characters is still listed, one of 128 is not.
    if (name.empty() || name.size() > kMaxSavedGameName || !IsSafeProfileStem(name)) continue;
    names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string SavedGamePath(const std::string& name) { return std::string(kSavedGameFolder) + "/" + name + kExtension; }

void CLoadGamePage::FillSavedGameList(C3DUIManager* scene, int selectIndex) {
  C3DScrollListBox* list = ListBox(scene);
  C3DUITextField* text = list != nullptr ? list->GetText() : nullptr;
  if (text == nullptr) return;
  EmptyListText(*text);
  RemoveStaleSavingFiles(kSavedGameFolder);
  names_ = ListSavedGames(kSavedGameFolder);
  for (const std::string& name : names_) text->AddLine(name.c_str());
  const int line = ProfileSelectionAfterRefill(selectIndex, LineCount());
  // Any line outside the new list becomes -1, no selection, as it must when the list is empty.
  list->SelectLine(line >= 0 && line < LineCount() ? line : -1);
  text->SetHighlight(kHighlight, 1.0f);
  text->UpdateLineColours(true);
}

int CLoadGamePage::SelectedLine(C3DUIManager* scene) const {
  C3DScrollListBox* list = ListBox(scene);
  const int line = list != nullptr ? list->GetSelectedLine() : -1;
  // A line beyond the kept names counts as none, so callers may index names_ with any result that
  // is not negative.
  return line >= 0 && line < LineCount() ? line : -1;
}

std::string CLoadGamePage::SelectedName(C3DUIManager* scene) const {
  const int line = SelectedLine(scene);
  return line >= 0 ? names_[static_cast<size_t>(line)] : std::string();
}

bool CLoadGamePage::DeleteSelected(C3DUIManager* scene) {
  const int line = SelectedLine(scene);
  if (line < 0) return false;
  std::error_code error;
  std::filesystem::remove(SavedGamePath(names_[static_cast<size_t>(line)]), error);
  // Refilled from the folder itself, so a file that could not be removed is listed again.
  FillSavedGameList(scene, line);
  return true;
}
