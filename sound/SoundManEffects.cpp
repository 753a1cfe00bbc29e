// The level's attached-effect sounds: requests in world coordinates become
// sound descriptions in the device's frame.
#include "sound/ActiveSound.h"
#include "sound/SoundMan.h"

namespace {

void ApplyPlacement(ActiveSoundDesc& desc, const EffectSoundRequest& request) {
  desc.params.position = ToDeviceFrame(request.position);
  desc.params.velocity = ToDeviceFrame(request.velocity);
}

// A request that is not 3D carries over volume, loop and category alone; its frequency, distances
// and cone are ignored and the description's defaults stand.
ActiveSoundDesc DescriptionOf(const EffectSoundRequest& request) {
  if (!request.is3D) {
    ActiveSoundDesc desc;
    desc.volume = request.volume;
    desc.loop = request.loop;
    desc.category = request.category;
    return desc;
  }
  ActiveSoundDesc desc = ActiveSoundDesc::AtPosition(request.position, request.loop, request.maxDistance,
                                                     request.frequency, request.volume, request.category,
                                                     request.frequencyControl, false);
  desc.SetDistances(request.maxDistance, request.minDistance);
  // Position and velocity go through the same conversion as later modifications, so a moving sound
  // stays in one frame from its first placement on.
  ApplyPlacement(desc, request);
  desc.params.insideConeAngle = static_cast<uint32_t>(request.insideConeAngle);
  desc.params.outsideConeAngle = static_cast<uint32_t>(request.outsideConeAngle);
  desc.params.coneOutsideVolume = request.outsideConeVolume;
  // A sound without a cone keeps the default orientation; a zero vector has none.
  if (request.coneDirection.Dot(request.coneDirection) > 0.0f) {
    desc.params.coneOrientation = ToDeviceFrame(request.coneDirection);
  }
  return desc;
}

}  // namespace

int32_t CSoundMan::PlayEffectSound(const EffectSoundRequest& request) {
  // The check comes before the cast: -1 turned into uint32_t would be 4294967295 and be looked up
  // as a sound id.
  if (request.soundId < 0) return kNoSound;
  ActiveSoundDesc desc = DescriptionOf(request);
  return PlaySound(static_cast<uint32_t>(request.soundId), desc, -1);
}

bool CSoundMan::IsEffectSoundActive(int32_t handle) { return handle != kNoSound && IsSoundActive(handle); }

// Edits the active sound's own description in place, then has ModifySound apply it at once. Loop,
// category, distances and cone keep the values from the start of the sound, and frequency changes
// only if it was created with frequency control. An unknown or ended handle is ignored.
void CSoundMan::ModifyEffectSound(int32_t handle, const EffectSoundRequest& request) {
  CActiveSound* sound = handle != kNoSound ? FindActiveSound(handle) : nullptr;
  if (!sound) return;
  sound->desc.volume = request.volume;
  if (sound->desc.frequencyControl) sound->desc.frequency = request.frequency;
  if (sound->desc.is3D) ApplyPlacement(sound->desc, request);
  ModifySound(sound->desc, false);
}

void CSoundMan::StopEffectSound(int32_t handle) {
  if (handle != kNoSound) StopSound(handle);
}
