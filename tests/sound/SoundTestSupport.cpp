#include "FakeAudioDevice.h"
#include "framework/ByteWriter.h"

namespace sound_testing {

std::vector<uint8_t> MakeWave(uint16_t channels, uint16_t bits, uint32_t rate, uint32_t frames) {
  const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
  const uint32_t dataBytes = frames * block;
  ByteWriter w;
  w.Bytes("RIFF", 4);
  w.U32(36 + dataBytes);
  w.Bytes("WAVE", 4);
  w.Bytes("fmt ", 4);
  w.U32(16);
  w.U16(1);
  w.U16(channels);
  w.U32(rate);
  w.U32(rate * block);
  w.U16(block);
  w.U16(bits);
  w.Bytes("data", 4);
  w.U32(dataBytes);
  for (uint32_t i = 0; i < dataBytes; ++i) w.U8(static_cast<uint8_t>(i * 7 + 1));
  return w.Take();
}

}  // namespace sound_testing
