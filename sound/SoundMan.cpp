/*
 * Starts sounds from registry entries, keeps the active ones in a table by handle, and fits their
 * volume, pan and 3D settings to the listener. Each Update moves the listener first, then
 * restarts, recycles or adjusts the sounds in the table. A sound that has ended waits in the idle
 * list if a sound file tracks it and is deleted otherwise. Music scripts sit in the same table
 * without a buffer and follow their category's volume. PlaySound gives no handle until Init has
 * opened a device.
 */
#include "sound/SoundMan.h"

#include <algorithm>
#include <cmath>

#include "framework/Camera.h"
#include "framework/FileUtils.h"
#include "framework/ResourceRegistry.h"
#include "framework/Settings.h"
#include "platform/Process.h"
#include "platform/Random.h"
#include "sound/ActiveSound.h"
#include "sound/DMusicScript.h"
#include "sound/MusicPerformance.h"
#include "sound/SoundFile.h"
#include "sound/SoundLoaders.h"

using namespace platform::audio;

namespace {

// Taken by a manager whose Init succeeds while it is free, and held until that manager is
// destroyed; the UI functions and the sound files reach the manager through it.
CSoundMan* gCurrentSoundMan = nullptr;

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float DistanceSquared(const TVector& a, const TVector& b) {
  const TVector d = a - b;
  return d.Dot(d);
}

}  // namespace

CSoundMan* GetCurrentSoundMan() { return gCurrentSoundMan; }

CSoundMan::CSoundMan(DeviceOpener openDevice) : openDevice_(std::move(openDevice)) { table_.reserve(100); }

CSoundMan::~CSoundMan() {
  // The owner normally stopped everything already; whatever is left must not outlive us.
  StopAllSounds(false);
  if (gCurrentSoundMan == this) gCurrentSoundMan = nullptr;
  // The sounds hold buffers made by the device, so it goes last.
  ReleaseDevices();
}

// Loaders, category volumes and the music folder are set even when no device opens. Init then
// returns false, and PlaySound answers kNoSound because device_ is null.
bool CSoundMan::Init(CResourceRegistry* registry, void*, CSettings* settings) {
  registry_ = registry;
  settings_ = settings;
  if (registry_) InstallSoundLoaders(*registry_);
  if (settings_) SetCategoryVolumes(*settings_);
  // The music folder lies beside the program.
  musicFolder_ = platform::ExecutableDirectory() + "/data/sounds/music";
  device_ = openDevice_ ? openDevice_() : nullptr;
  if (!device_) {
    DebugPrintf("CSoundMan: No sound device\n");
    ReleaseDevices();
    return false;
  }
  performance_ = std::make_unique<CMusicPerformance>(*this);
  if (!gCurrentSoundMan) gCurrentSoundMan = this;
  return true;
}

void CSoundMan::ReleaseDevices() {
  // A playing segment holds a device buffer, so the performance must stop before the device goes.
  if (performance_) performance_->CloseDown();
  performance_.reset();
  device_.reset();
}

void CSoundMan::SetCategoryVolumes(const CSettings& settings) {
  categoryVolumes_[kSoundEffects] = Clamp01(settings.Options().effectsVolume);
  categoryVolumes_[kSoundMusic] = Clamp01(settings.Options().musicVolume);
  categoryVolumes_[kSoundAnnouncer] = Clamp01(settings.Options().announcerVolume);
}

float CSoundMan::GetCategoryVolume(int32_t category) const {
  // Categories come from callers' descriptions; an unknown one plays as effects.
  if (category < 0 || category >= kSoundCategoryCount) return categoryVolumes_[kSoundEffects];
  return categoryVolumes_[category];
}

SoundHandle CSoundMan::PlaySound(uint32_t soundId, ActiveSoundDesc& desc, int32_t variant) {
  if (!device_ || soundId == static_cast<uint32_t>(-1)) return kNoSound;
  // A sound in a muted category is not created at all, so a loop refused here does not appear when
  // the volume is raised later.
  if (GetCategoryVolume(desc.category) == 0.0f) return kNoSound;
  // A loop or a persistent sound may come into range later, so distance refuses only the others.
  // With a maxDistance of 50 and the listener 60 away, 3600 exceeds 2500 and nothing plays.
  if (desc.is3D && !desc.loop && !desc.persistent) {
    const float maximum = desc.params.maxDistance;
    if (DistanceSquared(desc.WorldPosition(), listenerPosition_) > maximum * maximum) return kNoSound;
  }
  desc.soundId = soundId;
  desc.variant = variant;
  CActiveSound* sound = CreateActiveSound(desc);
  if (!sound) return kNoSound;
  const SoundHandle handle = RegisterSound(sound);
  // Volume and pan are set before Play, so the first samples already have them. Update goes on
  // adjusting this same description.
  ModifySound(sound->desc, false);
  sound->Play();
  return handle;
}

