/*
 * Composes the text or name rows of the ship statistics pages from a plain snapshot of figures,
 * and takes that snapshot from the running game. GatherShipStatsFacts fills a ShipStatsFacts from
 * the level, the economy profile, the ship and the player profile; ComposeShipStatsPage then picks
 * a page function that reads nothing but this struct. The page functions therefore keep no state
 * and touch no game object, while lookups by id and their null checks stay on the gathering side.
 * Tables are lined up with padded printf fields, so their columns hold only in a fixed-pitch font.
 */
#include "screens/windows/ShipStatsPages.h"

#include <algorithm>
#include <numeric>

#include "framework/GameWorld.h"
#include "ingame/IngameLogic.h"
#include "people/CharacterAttributes.h"
#include "people/Guest.h"
#include "screens/windows/TextFormat.h"
#include "ship/BoatLevel.h"
#include "ship/CruiseRoute.h"
#include "ship/StructureCatalogue.h"

namespace {

constexpr const char* kTitles[kShipStatsPageCount] = {
    "Ship Summary",    "Guest List",      "Guest Average Needs",    "Guest Average Personality", "Guest Complaints",
    "Staff List",      "Staff Payroll",   "Building Summary",       "Building List",             "Finance Summary",
    "Income/Expense History", "Cash/Networth History", "Course Summary"};

// A printf format that takes one double, with the position of its value in the needs or traits
// array. Keeping the index beside the label lets the page order differ from the array order.
struct Line {
  const char* format;
  int index;
};

// Need labels in the order the page lists them.
constexpr Line kNeedLines[] = {{"Bathroom: %.2f\n", 8}, {"Alcohol: %.2f\n", 3}, {"Drink: %.2f\n", 2},
                               {"Entertainment: %.2f\n", 5}, {"Food: %.2f\n", 1}, {"Accompany: %.2f\n", 4},
                               {"Rest: %.2f\n", 6}, {"Shopping: %.2f\n", 0}, {"Sleep: %.2f\n", 7}};

// The indices point into the traits array. Age and weight have no row here because PersonalityPage
// prints them itself, scaled to whole numbers.
constexpr Line kTraitLines[] = {
    {"Alcoholic: %.2f\n", 6},  {"Appreciate Finer Things: %.2f\n", 11}, {"Athletic: %.2f\n", 4},
    {"Charismatic: %.2f\n", 5}, {"Clepto: %.2f\n", 7},                   {"Male: %.2f\n", 13},
    {"Extrovert: %.2f\n", 0},  {"Famous: %.2f\n", 2},                   {"Inhibitive: %.2f\n", 8},
    {"Intelligence: %.2f\n", 14}, {"Married: %.2f\n", 3},               {"Appreciate Nature: %.2f\n", 10},
    {"Spoiled: %.2f\n", 1},    {"Wealthy: %.2f\n", 12}};

// By comment kind; null for the kinds that give no line.
constexpr const char* kComplaints[] = {"It's too busy.",
                                       "Not enough places to shop.",
                                       "Not enough food.",
                                       "Not enough to drink.",
                                       "Not enough places to get a drink.",
                                       nullptr,
                                       "Not enough entertainment.",
                                       "No place to rest.",
                                       "Their rooms are dirt.",
                                       "Not enough bathrooms.",
                                       nullptr,
                                       "That they've been hurt."};

// Takes the names by value and sorts that copy, so the facts keep their own order. The comparison
// is by character code, which puts capitals before small letters.
std::vector<std::string> Sorted(std::vector<std::string> names) {
  std::sort(names.begin(), names.end());
  return names;
}

// Tests from the biggest class down, so a player who owns classes 0 and 2 is shown with the fancy
// ship. The texts are padded to 14 characters to match the %-14s that ComposeRanking uses for
// competitors.
const char* PlayerShipText(const std::array<bool, kShipClassCount>& owned) {
  if (owned[3]) return "Big Ship      ";
  if (owned[2]) return "Fancy Ship    ";
  if (owned[1]) return "Medium Ship   ";
  if (owned[0]) return "Small Ship    ";
  // as wide as the others, so the cash stays in its column
  return "No Ship       ";
}

std::string SummaryPage(const ShipStatsFacts& f) {
  std::string text = Format("Ship Name: %s\n", f.shipName.c_str());
  AppendFormat(text, "Reputation: %d\n", static_cast<int>(f.reputation));
  // Happiness is held from 0 to 1 and shown on a scale of ten, so 0.75 prints as 7.50.
  AppendFormat(text, "Average Guest Happiness: %.2f\n", 10.0 * f.guestHappiness);
  AppendFormat(text, "Average Staff Happiness: %.2f\n", 10.0 * f.staffHappiness);
  // The ranking is left out as soon as the challenge level is above 0. Facts gathered without a
  // level keep the default of 0 and so do show it.
  if (f.challengeLevel <= 0) text += "Opponent Status:\n" + ComposeRanking(f);
  return text;
}

std::string NeedsPage(const ShipStatsFacts& f) {
  std::string text;
  for (const Line& line : kNeedLines) AppendFormat(text, line.format, static_cast<double>(f.needs[line.index]));
  return text;
}

std::string PersonalityPage(const ShipStatsFacts& f) {
  // Age and weight are traits scaled up and cut to whole numbers: 0.25 prints as age 25, and a
  // weight trait of 0.5 as 200.
  std::string text = Format("Age: %d\n", static_cast<int>(f.traits[kTraitOld] * 100.0f));
  for (const Line& line : kTraitLines) AppendFormat(text, line.format, static_cast<double>(f.traits[line.index]));
  AppendFormat(text, "Weight: %d\n", static_cast<int>(f.traits[kTraitHeavy] * 400.0f));
  return text;
}

std::string ComplaintsPage(const ShipStatsFacts& f) {
  std::string text;
  // The summaries are stored lightest first, so walking them backwards puts the weightiest
  // complaint on top.
  for (auto c = f.complaints.rbegin(); c != f.complaints.rend(); ++c) {
    // The range test has to come before the table is indexed. A null entry then skips the whole
    // line, percentage included.
    const bool known = c->type >= 0 && c->type < static_cast<int32_t>(std::size(kComplaints));
    if (known && kComplaints[c->type] == nullptr) continue;
    if (known) text += kComplaints[c->type];
    // The share is a fraction of 1 and is rounded to whole percent, so 0.25 prints as (25%).
    AppendFormat(text, " (%.0f%%)\n", 100.0 * c->weightShare);
  }
  return text.empty() ? "The guests have no complaints." : text;
}

std::string PayrollPage(const ShipStatsFacts& f) {
  std::string text = Format("Total number of staff: %d\n", f.staffCount);
  AppendFormat(text, "Daily staff payroll: %d\n", f.staffWages);
  // Guards the division when there is no staff. It is an integer division, so wages of 100 for 3
  // people show an average of 33.
  if (f.staffCount > 0) {
    AppendFormat(text, "Average daily staff salary: %d\n", f.staffWages / f.staffCount);
  } else {
    text += "Average daily staff salary: 0\n";
  }
  return text;
}

std::string BuildingSummaryPage(const ShipStatsFacts& f) {
  std::string text = Format("Total number of buildings: %d\n", f.buildingCount);
  AppendFormat(text, "Total Building Networth: %d\n", f.buildingResale);
  AppendFormat(text, "Total building operation cost: %d\n", f.buildingOperating);
  AppendFormat(text, "Average building operation cost: %d\n", f.buildingAverage);
  return text;
}

// One line per distinct name with its number of buildings.
std::string BuildingListPage(const ShipStatsFacts& f) {
  std::string text = "Building Name                Number of Buildings\n";
  std::string previous;
  int count = 0;
  // Sorting brings equal names together, so one pass can count them: Bar, Cabin, Bar becomes Bar,
  // Bar, Cabin and gives Bar 2 and Cabin 1.
  for (const std::string& name : Sorted(f.buildingNames)) {
    // A count of 0 marks the first name. Without that test an empty first name would be taken for
    // a repeat of the still empty previous one.
    if (count > 0 && name == previous) {
      ++count;
      continue;
    }
    // A new name first closes the line of the name before it by writing its count.
    if (count > 0) AppendFormat(text, "%-3d\n", count);
    AppendFormat(text, "%-40s", name.c_str());
    previous = name;
    count = 1;
  }
  // The loop writes a count only when another name follows, so the last one is written here. With
  // no buildings the page is just its heading.
  if (!f.buildingNames.empty()) AppendFormat(text, "%-3d\n", count);
  return text;
}

// The series hold signed amounts in unsigned entries: the cast makes 0xFFFFFFFF count as -1. The
// int64_t start value sets the type of the running total, so the adding itself is done in 64 bits.
int64_t Sum(const std::vector<uint32_t>& series) {
  return std::accumulate(series.begin(), series.end(), int64_t{0},
                         [](int64_t total, uint32_t v) { return total + static_cast<int32_t>(v); });
}

std::string FinancePage(const ShipStatsFacts& f) {
  std::string text = Format("Cash available: %d\n", static_cast<int>(f.cash));
  AppendFormat(text, "Total networth: %d\n", f.networth);
  AppendFormat(text, "Income from current cruise: %d\n", f.cruiseIncome);
  AppendFormat(text, "Daily expense for current cruise: %d\n", f.dailyExpense);
  AppendFormat(text, "Income to date: %d\n", static_cast<int32_t>(Sum(f.incomeHistory)));
  AppendFormat(text, "Expense to date: %d\n", static_cast<int32_t>(Sum(f.expenseHistory)));
  return text;
}

// Gives 0 past the end of a series, which lets HistoryPage print a row when its second series is
// shorter than its first. The cast restores the sign, as in Sum.
int32_t At(const std::vector<uint32_t>& series, size_t i) { return i < series.size() ? static_cast<int32_t>(series[i]) : 0; }

// Prints one row per entry of the first series, two entries to a day: even positions are daytime
// and odd ones nighttime. Entries 0 and 1 belong to day 1, and entry 4 is the daytime of day 3.
// Both row formats must take three ints in the order day, first, second.
std::string HistoryPage(const char* heading, const char* day, const char* night, const std::vector<uint32_t>& first,
                        const std::vector<uint32_t>& second) {
  std::string text = heading;
  for (size_t i = 0; i < first.size(); ++i) {
    const int dayNumber = static_cast<int>(i / 2 + 1);
    AppendFormat(text, i % 2 == 0 ? day : night, dayNumber, At(first, i), At(second, i));
  }
  return text;
}

std::string CoursePage(const ShipStatsFacts& f) {
  std::string text = Format("Course Description: %s", f.courseDescription.c_str());
  // The later lines bring their newline in front, so the page ends without one.
  AppendFormat(text, "\nNext Port: %s", f.nextPort.c_str());
  AppendFormat(text, "\nDistance to Port: %.2f", static_cast<double>(f.distanceToPort));
  return text;
}

}  // namespace

