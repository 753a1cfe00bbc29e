/*
 * Tests saved games from the byte layout up to the files on disk. A save is a header with the
 * magic and ship name, followed by a level part: version, level info, logic, three marked lists
 * and the challenge level. FakeLevelContent plays the level, SavedGame turns one into bytes, and
 * Load reads them into another through a callback that receives the scenario name. The file tests
 * add path building, the lookup of the scenario through the ship file, and refusal of names and
 * paths that are not allowed.
 */
#include "ship/SavedGame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "platform/DebugSink.h"
#include "ship/BoatProfile.h"
#include "support/TempDir.h"

namespace {

// A level whose logic is an economy record and whose objects, interactions
// and use points are (type, ID) pairs; types 1 and 2 are known.
class FakeLevelContent final : public SavedLevelContent {
 public:
  using Entry = std::pair<uint32_t, uint32_t>;

  SavedLevelInfo GetSavedInfo() const override { return info; }
  void SetSavedInfo(const SavedLevelInfo& value) override { info = value; }
  bool HasLogic() const override { return hasLogic; }
  void SaveLogic(ByteWriter& out) const override { economy.Save(out); }
  void DropLogic() override {
    ++dropped;
    hasLogic = false;
  }
  bool LoadLogic(ByteReader& in) override {
    // Set before reading, so a test can tell a damaged logic record, which leaves this true, from
    // a save refused before its logic was reached.
    hasLogic = true;  // pushed whether its record reads or not
    return economy.Load(in);
  }
  void SaveObjects(ByteWriter& out) const override { SaveList<uint16_t>(objects, out); }
  bool LoadObject(uint16_t type, ByteReader& in) override { return LoadEntry(objects, type, in); }
  void SaveInteractions(ByteWriter& out) const override { SaveList<uint16_t>(interactions, out); }
  bool LoadInteraction(uint16_t type, ByteReader& in) override { return LoadEntry(interactions, type, in); }
  void SaveUsePoints(ByteWriter& out) const override { SaveList<uint32_t>(usePoints, out); }
  void ClearUsePoints() override { usePoints.clear(); }
  bool LoadUsePoint(uint32_t type, ByteReader& in) override { return LoadEntry(usePoints, type, in); }

  SavedLevelInfo info;
  bool hasLogic = true;
  int dropped = 0;
  CBoatProfile economy;
  std::vector<Entry> objects;
  std::vector<Entry> interactions;
  std::vector<Entry> usePoints;

 private:
  template <typename Type>
  static void SaveList(const std::vector<Entry>& list, ByteWriter& out) {
    // Writes only the entries. The marker before a list and the end value after it come from
    // SaveLevelPart, as the test of an empty level shows.
    for (const Entry& entry : list) {
      const Type type = static_cast<Type>(entry.first);
      // The width matters: objects and interactions store the type in 16 bits, use points in 32,
      // and the reader expects the same.
      out.Pod(type);
      out.U32(entry.second);
    }
  }
  static bool LoadEntry(std::vector<Entry>& list, uint32_t type, ByteReader& in) {
    // The type was already read by the caller, which needs it to recognise the end of the list, so
    // only the ID is left here.
    const uint32_t id = in.U32();
    if (!in.Ok() || (type != 1 && type != 2)) return false;
    list.emplace_back(type, id);
    return true;
  }
};

FakeLevelContent SampleLevel() {
  FakeLevelContent level;
  // In order: route number, ship size and challenge level.
  level.info = {3, 1, 4};
  level.economy.cash = 5000.0;
  level.objects = {{1, 200}, {2, 201}};
  level.interactions = {{2, 100}};
  level.usePoints = {{1, 7}, {2, 8}};
  return level;
}

std::vector<uint8_t> SavedGame(const FakeLevelContent& level, const std::string& shipName = "") {
  ByteWriter out;
  WriteSavedGameHeader(out, shipName);
  SaveLevelPart(level, out);
  return out.Take();
}

struct LoadResult {
  bool ok = false;
  std::string scenario;
  FakeLevelContent level;
};

LoadResult Load(const std::vector<uint8_t>& bytes) {
  LoadResult result;
  // Starts without logic, so that hasLogic afterwards shows whether LoadLogic was called.
  result.level.hasLogic = false;
  result.level.usePoints = {{1, 99}};  // made by the scenario's ship: replaced
  result.ok = ReadSavedGameData(bytes.data(), bytes.size(), [&](const std::string& scenario) {
    result.scenario = scenario;
    // The address stays valid because the level is used only during this call, before the result
    // is returned.
    return &result.level;
  });
  return result;
}

// Where the level part starts after the magic and an empty ship name.
constexpr size_t kPart = 14;

}  // namespace

