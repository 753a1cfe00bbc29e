/*
 * Supplies the tables of the in-game bar and the arithmetic that places its buttons on the 800 x
 * 600 layout. The tables returned by reference are function-local statics, built on first use and
 * never changed, so references and pointers into them stay valid while the program runs. Ids tie
 * them together: the id of a build or statistics menu button is also the id of its category or
 * submenu, and CategoryRowY turns it into the row that both share. Widths and rectangles follow
 * from the number and order of the buttons in a list.
 */
#include "screens/ingame/InterfaceLayout.h"

namespace {

// Pixels of the 800 x 600 layout. The menu column ends at x = 5 + 36 = 41, six short of the
// structure buttons at 47. Each row pitch has to exceed the button height, or neighbours overlap:
// 43 and 42 against 36, and 46 against the 40 of the exit buttons.
constexpr int kMenuButtonX = 5;
constexpr int kMenuButtonWidth = 36;
constexpr int kBuildRowTop = 20;
constexpr int kBuildRowPitch = 43;
constexpr int kStatsRowTop = 170;
constexpr int kStatsRowPitch = 42;
constexpr int kExitRowTop = 362;
constexpr int kExitRowPitch = 46;
constexpr int kStructureButtonX = 47;
// Has to stay below kStructureButtonPitch: 49 - 44 leaves 5 pixels between neighbours.
constexpr int kStructureButtonWidth = 44;

bool InRange(int32_t id, int32_t low, int32_t high) { return id >= low && id <= high; }

}  // namespace

// The offsets are the growth over the 800 x 600 layout: 1024 - 800 = 224 with 168 for a height of
// 768, and 1280 - 800 = 480 with 360 for a height of 960. Only the width is tested; the height is
// taken to go with it.
AnchorOffsets AnchorOffsetsForWidth(uint32_t width) {
  if (width == 800) return {0, 0};
  if (width == 1024) return {224, 168};
  return {480, 360};
}

// At 800, 1024 and 1280 these are the dy values of AnchorOffsetsForWidth, so the two have to be
// changed together.
int PanelRestOffsetForWidth(uint32_t width) {
  if (width == 1024) return 168;
  if (width == 1280) return 360;
  return 0;
}

const std::vector<BarElement>& BarElements() {
  using K = BarKind;
  // Row order is drawing order, not id order. The panels come before the background so that the
  // bar picture covers them where they overlap, and the buttons come after it to lie on top.
  static const std::vector<BarElement> elements = {
      {23, K::kHiddenSprite, kCategoryPanelEntry, false, nullptr, nullptr},
      {24, K::kHiddenSprite, kSubmenuPanelEntry, false, nullptr, nullptr},
      {20, K::kSprite, "BuildSlider", false, nullptr, nullptr},
      {21, K::kSprite, "StatsSlider", false, nullptr, nullptr},
      {22, K::kSprite, "ExitSlider", false, nullptr, nullptr},
      {0, K::kBackground, "Background", false, nullptr, nullptr},
      {1, K::kButton, "Build", false, "Build", nullptr},
      {2, K::kButton, "Stats", false, "Stats", nullptr},
      {3, K::kButton, "Exit", false, "Exit", nullptr},
      {16, K::kButton, "GlobeButton", true, "Navigation Map", kNavigateShipSound},
      {17, K::kAniButton, "Alert_Normal", true, "Emergency!", kDownClickSound},
      {15, K::kButton, "SwayButton", true, "Boat Sway Toggle", kDownClickSound},
      {4, K::kButton, "RotateUp", true, "Rotate Up", kPopupMenuCSound},
      {5, K::kButton, "RotateDown", true, "Rotate Down", kPopupMenuCSound},
      {6, K::kButton, "RotateLeft", true, "Rotate Left", kPopupMenuCSound},
      {7, K::kButton, "RotateRight", true, "Rotate Right", kPopupMenuCSound},
      {8, K::kButton, "DeckUp", true, "Deck Up", kPopupMenuASound},
      {9, K::kButton, "DeckDown", true, "Deck Down", kPopupMenuASound},
      {10, K::kButton, "DeckStats", true, "Deck Stats", kDownClickSound},
      {11, K::kButton, "ZoomIn", true, "Zoom In", kPopupMenuBSound},
      {12, K::kButton, "ZoomOut", true, "Zoom Out", kPopupMenuBSound},
      {35, K::kSprite, "DeckAni", true, nullptr, nullptr},
      {50, K::kSprite, "CashLedL", false, nullptr, nullptr},
      {51, K::kSprite, "CashLedR", false, nullptr, nullptr},
      {52, K::kSprite, "TimeLedL", false, nullptr, nullptr},
      {53, K::kSprite, "TimeLedR", false, nullptr, nullptr},
      {54, K::kSprite, "MsgLedL", false, nullptr, nullptr},
      {55, K::kSprite, "MsgLedR", false, nullptr, nullptr},
      {13, K::kButton, "GameSpeedButton", true, "Change Game Speed", kDownClickSound},
      {14, K::kSprite, "GameSpeedBitmaps", true, nullptr, nullptr},
  };
  return elements;
}