// Gives an empty string, not null, for a page out of range, so the result can be used as text
// without a check.
const char* ShipStatsPageTitle(int32_t page) {
  return page >= 0 && page < kShipStatsPageCount ? kTitles[page] : "";
}

// The index follows the order of ownedShips: small, medium, fancy, big. Values other than 1 to 3,
// negative ones included, fall back to the small ship, so there is a file name for every input.
const char* ShipFileForIndex(int32_t shipIndex) {
  switch (shipIndex) {
    case 1: return "data/ships/mediumship.ini";
    case 2: return "data/ships/FancyShip.ini";
    case 3: return "data/ships/BigShip.ini";
    default: return "data/ships/smallship.ini";
  }
}

std::string ReadShipName(const char* shipFile) { return GetIniText(shipFile, "SHIPINFO", "ShipName", "Nameless Ship", 32); }

// Sorts positions instead of the records, as the facts are const, and then works out at which rank
// the player cuts in. The table has kCompetitorCount rows in total, so a player who gets a row
// pushes the poorest competitor off the end.
std::string ComposeRanking(const ShipStatsFacts& f) {
  std::array<size_t, kCompetitorCount> order{};
  std::iota(order.begin(), order.end(), size_t{0});
  // A stable sort keeps competitors with equal cash in their stored order, so the table does not
  // shuffle between two openings of the page.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return f.competitors[a].cash > f.competitors[b].cash; });
  // kCompetitorCount stands for no place found and also stops the search after the first hit. The
  // player has to have strictly more cash to pass a competitor: against 500, 300 and 100, a player
  // with 300 gets position 2, which is rank 3. If nobody has less, no row matches and the player
  // is not listed.
  size_t playerAt = kCompetitorCount;
  for (size_t p = 0; p < kCompetitorCount && playerAt == kCompetitorCount; ++p) {
    if (static_cast<float>(f.competitors[order[p]].cash) < f.playerCash) playerAt = p;
  }
  std::string text = "Rank     Name           Ship         Cash\n";
  size_t next = 0;
  for (size_t rank = 0; rank < kCompetitorCount; ++rank) {
    AppendFormat(text, "%-5d", static_cast<int>(rank + 1));
    if (rank == playerAt) {
      AppendFormat(text, "%-17s", f.playerName.c_str());
      text += PlayerShipText(f.ownedShips);
      AppendFormat(text, "%-7d\n", static_cast<int>(f.playerCash));
      continue;
    }
    // next moves on only in competitor rows, so the list resumes where the player cut in. With the
    // player at rank 2, ranks 1 and 3 show order[0] and order[1].
    const CompetitorRecord& c = f.competitors[order[next++]];
    AppendFormat(text, "%-17s%-14s%-7d\n", c.name.c_str(), c.shipClass.c_str(), c.cash);
  }
  return text;
}

