#include "tools/content/challenge/ChallengeContent.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "framework/IniReader.h"
#include "ingame/GameSession.h"
#include "ingame/GameShutdown.h"
#include "ingame/IngameLogic.h"
#include "platform/DebugSink.h"
#include "platform/Random.h"
#include "ship/BoatGameWorld.h"
#include "ship/PlaceableObject.h"
#include "ship/SavedGame.h"
#include "tools/content/challenge/HeadlessGame.h"
#include "tools/content/output/ContentOutput.h"

namespace {

constexpr const char* kLevelList = "challenge/levelinfo.ini";
constexpr const char* kDescriptions = "challenges.ini";
// More levels than the challenge page lists are not prepared.
constexpr int kMaxLevels = 100;
constexpr uint32_t kMaxBuildings = 64;

std::string Value(const std::string& text, const std::string& section, const char* key, const char* fallback = "") {
  char value[512] = {};
  IniGetValue(section.c_str(), key, fallback, value, sizeof value, text.c_str());
  return value;
}

long Whole(const std::string& text, const std::string& section, const char* key) {
  return std::strtol(Value(text, section, key, "0").c_str(), nullptr, 10);
}

bool Fail(int level, const std::string& why) {
  std::fprintf(stderr, "challenge content: level %d: %s\n", level, why.c_str());
  return false;
}

// "Type, x, y, z": a structure of the type built, and finished, with its
// centre at the point, as the building screen places one.
bool PlaceBuilding(CIngameLogic& logic, const std::string& line) {
  const size_t comma = line.find(',');
  if (comma == std::string::npos) return false;
  const std::string type = line.substr(0, comma);
  float at[3] = {};
  const char* cursor = line.c_str() + comma + 1;
  for (float& coordinate : at) {
    char* end = nullptr;
    coordinate = std::strtof(cursor, &end);
    if (end == cursor) return false;
    cursor = *end == ',' ? end + 1 : end;
  }
  logic.StartPlacingNew(type.c_str());
  auto* placed = dynamic_cast<CPlaceableObject*>(logic.FindLiveObject(logic.GetPlacedObject()));
  if (placed == nullptr) return false;
  placed->MoveTo(TVector(at[0], at[1], at[2]), TVector(1.0f, 0.0f, 0.0f), true);
  if (!logic.TryPlaceBuilding()) {
    logic.CancelPlacement();
    return false;
  }
  placed->SetConstruction(1.0f);
  return true;
}

// The level's game as described: its cash and its structures, then saved
// where the challenge page loads it from.
bool PrepareAndSave(int level, CGameWorld& world, CIngameLogic& logic, const std::string& levels,
                    const std::string& descriptions) {
  const std::string section = "Level" + std::to_string(level);
  logic.Profile().cash = static_cast<double>(Whole(levels, section, "Cash"));
  const long buildings = Whole(descriptions, section, "NumBuildings");
  if (buildings < 0 || buildings > static_cast<long>(kMaxBuildings)) return Fail(level, "too many buildings");
  for (long b = 1; b <= buildings; ++b) {
    const std::string line = Value(descriptions, section, ("Building" + std::to_string(b)).c_str());
    if (!PlaceBuilding(logic, line)) return Fail(level, "cannot build '" + line + "'");
  }
  return SaveWholeGame(world, MakeChallengeSavePath(level)) || Fail(level, "the game cannot be saved");
}

// Starts the level's game in a world of its own, prepares and saves it.
bool WriteLevel(int level, const std::string& levels, const std::string& descriptions) {
  const std::string section = "Level" + std::to_string(level);
  NewGameRequest request;
  request.shipFile = Value(descriptions, section, "ShipFile");
  request.routeFile = Value(descriptions, section, "RouteFile");
  request.shipSize = static_cast<uint32_t>(Whole(descriptions, section, "ShipSize"));
  request.routeNumber = static_cast<uint32_t>(Whole(descriptions, section, "RouteNumber"));
  request.challengeLevel = level;
  if (!std::filesystem::is_regular_file(request.shipFile) || !std::filesystem::is_regular_file(request.routeFile))
    return Fail(level, "no ship or route file '" + request.shipFile + "', '" + request.routeFile + "'");
  platform::SeedRandom(static_cast<uint32_t>(level));
  CBoatGameWorld world(nullptr, nullptr, nullptr, WorldServiceFactories{});
  InstallHeadlessGameServices(*world.GetResourceRegistry());
  CIngameLogic* logic = StartNewGame(world, request);
  // A game without decks would load, and leave the player nowhere to build.
  const bool written = logic != nullptr && logic->Ship().GetDeckCount() != 0
                           ? PrepareAndSave(level, world, *logic, levels, descriptions)
                           : Fail(level, "the game does not start on " + request.shipFile);
  // The game ends as a played one does, so the next level starts from
  // nothing of it (the catalogues are the program's own, not the world's).
  ShutDownGame(world);
  return written;
}

}  // namespace

bool WriteChallengeContent(const std::filesystem::path& sources, const std::filesystem::path& dataRoot,
                           std::vector<std::string>& written) {
  std::string levels, descriptions;
  if (!ReadSourceText(dataRoot / kLevelList, levels) || !ReadSourceText(sources / kDescriptions, descriptions))
    return false;
  const long count = Whole(levels, "LevelInfo", "NumLevels");
  if (count < 0 || count > kMaxLevels) return false;
  ScopedGameFolder cwd(dataRoot.parent_path());
  // The games' own debug lines stay out of the build's output.
  platform::DebugCapture quiet;
  bool ok = true;
  for (int level = 1; level <= count; ++level) {
    if (!WriteLevel(level, levels, descriptions)) {
      ok = false;
      continue;
    }
    written.push_back(MakeChallengeSavePath(level).substr(sizeof "data/" - 1));
  }
  return ok;
}
