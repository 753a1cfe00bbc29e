// The 3D button: pointer states, clicks, selection keys and its sounds.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "3DUIFixtures.h"
#include "ui/3d/3DUIButton.h"

namespace {

using ui3d_test::SceneWorld;

// A button whose pointer test is scripted.
class ScriptedButton : public C3DUIButton {
 public:
  // The coordinates are ignored, so a test decides through the flag alone whether the pointer is
  // over the button.
  bool HitTest(int, int) override { return hit; }
  bool hit = false;
};

class UI3DButtonTest : public ::testing::Test {
 protected:
  UI3DButtonTest() {
    // The files must exist before a test assigns them as sounds: SoundsFollowHoverAndSelection
    // expects a name that is not written here to be refused.
    for (const char* file : {"sel.wav", "hover.wav", "unhover.wav", "desel.wav"}) world.Write(file, {0});
  }
  // One pointer frame: where the pointer is and whether the button is held.
  void Frame(bool hit, bool held) {
    // Both inputs are set before Update, because the button works out its state from them during
    // that call.
    button.hit = hit;
    world.handles.input->held = held;
    button.Update(0.033f);
  }
  // Sends only the release event. It leaves hit and held as they were, so the last Frame or a
  // direct write to hit decides whether the release falls on the button.
  void Release() {
    InputEvent event;
    event.code = kLeftButtonReleased;
    button.HandleInput(event);
  }
  // Sound ids in the order they were started, so a test can compare the whole history or just the
  // latest entry.
  std::vector<int32_t> PlayedIds() const {
    std::vector<int32_t> ids;
    for (const auto& p : world.handles.sound->played) ids.push_back(p.soundId);
    return ids;
  }

