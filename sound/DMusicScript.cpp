/*
 * Wraps a music script as an active sound, loading it from disk and passing routine calls and
 * variables on to it. LoadScript has to succeed first; until then routine calls and variable
 * writes do nothing and GetNumber returns false.
 */
#include "sound/DMusicScript.h"

#include "framework/FileUtils.h"
#include "platform/Path.h"
#include "sound/MusicPerformance.h"
#include "sound/MusicScript.h"
#include "sound/MusicScriptReader.h"
#include "sound/SoundMan.h"

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace

// Kind 5 contains the music bit 4, which is what IsMusicScript tests.
CDMusicScript::CDMusicScript() : CActiveSound(ActiveSoundDesc()) { kind = kSoundKindMusicScript; }

CDMusicScript::~CDMusicScript() { CDMusicScript::Release(); }

// Drops the script only; the base destructor still runs the base class's Release.
void CDMusicScript::Release() { script_.reset(); }

bool CDMusicScript::LoadScript(const char* fileName, CSoundMan* manager) {
  // The old script goes first, so a failed load leaves none in place.
  Release();
  if (!manager || !manager->GetPerformance() || !fileName) return false;
  const std::string name(fileName);
  // A name without any slash or backslash is looked up in the music folder; other names are
  // resolved as given.
  const bool bare = name.find_first_of("/\\") == std::string::npos;
  const std::string path = platform::ResolvePath(bare ? manager->GetMusicFolder() + "/" + name : name);
  uint32_t size = 0;
  FileBuffer text = LoadFile(path.c_str(), &size);
  if (!text) {
    DebugPrintf("CDMusicScript::LoadScript() - DMUS_E_LOADER_FAILEDOPEN\n");
    return false;
  }
  MusicScriptData data;
  if (!ReadMusicScript(text.get(), size, data)) {
    DebugPrintf("CDMusicScript::LoadScript() - DMUS_E_LOADER_FORMATNOTSUPPORTED\n");
    return false;
  }
  auto script = std::make_unique<CMusicScript>(std::move(data), FolderOf(path));
  // The script is stored only once Init has succeeded, so script_ never holds one that failed to
  // start.
  if (!script->Init(manager->GetPerformance())) return false;
  script_ = std::move(script);
  return true;
}

void CDMusicScript::CallRoutine(const char* name) {
  if (script_ && name) script_->CallRoutine(name);
}

void CDMusicScript::SetNumber(const char* name, int32_t value) {
  if (name) SetVariable(name, value);
}

void CDMusicScript::SetVariable(const std::string& name, int32_t value) {
  if (!script_) return;
  switch (script_->SetVariableNumber(name, value)) {
    case kMusicVariableNotFound:
      DebugPrintf("CDMusicScript::SetVariable() - The variable does not exist in this script.\n");
      break;
    case kMusicNotInitialized:
      DebugPrintf("CDMusicScript::SetVariable() - A required object is not initialized or failed to initialize.\n");
      break;
    default: break;
  }
}

void CDMusicScript::SetVolume(float volume) {
  // The variable is set before the routine is called, so the routine can already see the new
  // level; a volume of 0.5 arrives as -1250. The volume is remembered even when no script is
  // loaded.
  SetVariable(volumeVariable_, VolumeToHundredthsDb(volume));
  CallRoutine(volumeRoutine_.c_str());
  scriptVolume_ = volume;
}

bool CDMusicScript::GetNumber(const char* name, int32_t& value) const {
  return script_ && name && script_->GetVariableNumber(name, value);
}
