/*
 * Measures intervals with a counter or a millisecond clock, a choice that the first Start after a
 * reset makes for all stopwatches. The mode, the read overhead and the nesting depth are shared
 * globals, while the frequency and start reading belong to each object. Start and Stop must pair
 * up, with no reset in between, because Stop picks its time source by the current mode.
 */
#include "framework/Stopwatch.h"

#include "platform/Clock.h"

namespace {

enum class CalibrationMode : uint32_t { kNone = 0, kCounter = 1, kClock = 2 };

constexpr int64_t kMaxOverhead = 200;
constexpr int kOverheadSamples = 20;

const StopwatchTimeSource kPlatformSource = {
    &platform::PerformanceFrequency,
    &platform::PerformanceCounter,
    &platform::ProcessClockMilliseconds,
};

StopwatchTimeSource g_source = kPlatformSource;
CalibrationMode g_mode = CalibrationMode::kNone;
int64_t g_overhead = 0;
uint32_t g_nestingDepth = 0;

// The call whose cost is measured together with the two counter reads.
[[gnu::noinline]] void EmptyCall() { asm volatile(""); }

// Keeps the smallest of the samples, since an interruption only makes one longer: differences of
// 45, 38 and 410 give 38. If none is below kMaxOverhead, the answer is 200.
int64_t MeasureCounterOverhead() {
  int64_t overhead = kMaxOverhead;
  for (int i = 0; i < kOverheadSamples; ++i) {
    const int64_t before = g_source.counter();
    EmptyCall();
    const int64_t difference = g_source.counter() - before;
    if (difference >= 0 && difference < overhead) overhead = difference;
  }
  return overhead;
}

}  // namespace

void CStopwatch::ResetCalibration() { g_mode = CalibrationMode::kNone; }

void CStopwatch::SetTimeSource(const StopwatchTimeSource& source) {
  g_source = source;
  ResetCalibration();
}

void CStopwatch::UseDefaultTimeSource() { SetTimeSource(kPlatformSource); }

uint32_t CStopwatch::NestingDepth() { return g_nestingDepth; }

void CStopwatch::Calibrate() {
  // Set first so that the early return below leaves the clock selected.
  g_mode = CalibrationMode::kClock;
  frequency_ = g_source.frequency();
  if (frequency_ <= 0) return;
  g_mode = CalibrationMode::kCounter;
  g_overhead = MeasureCounterOverhead();
}

void CStopwatch::Start() {
  if (g_mode == CalibrationMode::kNone) {
    Calibrate();
  } else if (g_mode == CalibrationMode::kCounter && frequency_ <= 0) {
    // A stopwatch started without its own calibration still needs the
    // frequency, or Stop would divide by zero.
    frequency_ = g_source.frequency();
  }
  ++g_nestingDepth;
  startCount_ = g_mode == CalibrationMode::kCounter ? g_source.counter() : g_source.clockMilliseconds();
}

double CStopwatch::Stop() {
  double seconds = 0.0;
  if (g_mode == CalibrationMode::kCounter && frequency_ > 0) {
    // At 10,000,000 counts per second, 5,000,040 elapsed counts less an overhead of 40 give 0.5
    // seconds.
    seconds = static_cast<double>(g_source.counter() - startCount_ - g_overhead) / static_cast<double>(frequency_);
  } else {
    seconds = static_cast<double>(g_source.clockMilliseconds() - startCount_) * 0.001;
  }
  --g_nestingDepth;
  return seconds;
}
