#pragma once
// Time sources. TimeGetTime counts milliseconds in 32 bits from an arbitrary
// start and wraps around like the Windows multimedia clock, so frame code must
// only ever subtract two readings.
#include <cstdint>

namespace platform {

uint32_t TimeGetTime();
void SleepMilliseconds(uint32_t ms);

// High-resolution counter in ticks; the frequency is ticks per second.
int64_t PerformanceCounter();
int64_t PerformanceFrequency();

// Milliseconds since the process started (the C runtime's clock()).
int64_t ProcessClockMilliseconds();

}  // namespace platform
