#pragma once
// The in-game save dialog: the player types a name and the running game is
// saved under data/savedgames/<name>.sav. It clears the in-game interface's
// frozen flag and shows the Book Rooms button again when it closes; a save
// that fails is reported and the dialog stays open.
#include <cstdint>
#include <string>

#include "framework/UIActionLayer.h"

class CGameWorld;
namespace platform {
enum class WriteFault;
}
class CUITextField;

inline constexpr size_t kMaxSaveScreenName = 30;

// The typed text as a save name: letters and digits only, at most 30.
std::string SaveNameOf(const std::string& typed);
// "data/savedgames/<name>.sav"; false (out untouched) unless the name is 1 to
// 30 letters and digits.
bool SaveScreenPath(const std::string& name, std::string& out);

// What the player is told when the save fails: the name and, where the
// player can mend it, why (a full disk, a folder that cannot be written).
std::string SaveFailedText(const std::string& name, platform::WriteFault fault);

enum SaveScreenElement : int32_t { kSaveOkId = 1, kSaveCancelId = 2, kSaveNameId = 3 };

class CSaveScreen final : public CUIActionLayer {
 public:
  static constexpr const char* kArtFile = "Data/UI/INGAME_ENTERNAME2D/entername.bin";
  static constexpr uint32_t kNameColour = 0xFF117F00;

  void OnAdded(bool addedNew) override;
  void Update(float dt) override;
  void HandleInput(const InputEvent& event) override { CUIActionLayer::HandleInput(event); }
  const char* GetName() const override { return "<Save Screen>"; }

  // The in-game interface's flag; the screen clears it when it closes.
  void SetFrozenFlag(uint8_t* frozen) { frozen_ = frozen; }
  CUITextField* GetNameField() const { return name_; }

 private:
  void KeepNameShort();
  void ShowName(const std::string& name);
  void Save();
  void Close() override;

  uint8_t* frozen_ = nullptr;
  CUITextField* name_ = nullptr;
};

// Pushes a save screen and sets the frozen flag.
void OpenSaveScreen(CGameWorld& world, uint8_t* frozen);
