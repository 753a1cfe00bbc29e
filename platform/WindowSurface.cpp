/*
 * Shows 15-bit images through SDL's window surface and offers small cursor and size helpers for
 * the same window. Window arguments are opaque pointers to an SDL_Window, and a null one is
 * tolerated by each function that takes it. An image travels from the caller's memory into a
 * temporary 32-bit surface, then by a blit into the window surface, and appears when that surface
 * is updated.
 */
#include "platform/WindowSurface.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

uint32_t Expand15(uint16_t pixel) {
  const uint32_t r = (pixel >> 10) & 0x1F;
  const uint32_t g = (pixel >> 5) & 0x1F;
  const uint32_t b = pixel & 0x1F;
  // Repeating the top three bits in the low ones stretches 0..31 over the full 0..255: 31 gives
  // 248 | 7 = 255, and 16 gives 128 | 4 = 132.
  return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (b << 3 | b >> 2);
}

}  // namespace

bool PresentImage15(void* window, const uint8_t* pixels, int width, int height, int pitch) {
  auto* sdlWindow = static_cast<SDL_Window*>(window);
  SDL_Surface* target = sdlWindow ? SDL_GetWindowSurface(sdlWindow) : nullptr;
  // The pitch is in bytes and must hold a full row at two bytes a pixel, which also refuses
  // negative pitches of bottom-up images.
  if (target == nullptr || pixels == nullptr || width <= 0 || height <= 0 || pitch < width * 2) return false;
  const int w = std::min(width, target->w);
  const int h = std::min(height, target->h);
  SDL_Surface* argb = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (argb == nullptr) return false;
  SDL_LockSurface(argb);
  for (int y = 0; y < h; ++y) {
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(argb->pixels) + y * argb->pitch);
    for (int x = 0; x < w; ++x) {
      uint16_t pixel = 0;
      // memcpy reads the pixel without requiring the caller's rows to be aligned to two bytes.
      std::memcpy(&pixel, pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch) + 2 * static_cast<size_t>(x), 2);
      out[x] = Expand15(pixel);
    }
  }
  SDL_UnlockSurface(argb);
  const bool ok = SDL_BlitSurface(argb, nullptr, target, nullptr) == 0 && SDL_UpdateWindowSurface(sdlWindow) == 0;
  SDL_FreeSurface(argb);
  return ok;
}

void GetClientCursorPos(void* window, int& x, int& y) {
  x = 0;
  y = 0;
  auto* sdlWindow = static_cast<SDL_Window*>(window);
  if (sdlWindow == nullptr) return;
  int screenX = 0;
  int screenY = 0;
  int windowX = 0;
  int windowY = 0;
  // The global position is also valid while the pointer is outside the window, so the results can
  // be negative or beyond the client size. Pointer 500, 300 with the window at 420, 250 gives 80,
  // 50.
  SDL_GetGlobalMouseState(&screenX, &screenY);
  SDL_GetWindowPosition(sdlWindow, &windowX, &windowY);
  x = screenX - windowX;
  y = screenY - windowY;
}

void ShowBusyCursor(bool busy) {
  // Made once and kept for the whole run, like the system's shared cursors.
  static SDL_Cursor* const wait = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
  // Created on the first call, which needs the video subsystem running: a null result would be
  // kept too.
  static SDL_Cursor* const arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  SDL_Cursor* cursor = busy ? wait : arrow;
  if (cursor != nullptr) SDL_SetCursor(cursor);
}

void LockWindowSize(void* window, int width, int height) {
  auto* sdlWindow = static_cast<SDL_Window*>(window);
  if (sdlWindow == nullptr) return;
  SDL_SetWindowResizable(sdlWindow, SDL_FALSE);
  // Equal minimum and maximum sizes leave no other size to choose.
  SDL_SetWindowMinimumSize(sdlWindow, width, height);
  SDL_SetWindowMaximumSize(sdlWindow, width, height);
  SDL_SetWindowSize(sdlWindow, width, height);
}

}  // namespace platform
