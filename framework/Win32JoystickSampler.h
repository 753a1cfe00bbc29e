#pragma once
// A joystick, read every 20 ms on the joystick timer's thread. The timer
// stores each sampler's new state and queues its button and axis changes
// under the sampler's lock; the game thread drains the queue into the input
// manager once per tick and polls the stored state under the same lock.
#include <cstdint>
#include <mutex>
#include <vector>

#include "framework/DeviceSampler.h"
#include "platform/Joystick.h"

// Axis codes: towards the minimum (odd) and the maximum (even) of X, Y, Z, R, U, V.
inline constexpr uint32_t kJoystickFirstAxisCode = 33;
inline constexpr uint32_t kJoystickLastAxisCode = 44;
inline constexpr uint32_t kJoystickTimerPeriodMs = 20;

class CWin32JoystickSampler final : public CDeviceSampler {
 public:
  // index 0 or 1: device 4 + index, system joystick id index.
  CWin32JoystickSampler(uint32_t index, platform::JoystickApi& api);
  ~CWin32JoystickSampler() override;

  void Sample(float dt) override;
  float GetValue(uint32_t code) override;
  bool IsPresent() const { return present_; }

  // One timer period for every live sampler.
  static void TimerProc();
  // Whether the shared timer runs.
  static bool IsTimerRunning();

  // An axis code's deflection in a state, 0.0 ... 0.99.
  static float AxisValue(uint32_t code, const platform::JoystickState& state, const platform::JoystickCaps& caps);

 private:
  void QueueChanges(const platform::JoystickState& next);

  uint32_t index_;
  platform::JoystickApi& api_;
  platform::JoystickState state_;
  platform::JoystickCaps caps_;
  bool present_ = false;
  std::vector<int32_t> queue_;  // negated for a release
  std::mutex lock_;
};
