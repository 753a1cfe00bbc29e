/*
 * Drives a voyage through its states against the fake host and screens. The fixture writes a small
 * route and loads it; a test then enters a state, adjusts fields and fake answers, and calls
 * Update or HandleInput. SetState runs the actions of entering a state, while assigning state
 * directly skips them, and both are used on purpose. Key state and CheatSwitch are global, so the
 * fixture restores them around each test.
 */
#include "ship/Voyage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "framework/DebugSwitches.h"
#include "framework/InputEvent.h"
#include "platform/InputState.h"
#include "VoyageFakes.h"

namespace {

using voyage_fakes::FakeHost;
using voyage_fakes::FakeScreens;

constexpr const char* kRouteFile = "data/objects/routes/triad.ini";
// The home dock and two ports give three stops, so portIndex runs from 0 to 2 and wraps after 2.
constexpr const char* kRoute =
    "[RouteInfo]\nNumberOfPorts=2\nNumHazards=0\n[DockInfo]\nDockName=Home\nPosition=40,40\nDockMesh=home.msh\n"
    "[Port1]\nDockName=Reef\nPosition=40,200\nDockMesh=reef.msh\n[Port2]\nDockName=Cove\nPosition=200,120\n";

class VoyageTest : public ship_fixtures::WorldTest {
 protected:
  // The voyage member already exists when this body runs, and the route file must be written
  // before it is loaded. Keys are reset first in case an earlier test left one down.
  VoyageTest() {
    platform::KeyStateReset();
    dir_.Write(kRouteFile, kRoute);
    voyage.LoadRoute(kRouteFile);
  }
  // Runs before the members are destroyed. Without it, held keys or enabled cheats would leak into
  // the next test.
  ~VoyageTest() override {
    platform::KeyStateReset();
    CheatSwitch = 0;
  }
  // Runs the ticks until the state is reached; false when it never is.
  bool TickUntil(uint32_t wanted, int ticks = 5) {
    // The state is checked before each tick, so a state already reached costs none. Five ticks of
    // 0.1 cover half a second, so a longer wait counts as a failure.
    for (int i = 0; i < ticks && voyage.state != wanted; ++i) voyage.Update(0.1f);
    return voyage.state == wanted;
  }
  int Count(const std::vector<std::string>& list, const std::string& text) {
    return static_cast<int>(std::count(list.begin(), list.end(), text));
  }

