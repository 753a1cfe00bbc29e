/*
 * Lets the player name and write a saved game while the in-game interface is frozen.
 * OpenSaveScreen pushes the dialog and sets the freeze flag, and OnAdded fills the field with the
 * current game's name. Update turns clicks and keys into Save or Close. Save filters the name,
 * builds the path and writes the game, and only a successful write leads on to Close, which lifts
 * the freeze.
 */
#include "screens/voyage/SaveScreen.h"

#include <cctype>
#include <filesystem>
#include <memory>

#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/VirtualKeys.h"
#include "ingame/GameSession.h"
#include "platform/FileReplace.h"
#include "platform/InputState.h"
#include "platform/MessageBox.h"
#include "screens/voyage/BookingsScreen.h"
#include "screens/voyage/VoyagePanel.h"
#include "ship/BoatLevel.h"
#include "ship/SavedGame.h"
#include "ui/UIContainerAdapter.h"
#include "ui/UIManager.h"
#include "ui/UITextField.h"
#include "ui/image/ArtSet.h"

namespace {

// The cast matters because isalnum is undefined for negative values, which a plain char can hold
// for accented letters.
bool IsNameCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The low bit tells of a press since the key was last queried, so asking also uses it up. OnAdded
// queries both keys once and drops the answers, so that an Enter pressed before the dialog opened
// does not save at once.
bool WasPressed(uint32_t key) { return (platform::GetAsyncKeyState(key) & 0x0001) != 0; }

// The level's own name passes through the same filter as typed text. Without a boat level the
// field starts empty.
std::string CurrentSaveName() {
  CGameWorld* world = GetGameWorld();
  auto* level = world != nullptr ? dynamic_cast<CBoatLevel*>(world->GetCurrentLevel()) : nullptr;
  return level != nullptr ? SaveNameOf(level->savedGameName) : std::string();
}

}  // namespace

std::string SaveNameOf(const std::string& typed) {
  std::string name;
  for (const char c : typed) {
    // The limit counts kept characters only, so spaces and punctuation use up none of it: "Trip
    // 2!" becomes "Trip2".
    if (IsNameCharacter(c) && name.size() < kMaxSaveScreenName) name += c;
  }
  return name;
}

std::string SaveFailedText(const std::string& name, platform::WriteFault fault) {
  switch (fault) {
    case platform::WriteFault::kNoSpace:
      return PanelText("The game could not be saved as '%s': there is no space left on the disk.", name.c_str());
    case platform::WriteFault::kNotWritable:
      return PanelText("The game could not be saved as '%s': the folder cannot be written.", name.c_str());
    default: return PanelText("The game could not be saved as '%s'.", name.c_str());
  }
}

// The name is checked here again instead of being filtered, so a caller that skipped SaveNameOf
// gets false and not a path for a different name.
bool SaveScreenPath(const std::string& name, std::string& out) {
  if (name.empty() || name.size() > kMaxSaveScreenName) return false;
  for (const char c : name) {
    if (!IsNameCharacter(c)) return false;
  }
  return MakeSavedGamePath(name, out);
}

void CSaveScreen::OnAdded(bool addedNew) {
  (void)addedNew;
  RemoveStaleSavingFiles(kSavedGameFolder);
  PanelCorner corner;
  const PanelParts parts = OpenCentredPanel(*this, kArtFile, "Background", 0, corner);
  const int x = corner.x;
  const int y = corner.y;
  AddButton(parts, "OK", kSaveOkId, x, y, kDownClickSound, kIngameRolloverSound);
  AddButton(parts, "Cancel", kSaveCancelId, x, y, kDownClickSound, kIngameRolloverSound);
  if (parts.manager != nullptr) {
    name_ = AddField(*parts.manager, kSaveNameId, PanelFont(12, kNameColour, 2), x + 21, y + 53, x + 208, y + 71,
                     false);
    name_->editable = true;
    name_->alnumOnly = true;
    name_->SetSubmitOnEnter();
    name_->SetActive(true);
    name_->SetState(kUIStateSelected);
    ShowName(CurrentSaveName());
  }
  (void)platform::GetAsyncKeyState(vk::kEnter);
  (void)platform::GetAsyncKeyState(vk::kEscape);
  DebugPrintf("Window: save game\n");
}

void CSaveScreen::Update(float dt) {
  if (IsMarkedForDestroy()) return;
  CUIActionLayer::Update(dt);
  CUIManager* manager = GetLayerUIManager(*this);
  int32_t selected = manager != nullptr ? manager->GetSelectedId() : -1;
  KeepNameShort();
  if (WasPressed(vk::kEnter)) selected = kSaveOkId;
  // Escape is tested last, so it wins over Enter and over a click in the same update.
  if (WasPressed(vk::kEscape)) selected = kSaveCancelId;
  if (selected == kSaveOkId) {
    // The button is released before saving. A failed save leaves the dialog open, and a button
    // still selected would start the save again in the next update.
    if (manager != nullptr) manager->SetStateIfId(kSaveOkId, kUIStateNormal);
    Save();
  } else if (selected == kSaveCancelId) {
    Close();
  }
}

void CSaveScreen::KeepNameShort() {
  if (name_ == nullptr) return;
  const std::string typed = name_->GetLineText();
  // A name within the limit is left alone, because rewriting it would move the cursor to the end
  // while the player edits in the middle.
  if (typed.size() <= kMaxSaveScreenName) return;
  ShowName(typed.substr(0, kMaxSaveScreenName));
}

// One line, never wrapped at the field's width: the whole name stays the name.
void CSaveScreen::ShowName(const std::string& name) {
  name_->Clear();
  name_->SetLineText(name.c_str(), 0);
  name_->HandleKey(static_cast<int>(vk::kEnd), 0);
}

void CSaveScreen::Save() {
  const std::string name = name_ != nullptr ? SaveNameOf(name_->GetLineText()) : std::string();
  // With no usable character left, the field is emptied and the dialog waits for another name
  // without a message.
  if (name.empty()) {
    if (name_ != nullptr) name_->Clear();
    return;
  }
  std::string path;
  CGameWorld* world = GetGameWorld();
  std::error_code error;
  // A fresh game folder has no saved games yet.
  if (SaveScreenPath(name, path)) std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  platform::WriteFault fault = platform::WriteFault::kOther;
  // An empty path means the name was refused. In that case, or without a world, no write is tried
  // and the fault stays kOther, which selects the general message.
  if (path.empty() || world == nullptr || !SaveWholeGame(*world, path, &fault)) {
    platform::ShowMessageBox("Solvantis", SaveFailedText(name, fault).c_str());
    DebugPrintf("Save screen: saving '%s' failed\n", name.c_str());
    // The field is selected again so the player can change the name and retry.
    if (name_ != nullptr) name_->SetState(kUIStateSelected);
    return;
  }
  DebugPrintf("Save screen: saved '%s'\n", path.c_str());
  Close();
}

void CSaveScreen::Close() {
  if (frozen_ != nullptr) *frozen_ = 0;
  if (CBookings* bookings = FindBookingsScreen()) bookings->ShowBookRooms(true);
  MarkForDestroy();
}

void OpenSaveScreen(CGameWorld& world, uint8_t* frozen) {
  auto screen = std::make_unique<CSaveScreen>();
  CSaveScreen* opened = screen.get();
  // The world takes over the screen here, and the plain pointer kept above is used just to hand it
  // the flag. The flag must outlive the screen, since Close writes through it.
  world.PushLayer(screen.release());
  opened->SetFrozenFlag(frozen);
  if (frozen != nullptr) *frozen = 1;
}
