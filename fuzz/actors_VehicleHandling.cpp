// The blocks a vehicle mesh stores in its nodes: handling (with its drive
// curve), damage and inventory. Any bytes read; the curve stays within its
// table whatever point count the block holds.
#include <cstddef>
#include <cstdint>

#include "actors/VehicleHandling.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto n = static_cast<uint32_t>(size);
  VehicleHandling handling;
  handling.ReadBlock(data, n);
  if (handling.Curve.UsedPoints() < 1 || handling.Curve.UsedPoints() > kDriveCurveSize) __builtin_trap();
  for (float speed : {-1.0f, 0.0f, 12.5f, 45.0f}) {
    (void)handling.Curve.Evaluate(speed);
    (void)handling.GetSteerRate(speed);
  }
  DamageBlock damage;
  ReadDamageBlock(damage, data, n);
  VehicleInventoryBlock inventory;
  inventory.ReadBlock(data, n);
  return 0;
}
