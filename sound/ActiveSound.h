#pragma once
// One started sound: its description (which owns the device buffer), the
// sound file that made it, its handle and its kind.
#include <cstdint>

#include "sound/ActiveSoundDesc.h"

class CSoundFile;

inline constexpr uint16_t kSoundKindBuffered = 1;
inline constexpr uint16_t kSoundKindMusicScript = 5;
inline constexpr uint16_t kSoundKindMusicBit = 4;

class CActiveSound {
 public:
  // The description copied whole; no file, no handle, kind 1.
  explicit CActiveSound(const ActiveSoundDesc& description) : desc(description) {}
  virtual ~CActiveSound();
  CActiveSound(const CActiveSound&) = delete;
  CActiveSound& operator=(const CActiveSound&) = delete;

  virtual void Pause();
  virtual void Resume();
  virtual bool IsPaused() const { return desc.paused; }
  // From the start.
  virtual void Play();
  virtual void Stop();
  // Stops and lets go of the buffer, and leaves its file's list.
  virtual void Release();
  virtual bool IsPlaying() const;
  virtual bool IsActive() const { return IsPlaying() || IsPaused(); }
  virtual bool IsTerminated() const;
  virtual bool PlayFrom(double seconds);
  virtual bool IsBufferLost() const;
  // True when restoring or refilling failed.
  virtual bool Restore();

  bool IsMusicScript() const { return (kind & kSoundKindMusicBit) != 0; }
  // Voice management for 3D sounds, looping when the description loops.
  uint32_t PlayFlags() const;

  ActiveSoundDesc desc;
  CSoundFile* sourceFile = nullptr;
  SoundHandle handle = kNoSound;
  uint16_t kind = kSoundKindBuffered;

 protected:
  bool HasStatus(uint32_t bit) const;
};
