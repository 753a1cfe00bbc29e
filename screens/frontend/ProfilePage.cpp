/*
 * Fills the profile list from the folder and keeps the statistics text in step with the selected
 * line. FillProfileList adds the names in the order of lines_, so a line number in the list box is
 * also an index into lines_, and the two must be rebuilt together. Selecting a line leads through
 * ShowProfileStats to ProfileDescription, which loads that profile into the shared player profile.
 */
#include "screens/frontend/ProfilePage.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "framework/FileUtils.h"
#include "platform/Profile.h"
#include "ship/PlayerProfile.h"
#include "ui/3d/3DScrollBar.h"
#include "ui/3d/3DUIManager.h"
#include "ui/3d/3DUITextField.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kListBox = "PROFILE_SEL_LISTBOX";
constexpr const char* kStats = "PROFILE_STATS";
constexpr int kListRoom = 256;
constexpr size_t kNameRoom = 128;
constexpr float kHighlight[3] = {1.0f, 0.0f, 0.0f};

// A file without the key is listed as "No Name". The buffer limits a name to 127 characters and
// the terminator.
std::string ReadName(const fs::path& file) {
  char name[kNameRoom] = {};
  platform::GetPrivateProfileString("Profile", "Name", "No Name", name, sizeof name, file.string().c_str());
  return name;
}

C3DUITextField* ListText(C3DUIManager* scene) {
  auto* list = scene != nullptr ? dynamic_cast<C3DScrollListBox*>(scene->FindElementAny(kListBox)) : nullptr;
  return list != nullptr ? list->GetText() : nullptr;
}

}  // namespace

C3DUITextField* FindTextField(C3DUIManager* scene, const char* name) {
  return scene != nullptr ? dynamic_cast<C3DUITextField*>(scene->FindElementAny(name)) : nullptr;
}

std::vector<ProfileLine> ListProfiles(const std::string& folder) {
  std::vector<ProfileLine> lines;
  std::error_code error;
  // With the error code a missing folder gives an empty range instead of an exception, and so an
  // empty list.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const fs::path& path = entry.path();
    if (path.extension() != ".ini" || !entry.is_regular_file(error)) continue;
    const std::string stem = path.stem().string();
    if (!IsSafeProfileStem(stem)) continue;
    lines.push_back({ReadName(path), stem});
  }
  // Directory order is unspecified, so sorting keeps line numbers stable between refills. The key
  // is the stem, not the displayed name.
  std::sort(lines.begin(), lines.end(), [](const ProfileLine& a, const ProfileLine& b) { return a.stem < b.stem; });
  return lines;
}

int ProfileSelectionAfterRefill(int selectIndex, int lineCount) {
  const int last = lineCount - 1;
  return selectIndex >= last && selectIndex > 0 ? selectIndex - 1 : selectIndex;
}

bool CreateProfileFile(const std::string& folder, const std::string& name) {
  const std::string stem = ProfileStemOf(name);
  if (!IsSafeProfileStem(stem)) return false;
  std::error_code error;
  // The error is ignored here because fopen fails below if the folder couldn't be made.
  fs::create_directories(folder, error);
  const std::string path = folder + "/" + stem + ".ini";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::fclose(file);
  bool ok = platform::WritePrivateProfileString("Profile", "Name", name.c_str(), path.c_str());
  // The write stands before `&& ok` so that it is still tried after an earlier one has failed; the
  // result is true only if all four succeed.
  ok = platform::WritePrivateProfileString("Profile", "Reputation", "10", path.c_str()) && ok;
  ok = platform::WritePrivateProfileString("Profile", "Cash", "100000", path.c_str()) && ok;
  return platform::WritePrivateProfileString("Profile", "Challenge", "0", path.c_str()) && ok;
}

