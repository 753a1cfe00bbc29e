#include "support/MemorySoak.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace testing_support {

size_t ResidentKilobytes(pid_t process) {
  std::ifstream statm("/proc/" + std::to_string(process) + "/statm");
  size_t pages = 0;
  size_t resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) / 1024;
}

std::string SoakTable(const std::vector<size_t>& kilobytes) {
  std::string table = "minute  resident KB\n";
  char row[64];
  for (size_t i = 0; i < kilobytes.size(); ++i) {
    std::snprintf(row, sizeof row, "%6zu  %11zu\n", i + 1, kilobytes[i]);
    table += row;
  }
  return table;
}

std::string GrowthAfter(const std::vector<size_t>& kilobytes, size_t settle, double percent) {
  if (settle == 0 || kilobytes.size() < settle) return "no sample at minute " + std::to_string(settle);
  const double base = static_cast<double>(kilobytes[settle - 1]);
  for (size_t i = settle; i < kilobytes.size(); ++i) {
    if (static_cast<double>(kilobytes[i]) > base * (1.0 + percent / 100.0)) {
      return "resident memory grew from " + std::to_string(kilobytes[settle - 1]) + " KB at minute " +
             std::to_string(settle) + " to " + std::to_string(kilobytes[i]) + " KB at minute " + std::to_string(i + 1);
    }
  }
  return {};
}

}  // namespace testing_support
