#pragma once
// The world's one sound manager: plays sounds of the resource registry by
// sound id, owns every active sound (registered under a handle, or idle with
// its buffer kept for reuse), keeps the listener in step with the camera and
// holds the music performance that music scripts play through.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/Matrix.h"
#include "framework/Vector.h"
#include "framework/WorldServices.h"
#include "platform/audio/AudioDevice.h"
#include "sound/ActiveSoundDesc.h"

class CActiveSound;
class CDMusicScript;
class CMusicPerformance;
class CResourceRegistry;
class CSettings;
class TCamera;

class CSoundMan : public SoundService {
 public:
  using DeviceOpener = std::function<std::unique_ptr<platform::audio::AudioDevice>()>;

  // Tests hand in a device of their own; the game opens the default output.
  explicit CSoundMan(DeviceOpener openDevice = platform::audio::OpenAudioDevice);
  ~CSoundMan() override;
  CSoundMan(const CSoundMan&) = delete;
  CSoundMan& operator=(const CSoundMan&) = delete;

  // Installs the sound loaders into the registry, then opens the device and
  // the music performance. False (nothing kept) when either fails.
  bool Init(CResourceRegistry* registry, void* window, CSettings* settings) override;
  void ReleaseDevices();
  void SetCategoryVolumes(const CSettings& settings);

  SoundHandle PlaySound(uint32_t soundId, ActiveSoundDesc& desc, int32_t variant);
  SoundHandle PlaySound2D(uint32_t soundId, int32_t category, bool loop, float volume, int32_t variant);
  SoundHandle PlayMusicScript(const char* fileName, int32_t category, bool replaceCurrent);

  CActiveSound* FindActiveSound(SoundHandle handle) const;
  CActiveSound* FindActiveSoundBySoundId(uint32_t soundId) const;
  bool IsSoundActive(SoundHandle handle) const;
  void StopSound(SoundHandle handle);
  void StopAllSounds(bool keepPersistent);
  void StopAndUnloadSounds(bool keepPersistent);
  void ModifySound(ActiveSoundDesc& desc, bool deferred);
  void ApplyFrequency(const ActiveSoundDesc& desc);
  void SetDopplerFactor(float factor, bool deferred);
  void Update(const TCamera* camera, double time);
  void ReapplyAllSounds();

  // SoundService.
  void Update(float dt, const TCamera* listener, double worldTime) override;
  void StopAndUnloadAll(bool levelChange) override { StopAndUnloadSounds(levelChange); }
  void ReapplyAll() override { ReapplyAllSounds(); }
  void CallMusicRoutine(const char* routine) override;
  int32_t PlayEffectSound(const EffectSoundRequest& request) override;
  bool IsEffectSoundActive(int32_t handle) override;
  void ModifyEffectSound(int32_t handle, const EffectSoundRequest& request) override;
  void StopEffectSound(int32_t handle) override;

  CActiveSound* CreateActiveSound(ActiveSoundDesc& desc);
  SoundHandle RegisterSound(CActiveSound* sound);
  void UpdateListener(const TCamera* camera, double time, bool deferred);
  void UpdateSounds(bool deferred);
  bool IsIdle(const CActiveSound* sound) const;
  bool RemoveSound(CActiveSound* sound, bool deleteIt);
  void PurgeIdleSounds(bool keepPersistent);

  platform::audio::AudioDevice* GetDevice() const { return device_.get(); }
  CMusicPerformance* GetPerformance() const { return performance_.get(); }
  const std::string& GetMusicFolder() const { return musicFolder_; }
  const CSettings* GetSettingsRef() const { return settings_; }
  CResourceRegistry* GetRegistry() const { return registry_; }
  SoundHandle GetMusicHandle() const { return musicHandle_; }
  // The sound of the music handle when it is a music script; null otherwise.
  CDMusicScript* GetMusicScript() const;
  float GetCategoryVolume(int32_t category) const;
  const TVector& GetListenerPosition() const { return lastPosition_; }
  const TVector& GetListenerVelocity() const { return velocity_; }
  size_t GetActiveCount() const { return table_.size(); }
  size_t GetIdleCount() const { return idle_.size(); }

 private:
  using Table = std::unordered_map<SoundHandle, CActiveSound*>;

  // Answers whether the entry's description is to be applied; may erase it.
  bool UpdateActiveSound(Table::iterator& entry);
  void StopAndRecycle(Table::iterator& entry);
  void StopAndDelete(Table::iterator& entry);
  void RecycleSound(CActiveSound* sound);
  bool CountsAsPersistent(const CActiveSound* sound) const;
  bool IsKeptEntry(uint32_t soundId) const;
  void FollowScriptVolume(CActiveSound* sound);
  int32_t PanFor(const TVector& local, float distance) const;

  DeviceOpener openDevice_;
  const TCamera* listenerCamera_ = nullptr;
  TMatrix listenerFrame_;
  TVector listenerPosition_;
  TVector velocity_;
  TVector lastRawVelocity_;
  TVector lastPosition_;
  double lastTime_ = 0.0;
  float accelerationLimit_ = 22000.0f;
  uint32_t handleCounter_ = 0;
  Table table_;
  std::vector<CActiveSound*> idle_;
  float categoryVolumes_[kSoundCategoryCount] = {1.0f, 1.0f, 1.0f};
  CResourceRegistry* registry_ = nullptr;
  CSettings* settings_ = nullptr;
  bool orthographic_ = false;
  SoundHandle musicHandle_ = kNoSound;
  std::string musicFolder_;
  std::unique_ptr<CMusicPerformance> performance_;
  std::unique_ptr<platform::audio::AudioDevice> device_;
};

// The first manager whose Init succeeded, until it is destroyed.
CSoundMan* GetCurrentSoundMan();

// Interface sounds on the current manager.
SoundHandle PlayUISound(uint32_t soundId, bool loop);
void StopUISound(uint32_t soundId);
bool IsUISoundPlaying(uint32_t soundId);
bool IsUISoundLooping(uint32_t soundId);

const char* GetDSoundErrorText(int32_t result);
