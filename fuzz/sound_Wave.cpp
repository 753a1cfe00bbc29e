// Feeds fuzz input to the WAV reader as a whole file image. An accepted image
// must describe a supported PCM format with whole blocks of samples that lie
// inside the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "sound/WaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  CWaveFile wave;
  if (!wave.Open(data, static_cast<uint32_t>(size))) {
    if (wave.GetData() != nullptr) std::abort();
    return 0;
  }
  const platform::audio::WaveFormat& format = wave.GetFormat();
  if (format.blockAlign == 0 || wave.GetDataSize() % format.blockAlign != 0 || wave.GetDataSize() > size) std::abort();
  return 0;
}
