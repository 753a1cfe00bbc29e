/*
 * Lists the sounds made from one file, which the current sound manager may hold too, as active or
 * idle. A sound must leave the manager before it is deleted here. It may be listed only once,
 * since ReleaseSounds deletes every entry.
 */
#include "sound/SoundFile.h"

#include <algorithm>

#include "framework/FileUtils.h"
#include "sound/ActiveSound.h"
#include "sound/SoundMan.h"

CSoundFile::~CSoundFile() { CSoundFile::ReleaseSounds(); }

void CSoundFile::TrackSound(CActiveSound* sound) {
  sounds_.push_back(sound);
  sound->sourceFile = this;
}

void CSoundFile::ReleaseSounds() {
  std::vector<CActiveSound*> sounds;
  // The list is emptied first, so an UntrackSound call while a sound is deleted finds nothing and
  // cannot disturb the loop.
  sounds.swap(sounds_);
  for (CActiveSound* sound : sounds) {
    if (CSoundMan* manager = GetCurrentSoundMan()) manager->RemoveSound(sound, false);
    sound->sourceFile = nullptr;
    delete sound;
  }
}

CActiveSound* CSoundFile::CreateActiveSound(ActiveSoundDesc&, CSoundMan&) { return nullptr; }

void CSoundFile::Close() {
  data_ = nullptr;
  ReleaseSounds();
}

bool CSoundFile::RefillBuffer(CActiveSound*) { return false; }

bool CSoundFile::UntrackSound(CActiveSound* sound) {
  const auto found = std::find(sounds_.begin(), sounds_.end(), sound);
  if (found == sounds_.end()) return false;
  sounds_.erase(found);
  return true;
}

CActiveSound* CSoundFile::FindIdleSound(const ActiveSoundDesc& desc) {
  CSoundMan* manager = GetCurrentSoundMan();
  if (!manager) return nullptr;
  for (size_t i = 0; i < sounds_.size();) {
    CActiveSound* sound = sounds_[i];
    if (!sound->desc.IsCompatible(desc) || sound->IsPlaying() || !manager->IsIdle(sound)) {
      ++i;
      continue;
    }
    // Restore returns true on failure. After the erase below, i already names the next sound, so
    // it is not advanced.
    if (!sound->IsBufferLost() || !sound->Restore()) return sound;
    DebugPrintf("Found cached item that we couldn't restore, ");
    DebugPrintf("nuking sound.\n");
    manager->RemoveSound(sound, false);
    sound->sourceFile = nullptr;
    sounds_.erase(sounds_.begin() + static_cast<std::ptrdiff_t>(i));
    delete sound;
  }
  return nullptr;
}
