#pragma once
// Software drawing into a window made by platform::Window: small programs
// that draw their own pixels (the starter) show them with these, in place of
// blitting a DIB to the window's device context.
#include <cstdint>

namespace platform {

// Copies the top-left part of a 15-bit (x1r5g5b5) image that fits into the
// window's client area. False when the window has no drawable surface.
bool PresentImage15(void* window, const uint8_t* pixels, int width, int height, int pitch);

// The mouse position in the window's client coordinates.
void GetClientCursorPos(void* window, int& x, int& y);

// The wait cursor while busy, else the arrow.
void ShowBusyCursor(bool busy);

// Fixes the client size so that the user cannot resize the window.
void LockWindowSize(void* window, int width, int height);

}  // namespace platform