SoundHandle CSoundMan::PlaySound2D(uint32_t soundId, int32_t category, bool loop, float volume, int32_t variant) {
  if (!device_ || soundId == static_cast<uint32_t>(-1)) return kNoSound;
  ActiveSoundDesc desc;
  desc.category = category;
  desc.loop = loop;
  desc.volume = volume;
  return PlaySound(soundId, desc, variant);
}

CActiveSound* CSoundMan::CreateActiveSound(ActiveSoundDesc& desc) {
  if (!registry_) return nullptr;
  const auto entry = static_cast<ResourceHandle>(desc.soundId);
  const uint32_t type = registry_->GetType(entry);
  if (type != kResourceWave && type != kResourceOgg) return nullptr;
  const uint32_t count = registry_->GetObjectCount(entry);
  void* const* objects = registry_->GetObjectList(entry);
  if (count == 0 || !objects) return nullptr;
  // A variant of -1 picks one of the entry's files at random; any other must be an existing index.
  // A random 7 with 3 files gives index 1, and the unsigned cast keeps a negative number in range
  // too.
  if (desc.variant != -1 && (desc.variant < 0 || static_cast<uint32_t>(desc.variant) >= count)) return nullptr;
  const uint32_t index =
      desc.variant == -1 ? static_cast<uint32_t>(platform::Random()) % count : static_cast<uint32_t>(desc.variant);
  auto* file = static_cast<CSoundFile*>(objects[index]);
  return file ? file->CreateActiveSound(desc, *this) : nullptr;
}

// The table owns the sound from here on. Handles count upward, so a stopped sound's handle is not
// passed on to the next sound.
SoundHandle CSoundMan::RegisterSound(CActiveSound* sound) {
  if (!sound) return kNoSound;
  sound->handle = static_cast<SoundHandle>(handleCounter_);
  table_[sound->handle] = sound;
  ++handleCounter_;
  return sound->handle;
}

CActiveSound* CSoundMan::FindActiveSound(SoundHandle handle) const {
  const auto found = table_.find(handle);
  return found == table_.end() ? nullptr : found->second;
}

// Gives the first match in table order, so with several sounds of one id the callers act on just
// one of them.
CActiveSound* CSoundMan::FindActiveSoundBySoundId(uint32_t soundId) const {
  for (const auto& [handle, sound] : table_) {
    if (sound && !sound->IsMusicScript() && sound->desc.soundId == soundId) return sound;
  }
  return nullptr;
}

CDMusicScript* CSoundMan::GetMusicScript() const {
  CActiveSound* sound = FindActiveSound(musicHandle_);
  return sound && sound->IsMusicScript() ? static_cast<CDMusicScript*>(sound) : nullptr;
}

bool CSoundMan::IsSoundActive(SoundHandle handle) const {
  const CActiveSound* sound = FindActiveSound(handle);
  return sound && sound->IsActive();
}

void CSoundMan::StopSound(SoundHandle handle) {
  auto found = table_.find(handle);
  if (found != table_.end()) StopAndRecycle(found);
}

// The pan grows in powers of two with the sideways share of the distance, which must not be zero.
// For local (3, -4, 0) at distance 5, p is 0.8, n is 10 and the pan is 1024; a y of 4 gives -1024.
// Fully to one side n is 13, so the result stays within 8192 either way.
int32_t CSoundMan::PanFor(const TVector& local, float distance) const {
  if (std::fabs(local.x) <= 1.0f && std::fabs(local.y) <= 1.0f) return 1;
  const float p = std::clamp(-local.y / distance, -1.0f, 1.0f);
  const int n = static_cast<int>(13.0f * std::fabs(p));
  return p >= 0.0f ? (1 << n) : -(1 << n);
}

