/*
 * Checks the limits on a player's cash and reputation and the versioned byte record that stores
 * them. Records are either saved by a profile or written by hand in an older layout, then loaded
 * into a fresh profile. A refused record must leave that profile as it was.
 */
#include "ship/BoatProfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"

// Cash stops at 0 and reputation stays within 0 and 100: 98 + 5 ends at 100, and 10 - 20 at 0. A
// NaN amount brings either value to 0, so it cannot linger in later sums.
TEST(BoatProfileTest, CashAndReputationStayInRange) {
  struct Case {
    double cash;
    double amount;
    double expected;
  };
  for (const Case& c : {Case{300.0, -500.0, 0.0}, Case{300.0, 200.0, 500.0}, Case{300.0, NAN, 0.0}}) {
    CBoatProfile profile;
    profile.cash = c.cash;
    profile.AddCash(c.amount);
    EXPECT_DOUBLE_EQ(profile.cash, c.expected) << c.amount;
  }
  struct ReputationCase {
    float reputation;
    float amount;
    float expected;
  };
  for (const ReputationCase& c : {ReputationCase{98.0f, 5.0f, 100.0f}, ReputationCase{10.0f, -20.0f, 0.0f},
                                  ReputationCase{10.0f, NAN, 0.0f}, ReputationCase{10.0f, 2.5f, 12.5f}}) {
    CBoatProfile profile;
    profile.reputation = c.reputation;
    profile.AddReputation(c.amount);
    EXPECT_FLOAT_EQ(profile.reputation, c.expected) << c.amount;
  }
}

TEST(BoatProfileTest, RecordRoundTripsAndAppendsTheSeries) {
  CBoatProfile saved;
  saved.cash = 123456.5;
  saved.reputation = 42.0f;
  saved.bookingBonus = 7.5f;
  saved.series[0] = {1, 2, 3};
  saved.series[3] = {9};
  ByteWriter out;
  saved.Save(out);
  const std::vector<uint8_t> bytes = out.Take();
  // One version byte, 8 for cash, 4 each for reputation and bonus, four counts, then the four
  // stored values: 49 bytes.
  EXPECT_EQ(bytes.size(), 1u + 8 + 4 + 4 + 4 * 4 + 4 * 4);

  CBoatProfile loaded;
  // Loading adds to a series and does not replace it, so the 7 stays in front.
  loaded.series[0] = {7};
  ByteReader in(bytes.data(), bytes.size());
  ASSERT_TRUE(loaded.Load(in));
  EXPECT_TRUE(in.AtEnd());
  EXPECT_DOUBLE_EQ(loaded.cash, 123456.5);
  EXPECT_FLOAT_EQ(loaded.reputation, 42.0f);
  EXPECT_FLOAT_EQ(loaded.bookingBonus, 7.5f);
  EXPECT_EQ(loaded.series[0], (std::vector<uint32_t>{7, 1, 2, 3}));
  EXPECT_EQ(loaded.series[3], (std::vector<uint32_t>{9}));
}

// Versions 0 and 1 hold cash alone, and version 2 adds reputation and four series counts. What a
// record lacks keeps its default, 10 for reputation and 0 for the bonus.
TEST(BoatProfileTest, OlderRecordsHoldOnlyWhatTheirVersionHad) {
  struct Case {
    uint8_t version;
    float reputation;
    float bonus;
  };
  for (const Case& c : {Case{0, 10.0f, 0.0f}, Case{1, 10.0f, 0.0f}, Case{2, 55.0f, 0.0f}}) {
    ByteWriter out;
    out.U8(c.version);
    out.F64(900.0);
    if (c.version >= 2) {
      out.F32(55.0f);
      for (int i = 0; i < 4; ++i) out.U32(0);
    }
    const std::vector<uint8_t> bytes = out.Take();
    CBoatProfile loaded;
    ByteReader in(bytes.data(), bytes.size());
    ASSERT_TRUE(loaded.Load(in)) << int(c.version);
    EXPECT_TRUE(in.AtEnd());
    EXPECT_DOUBLE_EQ(loaded.cash, 900.0);
    EXPECT_FLOAT_EQ(loaded.reputation, c.reputation);
    EXPECT_FLOAT_EQ(loaded.bookingBonus, c.bonus);
  }
}

TEST(BoatProfileTest, RefusesNewerTruncatedAndOverlongRecords) {
  CBoatProfile saved;
  saved.series[1] = {5, 6};
  ByteWriter out;
  saved.Save(out);
  std::vector<uint8_t> bytes = out.Take();
  // Cuts the record at each possible length. The loader must read it to the end before it changes
  // the profile, or a late failure would leave new cash with old series.
  for (size_t size = 0; size < bytes.size(); ++size) {
    CBoatProfile loaded;
    loaded.cash = 1.0;
    ByteReader in(bytes.data(), size);
    EXPECT_FALSE(loaded.Load(in)) << size;
    EXPECT_DOUBLE_EQ(loaded.cash, 1.0);
    EXPECT_TRUE(loaded.series[1].empty());
  }
  std::vector<uint8_t> newer = bytes;
  newer[0] = 4;
  std::vector<uint8_t> overlong = bytes;
  // The second count follows 1 + 8 + 4 + 4 bytes and the empty first series' count of 4, which
  // makes offset 21. The count then claims far more values than the record holds.
  overlong[21] = 0xFF;  // the second series' count
  for (const std::vector<uint8_t>* damaged : {&newer, &overlong}) {
    CBoatProfile loaded;
    ByteReader in(damaged->data(), damaged->size());
    EXPECT_FALSE(loaded.Load(in));
    EXPECT_DOUBLE_EQ(loaded.cash, 20000.0);
  }
}
