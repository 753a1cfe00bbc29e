// Buttons (frames, mouse state machine, sounds, hotkeys), animated buttons
// and button groups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ImageFixtures.h"
#include "support/TempDir.h"
#include "tools/ArtSetWriter.h"
#include "ui/UIButton.h"
#include "ui/UIButtonGroup.h"
#include "ui/UIManager.h"
#include "ui/image/ArtSet.h"

namespace {

// The frames have a 10 x 10 hit box but no picture, so the mouse tests work while drawing leaves
// no pixels.
ArtSetWriterEntry BoxEntry(const char* name, int frames) {
  ArtSetWriterEntry entry{name, {}};
  for (int i = 0; i < frames; ++i) {
    ArtSetWriterFrame frame;
    frame.hitBox[0] = 0, frame.hitBox[1] = 0, frame.hitBox[2] = 9, frame.hitBox[3] = 9;
    entry.frames.push_back(frame);
  }
  return entry;
}

// Logs every call and remembers one sound as playing, with 0 for none. A new Play replaces the
// remembered sound; stopping a different id is logged but leaves it playing.
class RecordingSounds : public UISoundPlayer {
 public:
  void Play(int32_t id, bool loop) override {
    log.push_back("play " + std::to_string(id) + (loop ? " loop" : ""));
    playing = id;
    looping = loop;
  }
  void Stop(int32_t id) override {
    log.push_back("stop " + std::to_string(id));
    if (playing == id) playing = 0;
  }
  bool IsPlaying(int32_t id) override { return playing == id; }
  bool IsLooping(int32_t id) override { return playing == id && looping; }
  std::vector<std::string> log;
  int32_t playing = 0;
  bool looping = false;
};

class ButtonTest : public ::testing::Test {
 protected:
  ButtonTest() : cwd_(dir_.Path()) {
    BuildBlendTables();
    WriteFileBytes((dir_.Path() / "art.bin").string(),
                   WriteArtSet({BoxEntry("six", 6), BoxEntry("three", 3), BoxEntry("a", 2), BoxEntry("b", 2)}));
    EXPECT_EQ(art_.Load("art.bin"), 1);
    SetUISoundPlayer(&sounds_);
  }
  // The player is registered outside the fixture, so it is taken back before sounds_ is destroyed.
  ~ButtonTest() override { SetUISoundPlayer(nullptr); }
  // Returns a new button that the caller has to hold or hand to a manager or group. Sound 20
  // belongs to the click and 10 to hovering; a hotkey of -1 means none.
  CUIButton* Button(int32_t id, const char* entry, int x = 0, int32_t hotkey = -1) {
    return new CUIButton(id, art_.CreateSprite(entry), x, 0, hotkey, 20, 10, 0, false, false);
  }