// Multiplies category and own volume, weakens the product by distance, and writes it to the buffer
// once at the end. Buffers with 3D control also get position and velocity; other 3D sounds are
// panned instead.
void CSoundMan::ModifySound(ActiveSoundDesc& d, bool deferred) {
  if (!d.buffer) return;
  float v = GetCategoryVolume(d.category) * d.volume;
  int32_t volume = VolumeToHundredthsDb(v);
  const uint32_t flags = d.buffer->GetFlags();
  if (d.frequencyControl && d.frequency > 100 && d.frequency < 100000) d.buffer->SetFrequency(d.frequency);
  const float minimum = d.params.minDistance;
  const float maximum = d.params.maxDistance;
  if (flags & kCtrl3D) {
    if (d.positionSource) d.params.position = ToDeviceFrame(*d.positionSource);
    const float s = DistanceSquared(d.WorldPosition(), lastPosition_);
    if (s >= maximum * maximum) {
      // Out of range the buffer is stopped as well as silenced. UpdateActiveSound restarts a
      // persistent loop once the listener is back, and recycles other sounds that no longer play.
      d.buffer->Stop();
      volume = kVolumeMin;
    } else if (s > minimum * minimum && minimum < maximum) {
      // With minimum 10, maximum 50 and distance 30, t is 0.5 and v keeps 0.75 of its value. The
      // test for minimum below maximum also rules out a division by zero.
      const float t = (std::sqrt(s) - minimum) / (maximum - minimum);
      v *= 1.0f - t * t;
      volume = VolumeToHundredthsDb(v);
    }
    if (orthographic_) d.params.position.z = 0.0f;
    if (d.velocitySource) d.params.velocity = ToDeviceFrame(*d.velocitySource);
    if (d.coneSource) d.params.coneOrientation = ToDeviceFrame(*d.coneSource);
    d.buffer->SetAll3DParameters(d.params, deferred);
  } else if (d.is3D && (flags & kCtrlPan)) {
    const TVector offset = d.WorldPosition() - listenerPosition_;
    // The frame's rows turn the offset into listener coordinates, with x forward and z up. In an
    // orthographic view x is dropped, so depth changes neither volume nor pan.
    TVector local(offset.Dot(listenerFrame_.GetRow(0)), offset.Dot(listenerFrame_.GetRow(1)),
                  offset.Dot(listenerFrame_.GetRow(2)));
    if (orthographic_) local.x = 0.0f;
    const float s = local.Dot(local);
    if (s > maximum * maximum || d.volume == 0.0f) {
      d.buffer->Stop();
      volume = kVolumeMin;
    } else {
      const float dist = std::sqrt(s);
      if (d.category != kSoundMusic) d.buffer->SetPan(PanFor(local, dist == 0.0f ? 0.1f : dist));
      if (s > minimum * minimum && minimum < maximum) {
        // This path adds a second factor, minimum over distance, but not below 0.1. With minimum
        // 10, maximum 50 and distance 30, f is 0.333 and the other factor 0.75, so v keeps a
        // quarter.
        const float f = std::max(minimum / dist, 0.1f);
        const float t = (dist - minimum) / (maximum - minimum);
        v *= (1.0f - t * t) * f;
        volume = VolumeToHundredthsDb(v);
      }
    }
  }
  const int32_t result = d.buffer->SetVolume(std::clamp(volume, kVolumeMin, kVolumeMax));
  if (result != kOk) DebugPrintf("Error In Modify Sound: %s", GetDSoundErrorText(result));
}

void CSoundMan::ApplyFrequency(const ActiveSoundDesc& desc) {
  if (desc.frequency > 0 && desc.buffer) desc.buffer->SetFrequency(desc.frequency);
}

void CSoundMan::SetDopplerFactor(float factor, bool deferred) {
  if (!device_ || !device_->HasListener()) return;
  device_->SetDopplerFactor(std::clamp(factor, 0.0f, 10.0f), deferred);
}

void CSoundMan::Update(float, const TCamera* listener, double worldTime) { Update(listener, worldTime); }

// The listener comes first because the sounds are measured against its position. The 3D settings
// of both are deferred and committed together, so they take effect at the same moment.
void CSoundMan::Update(const TCamera* camera, double time) {
  UpdateListener(camera, time, true);
  UpdateSounds(true);
  if (device_ && device_->HasListener()) device_->CommitDeferredSettings();
}

