/*
 * Every reading comes from the monotonic clock, so setting the wall clock moves none of them;
 * callers get it in nanoseconds, in milliseconds cut to 32 bits, or relative to a start taken
 * during static initialisation.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace platform {
namespace {

int64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

const int64_t g_processStart = MonotonicNanoseconds();

}  // namespace

uint32_t TimeGetTime() { return static_cast<uint32_t>(MonotonicNanoseconds() / 1000000); }

void SleepMilliseconds(uint32_t ms) {
  // Zero only yields to other threads, with no timed wait.
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

int64_t PerformanceCounter() { return MonotonicNanoseconds(); }

int64_t PerformanceFrequency() { return 1000000000; }

int64_t ProcessClockMilliseconds() { return (MonotonicNanoseconds() - g_processStart) / 1000000; }

}  // namespace platform
