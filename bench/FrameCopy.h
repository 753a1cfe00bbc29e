#pragma once
// The yardstick of the rendering benchmarks: one plain copy of the bytes of a
// 32-bit frame, timed in the same run as what is measured against it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

// Seconds of one copy of the frame's bytes, measured first in the run.
inline double& CopySeconds() {
  static double seconds = 0;
  return seconds;
}

// Runs the copy for `state` and gives the seconds one copy took.
inline double TimeFrameCopy(benchmark::State& state, uint32_t width, uint32_t height) {
  std::vector<uint8_t> from(static_cast<size_t>(width) * height * 4, 0x5A), to(from.size());
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / static_cast<double>(state.iterations());
}
