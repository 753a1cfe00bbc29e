// Reads fuzz input as a route file's text and sails a few ticks on it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ship/CruiseRoute.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CruiseRoute route;
  route.LoadText("route.ini", std::string_view(reinterpret_cast<const char*>(data), size));
  route.fuel = route.StartLeg(1);
  for (int tick = 0; tick < 4; ++tick) {
    route.Advance(1.0f, ShipSailing{20.0f, 0.5f});
    route.CheckDanger();
    route.DistanceToNextPort();
  }
  return 0;
}
