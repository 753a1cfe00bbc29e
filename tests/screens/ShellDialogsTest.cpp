// The name-entry and yes/no dialogs: their answers, and what a name may hold.
#include <gtest/gtest.h>

#include "framework/VirtualKeys.h"
#include "platform/InputState.h"
#include "screens/FrontEndFixture.h"
#include "screens/frontend/ProfilePage.h"
#include "screens/frontend/ShellDialogs.h"
#include "ui/3d/3DUITextField.h"

namespace {

using frontend_test::FrontEndWorld;
using frontend_test::Press;

// The answer arrives through the pointer given to SetTarget, so that variable must stay alive
// while the dialog is updated. An Update without a press has to leave it at waiting.
TEST(ShellDialogsTest, YesAndNoWriteTheirAnswerAndCloseTheDialog) {
  for (const auto& [button, answer] : {std::pair{"YES", kDialogYes}, std::pair{"NO", kDialogNo}}) {
    FrontEndWorld world;
    auto* dialog = new CShellYesNoScreen();
    world.World().PushLayer(dialog);
    int32_t state = kDialogWaiting;
    dialog->SetTarget(&state);
    dialog->Update(0.01f);
    EXPECT_EQ(state, kDialogWaiting);
    Press(dialog->GetScene(), button);
    dialog->Update(0.01f);
    EXPECT_EQ(state, answer) << button;
    // Closing only marks the dialog, which is why it can still be asked here.
    EXPECT_TRUE(dialog->IsMarkedForDestroy());
  }
}

// Characters other than letters and digits are dropped, not replaced, so "../etc" becomes "etc"
// and cannot carry a path into the profile's file name.
TEST(ShellDialogsTest, TheNameKeepsLettersAndDigitsUpToThirty) {
  struct Case {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"Tester42", "Tester42"},
      {"Blue Line!", "BlueLine"},
      {"../etc", "etc"},
      {"abcdefghijklmnopqrstuvwxyz0123", "abcdefghijklmnopqrstuvwxyz0123"},   // 30: the limit
      {"abcdefghijklmnopqrstuvwxyz01234", "abcdefghijklmnopqrstuvwxyz0123"},  // 31: cut
  };
  for (const Case& c : cases) {
    FrontEndWorld world;
    auto* dialog = new CShellEnterNameScreen();
    world.World().PushLayer(dialog);
    int32_t state = kDialogWaiting;
    // The extra element holds the terminating zero of a name of full length.
    char name[CShellEnterNameScreen::kMaxName + 1] = {};
    dialog->SetTargets(&state, name);
    C3DUITextField* field = FindTextField(dialog->GetScene(), "NAME");
    ASSERT_NE(field, nullptr);
    field->AddText(c.typed, true);
    dialog->Update(0.01f);
    // The field is read before OK is pressed, so the player already sees the name that will be
    // stored.
    EXPECT_EQ(field->GetLineText(0), c.kept) << c.typed;
    Press(dialog->GetScene(), "OK");
    dialog->Update(0.01f);
    EXPECT_EQ(state, kDialogYes);
    EXPECT_STREQ(name, c.kept);
  }
}

// Enter answers like OK and Esc like CANCEL; an Enter pressed before the
// dialog opened confirms nothing.
TEST(ShellDialogsTest, EnterAndEscAnswerButAPressBeforeTheDialogDoesNot) {
  constexpr uint32_t kEnter = 13;
  FrontEndWorld world;
  for (const auto& [key, answer] : {std::pair{kEnter, kDialogYes}, std::pair{vk::kEscape, kDialogNo}}) {
    platform::KeyStateReset();
    // The key goes down and up again before the dialog exists, so at the first Update it is no
    // longer held; what must be ignored is the remembered press.
    platform::KeyStateChange(kEnter, true, false);
    platform::KeyStateChange(kEnter, false, false);
    auto* dialog = new CShellEnterNameScreen();
    world.World().PushLayer(dialog);
    int32_t state = kDialogWaiting;
    char name[CShellEnterNameScreen::kMaxName + 1] = {};
    dialog->SetTargets(&state, name);
    dialog->Update(0.01f);
    EXPECT_EQ(state, kDialogWaiting) << "the earlier Enter";
    // The key is not released before the Update, so the dialog has to answer on the press itself.
    platform::KeyStateChange(key, true, false);
    dialog->Update(0.01f);
    EXPECT_EQ(state, answer) << key;
    EXPECT_TRUE(dialog->IsMarkedForDestroy());
    // Key state is shared by the whole process and the key is still down, so without this reset it
    // would carry over into whatever test runs next.
    platform::KeyStateReset();
  }
}

}  // namespace
