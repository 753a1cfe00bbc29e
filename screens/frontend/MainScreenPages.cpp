// The main menu's options page and its profile buttons.
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "framework/Settings.h"
#include "screens/frontend/MainScreen.h"
#include "screens/frontend/OptionsMapping.h"
#include "screens/frontend/ShellDialogs.h"
#include "ship/PlayerProfile.h"
#include "sound/SoundMan.h"
#include "screens/frontend/FrontEndServices.h"
#include "ui/3d/3DCycleControl.h"
#include "ui/3d/3DScrollBar.h"
#include "ui/3d/3DUIManager.h"
#include "ui/3d/3DUITextField.h"

namespace {

constexpr const char* kListBox = "PROFILE_SEL_LISTBOX";

// Gives null both when the element is missing and when it is of another class, so callers need a
// single test before using the control.
template <class T>
T* FindAs(const CMainScreen& screen, const char* name) {
  return dynamic_cast<T*>(screen.Find(name));
}

// Pairs a slider with the setting it edits. FillOptionsPage and ApplyOptions walk the same table,
// so a slider is read from and stored to the same member, and a new volume needs just one more
// row.
struct VolumeSlider {
  const char* name;
  float SettingsOptions::*volume;
};

constexpr VolumeSlider kVolumeSliders[] = {
    {"Volume", &SettingsOptions::musicVolume},
    {"EFFECTS", &SettingsOptions::effectsVolume},
    {"ANNOUNCER", &SettingsOptions::announcerVolume},
};

}  // namespace

// The counterpart of ApplyOptions: settings go out to the controls here and come back there.
// Controls that can't be found are skipped one by one, so a scene with only some of them still
// works.
void CMainScreen::FillOptionsPage() {
  CSettings* settings = GetSettings();
  if (settings == nullptr) return;
  const DisplaySettings& display = settings->Display();
  if (auto* group = FindAs<C3DUIButtonGroup>(*this, "OPT_RESOLUTION")) {
    // A width that no button shows, such as 1920, gives an empty name, which is passed on as null.
    const std::string button = ResolutionButtonFor(display.width);
    group->SelectButton(button.empty() ? nullptr : button.c_str());
  }
  if (auto* group = FindAs<C3DUIButtonGroup>(*this, "OPT_LIGHTING"))
    group->SelectButton((display.featureFlags & kFeatureLightmaps) != 0 ? "OPT_LIGHTMAPS" : "OPT_VERTEX");
  // The control has two positions, so any depth other than 16 shows as selected. A stored 24 would
  // come back from ApplyOptions as 32.
  if (C3DUIElement* depth = Find("OPT_COLORDEPTH")) depth->SetSelected(display.bitsPerPixel != 16);
  if (auto* scenery = FindAs<C3DCycleControl>(*this, "OPT_SCENERY"))
    scenery->SetCycleState(CycleStateOfDetail(display.sceneryDetail, scenery->GetLookCount()));
  if (auto* texture = FindAs<C3DCycleControl>(*this, "OPT_TEXTURE"))
    texture->SetCycleState(CycleStateOfDetail(display.textureDetail, 3));
  for (const VolumeSlider& slider : kVolumeSliders) {
    if (auto* bar = FindAs<C3DScrollBar>(*this, slider.name)) bar->SetPosition(settings->Options().*slider.volume);
  }
}

void CMainScreen::ApplyOptions(bool volumesOnly) {
  CSettings* settings = GetSettings();
  if (settings == nullptr) return;
  bool changed = false;
  for (const VolumeSlider& slider : kVolumeSliders) {
    auto* bar = FindAs<C3DScrollBar>(*this, slider.name);
    // Unmoved sliders are skipped, so the sound manager is called only when at least one volume
    // differs from its stored value.
    if (bar == nullptr || bar->GetPosition() == settings->Options().*slider.volume) continue;
    settings->Options().*slider.volume = bar->GetPosition();
    changed = true;
  }
  if (changed) {
    if (CSoundMan* sound = FrontEndSoundManager()) sound->SetCategoryVolumes(*settings);
  }
  if (volumesOnly) return;
  DisplaySettings& display = settings->Display();
  if (auto* group = FindAs<C3DUIButtonGroup>(*this, "OPT_RESOLUTION")) {
    ScreenMode mode;
    // `mode` is filled only for a known button. With no match the stored width and height stay,
    // which keeps a mode that the panel can't show.
    if (ResolutionOfButton(group->GetSelectedName(), mode)) {
      display.width = mode.width;
      display.height = mode.height;
    }
  }
  if (C3DUIElement* depth = Find("OPT_COLORDEPTH")) display.bitsPerPixel = depth->IsSelected() ? 32 : 16;
  if (auto* group = FindAs<C3DUIButtonGroup>(*this, "OPT_LIGHTING")) {
    if (group->GetSelectedName() == "OPT_LIGHTMAPS") {
      display.featureFlags |= kFeatureLightmaps;
    } else {
      // Clears the lightmap bit alone and keeps the other feature flags. Any selected name except
      // OPT_LIGHTMAPS, including an empty one, ends up here.
      display.featureFlags &= ~kFeatureLightmaps;
    }
  }
  if (auto* scenery = FindAs<C3DCycleControl>(*this, "OPT_SCENERY"))
    display.sceneryDetail = CycleDetail(scenery->GetCycleState(), scenery->GetLookCount());
  if (auto* texture = FindAs<C3DCycleControl>(*this, "OPT_TEXTURE")) {
    // The value is stored first and then handed to the render context if there is one, so it is
    // kept even without a world. Scenery detail, by contrast, is only stored here.
    display.textureDetail = CycleDetail(texture->GetCycleState(), texture->GetLookCount());
    CGameWorld* world = GetGameWorld();
    if (world != nullptr && world->GetRenderContext() != nullptr)
      world->GetRenderContext()->SetTextureDetail(display.textureDetail);
  }
}

