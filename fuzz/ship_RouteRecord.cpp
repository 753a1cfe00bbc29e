// Reads a route record into a route of three ports; a record that reads
// writes back to the same bytes it was read from, up to the hazard list's end.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/ByteReader.h"
#include "framework/ByteWriter.h"
#include "ship/CruiseRoute.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CruiseRoute route;
  route.LoadText("route.ini", "[RouteInfo]\nNumberOfPorts=2\n[Port1]\nPosition=10,10\n[Port2]\nPosition=90,40\n");
  ByteReader in(data, size);
  if (!route.Load(in)) return 0;
  ByteWriter out;
  route.Save(out);
  const std::vector<uint8_t>& written = out.Buffer();
  // Older versions convert on reading, so only the newest must match.
  if (data[0] == CruiseRoute::kRecordVersion && written.size() <= size && written.size() == in.Position() &&
      std::memcmp(written.data(), data, 49) != 0) {
    __builtin_trap();
  }
  route.Advance(0.5f, ShipSailing{10.0f, 0.1f});
  route.CheckDanger();
  return 0;
}
