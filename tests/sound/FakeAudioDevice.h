/*
 * Implements the audio device interface in memory so that tests can inspect what the sound code
 * asked for. The device creates a state record for each buffer, puts it in the log and hands out a
 * buffer object that writes to the same record. Records are shared, so they outlive the buffer
 * objects and can be examined after a sound is deleted. One mutex from the log guards the buffers'
 * records, because streamed sounds touch them from another thread.
 */
#pragma once
// A recording stand-in for the sound device: every buffer keeps its samples
// and the last values set on it, and the test decides when a sound finishes,
// loses its memory or fails to restore.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace sound_testing {

namespace audio = platform::audio;

// Held jointly by the buffer object and the log. Tests write lost, restoreFails and the samples
// directly to stage a situation, and read the other fields as results.
struct FakeBufferState {
  audio::BufferDesc desc;
  std::vector<uint8_t> bytes;
  // Cleared by the buffer's destructor; the record itself stays in the log.
  bool alive = true;
  bool playing = false;
  bool lost = false;
  bool restoreFails = false;
  uint32_t playFlags = 0;
  uint32_t priority = 0;
  uint32_t position = 0;
  int plays = 0;
  int stops = 0;
  int32_t volume = 0;
  // Keeps the whole sequence of volumes set, where volume holds just the latest.
  std::vector<int32_t> volumes;
  int32_t pan = 0;
  int pans = 0;
  uint32_t frequency = 0;
  audio::Buffer3DParams params;
  int paramSets = 0;
  std::vector<audio::NotifyPosition> notify;
};

// The mutex is not recursive, so code that already holds it must not call a locking method of this
// class.
class FakeBuffer final : public audio::SoundBuffer {
 public:
  FakeBuffer(std::shared_ptr<FakeBufferState> state, std::shared_ptr<std::mutex> mutex)
      : state_(std::move(state)), mutex_(std::move(mutex)) {}
  ~FakeBuffer() override {
    std::lock_guard lock(*mutex_);
    state_->alive = false;
  }
  // Needs no lock: the description is filled in before the buffer object exists, and no method
  // here changes it.
  uint32_t GetFlags() const override { return state_->desc.flags; }
  uint32_t GetSize() const override { return state_->desc.bytes; }
  // Counts a call even if the buffer is already playing, so tests can detect needless restarts.
  // Playing never ends by itself; Stop or the test has to clear the flag.
  int32_t Play(uint32_t priority, uint32_t flags) override {
    std::lock_guard lock(*mutex_);
    state_->playing = true;
    state_->playFlags = flags;
    state_->priority = priority;
    ++state_->plays;
    return audio::kOk;
  }
  int32_t Stop() override {
    std::lock_guard lock(*mutex_);
    state_->playing = false;
    ++state_->stops;
    return audio::kOk;
  }
  int32_t SetCurrentPosition(uint32_t offset) override {
    std::lock_guard lock(*mutex_);
    state_->position = offset;
    return audio::kOk;
  }
  // Both cursors report the same stored offset, which does not advance with time. It moves when
  // SetCurrentPosition or the test changes it.
  int32_t GetCurrentPosition(uint32_t* play, uint32_t* write) override {
    std::lock_guard lock(*mutex_);
    if (play) *play = state_->position;
    if (write) *write = state_->position;
    return audio::kOk;
  }
  int32_t GetStatus(uint32_t* status) override {
    std::lock_guard lock(*mutex_);
    *status = (state_->playing ? audio::kStatusPlaying : 0u) | (state_->lost ? audio::kStatusBufferLost : 0u);
    return audio::kOk;
  }
  int32_t SetVolume(int32_t volume) override {
    std::lock_guard lock(*mutex_);
    state_->volume = volume;
    state_->volumes.push_back(volume);
    return audio::kOk;
  }
  int32_t SetPan(int32_t pan) override {
    std::lock_guard lock(*mutex_);
    // Pan works only on buffers created with pan control. A refused call leaves both the value and
    // the counter untouched.
    if (!(state_->desc.flags & audio::kCtrlPan)) return audio::kErrControlUnavailable;
    state_->pan = pan;
    ++state_->pans;
    return audio::kOk;
  }
  int32_t SetFrequency(uint32_t frequency) override {
    std::lock_guard lock(*mutex_);
    state_->frequency = frequency;
    return audio::kOk;
  }
  int32_t Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* size1, void** part2,
               uint32_t* size2) override {
    std::lock_guard lock(*mutex_);
    // A range that ends exactly at the buffer's end is accepted; one that runs past it is refused
    // instead of wrapping into a second part. The pointer handed out leads straight into the
    // recorded samples, so Unlock has nothing to copy back.
    if (offset + bytes > state_->bytes.size()) return audio::kErrInvalidParam;
    *part1 = state_->bytes.data() + offset;
    *size1 = bytes;
    if (part2) *part2 = nullptr;
    if (size2) *size2 = 0;
    return audio::kOk;
  }
  int32_t Unlock(void*, uint32_t, void*, uint32_t) override { return audio::kOk; }
  int32_t Restore() override {
    std::lock_guard lock(*mutex_);
    // Failure leaves the buffer lost. Success clears the flag but not the samples, so refilling
    // them is left to the caller.
    if (state_->restoreFails) return audio::kErrBufferLost;
    state_->lost = false;
    return audio::kOk;
  }
  int32_t SetAll3DParameters(const audio::Buffer3DParams& params, bool) override {
    std::lock_guard lock(*mutex_);
    // As with pan, 3D parameters are refused unless the buffer was created for them.
    if (!(state_->desc.flags & audio::kCtrl3D)) return audio::kErrControlUnavailable;
    state_->params = params;
    ++state_->paramSets;
    return audio::kOk;
  }
  int32_t SetNotificationPositions(const std::vector<audio::NotifyPosition>& positions) override {
    std::lock_guard lock(*mutex_);
    state_->notify = positions;
    return audio::kOk;
  }

 private:
  std::shared_ptr<FakeBufferState> state_;
  std::shared_ptr<std::mutex> mutex_;
};