  // Declared before button, so the world is ready when the button is constructed and still there
  // when it is destroyed.
  SceneWorld world;
  ScriptedButton button;
};

TEST(UI3DButtonLookTest, StatesMapOntoLooksAndTransitions) {
  EXPECT_EQ(LookOfState(3), kLookSelectedOver);
  EXPECT_EQ(LookOfState(4), kLookOver);
  EXPECT_EQ(LookOfState(8), kLookDisabled);
  // A number past the known states gives kNoLook and not some neighbouring look.
  EXPECT_EQ(LookOfState(9), kNoLook);
  // Transitions into and out of the hidden look have their own names, while others join the two
  // looks, as in "Over_SelectedOver". A pair without an animation gives null, so callers must
  // check the result before using it.
  EXPECT_STREQ(TransitionAnimation(kLookNormal, kLookHidden), "Hide");
  EXPECT_STREQ(TransitionAnimation(kLookHidden, kLookOver), "Unhide");
  EXPECT_STREQ(TransitionAnimation(kLookOver, kLookSelectedOver), "Over_SelectedOver");
  EXPECT_EQ(TransitionAnimation(kLookDisabled, kLookNormal), nullptr);
  EXPECT_STREQ(IdleAnimationOf(kLookSelectedOver), "SelectedOver_idle");
}

TEST_F(UI3DButtonTest, PressReleaseSelectsAndASecondClickDeselects) {
  Frame(true, false);
  EXPECT_EQ(button.GetState(), k3DStateOver);
  Frame(true, true);
  EXPECT_EQ(button.GetState(), k3DStatePressed) << "pressing shows the SelectedOver look";
  Release();
  EXPECT_EQ(button.GetState(), k3DStateSelectedOver);
  EXPECT_TRUE(button.IsSelected());
  Frame(false, false);
  EXPECT_EQ(button.GetState(), k3DStateSelected);
  // The second click has no held frame: a release while the pointer is over the button is enough
  // to toggle the selection off.
  Frame(true, false);
  EXPECT_EQ(button.GetState(), k3DStateSelectedOver);
  Release();
  EXPECT_EQ(button.GetState(), k3DStateOver);
}

TEST_F(UI3DButtonTest, DraggingOffAPressedButtonCancelsWithoutAClick) {
  Frame(true, true);
  ASSERT_EQ(button.GetState(), k3DStatePressed);
  // Leaving with the button still held drops the pressed state at once, so the later release finds
  // nothing to complete.
  Frame(false, true);
  EXPECT_EQ(button.GetState(), k3DStateNormal);
  button.hit = false;
  Release();
  EXPECT_EQ(button.GetState(), k3DStateNormal) << "a release away from the button is no click";
}

TEST_F(UI3DButtonTest, DisabledAndInactiveButtonsIgnoreThePointer) {
  button.SetState(k3DStateDisabled);
  Frame(true, true);
  Release();
  EXPECT_EQ(button.GetState(), k3DStateDisabled);
  button.SetState(k3DStateNormal);
  // Being inactive is separate from the disabled state: the state stays normal, but a pointer over
  // the button no longer changes it.
  button.SetActive(false);
  Frame(true, false);
  EXPECT_EQ(button.GetState(), k3DStateNormal);
}

// Scenes without animations: a button shown again after being hidden takes
// the pointer at once instead of waiting for a transition that never plays.
TEST_F(UI3DButtonTest, AButtonShownAgainWithoutAnimationsTakesClicks) {
  for (const int32_t hiddenState : {k3DStateHidden, k3DStateDisabled}) {
    button.SetState(hiddenState);
    button.SetState(k3DStateNormal);
    Frame(true, true);
    Release();
    EXPECT_TRUE(button.IsSelected()) << "after state " << hiddenState;
    // Clears the selection, so the click in the next round selects again and does not toggle it
    // off.
    button.SetState(k3DStateNormal);
  }
}

TEST_F(UI3DButtonTest, ClickCodesAndHotkeysToggleTheSelection) {
  button.ClickCodes().push_back(0x0D);
  button.Hotkeys().push_back(0x1234);
  InputEvent key;
  // A key press arrives with code 0 and the key in x, which is matched against ClickCodes. A
  // hotkey is matched against the event's code itself, as with 0x1234 below.
  key.code = 0;
  key.x = 0x0D;
  button.HandleInput(key);
  EXPECT_EQ(button.GetState(), k3DStateSelected);
  button.HandleInput(key);
  EXPECT_EQ(button.GetState(), k3DStateNormal);
  InputEvent hotkey;
  hotkey.code = 0x1234;
  button.HandleInput(hotkey);
  EXPECT_EQ(button.GetState(), k3DStateSelected);
  // x is a float, and converting a value this large to an integer is undefined in C++. It must
  // match no click code and leave the selection alone.
  key.x = 1e30f;  // far outside any key code
  button.HandleInput(key);
  EXPECT_EQ(button.GetState(), k3DStateSelected);
}

TEST_F(UI3DButtonTest, SoundsFollowHoverAndSelection) {
  ASSERT_TRUE(button.SetSelectSound(false, "sel.wav"));
  // The flag asks for looping: hover is set with true, and its play below is recorded with loop
  // on.
  ASSERT_TRUE(button.SetHoverSound(true, "hover.wav"));
  ASSERT_TRUE(button.SetUnhoverSound("unhover.wav"));
  ASSERT_TRUE(button.SetDeselectSound("desel.wav"));
  EXPECT_FALSE(button.SetUnhoverSound("missing.wav"));
  // Set again after the refused name, so the id read below belongs to unhover.wav.
  ASSERT_TRUE(button.SetUnhoverSound("unhover.wav"));
  const int32_t sel = button.GetSelectSoundId();
  const int32_t hover = button.GetHoverSoundId();
  const int32_t unhover = button.GetUnhoverSoundId();
  const int32_t desel = button.GetDeselectSoundId();

  Frame(true, false);  // over: the looping hover sound starts
  ASSERT_EQ(PlayedIds(), (std::vector<int32_t>{hover}));
  EXPECT_TRUE(world.handles.sound->played[0].loop);
  Frame(true, true);  // pressed: the hover loop stops, no unhover sound
  EXPECT_EQ(world.handles.sound->stopped, (std::vector<int32_t>{100}));
  EXPECT_EQ(PlayedIds(), (std::vector<int32_t>{hover}));
  Release();  // selected: the select sound
  EXPECT_EQ(PlayedIds(), (std::vector<int32_t>{hover, sel}));
  Frame(false, false);
  Frame(true, false);
  Release();  // deselected while over
  // Only the latest sound is compared from here on, so whatever the two frames before the release
  // played does not matter.
  EXPECT_EQ(PlayedIds().back(), desel);
  Frame(false, false);  // leaving: unhover
  EXPECT_EQ(PlayedIds().back(), unhover);
}

// Selection set from code keeps the hover part of the state. With the pointer over, it switches
// between SelectedOver and Over; with the pointer away, selecting gives plain Selected.
TEST_F(UI3DButtonTest, SetSelectedKeepsThePointerOverLook) {
  Frame(true, false);
  button.SetSelected(true);
  EXPECT_EQ(button.GetState(), k3DStateSelectedOver);
  button.SetSelected(false);
  EXPECT_EQ(button.GetState(), k3DStateOver);
  Frame(false, false);
  button.SetSelected(true);
  EXPECT_EQ(button.GetState(), k3DStateSelected);
}

}  // namespace
