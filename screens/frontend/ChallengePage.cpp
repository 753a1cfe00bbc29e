/*
 * Reads the challenge levels from the level info file and shows them as a list with a description
 * of the selected one. FillLevelList sets the level count and adds the names, then
 * SelectFirstLevel picks a line and shows its text. Levels count from 1 and list lines from 0, and
 * SelectedLevel converts between them, checking against the stored count.
 */
#include "screens/frontend/ChallengePage.h"

#include <cstdlib>

#include "platform/Profile.h"
#include "screens/frontend/ProfilePage.h"
#include "ui/3d/3DScrollBar.h"
#include "ui/3d/3DUIManager.h"
#include "ui/3d/3DUITextField.h"

namespace {

constexpr const char* kListBox = "CHALLENGE_LISTBOX";
constexpr const char* kDescription = "CHALLENGESCREEN_DESCRIPT";
constexpr float kHighlight[3] = {1.0f, 0.0f, 0.0f};
constexpr int kPictures[] = {5, 13, 2, 6, 11, 14, 7, 12, 15, 4};

std::string LevelValue(int level, const char* key, const char* fallback, uint32_t size) {
  const std::string section = "Level" + std::to_string(level);
  std::string out(size, '\0');
  out.resize(platform::GetPrivateProfileString(section.c_str(), key, fallback, out.data(), size, kLevelInfoFile));
  return out;
}

// Gives null when the scene is missing, or when the element is absent or of another type, and the
// callers check for that.
C3DScrollListBox* ListBox(C3DUIManager* scene) {
  return scene != nullptr ? dynamic_cast<C3DScrollListBox*>(scene->FindElementAny(kListBox)) : nullptr;
}

}  // namespace

int ChallengeLevelCount() {
  char text[32] = {};
  platform::GetPrivateProfileString("LevelInfo", "NumLevels", "0", text, sizeof text, kLevelInfoFile);
  const long count = std::strtol(text, nullptr, 10);
  // Held between 0 and kMaxChallengeLevels; a missing or non-numeric value reads as 0 and leaves
  // the list empty.
  return count < 0 ? 0 : count > kMaxChallengeLevels ? kMaxChallengeLevels : static_cast<int>(count);
}

std::string ChallengeLevelName(int level) { return LevelValue(level, "LevelName", "No Name", 64); }

std::string ChallengeDescription(int level) {
  return "Ship: " + LevelValue(level, "Ship", "Error", 512) + "\n\nStarting Cash: $" +
         LevelValue(level, "Cash", "Error", 512) + "\n\nDescription: " +
         LevelValue(level, "Description", "No Description Available.", 512);
}

double ChallengeStartingCash(int level) {
  // The fallback "Error" has no leading digits, so a level without a cash value starts with 0.
  return static_cast<double>(std::strtol(LevelValue(level, "Cash", "Error", 64).c_str(), nullptr, 10));
}

// The table holds one entry for each of levels 1 to 10: level 1 gives 5 and level 10 gives 4.
// Other levels keep the current picture.
int ChallengePicture(int level, int current) { return level >= 1 && level <= 10 ? kPictures[level - 1] : current; }

std::string ChallengeSavePath(int level) { return "data/challenge/challenge" + std::to_string(level) + ".sav"; }

void CChallengePage::FillLevelList(C3DUIManager* scene) {
  C3DScrollListBox* list = ListBox(scene);
  C3DUITextField* text = list != nullptr ? list->GetText() : nullptr;
  if (text == nullptr) return;
  EmptyListText(*text);
  text->SetHighlight(kHighlight, 1.0f);
  // Must be set before SelectFirstLevel, because the selection and SelectedLevel are both judged
  // by this count.
  count_ = ChallengeLevelCount();
  for (int level = 1; level <= count_; ++level) text->AddLine(ChallengeLevelName(level).c_str());
  SelectFirstLevel(scene);
}

void CChallengePage::SelectFirstLevel(C3DUIManager* scene) const {
  C3DScrollListBox* list = ListBox(scene);
  if (list == nullptr) return;
  // With no levels, line -1 selects nothing, and the description is then left empty.
  list->SelectLine(count_ > 0 ? 0 : -1);
  if (C3DUITextField* text = list->GetText()) text->UpdateLineColours(true);
  ShowDescription(scene);
}

int CChallengePage::SelectedLevel(C3DUIManager* scene) const {
  C3DScrollListBox* list = ListBox(scene);
  const int line = list != nullptr ? list->GetSelectedLine() : -1;
  return line >= 0 && line < count_ ? line + 1 : 0;
}

void CChallengePage::ShowDescription(C3DUIManager* scene) const {
  C3DUITextField* box = FindTextField(scene, kDescription);
  if (box == nullptr) return;
  // Cleared before the level is known, so an earlier description does not stay when nothing is
  // selected.
  box->Clear();
  box->SetWordWrap(true);
  box->SetJustification(kJustifyLeft);
  const int level = SelectedLevel(scene);
  if (level > 0) box->AddText(ChallengeDescription(level).c_str(), true);
}