// Every width but 800 and 1024 takes the 1280 set, the same fallback as in AnchorOffsetsForWidth,
// so pictures and offsets match. The vector is new on each call, but its pointers are to string
// literals and outlive it.
std::vector<const char*> BackgroundEntriesForWidth(uint32_t width) {
  if (width == 800) return {"Background"};
  if (width == 1024) return {"Background1024A", "Background1024B", "Background1024"};
  return {"Background1280A", "Background1280B", "Background1280"};
}

const std::vector<MenuButton>& MenuButtons(int menu) {
  // List order does not set the place on screen; the id does, through CategoryRowY. Bars (64) is
  // created first yet stands in the fifth row at 20 + 43 x 4 = 192, while Guest Rooms (60) has the
  // top row at 20.
  static const std::vector<MenuButton> build = {
      {64, "BuildBarButton", "Bars"},
      {63, "BuildBathButton", "Bathrooms"},
      {61, "BuildEmpButton", "Services"},
      {67, "BuildExEntButton", "Exterior Entertainment"},
      {60, "BuildGuestButton", "Guest Rooms"},
      {66, "BuildInEntButton", "Interior Entertainment"},
      {65, "BuildFoodButton", "Restaurants"},
      {68, "BuildRetButton", "Retail Shops"},
      {62, "BuildServButton", "Employee Buildings"},
      {69, "BuildDecorButton", "Decorative Objects"},
  };
  static const std::vector<MenuButton> stats = {
      {70, "StatsShipButton", "Ship Stats"},         {71, "StatsGuestButton", "Guest Stats"},
      {72, "StatsStaffButton", "Staff Stats"},       {73, "StatsBuildingButton", "Building Stats"},
      {74, "StatsFinanceButton", "Finance Stats"},   {75, "StatsCourseButton", "Course Stats"},
      {76, "StatsDeckButton", "Deck Stats"},
  };
  static const std::vector<MenuButton> exit = {
      {80, "ExitSave", "Save"},
      {81, "ExitPause", "Pause"},
      {82, "ExitExit", "Exit"},
  };
  if (menu == kBuildMenu) return build;
  if (menu == kStatsMenu) return stats;
  // Any value but 0 and 1 ends here, kNoMenu included, so a caller has to check for a closed menu
  // itself.
  return exit;
}

