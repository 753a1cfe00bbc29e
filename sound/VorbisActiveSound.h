#pragma once
// A streamed Ogg Vorbis sound: a looping ring buffer of 0x18000 bytes that a
// thread of its own fills a third at a time, just ahead of the play cursor.
// The game thread reaches the thread only through the stream context's
// atomic flags and its event.
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include <vorbis/vorbisfile.h>

#include "platform/audio/AudioDevice.h"
#include "sound/ActiveSound.h"

struct StreamContext {
  std::atomic<bool> stop{false};
  // Set by the thread as it ends.
  std::atomic<bool> finished{false};
  // Seek to the start time and prime the buffer again.
  std::atomic<bool> restart{true};
  std::atomic<double> startTime{0.0};
  std::shared_ptr<platform::audio::AutoResetEvent> event = std::make_shared<platform::audio::AutoResetEvent>(true);
  std::shared_ptr<const uint8_t> keepData;
  const uint8_t* data = nullptr;
  uint32_t dataSize = 0;
  uint32_t bufferSize = 0x18000;
  std::atomic<bool> wantPlaying{false};
  // While priming, play requests only set wantPlaying.
  std::atomic<bool> waiting{true};
  std::atomic<uint32_t> playFlags{platform::audio::kPlayLooping};
  platform::audio::SoundBuffer* buffer = nullptr;
  bool loop = false;
  int32_t loopsLeft = 1;
  uint16_t streamFlags = 0;  // bit 0: loop the stream at its end
  int64_t readPosition = 0;
};

// vorbisfile's read, seek, close and tell over a StreamContext's bytes.
ov_callbacks VorbisMemoryCallbacks();

class CVorbisActiveSound : public CActiveSound {
 public:
  explicit CVorbisActiveSound(const ActiveSoundDesc& description) : CActiveSound(description) {}
  ~CVorbisActiveSound() override;

  void StartStream(std::shared_ptr<const uint8_t> data, uint32_t size);
  // Ends the thread and waits for it.
  void StopStream();
  void RestartStream();

  void Pause() override;
  void Resume() override;
  void Play() override;
  void Stop() override;
  void Release() override;
  bool IsPlaying() const override;
  bool PlayFrom(double seconds) override;
  bool IsBufferLost() const override;
  bool Restore() override;

  bool HasStream() const { return stream_ != nullptr; }

 private:
  void PlayBuffer();
  void StopBuffer();

  std::shared_ptr<StreamContext> stream_;
  std::thread thread_;
};
