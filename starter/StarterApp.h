#pragma once
// The starter's window contents: an art-set backdrop and four buttons (play,
// the publisher's and the maker's web sites, update), run in fixed 33 ms steps
// and drawn into a 640 x 480 15-bit back buffer that is shown in the window.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "starter/StarterConfig.h"
#include "starter/StarterHost.h"
#include "starter/UpdateProgressView.h"
#include "starter/UpdateTask.h"
#include "ui/UIManager.h"

class CArtSet;
class CArtSprite;

inline constexpr uint32_t kStarterStepMs = 33;
inline constexpr uint32_t kStarterClickDelayMs = 500;
inline constexpr int kStarterBufferWidth = 640;
inline constexpr int kStarterBufferHeight = 480;
inline constexpr int kStarterClientWidth = 400;
inline constexpr int kStarterClientHeight = 300;

enum StarterButtonId : int32_t {
  kStarterPlayButton = 1,
  kStarterPublisherButton = 2,
  kStarterMakerButton = 3,
  kStarterUpdateButton = 4,
};

// The web-page opener: the page is handed to it as its one argument.
inline constexpr char kWebPageOpener[] = "/usr/bin/xdg-open";

struct StarterScreen {
  CArtSprite* backdrop = nullptr;
  CArtSet* artSet = nullptr;
};

// Every art set the program opened, so that each is released exactly once.
CArtSet* CreateArtSet();
bool ReleaseArtSet(CArtSet* artSet);
size_t OpenArtSetCount();

// True for a web address the opener may be given: http or https only, so
// that a configured value can never name a local file or an option.
bool IsWebAddress(const std::string& address);

class CStarterApp {
 public:
  CStarterApp(StarterHost& host, StarterConfig config, uint32_t startTime);
  ~CStarterApp();
  CStarterApp(const CStarterApp&) = delete;
  CStarterApp& operator=(const CStarterApp&) = delete;

  // programFolder ends with a slash (or is empty for the working folder).
  bool Init(const std::string& programFolder, bool updateMode);
  // True when a frame was drawn.
  bool Tick();
  void Draw();
  void Quit();
  void OnKeyDown(uint32_t virtualKey);
  void OnCharacter(uint8_t character);

  bool IsQuitting() const { return quit_ != 0; }
  bool IsUpdating() const { return update_.IsRunning(); }
  // Shows the status of an update that has ended; the loop calls it also
  // while the window is inactive, when no tick runs.
  void FinishUpdateIfDone();
  CUIManager& GetUI() { return ui_; }
  const StarterScreen& GetScreen() const { return screen_; }
  const std::vector<uint16_t>& GetBackBuffer() const { return backBuffer_; }
  // The program folder followed by the name.
  std::string MakeResourcePath(const char* name) const;

 private:
  void SetupScreen();
  void LoadArt();
  void ReleaseScreen();
  void HandleButtons();
  void RunStep(bool pressed);
  void LaunchGame();
  void OpenWebSite(const std::string& address);
  // The Update button starts the update beside the window, or cancels the
  // one that is going.
  void RunUpdate();

  StarterHost& host_;
  StarterConfig config_;
  uint32_t startTime_;
  uint32_t timeBase_ = 0;
  CUIManager ui_;
  std::vector<uint16_t> backBuffer_;
  uint8_t quit_ = 0;
  std::string programFolder_;
  uint32_t keyCode_ = 0;
  uint8_t keyChar_ = 0;
  uint8_t keyPending_ = 0;
  StarterScreen screen_;
  UpdateTask update_;
  // From the first update on, its status stays in view.
  std::unique_ptr<UpdateProgressView> progress_;
};
