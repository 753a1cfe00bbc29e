// The bookings screen in a headless game, driven the way the voyage drives
// it: docked, the room panel, the booking spend, boarding and Set Sail.
#include <algorithm>

#include "VoyageScreenFixture.h"
#include "screens/voyage/BookingsScreen.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UITextField.h"

namespace {

using voyage_fixtures::VoyageScreenTest;

// Joins the lines without a separator. Line breaks that the field keeps inside its lines stay in
// the result.
std::string TextOf(const CUITextField* field) {
  std::string text;
  for (const std::string& line : field->GetLines()) text += line;
  return text;
}

class BookingsScreenTest : public VoyageScreenTest {
 protected:
  // The voyage is docked before the screen is looked up; the first test checks that the lookup
  // found one and that it is the top layer.
  BookingsScreenTest() {
    UseArt("bookRooms.bin");
    Voyage().SetState(CVoyage::kDocked);
    bookings = FindBookingsScreen();
  }

  // The click only marks the button; the voyage acts on it in its next Update, so both are needed.
  // A failed ASSERT leaves this helper but not the test that called it.
  void OpenPanel() {
    Click(*bookings, kBookRoomsId);
    Voyage().Update(0.1f);
    ASSERT_EQ(Voyage().state, CVoyage::kRoomBooking);
  }