void CSoundMan::UpdateListener(const TCamera* camera, double time, bool deferred) {
  if (!camera) return;
  listenerFrame_ = camera->frame.matrix;
  listenerPosition_ = camera->frame.position;
  orthographic_ = camera->orthographic != 0;
  // A change of camera is a cut, not a movement: the velocity starts from zero, so the jump causes
  // no Doppler shift.
  if (camera != listenerCamera_) {
    listenerCamera_ = camera;
    lastTime_ = time;
    velocity_ = TVector();
    lastPosition_ = listenerPosition_;
  } else if (std::fabs(time - lastTime_) > 0.0001) {
    const auto dt = static_cast<float>(time - lastTime_);
    lastTime_ = time;
    const TVector u = (listenerPosition_ - lastPosition_) * (1.0f / dt);
    const TVector change = (u - velocity_) * (1.0f / dt);
    const TVector rawChange = (u - lastRawVelocity_) * (1.0f / dt);
    // A speed is accepted when it is near the last accepted or the last measured one; the limit
    // applies to the squared change. From rest, a jump of 10 units in 0.1 seconds measures 100 a
    // second, a change of 1000 per second, squared 1000000, and is left out unless the limit is
    // higher. If the movement goes on at that speed, the next raw change is 0 and it is accepted.
    if (change.Dot(change) < accelerationLimit_ || rawChange.Dot(rawChange) < accelerationLimit_) velocity_ = u;
    lastRawVelocity_ = u;
    lastPosition_ = listenerPosition_;
  }
  if (!device_ || !device_->HasListener()) return;
  device_->SetListenerOrientation(ToDeviceFrame(listenerFrame_.GetRow(0)), ToDeviceFrame(listenerFrame_.GetRow(2)),
                                  true);
  device_->SetListenerVelocity(ToDeviceFrame(velocity_), true);
  device_->SetListenerPosition(ToDeviceFrame(listenerPosition_), true);
  if (!deferred) device_->CommitDeferredSettings();
}

// The caller must have checked IsMusicScript, as the cast does not. The script is told only of a
// changed volume, not on every update.
void CSoundMan::FollowScriptVolume(CActiveSound* sound) {
  auto* script = static_cast<CDMusicScript*>(sound);
  const float v = GetCategoryVolume(sound->desc.category) * sound->desc.volume;
  if (v != script->GetScriptVolume()) script->SetVolume(v);
}

void CSoundMan::UpdateSounds(bool deferred) {
  for (auto entry = table_.begin(); entry != table_.end();) {
    // The iterator moves on first, because UpdateActiveSound may erase the current entry.
    auto current = entry++;
    if (!UpdateActiveSound(current)) continue;
    CActiveSound* sound = current->second;
    ModifySound(sound->desc, deferred);
    if (sound->IsMusicScript()) FollowScriptVolume(sound);
  }
  if (!deferred && device_ && device_->HasListener()) device_->CommitDeferredSettings();
}

// Returns true when the sound should be adjusted in this round. False usually means the entry was
// erased, but a persistent loop out of range stays in the table, silent, until the listener comes
// near.
bool CSoundMan::UpdateActiveSound(Table::iterator& entry) {
  CActiveSound* sound = entry->second;
  if (!sound) {
    table_.erase(entry);
    return false;
  }
  const bool pl = sound->desc.persistent && sound->desc.loop;
  if (pl && !sound->IsPlaying()) {
    const float maximum = sound->desc.params.maxDistance;
    if (DistanceSquared(lastPosition_, sound->desc.WorldPosition()) > maximum * maximum) return false;
    // Restore answers true when it failed, here and further down.
    if (sound->IsBufferLost() && sound->Restore()) {
      DebugPrintf("Uh oh, tried to restore a persistant sound, but it failed.\n");
      StopAndRecycle(entry);
      return false;
    }
    sound->Play();
    return true;
  }
  if (!pl && !sound->IsPlaying() && !sound->IsPaused()) {
    StopAndRecycle(entry);
    return false;
  }
  if (sound->IsPlaying() && sound->IsBufferLost()) {
    if (sound->Restore()) {
      StopAndDelete(entry);
      return false;
    }
    if (!sound->IsPaused()) sound->Play();
  }
  if (sound->IsPlaying() || sound->IsPaused() || pl) return true;
  StopAndRecycle(entry);
  return false;
}

