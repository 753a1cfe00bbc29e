#pragma once
// The in-game exit confirmation: a small centred window asking whether to
// leave the game. Yes tears the game down and returns to the title menu; No
// or Esc closes it and the game goes on. While it is open the modal flag
// keeps the interface from its buttons and the 3D view.
#include "screens/ingame/ArtSetLayer.h"

inline constexpr const char* kYesNoArtSet = "Data/UI/INGAME_YESNO2D/yesno.bin";
inline constexpr int32_t kYesButtonId = 1;
inline constexpr int32_t kNoButtonId = 2;

// The window's corner: the sprite centred, divisions truncated.
int CentredOrigin(int screen, int picture);

class CYesNoScreen final : public CArtSetLayer {
 public:
  CYesNoScreen() = default;

  void OnAdded(bool added) override;
  void Update(float dt) override;
  const char* GetName() const override { return "<Ingame Yes No>"; }
  int GetOriginX() const { return x0_; }
  int GetOriginY() const { return y0_; }

 private:
  void AnswerYes();
  void AnswerNo();
  int x0_ = 0;
  int y0_ = 0;
};