  // Borrowed: the fixture does not delete it.
  CBookings* bookings = nullptr;
};

TEST_F(BookingsScreenTest, DockingShowsOnlyTheBookRoomsButtonAndTheMessage) {
  ASSERT_NE(bookings, nullptr);
  EXPECT_EQ(StateOf(*bookings, kBookRoomsId), kUIStateNormal);
  EXPECT_EQ(StateOf(*bookings, kBookingMessageId), kUIStateNormal);
  // Each of the ten rows takes five ids, so offset 0 is the first id of row 0, offset 3 is its
  // raise button and offset 49 is the last id of row 9.
  for (int32_t id : std::initializer_list<int32_t>{kSetSailId, kBookNowId, kRaiseAllId, kLowerAllId, kRaiseSpendId, kLowerSpendId, kBookingCancelId,
                     kFirstRowId, kFirstRowId + 3, kFirstRowId + 49}) {
    EXPECT_EQ(StateOf(*bookings, id), kUIStateInactive) << id;
  }
  EXPECT_EQ(bookings->GetAdvertisingSpend(), 0);
  EXPECT_FLOAT_EQ(bookings->GetBoardingTimer(), 15.0f);
  // The cast makes both sides the same base pointer type for the comparison.
  EXPECT_EQ(world_->GetLayers().back(), static_cast<CGameActionLayer*>(bookings));
}

// No button of the screen has a hotkey: a key, with or without a character
// of its own, must not open the room bookings in port.
TEST_F(BookingsScreenTest, NoKeyOpensTheRoomBookings) {
  struct Key {
    int virtualKey;
    int character;
  };
  const Key keys[] = {{0x70, 0}, {0x10, 0}, {0x25, 0}, {0x41, 'a'}, {0x50, 'p'}, {0x31, '1'},
                      {0x20, ' '}, {0x0D, 13}, {0x1B, 27}, {0x08, 8}};
  for (const Key& key : keys) {
    // A key event carries the virtual key in x and the character in y, both as floats.
    InputEvent event;
    event.code = kInputKeyDown;
    event.x = static_cast<float>(key.virtualKey);
    event.y = static_cast<float>(key.character);
    bookings->HandleInput(event);
    EXPECT_EQ(StateOf(*bookings, kBookRoomsId), kUIStateNormal) << key.virtualKey;
    // The return value tells whether Book Rooms was pressed, so this catches a key that triggers
    // the button without a lasting change to its state.
    EXPECT_FALSE(bookings->UpdateDepartureCountdown(60.0f, false)) << key.virtualKey;
  }
}

TEST_F(BookingsScreenTest, CountdownIsWrittenOnlyOnceTheVoyageAsksForIt) {
  // The second argument decides whether the countdown is written; without it the field stays
  // empty.
  EXPECT_FALSE(bookings->UpdateDepartureCountdown(75.4f, false));
  EXPECT_EQ(TextOf(bookings->GetMessageField()), "");
  EXPECT_FALSE(bookings->UpdateDepartureCountdown(75.4f, true));
  EXPECT_EQ(bookings->GetMessageField()->GetLines(),
            (std::vector<std::string>{"Departure\n", "Time:\n", "1:15"}));
  Click(*bookings, kBookRoomsId);
  // A pending click takes precedence: the call answers true and leaves the text alone, so the
  // field still shows 1:15 and not the 10 seconds passed in.
  EXPECT_TRUE(bookings->UpdateDepartureCountdown(10.0f, true));
  EXPECT_EQ(bookings->GetMessageField()->GetLines().back(), "1:15");
}

TEST_F(BookingsScreenTest, OpeningThePanelSortsTheFreeCabinsIntoTheirRows) {
  // The lower-case name lands in the same row as the next cabin. The reference is used again after
  // more cabins are added.
  CGuestRoom& twin = AddCabin("twinportal");
  AddCabin("TwinPortal").SetBookedFare(540.0f);
  AddCabin("Lighthouse");
  OpenPanel();
  // The total counts both twin cabins, but the list holds only the one that was free when the
  // panel opened. The unknown type "Lighthouse" falls into row 0.
  EXPECT_EQ(bookings->Row(3).total, 2);
  EXPECT_EQ(bookings->Row(3).cabins, std::vector<uint32_t>{twin.GetId()});
  EXPECT_EQ(bookings->Row(0).total, 1);
  EXPECT_EQ(bookings->Row(0).cabins.size(), 1u);
  EXPECT_EQ(StateOf(*bookings, kBookRoomsId), kUIStateInactive);
  EXPECT_EQ(StateOf(*bookings, kBookNowId), kUIStateNormal);
  // Row 3 starts at offset 15, and offset 3 within a row is its raise button.
  EXPECT_EQ(StateOf(*bookings, kFirstRowId + 15 + 3), kUIStateNormal);
  bookings->Update(0.03f);
  EXPECT_EQ(TextOf(bookings->Row(3).availability), "1/2");
  // The share is taken over the listed cabins, not over the row's total: 0 of 1 now, and 1 of 1
  // once the twin is booked, although the row holds two.
  EXPECT_EQ(TextOf(bookings->Row(3).bookedShare), "0%");
  EXPECT_EQ(TextOf(bookings->Row(3).price), "$540");
  twin.SetBookedFare(594.0f);
  bookings->Update(0.03f);
  EXPECT_EQ(TextOf(bookings->Row(3).bookedShare), "100%");
  // Only the fare booked since the panel opened counts; the 540 of the cabin already taken is left
  // out.
  EXPECT_EQ(TextOf(bookings->GetRevenueField()), "$594");
  // An empty row keeps the share it showed.
  EXPECT_EQ(TextOf(bookings->Row(5).availability), "0/0");
  EXPECT_EQ(TextOf(bookings->Row(5).bookedShare), "100%");
}

TEST_F(BookingsScreenTest, ACabinThatLeftTheWorldCountsAsBookedForNothing) {
  CGuestRoom& cabin = AddCabin("SuitePortal");
  OpenPanel();
  // The cabin's id was listed when the panel opened and now leads to a cabin that is going away.
  // It counts as booked with no fare; otherwise boarding would wait for a cabin nobody can take.
  cabin.MarkForDestroy();
  bookings->Update(0.03f);
  EXPECT_EQ(bookings->Row(9).booked, 1);
  EXPECT_EQ(TextOf(bookings->GetRevenueField()), "$0");
  EXPECT_TRUE(bookings->UpdateBoardingTimer(0.1f));
}

TEST_F(BookingsScreenTest, RowButtonsMoveOneRowAndAllRowButtonsMoveEveryRow) {
  OpenPanel();
  Click(*bookings, kFirstRowId + 3);
  bookings->Update(0.03f);
  EXPECT_FLOAT_EQ(bookings->GetPriceFactor(0), 1.1f);
  EXPECT_FLOAT_EQ(bookings->GetPriceFactor(1), 1.0f);
  EXPECT_EQ(TextOf(bookings->Row(0).price), "$220");
  // The button returns to normal once its click is handled, so one click makes one step.
  EXPECT_EQ(StateOf(*bookings, kFirstRowId + 3), kUIStateNormal);
  Click(*bookings, kLowerAllId);
  bookings->Update(0.03f);
  EXPECT_FLOAT_EQ(bookings->GetPriceFactor(1), 0.90909088f);
  // Raising and lowering are separate float multiplications, so row 0 returns to 1 only
  // approximately.
  EXPECT_NEAR(bookings->GetPriceFactor(0), 1.0f, 1e-6f);
  EXPECT_EQ(StateOf(*bookings, kLowerAllId), kUIStateNormal);
  EXPECT_FLOAT_EQ(bookings->GetBaseFare(9), 1250.0f);
  // Rows outside 0 to 9 give neutral values: a factor of 1 and a base fare of 0.
  EXPECT_FLOAT_EQ(bookings->GetPriceFactor(10), 1.0f);
  EXPECT_FLOAT_EQ(bookings->GetBaseFare(-1), 0.0f);
}

TEST_F(BookingsScreenTest, ARowsOwnRaiseStopsAtTheLimitInsteadOfOverflowing) {
  OpenPanel();
  // Each press needs its own Update, because the click is handled there. Row 9 stops changing
  // after 32 presses, at about 21.1.
  for (int press = 0; press < 200; ++press) {
    Click(*bookings, kFirstRowId + 45 + 3);
    bookings->Update(0.03f);
  }
  EXPECT_GT(bookings->GetPriceFactor(9), 20.0f);
  EXPECT_LT(bookings->GetPriceFactor(9), 22.0f);
  EXPECT_EQ(TextOf(bookings->Row(9).price),
            "$" + std::to_string(AskedPrice(1250.0f, bookings->GetPriceFactor(9))));
}

TEST_F(BookingsScreenTest, HeldSpendButtonStaysBelowTheCashAndBookNowPaysIt) {
  Economy().cash = 40.0;
  Economy().reputation = 10.0f;
  OpenPanel();
  // A held button steps once per Update, unlike a click: 10, 21, 33. The fourth step would give
  // 46, which is not below the cash of 40.
  Hold(*bookings, kRaiseSpendId);
  for (int frame = 0; frame < 3; ++frame) bookings->Update(0.03f);
  EXPECT_EQ(bookings->GetAdvertisingSpend(), 33);
  bookings->Update(0.03f);
  EXPECT_EQ(bookings->GetAdvertisingSpend(), 33);  // 46 would reach the cash
  EXPECT_EQ(TextOf(bookings->GetSpendField()), "$33");
  // The bonus for 33 is the log of 133 less about 4.6, which is 0.29 and shows as 0.3.
  EXPECT_EQ(bookings->GetReputationLabel()->GetText().value_or(""), "10.0+0.3");
  Release();
  bookings->Update(0.03f);
  EXPECT_EQ(bookings->GetAdvertisingSpend(), 33);
  Hold(*bookings, kLowerSpendId);
  bookings->Update(0.03f);
  EXPECT_EQ(bookings->GetAdvertisingSpend(), 20);
  Click(*bookings, kBookNowId);
  Voyage().Update(0.03f);
  EXPECT_EQ(Voyage().state, CVoyage::kBookingWindow);
  // The cash pays the spend as it stands at Book Now, so 40 less the lowered 20 leaves 20, and the
  // earlier 33 costs nothing.
  EXPECT_DOUBLE_EQ(Economy().cash, 20.0);
  EXPECT_EQ(StateOf(*bookings, kBookNowId), kUIStateInactive);
  EXPECT_EQ(StateOf(*bookings, kBookingCancelId), kUIStateInactive);
  EXPECT_EQ(StateOf(*bookings, kRaiseSpendId), kUIStateInactive);
}

TEST_F(BookingsScreenTest, BoardingRunsFifteenSecondsUnlessEveryCabinIsTaken) {
  AddCabin("SingleInterior");
  OpenPanel();
  Click(*bookings, kBookNowId);
  // Called directly in place of a voyage update, so that only the test's own steps run the
  // boarding timer down.
  ASSERT_TRUE(bookings->CheckBookNow());
  struct Step {
    float dt;
    bool done;
    float left;
  };
  // The steps add up to exactly 15 seconds. The cabin stays free throughout, so only the elapsed
  // time can end boarding.
  const Step steps[] = {{10.0f, false, 5.0f}, {4.9f, false, 0.1f}, {0.1f, true, 0.0f}};
  for (const Step& step : steps) {
    EXPECT_EQ(bookings->UpdateBoardingTimer(step.dt), step.done) << step.dt;
    EXPECT_NEAR(bookings->GetBoardingTimer(), step.left, 1e-4f);
  }
  EXPECT_EQ(StateOf(*bookings, kSetSailId), kUIStateNormal);
  // Set Sail being visible is not enough; the check stays false until it is clicked.
  EXPECT_FALSE(bookings->CheckSetSail());
  Click(*bookings, kSetSailId);
  // All layers are switched off first, so finding them active afterwards proves that CheckSetSail
  // switched them on.
  world_->DeactivateLayers();
  EXPECT_TRUE(bookings->CheckSetSail());
  EXPECT_TRUE(std::all_of(world_->GetLayers().begin(), world_->GetLayers().end(),
                          [](const CGameActionLayer* layer) { return layer->IsActive(); }));
}

TEST_F(BookingsScreenTest, AFullShipEndsBoardingAtOnce) {
  CGuestRoom& cabin = AddCabin("SingleInterior");
  OpenPanel();
  Click(*bookings, kBookNowId);
  ASSERT_TRUE(bookings->CheckBookNow());
  // With the cabin still free, boarding goes on. The cabins are looked at again on each call, so
  // the booking made next ends it at once and drops the remaining time to 0.
  EXPECT_FALSE(bookings->UpdateBoardingTimer(0.1f));
  cabin.SetBookedFare(200.0f);
  EXPECT_TRUE(bookings->UpdateBoardingTimer(0.1f));
  EXPECT_FLOAT_EQ(bookings->GetBoardingTimer(), 0.0f);
}

TEST_F(BookingsScreenTest, CancelReturnsToTheDockedPanel) {
  OpenPanel();
  Click(*bookings, kBookingCancelId);
  // The screen's own Update handles Cancel and sets the voyage back to docked, whereas Book Now is
  // picked up by the voyage's update.
  bookings->Update(0.03f);
  EXPECT_EQ(Voyage().state, CVoyage::kDocked);
  EXPECT_EQ(StateOf(*bookings, kBookRoomsId), kUIStateNormal);
  EXPECT_EQ(StateOf(*bookings, kBookNowId), kUIStateInactive);
}

TEST_F(BookingsScreenTest, TheInGameInterfaceHidesAndShowsBookRooms) {
  // The screen is reached through a hook in the shared interface table, so the test first makes
  // sure that one is installed. The message is hidden along with the button.
  const auto& show = GetIngameScreens().showBookRooms;
  ASSERT_TRUE(show);
  show(false);
  EXPECT_EQ(StateOf(*bookings, kBookRoomsId), kUIStateInactive);
  EXPECT_EQ(StateOf(*bookings, kBookingMessageId), kUIStateInactive);
  show(true);
  EXPECT_EQ(StateOf(*bookings, kBookRoomsId), kUIStateNormal);
}

}  // namespace
