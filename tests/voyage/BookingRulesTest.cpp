// The bookings screen's arithmetic: room types, price factor steps and their
// limits, the spend step, the reputation line and the departure countdown.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "screens/voyage/BookingRules.h"

namespace {

// The result of FindRoomType is an index into kRoomTypes, so the order of that table is part of
// the contract; the bookings screen numbers its rows the same way.
TEST(BookingRulesTest, RoomTypesKeepTheirBasePricesAndAreFoundIgnoringCase) {
  struct Case {
    const char* name;
    int32_t row;
    float price;
  };
  const Case cases[] = {{"SingleInterior", 0, 200.0f},  {"singleportal", 1, 300.0f},     {"TWININTERIOR", 2, 360.0f},
                        {"TwinPortal", 3, 540.0f},      {"SingleSuiteInterior", 4, 400.0f}, {"SingleSuite", 5, 600.0f},
                        {"DemiSuiteInterior", 6, 700.0f}, {"DemiSuitePortal", 7, 1050.0f}, {"SuiteInterior", 8, 1000.0f},
                        {"SuitePortal", 9, 1250.0f}};
  for (const Case& c : cases) {
    EXPECT_EQ(FindRoomType(c.name), c.row) << c.name;
    EXPECT_FLOAT_EQ(kRoomTypes[static_cast<size_t>(c.row)].basePrice, c.price) << c.name;
  }
  // Unknown names fall back to row 0, which is also the row of SingleInterior, so callers cannot
  // tell the two apart. The whole name has to match: a trailing digit or an inner space is enough
  // to miss.
  for (const char* unknown : {"", "Penthouse", "SuitePortal2", "Single Interior"}) EXPECT_EQ(FindRoomType(unknown), 0) << unknown;
}

// The limit is tested before the step, not after it, so one step can overshoot: 19.99 is still
// below 20 and rises to about 21.99, while 20.0 stays put. The lowering factor is close to 1/1.1,
// so a rise followed by a fall comes back to nearly the same value.
TEST(BookingRulesTest, PriceFactorsStepByATenthAndStopOncePastTheirLimits) {
  struct Case {
    float factor;
    float raised;
    float lowered;
  };
  const Case cases[] = {
      {1.0f, 1.1f, 0.90909088f},
      {19.99f, 19.99f * 1.1f, 19.99f * 0.90909088f},
      {20.0f, 20.0f, 20.0f * 0.90909088f},  // at the upper limit: no further rise
      {21.1f, 21.1f, 21.1f * 0.90909088f},
      {0.0501f, 0.0501f * 1.1f, 0.0501f * 0.90909088f},
      {0.05f, 0.05f * 1.1f, 0.05f},  // at the lower limit: no further fall
      {0.04f, 0.04f * 1.1f, 0.04f},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(RaisePriceFactor(c.factor), c.raised) << c.factor;
    EXPECT_FLOAT_EQ(LowerPriceFactor(c.factor), c.lowered) << c.factor;
  }
}

TEST(BookingRulesTest, ManyPressesKeepThePriceWithinRange) {
  float factor = 1.0f;
  // From 1.0, 31 presses give about 19.19 and the 32nd about 21.11; the remaining presses change
  // nothing. No start below 20 can reach 22.
  for (int press = 0; press < 40; ++press) factor = RaisePriceFactor(factor);
  EXPECT_GT(factor, 20.0f);
  EXPECT_LT(factor, 22.0f);
  for (int press = 0; press < 500; ++press) factor = RaisePriceFactor(factor);
  EXPECT_LT(factor, 22.0f);
  EXPECT_GT(AskedPrice(1250.0f, factor), 0);
  // The fall works the same way: it stops at the first value not above 0.05, about 0.047 here, and
  // cannot get below 0.05/1.1.
  for (int press = 0; press < 500; ++press) factor = LowerPriceFactor(factor);
  EXPECT_LE(factor, 0.05f);
  EXPECT_GT(factor, 0.045f);
  EXPECT_EQ(AskedPrice(200.0f, 1.1f), 220);
  // The exact product is about 1136.36; prices are whole numbers.
  EXPECT_EQ(AskedPrice(1250.0f, 0.90909088f), 1136);
}

TEST(BookingRulesTest, HeldSpendButtonClimbsByATenthPlusTenBelowTheCash) {
  std::vector<int32_t> seen;
  int32_t spend = 0;
  // Each step adds a tenth of the spend plus 10 and drops the fraction: 0 to 10, 10 to 21, 21 to
  // 33 (33.1), 33 to 46 (46.3).
  for (int frame = 0; frame < 4; ++frame) seen.push_back(spend = RaiseSpend(spend, 1000000.0));
  EXPECT_EQ(seen, (std::vector<int32_t>{10, 21, 33, 46}));
  struct Case {
    int32_t spend;
    double cash;
    int32_t raised;
  };
  // The raised spend must stay strictly below the cash. From 100 the next value is 120, which
  // passes with 121 in hand and is refused with 120; a refused step leaves the spend unchanged.
  const Case cases[] = {{0, 11.0, 10}, {0, 10.0, 0}, {0, 9.0, 0}, {100, 121.0, 120}, {100, 120.0, 100}, {0, 0.0, 0}};
  for (const Case& c : cases) EXPECT_EQ(RaiseSpend(c.spend, c.cash), c.raised) << c.spend << " " << c.cash;
  // Lowering does not retrace the rising steps: 46 was reached from 33 but falls to 32. The result
  // never goes below zero, as the start at 5 shows.
  EXPECT_EQ(LowerSpend(46), 32);
  EXPECT_EQ(LowerSpend(10), 0);
  EXPECT_EQ(LowerSpend(5), 0);
  EXPECT_EQ(LowerSpend(0), 0);
}

// The bonus is the natural log of the spend plus 100, less about 4.6: 900 gives 6.91 - 4.6, shown
// as 2.3. Whether it is shown depends on the spend and not on the bonus, since a spend of 1 prints
// "+0.0" and a spend of 0 prints nothing.
TEST(BookingRulesTest, ReputationLineAddsTheSpendBonus) {
  struct Case {
    float reputation;
    int32_t spend;
    const char* line;
  };
  const Case cases[] = {{10.0f, 0, "10.0"},       {10.0f, 100, "10.0+0.7"}, {55.25f, 0, "55.2"},
                        {0.0f, 1, "0.0+0.0"},     {3.0f, 900, "3.0+2.3"},   {99.9f, 10000, "99.9+4.6"}};
  for (const Case& c : cases) EXPECT_EQ(ReputationLine(c.reputation, c.spend), c.line) << c.spend;
  EXPECT_NEAR(SpendBonus(100), std::log(200.0) - 4.599999904632568, 1e-9);
  EXPECT_NEAR(SpendBonus(0), std::log(100.0) - 4.599999904632568, 1e-9);
}

TEST(BookingRulesTest, BookedShareIsAWholePercentOfTheListedCabins) {
  // One of three is 33.3 percent and loses its fraction. With no cabins listed the answer is 0,
  // with no division by zero.
  EXPECT_EQ(BookedShare(1, 3), 33);
  EXPECT_EQ(BookedShare(3, 3), 100);
  EXPECT_EQ(BookedShare(0, 4), 0);
  EXPECT_EQ(BookedShare(0, 0), 0);
}

TEST(BookingRulesTest, DepartureCountdownShowsMinutesAndBlinksAtZero) {
  using Lines = std::vector<std::string>;
  // The blank phase is a line of spaces, not a missing line, so the text keeps four lines while it
  // blinks.
  const std::string blank(10, ' ');
  struct Case {
    float seconds;
    Lines lines;
  };
  // Seconds lose their fraction and are padded to two digits: 75.4 becomes 1:15 and 59.99 becomes
  // 0:59. At zero and below the clock stays at 0:00 and a fourth line appears, switching about
  // every two tenths: blank at -0.1, text at -0.2 and -0.3, blank again at -0.4.
  const Case cases[] = {
      {75.4f, {"Departure", "Time:", "1:15"}},  {120.0f, {"Departure", "Time:", "2:00"}},
      {59.99f, {"Departure", "Time:", "0:59"}}, {0.5f, {"Departure", "Time:", "0:00"}},
      {0.0f, {"Departure", "Time:", "0:00", blank}},       {-0.1f, {"Departure", "Time:", "0:00", blank}},
      {-0.2f, {"Departure", "Time:", "0:00", "Time to go!"}}, {-0.3f, {"Departure", "Time:", "0:00", "Time to go!"}},
      {-0.4f, {"Departure", "Time:", "0:00", blank}},
  };
  for (const Case& c : cases) EXPECT_EQ(DepartureLines(c.seconds), c.lines) << c.seconds;
}

}  // namespace
