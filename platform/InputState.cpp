/*
 * Key events arrive through KeyStateChange and raise or lower a per-key count, and
 * GetAsyncKeyState turns that count and a press mark into the two-bit answer. Mouse motion is
 * summed until TakeMouseMotion empties it, while the last pointer position is kept apart and
 * survives being read. All of this state is global to the process and changed without a lock, so
 * feeding and polling belong on one thread.
 */
#include "platform/InputState.h"

#include <SDL_scancode.h>

#include <array>
#include <utility>

namespace platform {
namespace {

constexpr uint32_t kVirtualKeyCount = 256;

struct KeyTable {
  // A count, not a flag, because several scancodes share a virtual key: both shift keys down give
  // 2, releasing one leaves 1, and 0x10 still reads as down.
  std::array<uint8_t, kVirtualKeyCount> downCount{};
  // Outlives the key's release, so a tap that begins and ends between two polls is still reported
  // once.
  std::array<uint8_t, kVirtualKeyCount> pressed{};
};

KeyTable& Keys() {
  static KeyTable table;
  return table;
}

struct Motion {
  int32_t dx = 0;
  int32_t dy = 0;
};
Motion g_motion;

struct KnownPosition {
  MousePosition position;
  bool known = false;
};
KnownPosition g_position;

// Scancodes whose virtual key is not a simple run (letters, digits, function
// keys and the keypad digits are handled in ScancodeToVirtualKey).
constexpr std::pair<uint32_t, uint32_t> kNamedKeys[] = {
    {SDL_SCANCODE_RETURN, 0x0D},       {SDL_SCANCODE_ESCAPE, 0x1B},       {SDL_SCANCODE_BACKSPACE, 0x08},
    {SDL_SCANCODE_TAB, 0x09},          {SDL_SCANCODE_SPACE, 0x20},        {SDL_SCANCODE_MINUS, 0xBD},
    {SDL_SCANCODE_EQUALS, 0xBB},       {SDL_SCANCODE_LEFTBRACKET, 0xDB},  {SDL_SCANCODE_RIGHTBRACKET, 0xDD},
    {SDL_SCANCODE_BACKSLASH, 0xDC},    {SDL_SCANCODE_NONUSHASH, 0xDC},    {SDL_SCANCODE_SEMICOLON, 0xBA},
    {SDL_SCANCODE_APOSTROPHE, 0xDE},   {SDL_SCANCODE_GRAVE, 0xC0},        {SDL_SCANCODE_COMMA, 0xBC},
    {SDL_SCANCODE_PERIOD, 0xBE},       {SDL_SCANCODE_SLASH, 0xBF},        {SDL_SCANCODE_CAPSLOCK, 0x14},
    {SDL_SCANCODE_PRINTSCREEN, 0x2C},  {SDL_SCANCODE_SCROLLLOCK, 0x91},   {SDL_SCANCODE_PAUSE, 0x13},
    {SDL_SCANCODE_INSERT, 0x2D},       {SDL_SCANCODE_HOME, 0x24},         {SDL_SCANCODE_PAGEUP, 0x21},
    {SDL_SCANCODE_DELETE, 0x2E},       {SDL_SCANCODE_END, 0x23},          {SDL_SCANCODE_PAGEDOWN, 0x22},
    {SDL_SCANCODE_RIGHT, 0x27},        {SDL_SCANCODE_LEFT, 0x25},         {SDL_SCANCODE_DOWN, 0x28},
    {SDL_SCANCODE_UP, 0x26},           {SDL_SCANCODE_NUMLOCKCLEAR, 0x90}, {SDL_SCANCODE_KP_DIVIDE, 0x6F},
    {SDL_SCANCODE_KP_MULTIPLY, 0x6A},  {SDL_SCANCODE_KP_MINUS, 0x6D},     {SDL_SCANCODE_KP_PLUS, 0x6B},
    {SDL_SCANCODE_KP_ENTER, 0x0D},     {SDL_SCANCODE_KP_0, 0x60},         {SDL_SCANCODE_KP_PERIOD, 0x6E},
    {SDL_SCANCODE_NONUSBACKSLASH, 0xE2}, {SDL_SCANCODE_APPLICATION, 0x5D}, {SDL_SCANCODE_LCTRL, 0x11},
    {SDL_SCANCODE_RCTRL, 0x11},        {SDL_SCANCODE_LSHIFT, 0x10},       {SDL_SCANCODE_RSHIFT, 0x10},
    {SDL_SCANCODE_LALT, 0x12},         {SDL_SCANCODE_RALT, 0x12},         {SDL_SCANCODE_LGUI, 0x5B},
    {SDL_SCANCODE_RGUI, 0x5C},
};

}  // namespace

uint32_t ScancodeToVirtualKey(uint32_t scancode) {
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return 'A' + (scancode - SDL_SCANCODE_A);
  // The digit 0 follows 9 in scancode order, so it can't join this run and gets its own test.
  if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return '1' + (scancode - SDL_SCANCODE_1);
  if (scancode == SDL_SCANCODE_0) return '0';
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) return 0x70 + (scancode - SDL_SCANCODE_F1);
  // Scancodes of F13 onward don't continue from F12, though the virtual keys do: 0x70 + 12 is
  // 0x7C.
  if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) return 0x7C + (scancode - SDL_SCANCODE_F13);
  if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) return 0x61 + (scancode - SDL_SCANCODE_KP_1);
  for (const auto& [code, key] : kNamedKeys) {
    if (code == scancode) return key;
  }
  return 0;
}

void KeyStateChange(uint32_t virtualKey, bool down, bool repeat) {
  if (virtualKey == 0 || virtualKey >= kVirtualKeyCount) return;
  KeyTable& keys = Keys();
  uint8_t& count = keys.downCount[virtualKey];
  if (!down) {
    // A release without a recorded press, such as one after KeyStateReset, must not wrap the count
    // to 255.
    if (count > 0) --count;
    return;
  }
  // A repeat of a held key neither raises the count nor marks a new press; a repeat of a key not
  // known to be down counts as a press.
  if (repeat && count > 0) return;
  if (count < 0xFF) ++count;
  keys.pressed[virtualKey] = 1;
}

uint16_t GetAsyncKeyState(uint32_t virtualKey) {
  if (virtualKey >= kVirtualKeyCount) return 0;
  KeyTable& keys = Keys();
  // A key held since before the first query gives 0x8001, then 0x8000; one tapped and released
  // gives 0x0001, then 0.
  uint16_t state = keys.downCount[virtualKey] > 0 ? kKeyDownBit : 0;
  if (keys.pressed[virtualKey] != 0) state |= kKeyPressedBit;
  keys.pressed[virtualKey] = 0;
  return state;
}

void KeyStateReset() {
  Keys() = KeyTable{};
  g_motion = Motion{};
  g_position = KnownPosition{};
}

void AddMouseMotion(int32_t dx, int32_t dy) {
  g_motion.dx += dx;
  g_motion.dy += dy;
}

void SetMousePosition(const MousePosition& position) { g_position = KnownPosition{position, true}; }

bool GetMousePosition(MousePosition& position) {
  // Written even when the result is false; the caller then gets zeros.
  position = g_position.position;
  return g_position.known;
}

void TakeMouseMotion(int32_t& dx, int32_t& dy) {
  dx = g_motion.dx;
  dy = g_motion.dy;
  g_motion = Motion{};
}

}  // namespace platform
