/*
 * Checks the in-game menu bar in two stages: first the tables of sizes, buttons and art, which
 * need no running game, then the sliding panels and button states inside a headless
 * InterfaceWorld. The in-game tests start a menu with PressMenuButton or mark a button with Click,
 * which sets the button's state and nothing more. The next Update acts on that state, and Settle
 * then runs frames until the panels stop. Tests that look at a half-way state call Update by hand
 * instead of settling. Ready must hold before the interface is used, because Interface
 * dereferences the game's interface pointer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InterfaceFixture.h"
#include "screens/ingame/BuildWindow.h"
#include "screens/ingame/InterfaceLayout.h"
#include "screens/ingame/TrashWindow.h"
#include "screens/ingame/YesNoScreen.h"
#include "ship/CommonStructureAttributes.h"
#include "ui/UISprite.h"
#include "ui/image/ArtSet.h"
#include "ui/image/ArtSprite.h"

namespace {

using namespace interface_test;

// For the three display modes dx is the width beyond 800 and dy the height beyond 600 of a 4:3
// screen: 1024 by 768 gives 224 and 168, 1280 by 960 gives 480 and 360.
TEST(InterfaceLayout, AnchorsFollowTheBackBufferWidth) {
  struct Case {
    uint32_t width;
    int dx, dy, rest;
  };
  // 1152 and 0 get the same anchors as 1280 but a rest offset of 0, so the two functions treat a
  // width outside the display modes differently.
  const Case cases[] = {{800, 0, 0, 0}, {1024, 224, 168, 168}, {1280, 480, 360, 360},
                        {1152, 480, 360, 0}, {0, 480, 360, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(AnchorOffsetsForWidth(c.width).dx, c.dx) << c.width;
    EXPECT_EQ(AnchorOffsetsForWidth(c.width).dy, c.dy) << c.width;
    EXPECT_EQ(PanelRestOffsetForWidth(c.width), c.rest) << c.width;
  }
  // Asserted rather than expected, because the next line reads entry 0.
  ASSERT_EQ(BackgroundEntriesForWidth(800).size(), 1u);
  EXPECT_STREQ(BackgroundEntriesForWidth(800)[0], "Background");
  EXPECT_EQ(BackgroundEntriesForWidth(1024).size(), 3u);
  // A width of 1600 still ends its list with the 1280 picture.
  EXPECT_STREQ(BackgroundEntriesForWidth(1600)[2], "Background1280");
}

// The widths follow 15 + 49 per button: 64 is one button, 162 is three (15 + 147) and 505 is ten
// (15 + 490). Ids 59 and 77 lie just outside the run 60 to 76 and give 0, as they have no submenu.
TEST(InterfaceLayout, SubmenuWidthsGrowWithTheirButtons) {
  const std::pair<int32_t, int> cases[] = {{60, 505}, {69, 505}, {65, 456}, {66, 260}, {67, 260}, {61, 211},
                                           {64, 211}, {71, 211}, {63, 162}, {74, 162}, {62, 113}, {68, 113},
                                           {72, 113}, {73, 113}, {70, 64},  {75, 64},  {76, 64},  {77, 0}, {59, 0}};
  for (const auto& [id, width] : cases) EXPECT_EQ(SubmenuWidth(id), width) << id;
}

// These totals agree with the widths above: categories 60 to 69 work out at 10, 4, 2, 3, 4, 9, 5,
// 5, 2 and 10 buttons, which makes 54, and submenus 70 to 76 make 14. A button added to one table
// must be matched in the other.
TEST(InterfaceLayout, TheMenusHoldEveryButton) {
  EXPECT_EQ(MenuButtons(kBuildMenu).size(), 10u);
  EXPECT_EQ(MenuButtons(kStatsMenu).size(), 7u);
  EXPECT_EQ(MenuButtons(kExitMenu).size(), 3u);
  size_t structures = 0, locks = 0, pages = 0;
  for (const BuildCategory& category : BuildCategories()) {
    structures += category.buttons.size();
    // A lockId of 0 means the structure has no lock picture, so 25 of the 54 can be locked.
    for (const StructureButton& button : category.buttons) locks += button.lockId != 0 ? 1 : 0;
  }
  for (const StatsSubmenu& submenu : StatsSubmenus()) pages += submenu.buttons.size();
  EXPECT_EQ(structures, 54u);
  EXPECT_EQ(locks, 25u);
  // Thirteen ship statistics pages and the deck popup.
  EXPECT_EQ(pages, 14u);
  // Pages are numbered from 0 to 12 across all the submenus; an id that opens no ship statistics
  // page gives -1.
  const std::pair<int32_t, int32_t> pageOf[] = {{201, 0}, {211, 1}, {214, 4}, {222, 6}, {232, 8},
                                                {243, 11}, {251, 12}, {261, -1}, {260, -1}, {100, -1}};
  for (const auto& [button, page] : pageOf) EXPECT_EQ(ShipStatsPageOf(button), page) << button;
}

// The generated art set carries every entry the interface asks for, with
// the frame counts its code relies on.
TEST(InterfaceArt, MenubarHoldsEveryEntry) {
  // Art sets are loaded by a path relative to the working folder, so the test moves to the folder
  // that holds data for as long as this object lives.
  testing_support::ScopedWorkingDirectory cwd(BuiltGameData().parent_path());
  CArtSet art;
  // Load answers 1 on success; without the set every lookup below would fail for the same reason,
  // so the test stops here.
  ASSERT_EQ(art.Load(kMenubarArtSet), 1);
  std::vector<std::string> names;
  for (const BarElement& row : BarElements()) names.push_back(row.entry);
  for (const char* alert : kAlertEntries) names.push_back(alert);
  // The same entry may be collected more than once across the widths; it is then just looked up
  // again.
  for (uint32_t width : {800u, 1024u, 1280u})
    for (const char* entry : BackgroundEntriesForWidth(width)) names.push_back(entry);
  for (int menu = kBuildMenu; menu <= kExitMenu; ++menu)
    for (const MenuButton& button : MenuButtons(menu)) names.push_back(button.entry);
  for (const BuildCategory& category : BuildCategories())
    for (const StructureButton& button : category.buttons) names.push_back(button.entry);
  for (const StatsSubmenu& submenu : StatsSubmenus())
    for (const PageButton& button : submenu.buttons) names.push_back(button.entry);
  names.push_back(kLockEntry);
  // Expected, not asserted, so that one run lists every missing entry by name.
  for (const std::string& name : names) EXPECT_NE(art.CreateSprite(name.c_str()), nullptr) << name;
  const std::pair<const char*, int> frames[] = {{"DeckAni", 10},         {"GameSpeedBitmaps", 3}, {"CashLedL", 2},
                                                {"MsgLedR", 2},          {kCategoryPanelEntry, 10},
                                                {kSubmenuPanelEntry, 7}, {"BuildGuestSuiteP", 3}};
  for (const auto& [name, count] : frames) {
    // The null check comes before FrameCount because CreateSprite answers null for an entry the
    // set lacks.
    CArtSprite* sprite = art.CreateSprite(name);
    ASSERT_NE(sprite, nullptr) << name;
    EXPECT_EQ(sprite->FrameCount(), count) << name;
  }
}

TEST(InterfaceArt, WindowsHoldTheirEntries) {
  testing_support::ScopedWorkingDirectory cwd(BuiltGameData().parent_path());
  const std::pair<const char*, std::vector<const char*>> sets[] = {
      {kTrashArtSet, {"Trash"}},
      {kYesNoArtSet, {"Background", "Yes", "No"}},
      {kBuildArtSet, {"Background", "BuildingPics"}},
  };
  for (const auto& [file, entries] : sets) {
    CArtSet art;
    ASSERT_EQ(art.Load(file), 1) << file;
    for (const char* entry : entries) EXPECT_NE(art.CreateSprite(entry), nullptr) << file << " " << entry;
  }
  // The set is loaded again here because the ones in the loop end with each pass.
  CArtSet build;
  ASSERT_EQ(build.Load(kBuildArtSet), 1);
  EXPECT_EQ(build.CreateSprite("BuildingPics")->FrameCount(), 55);
}

// ---------------------------------------------------------------- in a game

class MenuBarTest : public ::testing::TestWithParam<uint32_t> {};

// The height is three quarters of the width, so the three runs use 800 by 600, 1024 by 768 and
// 1280 by 960, and the panels are expected 0, 168 and 360 down.
TEST_P(MenuBarTest, PanelsRestAtTheAnchorOffset) {
  const uint32_t width = GetParam();
  InterfaceWorld game(width, width * 3 / 4);
  ASSERT_TRUE(game.Ready());
  CIngameInterface& face = game.Interface();
  const int dy = AnchorOffsetsForWidth(width).dy;
  EXPECT_EQ(face.GetOffsets().dx, AnchorOffsetsForWidth(width).dx);
  // The loop counts through the ids, so the panel ids from kBuildPanel to kSubmenuPanel must stay
  // consecutive.
  for (int32_t panel = bar_id::kBuildPanel; panel <= bar_id::kSubmenuPanel; ++panel) {
    EXPECT_EQ(face.Panel(panel).x, 0);
    EXPECT_EQ(face.Panel(panel).y, dy) << panel;
  }
  // At rest the category panel is hidden, while the build panel counts as shown even with its menu
  // shut.
  EXPECT_FALSE(face.Panel(bar_id::kCategoryPanel).shown);
  EXPECT_TRUE(face.Panel(bar_id::kBuildPanel).shown);
  // The bar's pictures carry the layout's positions; the sprite stands at the anchor.
  auto* deck = dynamic_cast<CUISprite*>(face.Elements()->FindElement(bar_id::kDeckPicture));
  ASSERT_NE(deck, nullptr);
  ASSERT_NE(deck->GetSprite(), nullptr);
  EXPECT_EQ(deck->GetSprite()->x, static_cast<float>(AnchorOffsetsForWidth(width).dx));
  EXPECT_EQ(deck->GetSprite()->y, static_cast<float>(dy));
  auto* lamp = dynamic_cast<CUISprite*>(face.Elements()->FindElement(bar_id::kCashLampL));
  ASSERT_NE(lamp, nullptr);
  // The lamp belongs to the left end of the bar: it moves down with dy but keeps x at 0, where the
  // deck picture above moves by dx as well.
  EXPECT_EQ(lamp->GetSprite()->x, 0.0f);
  EXPECT_EQ(lamp->GetSprite()->y, static_cast<float>(dy));
}

INSTANTIATE_TEST_SUITE_P(Widths, MenuBarTest, ::testing::Values(800u, 1024u, 1280u));

// Each test gets a new game at 800 by 600, where both anchor offsets are 0. A panel's position in
// these tests is therefore its bare travel from rest, such as -550 for the open build menu.
class MenuStates : public ::testing::Test {
 protected:
  MenuStates() : game_(800, 600) {}
  CIngameInterface& Face() { return game_.Interface(); }
  // A menu pressed and its panel fully up.
  void OpenMenu(int menu) {
    Face().PressMenuButton(menu);
    Settle(Face());
  }
  // A click on a menu's button and every panel at rest again.
  void Choose(int32_t id) {
    Click(Face(), id);
    // This frame is what takes the click and sets the panel moving. Without it Settle would find
    // nothing sliding and return before a single update.
    Face().Update(0.01f);
    Settle(Face());
  }
  InterfaceWorld game_;
};

TEST_F(MenuStates, BuildOpensAfterItsPanelIsUp) {
  ASSERT_TRUE(game_.Ready());
  CIngameInterface& face = Face();
  EXPECT_EQ(StateOf(face, 60), kUIStateInactive);
  face.PressMenuButton(kBuildMenu);
  EXPECT_TRUE(face.IsMenuOpening());
  face.Update(0.01f);
  // A frame of 0.01 s moves the panel 20 up, which is 2000 a second.
  EXPECT_EQ(face.Panel(bar_id::kBuildPanel).y, -20);
  EXPECT_EQ(StateOf(face, 60), kUIStateInactive) << "buttons wait for the panel";
  Settle(face);
  // At 20 a frame the panel would step from -540 to -560; it is stopped at -550 instead, after 28
  // frames, well inside Settle's limit of 200.
  EXPECT_EQ(face.Panel(bar_id::kBuildPanel).y, -550);
  EXPECT_EQ(face.GetOpenMenu(), kBuildMenu);
  for (const MenuButton& button : MenuButtons(kBuildMenu)) EXPECT_EQ(StateOf(face, button.id), kUIStateNormal);
  for (const MenuButton& button : MenuButtons(kStatsMenu)) EXPECT_EQ(StateOf(face, button.id), kUIStateInactive);
}

TEST_F(MenuStates, AnotherMenuClosesTheOpenOneFirst) {
  ASSERT_TRUE(game_.Ready());
  CIngameInterface& face = Face();
  OpenMenu(kBuildMenu);
  face.PressMenuButton(kStatsMenu);
  // Both flags hold at once: the new menu is already chosen and waits while the old panel goes
  // down.
  EXPECT_TRUE(face.IsMenuOpening());
  EXPECT_TRUE(face.IsMenuClosing());
  EXPECT_EQ(StateOf(face, 60), kUIStateInactive) << "the menu's buttons go at once";
  face.Update(0.1f);
  // 0.1 s at 2000 a second brings the build panel 200 down, from -550 to -350.
  EXPECT_EQ(face.Panel(bar_id::kBuildPanel).y, -350);
  EXPECT_EQ(face.Panel(bar_id::kStatsPanel).y, 0) << "one panel moves per frame";
  while (face.IsMenuClosing()) face.Update(0.1f);
  EXPECT_EQ(face.Panel(bar_id::kBuildPanel).y, 0);
  // The frame that brings the old panel home does not yet move the new one, so the loop above ends
  // with both at 0.
  EXPECT_EQ(face.Panel(bar_id::kStatsPanel).y, 0);
  Settle(face);
  EXPECT_EQ(face.Panel(bar_id::kStatsPanel).y, -402);
  EXPECT_EQ(StateOf(face, 70), kUIStateNormal);
  // The same menu again shuts it.
  face.PressMenuButton(kStatsMenu);
  // The menu counts as shut and its buttons go inactive at the press itself; the panel follows in
  // the frames after.
  EXPECT_EQ(face.GetOpenMenu(), kNoMenu);
  EXPECT_EQ(StateOf(face, 70), kUIStateInactive);
  Settle(face);
  EXPECT_EQ(face.Panel(bar_id::kStatsPanel).y, 0);
}

TEST_F(MenuStates, ClicksWaitWhileAPanelMoves) {
  ASSERT_TRUE(game_.Ready());
  CIngameInterface& face = Face();
  face.PressMenuButton(kExitMenu);
  // The click comes while the exit panel is still moving.
  Click(face, bar_id::kStats);
  face.Update(0.01f);
  EXPECT_EQ(face.GetOpenMenu(), kExitMenu);
  // The click is kept, not lost: the button stays selected through the frame and the exit menu
  // remains the chosen one.
  EXPECT_EQ(StateOf(face, bar_id::kStats), kUIStateSelected);
}

// The submenu panel slides right until it passes its width less 15, then
// stands at its width; its buttons show only then.
TEST(MenuPanels, CategoryPanelsStopAtTheirWidth) {
  const std::pair<int32_t, int> cases[] = {{60, 505}, {62, 113}, {68, 113}, {65, 456}};
  for (const auto& [category, width] : cases) {
    // A game for each category, so that every panel starts from rest with no other category open.
    InterfaceWorld game(800, 600);
    ASSERT_TRUE(game.Ready());
    CIngameInterface& face = game.Interface();
    face.PressMenuButton(kBuildMenu);
    Settle(face);
    Click(face, category);
    face.Update(0.01f);
    EXPECT_EQ(face.GetOpenSubmenu(), category);
    EXPECT_TRUE(face.Panel(bar_id::kCategoryPanel).shown);
    int last = 0;
    while (face.IsSubmenuOpening()) {
      // Read before each frame, so after the loop it holds the position from which the last step
      // was made.
      last = face.Panel(bar_id::kCategoryPanel).x;
      // Frames shorter than Settle's 10 ms give finer steps, so the stop is seen more closely.
      face.Update(0.004f);
    }
    // The opening goes on while x is no more than the width less 15: for category 60 the last
    // position before the jump to 505 is at most 490.
    EXPECT_LE(last, width - 15) << category;
    EXPECT_EQ(face.Panel(bar_id::kCategoryPanel).x, width) << category;
    const BuildCategory* buttons = FindBuildCategory(category);
    EXPECT_EQ(StateOf(face, buttons->buttons.front().id), kUIStateNormal);
  }
}

TEST_F(MenuStates, ACategoryClosesOnASecondClickOrGivesWayToAnother) {
  ASSERT_TRUE(game_.Ready());
  CIngameInterface& face = Face();
  OpenMenu(kBuildMenu);
  Choose(64);
  EXPECT_EQ(StateOf(face, 101), kUIStateNormal);
  // A bare click and one frame, not Choose, so that the change-over can be seen half-way: 63 is
  // already the open category while the panel of 64 is still closing.
  Click(face, 63);
  face.Update(0.01f);
  EXPECT_EQ(face.GetOpenSubmenu(), 63);
  EXPECT_TRUE(face.IsSubmenuClosing());
  EXPECT_EQ(StateOf(face, 101), kUIStateInactive);
  Settle(face);
  EXPECT_EQ(StateOf(face, 111), kUIStateNormal);
  Click(face, 63);
  face.Update(0.01f);
  EXPECT_EQ(face.GetOpenSubmenu(), kNoSubmenu);
  EXPECT_EQ(StateOf(face, 111), kUIStateInactive);
  Settle(face);
  // Closing brings the panel back to 0 and hides it again, as it was before the first category
  // opened.
  EXPECT_EQ(face.Panel(bar_id::kCategoryPanel).x, 0);
  EXPECT_FALSE(face.Panel(bar_id::kCategoryPanel).shown);
}

TEST_F(MenuStates, LeavingTheBuildMenuClosesItsCategory) {
  ASSERT_TRUE(game_.Ready());
  CIngameInterface& face = Face();
  OpenMenu(kBuildMenu);
  Choose(60);
  // No frame runs before the checks that follow: the press alone drops the category, starts its
  // panel closing and turns its buttons off.
  face.PressMenuButton(kExitMenu);
  EXPECT_EQ(face.GetOpenSubmenu(), kNoSubmenu);
  EXPECT_TRUE(face.IsSubmenuClosing());
  EXPECT_EQ(StateOf(face, 141), kUIStateInactive);
  // One Settle covers the whole chain here, from the category panel closing to the exit panel
  // coming up.
  Settle(face);
  EXPECT_EQ(face.Panel(bar_id::kExitPanel).y, -210);
  EXPECT_EQ(StateOf(face, bar_id::kSave), kUIStateNormal);
}

TEST_F(MenuStates, StatisticsSubmenusOpenAndShut) {
  ASSERT_TRUE(game_.Ready());
  CIngameInterface& face = Face();
  OpenMenu(kStatsMenu);
  Choose(74);
  // 162 is the width for submenu 74, three buttons at 49 plus 15.
  EXPECT_EQ(face.Panel(bar_id::kSubmenuPanel).x, 162);
  EXPECT_EQ(StateOf(face, 243), kUIStateNormal);
  Click(face, 74);
  face.Update(0.01f);
  EXPECT_EQ(face.GetOpenSubmenu(), kNoSubmenu);
  EXPECT_EQ(StateOf(face, 243), kUIStateInactive);
}

// Locks lie on the structures whose prerequisite stands nowhere on the ship,
// only while their category is open.
TEST_F(MenuStates, LocksCoverStructuresWithoutTheirPrerequisite) {
  ASSERT_TRUE(game_.Ready());
  CIngameInterface& face = Face();
  // An element that is missing, is no sprite element or has no picture counts as not shown, so the
  // lambda can be asked about any id.
  auto lockShown = [&face](int32_t id) {
    auto* lock = dynamic_cast<CUISprite*>(face.Elements()->FindElement(id));
    return lock != nullptr && lock->GetSprite() != nullptr && lock->GetSprite()->visible;
  };
  for (const BuildCategory& category : BuildCategories())
    for (const StructureButton& button : category.buttons)
      if (button.lockId != 0) {
        EXPECT_FALSE(lockShown(button.lockId)) << button.lockId;
      }
  // Two room types ask for a disco; none stands on the ship.
  GetStructureTypeForButton(141)->Prerequisite = "Disco";
  // This changes the shared catalogue entry itself. InterfaceWorld frees the catalogue when it is
  // made and when it ends, so the change does not reach the next test.
  GetStructureTypeForButton(142)->Prerequisite = "Disco";
  OpenMenu(kBuildMenu);
  Choose(60);
  // One more frame with the category open and at rest before the locks are read.
  face.Update(0.01f);
  EXPECT_TRUE(lockShown(306));
  EXPECT_TRUE(lockShown(305));
  // The demi suite asks for a single suite, which is not on the ship either.
  EXPECT_TRUE(lockShown(304));
  const BuildCategory* rooms = FindBuildCategory(60);
  for (const StructureButton& button : rooms->buttons) {
    if (button.lockId == 0) continue;
    const CCommonStructureAttributes* type = GetStructureTypeForButton(button.id);
    const bool needs = type != nullptr && !type->Prerequisite.empty();
    // Nothing that could serve as a prerequisite stands on the new ship, so a lock is due exactly
    // where the type names one. A button without a type needs no lock.
    EXPECT_EQ(lockShown(button.lockId), needs) << button.id;
  }
  // Pressing the open menu again shuts it, and the locks must be gone without a frame in between.
  face.PressMenuButton(kBuildMenu);
  for (const StructureButton& button : rooms->buttons)
    if (button.lockId != 0) {
      EXPECT_FALSE(lockShown(button.lockId));
    }
}

}  // namespace