  // The order matters: the factory is installed before the voyage is built, and the voyage is
  // destroyed first, while host and factory still exist.
  FakeScreens screens;
  FakeHost host;
  CVoyage voyage{host};
};

TEST_F(VoyageTest, RunsTheWholeCycleFromDockedToSea) {
  voyage.SetState(CVoyage::kDocked);
  ASSERT_NE(screens.bookings, nullptr);
  EXPECT_EQ(voyage.GetBookings(), screens.bookings);
  EXPECT_FLOAT_EQ(voyage.dockedCountdown, 120.0f);
  EXPECT_EQ(screens.bookings->resets, 1);
  EXPECT_EQ(host.portModel, CVoyage::GetPortModelName(*voyage.GetCurrentPort()));
  host.deck = 2;

  // Each flag releases one state, and the ticks stop as soon as the next state is reached.
  screens.bookings->openPanel = true;
  ASSERT_TRUE(TickUntil(CVoyage::kRoomBooking));
  EXPECT_FALSE(host.interfaceActive);
  screens.bookings->bookNow = true;
  ASSERT_TRUE(TickUntil(CVoyage::kBookingWindow));
  screens.bookings->boardingOver = true;
  ASSERT_TRUE(TickUntil(CVoyage::kBoardingClosed));
  screens.bookings->setSail = true;
  ASSERT_TRUE(TickUntil(CVoyage::kCourseSelection));
  // Both change when the ship sets sail, before a course is chosen.
  EXPECT_EQ(voyage.portIndex, 1u);
  EXPECT_EQ(voyage.departureWarnings, 1);

  // Without a navigation window the course selection ends at once.
  host.guestCount = 3;
  ASSERT_TRUE(TickUntil(CVoyage::kLeavingPort));
  EXPECT_EQ(host.routines.back(), "DM_leave_port");
  EXPECT_EQ(host.animations.back(), "Leave");
  // 99 is the host's mark for a relative deck change; the deck held before, 2, has to come back
  // once the ship is at sea.
  EXPECT_EQ(host.deck, 99u);
  host.animationFinished = true;
  ASSERT_TRUE(TickUntil(CVoyage::kAtSea));
  EXPECT_EQ(host.deck, 2u);
  EXPECT_FALSE(host.hasPortModel);
  EXPECT_FALSE(host.shipIdle);
  // Comparing the whole list proves that the cycle saved exactly once.
  EXPECT_EQ(host.saves, (std::vector<std::string>{"data/savedgames/autosave.sav"}));
}

TEST_F(VoyageTest, SettingSailWrapsThePortIndexAndCountsLaps) {
  struct Case {
    uint32_t from, to, laps;
  };
  // Three stops: 0 goes to 1, 1 goes to 2, and 2 returns to 0, which alone counts a lap.
  for (const Case& c : {Case{0, 1, 0}, Case{1, 2, 0}, Case{2, 0, 1}}) {
    voyage.SetState(CVoyage::kBoardingClosed);
    // Written after SetState, so the values under test are the ones present when the ship sails.
    voyage.portIndex = c.from;
    voyage.lapCount = 0;
    screens.bookings->setSail = true;
    voyage.Update(0.1f);
    EXPECT_EQ(voyage.state, CVoyage::kCourseSelection);
    EXPECT_EQ(voyage.portIndex, c.to) << c.from;
    EXPECT_EQ(voyage.lapCount, c.laps) << c.from;
  }
}

TEST_F(VoyageTest, OverstayingWarnsOnceThenComplainsEveryTenSeconds) {
  for (uint8_t warnings : {0, 1}) {
    host.messages.clear();
    host.complaints.clear();
    host.guestIds = {7};
    host.reputation = 50.0f;
    voyage.SetState(CVoyage::kDocked);
    voyage.departureWarnings = warnings;
    // From 120 the countdown runs for 181 seconds to -61. That leaves time for six complaints, at
    // ten second intervals past zero, from the one guest listed, and for two of the repeated
    // messages.
    for (int second = 0; second < 181; ++second) voyage.Update(1.0f);
    EXPECT_FLOAT_EQ(voyage.dockedCountdown, -61.0f);
    // With no departure warning counted yet, overstaying has no effect at all: no messages and no
    // complaints.
    const int expected = warnings != 0 ? 1 : 0;
    EXPECT_EQ(Count(host.messages, "Warning! Depart now or your reputation will suffer!"), expected);
    EXPECT_EQ(Count(host.messages, "Depart now!  Your reputation is suffering!"), 2 * expected);
    EXPECT_EQ(host.complaints.size(), 6u * expected);
  }
}

TEST_F(VoyageTest, ComplainingCostsReputationOnlyWhileItIsNotNegative) {
  struct Case {
    float before, after;
  };
  // The sign is tested before 0.1 is taken off, so 0.05 drops to -0.05 and 0 to -0.1, while -0.01
  // stays. Both guests complain in each case, and the cost is charged once per call, not per
  // guest.
  for (const Case& c : {Case{0.05f, -0.05f}, Case{0.0f, -0.1f}, Case{-0.01f, -0.01f}}) {
    host.reputation = c.before;
    host.guestIds = {3, 4};
    host.complaints.clear();
    voyage.ComplainAboutDelay();
    EXPECT_FLOAT_EQ(host.reputation, c.after) << c.before;
    ASSERT_EQ(host.complaints.size(), 2u);
    for (const auto& [id, text] : host.complaints) {
      // Any of the four lines is accepted, so the test does not depend on which one is picked.
      EXPECT_TRUE(text == "It's time to go!" || text == "I didn't pay to sit in dock!" ||
                  text == "Somebody fall asleep at the wheel?" || text == "When is this ship going to leave!")
          << text;
    }
  }
}

TEST_F(VoyageTest, AnyInputSkipsOnlyThePortAnimations) {
  struct Case {
    uint32_t from, to;
  };
  host.hasPortModel = true;
  for (const Case& c : {Case{CVoyage::kApproach, CVoyage::kArrival}, Case{CVoyage::kLeavingPort, CVoyage::kAtSea},
                        Case{CVoyage::kBookingWindow, CVoyage::kBookingWindow}}) {
    // Assigned directly, so none of the actions of entering the state run and the input alone
    // accounts for the change.
    voyage.state = c.from;
    voyage.HandleInput(InputEvent{});
    EXPECT_EQ(voyage.state, c.to) << c.from;
  }
}

TEST_F(VoyageTest, DepartureMusicDependsOnTheGuestCount) {
  struct Case {
    uint32_t guests;
    const char* routine;
  };
  // The limit is exclusive: 150 guests still get the ordinary routine, 151 the busy one.
  for (const Case& c : {Case{150, "DM_leave_port"}, Case{151, "DM_ingame_busy"}}) {
    voyage.SetState(CVoyage::kCourseSelection);
    host.guestCount = c.guests;
    voyage.Update(0.1f);
    EXPECT_EQ(voyage.state, CVoyage::kLeavingPort);
    EXPECT_EQ(host.routines.back(), c.routine);
  }
}

TEST_F(VoyageTest, ChallengeEndAtTheFirstPortSuppressesTheArrivalDialog) {
  struct Case {
    int32_t challenge;
    uint32_t port;
    bool over;
    bool dialogShown;
    int checks;
  };
  // The challenge is checked only with a challenge level set and at port 0, hence no check in the
  // last two rows. Only a check that reports the end holds the dialog back.
  for (const Case& c : {Case{1, 0, true, false, 1}, Case{1, 0, false, true, 1}, Case{1, 1, true, true, 0},
                        Case{0, 0, true, true, 0}}) {
    host.challengeLevel = c.challenge;
    host.challengeOver = c.over;
    host.challengeChecks = 0;
    voyage.portIndex = c.port;
    // Cleared so that a dialog from the previous case cannot pass for a new one.
    screens.dialog = nullptr;
    voyage.SetState(CVoyage::kArrival);
    const auto& layers = world_->GetLayers();
    // Making a dialog is not enough, it must also be among the world's layers. The null test comes
    // first, so a case without a dialog is simply not shown.
    const bool shown = screens.dialog != nullptr &&
                       std::find(layers.begin(), layers.end(), screens.dialog) != layers.end();
    EXPECT_EQ(shown, c.dialogShown) << c.challenge << " " << c.port;
    EXPECT_EQ(host.challengeChecks, c.checks);
  }
}

TEST_F(VoyageTest, DeveloperKeysResetThePortAndScaleTime) {
  voyage.SetState(CVoyage::kBoardingClosed);
  voyage.portIndex = 2;
  platform::KeyStateChange(0x11, true, false);
  platform::KeyStateChange(0x10, true, false);
  platform::KeyStateChange(0x7B, true, false);
  // A tick of zero seconds lets the keys act without moving any timer. The port returns to 0 but
  // the state stays.
  voyage.Update(0.0f);
  EXPECT_EQ(voyage.portIndex, 0u);
  EXPECT_EQ(voyage.state, CVoyage::kBoardingClosed);
  // 0x11 stays down for the time scale keys below, while 0x10 is released to match shiftDown
  // starting as false.
  platform::KeyStateChange(0x7B, false, false);
  platform::KeyStateChange(0x10, false, false);

  struct Case {
    bool shift;
    float before, after;
  };
  bool shiftDown = false;
  // With shift, 1 becomes 32. Without it the key toggles: 1 becomes 4, and 4 goes back to 1.
  for (const Case& c : {Case{true, 1.0f, 32.0f}, Case{false, 1.0f, 4.0f}, Case{false, 4.0f, 1.0f}}) {
    host.timeScale = c.before;
    if (c.shift != shiftDown) platform::KeyStateChange(0x10, c.shift, false);
    shiftDown = c.shift;
    platform::KeyStateChange('W', true, false);
    // Pressed and released before the tick, so the voyage has to see a press that is already over.
    platform::KeyStateChange('W', false, false);
    voyage.Update(0.0f);
    EXPECT_FLOAT_EQ(host.timeScale, c.after);
  }
}

TEST_F(VoyageTest, CheatKeysEndTheGameAndSpawnGuests) {
  voyage.SetState(CVoyage::kBookingWindow);
  voyage.Update(0.0f);
  EXPECT_TRUE(screens.endCauses.empty());
  CheatSwitch = 1;
  platform::KeyStateChange(0x11, true, false);
  platform::KeyStateChange('7', true, false);
  (void)platform::GetAsyncKeyState('7');  // the deck keys take the press first
  // The press has been read once already, so the cheat has to work from the key being held.
  voyage.Update(0.0f);
  EXPECT_EQ(screens.endCauses, (std::vector<int32_t>{2}));
  // Held on, or another end key, while the end layer is up: no second layer.
  voyage.Update(0.0f);
  platform::KeyStateChange('8', true, false);
  voyage.Update(0.0f);
  EXPECT_EQ(screens.endCauses, (std::vector<int32_t>{2}));
  platform::KeyStateChange('8', false, false);
  platform::KeyStateChange(0x11, false, false);

  platform::KeyStateChange(0x12, true, false);
  platform::KeyStateChange('2', true, false);
  voyage.Update(0.1f);
  voyage.Update(0.1f);  // the spawn timer is still running
  EXPECT_EQ(host.spawned, (std::vector<std::string>{"CollegeJockMale"}));
}

TEST_F(VoyageTest, ClosingTheBookingsKeepsTheCountdown) {
  voyage.SetState(CVoyage::kDocked);
  voyage.Update(5.0f);
  voyage.SetState(CVoyage::kRoomBooking);
  // Set by hand so that the final check proves CloseBookings turned the interface back on.
  host.interfaceActive = false;
  voyage.CloseBookings();
  EXPECT_EQ(voyage.state, CVoyage::kDocked);
  // Five seconds off 120 leave 115; a fresh entry into the docked state would have started again
  // at 120.
  EXPECT_FLOAT_EQ(voyage.dockedCountdown, 115.0f);
  EXPECT_TRUE(host.interfaceActive);
}

}  // namespace