// ---------------------------------------------------------------- profiles

void CMainScreen::ProfilesButton(const std::string& name) {
  C3DUIManager* scene = GetScene();
  if (name == "BACK") {
    // Only a career game sets this flag, so going back to the play menu has to clear what an
    // earlier OK may have set.
    GetPlayerProfile().careerGame = false;
    SetState(kMenuBookClosingBoth, kMenuPlay);
  } else if (name == "OK") {
    // A chosen line leads on to the career and an empty list starts a new profile, but with
    // profiles listed and none chosen the press does nothing.
    if (profiles_.SelectedLine(scene) >= 0) {
      GetPlayerProfile().careerGame = true;
      SetState(kMenuBookClosing, kMenuCareer);
    } else if (profiles_.LineCount() == 0) {
      HandleNewProfile();
      SetElementState("PROFILE_NEW", k3DStateSelected);
    }
  } else if (name == "PROFILE_NEW") {
    HandleNewProfile();
  } else if (name == "PROFILE_DELETE") {
    HandleDeleteProfile();
  }
}

// While a dialog is open (or just opened by `open`) its button stays selected
// and the page's list, when one is named, disabled; true until the dialog
// has answered.
bool CMainScreen::FollowDialog(int32_t& answer, const char* button, const char* list,
                               const std::function<void()>& open) {
  // Any value other than waiting or idle is a reply, and false tells the caller to handle it now.
  if (answer != kDialogWaiting && answer != kDialogIdle) return false;
  if (answer == kDialogIdle) {
    open();
    // Leaving idle is what stops the next call from opening a second dialog. It also replaces
    // anything `open` wrote into `answer`, so `open` must not reply at once.
    answer = kDialogWaiting;
    if (list != nullptr) SetElementState(list, k3DStateDisabled);
  }
  SetElementState(button, k3DStateSelected);
  return true;
}

// Runs while "PROFILE_NEW" is selected: the button stays selected until the
// dialog has answered.
void CMainScreen::HandleNewProfile() {
  if (FollowDialog(nameEntry_, "PROFILE_NEW", kListBox, [this] {
        auto* dialog = new CShellEnterNameScreen();
        GetGameWorld()->PushLayer(dialog);
        dialog->SetTargets(&nameEntry_, enteredName_);
      }))
    return;
  SetElementState("PROFILE_NEW", k3DStateNormal);
  // Any reply but yes gives an empty name, so refusing and entering nothing both skip creation and
  // still reach the reset below.
  const std::string name = nameEntry_ == kDialogYes ? std::string(enteredName_) : std::string();
  // The file is created last in this chain, so nothing is written without a name and a list box.
  // If creation fails, the current player profile is left alone.
  if (!name.empty() && Find(kListBox) != nullptr && CreateProfileFile(kProfileFolder, name)) {
    GetPlayerProfile().Reset();
    profiles_.FillProfileList(GetScene(), 0);
    // The new profile's own line, wherever the listing puts it.
    profiles_.SelectProfile(GetScene(), profiles_.FindStem(ProfileStemOf(name)));
    GetPlayerProfile().Save();
    DebugPrintf("CMainScreen: profile '%s' created\n", name.c_str());
  }
  SetElementState(kListBox, k3DStateNormal);
  nameEntry_ = kDialogIdle;
}

// The yes/no dialog writes its answer into the confirmation state.
void CMainScreen::AskYesNo() {
  auto* dialog = new CShellYesNoScreen();
  GetGameWorld()->PushLayer(dialog);
  dialog->SetTarget(&confirmation_);
}

// Called again until the dialog has answered, like HandleNewProfile. Only yes deletes, but every
// reply restores the button and the list and returns the state to idle.
void CMainScreen::HandleDeleteProfile() {
  if (FollowDialog(confirmation_, "PROFILE_DELETE", kListBox, [this] { AskYesNo(); }))
    return;
  if (confirmation_ == kDialogYes) {
    // Line and stem are both taken before the deletion, because the refill rebuilds the list. The
    // old line number then decides which remaining profile is selected.
    const int line = profiles_.SelectedLine(GetScene());
    const std::string stem = profiles_.SelectedStem(GetScene());
    if (!stem.empty()) {
      DeleteProfileFiles(kProfileFolder, stem);
      DebugPrintf("CMainScreen: profile '%s' deleted\n", stem.c_str());
      profiles_.FillProfileList(GetScene(), line);
    }
  }
  SetElementState("PROFILE_DELETE", k3DStateNormal);
  SetElementState(kListBox, k3DStateNormal);
  confirmation_ = kDialogIdle;
}