TEST(SavedGameTest, RoundTripsTheLevelPart) {
  const FakeLevelContent saved = SampleLevel();
  const std::vector<uint8_t> bytes = SavedGame(saved);
  ASSERT_EQ(std::memcmp(bytes.data(), "QM_SOLVANTIS\0\0", kPart), 0);
  // Reading the same bytes a second time must give the same result, so a load may not leave
  // anything behind that affects the next.
  for (int pass = 0; pass < 2; ++pass) {
    const LoadResult loaded = Load(bytes);
    ASSERT_TRUE(loaded.ok);
    // With an empty ship name there is no ship file to ask, and this scenario is used.
    EXPECT_EQ(loaded.scenario, "BigBoat.ini");
    EXPECT_EQ(loaded.level.info.routeNumber, 3u);
    EXPECT_EQ(loaded.level.info.shipSize, 1u);
    EXPECT_EQ(loaded.level.info.challengeLevel, 4);
    EXPECT_DOUBLE_EQ(loaded.level.economy.cash, 5000.0);
    EXPECT_EQ(loaded.level.objects, saved.objects);
    EXPECT_EQ(loaded.level.interactions, saved.interactions);
    // This also shows that the use point (1, 99), which Load puts in beforehand, was cleared and
    // not added to.
    EXPECT_EQ(loaded.level.usePoints, saved.usePoints);
  }
}

TEST(SavedGameTest, AnEmptyLevelStillHasItsMarkersAndEnds) {
  FakeLevelContent level;
  const std::vector<uint8_t> bytes = SavedGame(level);
  ByteReader in(bytes.data() + kPart, bytes.size() - kPart);
  EXPECT_EQ(in.U16(), 1u);
  // Passes over the route number and the ship size, 4 bytes each.
  in.Skip(8);
  EXPECT_EQ(in.U8(), 0u);
  // Loaded only to move the reader past the economy record.
  CBoatProfile().Load(in);
  EXPECT_EQ(in.CString(), "CT_OBJECTS");
  EXPECT_EQ(in.U16(), 0xFFFFu);
  EXPECT_EQ(in.CString(), "CT_INTERACTIONS");
  EXPECT_EQ(in.U16(), 0xFFFFu);
  EXPECT_EQ(in.CString(), "CT_USE_POINTS");
  // The end value is as wide as the type it stands in for, hence 32 bits here and 16 in the two
  // lists above.
  EXPECT_EQ(in.U32(), 0xFFFFFFFFu);
  EXPECT_EQ(in.I32(), 0);
  EXPECT_TRUE(in.Ok() && in.AtEnd());
}

