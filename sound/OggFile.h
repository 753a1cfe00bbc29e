#pragma once
// An Ogg Vorbis file kept compressed in memory; every sound played from it is
// a streamed sound that decodes it on a thread of its own.
#include <cstdint>
#include <memory>

#include "framework/FileUtils.h"
#include "platform/audio/AudioDevice.h"
#include "sound/SoundFile.h"

class COggFile : public CSoundFile {
 public:
  COggFile() = default;
  ~COggFile() override;

  // Streamed sounds are not tracked: stopping one deletes it.
  void TrackSound(CActiveSound*) override {}
  // Reads the file and its stream format; false (no data kept) when the file
  // cannot be read or holds no Vorbis stream. The second word has no effect.
  bool Open(const char* path, uint32_t unused);
  CActiveSound* CreateActiveSound(ActiveSoundDesc& desc, CSoundMan& manager) override;
  void Close() override;
  bool RefillBuffer(CActiveSound* sound) override;

  bool HasFormat() const { return hasFormat_; }
  const platform::audio::WaveFormat& GetFormat() const { return format_; }
  const uint8_t* GetView() const { return view_.get(); }
  uint32_t GetSize() const { return size_; }

 private:
  void CloseView();

  // Shared with the streams, so a stream never outlives the bytes it decodes.
  std::shared_ptr<const uint8_t> view_;
  uint32_t size_ = 0;
  platform::audio::WaveFormat format_;
  bool hasFormat_ = false;
};

inline constexpr uint32_t kStreamBufferBytes = 0x18000;
