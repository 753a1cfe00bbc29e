/*
 * Implements sprite buttons driven by a state machine. UpdateMouse and HandleKey move the state;
 * UpdateFrame turns it into a frame or, in the animated kind, into a sprite, and runs before
 * drawing or measuring. One click selects a button and the next clears it. Buttons share one sound
 * player and are silent while it is null.
 */
#include "ui/UIButton.h"

namespace {

// Not owned: it must stay alive while set here, since even a button's destructor may call it.
UISoundPlayer* g_soundPlayer = nullptr;

void PlaySound(int32_t id, bool loop) {
  if (g_soundPlayer != nullptr) g_soundPlayer->Play(id, loop);
}

// One-shot sounds are left to finish.
void StopIfLooping(int32_t id) {
  if (g_soundPlayer != nullptr && g_soundPlayer->IsLooping(id)) g_soundPlayer->Stop(id);
}

bool IsSoundPlaying(int32_t id) { return g_soundPlayer != nullptr && g_soundPlayer->IsPlaying(id); }

// Frames by state 1..8 for sprites with more than three frames, and with at most three.
constexpr int kFramesMany[9] = {0, 0, 1, 2, 5, 3, 4, 3, 4};
constexpr int kFramesFew[9] = {0, 0, 1, 2, 0, 2, 2, 3, 4};

// Hotkey 83 (S) matches character 115 (s), as both give 115 with bit 0x20 set. Without the lower
// bound Enter, 13, would give 45 and match the minus sign.
bool HotkeyMatches(int32_t hotkey, char character) {
  const int32_t c = static_cast<signed char>(character);
  // A key without a character (a function key, Shift, an arrow) comes with
  // character 0: it is nobody's hotkey, or a button made with 0 would take
  // every such key.
  if (c == 0) return false;
  if (hotkey == c) return true;
  // Folding is for letter case; a control-code hotkey (Enter) must not
  // match the printable character that differs from it by 0x20.
  return c > 32 && hotkey > 32 && (hotkey | 0x20) == (c | 0x20);
}

}  // namespace

void SetUISoundPlayer(UISoundPlayer* player) { g_soundPlayer = player; }
UISoundPlayer* GetUISoundPlayer() { return g_soundPlayer; }

CUIButton::CUIButton(int32_t id, CArtSprite* sprite, int x, int y, int32_t hotkey, int32_t clickSound,
                     int32_t hoverSound, uint32_t userValue, bool hoverSoundLoops, bool clickSoundLoops)
    : sprite_(sprite),
      hotkey_(hotkey),
      clickSound_(clickSound),
      hoverSound_(hoverSound),
      userValue_(userValue),
      hoverSoundLoops_(hoverSoundLoops),
      clickSoundLoops_(clickSoundLoops) {
  id_ = id;
  // The state chooses the frame in UpdateFrame, so the sprite's own speed is set to 0.
  if (sprite_ != nullptr) sprite_->speed = 0.0f;
  SetPosition(x, y);
}

CUIButton::~CUIButton() {
  if (hoverSoundLoops_) StopIfLooping(hoverSound_);
  if (clickSoundLoops_) StopIfLooping(clickSound_);
  sprite_ = nullptr;
}

void CUIButton::SetPosition(int x, int y) {
  x_ = x;
  y_ = y;
  if (sprite_ != nullptr) {
    sprite_->x = static_cast<float>(x);
    sprite_->y = static_cast<float>(y);
  }
}

void CUIButton::Draw(const DibSurfaceDesc* surface, int x, int y) {
  if (state_ == kUIStateInactive) return;
  // Comes before the null test because the animated kind has no sprite until its UpdateFrame picks
  // one.
  UpdateFrame();
  if (sprite_ == nullptr) return;
  // Repeated at each drawing, because UpdateFrame may have just exchanged the sprite for one that
  // lacks the button's position.
  SetPosition(x_, y_);
  sprite_->Draw(surface, x, y, false);
}

DibRect CUIButton::DrawnRect(int x, int y) {
  if (state_ == kUIStateInactive) return NoDrawnRect();
  // Takes the same steps as Draw, so the rectangle belongs to the frame and position Draw would
  // use.
  UpdateFrame();
  if (sprite_ == nullptr) return NoDrawnRect();
  SetPosition(x_, y_);
  return sprite_->DrawnRect(x, y, false);
}

void CUIButton::UpdateFrame() {
  if (sprite_ == nullptr || state_ < kUIStateNormal || state_ > kUIStateDisabledHover) return;
  sprite_->SetFrame(sprite_->FrameCount() > 3 ? kFramesMany[state_] : kFramesFew[state_]);
}

bool CUIButton::HitTest(int x, int y) { return sprite_ != nullptr && sprite_->HitTest(x, y); }

