#pragma once
// The update's status dialog as the player sees it: every status line is kept
// (and echoed to the debug output as it arrives), and once the updater enables
// the OK button the whole text is shown in a message box with that button.
// The update writes from a thread of its own while the starter's window shows
// the text so far (TextSoFar), so both take the lock.
#include <mutex>
#include <string>

#include "starter/StarterHost.h"
#include "starter/UpdateStatusDialog.h"

inline constexpr char kUpdateStatusCaption[] = "Update Status";

class CUpdateStatusWindow : public IUpdateStatusDialog {
 public:
  void AppendStatus(const char* text) override;
  void EnableOkButton() override;
  // Empties the text for a new run.
  void Clear();

  std::string GetText() const;
  bool IsOkEnabled() const;
  // The text in the message box, when the OK button was enabled; false otherwise.
  bool ShowWhenDone(StarterHost& host) const;

 private:
  mutable std::mutex mutex_;
  std::string text_;
  bool okEnabled_ = false;
};
