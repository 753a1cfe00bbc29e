/*
 * Checks how a voyage sells cabins, fills them with guests and lets the guests go. The fixture
 * loads a small route, opens the booking window and adds cabins to a fake host, which records
 * sounds, cash, guests made, relations and removals. A booking is a nonzero fare on a cabin;
 * departure turns it into owners and income, and the end of the guest's trip clears both. Since
 * much of this is drawn at random, tests either allow a small range or run through fixed seeds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "platform/Random.h"
#include "ship/CommonStructureAttributes.h"
#include "ship/GuestRoom.h"
#include "ship/Voyage.h"
#include "VoyageFakes.h"

namespace {

using voyage_fakes::FakeHost;
using voyage_fakes::FakeScreens;

constexpr const char* kRouteFile = "data/objects/routes/four.ini";
// NumberOfPorts leaves out the home dock, so this route has four docks.
constexpr const char* kRoute =
    "[RouteInfo]\nNumberOfPorts=3\nNumHazards=0\n[DockInfo]\nDockName=A\nPosition=40,40\n"
    "[Port1]\nDockName=B\nPosition=40,200\n[Port2]\nDockName=C\nPosition=200,120\n"
    "[Port3]\nDockName=D\nPosition=200,200\n";

// Sets up a voyage that is ready to take bookings. The route file must be written before it is
// loaded, and the ten type names must match the ones AddCabin gives out, since the name leads to a
// cabin's price entry.
class BookingsTest : public ship_fixtures::WorldTest {
 protected:
  BookingsTest() {
    dir_.Write(kRouteFile, kRoute);
    voyage.LoadRoute(kRouteFile);
    voyage.SetState(CVoyage::kBookingWindow);
    bookings = screens.bookings;
    for (int32_t index = 0; index < 10; ++index) bookings->roomTypes["Type" + std::to_string(index)] = index;
  }

  // The fixture owns the cabin and its attributes, while the host gets a plain pointer. A test
  // that clears the cabins must therefore clear host.objects too. Ids run from 5000 upwards and
  // start over after such a clear. The returned reference survives further additions, because the
  // vector moves its pointers and not the cabins.
  CGuestRoom& AddCabin(int32_t roomType, int32_t adults) {
    auto type = std::make_unique<CGuestRoomAttributes>();
    type->UniqueName = "Type" + std::to_string(roomType);
    type->AdultOccupants = adults;
    auto cabin = std::make_unique<CGuestRoom>();
    cabin->LoadMeshes(type.get(), false);
    cabin->SetOpen(true);
    cabin->SetId(5000 + static_cast<uint32_t>(cabins.size()));
    host.objects.push_back(cabin.get());
    types.push_back(std::move(type));
    cabins.push_back(std::move(cabin));
    return *cabins.back();
  }

  ship_fixtures::FakePeople people;
  FakeScreens screens;
  FakeHost host;
  CVoyage voyage{host};
  voyage_fakes::FakeBookings* bookings = nullptr;
  // Declared before the cabins, so that the attributes are destroyed after the cabins that were
  // given them.
  std::vector<std::unique_ptr<CGuestRoomAttributes>> types;
  std::vector<std::unique_ptr<CGuestRoom>> cabins;
};

int BookedCount(const std::vector<std::unique_ptr<CGuestRoom>>& cabins) {
  int booked = 0;
  for (const auto& cabin : cabins) booked += cabin->GetBookedFare() != 0.0f ? 1 : 0;
  return booked;
}

TEST_F(BookingsTest, FreeCabinsAreOpenAndUnbooked) {
  AddCabin(0, 2);
  AddCabin(0, 2).SetBookedFare(50.0f);
  AddCabin(0, 2).SetOpen(false);
  // The list starts with the booked cabin in it to show that collecting empties the list first. Of
  // the three, one is booked and one is closed, which leaves the first.
  std::vector<CAnimatedObject*> free{cabins[1].get()};
  CollectFreeCabins(host.objects, free);
  EXPECT_EQ(free, (std::vector<CAnimatedObject*>{cabins[0].get()}));
  std::vector<CAnimatedObject*> all;
  CollectGuestRooms(host.objects, all);
  EXPECT_EQ(all.size(), 3u);
}

TEST_F(BookingsTest, ReputationAndAdvertisingSetTheBookingRate) {
  for (int32_t type = 0; type < 10; ++type) {
    bookings->priceFactor[type] = 0.01f;
    // Three hundred cheap cabins keep the attempts from running out of rooms or failing on price,
    // so the number booked equals the number of attempts.
    for (int i = 0; i < 30; ++i) AddCabin(type, 2);
  }
  host.reputation = 10.0f;
  voyage.RunBookingAttempts(0.5f);
  // x = 2 * 0.5 * (10 + ln 100 - 4.6): ten attempts and a last one by chance.
  EXPECT_GE(BookedCount(cabins), 10);
  EXPECT_LE(BookedCount(cabins), 11);
  EXPECT_EQ(static_cast<int>(host.sounds.size()), BookedCount(cabins));
}

// x = 2 dt (reputation + ln(spend + 100) - 4.6) attempts, the whole ones
// certain and the fraction by chance; at cheap prices each attempt books.
TEST_F(BookingsTest, TheBookingRateFollowsReputationAndTheSpendsBonus) {
  struct Case {
    float reputation;
    int32_t spend;
    float dt;
    int fewest;  // floor(x); one more by chance
  };
  const Case cases[] = {
      {0.0f, 900, 1.0f, 4},   // ln 1000 - 4.6 = 2.31: the spend alone
      {0.0f, 0, 1000.0f, 10}, // ln 100 - 4.6 = 0.0052: nothing spent is nearly nothing
      {2.0f, 0, 1.0f, 4},     // the reputation counts in full
      {5.0f, 100, 0.5f, 5},   // ln 200 - 4.6 = 0.70 on top
      {-1.0f, 0, 1.0f, 0},    // a rate below zero books nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.reputation << " " << c.spend << " " << c.dt);
    cabins.clear();
    host.objects.clear();
    host.sounds.clear();
    for (int32_t type = 0; type < 10; ++type) {
      bookings->priceFactor[type] = 0.01f;
      for (int i = 0; i < 30; ++i) AddCabin(type, 2);
    }
    host.reputation = c.reputation;
    bookings->advertising = c.spend;
    voyage.RunBookingAttempts(c.dt);
    // For reputation 0 and a spend of 900 the rate is 2 x 2.31 = 4.62, so four or five cabins are
    // booked. The negative rate allows none, as it has no fraction left to chance.
    EXPECT_GE(BookedCount(cabins), c.fewest);
    EXPECT_LE(BookedCount(cabins), c.fewest == 0 ? 0 : c.fewest + 1);
  }
}

TEST_F(BookingsTest, AttemptsBookAtBaseFareTimesPriceFactorUnlessTooDear) {
  struct Case {
    float priceFactor;
    bool books;
  };
  for (const Case& c : {Case{2.5f, false}, Case{0.2f, true}}) {
    cabins.clear();
    host.objects.clear();
    for (int32_t type = 0; type < 10; ++type) {
      bookings->priceFactor[type] = c.priceFactor;
      AddCabin(type, 2);
    }
    host.reputation = 0.0f;
    // One attempt may well book nothing, so forty fixed seeds are tried. They give the same draws
    // on each run, and at a price factor of 2.5 not one of them may book.
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      platform::SeedRandom(seed);
      voyage.DecideBooking();
    }
    EXPECT_EQ(BookedCount(cabins) > 0, c.books) << c.priceFactor;
    // One cabin was added for each type in order, so the cabin's index is also the index of its
    // base fare.
    for (size_t type = 0; type < cabins.size(); ++type) {
      const float fare = cabins[type]->GetBookedFare();
      if (fare != 0.0f) {
        EXPECT_FLOAT_EQ(fare, bookings->baseFare[type] * c.priceFactor);
      }
    }
  }
}

// The party depends on the cabin size and the challenge level. Two or four adults fill the cabin
// at the levels tried, three bring a single guest at level 0 but three seniors at level 5, and one
// adult at level 4 brings nobody. The fare is paid even then.
TEST_F(BookingsTest, DepartureFillsBookedCabinsByOccupantsAndPays) {
  struct Case {
    int32_t challenge, adults;
    size_t guests;
    const char* onlyPick;
  };
  for (const Case& c : {Case{4, 1, 0, nullptr}, Case{4, 2, 2, nullptr}, Case{5, 3, 3, "SeniorGramps"},
                        Case{0, 3, 1, "any"}, Case{0, 2, 2, nullptr}, Case{0, 4, 4, nullptr}}) {
    cabins.clear();
    host.objects.clear();
    host.made.clear();
    host.cash = 0.0;
    host.challengeLevel = c.challenge;
    AddCabin(0, c.adults).SetBookedFare(300.0f);
    AddCabin(0, c.adults);  // not booked: stays empty and unpaid
    voyage.FillBookedCabins();
    EXPECT_EQ(host.made.size(), c.guests) << c.challenge << "/" << c.adults;
    EXPECT_EQ(cabins[0]->GetOwners().size(), c.guests);
    EXPECT_DOUBLE_EQ(host.cash, 300.0);
    for (const auto& guest : host.made) {
      if (c.onlyPick != nullptr) {
        EXPECT_EQ(guest.pick, c.onlyPick);
      }
    }
    // A cabin with owners is neither filled nor paid again.
    if (c.guests > 0) {
      voyage.FillBookedCabins();
      EXPECT_EQ(host.made.size(), c.guests);
      EXPECT_DOUBLE_EQ(host.cash, 300.0);
    }
  }
}

// Even seeds make a party of four and odd seeds one of two, so sixty seeds cover many of the
// random family forms.
TEST_F(BookingsTest, PartiesAreRelatedAndShareTheFirstSurname) {
  CGuestRoom& cabin = AddCabin(0, 4);
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    platform::SeedRandom(seed);
    host.made.clear();
    host.relations.clear();
    host.surnames.clear();
    host.married.clear();
    if (seed % 2 == 0) {
      voyage.BookFourPersonParty(cabin);
    } else {
      voyage.BookTwoPersonParty(cabin);
    }
    const size_t n = host.made.size();
    ASSERT_EQ(n, seed % 2 == 0 ? 4u : 2u);
    bool friends = false;
    std::set<uint32_t> coupled;
    for (const auto& member : host.made) {
      // Relations are stored from both sides: in a party of four each member knows the other
      // three.
      ASSERT_EQ(host.relations[member.id].size(), n - 1);
      for (const auto& [other, code] : host.relations[member.id]) {
        EXPECT_GE(code, 0);
        EXPECT_LE(code, 12);
        friends = friends || code == 12;
        if (code == 10 || code == 11) coupled.insert(member.id);
      }
    }
    // The first member's surname is passed to the rest, which makes n - 1 changes. Friends, code
    // 12, keep their own names.
    EXPECT_EQ(host.surnames.size(), friends ? 0u : n - 1) << seed;
    // Whoever holds a couple's code, 10 or 11, must also have been marked as married.
    for (uint32_t id : coupled) {
      EXPECT_NE(std::find(host.married.begin(), host.married.end(), id), host.married.end()) << seed;
    }
  }
}

TEST_F(BookingsTest, GuestsLeaveWhenTheyHaveSailedTheWholeRoute) {
  CGuestRoom& cabin = AddCabin(0, 1);
  cabin.SetBookedFare(100.0f);
  host.challengeLevel = 0;
  voyage.FillBookedCabins();
  ASSERT_EQ(host.made.size(), 1u);
  const uint32_t guestId = host.made[0].id;
  auto* guest = dynamic_cast<CAnimatedObject*>(world_->FindObject(guestId));
  ASSERT_NE(guest, nullptr);
  // The guest comes from the world, so the test enters it by hand in the host's object list and
  // cabin table before the legs are run.
  host.objects.push_back(guest);
  host.cabinOf[guestId] = cabin.GetId();
  // Four ports: the guest leaves at the fourth arrival after boarding.
  for (int arrival = 1; arrival <= 4; ++arrival) {
    voyage.CompleteLeg();
    // The guest is still counted aboard at the fourth arrival, the one at which it leaves.
    EXPECT_EQ(voyage.guestsAboard, 1u);
    EXPECT_FLOAT_EQ(voyage.happinessChange, 0.5f);
    EXPECT_EQ(voyage.guestsFinished, arrival == 4 ? 1u : 0u) << arrival;
    EXPECT_EQ(cabin.GetOwners().empty(), arrival == 4) << arrival;
  }
  EXPECT_EQ(host.removed, (std::vector<uint32_t>{guestId}));
  // A fare of zero puts the cabin back among those that can be booked.
  EXPECT_FLOAT_EQ(cabin.GetBookedFare(), 0.0f);
}

}  // namespace
