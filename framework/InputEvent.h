#pragma once
// One event of the input manager's queue, as the world hands it to its layers.
#include <cstdint>

inline constexpr int32_t kInputKeyDown = 0;  // x: virtual key, y: character (0 when none)
inline constexpr int32_t kInputLeftPressed = 0x7FFFFFFF;
inline constexpr int32_t kInputLeftReleased = static_cast<int32_t>(0x80000001u);
inline constexpr int32_t kInputRightPressed = 0x7FFFFFFE;
inline constexpr int32_t kInputRightReleased = static_cast<int32_t>(0x80000002u);
inline constexpr int32_t kInputMiddlePressed = 0x7FFFFFFD;
inline constexpr int32_t kInputMiddleReleased = static_cast<int32_t>(0x80000003u);
inline constexpr int32_t kInputWheel = 0x7FFFFFFC;  // value: notches, negative towards the user

inline constexpr uint8_t kModifierShift = 0x1;
inline constexpr uint8_t kModifierCtrl = 0x2;
inline constexpr uint8_t kModifierAlt = 0x4;

struct InputEvent {
  int32_t code = 0;
  float x = 0.0f;  // cursor position in pixels, or the virtual key
  float y = 0.0f;  // cursor position in pixels, or the character
  float value = 0.0f;
  uint8_t modifiers = 0;
};
