/*
 * Drives one device buffer through start, pause, stop and release, and answers questions about its
 * state from the device's status bits. A sound without a buffer accepts the same calls and simply
 * reports that it is not playing.
 */
#include "sound/ActiveSound.h"

#include "framework/FileUtils.h"
#include "sound/SoundFile.h"
#include "sound/SoundMan.h"

using namespace platform::audio;

// Derived parts are already destroyed here, so this class's own Release runs; after an earlier one
// it finds both pointers null and does nothing.
CActiveSound::~CActiveSound() { CActiveSound::Release(); }

uint32_t CActiveSound::PlayFlags() const {
  return (desc.is3D ? kPlayTerminateBy : 0u) | (desc.loop ? kPlayLooping : 0u);
}

bool CActiveSound::HasStatus(uint32_t bit) const {
  if (!desc.buffer) return false;
  uint32_t status = 0;
  if (desc.buffer->GetStatus(&status) != kOk) return false;
  return (status & bit) != 0;
}

void CActiveSound::Pause() {
  if (desc.paused) return;
  desc.paused = true;
  if (desc.buffer) desc.buffer->Stop();
}

// Unlike Play, this does not set the position back to 0.
void CActiveSound::Resume() {
  if (!desc.paused) return;
  desc.paused = false;
  if (desc.buffer) desc.buffer->Play(desc.priority, PlayFlags());
}

void CActiveSound::Play() {
  if (!desc.buffer) return;
  desc.buffer->SetCurrentPosition(0);
  const int32_t result = desc.buffer->Play(desc.priority, PlayFlags());
  if (result != kOk) DebugPrintf("Soundman Error in Play: %s", GetDSoundErrorText(result));
}

void CActiveSound::Stop() {
  if (desc.buffer) desc.buffer->Stop();
}

void CActiveSound::Release() {
  if (desc.buffer) {
    const int32_t result = desc.buffer->Stop();
    if (result != kOk) DebugPrintf("SoundMan Error in Stop: %s", GetDSoundErrorText(result));
    if (!desc.borrowedBuffer) delete desc.buffer;
    desc.buffer = nullptr;
  }
  if (sourceFile) {
    // The member is cleared before the call, so a Release reached from UntrackSound would not
    // untrack a second time.
    CSoundFile* file = sourceFile;
    sourceFile = nullptr;
    file->UntrackSound(this);
  }
}

bool CActiveSound::IsPlaying() const { return HasStatus(kStatusPlaying); }
bool CActiveSound::IsTerminated() const { return HasStatus(kStatusTerminated); }
bool CActiveSound::PlayFrom(double) { return false; }
bool CActiveSound::IsBufferLost() const { return HasStatus(kStatusBufferLost); }

bool CActiveSound::Restore() {
  if (!desc.buffer) return false;
  // True means failure. A restored buffer still needs its samples, so having no source file to
  // refill it counts as failure too.
  if (desc.buffer->Restore() != kOk) return true;
  return !sourceFile || !sourceFile->RefillBuffer(this);
}
