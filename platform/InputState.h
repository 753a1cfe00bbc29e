#pragma once
// The keyboard and mouse state the game polls between events. The window's
// event pump feeds it; tests feed it directly. Keys are kept in Windows
// virtual-key codes so bindings and settings.dat need no translation.
#include <cstdint>

namespace platform {

// The virtual key of a keyboard scancode (USB HID usage numbers, which SDL's
// scancodes are); 0 for a key the game has no code for.
uint32_t ScancodeToVirtualKey(uint32_t scancode);

// A key went down (repeat: an auto-repeat of a held key) or up. Left and right
// modifier keys share one virtual key, which stays down while either is held.
void KeyStateChange(uint32_t virtualKey, bool down, bool repeat);

// The stand-in for GetAsyncKeyState: bit 15 while the key is down, bit 0 when
// it was pressed since the previous query of that key; each query clears bit 0.
uint16_t GetAsyncKeyState(uint32_t virtualKey);
inline constexpr uint16_t kKeyDownBit = 0x8000;
inline constexpr uint16_t kKeyPressedBit = 0x0001;

// Every key up, no press pending and no motion left (tests start from here).
void KeyStateReset();

// Relative mouse motion in pixels, summed until taken.
void AddMouseMotion(int32_t dx, int32_t dy);
void TakeMouseMotion(int32_t& dx, int32_t& dy);

// Where the pointer last moved in the window's client area, in pixels, with
// the area's size then (a full-screen window may be larger than the frame it
// shows). The motion alone loses the pointer: motion the game missed or cut
// at an edge would leave its cursor away from the pointer for good.
struct MousePosition {
  int32_t x = 0;
  int32_t y = 0;
  int32_t clientWidth = 0;
  int32_t clientHeight = 0;
};
void SetMousePosition(const MousePosition& position);
// False until the pointer has moved in the window.
bool GetMousePosition(MousePosition& position);

}  // namespace platform
