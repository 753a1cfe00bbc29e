#pragma once
// A 64-bit hash of bytes, chained from a seed. The frame's reuse takes two
// commands with equal hashes of everything they read to draw the same.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace platform::gfx {

inline uint64_t HashBytes(const void* bytes, size_t count, uint64_t seed = 0) {
  const uint64_t hash = std::hash<std::string_view>{}(std::string_view(static_cast<const char*>(bytes), count));
  return seed ^ (hash + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2));
}

template <typename T>
uint64_t HashValue(const T& value, uint64_t seed) {
  return HashBytes(&value, sizeof value, seed);
}

}  // namespace platform::gfx
