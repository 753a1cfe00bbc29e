#pragma once
// The updater's modeless status window ("Update Status"): a read-only text box
// that every status line is appended to, and an OK button that starts disabled
// and closes the window. The window outlives the updater that writes to it.
class IUpdateStatusDialog {
 public:
  virtual ~IUpdateStatusDialog() = default;
  // Appends at the end of the text box; every status text carries its "\r\n".
  virtual void AppendStatus(const char* text) = 0;
  virtual void EnableOkButton() = 0;
};