TEST(SavedGameTest, RefusesDamagedFramesAndKeepsWhatWasReadBefore) {
  const std::vector<uint8_t> good = SavedGame(SampleLevel());
  // The economy record of 33 bytes follows the logic marker; then the marker.
  const size_t marker = kPart + 11 + 33;
  // The marker CT_OBJECTS takes 10 characters and a closing zero, so the first object type comes
  // 11 bytes later.
  const size_t firstType = marker + 11;
  struct Case {
    const char* what;
    size_t offset;
    uint8_t value;
    bool logicPushed;
  };
  // The offsets go forward through the save, and the last column tells whether reading got as far
  // as the logic. In the last case the first object's type turns from 1 into 9, so no object is
  // added before the refusal.
  const Case cases[] = {{"magic not ended", 12, 'X', false},
                        {"newer level part", kPart, 2, false},
                        {"no logic", kPart + 10, 0xFF, false},
                        {"damaged logic", kPart + 11, 4, true},
                        {"wrong object marker", marker + 3, 'X', true},
                        {"unknown object type", firstType, 9, true}};
  for (const Case& c : cases) {
    std::vector<uint8_t> bytes = good;
    bytes[c.offset] = c.value;
    const LoadResult loaded = Load(bytes);
    EXPECT_FALSE(loaded.ok) << c.what;
    EXPECT_EQ(loaded.level.hasLogic, c.logicPushed) << c.what;
    EXPECT_TRUE(loaded.level.objects.empty()) << c.what;
  }
  for (size_t size = 0; size < good.size(); ++size) {
    EXPECT_FALSE(Load(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(size))).ok) << size;
  }
}

TEST(SavedGameTest, VersionZeroHasNoChallengeLevel) {
  FakeLevelContent level = SampleLevel();
  std::vector<uint8_t> bytes = SavedGame(level);
  bytes[kPart] = 0;
  // A version 0 save ends after the use points, so the 4 bytes of the challenge level are cut off.
  // The sample's 4 must then come out as 0.
  bytes.resize(bytes.size() - 4);
  const LoadResult loaded = Load(bytes);
  ASSERT_TRUE(loaded.ok);
  EXPECT_EQ(loaded.level.info.challengeLevel, 0);
}

TEST(SavedGameTest, ALoadedLevelDropsItsOwnLogicFirst) {
  const std::vector<uint8_t> bytes = SavedGame(SampleLevel());
  // Unlike the level in Load, this one starts with logic of its own, which has to be dropped
  // exactly once before the saved logic is read.
  FakeLevelContent level;
  ByteReader in(bytes.data() + kPart, bytes.size() - kPart);
  ASSERT_TRUE(LoadLevelPart(level, in));
  EXPECT_EQ(level.dropped, 1);
  EXPECT_TRUE(level.hasLogic);
}

TEST(SavedGameFileTest, WritesReadsAndFindsTheScenario) {
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd(dir.Path());
  dir.Write("data/ships/ourboat.ini", "[SHIPINFO]\nScenarioFile=data/levels/ourboat.lvl\n");
  // An older save under the same name, so the write below has to replace a file. It also creates
  // the savedgames folder.
  dir.Write("data/savedgames/old.sav", "older");
  std::string path;
  ASSERT_TRUE(MakeSavedGamePath("old", path));
  ASSERT_TRUE(WriteSavedGameFile(path, SavedGame(SampleLevel(), "data/ships/ourboat.ini")));
  FakeLevelContent level;
  std::string scenario;
  EXPECT_TRUE(ReadSavedGameFile(path, [&](const std::string& file) {
    scenario = file;
    return &level;
  }));
  EXPECT_EQ(scenario, "data/levels/ourboat.lvl");
  EXPECT_EQ(level.objects.size(), 2u);
  EXPECT_EQ(ReadScenarioFile(""), "BigBoat.ini");
  dir.Write("data/ships/stray.ini", "[SHIPINFO]\nScenarioFile=/etc/levels/stray.lvl\n");
  // A scenario path outside the game folder is not followed; the default scenario is returned in
  // its place.
  EXPECT_EQ(ReadScenarioFile("data/ships/stray.ini"), "BigBoat.ini");
  // Has to come before the career save is written, because WriteSavedGameFile does not create
  // missing folders, as the nofolder case below shows.
  ASSERT_TRUE(EnsureCareerFolder("Ann"));
  ASSERT_TRUE(MakeCareerSavePath("Ann", 3, path));
  EXPECT_TRUE(WriteSavedGameFile(path, {1, 2}));
  EXPECT_FALSE(EnsureCareerFolder("../Ann"));

  EXPECT_FALSE(WriteSavedGameFile("", {1}));
  // Empty data is refused even though the path is good.
  EXPECT_FALSE(WriteSavedGameFile(path, {}));
  platform::DebugCapture capture;
  EXPECT_FALSE(WriteSavedGameFile("data/nofolder/x.sav", {1}));
  EXPECT_TRUE(capture.Contains("Error Creating File: 'data/nofolder/x.sav' - Check Path and File Attributes!\n"));
  EXPECT_FALSE(WriteSavedGameFile("/tmp/outside.sav", {1}));
  EXPECT_FALSE(ReadSavedGameFile("../outside.sav", [&](const std::string&) { return &level; }));
}

