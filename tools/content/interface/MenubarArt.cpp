#include "tools/content/interface/MenubarArt.h"

#include <string>
#include <string_view>
#include <utility>

#include "screens/ingame/InterfaceLayout.h"
#include "tools/content/interface/ArtPictures.h"

namespace {

constexpr int kBarTop = 510;
constexpr int kBarHeight = 90;
constexpr int kBarSplit = 500;  // left of it the bar keeps its place, right of it it follows the right anchor

struct Place {
  const char* entry;
  int x, y, width, height;
  const char* caption;
};

// The bar's own buttons, as they stand on an 800-pixel-wide bar.
constexpr Place kBarButtons[] = {
    {"Build", 10, 516, 80, 24, "BUILD"},
    {"Stats", 10, 543, 80, 24, "STATS"},
    {"Exit", 10, 570, 80, 24, "EXIT"},
    {"GlobeButton", 505, 515, 40, 40, "MAP"},
    {"SwayButton", 593, 522, 24, 24, "~"},
    {"RotateUp", 642, 515, 18, 16, "^"},
    {"RotateDown", 642, 541, 18, 16, "v"},
    {"RotateLeft", 622, 528, 18, 16, "<"},
    {"RotateRight", 662, 528, 18, 16, ">"},
    {"ZoomIn", 686, 515, 22, 20, "+"},
    {"ZoomOut", 686, 540, 22, 20, "-"},
    {"DeckUp", 712, 515, 22, 20, "UP"},
    {"DeckDown", 712, 540, 22, 20, "DN"},
    {"DeckStats", 738, 515, 56, 45, "DECK\nSTATS"},
    {"GameSpeedButton", 742, 566, 52, 28, ""},
};

// Lamp pairs beside the ticker, the cash readout and the day and distance readouts.
constexpr Place kLamps[] = {
    {"CashLedL", 164, 575, 8, 8, ""}, {"CashLedR", 320, 575, 8, 8, ""}, {"TimeLedL", 343, 575, 8, 8, ""},
    {"TimeLedR", 499, 575, 8, 8, ""}, {"MsgLedL", 151, 539, 8, 8, ""},  {"MsgLedR", 499, 539, 8, 8, ""},
};

void Well(CCaptionCanvas& canvas, int left, int top, int right, int bottom) {
  canvas.FillRect(left - 1, top - 1, right + 1, bottom + 1, kSteel);
  canvas.FillRect(left, top, right, bottom, kDeepNavy);
}

// The whole bar for a back buffer `extra` pixels wider than 800: the right
// part moves right by extra and a plain strip fills the gap.
CCaptionCanvas PaintBar(int extra) {
  CCaptionCanvas bar(kLayoutWidth + extra, kBarHeight, kNavy);
  bar.FillRect(0, 0, kLayoutWidth + extra - 1, 2, kBrass);
  Well(bar, 160, 530 - kBarTop, 497, 555 - kBarTop);
  Well(bar, 173, 567 - kBarTop, 318, 590 - kBarTop);
  Well(bar, 353, 567 - kBarTop, 422, 590 - kBarTop);
  Well(bar, 424, 567 - kBarTop, 496, 590 - kBarTop);
  const int r = extra;
  Well(bar, r + 533, 570 - kBarTop, r + 597, 591 - kBarTop);
  Well(bar, r + 628, 570 - kBarTop, r + 671, 591 - kBarTop);
  bar.DrawCentred("Guests", kCaptionFace, 10, false, kCream, r + 597, 572 - kBarTop, r + 628, 590 - kBarTop);
  bar.DrawCentred("SOLVANTIS", kCaptionFace, 9, true, kBrass, 160, 514 - kBarTop, 497, 528 - kBarTop);
  return bar;
}

void AddBackgrounds(std::vector<ArtSetWriterEntry>& entries) {
  entries.push_back(Entry("Background", {PlacedFrame(PaintBar(0), 0, kBarTop)}));
  const struct {
    const char* suffix;
    int extra;
  } widths[] = {{"1024", 224}, {"1280", 480}};
  for (const auto& width : widths) {
    const CCaptionCanvas bar = PaintBar(width.extra);
    const std::string base = std::string("Background") + width.suffix;
    entries.push_back(Entry(base + "A", {PlacedFrame(Slice(bar, 0, kBarSplit), 0, kBarTop)}));
    entries.push_back(
        Entry(base + "B", {PlacedFrame(Slice(bar, kBarSplit, kBarSplit + width.extra), kBarSplit, kBarTop)}));
    entries.push_back(Entry(base, {PlacedFrame(Slice(bar, kBarSplit + width.extra, kLayoutWidth + width.extra),
                                               kBarSplit + width.extra, kBarTop)}));
  }
}

// A menu's column: as tall as its buttons need, drawn as it stands when shut.
void AddMenuPanels(std::vector<ArtSetWriterEntry>& entries) {
  const int heights[3] = {440, 300, 148};
  for (int menu = kBuildMenu; menu <= kExitMenu; ++menu) {
    CCaptionCanvas panel(kMenuPanelWidth, heights[menu], kDeepNavy);
    panel.Frame(2, kBrass);
    entries.push_back(Entry(MenuPanelOf(menu).entry, {PlacedFrame(panel, 0, kMenuPanelArtY)}));
  }
}

// One frame per category or submenu: a strip that ends at the menu column
// while shut and reaches its full width once slid out.
ArtSetWriterEntry SubmenuPanel(const char* name, int32_t first, int count) {
  std::vector<ArtSetWriterFrame> frames;
  for (int i = 0; i < count; ++i) {
    const int width = SubmenuWidth(first + i);
    CCaptionCanvas strip(width, 42, kDeepNavy);
    strip.Frame(2, kBrass);
    frames.push_back(PlacedFrame(strip, kMenuPanelWidth - width, CategoryRowY(first + i) - 3));
  }
  return Entry(name, std::move(frames));
}

// The build categories' plates are narrow: their captions are short words,
// the tooltips keep the full names.
constexpr std::pair<const char*, const char*> kCategoryCaptions[] = {
    {"BuildBarButton", "Bars"},         {"BuildBathButton", "Bath-\nrooms"}, {"BuildEmpButton", "Ser-\nvices"},
    {"BuildExEntButton", "Out-\ndoor"}, {"BuildGuestButton", "Guest\nrooms"}, {"BuildInEntButton", "In-\ndoor"},
    {"BuildFoodButton", "Food"},        {"BuildRetButton", "Shops"},         {"BuildServButton", "Crew"},
    {"BuildDecorButton", "Decor"},
};

std::string ShortCaption(const char* tooltip) {
  std::string text = tooltip;
  const size_t blank = text.find(' ');
  if (blank != std::string::npos) text = text.substr(0, blank) + "\n" + text.substr(blank + 1);
  return text;
}

std::string MenuCaption(const MenuButton& button) {
  for (const auto& [entry, caption] : kCategoryCaptions) {
    if (std::string_view(entry) == button.entry) return caption;
  }
  return ShortCaption(button.tooltip);
}

void AddMenuButtons(std::vector<ArtSetWriterEntry>& entries) {
  for (int menu = kBuildMenu; menu <= kExitMenu; ++menu) {
    for (const MenuButton& button : MenuButtons(menu)) {
      const ArtRect r = MenuButtonRect(button.id);
      entries.push_back(ButtonEntry(button.entry, r.x, r.y, r.width, r.height, MenuCaption(button), 7));
    }
  }
}

// A structure button's caption: its entry name without "Build" and its category's word.
std::string StructureCaption(const std::string& entry) {
  static const char* kPrefixes[] = {"BuildGuest", "BuildFood", "BuildInEnt", "BuildExEnt", "BuildDecor",
                                    "BuildBath", "BuildBar", "BuildEmp", "BuildRet", "BuildServ"};
  for (const char* prefix : kPrefixes) {
    const std::string p = prefix;
    if (entry.rfind(p, 0) == 0) return entry.substr(p.size());
  }
  return entry;
}

void AddSubmenuButtons(std::vector<ArtSetWriterEntry>& entries) {
  for (const BuildCategory& category : BuildCategories()) {
    for (const StructureButton& button : category.buttons) {
      const ArtRect r = StructureButtonRect(button.id);
      entries.push_back(ButtonEntry(button.entry, r.x, r.y, r.width, r.height, StructureCaption(button.entry), 8));
    }
  }
  for (const StatsSubmenu& submenu : StatsSubmenus()) {
    for (const PageButton& button : submenu.buttons) {
      const ArtRect r = StructureButtonRect(button.id);
      entries.push_back(ButtonEntry(button.entry, r.x, r.y, r.width, r.height, ShortCaption(button.tooltip), 7));
    }
  }
}

// A padlock: shackle and body, placed by the interface over a structure button.
ArtSetWriterEntry LockEntry() {
  CCaptionCanvas lock(24, 24, kClear);
  lock.FillRect(6, 2, 17, 4, kBrass);
  lock.FillRect(6, 2, 8, 11, kBrass);
  lock.FillRect(15, 2, 17, 11, kBrass);
  lock.FillRect(3, 10, 20, 22, kBrass);
  lock.FillRect(11, 14, 12, 19, kDeepNavy);
  return Entry(kLockEntry, {PlacedFrame(lock, 0, 0)});
}

void AddBarPictures(std::vector<ArtSetWriterEntry>& entries) {
  for (const Place& p : kBarButtons) entries.push_back(ButtonEntry(p.entry, p.x, p.y, p.width, p.height, p.caption, 8));
  // The emergency button blinks in each of its looks.
  const CanvasColour looks[3] = {kRed, kAmber, CanvasColour{140, 20, 20, 255}};
  for (size_t look = 0; look < kAlertEntries.size(); ++look) {
    const CCaptionCanvas on = LabelPlate(40, 40, "!", looks[look], kCream, 24);
    const CCaptionCanvas off = LabelPlate(40, 40, "!", kDeepNavy, looks[look], 24);
    entries.push_back(Entry(kAlertEntries[look], {PlacedFrame(on, 548, 515, 250.0f), PlacedFrame(off, 548, 515, 250.0f)}));
  }
  for (const Place& p : kLamps) {
    CCaptionCanvas off(p.width, p.height, CanvasColour{40, 20, 10, 255});
    CCaptionCanvas on(p.width, p.height, kAmber);
    entries.push_back(Entry(p.entry, {PlacedFrame(off, p.x, p.y), PlacedFrame(on, p.x, p.y)}));
  }
  std::vector<ArtSetWriterFrame> speeds;
  for (const char* speed : {"1x", "2x", "4x"}) speeds.push_back(PlacedFrame(LabelPlate(40, 20, speed, kDeepNavy, kAmber, 12), 748, 570));
  entries.push_back(Entry("GameSpeedBitmaps", std::move(speeds)));
  // Ten stacked slats, the lit one the deck in view (frame 9 the top deck).
  std::vector<ArtSetWriterFrame> decks;
  for (int lit = 0; lit < 10; ++lit) {
    CCaptionCanvas stack(26, 21, kDeepNavy);
    for (int slat = 0; slat < 10; ++slat) {
      const int y = 19 - slat * 2;
      stack.FillRect(2 + (9 - slat) / 3, y, 23 - (9 - slat) / 3, y, slat == lit ? kAmber : kSteel);
    }
    decks.push_back(PlacedFrame(stack, 503, 570));
  }
  entries.push_back(Entry("DeckAni", std::move(decks)));
}

}  // namespace

std::vector<uint8_t> WriteMenubarArt() {
  std::vector<ArtSetWriterEntry> entries;
  entries.push_back(SubmenuPanel(kCategoryPanelEntry, 60, kCategoryPanelFrames));
  entries.push_back(SubmenuPanel(kSubmenuPanelEntry, 70, kSubmenuPanelFrames));
  AddMenuPanels(entries);
  AddBackgrounds(entries);
  AddBarPictures(entries);
  AddMenuButtons(entries);
  AddSubmenuButtons(entries);
  entries.push_back(LockEntry());
  return WriteArtSet(entries);
}
