/*
 * Builds a WAV file in memory: WriteMonoWave splits samples into bytes and WriteWave puts the
 * header before them.
 */
#include "tools/content/audio/WaveWriter.h"


#include "framework/ByteWriter.h"

std::vector<uint8_t> WriteWave(uint16_t channels, uint16_t bits, uint32_t rate, const std::vector<uint8_t>& sampleBytes) {
  const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
  const uint32_t dataBytes = static_cast<uint32_t>(sampleBytes.size());
  ByteWriter w;
  w.Bytes("RIFF", 4);
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes, hence 36.
  w.U32(36 + dataBytes);
  w.Bytes("WAVE", 4);
  w.Bytes("fmt ", 4);
  w.U32(16);
  w.U16(1);  // PCM
  w.U16(channels);
  w.U32(rate);
  w.U32(rate * block);
  w.U16(block);
  w.U16(bits);
  w.Bytes("data", 4);
  w.U32(dataBytes);
  w.Bytes(sampleBytes.data(), sampleBytes.size());
  return w.Take();
}

std::vector<uint8_t> WriteMonoWave(const std::vector<int16_t>& samples, uint32_t rate) {
  // Little-endian words, as the file keeps them.
  std::vector<uint8_t> bytes(samples.size() * 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    // Going through unsigned keeps the bit pattern: -2 becomes 0xFFFE, stored as FE then FF.
    const auto word = static_cast<uint16_t>(samples[i]);
    bytes[2 * i] = static_cast<uint8_t>(word & 0xFF);
    bytes[2 * i + 1] = static_cast<uint8_t>(word >> 8);
  }
  return WriteWave(1, 16, rate, bytes);
}
