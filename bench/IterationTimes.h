#pragma once
// Seconds of each timed repetition of a benchmark, so that a ratio against a
// yardstick compares medians: a stall of the shared machine in a few
// repetitions moves neither side.
#include <algorithm>
#include <chrono>
#include <vector>

class IterationTimes {
 public:
  void Start() { start_ = Clock::now(); }
  void Stop() { seconds_.push_back(std::chrono::duration<double>(Clock::now() - start_).count()); }
  void Add(double seconds) { seconds_.push_back(seconds); }
  double Median() const {
    if (seconds_.empty()) return 0;
    std::vector<double> sorted = seconds_;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    return sorted[sorted.size() / 2];
  }

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point start_;
  std::vector<double> seconds_;
};
