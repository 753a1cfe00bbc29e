// The main menu on its own scene: the state machine's routes through the
// menus and transitions, the input rules of the transition states, and the
// book pages' elements.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "framework/InputEvent.h"
#include "framework/Settings.h"
#include "screens/FrontEndFixture.h"
#include "screens/frontend/MainScreen.h"
#include "screens/frontend/ShellDialogs.h"
#include "ui/3d/3DCycleControl.h"
#include "ui/3d/3DScrollBar.h"

namespace {

using frontend_test::FrontEndWorld;
using frontend_test::MeshShown;
using frontend_test::Press;
using frontend_test::StateOf;

// Sets the code alone; the other fields keep what InputEvent gives them.
InputEvent Event(int32_t code) {
  InputEvent event;
  event.code = code;
  return event;
}

class MainScreenTest : public frontend_test::MainMenuTest {
 protected:
  // Runs frames until the transition has ended.
  void Settle() {
    // The limit of 20 frames, 2 seconds in all, makes a transition that never ends fail the
    // caller's next check instead of hanging the run.
    for (int i = 0; i < 20 && IsMenuTransitionState(screen_->GetState()); ++i) screen_->Update(0.1f);
  }
};

// A closed page has to be hidden in two ways: its element's state and its mesh.
TEST_F(MainScreenTest, OpensOnTheMainMenuWithThePagesClosed) {
  EXPECT_EQ(screen_->GetState(), kMenuMain);
  EXPECT_EQ(StateOf(Scene(), "MAIN_SCREEN"), k3DStateNormal);
  for (const char* closed : {"PLAY_SCREEN", "BOOK_BACKGROUND", "OK", "BACK", "OPTIONS_SCREEN", "PROFILE_SELECT"}) {
    EXPECT_EQ(StateOf(Scene(), closed), k3DStateHidden) << closed;
    EXPECT_FALSE(MeshShown(Scene(), closed)) << closed;
  }
  EXPECT_TRUE(MeshShown(Scene(), "PLAY"));
}

// The rows form one walk through the menus: each starts on the page where the row before it ended,
// so their order matters. BACK, for example, leads from the challenge page to the play menu, but
// from the play menu to the main menu.
TEST_F(MainScreenTest, ButtonsLeadThroughTheirTransitionsToTheirPages) {
  struct Route {
    const char* button;
    int32_t closing;
    int32_t page;
    const char* shown;  // an element the page shows
  };
  const Route routes[] = {
      {"PLAY", kMenuMainClosing, kMenuPlay, "PLAY_SCREEN"},
      {"CAREER", kMenuPlayClosing, kMenuProfiles, "PROFILE_SELECT"},
      {"BACK", kMenuBookClosingBoth, kMenuPlay, "PLAY_SCREEN"},
      {"CHALLENGE", kMenuPlayClosing, kMenuChallenge, "CHALLENGE_SELECT"},
      {"BACK", kMenuBookClosing, kMenuPlay, "PLAY_SCREEN"},
      {"LOADGAME", kMenuPlayClosing, kMenuLoadGame, "LOADSCREEN_STATS"},
      {"BACK", kMenuBookClosing, kMenuPlay, "PLAY_SCREEN"},
      {"INSTANT_ACTION", kMenuPlayClosing, kMenuBoatAndCourse, "BOAT_SELECT"},
      {"BACK", kMenuBookClosing, kMenuPlay, "PLAY_SCREEN"},
      {"BACK", kMenuPlayClosing, kMenuMain, "MAIN_SCREEN"},
      {"OPTIONS", kMenuMainClosing, kMenuOptions, "OPT_BACK"},
      {"OPT_BACK", kMenuOptionsClosing, kMenuMain, "MAIN_SCREEN"},
      {"CREDITS", kMenuMainClosing, kMenuCredits, "CREDITS_BOOK"},
      {"BACK", kMenuBookClosingBoth, kMenuMain, "MAIN_SCREEN"},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.button);
    const int32_t from = screen_->GetState();
    Press(Scene(), route.button);
    // This frame notices the press and starts the transition. Its own 0.01 s is not taken off the
    // timer, which is why the full time is expected below.
    screen_->Update(0.01f);
    EXPECT_EQ(screen_->GetState(), route.closing) << "from " << from;
    EXPECT_EQ(screen_->GetTarget(), route.page);
    EXPECT_FLOAT_EQ(screen_->GetTransitionTimer(), kMenuTransitionSeconds);
    Settle();
    EXPECT_EQ(screen_->GetState(), route.page);
    EXPECT_TRUE(MeshShown(Scene(), route.shown)) << route.shown;
  }
}

