#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdlib>
#include <string_view>
#include <utility>

#include "platform/BoxWindow.h"
#include "platform/DebugSink.h"

namespace platform {
namespace {

bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (display != nullptr && *display != '\0') || (wayland != nullptr && *wayland != '\0');
}

// A scripted run of a program (its tests drive it with injected input) has no
// one to click a box away: with SOLVANTIS_MESSAGE_BOXES=log the boxes go to
// the debug output only, which every box writes to anyway.
bool BoxesOnlyLogged() {
  const char* mode = std::getenv("SOLVANTIS_MESSAGE_BOXES");
  return mode != nullptr && std::string_view(mode) == "log";
}

void ShowModalBox(const std::string& caption, const std::string& text) {
  if (!HasDisplay() || BoxesOnlyLogged()) return;
  // The program's own box where it can draw one; before its first window,
  // or without a font, the toolkit's.
  if (ShowBoxWindow(caption, text)) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_WARNING, caption.c_str(), text.c_str(), nullptr);
}

MessagePresenter& CurrentPresenter() {
  static MessagePresenter presenter = ShowModalBox;
  return presenter;
}

}  // namespace

void ShowMessageBox(const char* caption, const char* text) {
  const std::string captionText = caption ? caption : "";
  const std::string bodyText = text ? text : "";
  DebugSinkWrite(captionText + ": " + bodyText + "\n");
  CurrentPresenter()(captionText, bodyText);
}

MessagePresenter SetMessagePresenter(MessagePresenter presenter) {
  MessagePresenter previous = std::move(CurrentPresenter());
  CurrentPresenter() = presenter ? std::move(presenter) : MessagePresenter(ShowModalBox);
  return previous;
}

MessageBoxCapture::MessageBoxCapture()
    : previous_(SetMessagePresenter([this](const std::string& caption, const std::string& text) {
        messages_.push_back({caption, text});
      })) {}

MessageBoxCapture::~MessageBoxCapture() { SetMessagePresenter(std::move(previous_)); }

}  // namespace platform
