#pragma once
// A running program's resident memory, sampled once per simulated minute: the
// samples as a table, and whether they stopped growing once the program
// settled.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace testing_support {

// Resident kilobytes of a running process; 0 when it cannot be read.
size_t ResidentKilobytes(pid_t process);

// Minute by minute, ten to a row headed by its minutes ("  1-10 ").
std::string SoakTable(const std::vector<size_t>& kilobytes);

// Empty when no sample after minute `settle` lies more than `percent` above
// the sample at `settle`; else what grew. Minutes count from 1.
std::string GrowthAfter(const std::vector<size_t>& kilobytes, size_t settle, double percent);

}  // namespace testing_support
