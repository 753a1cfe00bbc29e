// The ship statistics pages as the player reads them, on one fixed sample
// ship: golden texts of the thirteen pages, the ranking's placing rules, the
// run-length building list and texts far past any fixed buffer.
#include <gtest/gtest.h>

#include <string>

#include "screens/windows/ShipStatsPages.h"
#include "support/TempDir.h"

namespace {

// Builds one fixed ship of sample facts and checks the text, title and rows that the page composer
// makes of it. The tests take a fresh copy from SampleShip, some change a field or two, and then
// compare the result of ComposeShipStatsPage or ComposeRanking with literal strings. Two tests
// stand apart: one starts from default facts, the other reads ship names from files in a temporary
// directory. A changed sample value usually means changing golden texts and the expectations of
// several tests with it.
ShipStatsFacts SampleShip() {
  ShipStatsFacts f;
  f.shipName = "Sea Breeze";
  // Shown as a whole number with the fraction dropped: 42.7 reads 42, not 43. The happiness values
  // below are shown times ten with two decimals, so 0.5 reads 5.00.
  f.reputation = 42.7f;
  f.guestHappiness = 0.5f;
  f.staffHappiness = 0.75f;
  f.playerName = "Average Joe";
  // The ranking uses this amount, while the finance page shows the separate cash field further
  // down, 12345.67 as 12345.
  f.playerCash = 55000.0f;
  f.ownedShips = {true, true, false, false};
  // Left out of cash order so that the ranking has to sort them. Dolphin Tours and Eastwind tie at
  // 50000 and are expected in the order given here.
  const CompetitorRecord rivals[kCompetitorCount] = {
      {"Blue Line", 30000, "Small Ship"},   {"Coral Cruises", 90000, "Big Ship"}, {"Dolphin Tours", 50000, "Medium Ship"},
      {"Eastwind", 50000, "Fancy Ship"},    {"Gull Travel", 10000, "Small Ship"}, {"Harbour Co", 70000, "Medium Ship"},
      {"Island Hop", 20000, "Small Ship"},  {"Jade Sea", 60000, "Fancy Ship"},    {"Kelp Lines", 40000, "Medium Ship"},
      {"Lagoon", 80000, "Big Ship"}};
  for (size_t i = 0; i < kCompetitorCount; ++i) f.competitors[i] = rivals[i];
  f.guestNames = {"Zoe Adams", "bo Dee", "Mia Clark", "Al Brown"};
  // Each value differs, so a need printed under the wrong label shows up in the golden text. The
  // page has its own order: the first value, 0.10, is Shopping, in the eighth row. The last one,
  // 0.5, has no row.
  f.needs = {0.10f, 0.21f, 0.32f, 0.43f, 0.54f, 0.65f, 0.76f, 0.87f, 0.98f, 0.5f};
  f.traits = {0.11f, 0.22f, 0.33f, 0.44f, 0.55f, 0.66f, 0.77f, 0.88f,
              0.12f, 0.25f, 0.45f, 0.56f, 0.67f, 0.5f,  0.78f, 0.25f};
  // Listed with the last field rising, while the page starts from the largest: 0.6 becomes the 60%
  // line at the top.
  f.complaints = {{13, 1, 0, 0.1f, 0.0f}, {5, 1, 1, 0.1f, 0.05f}, {2, 2, 3, 0.2f, 0.15f}, {11, 1, 4, 0.1f, 0.2f},
                  {9, 3, 12, 0.3f, 0.6f}};
  f.staffNames = {"Waitress", "Bartender", "Captain", "Bartender"};
  f.staffCount = 4;
  // The average salary is worked out from this and the staff count with the fraction dropped: 355
  // / 4 = 88.75 reads 88.
  f.staffWages = 355;
  f.buildingCount = 5;
  f.buildingResale = 4300;
  f.buildingOperating = 1150;
  f.buildingAverage = 230;
  // Equal names are deliberately not all adjacent: the two Spa entries must still be counted as
  // one row of 2.
  f.buildingNames = {"Spa", "Pub", "Pub", "Arcade", "Spa"};
  f.cash = 12345.67;
  f.networth = 8100;
  f.dailyExpense = 1505;
  // One entry for each half day, starting with day 1 daytime, so the third entry is day 2 daytime.
  // The finance page adds them up: 100 + 200 + 300 = 600 income to date.
  f.incomeHistory = {100, 200, 300};
  f.expenseHistory = {50, 60, 70};
  f.cashHistory = {20000, 19500, 21000};
  f.networthHistory = {5000, 5200, 5400};
  f.courseDescription = "A ring of coral islands.";
  f.nextPort = "Port Azure";
  f.distanceToPort = 123.456f;
  return f;
}

struct GoldenPage {
  int32_t page;
  const char* text;
};

// Compared character for character, so the blanks at the ends of the table rows count and must
// survive editing. Pages 1 and 5 are absent because they fill rows instead of text. On page 0, ten
// rivals and the player compete for ten places, so Gull Travel with 10000 drops out.
const GoldenPage kGolden[] = {
    {0, R"golden(Ship Name: Sea Breeze
Reputation: 42
Average Guest Happiness: 5.00
Average Staff Happiness: 7.50
Opponent Status:
Rank     Name           Ship         Cash
1    Coral Cruises    Big Ship      90000  
2    Lagoon           Big Ship      80000  
3    Harbour Co       Medium Ship   70000  
4    Jade Sea         Fancy Ship    60000  
5    Average Joe      Medium Ship   55000  
6    Dolphin Tours    Medium Ship   50000  
7    Eastwind         Fancy Ship    50000  
8    Kelp Lines       Medium Ship   40000  
9    Blue Line        Small Ship    30000  
10   Island Hop       Small Ship    20000  
)golden"},
    {2, R"golden(Bathroom: 0.98
Alcohol: 0.43
Drink: 0.32
Entertainment: 0.65
Food: 0.21
Accompany: 0.54
Rest: 0.76
Shopping: 0.10
Sleep: 0.87
)golden"},
    {3, R"golden(Age: 25
Alcoholic: 0.77
Appreciate Finer Things: 0.56
Athletic: 0.55
Charismatic: 0.66
Clepto: 0.88
Male: 0.50
Extrovert: 0.11
Famous: 0.33
Inhibitive: 0.12
Intelligence: 0.78
Married: 0.44
Appreciate Nature: 0.45
Spoiled: 0.22
Wealthy: 0.67
Weight: 100
)golden"},
    {4, R"golden(Not enough bathrooms. (60%)
That they've been hurt. (20%)
Not enough food. (15%)
 (0%)
)golden"},
    {6, R"golden(Total number of staff: 4
Daily staff payroll: 355
Average daily staff salary: 88
)golden"},
    {7, R"golden(Total number of buildings: 5
Total Building Networth: 4300
Total building operation cost: 1150
Average building operation cost: 230
)golden"},
    {8, R"golden(Building Name                Number of Buildings
Arcade                                  1  
Pub                                     2  
Spa                                     2  
)golden"},
    {9, R"golden(Cash available: 12345
Total networth: 8100
Income from current cruise: 0
Daily expense for current cruise: 1505
Income to date: 600
Expense to date: 180
)golden"},
    {10, R"golden(      Day         Income   Expense
Day 1 Daytime:       100        50
Day 1 Nighttime:     200        60
Day 2 Daytime:       300        70
)golden"},
    {11, R"golden(      Day          Cash   Networth
Day 1 Daytime:     20000      5000
Day 1 Nighttime:   19500      5200
Day 2 Daytime:     21000      5400
)golden"},
    {12, R"golden(Course Description: A ring of coral islands.
Next Port: Port Azure
Distance to Port: 123.46)golden"},
};

TEST(ShipStatsPagesTest, TextPagesOfTheSampleShip) {
  const ShipStatsFacts ship = SampleShip();
  for (const GoldenPage& golden : kGolden) {
    const ShipStatsPage page = ComposeShipStatsPage(golden.page, ship);
    EXPECT_EQ(page.text, golden.text) << "page " << golden.page;
    EXPECT_TRUE(page.rows.empty()) << "page " << golden.page;
  }
}

// Upper case sorts before lower case, which puts "bo Dee" after "Zoe Adams". Repeated names stay,
// as the two bartenders show.
TEST(ShipStatsPagesTest, NameListsAreSortedByteWise) {
  const ShipStatsFacts ship = SampleShip();
  const ShipStatsPage guests = ComposeShipStatsPage(1, ship);
  EXPECT_EQ(guests.rows, (std::vector<std::string>{"Al Brown", "Mia Clark", "Zoe Adams", "bo Dee"}));
  EXPECT_TRUE(guests.text.empty());
  const ShipStatsPage staff = ComposeShipStatsPage(5, ship);
  EXPECT_EQ(staff.rows, (std::vector<std::string>{"Bartender", "Bartender", "Captain", "Waitress"}));
}

TEST(ShipStatsPagesTest, TitlesByPageAndNothingOutside) {
  // A new page needs its title here: a missing initializer would be a null pointer, which cannot
  // be compared with a string.
  const char* titles[kShipStatsPageCount] = {"Ship Summary", "Guest List", "Guest Average Needs",
                                             "Guest Average Personality", "Guest Complaints", "Staff List",
                                             "Staff Payroll", "Building Summary", "Building List", "Finance Summary",
                                             "Income/Expense History", "Cash/Networth History", "Course Summary"};
  const ShipStatsFacts ship = SampleShip();
  for (int32_t page = 0; page < kShipStatsPageCount; ++page) EXPECT_EQ(ComposeShipStatsPage(page, ship).title, titles[page]);
  // The nearest numbers on either side of the valid range 0 to 12; both give a wholly empty page.
  for (int32_t page : {-1, 13}) {
    const ShipStatsPage none = ComposeShipStatsPage(page, ship);
    EXPECT_TRUE(none.title.empty() && none.text.empty() && none.rows.empty()) << page;
  }
}

// Which rival a rank shows, by the player's cash.
TEST(ShipStatsPagesTest, PlayerTakesTheFirstPlaceOfLessCash) {
  struct Case {
    float playerCash;
    int playerRank;  // 0: not listed
    const char* lastRow;
  };
  // The lowest rival has 10000, so 10001 is the least that gets the player listed. At 95000 the
  // player leads, every rival moves down one, and Island Hop takes the tenth row.
  const Case cases[] = {
      {5000.0f, 0, "10   Gull Travel      Small Ship    10000  \n"},
      {10000.0f, 0, "10   Gull Travel      Small Ship    10000  \n"},  // equal cash is not less
      {10001.0f, 10, "10   Average Joe      Medium Ship   10001  \n"},
      {95000.0f, 1, "10   Island Hop       Small Ship    20000  \n"},
  };
  for (const Case& c : cases) {
    ShipStatsFacts ship = SampleShip();
    ship.playerCash = c.playerCash;
    const std::string ranking = ComposeRanking(ship);
    const size_t at = ranking.find("Average Joe");
    if (c.playerRank == 0) {
      EXPECT_EQ(at, std::string::npos) << c.playerCash;
    } else {
      ASSERT_NE(at, std::string::npos) << c.playerCash;
      // Steps back to the start of the player's line and reads the five-character rank column;
      // stoi stops at the padding.
      EXPECT_EQ(std::stoi(ranking.substr(ranking.rfind('\n', at) + 1, 5)), c.playerRank) << c.playerCash;
    }
    // Starting the search at size - 2 skips the final line break, so it finds the one before the
    // last row.
    EXPECT_EQ(ranking.substr(ranking.rfind('\n', ranking.size() - 2) + 1), c.lastRow) << c.playerCash;
  }
}

TEST(ShipStatsPagesTest, PlayerShipTextByTheBiggestShipOwned) {
  struct Case {
    std::array<bool, kShipClassCount> owned;
    const char* text;
  };
  // The highest owned index decides, whether or not smaller ships are owned. No rival has 55000,
  // so a match can only be the player's row.
  const Case cases[] = {{{true, false, false, false}, "Small Ship    55000"},
                        {{true, true, true, false}, "Fancy Ship    55000"},
                        {{false, false, true, true}, "Big Ship      55000"},
                        {{false, false, false, false}, "Average Joe      No Ship       55000"}};
  for (const Case& c : cases) {
    ShipStatsFacts ship = SampleShip();
    ship.ownedShips = c.owned;
    EXPECT_NE(ComposeRanking(ship).find(c.text), std::string::npos) << c.text;
  }
}

TEST(ShipStatsPagesTest, ChallengeSummaryEndsAfterTheStaffHappiness) {
  ShipStatsFacts ship = SampleShip();
  ship.challengeLevel = 1;
  const std::string text = ComposeShipStatsPage(0, ship).text;
  // Taking everything from the last "Average Staff" to the end proves that neither the opponent
  // heading nor the ranking follows.
  EXPECT_EQ(text.substr(text.rfind("Average Staff")), "Average Staff Happiness: 7.50\n");
}

TEST(ShipStatsPagesTest, EmptyShip) {
  ShipStatsFacts ship;
  EXPECT_EQ(ComposeShipStatsPage(4, ship).text, "The guests have no complaints.");
  // With no staff the average must come out as 0 rather than divide by zero.
  EXPECT_NE(ComposeShipStatsPage(6, ship).text.find("Average daily staff salary: 0\n"), std::string::npos);
  const std::string traits = ComposeShipStatsPage(3, ship).text;
  EXPECT_EQ(traits.substr(0, 8), "Age: 0\nA");
  EXPECT_NE(traits.find("Weight: 0\n"), std::string::npos);
  EXPECT_EQ(ComposeShipStatsPage(8, ship).text, "Building Name                Number of Buildings\n");
  EXPECT_EQ(ComposeShipStatsPage(10, ship).text, "      Day         Income   Expense\n");
}

// Sixty kinds of building and a hundred half days: no line is lost.
TEST(ShipStatsPagesTest, LongPagesAreNotCut) {
  ShipStatsFacts ship = SampleShip();
  ship.buildingNames.clear();
  // Three-digit numbers keep byte order equal to numeric order, so Kind159 is certain to be the
  // last row.
  for (int i = 0; i < 60; ++i) ship.buildingNames.push_back("Kind" + std::to_string(100 + i));
  ship.incomeHistory.assign(100, 7);
  ship.expenseHistory.assign(100, 3);
  const std::string list = ComposeShipStatsPage(8, ship).text;
  EXPECT_GT(list.size(), 2048u);
  EXPECT_EQ(list.substr(list.size() - 44), "Kind159                                 1  \n");
  const std::string history = ComposeShipStatsPage(10, ship).text;
  EXPECT_GT(history.size(), 2048u);
  // The hundredth entry has index 99: 99 / 2 + 1 = day 50, and an odd index is a night.
  EXPECT_EQ(history.substr(history.size() - 36), "Day 50 Nighttime:       7         3\n");
}

TEST(ShipStatsPagesTest, ShipNameFromTheShipFileOfTheIndex) {
  testing_support::TempDir dir;
  // The ship files have relative paths, so the working directory must be the temporary one.
  // Declared after dir, it is destroyed first.
  testing_support::ScopedWorkingDirectory cwd(dir.Path());
  dir.Write("data/ships/FancyShip.ini", "[SHIPINFO]\nShipName = Queen of the Seven Seas and Beyond\n");
  // The name is cut to 31 characters, in the middle of "Beyond".
  EXPECT_EQ(ReadShipName(ShipFileForIndex(2)), "Queen of the Seven Seas and Bey");
  // No file was written for this index, so the fallback name appears.
  EXPECT_EQ(ReadShipName(ShipFileForIndex(0)), "Nameless Ship");
  EXPECT_STREQ(ShipFileForIndex(3), "data/ships/BigShip.ini");
  // An index past the last ship class falls back to the small ship's file.
  EXPECT_STREQ(ShipFileForIndex(7), "data/ships/smallship.ini");
}

}  // namespace