void CSoundMan::StopAndRecycle(Table::iterator& entry) {
  CActiveSound* sound = entry->second;
  // The handle is read now because the sound may be deleted before the comparison with
  // musicHandle_. The caller's iterator is not valid afterwards.
  const SoundHandle handle = sound ? sound->handle : entry->first;
  table_.erase(entry);
  if (sound) {
    sound->Stop();
    RecycleSound(sound);
  }
  if (handle == musicHandle_) musicHandle_ = kNoSound;
}

void CSoundMan::StopAndDelete(Table::iterator& entry) {
  CActiveSound* sound = entry->second;
  const SoundHandle handle = sound ? sound->handle : entry->first;
  table_.erase(entry);
  if (sound) {
    sound->Stop();
    sound->Release();
    delete sound;
  }
  if (handle == musicHandle_) musicHandle_ = kNoSound;
}

void CSoundMan::RecycleSound(CActiveSound* sound) {
  // A tracked sound waits here until its file's FindIdleSound offers it again. Ogg streams are not
  // tracked, so stopping one deletes it.
  if (sound->sourceFile) {
    idle_.push_back(sound);
  } else {
    delete sound;
  }
}

bool CSoundMan::IsIdle(const CActiveSound* sound) const {
  return std::find(idle_.begin(), idle_.end(), sound) != idle_.end();
}

// With deleteIt false the caller owns the sound afterwards, as CSoundFile::ReleaseSounds needs for
// its own delete. An idle sound gets no Stop, since StopAndRecycle already stopped it.
bool CSoundMan::RemoveSound(CActiveSound* sound, bool deleteIt) {
  const auto idle = std::find(idle_.begin(), idle_.end(), sound);
  if (idle != idle_.end()) {
    idle_.erase(idle);
    if (deleteIt) delete sound;
    return true;
  }
  for (auto entry = table_.begin(); entry != table_.end(); ++entry) {
    if (entry->second != sound) continue;
    if (entry->first == musicHandle_) musicHandle_ = kNoSound;
    table_.erase(entry);
    sound->Stop();
    if (deleteIt) {
      sound->Release();
      delete sound;
    }
    return true;
  }
  return false;
}

bool CSoundMan::IsKeptEntry(uint32_t soundId) const {
  return registry_ && registry_->IsKept(static_cast<ResourceHandle>(soundId));
}

bool CSoundMan::CountsAsPersistent(const CActiveSound* sound) const {
  return sound->IsMusicScript() || IsKeptEntry(sound->desc.soundId);
}

void CSoundMan::StopAllSounds(bool keepPersistent) {
  for (auto entry = table_.begin(); entry != table_.end();) {
    auto current = entry++;
    if (keepPersistent && current->second && CountsAsPersistent(current->second)) continue;
    StopAndDelete(current);
  }
  PurgeIdleSounds(keepPersistent);
}

void CSoundMan::PurgeIdleSounds(bool keepPersistent) {
  std::vector<CActiveSound*> idle;
  idle.swap(idle_);
  for (CActiveSound* sound : idle) {
    if (keepPersistent && IsKeptEntry(sound->desc.soundId)) {
      idle_.push_back(sound);
    } else {
      delete sound;
    }
  }
}

void CSoundMan::StopAndUnloadSounds(bool keepPersistent) {
  StopAllSounds(keepPersistent);
  PurgeIdleSounds(keepPersistent);
  if (!registry_) return;
  for (size_t i = 0; i < registry_->GetCount(); ++i) {
    const auto entry = static_cast<ResourceHandle>(i);
    const uint32_t type = registry_->GetType(entry);
    if (!registry_->IsLoaded(entry) || (type != kResourceWave && type != kResourceOgg)) continue;
    if (keepPersistent && registry_->IsKept(entry)) continue;
    void* const* objects = registry_->GetObjectList(entry);
    const uint32_t count = registry_->GetObjectCount(entry);
    for (uint32_t k = 0; objects && k < count; ++k) {
      // Closing a file deletes the sounds still listed with it, so this comes before the registry
      // gives up the entry.
      if (objects[k]) static_cast<CSoundFile*>(objects[k])->Close();
    }
    registry_->Release(entry);
  }
}

void CSoundMan::CallMusicRoutine(const char* routine) {
  if (CDMusicScript* script = GetMusicScript()) script->CallRoutine(routine);
}