const std::vector<BuildCategory>& BuildCategories() {
  // The order inside a category counts: StructureButtonRect places a button by its index and
  // SubmenuWidth counts the entries, so an inserted button moves the later ones by 49 pixels and
  // widens the panel as much. Button ids must be unique across categories and submenus, since a
  // search by id stops at the first match.
  static const std::vector<BuildCategory> categories = {
      {64, {{103, "BuildBarKara", 341}, {102, "BuildBarPiano", 342}, {104, "BuildBarPub", 0}, {101, "BuildBarDisco", 343}}},
      {63, {{111, "BuildBathFull", 332}, {112, "BuildBathDouble", 331}, {113, "BuildBathPrime", 0}}},
      {69,
       {{191, "BuildDecorFounA", 0}, {192, "BuildDecorFounB", 0}, {193, "BuildDecorStatue", 0},
        {194, "BuildDecorBench", 0}, {195, "BuildDecorLightA", 0}, {196, "BuildDecorLightB", 0},
        {197, "BuildDecorChairA", 0}, {198, "BuildDecorChairB", 0}, {199, "BuildDecorPlantA", 0},
        {200, "BuildDecorPlantB", 0}}},
      {61, {{122, "BuildEmpMaid", 0}, {123, "BuildEmpMain", 312}, {124, "BuildEmpJan", 311}, {121, "BuildEmpInfirm", 0}}},
      {67,
       {{133, "BuildExEntClimb", 372}, {131, "BuildExEntPool", 373}, {132, "BuildExEntTub", 0},
        {134, "BuildExEntBasket", 0}, {135, "BuildExEntShuffle", 371}}},
      {60,
       {{141, "BuildGuestSuiteP", 306}, {142, "BuildGuestSuiteI", 305}, {143, "BuildGuestDemiP", 304},
        {144, "BuildGuestDemiI", 303}, {147, "BuildGuestSSP", 302}, {148, "BuildGuestSSI", 301},
        {145, "BuildGuestTwinP", 0}, {146, "BuildGuestTwinI", 0}, {149, "BuildGuestSingleP", 0},
        {150, "BuildGuestSingleI", 0}}},
      {66,
       {{155, "BuildInEntArcade", 361}, {154, "BuildInEntChild", 0}, {151, "BuildInEntComedy", 0},
        {153, "BuildInEntSpa", 0}, {152, "BuildInEntMassage", 362}}},
      {65,
       {{169, "BuildFoodCafe", 0}, {168, "BuildFoodJuice", 0}, {161, "BuildFoodBuffet", 356},
        {167, "BuildFoodDeli", 0}, {165, "BuildFoodFastA", 352}, {164, "BuildFoodFastB", 353},
        {162, "BuildFoodFormal", 355}, {166, "BuildFoodPizza", 351}, {163, "BuildFoodSushi", 354}}},
      {68, {{171, "BuildRetCloth", 0}, {172, "BuildRetPhoto", 0}}},
      {62, {{181, "BuildServLounge", 321}, {182, "BuildServQuart", 0}}},
  };
  return categories;
}

// Null for an id not in the table, such as a statistics id or kNoSubmenu. The pointer leads into
// the static table, so the caller must not free it.
const BuildCategory* FindBuildCategory(int32_t id) {
  for (const BuildCategory& category : BuildCategories()) {
    if (category.id == id) return &category;
  }
  return nullptr;
}

const std::vector<StatsSubmenu>& StatsSubmenus() {
  static const std::vector<StatsSubmenu> submenus = {
      {70, {{201, "StatsShipShip", "Ship Summary", 0}}},
      {71,
       {{211, "StatsGuestList", "Guest List", 1}, {212, "StatsGuestNeed", "Guest Needs", 2},
        {213, "StatsGuestPers", "Guest Personality", 3}, {214, "StatsGuestCom", "Guest Complaints", 4}}},
      {72, {{221, "StatsStaffList", "Staff List", 5}, {222, "StatsStaffSum", "Staff Payroll", 6}}},
      {73, {{231, "StatsBuildingSum", "Building Summary", 7}, {232, "StatsBuildingList", "Building List", 8}}},
      {74,
       {{241, "StatsFinanceSum", "Finance Summary", 9}, {242, "StatsFinanceInc", "Income and Expense", 10},
        {243, "StatsFinanceCash", "Cash and Networth", 11}}},
      {75, {{251, "StatsCourseCourse", "Course Summary", 12}}},
      {76, {{261, "StatsDeckDeck", "Deck Stats", kDeckPopupPage}}},
  };
  return submenus;
}

const StatsSubmenu* FindStatsSubmenu(int32_t id) {
  for (const StatsSubmenu& submenu : StatsSubmenus()) {
    if (submenu.id == id) return &submenu;
  }
  return nullptr;
}

