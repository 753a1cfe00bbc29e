#pragma once
// Push buttons: one art sprite whose frame follows the button's state, a
// pixel hit test against that frame, hover and click sounds and a hotkey.
// CUIAniButton shows a different animated sprite per state.
#include <array>
#include <cstdint>

#include "ui/UIElement.h"
#include "ui/image/ArtSprite.h"

// The interface sounds buttons play. The sound system installs its player;
// without one buttons are silent.
class UISoundPlayer {
 public:
  virtual ~UISoundPlayer() = default;
  virtual void Play(int32_t soundId, bool loop) = 0;
  virtual void Stop(int32_t soundId) = 0;
  virtual bool IsPlaying(int32_t soundId) = 0;
  virtual bool IsLooping(int32_t soundId) = 0;
};
// Not owned; null for none.
void SetUISoundPlayer(UISoundPlayer* player);
UISoundPlayer* GetUISoundPlayer();

class CUIButton : public CUIElement {
 public:
  CUIButton(int32_t id, CArtSprite* sprite, int x, int y, int32_t hotkey, int32_t clickSound, int32_t hoverSound,
            uint32_t userValue, bool hoverSoundLoops, bool clickSoundLoops);
  ~CUIButton() override;

  void Draw(const DibSurfaceDesc* surface, int x, int y) override;
  DibRect DrawnRect(int x, int y) override;
  void UpdateMouse(int x, int y, bool buttonDown) override;
  void HandleKey(int virtualKey, char character) override;
  void Animate(int ms) override;
  // Picks the sprite frame for the state.
  virtual void UpdateFrame();
  // On a non-transparent pixel of the current frame; false without sprite.
  virtual bool HitTest(int x, int y);

  void SetPosition(int x, int y);
  CArtSprite* GetSprite() const { return sprite_; }
  uint32_t GetUserValue() const { return userValue_; }

 protected:
  CArtSprite* sprite_;
  int x_ = 0;
  int y_ = 0;

 private:
  void StopLoopingSounds();
  void PlayHover();
  void PlayClick();

  int32_t hotkey_;
  int32_t clickSound_;
  int32_t hoverSound_;
  uint32_t userValue_;
  bool hoverSoundLoops_;
  bool clickSoundLoops_;
};

class CUIAniButton : public CUIButton {
 public:
  CUIAniButton(int32_t id, CArtSprite* normalSprite, CArtSprite* overSprite, CArtSprite* pressedSprite, int x, int y,
               int32_t hotkey, int32_t clickSound, int32_t hoverSound, uint32_t userValue, bool hoverSoundLoops,
               bool clickSoundLoops);

  void Animate(int ms) override;
  // Takes the state's sprite as the current one.
  void UpdateFrame() override;

 private:
  std::array<CArtSprite*, 9> spriteByState_;
};
