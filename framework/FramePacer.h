#pragma once
// Keeps the frame loop to the display's pace. Where the buffer swap waits for
// the display, a frame is never due early and this changes nothing; where it
// does not (a virtual screen, a driver with synchronisation off), frames that
// the screen could never show are not drawn. Frames stay on a schedule of one
// refresh apart, so over any interval at most one frame more than the
// display's refreshes are drawn.
#include <cstdint>

inline constexpr uint32_t kDefaultRefreshRate = 60;

class CFramePacer {
 public:
  // Frames a second; 0 (the display does not say) paces to 60.
  void SetRefreshRate(uint32_t rate);
  uint32_t GetRefreshRate() const { return rate_; }
  // Whether the display can take another frame at now (wrapping milliseconds).
  bool IsFrameDue(uint32_t now) const;
  // A frame was drawn at now; the next is due one refresh after its schedule.
  void FrameDrawn(uint32_t now);

 private:
  // Microseconds after the last reading, unwrapped from the millisecond clock.
  int64_t Since(uint32_t now) const;

  uint32_t rate_ = kDefaultRefreshRate;
  bool started_ = false;
  uint32_t lastNow_ = 0;
  int64_t dueAfterLast_ = 0;  // when the next frame is due, microseconds after lastNow_
};
