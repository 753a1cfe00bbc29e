#pragma once
// The loaded data of one WAV or Ogg Vorbis file of the resource registry, and
// the list of the active sounds made from it (registered or idle), oldest first.
#include <vector>

#include "sound/ActiveSoundDesc.h"

class CActiveSound;
class CSoundMan;

class CSoundFile {
 public:
  CSoundFile() = default;
  virtual ~CSoundFile();
  CSoundFile(const CSoundFile&) = delete;
  CSoundFile& operator=(const CSoundFile&) = delete;

  // Lists the sound and makes this file its source.
  virtual void TrackSound(CActiveSound* sound);
  // Takes every listed sound out of the current manager and deletes it.
  virtual void ReleaseSounds();
  const void* GetData() const { return data_; }
  // A sound for the request, or null. The description receives the buffer.
  virtual CActiveSound* CreateActiveSound(ActiveSoundDesc& desc, CSoundMan& manager);
  virtual void Close();
  // Writes the samples into a restored buffer again.
  virtual bool RefillBuffer(CActiveSound* sound);
  virtual bool UntrackSound(CActiveSound* sound);
  // The first listed idle sound that can serve the request, restored when its
  // buffer was lost; sounds that cannot be restored are deleted.
  virtual CActiveSound* FindIdleSound(const ActiveSoundDesc& desc);

  size_t GetSoundCount() const { return sounds_.size(); }

 protected:
  const void* data_ = nullptr;
  std::vector<CActiveSound*> sounds_;
};