TEST_F(MainScreenTest, AKeyOrAReleaseCutsATransitionShortAndNothingElseDoes) {
  struct Case {
    int32_t code;
    bool cuts;
  } cases[] = {
      {kInputKeyDown, true},
      {kInputLeftReleased, true},
      {kInputLeftPressed, false},
      {kInputWheel, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    screen_->SetState(kMenuMainClosing, kMenuPlay);
    // No Update runs between the event and the check, so a cut has to reach the target within
    // HandleInput itself.
    screen_->HandleInput(Event(c.code));
    EXPECT_EQ(screen_->GetState(), c.cuts ? kMenuPlay : kMenuMainClosing);
    // Ends the transition for the codes that did not cut it, so that every case goes on from the
    // play menu.
    Settle();
    // Returns to the main menu, from which the next case starts its transition.
    screen_->SetState(kMenuPlayClosing, kMenuMain);
    Settle();
  }
}

// 0.2f is exactly half of 0.4f, so two steps bring the timer to zero without a rounding error. The
// transition must still be running then, and the next small step ends it.
TEST_F(MainScreenTest, TheTimerEndsATransitionOnlyOnceBelowZero) {
  screen_->SetState(kMenuMainClosing, kMenuOptions);
  screen_->Update(0.2f);
  screen_->Update(0.2f);
  EXPECT_EQ(screen_->GetState(), kMenuMainClosing) << "exactly 0.4 s is not yet below zero";
  screen_->Update(0.01f);
  EXPECT_EQ(screen_->GetState(), kMenuOptions);
}

// A second call with the state already set is ignored as a whole, its new target included.
// Otherwise a repeated call could redirect a transition under way.
TEST_F(MainScreenTest, SettingTheCurrentStateKeepsItsTarget) {
  screen_->SetState(kMenuMainClosing, kMenuPlay);
  screen_->SetState(kMenuMainClosing, kMenuCredits);
  EXPECT_EQ(screen_->GetTarget(), kMenuPlay);
}

// The 0.01 s frame is too short to end the transition, so the target would change to the play menu
// if the press were taken.
TEST_F(MainScreenTest, PlayIsNotPolledWhileTheMainMenuCloses) {
  screen_->SetState(kMenuMainClosing, kMenuOptions);
  Press(Scene(), "PLAY");
  screen_->Update(0.01f);
  EXPECT_EQ(screen_->GetTarget(), kMenuOptions);
}

// The index depends on the state: the career page has a fixed 16, while the main menu and the load
// page give 0 here.
TEST_F(MainScreenTest, TheSelectionIndexByState) {
  EXPECT_EQ(screen_->GetSelectionIndex(), 0) << "no course listed";
  screen_->SetState(kMenuCareer, -1);
  EXPECT_EQ(screen_->GetSelectionIndex(), 16);
  screen_->SetState(kMenuLoadGame, -1);
  EXPECT_EQ(screen_->GetSelectionIndex(), 0);
}

// The options panel of the generated scene: its controls show the settings
// as the page opens, a volume is taken while the page is open, and the other
// choices when it is left.
TEST_F(MainScreenTest, TheOptionsControlsShowTheSettingsAndStoreWhatTheyAreSetTo) {
  CGameSettings own;
  SetSettings(&own);
  // Clears the global pointer even when a failed ASSERT leaves the test early. Being declared
  // after own, it is destroyed first, so the pointer never outlives the settings it points to.
  struct Unset {
    ~Unset() { SetSettings(nullptr); }
  } unset;
  CSettings* settings = &own;
  // The values are set before the page opens, because the controls take their positions at that
  // moment. The three volumes differ, so a slider tied to the wrong setting would show.
  settings->Options().musicVolume = 0.25f;
  settings->Options().effectsVolume = 1.0f;
  settings->Options().announcerVolume = 0.0f;
  settings->Display().sceneryDetail = 0.5f;
  settings->Display().textureDetail = 1.0f;
  Press(Scene(), "OPTIONS");
  screen_->Update(0.01f);
  Settle();
  ASSERT_EQ(screen_->GetState(), kMenuOptions);

  const struct {
    const char* name;
    float shown;
  } sliders[] = {{"Volume", 0.25f}, {"EFFECTS", 1.0f}, {"ANNOUNCER", 0.0f}};
  for (const auto& slider : sliders) {
    auto* bar = dynamic_cast<C3DScrollBar*>(Scene()->FindElementAny(slider.name));
    ASSERT_NE(bar, nullptr) << slider.name;
    EXPECT_FLOAT_EQ(bar->GetPosition(), slider.shown) << slider.name;
    EXPECT_GT((bar->GetTrackEnd() - bar->GetTrackStart()).Length(), 1.0f) << slider.name << ": its nub slides along a track";
  }
  auto* scenery = dynamic_cast<C3DCycleControl*>(Scene()->FindElementAny("OPT_SCENERY"));
  auto* texture = dynamic_cast<C3DCycleControl*>(Scene()->FindElementAny("OPT_TEXTURE"));
  ASSERT_NE(scenery, nullptr);
  ASSERT_NE(texture, nullptr);
  // Three looks stand for the details 0, 0.5 and 1, so 0.5 shows as state 1 and 1.0 as state 2.
  EXPECT_EQ(scenery->GetLookCount(), 3);
  EXPECT_EQ(scenery->GetCycleState(), 1);
  EXPECT_EQ(texture->GetCycleState(), 2);

  // The cast needs no check here, since the loop above already asserted that this slider exists.
  dynamic_cast<C3DScrollBar*>(Scene()->FindElementAny("Volume"))->SetPosition(0.75f);
  // Scenery moves from state 1 to 2, which is 1.0 when stored; texture moves from its last state,
  // 2, round to 0.
  scenery->Next();
  texture->Next();
  screen_->Update(0.01f);
  EXPECT_FLOAT_EQ(settings->Options().musicVolume, 0.75f) << "heard while the page is open";
  EXPECT_FLOAT_EQ(settings->Display().sceneryDetail, 0.5f) << "taken only as the page is left";
  Press(Scene(), "OPT_BACK");
  // The choices are stored in the frame that sees the press, before the closing transition has
  // run.
  screen_->Update(0.01f);
  EXPECT_FLOAT_EQ(settings->Display().sceneryDetail, 1.0f);
  EXPECT_FLOAT_EQ(settings->Display().textureDetail, 0.0f) << "the texture control wrapped round to its first state";
}

// Opening the options page shows the settings in its radio rows and its
// colour depth, so leaving it untouched keeps every one of them.
TEST_F(MainScreenTest, TheOptionsPageLeftUntouchedKeepsTheSettings) {
  CGameSettings own;
  SetSettings(&own);
  struct Unset {
    ~Unset() { SetSettings(nullptr); }
  } unset;
  // The two cases differ in every field, so a page that stored fixed values on leaving would fail
  // at least one of them.
  const struct {
    uint32_t width, height, bits;
    bool lightmaps;
  } cases[] = {{1024, 768, 32, true}, {800, 600, 16, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    // A reference into the live settings, so the checks after the visit read what the page stored
    // and not a copy.
    DisplaySettings& display = own.Display();
    display.width = c.width;
    display.height = c.height;
    display.bitsPerPixel = c.bits;
    display.featureFlags = c.lightmaps ? kFeatureLightmaps : 0u;
    Press(Scene(), "OPTIONS");
    screen_->Update(0.01f);
    Settle();
    ASSERT_EQ(screen_->GetState(), kMenuOptions);
    Press(Scene(), "OPT_BACK");
    screen_->Update(0.01f);
    // Back on the main menu, the next case can open the page again, and its controls are set from
    // the new values.
    Settle();
    ASSERT_EQ(screen_->GetState(), kMenuMain);
    EXPECT_EQ(display.width, c.width);
    EXPECT_EQ(display.height, c.height);
    EXPECT_EQ(display.bitsPerPixel, c.bits);
    EXPECT_EQ((display.featureFlags & kFeatureLightmaps) != 0, c.lightmaps);
  }
}

// The title does not time out, even after 5 seconds, and a button press alone leaves it open; the
// key starts the closing. The screen is built with true to open on the title, so this test makes
// its own world instead of using the fixture.
TEST(MainScreenTitleTest, TheTitleWaitsForAKeyOrClick) {
  FrontEndWorld world;
  auto* screen = new CMainScreen(true);
  world.World().PushLayer(screen);
  screen->Update(5.0f);
  EXPECT_EQ(screen->GetState(), kMenuTitle);
  screen->HandleInput(Event(kInputLeftPressed));
  EXPECT_EQ(screen->GetState(), kMenuTitle);
  screen->HandleInput(Event(kInputKeyDown));
  EXPECT_EQ(screen->GetState(), kMenuTitleClosing);
  EXPECT_FLOAT_EQ(screen->GetTransitionTimer(), kTitleTransitionSeconds);
  EXPECT_EQ(screen->GetTarget(), kMenuMain);
}

}  // namespace

namespace {

// Starts each test on the profiles page, reached directly without a transition. The dialogs are
// answered by writing to the screen's state variables, which its accessors return by reference.
class ProfilePageTest : public MainScreenTest {
 protected:
  void SetUp() override {
    // Has to come first, since it creates the screen that the next line uses.
    MainScreenTest::SetUp();
    screen_->SetState(kMenuProfiles, -1);
  }
  // Presses the button and answers the dialog it opens.
  void Answer(const char* button, int32_t& answerState, int32_t answer) {
    // The exchange takes two frames. The first sees the button, opens the dialog and disables the
    // list; the second reads the answer, sets the state back to idle and enables the list again.
    Press(Scene(), button);
    screen_->Update(0.01f);
    ASSERT_EQ(answerState, kDialogWaiting) << button;
    EXPECT_EQ(StateOf(Scene(), "PROFILE_SEL_LISTBOX"), k3DStateDisabled);
    answerState = answer;
    screen_->Update(0.01f);
    EXPECT_EQ(answerState, kDialogIdle);
    EXPECT_EQ(StateOf(Scene(), "PROFILE_SEL_LISTBOX"), k3DStateNormal);
  }
  void CreateProfile(const char* name) {
    // The name has to be in the screen's buffer before the yes is given, because that answer
    // creates the profile from it.
    std::strcpy(screen_->EnteredName(), name);
    Answer("PROFILE_NEW", screen_->NameEntryState(), kDialogYes);
  }
  std::string Selected() { return screen_->Profiles().SelectedStem(Scene()); }
};

// Alpha is listed above Tester, so the selection has to follow the new name; staying on the old
// line or taking the last one would select Tester.
TEST_F(ProfilePageTest, ANewProfileIsWrittenAndItsOwnLineSelected) {
  CreateProfile("Tester");
  EXPECT_TRUE(std::filesystem::exists("data/profiles/Tester.ini"));
  EXPECT_EQ(Selected(), "Tester");
  CreateProfile("Alpha");  // listed before Tester
  EXPECT_EQ(Selected(), "Alpha");
  EXPECT_EQ(screen_->Profiles().LineCount(), 2);
}

// Covers both ways to create nothing: a name answered with no, and an empty name answered with
// yes.
TEST_F(ProfilePageTest, ACancelledOrEmptyNameCreatesNothing) {
  std::strcpy(screen_->EnteredName(), "Ghost");
  Answer("PROFILE_NEW", screen_->NameEntryState(), kDialogNo);
  CreateProfile("");
  EXPECT_EQ(screen_->Profiles().LineCount(), 0);
  EXPECT_FALSE(std::filesystem::exists("data/profiles/Ghost.ini"));
}

// The profile created last is the selected one, so Beta is the one deleted; the selection then
// moves to Alpha, the line that is left.
TEST_F(ProfilePageTest, DeletionWaitsForYes) {
  CreateProfile("Alpha");
  CreateProfile("Beta");
  Answer("PROFILE_DELETE", screen_->ConfirmationState(), kDialogNo);
  EXPECT_TRUE(std::filesystem::exists("data/profiles/Beta.ini"));
  Answer("PROFILE_DELETE", screen_->ConfirmationState(), kDialogYes);
  EXPECT_FALSE(std::filesystem::exists("data/profiles/Beta.ini"));
  EXPECT_EQ(Selected(), "Alpha");
}

// OK depends on the list. With no profile it opens the name entry and stays on the page; once
// Tester has been created and selected, the same button closes the book towards the career page.
TEST_F(ProfilePageTest, OkWithoutProfilesOpensTheNameEntryAndWithOneOpensTheCareer) {
  Press(Scene(), "OK");
  screen_->Update(0.01f);
  EXPECT_EQ(screen_->NameEntryState(), kDialogWaiting);
  EXPECT_EQ(screen_->GetState(), kMenuProfiles);
  std::strcpy(screen_->EnteredName(), "Tester");
  // Answers the dialog that OK opened; the Update after it creates the profile, which the second
  // OK needs.
  screen_->NameEntryState() = kDialogYes;
  screen_->Update(0.01f);
  Press(Scene(), "OK");
  screen_->Update(0.01f);
  EXPECT_EQ(screen_->GetState(), kMenuBookClosing);
  EXPECT_EQ(screen_->GetTarget(), kMenuCareer);
}

}  // namespace
