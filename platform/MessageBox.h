#pragma once
// Message boxes for the player go through one service, so that a run without a
// person in front of it (tests, scripted runs) records them instead of waiting
// for a click.
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Shows a message box: the text always goes to the debug output as well. The
// default presenter opens a modal box when a display exists (drawn by the
// program itself once it has a window), unless the environment holds
// SOLVANTIS_MESSAGE_BOXES=log (a scripted run).
void ShowMessageBox(const char* caption, const char* text);

using MessagePresenter = std::function<void(const std::string& caption, const std::string& text)>;

// Replaces the presenter; returns the one it replaces. An empty presenter
// restores the default.
MessagePresenter SetMessagePresenter(MessagePresenter presenter);

// Records every message box shown while it lives, and shows none of them.
class MessageBoxCapture {
 public:
  struct Message {
    std::string caption;
    std::string text;
  };
  MessageBoxCapture();
  ~MessageBoxCapture();
  MessageBoxCapture(const MessageBoxCapture&) = delete;
  MessageBoxCapture& operator=(const MessageBoxCapture&) = delete;

  const std::vector<Message>& Messages() const { return messages_; }

 private:
  std::vector<Message> messages_;
  MessagePresenter previous_;
};

}  // namespace platform
