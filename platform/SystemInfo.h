#pragma once
// What the settings' machine test asks of the machine. Trial allocations tell
// nothing on a system that overcommits memory, so the installed total is read
// instead; the video memory cannot be asked of the OpenGL driver portably and
// is a setting.
#include <cstdint>
#include <optional>

namespace platform {

// The installed physical memory in bytes; 0 when the system does not say.
uint64_t PhysicalMemoryBytes();

// The video memory set in the environment variable SOLVANTIS_VIDEO_MEMORY
// (bytes, decimal); nullopt when it is not set or not a plain number.
std::optional<uint64_t> ConfiguredVideoMemoryBytes();

}  // namespace platform