ShipStatsPage ComposeShipStatsPage(int32_t page, const ShipStatsFacts& f) {
  ShipStatsPage out;
  // This check also protects the kTitles lookup below, and it leaves page 12 as the one value that
  // can reach the default case.
  if (page < 0 || page >= kShipStatsPageCount) return out;
  out.title = kTitles[page];
  switch (page) {
    case 0: out.text = SummaryPage(f); break;
    case 1: out.rows = Sorted(f.guestNames); break;
    case 2: out.text = NeedsPage(f); break;
    case 3: out.text = PersonalityPage(f); break;
    case 4: out.text = ComplaintsPage(f); break;
    case 5: out.rows = Sorted(f.staffNames); break;
    case 6: out.text = PayrollPage(f); break;
    case 7: out.text = BuildingSummaryPage(f); break;
    case 8: out.text = BuildingListPage(f); break;
    case 9: out.text = FinancePage(f); break;
    case 10:
      out.text = HistoryPage("      Day         Income   Expense\n", "Day %d Daytime:    %6d    %6d\n",
                             "Day %d Nighttime:  %6d    %6d\n", f.incomeHistory, f.expenseHistory);
      break;
    case 11:
      out.text = HistoryPage("      Day          Cash   Networth\n", "Day %d Daytime:   %7d   %7d\n",
                             "Day %d Nighttime: %7d   %7d\n", f.cashHistory, f.networthHistory);
      break;
    default: out.text = CoursePage(f); break;
  }
  return out;
}

