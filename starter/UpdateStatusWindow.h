#pragma once
// The update's status dialog as the player sees it: every status line is kept
// (and echoed to the debug output as it arrives), and once the updater enables
// the OK button the whole text is shown in a message box with that button.
// The update runs inside one call on the starter's only thread, so the box
// stands in for the modeless window that would only be looked at afterwards.
#include <string>

#include "starter/StarterHost.h"
#include "starter/UpdateStatusDialog.h"

inline constexpr char kUpdateStatusCaption[] = "Update Status";

class CUpdateStatusWindow : public IUpdateStatusDialog {
 public:
  void AppendStatus(const char* text) override;
  void EnableOkButton() override { okEnabled_ = true; }

  const std::string& GetText() const { return text_; }
  bool IsOkEnabled() const { return okEnabled_; }
  // The text in the message box, when the OK button was enabled; false otherwise.
  bool ShowWhenDone(StarterHost& host) const;

 private:
  std::string text_;
  bool okEnabled_ = false;
};
