#pragma once
// The player's career across games: name, the cash and reputation carried
// between careers, the challenge levels completed, a record per ship class,
// the career counters and ten rival cruise lines. It lives in an INI file of
// its own under data/profiles.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr size_t kShipClassCount = 4;
inline constexpr size_t kCompetitorCount = 10;
inline constexpr int32_t kChallengeLevelCount = 10;

// A name the player typed that can stand as one file name in a data folder:
// not empty, at most 200 characters, no path separators, drive or wildcard
// characters, no control characters, not "." or "..".
bool IsSafePlayerFileName(const std::string& name);
// "data/profiles/<name>.ini"; false (and out untouched) for an unsafe name.
bool MakeProfilePath(const std::string& name, std::string& out);

struct ShipProfileRecord {
  bool owned = false;
  float reputation = 10.0f;
  int32_t rooms = 0;
  int32_t port = -1;
};

struct CompetitorRecord {
  std::string name;
  int32_t cash = 0;
  std::string shipClass;  // "Small Ship", "Medium Ship", "Fancy Ship" or "Big Ship"
};

class PlayerProfile {
 public:
  PlayerProfile() { Reset(); }

  // The default player, whose profile is never saved.
  void Reset();
  // Reads the profile file; a missing file (or a refused path) gives the
  // defaults. False when the file was not read.
  bool Load(const std::string& path);
  // Writes every key but "Name" and "Challenge"; false without a path or when
  // a write fails.
  bool Save() const;
  void AdvanceCompetitors();
  void SetChallengesCompleted(int32_t n);
  bool SaveChallengeProgress() const;

  std::string filePath;
  std::string name;
  float cash = 0.0f;
  float reputation = 0.0f;
  int32_t challengesCompleted = 0;
  std::string description;
  bool defaultPlayer = true;
  std::array<ShipProfileRecord, kShipClassCount> ships;
  int32_t lastShipPlayed = 0;
  int32_t cruisesCompleted = 0;
  int32_t cruisesCompletedForCareer = 0;
  bool careerCompleted = false;
  bool careerGame = false;
  std::array<CompetitorRecord, kCompetitorCount> competitors;

 private:
  bool WriteKey(const char* key, const std::string& value) const;
};

// The program's one player profile.
PlayerProfile& GetPlayerProfile();