namespace {

// Looks each id up in the world and asks the callable for a name. Ids without an object and
// objects for which it returns null are dropped, so the result can be shorter than the id list.
// The text is copied at once, so the returned pointer has to stay valid only until then.
template <class Name>
std::vector<std::string> NamesOf(const std::vector<uint32_t>& ids, Name name) {
  std::vector<std::string> names;
  CGameWorld* world = GetGameWorld();
  for (uint32_t id : ids) {
    if (CGameObject* object = world != nullptr ? world->FindObject(id) : nullptr) {
      if (const char* text = name(object)) names.emplace_back(text);
    }
  }
  return names;
}

void GatherPeople(CShip& ship, ShipStatsFacts& f) {
  std::vector<uint32_t> ids;
  ship.GetGuestIds(ids);
  std::vector<std::string> fullNames;
  CGameWorld* world = GetGameWorld();
  for (uint32_t id : ids) {
    // A dynamic_cast of null gives null, so a missing world, a vanished id and an object of
    // another class are all skipped by one test.
    if (auto* guest = dynamic_cast<CGuest*>(world != nullptr ? world->FindObject(id) : nullptr)) {
      fullNames.push_back(guest->GetFullName());
    }
  }
  f.guestNames = std::move(fullNames);
  // Emptied so that no guest id can reach the staff lookup, whatever GetStaffIds does with entries
  // already in the vector.
  ids.clear();
  ship.GetStaffIds(ids);
  f.staffNames = NamesOf(ids, [](CGameObject* object) -> const char* {
    auto* crew = dynamic_cast<CBoatCharacter*>(object);
    return crew != nullptr && crew->GetTypeRecord() != nullptr ? crew->GetTypeRecord()->uniqueName.c_str() : nullptr;
  });
  f.guestHappiness = ship.AverageGuestHappiness();
  f.staffHappiness = ship.AverageStaffHappiness();
  f.needs = ship.AverageGuestNeeds();
  f.traits = ship.AverageGuestPersonality();
  ship.SummarizeGuestComments(&f.complaints);
  // The count comes from the ship and not from staffNames, which leaves out crew without a type
  // record.
  f.staffCount = static_cast<int32_t>(ship.CountStaff());
  f.staffWages = ship.TotalStaffWages();
}

void GatherBuildings(CShip& ship, ShipStatsFacts& f) {
  std::vector<uint32_t> ids;
  ship.GetBuildingIds(ids);
  // Returns an empty name where the staff version returns null. NamesOf then keeps the entry, so a
  // building without a display name is still counted in the building list.
  f.buildingNames = NamesOf(ids, [](CGameObject* object) -> const char* {
    auto* building = dynamic_cast<CAnimatedObject*>(object);
    return building != nullptr && building->GetDisplayName() != nullptr ? building->GetDisplayName() : "";
  });
  ship.GetBuildingTotals(f.buildingCount, f.buildingResale, f.buildingOperating, f.buildingAverage);
  f.networth = ship.BuildingsValue();
  f.dailyExpense = ship.TotalOperatingCosts() + ship.TotalStaffWages();
}

void GatherCareer(ShipStatsFacts& f) {
  const PlayerProfile& profile = GetPlayerProfile();
  f.playerName = profile.name;
  f.playerCash = profile.cash;
  for (size_t i = 0; i < kShipClassCount; ++i) f.ownedShips[i] = profile.ships[i].owned;
  f.competitors = profile.competitors;
}

void GatherCourse(CIngameLogic& logic, ShipStatsFacts& f) {
  // The section number has at least two digits: route 3 reads Route03 and route 12 reads Route12.
  const std::string section = Format("Route%.2d", f.routeIndex);
  const std::string routeFile = GetIniText("data/challenge/routes/RouteInfo.ini", section.c_str(), "RouteFile", "", 64);
  f.courseDescription = CruiseRoute::GetDescription(routeFile);
  // Without a current port or a route the fields keep their defaults, and the course page shows a
  // blank port and a distance of 0.00.
  if (const PortDock* port = logic.Voyage().GetCurrentPort()) f.nextPort = port->dockName;
  if (const CruiseRoute* route = logic.Voyage().GetRoute()) f.distanceToPort = route->DistanceToNextPort();
}

}  // namespace

