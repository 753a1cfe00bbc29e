/*
 * Fills in the 3D parameters of a sound description and converts volumes to the device's scale.
 * Constructor and AtPosition both leave the distance rules to SetDistances, which can also turn 3D
 * processing off.
 */
#include "sound/ActiveSoundDesc.h"

ActiveSoundDesc::ActiveSoundDesc(const TVector* position, const TVector* velocity, bool loopIt, float maxDistance,
                                 uint32_t frequencyHz, float volumeLevel, int32_t soundCategory,
                                 bool withFrequencyControl, bool keep)
    : frequencyControl(withFrequencyControl),
      volume(volumeLevel),
      frequency(frequencyHz),
      loop(loopIt),
      persistent(keep),
      positionSource(position),
      velocitySource(velocity),
      category(soundCategory) {
  if (position) {
    params.position = ToDeviceFrame(*position);
    is3D = true;
    params.mode = platform::audio::kMode3DNormal;
  }
  if (velocity) {
    params.velocity = ToDeviceFrame(*velocity);
    is3D = true;
    params.mode = platform::audio::kMode3DNormal;
  }
  // Must come last: a maximum of 0 or less has to override the 3D mode set above, while is3D stays
  // true. The -1 asks for the default minimum, so a maximum of 40 gives 4.
  SetDistances(maxDistance, -1.0f);
}

ActiveSoundDesc ActiveSoundDesc::AtPosition(const TVector& position, bool loop, float maxDistance,
                                            uint32_t frequency, float volume, int32_t category,
                                            bool frequencyControl, bool persistent) {
  // Null sources keep the position fixed, as there is no pointer to read it from again.
  ActiveSoundDesc desc(nullptr, nullptr, loop, maxDistance, frequency, volume, category, frequencyControl,
                       persistent);
  desc.params.position = ToDeviceFrame(position);
  desc.is3D = true;
  if (maxDistance > 0.0f) desc.params.mode = platform::audio::kMode3DNormal;
  return desc;
}

void ActiveSoundDesc::SetDistances(float maximum, float minimum) {
  if (maximum <= 0.0f) {
    params.mode = platform::audio::kMode3DDisable;
    params.maxDistance = 50.0f;
    params.minDistance = 3.0f;
    return;
  }
  params.maxDistance = maximum;
  params.minDistance = minimum > 0.0f ? minimum : maximum / 10.0f;
}

int32_t VolumeToHundredthsDb(float volume) {
  // Zero needs its own case because the curve below only falls to -5000. A volume of 0.5 gives
  // 0.75 x 5000 - 5000 = -1250, and 1.0 gives 0.
  if (volume == 0.0f) return platform::audio::kVolumeMin;
  const float rest = 1.0f - volume;
  return static_cast<int32_t>((1.0f - rest * rest) * 5000.0f - 5000.0f);
}
