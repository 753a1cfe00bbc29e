/*
 * Holds the next due time relative to the last drawn frame, which FrameDrawn rebases and
 * IsFrameDue compares with the clock.
 */
#include "framework/FramePacer.h"

namespace {

constexpr int64_t kMicrosecondsPerSecond = 1000000;
constexpr int64_t kMicrosecondsPerMillisecond = 1000;

}  // namespace

void CFramePacer::SetRefreshRate(uint32_t rate) { rate_ = rate == 0 ? kDefaultRefreshRate : rate; }

int64_t CFramePacer::Since(uint32_t now) const {
  return static_cast<int64_t>(static_cast<int32_t>(now - lastNow_)) * kMicrosecondsPerMillisecond;
}

bool CFramePacer::IsFrameDue(uint32_t now) const { return !started_ || Since(now) >= dueAfterLast_; }

void CFramePacer::FrameDrawn(uint32_t now) {
  const int64_t interval = kMicrosecondsPerSecond / rate_;
  const int64_t since = started_ ? Since(now) : 0;
  // At 60 Hz the interval is 16666 µs. A frame due at 16666 but drawn at 17000 puts the next at
  // 33332, stored as 16332 from now, so the lateness does not add up.
  int64_t due = dueAfterLast_ + interval;
  // A late frame moves the schedule on rather than letting frames catch up.
  if (due <= since) due = since + interval;
  dueAfterLast_ = due - since;
  lastNow_ = now;
  started_ = true;
}
