/*
 * Collects the status text and the OK state under one mutex, so the update thread can write while
 * another thread reads.
 */
#include "starter/UpdateStatusWindow.h"

#include "framework/FileUtils.h"

void CUpdateStatusWindow::AppendStatus(const char* text) {
  if (text == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    text_ += text;
  }
  // Printed after the lock is released; the "%s" keeps percent signs in the text from being read
  // as formats.
  DebugPrintf("%s", text);
}

void CUpdateStatusWindow::EnableOkButton() {
  std::lock_guard<std::mutex> lock(mutex_);
  okEnabled_ = true;
}

void CUpdateStatusWindow::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  text_.clear();
  okEnabled_ = false;
}

std::string CUpdateStatusWindow::GetText() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_;
}

bool CUpdateStatusWindow::IsOkEnabled() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return okEnabled_;
}

bool CUpdateStatusWindow::ShowWhenDone(StarterHost& host) const {
  if (!IsOkEnabled()) return false;
  // GetText returns a copy, so the lock is not held while the message box is open.
  host.ShowMessage(kUpdateStatusCaption, GetText().c_str());
  return true;
}
