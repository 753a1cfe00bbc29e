/*
 * Turns plain facts about a building into what its window shows: a picture frame number, a
 * decoration flag and the text of the Information page. The two lookups compare the unique name
 * with constant tables, while the page is joined from the price, condition and status helpers. No
 * game object is read here, so the caller has to fill StructureFacts first, and no state is kept
 * between calls.
 */
#include "screens/windows/StructureWindowText.h"

#include <algorithm>

#include "screens/windows/TextFormat.h"

namespace {

struct PictureRow {
  const char* name;
  int32_t frame;
};

// Each row carries its frame, so the order of the rows doesn't matter. Frames 0 to 54 are used
// here; a name without a row gets 55.
constexpr PictureRow kPictures[] = {
    {"Arcade", 0},           {"BasketballCourt", 1}, {"Bench2", 2},          {"Buffet", 3},
    {"LoungeChair2", 4},     {"LoungeChair1", 5},    {"ClimbingWall", 6},    {"ClothesStore", 7},
    {"ComedyClub", 8},       {"Deli", 9},            {"DemiSuiteInterior", 10}, {"DemiSuitePortal", 11},
    {"Disco", 12},           {"DoubleBath", 13},     {"EmployeeLounge", 14}, {"EmployeeQuarters", 15},
    {"FastFood1", 16},       {"FastFood2", 17},      {"Formal", 18},         {"Fountain2", 19},
    {"Fountain3", 20},       {"FullBath", 21},       {"HotTub", 22},         {"StaffInfirmary", 23},
    {"JanitorOffice", 24},   {"JuiceBar", 25},       {"KaraokeBar", 26},     {"ChildrensPlayArea", 27},
    {"Light2", 28},          {"Light1", 29},         {"MaintenanceOffice", 30}, {"MassageParlor", 31},
    {"OneHourPhoto", 32},    {"PianoBar", 33},       {"PizzaPlace", 34},     {"Plant2", 35},
    {"Plant1", 36},          {"LargePool", 37},      {"Pub", 38},            {"SecurityOffice", 39},
    {"ShuffleBoard", 40},    {"SingleInterior", 41}, {"SinglePortal", 42},   {"Primitive", 43},
    {"SingleSuiteInterior", 44}, {"SingleSuite", 45}, {"SmallCafe", 46},     {"Spa", 47},
    {"Statue", 48},          {"SuiteInterior", 49},  {"SuitePortal", 50},    {"SushiBar", 51},
    {"TwinInterior", 52},    {"TwinPortal", 53},     {"MaidOffice", 54},
};

constexpr const char* kDecorations[] = {"Fountain3", "Fountain2", "Statue", "Bench2", "Light2",
                                        "Light1",    "LoungeChair2", "LoungeChair1", "Plant2", "Plant1"};

const char* ConditionText(float condition) {
  // The limits are doubles, so a float stored as 0.8f, slightly above 0.8 once widened, already
  // counts as excellent shape.
  const double c = condition;
  if (c > 0.8) return "\nCondition: Excellent shape";
  if (c > 0.6) return "\nCondition: Looking good";
  if (c > 0.4) return "\nCondition: Could be improved";
  if (c > 0.2) return "\nCondition: Need some maintenance";
  return "\nCondition: About to collapse";
}

const char* StatusText(const StructureFacts& f) {
  // The first match wins: an unfinished building reads as under construction even if it is also
  // worn out or closed. StopsCustomers in the window's code uses the same two limits, so they have
  // to change together.
  if (f.construction <= 0.95f) return "\nStatus: Under construction.";
  if (f.condition <= 0.15f) return "\nStatus: Broken, waiting for maintenance.";
  if (!f.open) return "\nStatus: Closed.";
  return "\nStatus: Open.";
}

std::string PriceText(const std::vector<float>& prices) {
  float lowest = 0.0f;
  float highest = 0.0f;
  bool any = false;
  for (float price : prices) {
    // Free use points are left out, or a single one would pull the lowest price to 0.
    if (price == 0.0f) continue;
    lowest = any ? std::min(lowest, price) : price;
    highest = any ? std::max(highest, price) : price;
    any = true;
  }
  // The test truncates, so a highest price of 0.75 reads as None, as does a building without
  // prices.
  if (static_cast<int>(highest) == 0) return "\nCost to customer: None";
  // A range needs two different prices and a lowest of at least 1: 2.5 and 4 give "2.50 - 4.00",
  // but 0.5 and 4 give just "4.00".
  if (lowest != highest && static_cast<int>(lowest) != 0) {
    return Format("\nCost to customer: %.2f - %.2f", static_cast<double>(lowest), static_cast<double>(highest));
  }
  return Format("\nCost to customer: %.2f", static_cast<double>(highest));
}

}  // namespace

int32_t BuildingPictureFrame(const std::string& uniqueName) {
  for (const PictureRow& row : kPictures) {
    if (uniqueName == row.name) return row.frame;
  }
  return kUnknownBuildingFrame;
}

bool IsDecoration(const std::string& uniqueName) {
  return std::any_of(std::begin(kDecorations), std::end(kDecorations),
                     [&](const char* name) { return uniqueName == name; });
}

std::string StructureInformationText(const StructureFacts& f) {
  std::string text = Format("Name: %s", f.name.c_str());
  // The value shrinks with wear and drops its fraction: a cost of 1000 at condition 0.75 shows
  // 750.
  AppendFormat(text, "\nCurrent value: %d", static_cast<int>(f.cost * f.condition));
  AppendFormat(text, "\nOperation Cost: %d", static_cast<int>(f.operatingCost));
  text += PriceText(f.guestPrices);
  text += ConditionText(f.condition);
  AppendFormat(text, "\nEmployees: %d", f.employees);
  AppendFormat(text, "\nCustomers: %d", f.customers);
  AppendFormat(text, "\nColor scheme: #%u", f.wallTheme);
  text += StatusText(f);
  return text;
}
