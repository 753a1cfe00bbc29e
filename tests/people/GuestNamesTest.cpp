/*
 * Checks which table entries the guest name draw picks and in what order, by seeding the shared
 * random generator so that a chosen draw hits the first or last index.
 */
#include "people/GuestNames.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Random.h"

namespace {

// A seed whose draw number `draw` (0 the first) lands on the index.
uint32_t SeedLandingOn(int draw, int index) {
  // Ends only when a seed fits, so the index must lie in 0 to kGuestNameTableSize - 1. The search
  // leaves the generator used up.
  for (uint32_t seed = 1;; ++seed) {
    platform::SeedRandom(seed);
    for (int i = 0; i < draw; ++i) platform::Random();
    if (platform::Random() % kGuestNameTableSize == index) return seed;
  }
}

TEST(GuestNamesTest, DrawsSurnameThenFirstName) {
  struct Case {
    int draw, index;
    bool male;
    const char* surname;
    const char* firstName;
  };
  const Case cases[] = {
      {0, 0, true, "Abercrombie", nullptr}, {0, 99, false, "Snow", nullptr},
      {1, 0, true, nullptr, "Jacob"},       {1, 99, true, nullptr, "Elijah"},
      {1, 0, false, nullptr, "Emily"},      {1, 99, false, nullptr, "Bianca"},
  };
  for (const Case& c : cases) {
    // Seeding again puts the generator back before draw 0.
    platform::SeedRandom(SeedLandingOn(c.draw, c.index));
    const GuestNames names = DrawGuestNames(c.male);
    if (c.surname != nullptr) {
      EXPECT_STREQ(names.surname, c.surname);
    }
    if (c.firstName != nullptr) {
      EXPECT_STREQ(names.firstName, c.firstName);
    }
  }
}

}  // namespace
