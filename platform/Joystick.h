#pragma once
// The joystick API the joystick samplers read: device states in the Windows
// multimedia layout (axis positions between the capabilities' minimum and
// maximum, a button mask) and the shared periodic timer that samples them.
// The system implementation sits on SDL; tests put in their own.
#include <cstdint>

namespace platform {

inline constexpr uint32_t kJoystickAxisCount = 6;  // X, Y, Z, R, U, V
inline constexpr uint32_t kJoystickHasZ = 0x1;
inline constexpr uint32_t kJoystickHasR = 0x2;
inline constexpr uint32_t kJoystickHasU = 0x4;
inline constexpr uint32_t kJoystickHasV = 0x8;

struct JoystickState {
  uint32_t axes[kJoystickAxisCount] = {};
  uint32_t buttons = 0;  // bit n: button n + 1
};

struct JoystickCaps {
  uint32_t axisMin[kJoystickAxisCount] = {};
  uint32_t axisMax[kJoystickAxisCount] = {};
  uint32_t buttonCount = 0;  // at most 32
  uint32_t flags = 0;  // kJoystickHas...
};

class JoystickApi {
 public:
  virtual ~JoystickApi() = default;
  // How many joysticks the system has.
  virtual uint32_t DeviceCount() = 0;
  // False when joystick id does not answer.
  virtual bool GetState(uint32_t id, JoystickState& state) = 0;
  virtual bool GetCaps(uint32_t id, JoystickCaps& caps) = 0;
  // Calls callback every periodMs on a thread of its own until StopTimer;
  // false when no timer can be started.
  virtual bool StartTimer(uint32_t periodMs, void (*callback)()) = 0;
  // Returns once the callback no longer runs.
  virtual void StopTimer() = 0;
};

JoystickApi& SystemJoysticks();

}  // namespace platform
