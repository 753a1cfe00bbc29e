#pragma once
// CPU seconds on one of the system's CPU-time clocks: the calling thread's
// (CLOCK_THREAD_CPUTIME_ID) or the whole process's, its other threads
// included (CLOCK_PROCESS_CPUTIME_ID).
#include <ctime>

inline double CpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
