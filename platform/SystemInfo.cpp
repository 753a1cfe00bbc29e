/*
 * Reads the installed memory from sysconf and the video memory from the environment, asking again
 * on each call.
 */
#include "platform/SystemInfo.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {

uint64_t PhysicalMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGE_SIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
}

std::optional<uint64_t> ConfiguredVideoMemoryBytes() {
  const char* text = std::getenv("SOLVANTIS_VIDEO_MEMORY");
  // strtoull would accept leading blanks and a sign, turning "-1" into a huge number, so the first
  // character must be a digit.
  if (text == nullptr || *text < '0' || *text > '9') return std::nullopt;
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0') return std::nullopt;
  return static_cast<uint64_t>(value);
}

}  // namespace platform
