/*
 * Holds the player's progress in memory and exchanges it with the "Profile" section of an INI
 * file. Construction runs Reset, which fills in the default player; Load then replaces those
 * values and records the path that Save and SaveChallengeProgress write to. Without a path both of
 * them return false. The description text is rebuilt by Reset and Load only, so later changes to
 * cash or name do not show in it. AdvanceCompetitors changes the rivals in memory, and Save has to
 * follow for that to reach the file.
 */
#include "ship/PlayerProfile.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "framework/FileUtils.h"
#include "platform/Path.h"
#include "platform/Profile.h"
#include "platform/Random.h"
#include "ship/RouteIni.h"

namespace {

constexpr const char* kSection = "Profile";
constexpr size_t kDescriptionSize = 2048;
constexpr size_t kNameSize = 260;
// The order matters: the index selects the gain tables below, index + 1 is the digit stored in the
// file, and an upgrade takes the next entry.
constexpr const char* kShipClasses[kShipClassCount] = {"Small Ship", "Medium Ship", "Fancy Ship", "Big Ship"};
constexpr const char* kCompetitorNames[kCompetitorCount] = {"Moon Shadow", "Illumine",     "Red Flame", "Summer Cool",
                                                            "Whipperwill", "Oasis",        "Ocean Sailer", "Ivory",
                                                            "Emerald",     "Rilkean Coast"};
// Per class: the random gain's range and its base.
constexpr int32_t kGainRange[kShipClassCount] = {60000, 70000, 80000, 90000};
constexpr int32_t kGainBase[kShipClassCount] = {10000, 20000, 30000, 40000};
constexpr int32_t kUpgradeCost = 80000;

// Text beyond 2047 characters is cut; snprintf still ends it with a null.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char buffer[kDescriptionSize];
  std::snprintf(buffer, sizeof(buffer), format, args...);
  return buffer;
}

// Keeps the beginning and drops whatever goes past 2047 characters.
void AppendDescription(std::string& description, const std::string& line) {
  description += line;
  if (description.size() > kDescriptionSize - 1) description.resize(kDescriptionSize - 1);
}

