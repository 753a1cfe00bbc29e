/*
 * Writes and reads saved games as a header followed by a level part, and builds and checks the
 * paths they live under. A read goes from the file to memory, through the header check, to a
 * loader that supplies the level, and then on through the same reader into the level part. The
 * sections have no lengths, so writer and reader must agree on every field's order and width. File
 * names taken from a save are confined to the game folder before they are opened.
 */
#include "ship/SavedGame.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "platform/FileReplace.h"
#include "platform/Path.h"
#include "ship/PlayerProfile.h"
#include "ship/RouteIni.h"

namespace {

// Indexed by ship class 0 to 3, so the order decides which file a career is stored in.
constexpr const char* kCareerFiles[] = {"SmllShip.car", "MedShip.car", "LuxShip.car", "Liner.car"};
// Leaves room for 260 characters, since IniTextString counts the NUL in its size.
constexpr uint32_t kScenarioNameSize = 261;

// The marker text must follow, NUL included.
bool ReadMarker(ByteReader& in, const char* marker) { return in.CString() == marker && in.Ok(); }

// Reads a type and lets load consume that entry's record, until the type equals end. The entries
// carry no length, so load must stop exactly at the end of its record or the next type is read
// from the wrong bytes. A list cut off before its end value fails at ReadPod instead of looping
// on.
template <typename Type, typename LoadEntry>
bool ReadList(ByteReader& in, Type end, LoadEntry load) {
  for (;;) {
    Type type{};
    if (!in.ReadPod(type)) return false;
    if (type == end) return true;
    if (!load(type)) return false;
  }
}

void ReportCreateError(const std::string& fileName) {
  DebugPrintf("Error Creating File: '%s' - Check Path and File Attributes!\n", fileName.c_str());
}

}  // namespace

bool IsSafeSaveName(const std::string& name) {
  // The empty test must come first, because front() and back() below need at least one character.
  if (name.empty() || name.size() > kMaxSaveNameLength) return false;
  if (name.front() == '.' || name.front() == ' ' || name.back() == '.' || name.back() == ' ') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    // isalnum is undefined for a negative value other than EOF, which a plain char above 127 can
    // be.
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) != 0 || std::strchr(" -_.()!'", c) != nullptr;
  });
}

bool MakeSavedGamePath(const std::string& name, std::string& out) {
  if (!IsSafeSaveName(name)) {
    DebugPrintf("SavedGame: refused save name\n");
    return false;
  }
  out = "data/savedgames/" + name + ".sav";
  return true;
}

bool MakeCareerSavePath(const std::string& profileName, int32_t shipClass, std::string& out) {
  // The range test must precede the use of shipClass as an index into kCareerFiles.
  if (!IsSafePlayerFileName(profileName) || shipClass < 0 || shipClass >= static_cast<int32_t>(kShipClassCount)) {
    DebugPrintf("SavedGame: refused career file\n");
    return false;
  }
  out = "data/profiles/" + profileName + "/" + kCareerFiles[shipClass];
  return true;
}

bool EnsureCareerFolder(const std::string& profileName) {
  if (!IsSafePlayerFileName(profileName)) return false;
  const std::optional<std::string> folder = platform::ResolveConfinedPath("data/profiles/" + profileName);
  std::error_code error;
  if (!folder) return false;
  std::filesystem::create_directories(*folder, error);
  // create_directories also answers false when the folder already exists, so success is judged by
  // whether a folder is there now.
  return std::filesystem::is_directory(*folder, error);
}

std::string MakeChallengeSavePath(int32_t level) {
  // The longest int takes 11 characters, so the path needs at most 24 + 11 + 4 characters and a
  // NUL, 40 bytes in all.
  char path[64];
  std::snprintf(path, sizeof(path), "data/challenge/challenge%d.sav", level);
  return path;
}

void SaveLevelPart(const SavedLevelContent& level, ByteWriter& out) {
  const SavedLevelInfo info = level.GetSavedInfo();
  out.U16(kLevelPartVersion);
  out.U32(info.routeNumber);
  out.U32(info.shipSize);
  if (level.HasLogic()) {
    // LoadLevelPart reads a logic record only after a 0 byte.
    out.U8(0);
    level.SaveLogic(out);
  } else {
    out.U8(0xFF);
  }
  out.CString(kObjectsMarker);
  level.SaveObjects(out);
  // Each end value has the width of its list's types, two bytes here and four for the use points,
  // because ReadList reads it as just another type. No real entry may use that value as its type.
  out.U16(kEndOfObjects);
  out.CString(kInteractionsMarker);
  level.SaveInteractions(out);
  out.U16(kEndOfInteractions);
  out.CString(kUsePointsMarker);
  level.SaveUsePoints(out);
  out.U32(kEndOfUsePoints);
  // Stands last so that a version 0 record, which ends after the use points, shares the layout up
  // to here.
  out.I32(info.challengeLevel);
}