// A save from elsewhere may name a ship file inside the game folder that is
// not there: it is refused as a broken save, before any level is made, by the
// read and by the check the front end makes before it clears the menu.
TEST(SavedGameFileTest, ASaveNamingAMissingShipFileIsRefusedBeforeItsLevelIsMade) {
  testing_support::TempDir dir;
  testing_support::ScopedWorkingDirectory cwd(dir.Path());
  dir.Write("data/ships/ourboat.ini", "[SHIPINFO]\nScenarioFile=data/levels/ourboat.lvl\n");
  const struct {
    const char* ship;
    bool loads;
  } cases[] = {{"data/ships/ourboat.ini", true}, {"data/ships/gone.ini", false}, {"data/ships", false}};
  // Ships that exist, are gone, or name a folder: the folder counts as missing too, because it is
  // not a file.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.ship);
    ASSERT_TRUE(WriteSavedGameFile("data/trip.sav", SavedGame(SampleLevel(), c.ship)));
    FakeLevelContent level;
    bool levelMade = false;
    // Made anew for each case, so a message from an earlier ship cannot satisfy the check below.
    platform::DebugCapture capture;
    EXPECT_EQ(CheckSavedGameFile("data/trip.sav"), c.loads);
    EXPECT_EQ(ReadSavedGameFile("data/trip.sav", [&](const std::string&) {
      levelMade = true;
      return &level;
    }), c.loads);
    EXPECT_EQ(levelMade, c.loads);
    EXPECT_EQ(capture.Contains("SavedGame: the ship file '" + std::string(c.ship) + "' is missing\n"), !c.loads);
  }
  EXPECT_FALSE(CheckSavedGameFile("data/none.sav"));
  EXPECT_FALSE(CheckSavedGameFile("../trip.sav"));
}

TEST(SavedGameFileTest, NamesTheFourKindsOfFile) {
  std::string path = "unchanged";
  EXPECT_FALSE(MakeSavedGamePath("../escape", path));
  // Career saves are numbered from 0 to 3, so 4 is the first number refused.
  EXPECT_FALSE(MakeCareerSavePath("Ann", 4, path));
  EXPECT_FALSE(MakeCareerSavePath("a/b", 0, path));
  EXPECT_EQ(path, "unchanged");
  ASSERT_TRUE(MakeCareerSavePath("Ann", 2, path));
  EXPECT_EQ(path, "data/profiles/Ann/LuxShip.car");
  EXPECT_EQ(MakeChallengeSavePath(3), "data/challenge/challenge3.sav");
}

TEST(SavedGameFileTest, SaveNamesArePlainBoundedFileNames) {
  struct Case {
    std::string name;
    bool safe;
  };
  // The longest name allowed has 63 characters. Dots are refused at either end and a space at the
  // start, while an apostrophe, brackets and an exclamation mark are accepted.
  const Case cases[] = {{"Voyage 1", true},          {std::string(63, 'a'), true}, {std::string(64, 'a'), false},
                        {"", false},                 {"a/b", false},               {"a\\b", false},
                        {"C:boat", false},           {"..", false},                {".hidden", false},
                        {"trailing.", false},        {" lead", false},             {"tab\there", false},
                        {"Joe's (2nd) trip!", true}, {"semi;colon", false}};
  for (const Case& c : cases) {
    std::string path = "unchanged";
    EXPECT_EQ(MakeSavedGamePath(c.name, path), c.safe) << c.name;
    EXPECT_EQ(path, c.safe ? "data/savedgames/" + c.name + ".sav" : "unchanged") << c.name;
  }
}
