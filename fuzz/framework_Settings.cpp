// Feeds arbitrary bytes to the settings.dat reader. It must refuse or accept
// without reading out of bounds, and an accepted file must write back as the
// same complete file (the gamma and the mouse sensitivity only brought into
// their ranges).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "framework/Settings.h"
#include "platform/DebugSink.h"

namespace {

class NoMachine : public CSettings::MachineProbe {
 public:
  uint32_t RunSpeedTest() override { return 0; }
  uint64_t PhysicalMemoryBytes() override { return 0; }
  std::optional<uint64_t> VideoMemoryBytes() override { return std::nullopt; }
};

constexpr size_t kGammaOffset = 28;
constexpr size_t kSensitivityOffset = 76;
constexpr size_t kFileSize = 1792;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::DebugCapture quiet;
  NoMachine machine;
  CGameSettings settings(&machine);
  ByteReader reader(data, size);
  if (!settings.Deserialize(reader)) return 0;

  ByteWriter writer;
  settings.Serialize(writer);
  const uint8_t* out = writer.Buffer().data();
  if (writer.Size() != kFileSize || size < kFileSize) __builtin_trap();
  // Two fields are mended on reading: a gamma that is not finite or out of
  // its range, and a sensitivity out of range.
  if (std::memcmp(out, data, kGammaOffset) != 0) __builtin_trap();
  const float kept = settings.Display().gamma;
  if (!(kept >= kMinGamma && kept <= kMaxGamma)) __builtin_trap();
  float gamma = 0.0f;
  std::memcpy(&gamma, data + kGammaOffset, 4);
  const bool inRange = gamma >= kMinGamma && gamma <= kMaxGamma;
  if (inRange && std::memcmp(out + kGammaOffset, data + kGammaOffset, 4) != 0) __builtin_trap();
  const size_t afterGamma = kGammaOffset + 4;
  if (std::memcmp(out + afterGamma, data + afterGamma, kSensitivityOffset - afterGamma) != 0) __builtin_trap();
  const size_t after = kSensitivityOffset + 4;
  if (std::memcmp(out + after, data + after, kFileSize - after) != 0) __builtin_trap();
  if (!(std::fabs(settings.Options().mouseSensitivity) < 2.0f)) __builtin_trap();
  return 0;
}
