/*
 * Implements the joystick interface on SDL, starting its joystick subsystem and opening each
 * device at first use. State and capability queries go through Open, which goes through Init, so
 * callers need no set-up call. The periodic timer is a separate thread with its own mutex, and
 * StopTimer wakes and joins it.
 */
#include "platform/Joystick.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/DebugSink.h"

namespace platform {
namespace {

constexpr uint32_t kMaxJoysticks = 2;
// Moves -32768 to 0, the centre 0 to 32768, and 32767 to 65535.
constexpr int32_t kAxisOffset = 32768;  // SDL axes are signed; the layout's are 0 ... 65535
constexpr uint32_t kAxisMax = 65535;

class SdlJoysticks final : public JoystickApi {
 public:
  // The thread uses this object, and destroying a std::thread that is still joinable would end the
  // program.
  ~SdlJoysticks() override { StopTimer(); }

  uint32_t DeviceCount() override {
    if (!Init()) return 0;
    const int count = SDL_NumJoysticks();
    return count > 0 ? static_cast<uint32_t>(count) : 0;
  }

  bool GetState(uint32_t id, JoystickState& state) override {
    SDL_Joystick* joystick = Open(id);
    if (!joystick) return false;
    // Refreshes SDL's stored values; without it the reads below could return old ones when no
    // event pump runs.
    SDL_JoystickUpdate();
    if (!SDL_JoystickGetAttached(joystick)) return false;
    const int axes = std::min<int>(SDL_JoystickNumAxes(joystick), kJoystickAxisCount);
    state = JoystickState{};
    for (int axis = 0; axis < static_cast<int>(kJoystickAxisCount); ++axis) {
      // An axis the device lacks reads as centred (32768), not as pushed to its minimum.
      const int32_t value = axis < axes ? SDL_JoystickGetAxis(joystick, axis) : 0;
      state.axes[axis] = static_cast<uint32_t>(value + kAxisOffset);
    }
    const int buttons = std::min(SDL_JoystickNumButtons(joystick), 32);
    for (int button = 0; button < buttons; ++button) {
      if (SDL_JoystickGetButton(joystick, button)) state.buttons |= 1u << button;
    }
    return true;
  }

  bool GetCaps(uint32_t id, JoystickCaps& caps) override {
    SDL_Joystick* joystick = Open(id);
    if (!joystick) return false;
    caps = JoystickCaps{};
    std::fill(std::begin(caps.axisMax), std::end(caps.axisMax), kAxisMax);
    caps.buttonCount = static_cast<uint32_t>(std::clamp(SDL_JoystickNumButtons(joystick), 0, 32));
    const int axes = SDL_JoystickNumAxes(joystick);
    const uint32_t extraAxes[] = {kJoystickHasZ, kJoystickHasR, kJoystickHasU, kJoystickHasV};
    for (int extra = 0; extra < 4; ++extra) {
      // X and Y carry no flag; a device with 4 axes gets the Z and R flags.
      if (axes > 2 + extra) caps.flags |= extraAxes[extra];
    }
    return true;
  }

  bool StartTimer(uint32_t periodMs, void (*callback)()) override {
    std::lock_guard<std::mutex> lock(timerMutex_);
    if (timer_.joinable()) return false;
    // Cleared before the thread starts, since an earlier StopTimer leaves it set and RunTimer
    // would return at once.
    stopping_ = false;
    timer_ = std::thread([this, periodMs, callback] { RunTimer(periodMs, callback); });
    return true;
  }

  void StopTimer() override {
    std::thread timer;
    {
      std::lock_guard<std::mutex> lock(timerMutex_);
      stopping_ = true;
      // Taken out under the lock but joined after it is released: RunTimer needs this mutex to
      // finish. The callback itself must not call StopTimer, as a thread can't join itself.
      timer = std::move(timer_);
    }
    wake_.notify_all();
    if (timer.joinable()) timer.join();
  }

 private:
  bool Init() {
    std::lock_guard<std::mutex> lock(initMutex_);
    // The first outcome is final: a failure is logged once and not tried again.
    if (initialised_) return initResult_;
    initialised_ = true;
    initResult_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
    if (!initResult_) {
      DebugSinkWrite(std::string("Joystick: ") + SDL_GetError() + "\n");
      return false;
    }
    // The timer samples the devices; the event queue need not carry them.
    SDL_JoystickEventState(SDL_IGNORE);
    return true;
  }

  SDL_Joystick* Open(uint32_t id) {
    // Init locks the same non-recursive mutex, so it has to run before the lock below.
    if (id >= kMaxJoysticks || !Init()) return nullptr;
    std::lock_guard<std::mutex> lock(initMutex_);
    if (!opened_[id] && static_cast<int>(id) < SDL_NumJoysticks()) opened_[id] = SDL_JoystickOpen(static_cast<int>(id));
    return opened_[id];
  }

  void RunTimer(uint32_t periodMs, void (*callback)()) {
    std::unique_lock<std::mutex> lock(timerMutex_);
    while (!stopping_) {
      // True only when stopping, so a spurious wake-up doesn't cause an early call. The first
      // callback comes one period after the start, and its running time adds to the interval.
      if (wake_.wait_for(lock, std::chrono::milliseconds(periodMs), [this] { return stopping_; })) break;
      // Unlocked during the callback so that StopTimer can set the flag meanwhile.
      lock.unlock();
      callback();
      lock.lock();
    }
  }

  std::mutex initMutex_;
  bool initialised_ = false;
  bool initResult_ = false;
  SDL_Joystick* opened_[kMaxJoysticks] = {};
  std::mutex timerMutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread timer_;
};

}  // namespace

JoystickApi& SystemJoysticks() {
  static SdlJoysticks joysticks;
  return joysticks;
}

}  // namespace platform
