#pragma once
// A WAV file held in memory: its PCM format and a copy of its samples.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "sound/SoundFile.h"

// Where the format and the samples of a RIFF WAVE image lie. PCM only: one or
// two channels of 8 or 16 bits; every chunk must lie inside the image and the
// sample data must be a whole number of blocks.
struct WaveImage {
  platform::audio::WaveFormat format;
  const uint8_t* samples = nullptr;
  uint32_t sampleBytes = 0;
};
bool ParseWave(const void* image, uint32_t size, WaveImage& out);

class CWaveFile : public CSoundFile {
 public:
  CWaveFile() = default;
  ~CWaveFile() override;

  // Copies the format and the samples; false (and nothing kept) for an image
  // that is not a complete PCM WAV file.
  bool Open(const void* image, uint32_t size);
  platform::audio::SoundBuffer* CreateBuffer(const ActiveSoundDesc& desc, CSoundMan& manager);
  CActiveSound* CreateActiveSound(ActiveSoundDesc& desc, CSoundMan& manager) override;
  void Close() override;
  bool RefillBuffer(CActiveSound* sound) override;

  const platform::audio::WaveFormat& GetFormat() const { return format_; }
  uint32_t GetDataSize() const { return static_cast<uint32_t>(samples_.size()); }
  bool IsMono() const { return format_.channels == 1; }

 private:
  void FreeSamples();

  platform::audio::WaveFormat format_;
  std::vector<uint8_t> samples_;
};

// Copies bytes into the whole buffer, wrapping into its second locked part
// (null bytes fill it with 16-bit silence);
// prints the given lock and unlock failure texts. False when the lock failed.
bool CopyIntoBuffer(platform::audio::SoundBuffer& buffer, const uint8_t* bytes, uint32_t size,
                    const char* lockFailed, const char* unlockFailed);
