/*
 * Reads a process's resident size from /proc and turns a series of such samples into a table and a
 * growth verdict.
 */
#include "support/MemorySoak.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace testing_support {

size_t ResidentKilobytes(pid_t process) {
  std::ifstream statm("/proc/" + std::to_string(process) + "/statm");
  size_t pages = 0;
  size_t resident = 0;
  // The second field counts resident pages, not bytes: 2560 pages of 4096 bytes give 10240 KB.
  if (!(statm >> pages >> resident)) return 0;
  return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE)) / 1024;
}

std::string SoakTable(const std::vector<size_t>& kilobytes) {
  constexpr size_t kPerRow = 10;
  std::string table = "minutes  resident KB at each minute\n";
  char cell[32];
  for (size_t first = 0; first < kilobytes.size(); first += kPerRow) {
    const size_t last = std::min(first + kPerRow, kilobytes.size());
    std::snprintf(cell, sizeof cell, "%3zu-%-3zu", first + 1, last);
    table += cell;
    for (size_t i = first; i < last; ++i) {
      std::snprintf(cell, sizeof cell, " %8zu", kilobytes[i]);
      table += cell;
    }
    table += '\n';
  }
  return table;
}

// With settle 3, percent 10 and samples 100, 150, 200, 215, 221 the limit is 220, so minute 4
// passes and minute 5 is reported. A series shorter than `settle` returns a message, so it cannot
// pass for steady memory.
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
