#pragma once
// The in-game notice box: a centred panel with a text of up to eight lines
// and a Done button. Closing it only removes the box, or, when its creator
// asked for it after pushing it, also ends the running game and returns to
// the main menu's title.
#include <string>

#include "framework/UIActionLayer.h"

inline constexpr int32_t kDialogDoneId = 1;

class CGenericDialogWindow : public CUIActionLayer {
 public:
  static constexpr const char* kArtFile = "Data/UI/GENERIC_DIALOG/Generic.bin";
  static constexpr uint32_t kTextColour = 0xFF7F7F00;
  static constexpr int kMaxLines = 8;

  void OnAdded(bool addedNew) override;
  void Update(float dt) override;
  const char* GetName() const override { return "<Dialog>"; }

  // Written before the window is pushed.
  void SetMessage(std::string text) { message_ = std::move(text); }
  const std::string& GetMessage() const { return message_; }
  // Takes effect only once the window is on the stack: pushing clears it.
  void SetReturnToMenu(bool returnToMenu) { returnToMenu_ = returnToMenu; }
  bool GetReturnToMenu() const { return returnToMenu_; }

 protected:
  // The base update; true in the update in which Done closed the window.
  bool UpdateDialog(float dt);

 private:
  std::string message_;
  bool returnToMenu_ = false;
};

// Ends the running game and puts the front end's main menu under whatever
// the caller pushes next; safe from a layer's own update.
void ReturnToFrontEnd(bool title);
