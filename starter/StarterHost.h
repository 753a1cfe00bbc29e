#pragma once
// What the starter needs of its window and of the system. The program gives it
// the real window (StarterMain); tests give it a scripted one.
#include <cstdint>
#include <string>
#include <vector>

class StarterHost {
 public:
  virtual ~StarterHost() = default;
  virtual uint32_t Now() = 0;
  virtual void Sleep(uint32_t milliseconds) = 0;
  // The asynchronous state of the left or right mouse button: true while one
  // is down or was pressed since the previous query; each query clears the press.
  virtual bool TakeMouseButtons() = 0;
  // The cursor in the window's client coordinates.
  virtual void GetCursorPos(int& x, int& y) = 0;
  // Asks the window to close; the message loop ends when it has.
  virtual void PostClose() = 0;
  // Shows a 15-bit image in the window's client area.
  virtual void Present(const uint8_t* pixels, int width, int height, int pitch) = 0;
  // Starts a program (a path) with its arguments; false when it could not be started.
  virtual bool StartProgram(const std::string& path, const std::vector<std::string>& arguments) = 0;
  // A message box with an OK button; returns when it is closed.
  virtual void ShowMessage(const char* caption, const char* text) = 0;
  virtual void SetWaitCursor(bool waiting) = 0;
};
