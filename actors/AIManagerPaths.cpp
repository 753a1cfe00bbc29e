// The AI manager's named navigation paths, each loaded from and saved to a
// ".path" file in the level's folder: the parameter editor's path values
// name them.
#include "actors/AIManager.h"

#include <strings.h>

#include <filesystem>
#include <optional>

#include "framework/ByteWriter.h"
#include "framework/FileUtils.h"
#include "framework/GameWorld.h"
#include "level/3DPath.h"
#include "level/GameLevel.h"
#include "platform/Path.h"
#include "platform/Profile.h"

namespace {

// The name up to its first '.' or blank.
std::string BarePathName(const char* name) {
  // A null name becomes an empty one. "gate.path" and "gate 2" both become "gate", and so share
  // one path.
  std::string bare = name != nullptr ? name : "";
  const size_t cut = bare.find_first_of(". ");
  if (cut != std::string::npos) bare.resize(cut);
  return bare;
}

std::string CurrentLevelFolder() {
  // The cast also gives null when there is no current level, and the folder is then empty.
  auto* level = dynamic_cast<CGameLevel*>(GetCurrentLevel());
  return level != nullptr ? level->GetDataFolder() : std::string();
}

}  // namespace

bool CAIManager::PathFileName(const std::string& name, std::string& out) const {
  const std::string folder = pathFolder_.empty() ? CurrentLevelFolder() : pathFolder_;
  // The parts are joined without a separator, so the folder has to end with one.
  std::optional<std::string> resolved = platform::ResolveConfinedPath(folder + name + ".path");
  if (!resolved) {
    DebugPrintf("CAIManager: Refused path name '%s'!\n", name.c_str());
    return false;
  }
  out = *resolved;
  return true;
}

// Answers the loaded path of that name or makes one. The manager keeps ownership, and the pointer
// stays valid while more paths are loaded, until ClearPaths or the manager's end.
C3DPath* CAIManager::LoadPath(const char* name) {
  const std::string bare = BarePathName(name);
  if (strcasecmp(bare.c_str(), "NULL") == 0) return nullptr;
  for (const std::unique_ptr<C3DPath>& path : paths_) {
    // Case is ignored, so "Gate" after "gate" answers the same object and is not read twice.
    if (strcasecmp(path->Name.c_str(), bare.c_str()) == 0) return path.get();
  }
  std::string file;
  if (!PathFileName(bare, file)) return nullptr;
  auto path = std::make_unique<C3DPath>();
  path->Name = bare;
  std::error_code error;
  // A name without a file still gives an empty path under that name, which SavePath can write
  // later. The error code overload keeps a failed check from throwing.
  if (std::filesystem::exists(file, error)) {
    uint32_t size = 0;
    FileBuffer data = LoadFile(file.c_str(), &size);
    if (data != nullptr && !path->ReadFromBuffer(reinterpret_cast<const uint8_t*>(data.get()), size)) {
      DebugPrintf("CAIManager: Path file '%s' is corrupt!\n", file.c_str());
    }
  }
  paths_.push_back(std::move(path));
  return paths_.back().get();
}

int32_t CAIManager::GetPathIndex(const C3DPath* path) const {
  for (size_t i = 0; i < paths_.size(); ++i) {
    // Compares the object, not the name, so a copy of a loaded path answers -1.
    if (paths_[i].get() == path) return static_cast<int32_t>(i);
  }
  return -1;
}

bool CAIManager::SavePath(C3DPath& path) {
  std::string file;
  if (!PathFileName(path.Name, file)) return false;
  ByteWriter out;
  path.WriteToBuffer(out);
  // A failed write leaves the old path whole.
  const std::string_view bytes(reinterpret_cast<const char*>(out.Buffer().data()), out.Size());
  if (!platform::ReplaceWholeFile(file, bytes)) {
    DebugPrintf("Error Creating File: '%s' - Check Path and File Attributes!\n", file.c_str());
    return false;
  }
  return true;
}

// Pointers handed out by LoadPath and GetLoadedPath dangle after this.
void CAIManager::ClearPaths() { paths_.clear(); }
