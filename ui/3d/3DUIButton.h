#pragma once
// The clickable control of a 3D interface scene. It follows the pointer
// through the state codes, toggles its selection on a click, plays a
// transition animation between the looks of its states and then the new
// look's idle animation, can make another element animate when it changes
// look, and plays the sounds the scene's sound file names for it.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ui/3d/3DUIElement.h"

// The six looks the nine states map onto; kNoLook for other codes.
enum ButtonLook : int { kLookHidden, kLookDisabled, kLookNormal, kLookOver, kLookSelected, kLookSelectedOver, kNoLook };
ButtonLook LookOfState(int32_t state);
// The idle animation of a look, the transition between two (null when none).
const char* IdleAnimationOf(ButtonLook look);
const char* TransitionAnimation(ButtonLook from, ButtonLook to);

class C3DUIButton : public C3DUIElement {
 public:
  C3DUIButton();
  ~C3DUIButton() override;

  const char* GetTypeName() const override { return "Button"; }
  void ReadProperties(const char* text, int nodeIndex) override;
  void SetSelected(bool selected) override;
  void SetState(int32_t state) override { ChangeState(state, true); }
  void HandleInput(const InputEvent& event) override;
  void Update(float dt) override;
  void BindCollisionJoints(CMeshInstance* piece) override;

  void ChangeState(int32_t state, bool animate);

  // Each answers whether the file has a valid registry index.
  bool SetSelectSound(bool loop, const char* file);
  bool SetHoverSound(bool loop, const char* file);
  bool SetUnhoverSound(const char* file);
  bool SetDeselectSound(const char* file);

  std::vector<int32_t>& ClickCodes() { return clickCodes_; }
  std::vector<int32_t>& Hotkeys() { return hotkeys_; }
  const char* GetPendingIdle() const { return pendingIdle_; }
  int32_t GetPreviousState() const { return previousState_; }
  int32_t GetSelectSoundId() const { return selectSoundId_; }
  int32_t GetHoverSoundId() const { return hoverSoundId_; }
  int32_t GetUnhoverSoundId() const { return unhoverSoundId_; }
  int32_t GetDeselectSoundId() const { return deselectSoundId_; }
  const std::string& GetParentAnimation(ButtonLook look) const { return parentAnimations_[look]; }

 private:
  bool IsTransitionPlaying() const;
  bool InputBlocked() const;
  void PlayParentAnimation(ButtonLook look);
  void AnimateLook(ButtonLook from, ButtonLook to, bool animate);
  void PlayChangeSounds(int32_t state, bool wasSelected);
  void StopLoopingSounds();
  int32_t NextPointerState(bool hit, bool held);

  std::vector<int32_t> clickCodes_;
  std::vector<int32_t> hotkeys_;
  uint8_t selectLoop_ = 0;
  std::optional<std::string> selectSound_;
  int32_t selectSoundId_ = -1;
  int32_t selectHandle_ = -1;
  uint8_t hoverLoop_ = 0;
  std::optional<std::string> hoverSound_;
  int32_t hoverSoundId_ = -1;
  int32_t hoverHandle_ = -1;
  int32_t unhoverSoundId_ = -1;
  std::optional<std::string> unhoverSound_;
  int32_t deselectSoundId_ = -1;
  std::optional<std::string> deselectSound_;
  const char* pendingIdle_ = nullptr;
  std::array<std::string, 6> parentAnimations_;
  int32_t previousState_ = k3DStateNormal;
  uint8_t previousDisabled_ = 0;
};

// Interface sounds of the 3D controls, through the world's sound service:
// a 2D sound of category 0 at full volume; -1 when nothing plays.
int32_t Play3DUISound(int32_t soundId, bool loop);
void Stop3DUISound(int32_t handle);
// The world's registry index of a sound file; -1 when it cannot be registered.
int32_t Register3DUISound(const char* file);
