// The career page's rules (prices and the strict cash test, the ship summary,
// the stored course, the career folder) and the page on the main menu's own
// scene: buying, setting sail, the course arrows and the competitors list
// lying over it; the competitors' ranking and the career result screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/GameWorld.h"
#include "platform/Profile.h"
#include "screens/frontend/CareerPage.h"
#include "screens/frontend/CareerResultScreens.h"
#include "screens/FrontEndFixture.h"
#include "screens/frontend/MainScreen.h"
#include "screens/frontend/ProfilePage.h"
#include "ship/PlayerProfile.h"
#include "ui/3d/3DUITextField.h"

namespace {

using frontend_test::FrontEndWorld;
using frontend_test::Press;
using frontend_test::RecordingStarter;
using frontend_test::StateOf;

// The comparison is strict: 50000 does not buy the ship priced 50000, but 50001 does. Boats
// outside 0 to 3 cannot be bought at whatever cash, here tested with a thousand million.
TEST(CareerRulesTest, OnlyCashAboveThePriceBuysAShip) {
  struct Case {
    float cash;
    int boat;
    bool buys;
  };
  const Case cases[] = {
      {50000.0f, 0, false}, {50001.0f, 0, true},   {49999.0f, 0, false}, {250000.0f, 3, false},
      {250001.0f, 3, true}, {1.0e9f, -1, false}, {1.0e9f, 4, false},
  };
  for (const Case& c : cases) EXPECT_EQ(CanBuyCareerShip(c.cash, c.boat), c.buys) << c.cash << " boat " << c.boat;
  EXPECT_FLOAT_EQ(CareerShipPrice(1), 80000.0f);
  EXPECT_FLOAT_EQ(CareerShipPrice(2), 150000.0f);
  EXPECT_STREQ(CareerShipLine(2), "Fancy Ship");
  // An index past the last ship gives an empty string and not null, so the text can be compared
  // directly.
  EXPECT_STREQ(CareerShipLine(4), "");
}

// The summary describes the ship at lastShipPlayed. Its owned flag picks the form: cash, a blank
// line and the price before buying, then cash, rooms and the ready line afterwards.
TEST(CareerRulesTest, TheSummaryShowsTheCostOrTheReadyShip) {
  PlayerProfile profile;
  // The fraction tells cutting off from rounding: 100000.9 must show as 100000, not 100001.
  profile.cash = 100000.9f;
  profile.lastShipPlayed = 1;
  EXPECT_EQ(CareerShipSummary(profile), (std::vector<std::string>{"Current Cash = $100000", " ", "Cost To Buy = $80000"}));
  profile.ships[1].owned = true;
  profile.ships[1].rooms = 12;
  EXPECT_EQ(CareerShipSummary(profile), (std::vector<std::string>{"Cash = $100000", "Guest Rooms = 12", "Ready to Sail!"}));
}

// The stored port is an index into the ship's course list, valid from 0 up to one less than the
// number of courses. With three courses, port 2 is kept and port 3 gives -1. An unowned ship gives
// -1 even with a valid port.
TEST(CareerRulesTest, AStoredCourseCountsOnlyOnAnOwnedShipsList) {
  struct Case {
    bool owned;
    int32_t port;
    int courses;
    int expected;
  };
  const Case cases[] = {{true, -1, 3, -1}, {true, 0, 3, 0}, {true, 2, 3, 2}, {true, 3, 3, -1},
                        {true, 0, 0, -1},  {false, 1, 3, -1}, {true, -7, 3, -1}};
  for (const Case& c : cases) {
    PlayerProfile profile;
    // The course is looked up through lastShipPlayed, so the case's values must go into that same
    // ship's record.
    profile.lastShipPlayed = 2;
    profile.ships[2].owned = c.owned;
    profile.ships[2].port = c.port;
    EXPECT_EQ(StoredCareerCourse(profile, c.courses), c.expected) << c.port << " of " << c.courses;
  }
}

// A stem is given only for an .ini file in data/profiles with no step up in its path. Other paths
// give an empty stem, which callers must treat as no career folder.
TEST(CareerRulesTest, TheCareerFolderIsTheProfileFilesOwnStem) {
  struct Case {
    const char* file;
    const char* stem;
  };
  const Case cases[] = {{"data/profiles/BlueLine.ini", "BlueLine"},
                        {"data/profiles/../BlueLine.ini", ""},
                        {"data/elsewhere/BlueLine.ini", ""},
                        {"data/profiles/BlueLine.txt", ""},
                        {"", ""}};
  for (const Case& c : cases) {
    PlayerProfile profile;
    profile.defaultPlayer = false;
    // The display name has a space and the file name has none, so the expected "BlueLine" can only
    // come from the path.
    profile.name = "Blue Line";
    profile.filePath = c.file;
    EXPECT_EQ(CareerStemOf(profile), c.stem) << c.file;
  }
  // defaultPlayer keeps its initial value here, so a well-formed path alone is not enough for a
  // folder.
  PlayerProfile fallback;
  fallback.filePath = "data/profiles/BlueLine.ini";
  EXPECT_EQ(CareerStemOf(fallback), "") << "the default player has no career folder";
}

// ---------------------------------------------------------------- ranking

PlayerProfile RivalProfile(const std::vector<int32_t>& cash) {
  PlayerProfile profile;
  profile.name = "Me";
  // The number in each name is the record's index, which lets a ranked list be traced back to the
  // stored order. Records beyond the given cash list get 0.
  for (size_t i = 0; i < kCompetitorCount; ++i) {
    profile.competitors[i].name = "Line" + std::to_string(i);
    profile.competitors[i].cash = i < cash.size() ? cash[i] : 0;
    profile.competitors[i].shipClass = "Small Ship";
  }
  return profile;
}

std::vector<std::string> Names(const std::vector<CompetitorRow>& rows) {
  std::vector<std::string> names;
  for (const CompetitorRow& row : rows) names.push_back(row.name);
  return names;
}

// Ten rows are shown for eleven lines, the player included, so somebody is left out. Rivals with
// equal cash keep their record order, as Line1 and Line3 do at 500, and the player goes behind
// rivals of equal cash. With 500 the player is therefore seventh, and Line0 with 100 drops out.
// The 100.5 case needs the fraction in the comparison: cut to 100, the player would stand behind
// Line0 and not be listed.
TEST(CompetitorRankingTest, TheRowsAreRankedAndThePlayerPlaced) {
  const std::vector<int32_t> cash = {100, 500, 300, 500, 900, 200, 700, 600, 800, 400};
  struct Case {
    float playerCash;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      // Poorer than all: not listed.
      {50.0f, {"Line4", "Line8", "Line6", "Line7", "Line1", "Line3", "Line9", "Line2", "Line5", "Line0"}},
      // Richer than all: first, and the poorest drops out.
      {1000.0f, {"Me", "Line4", "Line8", "Line6", "Line7", "Line1", "Line3", "Line9", "Line2", "Line5"}},
      // Equal to the two lines of 500: after both.
      {500.0f, {"Line4", "Line8", "Line6", "Line7", "Line1", "Line3", "Me", "Line9", "Line2", "Line5"}},
      // Just above the poorest.
      {100.5f, {"Line4", "Line8", "Line6", "Line7", "Line1", "Line3", "Line9", "Line2", "Line5", "Me"}},
  };
  for (const Case& c : cases) {
    PlayerProfile profile = RivalProfile(cash);
    profile.cash = c.playerCash;
    const std::vector<CompetitorRow> rows = RankCompetitors(profile);
    EXPECT_EQ(Names(rows), c.names) << c.playerCash;
  }
}

// The row shows whole cash, 1234 for 1234.9. With ships 0 and 2 owned, the higher index counts as
// the larger ship.
TEST(CompetitorRankingTest, ThePlayersRowShowsItsCashAndLargestShip) {
  PlayerProfile profile = RivalProfile(std::vector<int32_t>(kCompetitorCount, 10));
  profile.cash = 1234.9f;
  EXPECT_STREQ(LargestOwnedShip(profile), "No Ship");
  profile.ships[0].owned = true;
  profile.ships[2].owned = true;
  EXPECT_STREQ(LargestOwnedShip(profile), "Fancy Ship");
  const std::vector<CompetitorRow> rows = RankCompetitors(profile);
  ASSERT_EQ(rows.size(), kCompetitorCount);
  EXPECT_TRUE(rows[0].player);
  EXPECT_EQ(rows[0].cash, 1234);
  EXPECT_EQ(rows[0].ship, "Fancy Ship");
  // All ten rivals hold 10, so below the player they run from Line0 to Line8, and Line9 finds no
  // row.
  EXPECT_EQ(Names(rows)[1], "Line0") << "equal cash keeps record order";
  EXPECT_EQ(Names(rows)[9], "Line8");
}

// ---------------------------------------------------------------- the page

class CareerPageTest : public ::testing::Test {
 protected:
  // The order matters: the ship files and the loaded profile must be in place before the career
  // state is entered, since the page shows its ship, cash and courses from them.
  void SetUp() override {
    ASSERT_TRUE(world_.ContentWritten());
    // The sample ships offer one course; these offer three (all on the one route).
    for (const char* ship : {"data/ships/smallship.ini", "data/ships/mediumship.ini"}) {
      // Both added entries name course 1, so the list has three places with the same number. Tests
      // tell the places apart by index, not by course number.
      for (const char* key : {"Route2", "Route3"})
        ASSERT_TRUE(platform::WritePrivateProfileString("InstantActionRoutes", key, "1", ship));
    }
    ASSERT_TRUE(CreateProfileFile(kProfileFolder, "BlueLine"));
    PlayerProfile& profile = GetPlayerProfile();
    ASSERT_TRUE(profile.Load("data/profiles/BlueLine.ini"));
    // The name differs from the file's stem on purpose, so a folder named after the wrong one
    // would show up.
    profile.name = "Blue Line";
    screen_ = new CMainScreen(false);
    world_.World().PushLayer(screen_);
    ASSERT_NE(Scene(), nullptr);
    screen_->SetState(kMenuCareer, -1);
  }
  // The profile and the overlay flag are global and outlive the fixture; left as they are, they
  // would leak into the next test.
  void TearDown() override {
    GetPlayerProfile().Reset();
    SetCareerOverlay(false);
  }
  C3DUIManager* Scene() { return screen_->GetScene(); }
  C3DUITextField* Field(const char* name) { return FindTextField(Scene(), name); }
  // A missing field gives an empty list, so the comparison fails with a readable message instead
  // of following a null pointer.
  std::vector<std::string> Lines(const char* name) {
    std::vector<std::string> lines;
    C3DUITextField* field = Field(name);
    for (int i = 0; field != nullptr && i < field->GetLineCount(); ++i) lines.push_back(field->GetLineText(i));
    return lines;
  }
  // The press is followed by an update of the menu, so that the page has dealt with the button
  // before a test looks at the result.
  void Click(const char* name) {
    Press(Scene(), name);
    screen_->Update(0.01f);
  }
  // The line number in the list is also the boat index. The update lets the page take over the new
  // selection.
  void ChooseShip(int line) {
    Field("CAREER_BOATS")->SelectLine(line);
    screen_->Update(0.01f);
  }

