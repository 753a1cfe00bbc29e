/*
 * Makes an SDL window for OpenGL drawing and ties SDL's video subsystem to its lifetime. Create
 * starts the subsystem before the window, and the destructor undoes both in reverse order.
 */
#include "platform/gfx/DeviceWindow.h"

#include <SDL.h>

#include <string>

#include "platform/DebugSink.h"

namespace platform::gfx {

std::unique_ptr<DeviceWindow> DeviceWindow::Create(const char* title, uint32_t width, uint32_t height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    DebugSinkWrite(std::string("DeviceWindow: ") + SDL_GetError() + "\n");
    return nullptr;
  }
  SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                        static_cast<int>(width), static_cast<int>(height), SDL_WINDOW_OPENGL);
  if (!window) {
    DebugSinkWrite(std::string("DeviceWindow: ") + SDL_GetError() + "\n");
    // SDL counts video starts, so the failed path gives back its own; no object exists yet whose
    // destructor could do it.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::unique_ptr<DeviceWindow>(new DeviceWindow(window));
}

DeviceWindow::~DeviceWindow() {
  SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

WindowHandle DeviceWindow::Handle() const { return ToWindowHandle(window_); }

void DeviceWindow::SetClientSize(uint32_t width, uint32_t height) {
  // Resizes the client area, without borders or title bar.
  SDL_SetWindowSize(static_cast<SDL_Window*>(window_), static_cast<int>(width), static_cast<int>(height));
}

}  // namespace platform::gfx
