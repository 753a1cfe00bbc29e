#include "starter/UpdateStatusWindow.h"

#include "framework/FileUtils.h"

void CUpdateStatusWindow::AppendStatus(const char* text) {
  if (text == nullptr) return;
  text_ += text;
  DebugPrintf("%s", text);
}

bool CUpdateStatusWindow::ShowWhenDone(StarterHost& host) const {
  if (!okEnabled_) return false;
  host.ShowMessage(kUpdateStatusCaption, text_.c_str());
  return true;
}
