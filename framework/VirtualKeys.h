#pragma once
// Windows virtual-key codes. Key bindings, input events and settings.dat keep
// these numbers on every platform, so a settings file moves between machines
// unchanged and the keyboard sampler translates its native key codes to them.
#include <cstdint>

namespace vk {

inline constexpr uint32_t kBackspace = 0x08;
inline constexpr uint32_t kTab = 0x09;
inline constexpr uint32_t kEnter = 0x0D;
inline constexpr uint32_t kShift = 0x10;
inline constexpr uint32_t kControl = 0x11;
inline constexpr uint32_t kAlt = 0x12;
inline constexpr uint32_t kPause = 0x13;
inline constexpr uint32_t kCapsLock = 0x14;
inline constexpr uint32_t kEscape = 0x1B;
inline constexpr uint32_t kSpace = 0x20;
inline constexpr uint32_t kPageUp = 0x21;
inline constexpr uint32_t kPageDown = 0x22;
inline constexpr uint32_t kEnd = 0x23;
inline constexpr uint32_t kHome = 0x24;
inline constexpr uint32_t kLeft = 0x25;
inline constexpr uint32_t kUp = 0x26;
inline constexpr uint32_t kRight = 0x27;
inline constexpr uint32_t kDown = 0x28;
inline constexpr uint32_t kPrintScreen = 0x2C;
inline constexpr uint32_t kInsert = 0x2D;
inline constexpr uint32_t kDelete = 0x2E;

// The digit keys of the main block are their ASCII digits, the letter keys
// their upper-case ASCII letters.
constexpr uint32_t Digit(int digit) { return 0x30u + static_cast<uint32_t>(digit); }
constexpr uint32_t Letter(char upperCase) { return static_cast<uint32_t>(upperCase); }

inline constexpr uint32_t kNumpad0 = 0x60;
constexpr uint32_t Numpad(int digit) { return kNumpad0 + static_cast<uint32_t>(digit); }
inline constexpr uint32_t kMultiply = 0x6A;
inline constexpr uint32_t kAdd = 0x6B;  // numeric-keypad +
inline constexpr uint32_t kSubtract = 0x6D;  // numeric-keypad -
inline constexpr uint32_t kDecimal = 0x6E;
inline constexpr uint32_t kDivide = 0x6F;

inline constexpr uint32_t kF1 = 0x70;
constexpr uint32_t Function(int number) { return kF1 + static_cast<uint32_t>(number - 1); }  // F1 ... F24
inline constexpr uint32_t kF12 = 0x7B;

inline constexpr uint32_t kNumLock = 0x90;
inline constexpr uint32_t kScrollLock = 0x91;

}  // namespace vk