int32_t ShipStatsPageOf(int32_t pageButton) {
  for (const StatsSubmenu& submenu : StatsSubmenus()) {
    for (const PageButton& button : submenu.buttons) {
      if (button.id == pageButton) return button.page;
    }
  }
  // Button 261 gives -1 as well, as its page is kDeckPopupPage. To tell the deck popup from an
  // unknown id, compare the id with kDeckStatsPageButton.
  return -1;
}

int SubmenuWidth(int32_t id) {
  size_t buttons = 0;
  // Category ids (60-69) and submenu ids (70-76) do not overlap, so at most one lookup succeeds
  // and the second cannot overwrite the count of the first.
  if (const BuildCategory* category = FindBuildCategory(id)) buttons = category->buttons.size();
  if (const StatsSubmenu* submenu = FindStatsSubmenu(id)) buttons = submenu->buttons.size();
  // Bars with its four buttons gives 64 + 49 x 3 = 211, a single button 64. No buttons is a case
  // of its own because the formula would yield 64 - 49 = 15.
  return buttons == 0 ? 0 : 64 + 49 * (static_cast<int>(buttons) - 1);
}

const MenuPanel& MenuPanelOf(int menu) {
  // The rows must stay in the order build, statistics, exit that the index below relies on. With
  // the rest offset of width 1024 the build panel opens at y = 168 - 550 = -382.
  static const MenuPanel panels[3] = {
      {bar_id::kBuildPanel, "BuildSlider", -550, "data/sounds/ui/menu_popup_long.wav",
       "data/sounds/ui/menu_popup_long_r.wav"},
      {bar_id::kStatsPanel, "StatsSlider", -402, "data/sounds/ui/menu_popup_medium.wav",
       "data/sounds/ui/menu_popup_medium_r.wav"},
      {bar_id::kExitPanel, "ExitSlider", -210, "data/sounds/ui/menu_popup_short.wav",
       "data/sounds/ui/menu_popup_short_r.wav"},
  };
  // Any other value, kNoMenu included, selects the build panel, which keeps the index within 0 to
  // 2.
  return panels[menu == kStatsMenu ? 1 : menu == kExitMenu ? 2 : 0];
}

// Ids 64, 71 and 82 give 20 + 43 x 4 = 192, 170 + 42 = 212 and 362 + 46 x 2 = 454. An id outside
// 60-76 goes through the exit formula unchecked, so only 80 to 82 make sense there.
int CategoryRowY(int32_t id) {
  if (InRange(id, 60, 69)) return kBuildRowTop + kBuildRowPitch * (id - 60);
  if (InRange(id, 70, 76)) return kStatsRowTop + kStatsRowPitch * (id - 70);
  return kExitRowTop + kExitRowPitch * (id - 80);
}

ArtRect MenuButtonRect(int32_t id) {
  const int height = InRange(id, 80, 82) ? 40 : 36;
  return {kMenuButtonX, CategoryRowY(id), kMenuButtonWidth, height};
}

// The index in the list sets x and the owning category or submenu sets y. Button 104 is third in
// category 64, so it gets x = 47 + 49 x 2 = 145 and y = 192.
ArtRect StructureButtonRect(int32_t id) {
  for (const BuildCategory& category : BuildCategories()) {
    for (size_t k = 0; k < category.buttons.size(); ++k) {
      if (category.buttons[k].id == id)
        return {kStructureButtonX + kStructureButtonPitch * static_cast<int>(k), CategoryRowY(category.id),
                kStructureButtonWidth, 36};
    }
  }
  for (const StatsSubmenu& submenu : StatsSubmenus()) {
    for (size_t k = 0; k < submenu.buttons.size(); ++k) {
      if (submenu.buttons[k].id == id)
        return {kStructureButtonX + kStructureButtonPitch * static_cast<int>(k), CategoryRowY(submenu.id),
                kStructureButtonWidth, 36};
    }
  }
  return {0, 0, 0, 0};
}
