/*
 * Runs the starter's screen from the clock, mouse and keys that a StarterHost supplies. Init
 * builds the screen, then each Tick either waits, or runs the fixed steps that have come due and
 * draws once. A button the UI manager reports as selected is turned into an action at the start of
 * a step. The update goes on in update_ meanwhile, and the steps ask it whether it has finished.
 */
#include "starter/StarterApp.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "framework/FileUtils.h"
#include "platform/Path.h"
#include "platform/Spawn.h"
#include "ui/UIButton.h"
#include "ui/image/ArtSet.h"
#include "ui/image/ArtSprite.h"
#include "ui/image/DibImage.h"

namespace {

// A static inside the function is built on first use, so the list exists whenever an art set is
// created.
std::vector<CArtSet*>& OpenArtSets() {
  static std::vector<CArtSet*> sets;
  return sets;
}

// The art set's places, each tried beside the program and then in the
// working folder. The game's main art set comes first, but an installation
// may lack it: where it is absent it is passed over without an error.
struct ArtSetPlace {
  const char* name;
  bool optional;
};
constexpr ArtSetPlace kArtSetPlaces[] = {{"Data/Main.bin", true}, {"Data/UI/Updater/Main.bin", false}};

bool LoadArtSetFrom(CArtSet& artSet, const std::string& path, bool optional) {
  // Only an optional set may be passed over here; a required one goes on to Load even when its
  // file is absent.
  if (optional && !std::filesystem::is_regular_file(platform::ResolvePath(path))) return false;
  return artSet.Load(path.c_str()) == 1;
}

struct ButtonSpec {
  int32_t id;
  const char* sprite;
};
constexpr ButtonSpec kButtons[] = {
    {kStarterPlayButton, "Play"},
    {kStarterPublisherButton, "Varnholt"},
    {kStarterMakerButton, "Quillmoor"},
    {kStarterUpdateButton, "Update"},
};

}  // namespace

CArtSet* CreateArtSet() {
  auto* artSet = new CArtSet;
  OpenArtSets().push_back(artSet);
  return artSet;
}

bool ReleaseArtSet(CArtSet* artSet) {
  auto& sets = OpenArtSets();
  const auto found = std::find(sets.begin(), sets.end(), artSet);
  // The list decides what may be deleted: a pointer that is not in it, null included, returns
  // false untouched.
  if (found == sets.end()) return false;
  sets.erase(found);
  delete artSet;
  return true;
}

size_t OpenArtSetCount() { return OpenArtSets().size(); }

bool IsWebAddress(const std::string& address) {
  const bool schemeOk = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
  return schemeOk && std::none_of(address.begin(), address.end(), [](char c) {
           // Without the cast, bytes above 0x7F could be negative where char is signed and would
           // be taken for control characters.
           return static_cast<unsigned char>(c) <= ' ' || c == 0x7F;
         });
}

CStarterApp::CStarterApp(StarterHost& host, StarterConfig config, uint32_t startTime)
    : host_(host),
      config_(std::move(config)),
      startTime_(startTime),
      backBuffer_(static_cast<size_t>(kStarterBufferWidth) * kStarterBufferHeight, 0) {}

CStarterApp::~CStarterApp() { ReleaseScreen(); }

bool CStarterApp::Init(const std::string& programFolder, bool updateMode) {
  programFolder_ = programFolder;
  // Taken before the art is loaded, so loading time counts as elapsed and the first Tick catches
  // up on it.
  timeBase_ = host_.Now();
  SetupScreen();
  // Asked for on the command line, the update starts at once, whether or not
  // the window has the focus.
  if (updateMode) RunUpdate();
  return true;
}

std::string CStarterApp::MakeResourcePath(const char* name) const {
  char path[260];
  std::snprintf(path, sizeof path, "%s%s", programFolder_.c_str(), name);
  return path;
}

void CStarterApp::LoadArt() {
  for (const ArtSetPlace& place : kArtSetPlaces) {
    const std::string beside = MakeResourcePath(place.name);
    if (LoadArtSetFrom(*screen_.artSet, beside, place.optional)) return;
    // With an empty program folder both paths are the same, and the second try is skipped. The
    // first set that loads ends the search.
    if (beside != place.name && LoadArtSetFrom(*screen_.artSet, place.name, place.optional)) return;
  }
}

void CStarterApp::SetupScreen() {
  SetArtDisplayDepth(15);
  screen_.artSet = CreateArtSet();
  LoadArt();
  screen_.backdrop = screen_.artSet->CreateSprite("BackGround");
  // Clears a press made before the screen was ready, so that it does not count as a click.
  host_.TakeMouseButtons();
  for (const ButtonSpec& button : kButtons) {
    ui_.AddElement(new CUIButton(button.id, screen_.artSet->CreateSprite(button.sprite), 0, 0, 0, 0, 0, 0, false, false));
  }
}

void CStarterApp::ReleaseScreen() {
  programFolder_.clear();
  screen_.backdrop = nullptr;
  if (screen_.artSet != nullptr) ReleaseArtSet(screen_.artSet);
  screen_.artSet = nullptr;
  ui_.DeleteAll();
}

