#pragma once
// Lets a drawable ask the texture cache for detail once per cache frame: the
// cache weighs the largest request of its period, so asking again in the same
// frame (another pass, another view) only costs time.
#include <cstdint>
#include <optional>

class TextureRequestGate {
 public:
  // True on the first call with a counter other than the last one seen.
  bool Take(uint32_t cacheCounter) {
    if (seen_ == cacheCounter) return false;
    seen_ = cacheCounter;
    return true;
  }

 private:
  std::optional<uint32_t> seen_;
};
