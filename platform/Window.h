#pragma once
// The game's main window and its event pump, on SDL. The pump keeps the
// keyboard and mouse state of InputState up to date and hands each key,
// mouse-button, wheel, activation, size and close event to the program.
#include <cstdint>
#include <memory>

namespace platform {

struct KeyMessage {
  uint32_t virtualKey = 0;
  uint8_t character = 0;  // what the key types (SDL text input), 0 when nothing
  bool released = false;
  bool repeat = false;  // an auto-repeat of a held key
};

class WindowEvents {
 public:
  virtual ~WindowEvents() = default;
  virtual void OnKey(const KeyMessage& key) = 0;
  // button: 1 left, 2 right, 3 middle.
  virtual void OnMouseButton(uint32_t button, bool released) = 0;
  // 120 per notch, positive away from the user.
  virtual void OnMouseWheel(int32_t delta) = 0;
  virtual void OnActivate(bool active) = 0;
  virtual void OnSize(uint32_t width, uint32_t height) = 0;
  // The window was closed or the program was asked to end.
  virtual void OnClose() = 0;
};

class Window {
 public:
  // popup: no frame or caption (full screen); otherwise a framed, resizable
  // window with a client area of width x height. Null (with a line on the
  // debug output) when no window can be made.
  static std::unique_ptr<Window> Create(const char* title, uint32_t width, uint32_t height, bool popup);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // The SDL window, for the graphics device.
  void* Handle() const { return window_; }
  // Shows the window and gives it the keyboard.
  void Show();
  // Drops the frame and caption (full screen).
  void SetPopupStyle();
  // Brings the window to the front, restored.
  void Raise();
  void SetTitle(const char* title);
  bool HasFocus() const;
  // The refresh rate of the display the window is on; 0 when it does not say.
  uint32_t RefreshRate() const;
  // Handles every waiting event and returns without waiting.
  void PumpEvents(WindowEvents& events);

 private:
  explicit Window(void* window) : window_(window) {}
  void* window_;
};

// Shows or hides the system's mouse cursor over the game's windows.
void ShowSystemCursor(bool shown);

// Asks the program to end: the next pump of the window's events reports a close.
void PostQuitRequest();

// Releases what the window system keeps for the whole run; the last call of the program.
void QuitWindowSystem();

}  // namespace platform
