/*
 * Checks the timing and stage rules of table service and mopping without building a world. Orders
 * move through their stages, guests wait or finish by small time steps, and the mopping functions
 * turn a draw or a step into a number. Random draws are passed in as arguments, so the edge cases
 * need no seed.
 */
#include "people/ServiceInteraction.h"

#include <gtest/gtest.h>

#include "platform/Random.h"

namespace {

// Stages 0 and 1 both count as a waiting order and advance to taken. The stages outside the flow,
// -1 and 3, raise no service bit and stay as they are.
TEST(ServiceInteractionTest, OrderStagesAndTheirServiceBits) {
  const struct {
    int32_t stage;
    uint8_t flags;
    int32_t next;
  } cases[] = {{-1, 0, -1},
               {0, CStaffServiceData::kOrderWaiting, OrderStage::kTaken},
               {1, CStaffServiceData::kOrderWaiting, OrderStage::kTaken},
               {2, CStaffServiceData::kDeliveryWaiting, OrderStage::kServed},
               {3, 0, 3}};
  for (const auto& c : cases) {
    EXPECT_EQ(OrderServiceFlags(c.stage), c.flags) << c.stage;
    EXPECT_EQ(AdvanceOrderStage(c.stage), c.next) << c.stage;
  }
}

TEST(ServiceInteractionTest, UnstaffedTableLosesItsGuestAfterFifteenSeconds) {
  const struct {
    const char* what;
    bool guestPoint;
    bool staffed;
    bool gaveUp;
  } cases[] = {{"unstaffed table", true, false, true},
               {"staffed table", true, true, false},
               {"not a guest service point", false, false, false}};
  for (const auto& c : cases) {
    CGuestServiceData data(1, 2);
    EXPECT_FALSE(TickGuestWait(data, 14.9f, c.guestPoint, c.staffed)) << c.what;
    EXPECT_EQ(TickGuestWait(data, 0.2f, c.guestPoint, c.staffed), c.gaveUp) << c.what;
    EXPECT_EQ(data.done, c.gaveUp ? 1 : 0) << c.what;
    // The wait reaches 15.1 seconds but is held at 15, even where nobody gives up.
    EXPECT_FLOAT_EQ(data.waitTime, 15.0f) << c.what;
  }
}

TEST(ServiceInteractionTest, ServedGuestsFinishAfterAboutSevenSeconds) {
  platform::SeedRandom(2);
  double total = 0.0;
  constexpr int kGuests = 400;
  constexpr float kStep = 0.1f;
  for (int guest = 0; guest < kGuests; ++guest) {
    CGuestServiceData data(1, 2);
    data.stage = OrderStage::kServed;
    int steps = 0;
    while (data.done == 0 && steps < 100000) {
      TickServedGuest(data, kStep, platform::Random() / 32767.0f);
      ++steps;
    }
    total += steps * kStep;
  }
  // The mean of 1 / 0.14 is about 7.1 seconds, or some 71 steps of 0.1.
  EXPECT_NEAR(total / kGuests, 1.0 / 0.14, 1.0);
  CGuestServiceData waiting(1, 2);
  waiting.stage = OrderStage::kTaken;
  TickServedGuest(waiting, 10.0f, 0.0f);
  EXPECT_EQ(waiting.done, 0);
}

TEST(ServiceInteractionTest, MoppingTimesAndMarkShrinking) {
  EXPECT_FLOAT_EQ(MoppingTime(0.0f), 3.0f);
  EXPECT_FLOAT_EQ(MoppingTime(1.0f), 3.5f);
  EXPECT_NEAR(ShrunkMarkScale(1.0f, 1.5f), 0.5f, 1e-3f);
  // A second of mopping takes off about a third, more than the 0.2 left, so the scale stops at
  // zero.
  EXPECT_EQ(ShrunkMarkScale(0.2f, 1.0f), 0.0f);
}

}  // namespace
