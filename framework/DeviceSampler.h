#pragma once
// The input manager's view of one input device: its current state for polls
// and the device's own reports turned into input events.
#include <cstdint>

// Device numbers: the input manager's sampler slots and the settings' binding slots.
inline constexpr uint32_t kKeyboardDevice = 1;
inline constexpr uint32_t kMouseDevice = 3;
inline constexpr uint32_t kFirstJoystickDevice = 4;
inline constexpr uint32_t kSamplerSlotCount = 8;

class CDeviceSampler {
 public:
  CDeviceSampler() = default;
  CDeviceSampler(const CDeviceSampler&) = delete;
  CDeviceSampler& operator=(const CDeviceSampler&) = delete;
  virtual ~CDeviceSampler() = default;

  // Per-tick work.
  virtual void Sample(float dt) { (void)dt; }
  // The input's current value, 0.0 ... 1.0.
  virtual float GetValue(uint32_t code) {
    (void)code;
    return 0.0f;
  }
};
