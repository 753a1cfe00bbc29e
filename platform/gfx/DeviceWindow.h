#pragma once
// A window that an OpenGL device can draw into.
#include <cstdint>
#include <memory>

#include "platform/gfx/GfxTypes.h"

namespace platform::gfx {

// The handle of a window made elsewhere in the platform layer (an SDL window
// created with SDL_WINDOW_OPENGL).
inline WindowHandle ToWindowHandle(void* sdlWindow) { return static_cast<WindowHandle>(sdlWindow); }

class DeviceWindow {
 public:
  // Null (with a line on the debug output) when no window can be made.
  static std::unique_ptr<DeviceWindow> Create(const char* title, uint32_t width, uint32_t height);
  ~DeviceWindow();
  DeviceWindow(const DeviceWindow&) = delete;
  DeviceWindow& operator=(const DeviceWindow&) = delete;

  WindowHandle Handle() const;
  void SetClientSize(uint32_t width, uint32_t height);

 private:
  explicit DeviceWindow(void* window) : window_(window) {}
  void* window_;
};

}  // namespace platform::gfx
