#pragma once
// The description of one sound to play. Positions, velocities and cone
// orientations are stored in the sound device's frame: the world frame with y
// negated. Callers that write a position themselves negate y too.
#include <cstdint>

#include "framework/Vector.h"
#include "platform/audio/AudioDevice.h"

// A registered active sound; -1 when no sound was started.
using SoundHandle = int32_t;
inline constexpr SoundHandle kNoSound = -1;

enum SoundCategory : int32_t { kSoundEffects = 0, kSoundMusic = 1, kSoundAnnouncer = 2 };
inline constexpr int32_t kSoundCategoryCount = 3;

struct ActiveSoundDesc {
  bool is3D = false;
  bool frequencyControl = false;
  // Owned by the active sound once played.
  platform::audio::SoundBuffer* buffer = nullptr;
  float volume = 1.0f;
  uint32_t frequency = 0;  // 0 keeps the buffer's own rate
  bool loop = false;
  // A looping persistent sound stays registered while out of range and starts
  // again when the listener comes back.
  bool persistent = false;
  uint32_t priority = 0;
  platform::audio::Buffer3DParams params;
  // Read again at every modification when set.
  const TVector* positionSource = nullptr;
  const TVector* velocitySource = nullptr;
  const TVector* coneSource = nullptr;
  int32_t category = kSoundEffects;
  // When set, releasing the sound leaves its buffer alone.
  bool borrowedBuffer = false;
  uint32_t soundId = 0;
  int32_t variant = -1;  // -1 picks one of the entry's files at random
  bool paused = false;

  ActiveSoundDesc() = default;
  ActiveSoundDesc(const TVector* position, const TVector* velocity, bool loop, float maxDistance, uint32_t frequency,
                  float volume, int32_t category, bool frequencyControl, bool persistent);
  // A sound fixed at a copy of the position.
  static ActiveSoundDesc AtPosition(const TVector& position, bool loop, float maxDistance, uint32_t frequency,
                                    float volume, int32_t category, bool frequencyControl, bool persistent);

  // A maximum of 0 or less switches 3D processing off (maximum 50, minimum 3);
  // a minimum of 0 or less becomes a tenth of the maximum.
  void SetDistances(float maximum, float minimum);
  void Reset() { *this = ActiveSoundDesc(); }
  void SetPositionSource(const TVector* source) { positionSource = source; }
  // Two descriptions can share a buffer: same 3D and frequency-control flags.
  bool IsCompatible(const ActiveSoundDesc& other) const {
    return is3D == other.is3D && frequencyControl == other.frequencyControl;
  }
  // The stored position back in the world frame.
  TVector WorldPosition() const { return TVector(params.position.x, -params.position.y, params.position.z); }
};

// A world vector in the device frame.
inline platform::audio::Vec3 ToDeviceFrame(const TVector& v) { return {v.x, -v.y, v.z}; }

// Linear 0.0-1.0 to hundredths of a decibel: -10000 for exactly 0, else
// (1 - (1 - v)^2) x 5000 - 5000 truncated toward zero.
int32_t VolumeToHundredthsDb(float volume);
