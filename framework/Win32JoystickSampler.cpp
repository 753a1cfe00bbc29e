/*
 * Turns polled joystick states into press and release codes and reports them to the input manager.
 * One shared timer serves up to two samplers through a table: TimerProc compares a sampler's new
 * state with the stored one and queues the differences, and Sample empties that queue. Where both
 * locks are needed, the table lock is taken before the sampler's own. The constructor starts the
 * timer if a device answers, and the destructor that empties the table stops it.
 */
#include "framework/Win32JoystickSampler.h"

#include <algorithm>
#include <cstdlib>

#include "framework/InputMan.h"

namespace {

constexpr uint32_t kJoystickCount = 2;
constexpr size_t kQueueReserve = 20;
constexpr float kPressedValue = 0.5f;
constexpr float kMaxAxisValue = 0.99f;

// The live samplers by index. The table lock is held for a whole timer period
// and while a sampler leaves the table, so the timer never sees a sampler
// that is being destroyed.
struct JoystickTable {
  std::mutex lock;
  CWin32JoystickSampler* samplers[kJoystickCount] = {};
  platform::JoystickApi* timerApi = nullptr;  // the API whose timer runs; null when none
};

JoystickTable& Table() {
  static JoystickTable table;
  return table;
}

bool IsAxisPressed(uint32_t code, const platform::JoystickState& state, const platform::JoystickCaps& caps) {
  return CWin32JoystickSampler::AxisValue(code, state, caps) >= kPressedValue;
}

}  // namespace

CWin32JoystickSampler::CWin32JoystickSampler(uint32_t index, platform::JoystickApi& api)
    : index_(index), api_(api) {
  queue_.reserve(kQueueReserve);
  // The answer of the presence probe is the device's first state.
  present_ = api_.GetState(index_, state_);
  api_.GetCaps(index_, caps_);
  JoystickTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  // The sampler enters the table after its state and caps are read, because a timer that is
  // already running may use it as soon as the lock is released.
  if (index_ < kJoystickCount) table.samplers[index_] = this;
  if (table.timerApi != nullptr) return;
  platform::JoystickState any;
  // Either device is reason enough to start, whatever this sampler's index, since the one timer
  // serves both. If neither answers, the next sampler constructed tries again.
  if (!api_.GetState(0, any) && !api_.GetState(1, any)) return;
  if (api_.StartTimer(kJoystickTimerPeriodMs, &CWin32JoystickSampler::TimerProc)) table.timerApi = &api_;
}

CWin32JoystickSampler::~CWin32JoystickSampler() {
  JoystickTable& table = Table();
  platform::JoystickApi* stopTimer = nullptr;
  {
    std::lock_guard<std::mutex> guard(table.lock);
    // The slot is cleared only if it still points here; a sampler made later for the same index
    // may have taken it over.
    if (index_ < kJoystickCount && table.samplers[index_] == this) table.samplers[index_] = nullptr;
    // The swap nulls the table's pointer under the lock, so a single destructor gets the API to
    // stop.
    if (!table.samplers[0] && !table.samplers[1]) std::swap(stopTimer, table.timerApi);
  }
  // Stopping waits for a running period, which needs the table lock.
  if (stopTimer) stopTimer->StopTimer();
}

bool CWin32JoystickSampler::IsTimerRunning() {
  JoystickTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.timerApi != nullptr;
}

void CWin32JoystickSampler::TimerProc() {
  JoystickTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  for (CWin32JoystickSampler* sampler : table.samplers) {
    if (!sampler || sampler->api_.DeviceCount() == 0) continue;
    platform::JoystickState next;
    // A failed read keeps the stored state and queues nothing.
    if (!sampler->api_.GetState(sampler->index_, next)) continue;
    std::lock_guard<std::mutex> samplerGuard(sampler->lock_);
    // The changes are queued before the state is stored, because QueueChanges compares next with
    // state_ and would find no difference afterwards.
    sampler->QueueChanges(next);
    sampler->state_ = next;
  }
}