// What the device saw; shared with the test after the manager took the device.
struct FakeDeviceLog {
  // Created with the log and shared with the buffers, so it lives until the last of them is gone.
  std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();
  // In order of creation. Destroyed buffers keep their place, so an index means the same buffer
  // for the whole test.
  std::vector<std::shared_ptr<FakeBufferState>> buffers;
  bool failCreate = false;
  audio::Vec3 listenerFront, listenerTop, listenerPosition, listenerVelocity;
  float doppler = -1.0f;
  int commits = 0;

  // An index past the end throws. The reference stays valid when further buffers are added,
  // because the list holds pointers to the records.
  FakeBufferState& Buffer(size_t i) { return *buffers.at(i); }
  // Counts flags because the list's size also includes destroyed buffers.
  size_t AliveCount() const {
    size_t n = 0;
    for (const auto& b : buffers) n += b->alive ? 1 : 0;
    return n;
  }
};

class FakeAudioDevice final : public audio::AudioDevice {
 public:
  explicit FakeAudioDevice(std::shared_ptr<FakeDeviceLog> log) : log_(std::move(log)) {}
  int32_t CreateSoundBuffer(const audio::BufferDesc& desc, std::unique_ptr<audio::SoundBuffer>& out) override {
    // Refuses before anything is recorded, so a failed creation leaves no entry in the log and
    // does not touch out.
    if (log_->failCreate) return audio::kErrOutOfMemory;
    auto state = std::make_shared<FakeBufferState>();
    state->desc = desc;
    // Starts the memory with a nonzero pattern, so a zero found later was written by the code
    // under test.
    state->bytes.assign(desc.bytes, 0xCD);
    {
      std::lock_guard lock(*log_->mutex);
      log_->buffers.push_back(state);
    }
    out = std::make_unique<FakeBuffer>(state, log_->mutex);
    return audio::kOk;
  }
  bool HasListener() const override { return true; }
  // The unnamed flag is ignored here and in the other listener setters: values are recorded at
  // once, and CommitDeferredSettings merely counts its calls.
  int32_t SetListenerOrientation(const audio::Vec3& front, const audio::Vec3& top, bool) override {
    log_->listenerFront = front;
    log_->listenerTop = top;
    return audio::kOk;
  }
  int32_t SetListenerPosition(const audio::Vec3& position, bool) override {
    log_->listenerPosition = position;
    return audio::kOk;
  }
  int32_t SetListenerVelocity(const audio::Vec3& velocity, bool) override {
    log_->listenerVelocity = velocity;
    return audio::kOk;
  }
  int32_t SetDopplerFactor(float factor, bool) override {
    log_->doppler = factor;
    return audio::kOk;
  }
  int32_t CommitDeferredSettings() override {
    ++log_->commits;
    return audio::kOk;
  }

 private:
  std::shared_ptr<FakeDeviceLog> log_;
};

// WAV images for the tests.
std::vector<uint8_t> MakeWave(uint16_t channels, uint16_t bits, uint32_t rate, uint32_t frames);

}  // namespace sound_testing