  FrontEndWorld world_;
  RecordingStarter starter_;
  CMainScreen* screen_ = nullptr;  // owned by the world
};

// The fresh profile holds 100000, which is above the small ship's 50000 but below the big ship's
// 250000.
TEST_F(CareerPageTest, AFreshProfileSeesTheSmallShipsCostAndItsBuyButton) {
  EXPECT_EQ(Lines("CAREER_BOATS"), (std::vector<std::string>{"Small Ship", "Medium Ship", "Fancy Ship", "Big Ship"}));
  EXPECT_EQ(Lines("CAREER_RIGHT"), (std::vector<std::string>{"Current Cash = $100000", " ", "Cost To Buy = $50000"}));
  EXPECT_EQ(Lines("CAREER_COURSESCOMPLETE"), (std::vector<std::string>{"Current Cruises: 0"}));
  EXPECT_EQ(StateOf(Scene(), "CAREER_UPGRADE"), k3DStateNormal);
  EXPECT_EQ(StateOf(Scene(), "CAREER_SETSAIL"), k3DStateHidden);
  EXPECT_EQ(StateOf(Scene(), "OK"), k3DStateHidden);
  ChooseShip(3);
  EXPECT_EQ(GetPlayerProfile().lastShipPlayed, 3);
  EXPECT_EQ(screen_->GetBoatIndex(), 3);
  EXPECT_EQ(StateOf(Scene(), "CAREER_UPGRADE"), k3DStateHidden) << "the big ship costs more than the cash";
  // The button is hidden at this point, and pressing it all the same must change nothing.
  Click("CAREER_UPGRADE");
  EXPECT_FALSE(GetPlayerProfile().ships[3].owned);
}

// The price of 50000 comes off the starting 100000, and the buttons swap: buying disappears and
// setting sail appears.
TEST_F(CareerPageTest, BuyingDeductsThePriceAndSavesTheProfileAtOnce) {
  Click("CAREER_UPGRADE");
  EXPECT_TRUE(GetPlayerProfile().ships[0].owned);
  EXPECT_FLOAT_EQ(GetPlayerProfile().cash, 50000.0f);
  EXPECT_EQ(Lines("CAREER_RIGHT").back(), "Ready to Sail!");
  EXPECT_EQ(StateOf(Scene(), "CAREER_SETSAIL"), k3DStateNormal);
  EXPECT_EQ(StateOf(Scene(), "CAREER_UPGRADE"), k3DStateHidden);
  // A second profile object is loaded from disk, so the checks see what was written and not what
  // is in memory.
  PlayerProfile saved;
  ASSERT_TRUE(saved.Load("data/profiles/BlueLine.ini"));
  EXPECT_TRUE(saved.ships[0].owned);
  EXPECT_FLOAT_EQ(saved.cash, 50000.0f);
  // 50000 left buys no second small-ship price: equal cash is not enough.
  ChooseShip(0);
  // Taking the ship away in memory brings back the purchase question with cash of exactly the
  // price. No button was pressed, so the page is refreshed by hand.
  GetPlayerProfile().ships[0].owned = false;
  screen_->Career().Refresh(Scene(), *screen_);
  EXPECT_EQ(StateOf(Scene(), "CAREER_UPGRADE"), k3DStateHidden);
}

// With three courses, stepping back from index 0 leads to 2, and stepping on from 2 leads to 0.
TEST_F(CareerPageTest, TheCourseArrowsWrapBothWays) {
  const int count = static_cast<int>(screen_->GetCourses().size());
  ASSERT_EQ(count, 3);
  Click("CAREER_PREVIOUS");
  EXPECT_EQ(screen_->GetCourseIndex(), count - 1);
  Click("CAREER_NEXT");
  EXPECT_EQ(screen_->GetCourseIndex(), 0);
}

// The name follows the chosen place in the ship's list: its course number leads to the route
// entry, and that to the route file. The fixture's entries are all course 1, hence Coral Ring at
// first.
TEST_F(CareerPageTest, ThePageNamesTheChosenCourse) {
  EXPECT_EQ(StateOf(Scene(), "CAREER_COURSENAME"), k3DStateNormal);
  EXPECT_EQ(Lines("CAREER_COURSENAME"), (std::vector<std::string>{"Coral Ring"}));
  // The small ship offers a second route, and a course that has no route.
  std::ofstream(world_.Folder() / "data/objects/routes/Northern.ini") << "[RouteInfo]\nRouteName = Northern Lights\n";
  ASSERT_TRUE(platform::WritePrivateProfileString("Route02", "RouteFile", "data/objects/routes/Northern.ini",
                                                  "data/challenge/routes/RouteInfo.ini"));
  ASSERT_TRUE(platform::WritePrivateProfileString("InstantActionRoutes", "Route2", "2", "data/ships/smallship.ini"));
  ASSERT_TRUE(platform::WritePrivateProfileString("InstantActionRoutes", "Route3", "9", "data/ships/smallship.ini"));
  // The list already held by the page does not have the new entries, so another ship is chosen and
  // then the small one again.
  ChooseShip(1);
  ChooseShip(0);  // the small ship's courses are read again
  // The steps go through indices 1, 2 and 0, which are courses 2, 9 and 1. Course 9 has no route
  // entry, and the field then holds one empty line, which clears the previous name.
  const std::vector<std::string> names[] = {{"Northern Lights"}, {""}, {"Coral Ring"}};
  for (const std::vector<std::string>& name : names) {
    Click("CAREER_NEXT");
    EXPECT_EQ(Lines("CAREER_COURSENAME"), name) << screen_->GetCourseIndex();
  }
}

// The ship is bought first, because an unowned one cannot sail. Setting sail then stores the
// course index as the ship's port and saves the profile before the game takes over.
TEST_F(CareerPageTest, SettingSailStartsTheShipOnItsCourseAndKeepsTheCourse) {
  Click("CAREER_UPGRADE");
  Click("CAREER_NEXT");
  ASSERT_EQ(screen_->GetCourseIndex(), 1);
  Click("CAREER_SETSAIL");
  ASSERT_EQ(starter_.started.size(), 1u);
  // A ship without a stored course must begin a new game, not load a saved one.
  EXPECT_TRUE(starter_.loaded.empty());
  EXPECT_EQ(starter_.started[0].boat, 0u);
  // Settings are recorded side by side with the starts, so index 0 belongs to the one start above.
  // The cash handed over is what remains after the purchase.
  ASSERT_TRUE(starter_.startSettings[0].cash.has_value());
  EXPECT_DOUBLE_EQ(*starter_.startSettings[0].cash, 50000.0);
  EXPECT_TRUE(std::filesystem::is_directory("data/profiles/BlueLine")) << "the career folder of the file's stem";
  EXPECT_TRUE(GetPlayerProfile().careerGame);
  EXPECT_TRUE(screen_->IsMarkedForDestroy());
  PlayerProfile saved;
  ASSERT_TRUE(saved.Load("data/profiles/BlueLine.ini"));
  EXPECT_EQ(saved.ships[0].port, 1);
}

// A stored port fixes the course, so the arrows go away and the index comes from the profile.
// Whether the career file exists then decides between loading it and starting anew on that course.
TEST_F(CareerPageTest, ASailedShipShowsNoArrowsAndLoadsItsCareerSave) {
  PlayerProfile& profile = GetPlayerProfile();
  profile.ships[1].owned = true;
  profile.ships[1].port = 1;
  ChooseShip(1);
  EXPECT_EQ(screen_->GetCourseIndex(), 1);
  EXPECT_EQ(StateOf(Scene(), "CAREER_NEXT"), k3DStateHidden);
  EXPECT_EQ(StateOf(Scene(), "CAREER_PREVIOUS"), k3DStateHidden);
  // Without its career file the ship starts anew on its stored course.
  starter_.answer = false;
  Click("CAREER_SETSAIL");
  ASSERT_EQ(starter_.started.size(), 1u);
  EXPECT_EQ(starter_.started[0].course, static_cast<uint32_t>(screen_->GetCourses()[1]));
  EXPECT_FALSE(screen_->IsMarkedForDestroy()) << "a failed start keeps the menu";
  std::filesystem::create_directories("data/profiles/BlueLine");
  // An empty file is enough, since the page hands over only the path and the recording starter
  // notes it.
  std::FILE* file = std::fopen("data/profiles/BlueLine/MedShip.car", "wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  starter_.answer = true;
  Click("CAREER_SETSAIL");
  ASSERT_EQ(starter_.loaded.size(), 1u);
  EXPECT_EQ(starter_.loaded[0], "data/profiles/BlueLine/MedShip.car");
}

// The overlay shows every element, the hidden sail button among them. Once it is gone, the next
// update must hide the button again, and the press itself must also check ownership.
TEST_F(CareerPageTest, AnUnownedShipNeverSails) {
  SetCareerOverlay(true);
  screen_->Update(0.01f);  // every element shown over the overlay
  SetCareerOverlay(false);
  screen_->Update(0.01f);
  EXPECT_EQ(StateOf(Scene(), "CAREER_SETSAIL"), k3DStateHidden) << "the ship's own state is back";
  Click("CAREER_SETSAIL");
  EXPECT_TRUE(starter_.started.empty());
}

// The menu stays alive below the competitors list, so its buttons can still be pressed. The
// overlay flag is what makes it ignore BACK; closing the list clears the flag, and the same press
// then leaves the page and ends the career game.
TEST_F(CareerPageTest, WhileTheCompetitorsAreOpenBackIsIgnored) {
  Click("COMPETITORS");
  ASSERT_TRUE(IsCareerOverlayShown());
  Click("BACK");
  EXPECT_EQ(screen_->GetState(), kMenuCareer);
  EXPECT_EQ(StateOf(Scene(), "CAREER_BOATS"), k3DStateNormal);
  // The newest layer is last in the list, so the opened screen is expected there.
  auto* competitors = dynamic_cast<CCompetitorsScreen*>(world_.World().GetLayers().back());
  ASSERT_NE(competitors, nullptr);
  C3DUITextField* names = FindTextField(competitors->GetScene(), "NAME");
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->GetLineCount(), 20) << "ten rows, each followed by a blank line";
  Press(competitors->GetScene(), "CANCEL");
  // The list is a layer of its own and must be updated itself; Click would update only the menu.
  competitors->Update(0.01f);
  EXPECT_FALSE(IsCareerOverlayShown());
  EXPECT_TRUE(competitors->IsMarkedForDestroy());
  Click("BACK");
  EXPECT_EQ(screen_->GetState(), kMenuBookClosing);
  EXPECT_FALSE(GetPlayerProfile().careerGame);
}

// This test builds its own world instead of using the page fixture, because the result screen has
// to bring up the menu beneath it.
TEST(CareerResultTest, TheResultShowsItsTextOverACareerPageAndClosesToIt) {
  FrontEndWorld world;
  ASSERT_TRUE(world.ContentWritten());
  const std::string longText(400, 'x');
  PushCareerCongratScreen(longText.c_str());
  const std::vector<CGameActionLayer*>& layers = world.World().GetLayers();
  ASSERT_GE(layers.size(), 2u);
  // The menu lies at the bottom, the result on top.
  auto* menu = dynamic_cast<CMainScreen*>(layers.front());
  auto* result = dynamic_cast<CCareerCongratScreen*>(layers.back());
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(result, nullptr);
  // The message is cut to 255 characters, so the 400 given here must neither overflow nor be
  // refused.
  EXPECT_EQ(std::string(result->GetMessage()).size(), 255u);
  EXPECT_EQ(menu->GetState(), kMenuCareer);
  EXPECT_TRUE(IsCareerOverlayShown());
  result->SetMessage("You have completed a total of 3 cruises.");
  // OnAdded is run again after the message changes, so that the text field is filled from the new
  // text.
  result->OnAdded(true);
  C3DUITextField* retired = FindTextField(result->GetScene(), "RETIRED");
  ASSERT_NE(retired, nullptr);
  // Only the beginning of the first line is compared, because the field may break the sentence
  // over several lines.
  EXPECT_EQ(retired->GetLineText(0).rfind("You have completed", 0), 0u);
  Press(result->GetScene(), "CANCEL");
  result->Update(0.01f);
  EXPECT_TRUE(result->IsMarkedForDestroy());
  EXPECT_FALSE(IsCareerOverlayShown());
  // There is no TearDown here, so the global profile is reset by hand for the tests that follow.
  GetPlayerProfile().Reset();
}

}  // namespace
