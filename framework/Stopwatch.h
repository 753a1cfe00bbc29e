#pragma once
// Interval timing for the frame loop and the level and scene phases. Uses the
// high-resolution counter, or the process clock in milliseconds on a machine
// that has no counter.
#include <cstdint>

// Where a stopwatch gets its readings. A frequency of 0 means there is no
// high-resolution counter.
struct StopwatchTimeSource {
  int64_t (*frequency)();
  int64_t (*counter)();
  int64_t (*clockMilliseconds)();
};

class CStopwatch {
 public:
  // Callers reset the calibration before the first Start of each stopwatch;
  // that Start then calibrates again and stores the frequency in its object.
  static void ResetCalibration();
  // Replaces the platform time source (tests); resets the calibration.
  static void SetTimeSource(const StopwatchTimeSource& source);
  static void UseDefaultTimeSource();
  // Measurements started and not yet stopped, over all stopwatches.
  static uint32_t NestingDepth();

  void Start();
  // Seconds since Start. Not clamped: a very short measurement can come out
  // slightly negative once the counter-read overhead is taken off.
  double Stop();

 private:
  void Calibrate();

  int64_t frequency_ = 0;
  int64_t startCount_ = 0;
};
