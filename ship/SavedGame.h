#pragma once
// The frame of a saved game: the magic, the ship file's name and the cruise
// level's part with its section markers and list ends. The records inside
// belong to their own classes; the cruise level hands them over through
// SavedLevelContent. The same frame serves the named saves, the autosave, the
// career files and the challenge starts.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class ByteReader;
class ByteWriter;
namespace platform {
enum class WriteFault;
}

inline constexpr const char* kSavedGameMagic = "QM_SOLVANTIS";
inline constexpr const char* kObjectsMarker = "CT_OBJECTS";
inline constexpr const char* kInteractionsMarker = "CT_INTERACTIONS";
inline constexpr const char* kUsePointsMarker = "CT_USE_POINTS";
inline constexpr uint16_t kEndOfObjects = 0xFFFF;
inline constexpr uint16_t kEndOfInteractions = 0xFFFF;
inline constexpr uint32_t kEndOfUsePoints = 0xFFFFFFFFu;
inline constexpr uint16_t kLevelPartVersion = 1;
inline constexpr const char* kDefaultScenarioFile = "BigBoat.ini";
inline constexpr const char* kSavedGameFolder = "data/savedgames";

// A name the player typed for a save: 1 to 63 letters, digits, blanks and
// - _ . ( ) ! ' (so it fits the level's saved-game name), not starting or
// ending with a blank or a dot; no separators, no drive, no control characters.
inline constexpr size_t kMaxSaveNameLength = 63;
bool IsSafeSaveName(const std::string& name);
// "data/savedgames/<name>.sav" for a name the player typed; false (and out
// untouched) for a name that is not a safe save name.
bool MakeSavedGamePath(const std::string& name, std::string& out);
// "data/profiles/<profile>/<SmllShip|MedShip|LuxShip|Liner>.car"; false for an
// unsafe profile name or a ship class outside 0 to 3.
bool MakeCareerSavePath(const std::string& profileName, int32_t shipClass, std::string& out);
// Creates "data/profiles/<profile>" when it is missing; false for an unsafe
// name or when it cannot be made.
bool EnsureCareerFolder(const std::string& profileName);
// "data/challenge/challenge<level>.sav".
std::string MakeChallengeSavePath(int32_t level);

// The fields of the level part that the cruise level holds itself.
struct SavedLevelInfo {
  uint32_t routeNumber = 0;
  uint32_t shipSize = 0;
  int32_t challengeLevel = 0;
};

// The cruise level's side of its part. The list writers append, per entry, its
// type (u16 for objects and interactions, u32 for use points) and its record;
// the frame adds the markers and the list ends.
class SavedLevelContent {
 public:
  virtual ~SavedLevelContent() = default;
  virtual SavedLevelInfo GetSavedInfo() const = 0;
  virtual void SetSavedInfo(const SavedLevelInfo& info) = 0;

  virtual bool HasLogic() const = 0;
  virtual void SaveLogic(ByteWriter& out) const = 0;
  // Marks the level's current logic for destruction and forgets it.
  virtual void DropLogic() = 0;
  // Makes a new logic, lets it read its record and pushes it whether the
  // record was read or not; answers whether it was read.
  virtual bool LoadLogic(ByteReader& in) = 0;

  virtual void SaveObjects(ByteWriter& out) const = 0;
  // Creates the object of the type, reads its record and adds it to the world
  // under the ID the record restored; false (nothing kept) for an unknown type
  // or a refused record.
  virtual bool LoadObject(uint16_t typeId, ByteReader& in) = 0;
  virtual void SaveInteractions(ByteWriter& out) const = 0;
  virtual bool LoadInteraction(uint16_t type, ByteReader& in) = 0;
  virtual void SaveUsePoints(ByteWriter& out) const = 0;
  // Empties the use-point table before the saved points come back.
  virtual void ClearUsePoints() = 0;
  virtual bool LoadUsePoint(uint32_t type, ByteReader& in) = 0;
};

void SaveLevelPart(const SavedLevelContent& level, ByteWriter& out);
// Each step that fails ends the read with false; what it read before stays.
bool LoadLevelPart(SavedLevelContent& level, ByteReader& in);

// The magic and the ship file's name.
void WriteSavedGameHeader(ByteWriter& out, const std::string& shipFileName);
// False when the data does not begin with the magic and its NUL or the name
// has no end.
bool ReadSavedGameHeader(ByteReader& in, std::string& shipFileName);
// The scenario level of a ship file: its [SHIPINFO] "ScenarioFile", the
// default for an empty or refused name, a missing key or a scenario path that
// leaves the game folder.
std::string ReadScenarioFile(const std::string& shipFileName);
// The same, but false (and no level) for a ship file or a scenario that leaves
// the game folder: a save from elsewhere must not name files outside it.
bool ReadConfinedScenarioFile(const std::string& shipFileName, std::string& scenario);

// Writes the whole file; false without a name or data, or when the file cannot
// be written (why goes to fault when given). The file is written beside its
// place (its name + kSavingSuffix) and then renamed, so a failed or killed
// save leaves an older one intact.
inline constexpr const char* kSavingSuffix = ".saving";
bool WriteSavedGameFile(const std::string& fileName, const std::vector<uint8_t>& data,
                        platform::WriteFault* fault = nullptr);
// Removes what killed saves left in the folder (names ending in kSavingSuffix):
// no save is running while the player looks at the saves.
void RemoveStaleSavingFiles(const std::string& folder);

// The whole-game read: reads the file, checks the magic, the confined ship
// and scenario names and that the ship file exists (nothing is loaded when
// they fail), asks loadScenario to
// load the scenario level of the ship and answers its content (null: nothing
// to read into), then reads the level part into it.
// The checks of the whole-game read that need no level: the file is there,
// begins with the magic and names a confined ship file that exists. A file
// that fails them is refused before anything of the running game is touched.
bool CheckSavedGameFile(const std::string& fileName);
using ScenarioLoader = std::function<SavedLevelContent*(const std::string& scenarioFile)>;
bool ReadSavedGameFile(const std::string& fileName, const ScenarioLoader& loadScenario);
// The same over data already in memory.
bool ReadSavedGameData(const uint8_t* data, size_t size, const ScenarioLoader& loadScenario);