bool CStarterApp::Tick() {
  if (quit_) {
    host_.PostClose();
    return false;
  }
  // Unsigned subtraction stays right when the millisecond counter wraps: from 0xFFFFFFF0 to 0x10
  // gives 32, so Tick sleeps 1 ms.
  uint32_t elapsed = host_.Now() - timeBase_;
  if (elapsed <= kStarterStepMs) {
    host_.Sleep(kStarterStepMs - elapsed);
    return false;
  }
  // With 100 ms elapsed and quick steps, three steps run and 1 ms is carried over. The clock is
  // read again after each step, so time spent inside a step is caught up too.
  while (elapsed > kStarterStepMs) {
    const bool buttons = host_.TakeMouseButtons();
    // Presses in the first 500 ms after startTime_ are queried, and so used up, but do not reach
    // the buttons.
    const bool pressed = buttons && host_.Now() - startTime_ > kStarterClickDelayMs;
    if (!pressed) host_.TakeMouseButtons();
    RunStep(pressed);
    timeBase_ += kStarterStepMs;
    elapsed = host_.Now() - timeBase_;
  }
  Draw();
  return true;
}

void CStarterApp::RunStep(bool pressed) {
  int x = 0;
  int y = 0;
  host_.GetCursorPos(x, y);
  // Runs before UpdateMouse, so a button selected by this step's mouse input is acted on in the
  // next step.
  HandleButtons();
  FinishUpdateIfDone();
  ui_.Animate(static_cast<int>(kStarterStepMs));
  ui_.UpdateMouse(x, y, pressed);
  if (keyPending_) {
    ui_.HandleKey(static_cast<int>(keyCode_), static_cast<char>(keyChar_));
    keyPending_ = 0;
  }
}

void CStarterApp::HandleButtons() {
  const int32_t id = ui_.GetIdIfState(kUIStateSelected);
  if (ui_.FindElement(id) == nullptr) return;
  // The state goes back to normal before the action, so one selection does not start the action
  // again in the next step.
  ui_.SetStateIfId(id, kUIStateNormal);
  switch (id) {
    case kStarterPlayButton: LaunchGame(); break;
    case kStarterPublisherButton: OpenWebSite(config_.publisherSite); break;
    case kStarterMakerButton: OpenWebSite(config_.makerSite); break;
    case kStarterUpdateButton: RunUpdate(); break;
    default: break;
  }
}

void CStarterApp::LaunchGame() {
  const std::string game = "./" + platform::ResolvePath(platform::kGameProgram);
  // The starter quits only once the game has started. A missing file and a failed start both end
  // in the message, with the window still open.
  if (std::filesystem::is_regular_file(game) && host_.StartProgram(game, {})) {
    Quit();
    return;
  }
  host_.ShowMessage("ERROR", "Game not found.");
}

void CStarterApp::OpenWebSite(const std::string& address) {
  if (!IsWebAddress(address)) {
    DebugPrintf("CStarterApp: refused web address '%s'\n", address.c_str());
    return;
  }
  host_.StartProgram(kWebPageOpener, {address});
}

void CStarterApp::RunUpdate() {
  if (update_.IsRunning()) {
    update_.Cancel();
    return;
  }
  // A refused start leaves the cursor and the progress view as they were.
  if (!update_.Start(config_)) return;
  host_.SetWaitCursor(true);
  if (!progress_) progress_ = std::make_unique<UpdateProgressView>(programFolder_);
}

void CStarterApp::FinishUpdateIfDone() {
  if (!update_.TakeFinished()) return;
  // Undoes the wait cursor that RunUpdate set, before the status is shown.
  host_.SetWaitCursor(false);
  update_.Status().ShowWhenDone(host_);
}

void CStarterApp::Draw() {
  DibSurfaceDesc surface;
  surface.pixels = reinterpret_cast<uint8_t*>(backBuffer_.data());
  surface.width = kStarterBufferWidth;
  surface.height = kStarterBufferHeight;
  // A 15-bit pixel occupies two bytes, so a row is 640 * 2 = 1280 bytes.
  surface.pitch = kStarterBufferWidth * 2;
  surface.bitsPerPixel = 15;
  if (screen_.backdrop != nullptr) screen_.backdrop->Draw(&surface, 0, 0, false);
  ui_.Draw(&surface, 0, 0);
  // Drawn last, over the backdrop and buttons. It is given the 400 x 300 client size, not the size
  // of the buffer.
  if (progress_) progress_->Draw(surface, update_.Status().GetText(), kStarterClientWidth, kStarterClientHeight);
  host_.Present(reinterpret_cast<const uint8_t*>(backBuffer_.data()), surface.width, surface.height, surface.pitch);
}

void CStarterApp::Quit() {
  // From here on Tick runs no more steps and only repeats the close request.
  quit_ = 1;
  host_.PostClose();
}

void CStarterApp::OnKeyDown(uint32_t virtualKey) {
  keyCode_ = virtualKey;
  keyChar_ = 0;
  keyPending_ = 1;
}

// Shares one slot with OnKeyDown. A character that follows its key-down replaces it, so the step
// passes on code 0 and the character; of several keys between two steps only the last is kept.
void CStarterApp::OnCharacter(uint8_t character) {
  keyCode_ = 0;
  keyChar_ = character;
  keyPending_ = 1;
}