void CSoundMan::ReapplyAllSounds() {
  for (auto& [handle, sound] : table_) {
    if (!sound || !sound->desc.buffer) continue;
    // The volume goes to the minimum, one step up and back, so the buffer is given changing values
    // even if the final one equals what it had.
    sound->desc.buffer->SetVolume(kVolumeMin);
    sound->desc.buffer->SetVolume(kVolumeMin + 1);
    sound->desc.buffer->SetVolume(kVolumeMin);
    ModifySound(sound->desc, false);
  }
}

// Only a replacing call in the music category makes its script the one CallMusicRoutine reaches;
// other scripts run beside it under their own handles.
SoundHandle CSoundMan::PlayMusicScript(const char* fileName, int32_t category, bool replaceCurrent) {
  const bool replace = replaceCurrent && category == kSoundMusic;
  if (replace && musicHandle_ != kNoSound) {
    auto found = table_.find(musicHandle_);
    // The old script stops before the new one loads, so a failed load leaves no current script.
    if (found != table_.end()) StopAndRecycle(found);
  }
  auto script = std::make_unique<CDMusicScript>();
  if (!script->LoadScript(fileName, this)) return kNoSound;
  // The parameter is used because the description receives the category only below.
  const float v = GetCategoryVolume(category) * script->desc.volume;
  if (v != script->GetScriptVolume()) script->SetVolume(v);
  script->desc.category = category;
  const SoundHandle handle = RegisterSound(script.release());
  if (replace) musicHandle_ = handle;
  return handle;
}

SoundHandle PlayUISound(uint32_t soundId, bool loop) {
  CSoundMan* manager = GetCurrentSoundMan();
  return manager ? manager->PlaySound2D(soundId, kSoundEffects, loop, 1.0f, -1) : kNoSound;
}

void StopUISound(uint32_t soundId) {
  CSoundMan* manager = GetCurrentSoundMan();
  if (!manager) return;
  if (CActiveSound* sound = manager->FindActiveSoundBySoundId(soundId)) sound->Stop();
}

bool IsUISoundPlaying(uint32_t soundId) {
  CSoundMan* manager = GetCurrentSoundMan();
  const CActiveSound* sound = manager ? manager->FindActiveSoundBySoundId(soundId) : nullptr;
  return sound && sound->IsPlaying();
}

bool IsUISoundLooping(uint32_t soundId) {
  CSoundMan* manager = GetCurrentSoundMan();
  const CActiveSound* sound = manager ? manager->FindActiveSoundBySoundId(soundId) : nullptr;
  return sound && sound->desc.loop;
}

const char* GetDSoundErrorText(int32_t result) {
  // Failure codes have the top bit set and are negative as int32_t, so they are compared unsigned:
  // -2005401450 is 0x88780096. The result is never null, and each text ends in a newline.
  switch (static_cast<uint32_t>(result)) {
    case 0x88780032u: return " This function is not valid for the current state of this object. \n";
    case 0x8007000Eu:
      return " The DirectSound subsystem could not allocate sufficient memory to complete the caller's request. \n";
    case 0x80004005u: return " An undetermined error occurred inside the DirectSound subsystem. \n";
    case 0x80004001u: return " The function called is not supported at this time. \n";
    case 0x80004002u: return " The requested COM interface is not available. \n";
    case 0x80040110u: return " The object does not support aggregation. \n";
    case 0x80070057u: return " An invalid parameter was passed to the returning function. \n";
    case 0x8878000Au:
      return " The request failed because resources, such as a priority level, were already in use by another "
             "caller. \n";
    case 0x8878001Eu: return " The buffer control (volume, pan, and so on) requested by the caller is not available. \n";
    case 0x88780096u: return " The buffer memory has been lost and must be restored. \n";
    case 0x88780046u: return " The caller does not have the priority level required for the function to succeed. \n";
    case 0x88780064u: return " The specified wave format is not supported. \n";
    case 0x88780078u: return " No sound driver is available for use. \n";
    case 0x88780082u: return " The object is already initialized. \n";
    case 0x887800A0u:
      return " Another application has a higher priority level, preventing this call from succeeding \n";
    case 0x887800AAu:
      return " The IDirectSound::Initialize method has not been called or has not been called successfully before "
             "other methods were called. \n";
    case 0u: return " The request completed successfully. \n";
    default: return " No error found.\n";
  }
}
