/*
 * Builds WAV images in memory whose sample bytes start at 1, step by 7 and wrap at 256, so shifted
 * data shows in comparisons.
 */
#include "FakeAudioDevice.h"
#include "tools/content/audio/WaveWriter.h"

namespace sound_testing {

std::vector<uint8_t> MakeWave(uint16_t channels, uint16_t bits, uint32_t rate, uint32_t frames) {
  std::vector<uint8_t> samples(static_cast<size_t>(frames) * channels * bits / 8);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint8_t>(i * 7 + 1);
  return WriteWave(channels, bits, rate, samples);
}

}  // namespace sound_testing