// The class index of a class text (exact comparison), -1 for any other text.
int ClassIndex(const std::string& shipClass) {
  for (size_t i = 0; i < kShipClassCount; ++i) {
    if (shipClass == kShipClasses[i]) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

bool IsSafePlayerFileName(const std::string& name) {
  if (name.empty() || name.size() > 200 || name == "." || name == "..") return false;
  for (char c : name) {
    // Where char is signed, bytes above 0x7F would be negative and fall under the control
    // character test. The cast lets them through.
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) return false;
  }
  return true;
}

bool MakeProfilePath(const std::string& name, std::string& out) {
  if (!IsSafePlayerFileName(name)) {
    DebugPrintf("PlayerProfile: refused profile name\n");
    return false;
  }
  out = "data/profiles/" + name + ".ini";
  return true;
}

void PlayerProfile::Reset() {
  name = "Default Player";
  reputation = 10.0f;
  cash = 100000.0f;
  challengesCompleted = 10;
  defaultPlayer = true;
  ships.fill(ShipProfileRecord());
  lastShipPlayed = 0;
  cruisesCompleted = 0;
  cruisesCompletedForCareer = 0;
  careerCompleted = false;
  careerGame = false;
  // Only the names are set here. The file has no key for them, so Load keeps the ones given by
  // this loop.
  for (size_t k = 0; k < kCompetitorCount; ++k) competitors[k].name = kCompetitorNames[k];
  description.clear();
  AppendDescription(description, Format("Name: %s\n", name.c_str()));
  // These figures are literals that repeat the values assigned above; change both together.
  AppendDescription(description, Format("Reputation: %d (out of 100)\n", 10));
  AppendDescription(description, Format("Cash Available: $%d\n", 100000));
  AppendDescription(description, Format("Challenge Levels Completed: %d\n", 10));
  AppendDescription(description, "\nWarning!!!  Your profile won't be saved when using the default player.");
}

// Fills every loaded field even when the file cannot be read, each key then taking its fallback.
// The path is kept in that case too, so a later Save can still write there.
bool PlayerProfile::Load(const std::string& path) {
  filePath = path.substr(0, kNameSize - 1);
  std::string text;
  const bool read = ReadConfinedIniText(filePath, "PlayerProfile", false, text);
  const auto number = [&text](const char* key, const char* fallback) {
    return IniTextInt(text, kSection, key, fallback);
  };
  name = IniTextString(text, kSection, "Name", "No Name", kNameSize);
  description.clear();
  AppendDescription(description, Format("Name: %s\n", name.c_str()));
  const int32_t readReputation = number("Reputation", "10");
  // An out-of-range value is replaced, not clamped: 150 becomes 10, not 100. Cash differs, with
  // negative amounts becoming 0.
  reputation = static_cast<float>(readReputation < 0 || readReputation > 100 ? 10 : readReputation);
  const int32_t readCash = number("Cash", "100000");
  cash = static_cast<float>(readCash < 0 ? 0 : readCash);
  AppendDescription(description, Format("Cash Available: $%d\n", static_cast<int>(cash)));
  const int32_t challenge = number("Challenge", "0");
  // A count of 11 becomes 0, not 10.
  challengesCompleted = challenge < 0 || challenge > kChallengeLevelCount ? 0 : challenge;
  char key[32];
  // Key numbers start at 0, from ShipOwned0 to ShipOwned3, and must match the names built in Save.
  for (size_t i = 0; i < kShipClassCount; ++i) {
    std::snprintf(key, sizeof(key), "ShipOwned%zu", i);
    ships[i].owned = number(key, "0") != 0;
    std::snprintf(key, sizeof(key), "ShipReputation%zu", i);
    ships[i].reputation = IniTextFloat(text, kSection, key, "10");
    std::snprintf(key, sizeof(key), "ShipRooms%zu", i);
    ships[i].rooms = number(key, "0");
    std::snprintf(key, sizeof(key), "ShipPort%zu", i);
    ships[i].port = number(key, "-1");
  }
  lastShipPlayed = number("LastShipPlayed", "0");
  cruisesCompleted = number("CruisesCompleted", "0");
  cruisesCompletedForCareer = number("CruisesCompletedForCareer", "0");
  careerCompleted = number("CareerCompleted", "0") != 0;
  // One digit per rival, in the order of the competitors array.
  const std::string classes = IniTextString(text, kSection, "CompShip", "1111111111");
  for (size_t k = 0; k < kCompetitorCount; ++k) {
    const char c = k < classes.size() ? classes[k] : '1';
    // '3' gives index 2, "Fancy Ship". A missing or unknown digit gives index 0, "Small Ship".
    const int index = c >= '2' && c <= '4' ? c - '1' : 0;
    competitors[k].shipClass = kShipClasses[index];
    std::snprintf(key, sizeof(key), "Comp%zuCash", k);
    competitors[k].cash = number(key, "50000");
  }
  // Set whether or not the file was read, so any call to Load leaves default player mode.
  careerGame = true;
  defaultPlayer = false;
  return read;
}

bool PlayerProfile::WriteKey(const char* key, const std::string& value) const {
  return platform::WritePrivateProfileString(kSection, key, value.c_str(), filePath.c_str());
}

bool PlayerProfile::Save() const {
  if (filePath.empty() || !platform::IsConfinedPath(filePath)) return false;
  bool ok = WriteKey("Reputation", Format("%f", static_cast<double>(reputation)));
  // The write stands before "&& ok" so that it runs even after an earlier failure. With the
  // operands swapped, the first failure would skip all remaining keys.
  ok = WriteKey("Cash", Format("%f", static_cast<double>(cash))) && ok;
  char key[32];
  for (size_t i = 0; i < kShipClassCount; ++i) {
    std::snprintf(key, sizeof(key), "ShipOwned%zu", i);
    ok = WriteKey(key, Format("%i", ships[i].owned ? 1 : 0)) && ok;
    std::snprintf(key, sizeof(key), "ShipReputation%zu", i);
    ok = WriteKey(key, Format("%f", static_cast<double>(ships[i].reputation))) && ok;
    std::snprintf(key, sizeof(key), "ShipRooms%zu", i);
    ok = WriteKey(key, Format("%i", ships[i].rooms)) && ok;
    std::snprintf(key, sizeof(key), "ShipPort%zu", i);
    ok = WriteKey(key, Format("%i", ships[i].port)) && ok;
  }
  ok = WriteKey("LastShipPlayed", Format("%i", lastShipPlayed)) && ok;
  ok = WriteKey("CruisesCompleted", Format("%i", cruisesCompleted)) && ok;
  ok = WriteKey("CruisesCompletedForCareer", Format("%i", cruisesCompletedForCareer)) && ok;
  ok = WriteKey("CareerCompleted", Format("%i", careerCompleted ? 1 : 0)) && ok;
  std::string classes;
  // A class text that names none of the four (a reset, never loaded profile)
  // is written as the smallest class, which is what reading it back gives.
  for (const CompetitorRecord& competitor : competitors) {
    // "Big Ship" has index 3 and is stored as '4', the inverse of the digit lookup in Load.
    classes.push_back(static_cast<char>('1' + std::max(ClassIndex(competitor.shipClass), 0)));
  }
  ok = WriteKey("CompShip", classes) && ok;
  for (size_t k = 0; k < kCompetitorCount; ++k) {
    std::snprintf(key, sizeof(key), "Comp%zuCash", k);
    ok = WriteKey(key, Format("%d", competitors[k].cash)) && ok;
  }
  return ok;
}

// Gives each rival a random gain and at most one upgrade per call. A "Small Ship" rival with 75000
// and a draw of 25000 gains 35000 and reaches 110000; if the next draw is even, it becomes "Medium
// Ship" with 30000 left.
void PlayerProfile::AdvanceCompetitors() {
  for (CompetitorRecord& competitor : competitors) {
    const int index = ClassIndex(competitor.shipClass);
    // Rivals without a known class text, as in a profile that was never loaded, are passed over
    // and use no random draw.
    if (index < 0) continue;
    competitor.cash += platform::Random() % kGainRange[index] + kGainBase[index];
    const bool canUpgrade = index + 1 < static_cast<int>(kShipClassCount);
    // The second draw happens only when an upgrade is possible and cash is above 80000; exactly
    // 80000 is not enough. Reordering the tests would change how many random numbers are used.
    if (canUpgrade && competitor.cash > kUpgradeCost && platform::Random() % 2 == 0) {
      competitor.shipClass = kShipClasses[index + 1];
      competitor.cash -= kUpgradeCost;
    }
  }
}

// An out-of-range count leaves the old value in place, unlike Load, which falls back to 0.
void PlayerProfile::SetChallengesCompleted(int32_t n) {
  if (n >= 0 && n <= kChallengeLevelCount) challengesCompleted = n;
}

// Writes the one progress value that Save leaves out, so a new challenge count needs this call to
// reach the file.
bool PlayerProfile::SaveChallengeProgress() const {
  if (filePath.empty() || !platform::IsConfinedPath(filePath)) return false;
  return WriteKey("Challenge", Format("%d", challengesCompleted));
}

PlayerProfile& GetPlayerProfile() {
  // Built on the first call, so it starts out as the default player until Load is called on it.
  static PlayerProfile profile;
  return profile;
}
