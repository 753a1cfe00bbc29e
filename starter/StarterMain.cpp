/*
 * Takes the starter from its command line to a running window. StarterMain moves to the program
 * folder, holds the single-instance lock, recovers an interrupted update, and then either hands
 * over to the fixer or opens the window. Window events are kept as flags in CStarterWindowHost,
 * except for keys, which go straight to the app. The message loop and the app read those flags
 * between pumps.
 */
#include "starter/StarterMain.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <memory>

#include "framework/FileUtils.h"
#include "framework/VirtualKeys.h"
#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/SingleInstance.h"
#include "platform/Spawn.h"
#include "platform/Window.h"
#include "platform/WindowSurface.h"
#include "starter/FixerHandOff.h"
#include "starter/StarterApp.h"
#include "starter/UpdateJournal.h"

namespace {

// The loop's pause while the window is inactive, when no Tick runs that could sleep.
constexpr uint32_t kInactiveWaitMs = 10;

// The starter's window and the system services behind StarterHost.
class CStarterWindowHost : public StarterHost, public platform::WindowEvents {
 public:
  explicit CStarterWindowHost(platform::Window& window) : window_(window) {}

  uint32_t Now() override { return platform::TimeGetTime(); }
  void Sleep(uint32_t milliseconds) override { platform::SleepMilliseconds(milliseconds); }
  bool TakeMouseButtons() override {
    // The second flag keeps a click whose press and release both arrived between two queries;
    // buttonsDown_ alone would be 0 again by then.
    const bool state = buttonsDown_ != 0 || pressedSinceQuery_;
    pressedSinceQuery_ = false;
    return state;
  }
  void GetCursorPos(int& x, int& y) override { platform::GetClientCursorPos(window_.Handle(), x, y); }
  void PostClose() override { closed_ = true; }
  void Present(const uint8_t* pixels, int width, int height, int pitch) override {
    // Only the first failure is logged, though later frames are still tried.
    if (platform::PresentImage15(window_.Handle(), pixels, width, height, pitch) || presentFailed_) return;
    presentFailed_ = true;
    DebugPrintf("CStarterApp: the window cannot show its picture\n");
  }
  bool StartProgram(const std::string& path, const std::vector<std::string>& arguments) override {
    return platform::StartProcess(path, arguments) > 0;
  }
  void ShowMessage(const char* caption, const char* text) override { platform::ShowMessageBox(caption, text); }
  void SetWaitCursor(bool waiting) override { platform::ShowBusyCursor(waiting); }

  void OnKey(const platform::KeyMessage& key) override {
    // app_ is set only while the app exists, so keys outside that time are dropped, as are
    // releases.
    if (app_ == nullptr || key.released) return;
    app_->OnKeyDown(key.virtualKey);
    // Comes after OnKeyDown, so a key with a character reaches the UI as that character and not as
    // its key code.
    if (key.character != 0) app_->OnCharacter(key.character);
    if (key.virtualKey == vk::kEscape) closed_ = true;
  }
  void OnMouseButton(uint32_t button, bool released) override {
    if (button != 1 && button != 2) return;
    // One bit per button: with both down the value is 6, and releasing button 1 leaves 4, still
    // held.
    const uint32_t bit = 1u << button;
    if (released) {
      buttonsDown_ &= ~bit;
    } else {
      buttonsDown_ |= bit;
      pressedSinceQuery_ = true;
    }
  }
  void OnMouseWheel(int32_t) override {}
  void OnActivate(bool active) override { active_ = active; }
  // A window with no width or height stops the ticks; a size with both sets them going again.
  void OnSize(uint32_t width, uint32_t height) override { active_ = width != 0 && height != 0; }
  void OnClose() override { closed_ = true; }

  void SetApp(CStarterApp* app) { app_ = app; }
  bool IsClosed() const { return closed_; }
  bool IsActive() const { return active_; }

 private:
  platform::Window& window_;
  CStarterApp* app_ = nullptr;
  uint32_t buttonsDown_ = 0;
  bool pressedSinceQuery_ = false;
  bool presentFailed_ = false;
  bool closed_ = false;
  bool active_ = true;
};

void RunMessageLoop(platform::Window& window, CStarterWindowHost& host, CStarterApp& app,
                    platform::SingleInstance& instance) {
  while (!host.IsClosed()) {
    window.PumpEvents(host);
    if (instance.TakeRaiseRequest()) window.Raise();
    // Asked again after the pump, so that no tick runs once a close event has arrived.
    if (host.IsClosed()) break;
    if (host.IsActive()) {
      app.Tick();
    } else {
      // No step polls the update here, so this call is what reports one that ends while the window
      // is inactive.
      app.FinishUpdateIfDone();
      platform::SleepMilliseconds(kInactiveWaitMs);
    }
  }
}

int RunWindow(const std::string& folder, bool updateMode, uint32_t startTime, platform::SingleInstance& instance) {
  std::unique_ptr<platform::Window> window =
      platform::Window::Create(kStarterWindowTitle, kStarterClientWidth, kStarterClientHeight, false);
  if (!window) return 0;
  platform::LockWindowSize(window->Handle(), kStarterClientWidth, kStarterClientHeight);
  window->Show();
  CStarterWindowHost host(*window);
  {
    // The inner block ends the app before the window is destroyed, because the app holds a
    // reference to the host and the host one to the window.
    CStarterApp app(host, LoadStarterConfig((folder + kStarterConfigFile).c_str()), startTime);
    host.SetApp(&app);
    // The working folder is the program folder, and art paths must be relative.
    if (app.Init("", updateMode)) RunMessageLoop(*window, host, app, instance);
    host.SetApp(nullptr);
  }
  window.reset();
  platform::QuitWindowSystem();
  return 0;
}

}  // namespace

bool AsksForUpdate(const std::vector<std::string>& arguments) {
  std::string joined;
  // The space after each word keeps a match from spanning two words. The option is still found
  // inside a longer word, so "-UPDATE" and "--update-now" both count.
  for (const std::string& word : arguments) joined += word + " ";
  std::transform(joined.begin(), joined.end(), joined.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return joined.find("-update") != std::string::npos;
}

int StarterMain(const std::vector<std::string>& arguments) {
  const std::string own = platform::ExecutableDirectory();
  // If the directory is unknown or cannot be entered, the current folder serves as the program
  // folder.
  const std::string folder = (!own.empty() && chdir(own.c_str()) == 0) ? own : std::string(".");
  auto instance = std::make_unique<platform::SingleInstance>(folder, kStarterInstanceName);
  if (!instance->IsFirst()) return 0;
  // Done after the lock is won, so a second starter has already returned, and before the hand-over
  // or a new update.
  RecoverInterruptedUpdate(folder);
  const bool updateMode = AsksForUpdate(arguments);
  // The 500 ms in which clicks are ignored count from here, so opening the window uses up part of
  // them.
  const uint32_t startTime = platform::TimeGetTime();
  // The fixer starts the starter again: the lock must be free by then.
  if (!WasStartedByFixer(arguments)) {
    instance.reset();
    if (HandOffToFixer(folder, arguments)) return -1;
    instance = std::make_unique<platform::SingleInstance>(folder, kStarterInstanceName);
    // Another start may have taken the lock while it was free, so the question is asked again
    // after a hand-over that did not happen.
    if (!instance->IsFirst()) return 0;
  }
  // The slash lets file names be appended directly: "." becomes "./" and then "./runzlm.ini".
  return RunWindow(folder + "/", updateMode, startTime, *instance);
}
