#pragma once
// The menu bar's layout as data: the screen anchoring, the bar's elements,
// the menus with their buttons, the build categories with their structure
// buttons and locks, the statistics submenus with their pages and the sliding
// panels. The interface builds itself from these tables and the content
// generator draws the art set from the same ones, so an entry name cannot
// differ between the two.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

inline constexpr const char* kMenubarArtSet = "Data/UI/MENUBAR_2D/Menubar.bin";

// The layout is drawn for 800 x 600.
inline constexpr int kLayoutWidth = 800;
inline constexpr int kLayoutHeight = 600;

struct AnchorOffsets {
  int dx = 0;  // added to right-anchored elements
  int dy = 0;  // added to every element
};
// 0/0 for an 800-pixel-wide back buffer, 224/168 for 1024, 480/360 for any other.
AnchorOffsets AnchorOffsetsForWidth(uint32_t width);
// The panels' rest offset: 168 for 1024, 360 for 1280, 0 for any other width.
int PanelRestOffsetForWidth(uint32_t width);

// The interface sounds, by what they are used for.
inline constexpr const char* kIngameRolloverSound = "data/sounds/ui/ingame_rollover.wav";
inline constexpr const char* kDownClickSound = "data/sounds/ui/downclick.wav";
inline constexpr const char* kAltRolloverSound = "data/sounds/ui/alt_rollover.wav";
inline constexpr const char* kPopupMenuASound = "data/sounds/ui/popup_menu_a.wav";
inline constexpr const char* kPopupMenuBSound = "data/sounds/ui/popup_menu_b.wav";
inline constexpr const char* kPopupMenuCSound = "data/sounds/ui/popup_menu_c.wav";
inline constexpr const char* kNavigateShipSound = "data/sounds/ui/navigate_ship.wav";

enum class BarKind : uint8_t { kSprite, kHiddenSprite, kButton, kAniButton, kBackground };

// One row of the bar's layout, in drawing order.
struct BarElement {
  int32_t id;
  BarKind kind;
  const char* entry;  // the art-set entry (the normal look of an animated button)
  bool rightAnchored;
  const char* tooltip;     // null: none
  const char* clickSound;  // null: none
};
const std::vector<BarElement>& BarElements();
// The three looks of the emergency button.
inline constexpr std::array<const char*, 3> kAlertEntries = {"Alert_Normal", "Alert_Hot", "Alert_Down"};
// The bar pictures that element 0 is made of for a back-buffer width.
std::vector<const char*> BackgroundEntriesForWidth(uint32_t width);

// Ids of the bar's elements.
namespace bar_id {
inline constexpr int32_t kBuild = 1, kStats = 2, kExit = 3;
inline constexpr int32_t kRotateUp = 4, kRotateDown = 5, kRotateLeft = 6, kRotateRight = 7;
inline constexpr int32_t kDeckUp = 8, kDeckDown = 9, kDeckStats = 10, kZoomIn = 11, kZoomOut = 12;
inline constexpr int32_t kGameSpeed = 13, kGameSpeedPicture = 14, kSway = 15, kGlobe = 16, kEmergency = 17;
inline constexpr int32_t kPauseCaption = 18, kPauseHint = 19;
inline constexpr int32_t kBuildPanel = 20, kStatsPanel = 21, kExitPanel = 22;
inline constexpr int32_t kCategoryPanel = 23, kSubmenuPanel = 24, kSavedCaption = 25;
inline constexpr int32_t kTicker = 30, kCash = 31, kDay = 32, kDistance = 33, kDeckAndGuests = 34;
inline constexpr int32_t kDeckPicture = 35, kGoals = 36;
inline constexpr int32_t kCashLampL = 50, kCashLampR = 51, kTimeLampL = 52, kTimeLampR = 53;
inline constexpr int32_t kMessageLampL = 54, kMessageLampR = 55;
inline constexpr int32_t kSave = 80, kPause = 81, kQuit = 82;
}  // namespace bar_id

// ---- menus

struct MenuButton {
  int32_t id;
  const char* entry;
  const char* tooltip;
};
inline constexpr int kBuildMenu = 0, kStatsMenu = 1, kExitMenu = 2, kNoMenu = -1;
// The buttons of the build (0), statistics (1) and exit (2) menus in creation order.
const std::vector<MenuButton>& MenuButtons(int menu);
inline constexpr const char* kCareerSaveTooltip = "Career game will save without entering a save game name";

struct StructureButton {
  int32_t id;  // the build button id
  const char* entry;
  int32_t lockId;  // 0: no lock
};
struct BuildCategory {
  int32_t id;  // 60-69
  std::vector<StructureButton> buttons;
};
// In creation order: Bars, Bathrooms, Decorative Objects, Services, ...
const std::vector<BuildCategory>& BuildCategories();
const BuildCategory* FindBuildCategory(int32_t id);
inline constexpr const char* kLockEntry = "Lock";
inline constexpr int kLockOffsetX = 9;
inline constexpr int kLockOffsetY = 7;

struct PageButton {
  int32_t id;
  const char* entry;
  const char* tooltip;
  int32_t page;  // ship statistics page; -1 the deck popup
};
struct StatsSubmenu {
  int32_t id;  // 70-76
  std::vector<PageButton> buttons;
};
const std::vector<StatsSubmenu>& StatsSubmenus();
const StatsSubmenu* FindStatsSubmenu(int32_t id);
inline constexpr int32_t kDeckPopupPage = -1;
inline constexpr int32_t kDeckStatsPageButton = 261;
// The ship statistics page of a page button; -1 for any other id.
int32_t ShipStatsPageOf(int32_t pageButton);

// The open panel width of a category or submenu: 64 + 49 x (buttons - 1); 0 for an unknown id.
int SubmenuWidth(int32_t id);
inline constexpr int kNoSubmenu = 999;
inline constexpr int32_t kNoHoveredButton = 999;

struct MenuPanel {
  int32_t spriteId;
  const char* entry;
  int openOffset;  // y of the open panel: rest offset + this
  const char* openSound;
  const char* shutSound;
};
// The panels of the build, statistics and exit menus.
const MenuPanel& MenuPanelOf(int menu);
inline constexpr const char* kCategoryPanelEntry = "BuildBuildingSlider";
inline constexpr const char* kSubmenuPanelEntry = "StatsStatsSlider";
inline constexpr int kCategoryPanelFrames = 10;
inline constexpr int kSubmenuPanelFrames = 7;

// What the art set draws: the 800 x 600 positions of the pictures that the
// interface places by their art offset.
struct ArtRect {
  int x, y, width, height;
};
ArtRect MenuButtonRect(int32_t id);         // a menu or category button
ArtRect StructureButtonRect(int32_t id);    // a structure or page button
int CategoryRowY(int32_t categoryOrSubmenu);  // the row of a submenu's buttons
inline constexpr int kMenuPanelWidth = 46;
inline constexpr int kMenuPanelArtY = 565;
inline constexpr int kStructureButtonPitch = 49;
