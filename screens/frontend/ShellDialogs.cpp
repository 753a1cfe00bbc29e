/*
 * Runs the name-entry and yes/no scenes: each update turns a chosen scene button into an answer
 * written through a pointer set beforehand, then marks the layer for destruction. The name dialog
 * also filters the typed text on each update and copies it out before the answer, so the poller
 * finds the name ready. Updates on a marked layer return at once, so neither dialog answers twice.
 */
#include "screens/frontend/ShellDialogs.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "framework/FileUtils.h"
#include "framework/VirtualKeys.h"
#include "platform/InputState.h"
#include "screens/frontend/FrontEndServices.h"
#include "screens/frontend/ProfilePage.h"
#include "ui/3d/3DUIElement.h"
#include "ui/3d/3DUITextField.h"

namespace {

constexpr uint32_t kEnterKey = 13;

}  // namespace

void CShellEnterNameScreen::OnAdded(bool added) {
  (void)added;
  LoadScene(kScenePath);
  if (C3DUITextField* name = FindTextField(GetScene(), "NAME")) {
    name->Clear();
    name->SetMaxLines(1);
    name->SetState(k3DStateSelected);
  }
  SetClearFrame(false);
  // An Enter or Esc still pending from before the dialog opened would otherwise choose OK or
  // CANCEL on the first update.
  DiscardPendingPresses({kEnterKey, vk::kEscape});
  DebugPrintf("CShellEnterNameScreen: open\n");
}

void CShellEnterNameScreen::Answer(int32_t value) {
  if (answer_ != nullptr) *answer_ = value;
  MarkForDestroy();
}

void CShellEnterNameScreen::Update(float dt) {
  if (IsMarkedForDestroy()) return;
  C3DUIActionLayer::Update(dt);
  C3DUIManager* scene = GetScene();
  if ((platform::GetAsyncKeyState(kEnterKey) & 1) != 0 && scene != nullptr) scene->SetStateByName("OK", k3DStateSelected);
  if ((platform::GetAsyncKeyState(vk::kEscape) & 1) != 0 && scene != nullptr)
    scene->SetStateByName("CANCEL", k3DStateSelected);
  C3DUITextField* field = FindTextField(scene, "NAME");
  const std::string typed = field != nullptr && field->GetLineCount() > 0 ? field->GetLineText(0) : std::string();
  // Letters and digits only: the name becomes the profile's file name.
  std::string text;
  for (const char c : typed) {
    if (std::isalnum(static_cast<unsigned char>(c)) != 0) text += c;
  }
  if (text.size() > static_cast<size_t>(kMaxName)) text.resize(kMaxName);
  // The field is rewritten only when something was dropped: "Ann-2" becomes "Ann2". Without a
  // field both strings are empty, so the null pointer is not used here.
  if (text != typed) {
    field->Clear();
    field->AddText(text.c_str(), true);
  }
  const std::string chosen = TakeSelected(scene, {"OK", "CANCEL"});
  if (chosen == "OK") {
    if (name_ != nullptr) {
      // The target needs room for kMaxName + 1 = 31 bytes: strncpy adds no terminator to a
      // 30-character name, so the next line does.
      std::strncpy(name_, text.c_str(), kMaxName);
      name_[kMaxName] = '\0';
    }
    Answer(kDialogYes);
  } else if (chosen == "CANCEL") {
    Answer(kDialogNo);
  }
}

void CShellYesNoScreen::OnAdded(bool added) {
  (void)added;
  LoadScene(kScenePath);
  SetClearFrame(false);
  DebugPrintf("CShellYesNoScreen: open\n");
}

void CShellYesNoScreen::Update(float dt) {
  if (IsMarkedForDestroy()) return;
  C3DUIActionLayer::Update(dt);
  const std::string chosen = TakeSelected(GetScene(), {"YES", "NO"});
  if (chosen.empty()) return;
  if (answer_ != nullptr) *answer_ = chosen == "YES" ? kDialogYes : kDialogNo;
  MarkForDestroy();
}
