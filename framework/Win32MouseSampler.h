#pragma once
// The mouse: button and wheel messages become input events at the input
// manager's cursor, which stands where the pointer stands in the window;
// relative motion, summed over a tick, gives the four motion directions their
// deflections.
#include <cstdint>

#include "framework/DeviceSampler.h"
#include "platform/InputState.h"

// Mouse input codes.
inline constexpr uint32_t kMouseLeft = 1;
inline constexpr uint32_t kMouseRight = 2;
inline constexpr uint32_t kMouseMiddle = 3;
inline constexpr uint32_t kMouseWheelForward = 4;
inline constexpr uint32_t kMouseWheelBack = 5;
inline constexpr uint32_t kMouseMoveLeft = 6;
inline constexpr uint32_t kMouseMoveRight = 7;
inline constexpr uint32_t kMouseMoveUp = 8;
inline constexpr uint32_t kMouseMoveDown = 9;

inline constexpr int32_t kWheelDelta = 120;  // one notch

class CWin32MouseSampler final : public CDeviceSampler {
 public:
  CWin32MouseSampler();
  ~CWin32MouseSampler() override;

  static CWin32MouseSampler* Current();

  // button: kMouseLeft, kMouseRight or kMouseMiddle.
  void OnButton(uint32_t button, bool released);
  // delta: kWheelDelta per notch, negative towards the user.
  void OnWheel(int32_t delta);
  // The motion since the last call, also summed for the tick's deflections.
  void UpdateMotion(float& dx, float& dy);
  // The pointer's position in the game window's client area, with the area's
  // size; false while the pointer has not yet moved in the window.
  bool GetClientPosition(platform::MousePosition& position) const;
  void Sample(float dt) override;
  float GetValue(uint32_t code) override;

  void SetSensitivityX(float sensitivity) { sensitivityX_ = sensitivity; }
  void SetSensitivityY(float sensitivity) { sensitivityY_ = sensitivity; }
  bool IsButtonDown(uint32_t button) const { return button >= 1 && button <= 3 && buttons_[button - 1] != 0; }

 private:
  float DirectionValue(uint32_t code, float dx, float dy) const;
  void PostWheelNotches(int32_t notches);

  float sensitivityY_ = 1.0f;
  float sensitivityX_ = 1.0f;
  int32_t accumulatedX_ = 0;
  int32_t accumulatedY_ = 0;
  float deflectionX_ = 0.0f;
  float deflectionY_ = 0.0f;
  uint8_t buttons_[3] = {};
};