  testing_support::TempDir dir_;
  testing_support::ScopedWorkingDirectory cwd_;
  CArtSet art_;
  RecordingSounds sounds_;
};

TEST_F(ButtonTest, FrameFollowsTheStateByFrameCount) {
  std::unique_ptr<CUIButton> six(Button(1, "six"));
  std::unique_ptr<CUIButton> three(Button(2, "three"));
  // The frames stand for states, so the sprite's own animation must not advance them.
  EXPECT_EQ(six->GetSprite()->speed, 0.0f);
  // States count from 1, hence the index state - 1. The order is not a straight run: state 4 shows
  // frame 5, and states 5 and 6 show frames 3 and 4.
  const int manyFrames[] = {0, 1, 2, 5, 3, 4};
  for (int32_t state = 1; state <= 6; ++state) {
    six->SetState(state);
    six->UpdateFrame();
    EXPECT_EQ(six->GetSprite()->frameIndex, manyFrames[state - 1]) << state;
  }
  // Three frames cannot show every state apart: a pressed selected button falls back to frame 0,
  // while selected and text entered share frame 2.
  three->SetState(kUIStatePressedSelected);
  three->UpdateFrame();
  EXPECT_EQ(three->GetSprite()->frameIndex, 0);
  three->SetState(kUIStateSelected);
  three->UpdateFrame();
  EXPECT_EQ(three->GetSprite()->frameIndex, 2);
  three->SetState(kUIStateTextEntered);
  three->UpdateFrame();
  EXPECT_EQ(three->GetSprite()->frameIndex, 2);
}

TEST_F(ButtonTest, PressingOutsideAndSlidingInCompletesAClick) {
  std::unique_ptr<CUIButton> button(Button(1, "six"));
  button->UpdateMouse(50, 5, true);
  EXPECT_EQ(button->GetState(), kUIStateNormal);
  // The button was already held when the mouse came in, which counts as a press. The hover state
  // is skipped, so the log holds no hover sound.
  button->UpdateMouse(5, 5, true);
  EXPECT_EQ(button->GetState(), kUIStatePressed);
  button->UpdateMouse(5, 5, false);
  EXPECT_EQ(button->GetState(), kUIStateSelected);
  EXPECT_EQ(sounds_.log, std::vector<std::string>{"play 20"});
}

TEST_F(ButtonTest, ReleasingOutsideCancelsWithoutSound) {
  std::unique_ptr<CUIButton> button(Button(1, "six"));
  button->UpdateMouse(5, 5, false);
  EXPECT_EQ(button->GetState(), kUIStateHover);
  button->UpdateMouse(5, 5, true);
  // Moves the sprite off frame 0 by hand, so that the check below shows that leaving the button
  // resets the frame without a call to UpdateFrame.
  button->GetSprite()->SetFrame(2);
  button->UpdateMouse(50, 5, true);
  EXPECT_EQ(button->GetState(), kUIStateNormal);
  EXPECT_EQ(button->GetSprite()->frameIndex, 0);
  // The button was pressed, yet sound 20 is absent: it goes with a completed click, not with the
  // press.
  EXPECT_EQ(sounds_.log, std::vector<std::string>{"play 10"});
}

TEST_F(ButtonTest, ClickingASelectedButtonDeselectsIt) {
  std::unique_ptr<CUIButton> button(Button(1, "six"));
  button->SetState(kUIStateSelected);
  button->UpdateMouse(5, 5, false);
  EXPECT_EQ(button->GetState(), kUIStateSelectedHover);
  button->UpdateMouse(5, 5, true);
  EXPECT_EQ(button->GetState(), kUIStatePressedSelected);
  button->UpdateMouse(5, 5, false);
  // A second click ends in the normal state, not in hover, although the mouse is still over the
  // button.
  EXPECT_EQ(button->GetState(), kUIStateNormal);
}

TEST_F(ButtonTest, LoopingHoverSoundStopsWhenTheMouseLeaves) {
  // Here the hover sound loops and the click sound is 0. A loop does not end by itself, so leaving
  // the button has to stop it.
  std::unique_ptr<CUIButton> button(new CUIButton(1, art_.CreateSprite("six"), 0, 0, -1, 0, 10, 0, true, false));
  button->UpdateMouse(5, 5, false);
  EXPECT_EQ(sounds_.playing, 10);
  button->UpdateMouse(50, 5, false);
  EXPECT_EQ(sounds_.playing, 0);
  EXPECT_EQ(sounds_.log.back(), "stop 10");
}

TEST_F(ButtonTest, HotkeysFoldLetterCaseOnlyAbove32) {
  std::unique_ptr<CUIButton> letter(Button(1, "six", 0, 'A'));
  letter->HandleKey(0, 'a');
  EXPECT_EQ(letter->GetState(), kUIStateSelected);
  // The hotkey acts like a whole click, so pressing it again deselects the button.
  letter->HandleKey(0, 'A');
  EXPECT_EQ(letter->GetState(), kUIStateNormal);
  std::unique_ptr<CUIButton> enter(Button(2, "six", 0, 13));
  // Folding case sets bit 0x20. Applied to 13 it would give 45, the character '-', and that key
  // would then press a button meant for 13.
  enter->HandleKey(0, 13 | 0x20);
  EXPECT_EQ(enter->GetState(), kUIStateNormal);
  enter->HandleKey(0, 13);
  EXPECT_EQ(enter->GetState(), kUIStateSelected);
  letter->SetState(kUIStateDisabled);
  letter->HandleKey(0, 'a');
  EXPECT_EQ(letter->GetState(), kUIStateDisabled);
}

// Keys without a character arrive with character 0; they press no button,
// whatever hotkey it was made with.
TEST_F(ButtonTest, AKeyWithoutACharacterPressesNoButton) {
  // Hotkey 0 is the case that a plain comparison with character 0 would get wrong. The three keys
  // go to one button, an odd number, so presses that toggle it could not cancel out unnoticed.
  for (int32_t hotkey : {0, -1, int32_t{'A'}, 27}) {
    std::unique_ptr<CUIButton> button(Button(1, "six", 0, hotkey));
    for (int virtualKey : {0x70, 0x10, 0x25}) button->HandleKey(virtualKey, 0);
    EXPECT_EQ(button->GetState(), kUIStateNormal) << hotkey;
  }
}

TEST_F(ButtonTest, RaisedButtonsAreDrawnAgain) {
  CUIManager manager;
  manager.raiseActiveButtons = true;
  manager.AddElement(Button(1, "six"));
  manager.AddElement(Button(2, "six"));
  // Elements count from 0, so this is the button with id 2. Both lie on the same spot.
  manager.GetElement(1)->SetState(kUIStateHover);
  TestSurface surface(20, 20, 16);
  manager.Draw(&surface.desc, 0, 0);  // pictureless frames: only the calls matter here
  EXPECT_EQ(manager.GetElement(1)->GetState(), kUIStateHover);
}

TEST_F(ButtonTest, AniButtonTakesTheSpriteOfItsState) {
  CArtSprite* normal = art_.CreateSprite("a");
  CArtSprite* pressed = art_.CreateSprite("b");
  CUIAniButton button(1, normal, nullptr, pressed, 0, 0, -1, 0, 0, 0, false, false);
  // The sprite is chosen in UpdateFrame, so a new button has none and cannot be hit until that has
  // run.
  EXPECT_EQ(button.GetSprite(), nullptr);
  EXPECT_FALSE(button.HitTest(5, 5));
  button.SetState(kUIStateSelected);
  button.UpdateFrame();
  EXPECT_EQ(button.GetSprite(), pressed);
  button.SetState(kUIStateDisabled);
  button.UpdateFrame();
  EXPECT_EQ(button.GetSprite(), normal);
}

TEST_F(ButtonTest, RadioGroupKeepsAndRestoresItsSelection) {
  CUIButtonGroup group;
  group.SetRadio(true);
  group.AddElement(Button(1, "six", 0));
  group.AddElement(Button(2, "six", 20));
  // Select takes an id, GetElement an index: id 1 is element 0.
  group.Select(1);
  group.UpdateMouse(5, 5, false);
  group.Animate(10);
  group.UpdateMouse(5, 5, true);
  group.UpdateMouse(5, 5, false);
  // Clicked alone, a selected button would become normal. The radio group keeps it selected, so a
  // click cannot leave the group without a choice.
  EXPECT_EQ(group.GetElement(0)->GetState(), kUIStateSelectedHover);
  group.ResetStates();
  group.UpdateMouse(100, 100, false);
  group.Animate(10);
  EXPECT_EQ(group.GetElement(0)->GetState(), kUIStateSelected);
  // The kept id is used up once the selection is back, and the next mouse update notes it again.
  // Between the two it reads -1.
  EXPECT_EQ(group.GetKeptSelectionId(), -1);
  group.UpdateMouse(100, 100, false);
  EXPECT_EQ(group.GetKeptSelectionId(), 1);
}

TEST_F(ButtonTest, ExclusiveGroupDeselectsOnPress) {
  CUIButtonGroup group;
  group.SetExclusive(true);
  group.AddElement(Button(1, "six", 0));
  group.AddElement(Button(2, "six", 20));
  group.Select(1);
  // The press alone deselects the other button; the group does not wait for the release.
  group.UpdateMouse(25, 5, true);
  EXPECT_EQ(group.GetElement(1)->GetState(), kUIStatePressed);
  EXPECT_EQ(group.GetElement(0)->GetState(), kUIStateNormal);
}

TEST_F(ButtonTest, GroupSelectByIdPressesAndFallsBack) {
  CUIButtonGroup group;
  group.AddElement(Button(1, "six", 0));
  // Asking the group for the selected state gives a pressed button, which the next mouse update
  // elsewhere turns back to normal.
  group.SetStateIfId(1, kUIStateSelected);
  EXPECT_EQ(group.GetElement(0)->GetState(), kUIStatePressed);
  group.UpdateMouse(100, 100, false);
  EXPECT_EQ(group.GetElement(0)->GetState(), kUIStateNormal);
  group.SetSuspended(true);
  // The mouse is over the button, which would otherwise hover; a suspended group ignores it.
  group.UpdateMouse(5, 5, false);
  EXPECT_EQ(group.GetElement(0)->GetState(), kUIStateNormal);
}

}  // namespace