bool LoadLevelPart(SavedLevelContent& level, ByteReader& in) {
  const uint16_t version = in.U16();
  // Starts from the level's current values, so a version 0 record leaves its challenge level as it
  // was.
  SavedLevelInfo info = level.GetSavedInfo();
  info.routeNumber = in.U32();
  info.shipSize = in.U32();
  // One test covers the three reads above, and nothing in the level has changed when it fails.
  if (!in.Ok() || version > kLevelPartVersion) return false;
  level.SetSavedInfo(info);

  const uint8_t logicMarker = in.U8();
  if (!in.Ok()) return false;
  // The old logic goes before LoadLogic pushes its replacement. A read that fails after this point
  // leaves the level partly replaced.
  if (level.HasLogic()) level.DropLogic();
  if (logicMarker != 0 || !level.LoadLogic(in)) return false;

  if (!ReadMarker(in, kObjectsMarker)) return false;
  if (!ReadList<uint16_t>(in, kEndOfObjects, [&](uint16_t type) { return level.LoadObject(type, in); })) {
    return false;
  }
  if (!ReadMarker(in, kInteractionsMarker)) return false;
  if (!ReadList<uint16_t>(in, kEndOfInteractions, [&](uint16_t type) { return level.LoadInteraction(type, in); })) {
    return false;
  }
  if (!ReadMarker(in, kUsePointsMarker)) return false;
  // Cleared only once the marker is confirmed, so a record that breaks off earlier leaves the
  // existing use points in the table.
  level.ClearUsePoints();
  if (!ReadList<uint32_t>(in, kEndOfUsePoints, [&](uint32_t type) { return level.LoadUsePoint(type, in); })) {
    return false;
  }
  if (version >= 1) {
    info.challengeLevel = in.I32();
    if (!in.Ok()) return false;
    level.SetSavedInfo(info);
  }
  return true;
}

void WriteSavedGameHeader(ByteWriter& out, const std::string& shipFileName) {
  out.CString(kSavedGameMagic);
  out.CString(shipFileName);
}

bool ReadSavedGameHeader(ByteReader& in, std::string& shipFileName) {
  // Counting the NUL makes the comparison cover the whole string, so a longer word that merely
  // starts with the magic is refused.
  const size_t magicSize = std::strlen(kSavedGameMagic) + 1;
  const uint8_t* magic = in.Take(magicSize);
  if (magic == nullptr || std::memcmp(magic, kSavedGameMagic, magicSize) != 0) return false;
  // Read into a local first, so shipFileName is unchanged when the name has no end.
  std::string name = in.CString();
  if (!in.Ok()) return false;
  shipFileName = std::move(name);
  return true;
}

bool ReadConfinedScenarioFile(const std::string& shipFileName, std::string& scenario) {
  if (!shipFileName.empty() && !platform::IsConfinedPath(shipFileName)) {
    DebugPrintf("SavedGame: refused ship file '%s'\n", shipFileName.c_str());
    return false;
  }
  std::string text;
  // The result can be ignored: a failed read leaves text empty, and the lookup below then gives
  // the default scenario.
  if (!shipFileName.empty()) ReadConfinedIniText(shipFileName, "SavedGame", true, text);
  scenario = IniTextString(text, "SHIPINFO", "ScenarioFile", kDefaultScenarioFile, kScenarioNameSize);
  // The ship file may come with a downloaded save: its level must stay inside the game folder.
  if (!platform::IsConfinedPath(scenario)) {
    DebugPrintf("SavedGame: refused scenario '%s'\n", scenario.c_str());
    return false;
  }
  return true;
}

std::string ReadScenarioFile(const std::string& shipFileName) {
  std::string scenario;
  return ReadConfinedScenarioFile(shipFileName, scenario) ? scenario : kDefaultScenarioFile;
}

