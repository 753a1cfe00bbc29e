#pragma once
// The music script as an active sound of the sound manager: it has no buffer,
// stays registered while a script is loaded, and the manager keeps its volume
// in step with the music category.
#include <cstdint>
#include <memory>
#include <string>

#include "sound/ActiveSound.h"

class CMusicScript;
class CSoundMan;

class CDMusicScript : public CActiveSound {
 public:
  CDMusicScript();
  ~CDMusicScript() override;

  // A bare file name is looked up in the manager's music folder; a path is
  // taken as it stands. False when no script could be loaded and started.
  bool LoadScript(const char* fileName, CSoundMan* manager);
  void CallRoutine(const char* name);
  void SetNumber(const char* name, int32_t value);
  void SetVariable(const std::string& name, int32_t value);
  void SetVolume(float volume);

  float GetScriptVolume() const { return scriptVolume_; }
  bool IsLoaded() const { return script_ != nullptr; }
  // The variable's current value; false when there is none.
  bool GetNumber(const char* name, int32_t& value) const;

  void Pause() override {}
  void Resume() override {}
  bool IsPaused() const override { return false; }
  void Play() override {}
  void Stop() override {}
  void Release() override;
  bool IsPlaying() const override { return script_ != nullptr; }
  bool IsTerminated() const override { return script_ == nullptr; }
  bool PlayFrom(double) override { return true; }
  bool IsBufferLost() const override { return false; }
  bool Restore() override { return false; }

 private:
  std::unique_ptr<CMusicScript> script_;
  std::string volumeRoutine_ = "DM_volume";
  std::string volumeVariable_ = "volume";
  float scriptVolume_ = 1.0f;
};