// Takes a fresh copy of the figures on each call, so the result does not follow later changes in
// the game. level may be null: the ship name then comes from the file for index 0, and challenge
// level and route index stay 0.
ShipStatsFacts GatherShipStatsFacts(CIngameLogic& logic, const CBoatLevel* level) {
  ShipStatsFacts f;
  if (level != nullptr) {
    f.shipName = ReadShipName(ShipFileForIndex(static_cast<int32_t>(level->shipSize)));
    f.challengeLevel = level->challengeLevel;
    f.routeIndex = static_cast<int32_t>(level->routeNumber);
  } else {
    f.shipName = ReadShipName(ShipFileForIndex(0));
  }
  const CBoatProfile& economy = logic.Profile();
  f.reputation = economy.reputation;
  f.cash = economy.cash;
  f.cruiseIncome = static_cast<int32_t>(logic.GetCruiseIncome());
  // The profile keeps its histories by position: 0 income, 1 expense, 2 cash, 3 net worth. Pages 9
  // to 11 rely on this mapping.
  f.incomeHistory = economy.series[0];
  f.expenseHistory = economy.series[1];
  f.cashHistory = economy.series[2];
  f.networthHistory = economy.series[3];
  GatherPeople(logic.Ship(), f);
  GatherBuildings(logic.Ship(), f);
  GatherCareer(f);
  GatherCourse(logic, f);
  return f;
}