void CUIButton::Animate(int ms) { (void)ms; }

void CUIButton::StopLoopingSounds() {
  if (hoverSoundLoops_) StopIfLooping(hoverSound_);
  if (clickSoundLoops_) StopIfLooping(clickSound_);
}

void CUIButton::PlayHover() {
  if (hoverSound_ == 0) return;
  StopLoopingSounds();
  PlaySound(hoverSound_, hoverSoundLoops_);
}

void CUIButton::PlayClick() {
  if (clickSound_ == 0) return;
  StopLoopingSounds();
  PlaySound(clickSound_, clickSoundLoops_);
}

void CUIButton::UpdateMouse(int x, int y, bool buttonDown) {
  if (!active_ || state_ == kUIStateInactive) return;
  RunTooltipTimer();
  SetPosition(x_, y_);
  const bool hit = HitTest(x, y);
  // Moves at most one state per call. A click goes through Pressed to Selected on release over the
  // button; clearing goes through SelectedHover and PressedSelected to Normal. Sliding off while
  // pressed cancels, back to Normal or Selected.
  switch (state_) {
    case kUIStateNormal:
      if (hit && buttonDown) {
        state_ = kUIStatePressed;
      } else if (hit) {
        state_ = kUIStateHover;
        PlayHover();
      }
      break;
    case kUIStateHover:
      if (!hit) {
        StopLoopingSounds();
        state_ = kUIStateNormal;
      } else if (buttonDown) {
        state_ = kUIStatePressed;
      } else if (hoverSoundLoops_ && hoverSound_ != 0 && !IsSoundPlaying(hoverSound_)) {
        // Starts the hover loop again if it is no longer playing while the pointer stays on the
        // button.
        PlaySound(hoverSound_, true);
      }
      break;
    case kUIStatePressed:
      if (hit && !buttonDown) {
        state_ = kUIStateSelected;
        PlayClick();
      } else if (!hit) {
        if (sprite_ != nullptr) sprite_->SetFrame(0);
        StopLoopingSounds();
        state_ = kUIStateNormal;
      }
      break;
    case kUIStatePressedSelected:
      if (hit && !buttonDown) {
        StopLoopingSounds();
        state_ = kUIStateNormal;
      } else if (!hit) {
        state_ = kUIStateSelected;
      }
      break;
    case kUIStateSelected:
      // Waits for the mouse button to be up, so dragging a held button onto a selected one does
      // not clear it.
      if (hit && !buttonDown) state_ = kUIStateSelectedHover;
      break;
    case kUIStateSelectedHover:
      if (!hit) {
        state_ = kUIStateSelected;
      } else if (buttonDown) {
        state_ = kUIStatePressedSelected;
      }
      break;
    case kUIStateDisabled:
      if (hit) state_ = kUIStateDisabledHover;
      break;
    case kUIStateDisabledHover:
      if (!hit) state_ = kUIStateDisabled;
      break;
    default: break;
  }
}

void CUIButton::HandleKey(int virtualKey, char character) {
  (void)virtualKey;
  if (!active_ || state_ == kUIStateInactive || state_ == kUIStateDisabled || state_ == kUIStateDisabledHover) return;
  if (!HotkeyMatches(hotkey_, character)) return;
  // A key toggles the selection at once, without the pressed states or the click sound.
  state_ = IsSelected() ? kUIStateNormal : kUIStateSelected;
}

// The base gets no sprite, so the three sprites keep their own speed; the position is stored and
// handed to a sprite when it is drawn.
CUIAniButton::CUIAniButton(int32_t id, CArtSprite* normalSprite, CArtSprite* overSprite, CArtSprite* pressedSprite,
                           int x, int y, int32_t hotkey, int32_t clickSound, int32_t hoverSound, uint32_t userValue,
                           bool hoverSoundLoops, bool clickSoundLoops)
    : CUIButton(id, nullptr, x, y, hotkey, clickSound, hoverSound, userValue, hoverSoundLoops, clickSoundLoops),
      spriteByState_{nullptr,       normalSprite,  overSprite,   pressedSprite, normalSprite,
                     pressedSprite, pressedSprite, normalSprite, normalSprite} {}

void CUIAniButton::UpdateFrame() {
  // State 0 gives null and so nothing to draw; a state outside the table keeps the current sprite.
  sprite_ = (state_ >= 0 && state_ < static_cast<int32_t>(spriteByState_.size())) ? spriteByState_[state_] : sprite_;
}

void CUIAniButton::Animate(int ms) {
  // Only the sprite chosen by the last UpdateFrame advances.
  if (sprite_ != nullptr) sprite_->Animate(static_cast<float>(ms));
}