bool WriteSavedGameFile(const std::string& fileName, const std::vector<uint8_t>& data, platform::WriteFault* fault) {
  // Set before the first check, so a caller also gets a defined fault from the early returns that
  // never reach ReplaceFile.
  if (fault != nullptr) *fault = platform::WriteFault::kOther;
  if (fileName.empty() || data.empty()) return false;
  const std::optional<std::string> resolved = platform::ResolveConfinedPath(fileName);
  if (!resolved) {
    ReportCreateError(fileName);
    return false;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
  const platform::FileReplaceResult result = platform::ReplaceFile(*resolved, bytes, kSavingSuffix);
  if (fault != nullptr) *fault = result.Fault();
  if (result) return true;
  // With result.writing set, only the message below appears, with the system's text for the error.
  if (!result.writing) ReportCreateError(fileName);
  DebugPrintf("SavedGame: '%s' not written: %s\n", fileName.c_str(), std::strerror(result.error));
  return false;
}

void RemoveStaleSavingFiles(const std::string& folder) {
  const std::optional<std::string> resolved = platform::ResolveConfinedPath(folder);
  if (!resolved) return;
  std::error_code error;
  const std::string suffix = kSavingSuffix;
  // increment(error) is used because the plain ++ throws on failure; an error ends the scan and
  // leaves the remaining files.
  for (auto it = std::filesystem::directory_iterator(*resolved, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string name = it->path().filename().string();
    // The name must be longer than the suffix: "a.sav.saving" goes on to removal, while a file
    // called just ".saving" stays.
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    // A separate error code, so that one file that cannot be removed does not end the loop.
    std::error_code removed;
    // is_regular_file follows links, so the link test is what catches a link whose target is gone.
    // remove deletes the link itself and not its target, and folders are left alone.
    if (it->is_symlink(removed) || it->is_regular_file(removed)) std::filesystem::remove(it->path(), removed);
  }
}

namespace {

bool DataFileFound(const std::string& fileName) {
  const std::optional<std::string> resolved = platform::ResolveConfinedPath(fileName);
  std::error_code error;
  return resolved && std::filesystem::is_regular_file(*resolved, error);
}

// The header's names, checked as far as can be without a level: the game
// would start on a ship or a level that is not there.
bool ReadCheckedHeader(ByteReader& in, std::string& scenario) {
  std::string shipFileName;
  if (!ReadSavedGameHeader(in, shipFileName) || !ReadConfinedScenarioFile(shipFileName, scenario)) return false;
  // An empty name passes, since it stands for no ship file and has already been given the default
  // scenario.
  if (!shipFileName.empty() && !DataFileFound(shipFileName)) {
    DebugPrintf("SavedGame: the ship file '%s' is missing\n", shipFileName.c_str());
    return false;
  }
  return true;
}

}  // namespace

// Stops after the header, so true says nothing about whether the level part can be read.
bool CheckSavedGameFile(const std::string& fileName) {
  if (!platform::IsConfinedPath(fileName)) return false;
  uint32_t size = 0;
  FileBuffer data = LoadFile(fileName.c_str(), &size);
  if (!data) return false;
  ByteReader in(reinterpret_cast<const uint8_t*>(data.get()), size);
  std::string scenario;
  return ReadCheckedHeader(in, scenario);
}

bool ReadSavedGameData(const uint8_t* data, size_t size, const ScenarioLoader& loadScenario) {
  ByteReader in(data, size);
  std::string scenario;
  if (!ReadCheckedHeader(in, scenario)) return false;
  // The loader runs only after the header has passed. The reader then stands at the first byte of
  // the level part, so LoadLevelPart continues from there.
  SavedLevelContent* level = loadScenario ? loadScenario(scenario) : nullptr;
  return level != nullptr && LoadLevelPart(*level, in);
}

bool ReadSavedGameFile(const std::string& fileName, const ScenarioLoader& loadScenario) {
  if (!platform::IsConfinedPath(fileName)) {
    DebugPrintf("SavedGame: refused file '%s'\n", fileName.c_str());
    return false;
  }
  uint32_t size = 0;
  FileBuffer data = LoadFile(fileName.c_str(), &size);
  if (!data) return false;
  // The reader works directly on the buffer's bytes, so data must live until this call returns.
  return ReadSavedGameData(reinterpret_cast<const uint8_t*>(data.get()), size, loadScenario);
}
