/*
 * Pairs one open Ogg file with the streamed sound made from it. Starting a segment first drops the
 * old pair, so a failed start leaves silence. The volume outlives the segments, and each new one
 * begins with it.
 */
#include "sound/MusicPerformance.h"

#include <algorithm>

#include "sound/ActiveSound.h"
#include "sound/OggFile.h"
#include "sound/SoundMan.h"

CMusicPerformance::CMusicPerformance(CSoundMan& manager) : manager_(manager) {}

CMusicPerformance::~CMusicPerformance() { StopSegment(); }

bool CMusicPerformance::PlaySegment(const std::string& path, bool loop) {
  StopSegment();
  if (closed_) return false;
  auto file = std::make_unique<COggFile>();
  if (!file->Open(path.c_str(), 0)) return false;
  ActiveSoundDesc desc;
  desc.category = kSoundMusic;
  desc.loop = loop;
  CActiveSound* sound = file->CreateActiveSound(desc, manager_);
  if (!sound) return false;
  file_ = std::move(file);
  sound_.reset(sound);
  segmentPath_ = path;
  segmentLoops_ = loop;
  // CreateActiveSound has already set a volume from the category; the script's volume replaces it
  // before the first sample is played.
  if (sound_->desc.buffer) sound_->desc.buffer->SetVolume(volume_);
  sound_->Play();
  return true;
}

void CMusicPerformance::StopSegment() {
  sound_.reset();
  file_.reset();
  segmentPath_.clear();
  segmentLoops_ = false;
}

void CMusicPerformance::SetVolume(int32_t volume) {
  volume_ = std::clamp(volume, platform::audio::kVolumeMin, platform::audio::kVolumeMax);
  if (sound_ && sound_->desc.buffer) sound_->desc.buffer->SetVolume(volume_);
}

void CMusicPerformance::CloseDown() {
  StopSegment();
  closed_ = true;
}