// Removes the profile's .ini file and the .car files directly inside its career folder. The folder
// itself and other files in it remain.
void DeleteProfileFiles(const std::string& folder, const std::string& stem) {
  if (!IsSafeProfileStem(stem)) return;
  std::error_code error;
  fs::remove(fs::path(folder) / (stem + ".ini"), error);
  const fs::path career = fs::path(folder) / stem;
  // A linked career folder is not entered, so files at the link's destination are not deleted.
  if (fs::is_symlink(career, error)) return;
  for (const fs::directory_entry& entry : fs::directory_iterator(career, error)) {
    if (entry.path().extension() == ".car" && entry.is_regular_file(error)) fs::remove(entry.path(), error);
  }
}

// More than a read: the load replaces the contents of the shared player profile, so showing a
// description also makes that profile the current one.
std::string ProfileDescription(const std::string& path) {
  PlayerProfile& profile = GetPlayerProfile();
  profile.Load(path);
  return profile.description;
}

void EmptyListText(C3DUITextField& text) {
  text.Clear();
  text.SetJustification(kJustifyLeft);
  text.Relayout();
  text.SetMaxLines(kListRoom);
}

void CProfilePage::FillProfileList(C3DUIManager* scene, int selectIndex) {
  C3DUITextField* text = ListText(scene);
  if (text == nullptr) return;
  EmptyListText(*text);
  lines_ = ListProfiles(kProfileFolder);
  for (const ProfileLine& line : lines_) {
    text->AddLine(line.name.c_str());
    DebugPrintf("%s\n", line.name.c_str());
  }
  SelectProfile(scene, ProfileSelectionAfterRefill(selectIndex, LineCount()));
}

void CProfilePage::SelectProfile(C3DUIManager* scene, int line) {
  auto* list = scene != nullptr ? dynamic_cast<C3DScrollListBox*>(scene->FindElementAny(kListBox)) : nullptr;
  C3DUITextField* text = list != nullptr ? list->GetText() : nullptr;
  if (text == nullptr) return;
  const bool valid = line >= 0 && line < LineCount();
  // An index outside lines_, such as -1 from FindStem or 0 on an empty list, clears the selection
  // and shows the prompt instead.
  list->SelectLine(valid ? line : -1);
  if (!valid) {
    ShowProfileStats(scene, std::string());
    return;
  }
  ShowProfileStats(scene, ProfileFilePath(lines_[static_cast<size_t>(line)].stem));
  text->SetHighlight(kHighlight, 1.0f);
  text->UpdateLineColours(true);
}

void CProfilePage::ShowProfileStats(C3DUIManager* scene, const std::string& path) {
  C3DUITextField* stats = FindTextField(scene, kStats);
  // Without the statistics field the method ends before ProfileDescription, so the profile isn't
  // loaded either.
  if (stats == nullptr) return;
  stats->Clear();
  if (path.empty()) {
    stats->AddText("Please Select a Profile", true);
    return;
  }
  stats->SetJustification(kJustifyLeft);
  stats->SetWordWrap(true);
  stats->AddText(ProfileDescription(path).c_str(), true);
}

int CProfilePage::SelectedLine(C3DUIManager* scene) const {
  auto* list = scene != nullptr ? dynamic_cast<C3DScrollListBox*>(scene->FindElementAny(kListBox)) : nullptr;
  const int line = list != nullptr ? list->GetSelectedLine() : -1;
  // The list box's own line is checked against lines_, so callers can use any result except -1 as
  // an index.
  return line >= 0 && line < LineCount() ? line : -1;
}

std::string CProfilePage::SelectedStem(C3DUIManager* scene) const {
  const int line = SelectedLine(scene);
  return line < 0 ? std::string() : lines_[static_cast<size_t>(line)].stem;
}

// Loads the selected profile again from its file, which replaces unsaved values in the shared
// player profile.
void CProfilePage::ShowSelected(C3DUIManager* scene) {
  const std::string stem = SelectedStem(scene);
  ShowProfileStats(scene, stem.empty() ? std::string() : ProfileFilePath(stem));
}

// Compares exactly, including case, so a name must go through ProfileStemOf first; "Ann B" is
// found as "AnnB".
int CProfilePage::FindStem(const std::string& stem) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].stem == stem) return static_cast<int>(i);
  }
  return -1;
}