void CWin32JoystickSampler::QueueChanges(const platform::JoystickState& next) {
  // The cap keeps the shift below within the 32-bit mask, and the button codes 1 to 32 below the
  // first axis code, 33.
  const uint32_t buttons = std::min<uint32_t>(caps_.buttonCount, 32);
  for (uint32_t button = 0; button < buttons; ++button) {
    const uint32_t bit = 1u << button;
    // The XOR leaves the buttons that changed: going from binary 0001 to 0100 queues -1, then 3.
    if (((state_.buttons ^ next.buttons) & bit) == 0) continue;
    const auto code = static_cast<int32_t>(button + 1);
    queue_.push_back((next.buttons & bit) != 0 ? code : -code);
  }
  for (uint32_t code = kJoystickFirstAxisCode; code <= kJoystickLastAxisCode; ++code) {
    // An axis code acts as a button that is down from half deflection, so movement on one side of
    // that point queues nothing.
    const bool before = IsAxisPressed(code, state_, caps_);
    const bool now = IsAxisPressed(code, next, caps_);
    if (before == now) continue;
    queue_.push_back(now ? static_cast<int32_t>(code) : -static_cast<int32_t>(code));
  }
}

float CWin32JoystickSampler::AxisValue(uint32_t code, const platform::JoystickState& state,
                                       const platform::JoystickCaps& caps) {
  if (code < kJoystickFirstAxisCode || code > kJoystickLastAxisCode) return 0.0f;
  // Two neighbouring codes share an axis: 33 and 34 give 0, 43 and 44 give 5.
  const uint32_t axis = (code - kJoystickFirstAxisCode) / 2;
  // Z, R, U and V exist only when the device says so.
  if (axis >= 2 && (caps.flags & (1u << (axis - 2))) == 0) return 0.0f;
  const double lo = caps.axisMin[axis];
  const double hi = caps.axisMax[axis];
  const double p = state.axes[axis];
  const bool towardsMinimum = (code % 2) == 1;
  // The two midpoints leave a dead zone in the centre. With a range of 0 to 1000, code 33 starts
  // below 496 and code 34 above 504; position 248 gives code 33 (248 - 496) / (0 - 496) = 0.5, and
  // position 0 gives 1, capped to 0.99.
  const double m = lo + (hi - lo) * (towardsMinimum ? 0.496 : 0.504);
  if (towardsMinimum ? p > m : p < m) return 0.0f;
  const double edge = towardsMinimum ? lo : hi;
  // Equal minimum and maximum would otherwise divide by zero.
  if (edge == m) return 0.0f;
  const double value = (p - m) / (edge - m);
  return static_cast<float>(std::min(value, static_cast<double>(kMaxAxisValue)));
}

void CWin32JoystickSampler::Sample(float dt) {
  (void)dt;
  CInputMan* input = GetInputManager();
  std::lock_guard<std::mutex> guard(lock_);
  if (input) {
    for (const int32_t code : queue_) {
      input->PostInput(kFirstJoystickDevice + index_, static_cast<uint32_t>(std::abs(code)), 0, code < 0, 0.0f, 0.0f,
                       1.0f);
    }
  }
  // The queue is emptied even without an input manager, so old changes neither pile up nor arrive
  // late.
  queue_.clear();
}

float CWin32JoystickSampler::GetValue(uint32_t code) {
  // present_ is set in the constructor alone and needs no lock, unlike state_, which the timer
  // rewrites.
  if (!present_) return 0.0f;
  std::lock_guard<std::mutex> guard(lock_);
  if (code >= kJoystickFirstAxisCode) return AxisValue(code, state_, caps_);
  if (code < 1 || code > 32) return 0.0f;
  return (state_.buttons & (1u << (code - 1))) != 0 ? 1.0f : 0.0f;
}
